#pragma once
// The order balances window ("Bakiye Siparişler"): the open balance lines of one customer with
// their totals and the footer of the focused line's order; a balance can be deleted or changed
// and, for managers, a line's price. It lives in the "Bakiyeler" tab, opens modally from the
// previous-orders menu and maximised from the customer console.

#include "platform/dataset/dataset.h"
#include "platform/grid/gridcolumn.h"
#include "session/baglantiu.h"

#include <QDialog>

#include <functional>

class Connection;
class GridView;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TSonucBilgisi;
class Tbakiyedegistir;
class Tfiyatdegistir;

// The columns of the balance table; the movements window starts from them too.
QList<GridColumn> BakiyeKolonlari();
// The legend of the status icons, as a row of icons and texts.
QWidget* DurumAciklamasi(QWidget* parent);

class Tbakiyesiparisler : public QDialog {
    Q_OBJECT
public:
    // Where the window is used; each tailors it by user type in its own way.
    enum class Kullanim { Sekme, Modal, Konsol };

    explicit Tbakiyesiparisler(QWidget* parent = nullptr);
    ~Tbakiyesiparisler() override;

    // Given by the opener before BakiyeAlalim; neither is owned.
    Connection* bagim = nullptr;
    TSonucBilgisi* bilgi = nullptr;
    TSiparisDipAyrinti& asagi() { return asagi_; }

    Dataset& bakiyesepet() { return bakiyesepet_; }
    GridView* grid() const { return cxGrid1_; }
    QMenu* PopupMenu1() const { return PopupMenu1_; }
    QAction* fiyatDegistirEylemi() const { return F1_; }
    QPushButton* kapatDugmesi() const { return kapat_; }

    // The tailoring by user type of the use `k`.
    void KullaniciTipiUygula(int tip, Kullanim k);
    // Without frame and "Kapat", filling a tab.
    void GomuluYap();

    void BakiyeAlalim();
    // The modal size: left edge 50, the screen less 100 by the screen less 150.
    void Goster();
    void ToplamHesapla();
    void DipBilgiYaz();
    void SutunAgirlikYay(int ekranGenisligi);
    // The focused row changed: its order's footer.
    void cxGridDBTableView1FocusedRecordChanged(int kayit);

    void B1Click();      // "Bakiyeyi Sil"
    void B2Click();      // "Bakiye Değiştir"
    void F1Click();      // "Fiyat Değiştir"
    void Button2Click(); // "Excel Kaydet"

    // Show the two dialogs; replaceable so that tests can answer them.
    void setBakiyeDialogu(std::function<int(Tbakiyedegistir&)> f) { bakiyeDialogu_ = std::move(f); }
    void setFiyatDialogu(std::function<int(Tfiyatdegistir&)> f) { fiyatDialogu_ = std::move(f); }

    QLabel* durumu() const { return bilgiDeger_[0]; }
    QLabel* teslimCinsi() const { return bilgiDeger_[1]; }
    QLabel* kargoCinsi() const { return bilgiDeger_[2]; }
    QLabel* kargo() const { return bilgiDeger_[3]; }
    QLabel* veren() const { return bilgiDeger_[4]; }
    QPlainTextEdit* mesajiniz() const { return mesajiniz_; }
    QPlainTextEdit* alaninNotu() const { return alaninNotu_; }
    QLabel* toplam() const { return tutar_[0]; }
    QLabel* indirim() const { return tutar_[1]; }
    QLabel* araToplam() const { return tutar_[2]; }
    QLabel* vergi() const { return tutar_[3]; }
    QLabel* genelToplam() const { return tutar_[4]; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Embedded in the balances tab the window is a part of the page: Escape leaves it there.
    void reject() override;

private:
    struct Satir {
        int stokno = 0, sirano = 0, stokharNo = 0;
        double miktar = 0, kalan = 0;
        QString barkod;
    };
    Satir odakSatiri() const;
    void BakiyeSilGonder(const Satir& s);
    void BakiyeDegistirGonder(const Satir& s, int yeni);
    void FiyatDegistirGonder(const Satir& s, double fiyat, double ind);

    TSiparisDipAyrinti asagi_;
    Dataset bakiyesepet_;
    GridView* cxGrid1_;
    QMenu* PopupMenu1_;
    QAction* F1_;
    QPushButton* kapat_;
    QLabel* bilgiDeger_[5];
    QPlainTextEdit* mesajiniz_;
    QPlainTextEdit* alaninNotu_;
    QLabel* tutar_[5];
    std::function<int(Tbakiyedegistir&)> bakiyeDialogu_;
    std::function<int(Tfiyatdegistir&)> fiyatDialogu_;
};
