#pragma once
// The representatives' customer console: customers found by a search text or by order status,
// the focused customer's details, the order counters on the buttons, and the server's PDF
// reports. Choosing a customer writes it into the main window's session record.

#include "platform/dataset/dataset.h"

#include <QDate>
#include <QDialog>

#include <functional>

class Connection;
class GridView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TSonucBilgisi;
class Tbakiyesiparisler;

class Tseccari : public QDialog {
    Q_OBJECT
public:
    // bag: the shared connection; bilgim: the main window's session record itself.
    Tseccari(Connection& bag, TSonucBilgisi& bilgim, QWidget* parent = nullptr);

    // Basket count and status counters on the buttons (the opener calls them before showing).
    void SepetSayisiYaz();
    void TusSonuclari();

    void CariAraListele();
    void DurumListele(int n);
    void CariSec();
    void Button2Click(); // "Vazgeç"
    void RaporAl(int r, int c, const QString& s, double d1, double d2);

    // The three reports of the context menu.
    void C1Click();                       // "Cari Özeti Göster"
    void CariAlSatTablosuSatcl1Click();   // "Cari Alış Satış Tablosu (Satıcılı)"
    void CariTopluAlacakVadeleri1Click(); // "Cari Toplu Alacak Vadeleri"
    // "Bakiyelerini Göster": the focused customer's order balances, maximised; the hook shows
    // the filled window (tests), empty: modally.
    void B1Click();
    void setBakiyeGoster(std::function<void(Tbakiyesiparisler&)> f) { bakiyeGoster_ = std::move(f); }

    // The date dialog's answer; replaceable so that tests can choose dates.
    using TarihSor = std::function<bool(bool ikiTarih, QDate& d1, QDate& d2)>;
    void setTarihSor(TarihSor f) { tarihSor_ = std::move(f); }

    Dataset& CARILER() { return CARILER_; }
    GridView* grid() const { return cxGrid1_; }
    QLineEdit* NEdit1() const { return NEdit1_; }
    QGroupBox* cariBilgileri() const { return detay_; }
    QToolButton* dugme(const char* ad) const;
    QMenu* PopupMenu1() const { return PopupMenu1_; }
    // The report file of report r for customer c: "rapor" + (r + c) + ".pdf" in the documents folder.
    static QString raporYolu(int r, int c);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void listele(const std::function<std::shared_ptr<ColumnStore>()>& getir);
    void ayrintiYaz();
    bool tarihSor(bool ikiTarih, QDate& d1, QDate& d2);
    // A chosen date as the server takes it: the day number with the pickers' time of day.
    double gun(const QDate& d) const;

    Connection& bag_;
    TSonucBilgisi& bilgim_;
    Dataset CARILER_;
    GridView* cxGrid1_ = nullptr;
    QLineEdit* NEdit1_ = nullptr;
    QGroupBox* detay_;
    QLabel* bakiye_;
    QMenu* PopupMenu1_;
    TarihSor tarihSor_;
    std::function<void(Tbakiyesiparisler&)> bakiyeGoster_;
    QTime tarihSaati_;
    QList<std::pair<QLabel*, std::function<QString()>>> ayrintilar_;
};

// The date dialog of the reports: two pickers preset to today, both labelled "Tarih 1:".
class Ttarihsec : public QDialog {
    Q_OBJECT
public:
    explicit Ttarihsec(bool ikiTarih, QWidget* parent = nullptr);
    QDate tarih1() const;
    QDate tarih2() const;

private:
    class QDateEdit* t1_;
    class QDateEdit* t2_;
};
