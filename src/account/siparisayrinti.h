#pragma once
// The order detail window ("Sipariş Ayrıntısı"): an order's lines with their totals, its
// status, delivery and cargo, the customer's message and the distributor's note.

#include "platform/dataset/dataset.h"
#include "session/baglantiu.h"

#include <QDialog>

class GridView;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class Tayrinti_siparis : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_siparis(QWidget* parent = nullptr);
    ~Tayrinti_siparis() override;

    Dataset& sepet() { return sepet_; }
    TSiparisDipAyrinti& asagi() { return asagi_; }
    GridView* grid() const { return cxGrid2_; }

    // Totals from the lines, then the footer labels (DipBilgiYaz).
    void SepetHesapla();
    void DipBilgiYaz();
    void Button2Click(); // "Excel Kaydet"

    // The value labels, by their captions' order.
    QLabel* durumu() const { return durumu_; }
    QLabel* teslimCinsi() const { return teslimCinsi_; }
    QLabel* kargoCinsi() const { return kargoCinsi_; }
    QLabel* kargo() const { return kargo_; }
    QLabel* veren() const { return veren_; }
    QPlainTextEdit* mesajiniz() const { return mesajiniz_; }
    QPlainTextEdit* alaninNotu() const { return alaninNotu_; }
    QLabel* toplam() const { return toplam_; }
    QLabel* indirim() const { return indirim_; }
    QLabel* araToplam() const { return araToplam_; }
    QLabel* vergi() const { return vergi_; }
    QLabel* genelToplam() const { return genelToplam_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SutunAgirlikYay();

    Dataset sepet_;
    TSiparisDipAyrinti asagi_;
    GridView* cxGrid2_;
    QLabel* durumu_;
    QLabel* teslimCinsi_;
    QLabel* kargoCinsi_;
    QLabel* kargo_;
    QLabel* veren_;
    QPlainTextEdit* mesajiniz_;
    QPlainTextEdit* alaninNotu_;
    QLabel* toplam_;
    QLabel* indirim_;
    QLabel* araToplam_;
    QLabel* vergi_;
    QLabel* genelToplam_;
};
