#pragma once
// The basket tab: the server's basket with its selection marks and the totals of the marked
// lines; changing, deleting and marking lines; the account warning; export; sending the order.
// It is also where every basket line is born: the add-or-change path from the stock lists.

#include "hesap.h"

#include "common/sekmesayfasi.h"
#include "platform/dataset/dataset.h"
#include "wire/value.h"

#include <functional>

class GridView;
class QLabel;
class QMenu;
class QPushButton;
class Tstokayarinti;

class SepetSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit SepetSekmesi(AnaPencere& ana, QWidget* parent = nullptr);
    ~SepetSekmesi() override;

    Dataset& sepet() { return sepet_; }
    GridView* grid() const { return cxGrid2_; }
    QLabel* lbluyarbakiye() const { return lbluyarbakiye_; }
    bool yukleniyor() const { return yukleniyor_ > 0; }

    // The datasets the add paths read a stock row from (they stand on the chosen row).
    using ListeVerisi = std::function<Dataset*(Sekme)>;
    void setListeVerisi(ListeVerisi f) { listeVerisi_ = std::move(f); }
    // Shows a prepared add-to-basket dialog; replaceable so that tests can answer it.
    using DialogGoster = std::function<int(Tstokayarinti&)>;
    void setDialogGoster(DialogGoster f) { dialogGoster_ = std::move(f); }

    void Gosterildi() override;
    void KullaniciTipiUygula(int tip) override;

    // Loads the basket on the user-interface thread (the add, change, delete and send paths).
    Q_INVOKABLE void SepetiAl();
    void SepetToplamlariYaz();

    // The add-or-change path of a stock row.
    void SepeteEkleVeyaDegistir(Sekme kaynak, int stokno);
    void SepetSatiriDegistir(int sirano);

    // The actions of the tab.
    void Deitir1Click();     // "Satır Değiştir", double click: change, or flip the mark on "Seç"
    void SatrSil1Click();    // "Satır Sil"
    void HepsiniSil1Click(); // "Hepsini Sil"
    void Button4Click();     // "Hepsini Seç"
    void Button5Click();     // "Seçimleri Kaldır"
    void Button2Click();     // "Excel Kaydet"
    void Button1Click();     // "Gönder"

    QString genelToplamMetni() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SutunAgirlikYay();
    void SatiriEkle(Sekme kaynak, Dataset& kaynakVeri, int stokno);
    void SepetSatiriEkle(Dataset& kaynak, double miktar, double fiyat, const std::array<double, 4>& ind);
    void SepetSatiriGuncelle(int sirano, double miktar, double fiyat);
    QString SecimGonder(int sirano, int secim);
    void isaretle(const QList<int>& satirlar, int isaret);
    void CariBakiyeUyariBak();
    bool SiparisGonder(int KN, int kt, const QString& aciklama, int td);
    void yukle(wire::TablePtr tablo);
    int dialogGoster(Tstokayarinti& d);

    Dataset sepet_;
    GridView* cxGrid2_;
    QMenu* PopupMenu1_;
    QLabel* lbluyarbakiye_;
    QLabel* aratoplaml_;
    QLabel* indiriml_;
    QLabel* nettutarl_;
    QLabel* Label6_;
    QLabel* vergil_;
    QLabel* geneltoplaml_;
    QPushButton* Button1_;
    QPushButton* Button2_;
    QPushButton* Button4_;
    QPushButton* Button5_;
    ListeVerisi listeVerisi_;
    DialogGoster dialogGoster_;
    int yukleniyor_ = 0;
    // Every load takes a number; only the newest one's result is shown.
    int yuklemeNo_ = 0;
    int uyariNo_ = 0;
    qint32 yukCarino_ = 0;     // the customer whose basket the running load fetches
    bool tekrarYukle_ = false; // the customer changed during the load: load again after it
};
