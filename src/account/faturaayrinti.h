#pragma once
// The invoice window ("Evrak Ayrıntısı"): an invoice's lines and the totals the server gives.

#include "platform/dataset/dataset.h"

#include <QDialog>

class Connection;
class GridView;
class QLabel;

class Tayrinti_fatura : public QDialog {
    Q_OBJECT
public:
    explicit Tayrinti_fatura(QWidget* parent = nullptr);
    ~Tayrinti_fatura() override;

    Dataset& fatura() { return fatura_; }
    Dataset& alt() { return alt_; }
    GridView* grid() const { return cxGrid1_; }

    // The two loads over `bag` (opened with its message, closed after). False when the
    // connection did not open and nothing was loaded.
    bool FaturaSatirlariAl(Connection& bag, qint32 carino, qint32 idno);
    bool FaturaAltAl(Connection& bag, qint32 idno);
    // Fits the columns, then fills the labels (FaturaBilgiYaz).
    void EnIyile();
    void FaturaBilgiYaz();
    void Button2Click(); // "Excel Kaydet"

    QLabel* tarih() const { return deger_[0]; }
    QLabel* evrakCinsi() const { return deger_[1]; }
    QLabel* temsilci() const { return deger_[2]; }
    QLabel* evrakNo() const { return deger_[3]; }
    QLabel* vade() const { return deger_[4]; }
    QLabel* toplam() const { return tutar_[0]; }
    QLabel* indirimToplam() const { return tutar_[1]; }
    QLabel* araToplam() const { return tutar_[2]; }
    QLabel* vergi() const { return tutar_[3]; }
    QLabel* genelToplam() const { return tutar_[4]; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void genisligeYay();

    Dataset fatura_;
    Dataset alt_;
    GridView* cxGrid1_;
    QLabel* deger_[5];
    QLabel* tutar_[5];
};
