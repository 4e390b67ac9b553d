#pragma once
// The main window: header, search strip, the page control of ten tabs, status legend and the
// bottom strip. It owns the shared connection `bagc` and the session record `sbilgi`; each tab
// is a widget of its own subsystem and reaches shared things through AnaPencere.

#include "catalogue/acilisreklam.h"
#include "catalogue/bannerlar.h"
#include "common/anapencere.h"
#include "server/connection.h"
#include "session/baglantiu.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class BusyAnimation;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QTabWidget;
class QToolButton;
class QPushButton;
class QFrame;
class SekmeSayfasi;
class StokListesiSekmesi;
class Traporform;
class Ttumsiparisler;

class TForm1 : public QMainWindow, public AnaPencere {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The start sequence: identity, endpoint, login, layout by user type, start loads.
    // Returns false when the process was told to end (a cancelled login, no outside address).
    bool FormCreate();

    // The login dialog; replaceable so that tests can stand in for it. Answers whether it
    // ended with OK.
    using GirisIslevi = std::function<bool(TForm1&)>;
    void setGirisIslevi(GirisIslevi f) { giris_ = std::move(f); }

    // AnaPencere
    TSonucBilgisi& sbilgi() override { return sbilgi_; }
    Connection& bagc() override { return bagc_; }
    QWidget* pencere() override { return this; }
    QLineEdit* araedit() override { return araedit_; }
    BusyAnimation* mesgulAnimasyonu(Sekme s) override;
    void sekmeyiGoster(Sekme s) override;
    bool sekmeAktifMi(Sekme s) const override;
    void sekmeBasligiYaz(Sekme s, const QString& baslik) override;
    QString sekmeBasligi(Sekme s) const override;
    void stokAra(const QString& metin) override;
    void SepetiAl() override;
    void SepeteEkleVeyaDegistir(Sekme kaynak, int stokno) override;

    // Writes the header from the session record (user, customer, representative line).
    void AnaBilgiAl();
    // "Başka Cari Seç": a representative chooses another customer in the console.
    void CariDegistir();
    // Opens the customer console on the shared connection and the session record; answers
    // whether a customer was chosen. Replaceable so that tests can answer the console.
    using KonsolIslevi = std::function<bool(Connection&, TSonucBilgisi&)>;
    void setKonsolIslevi(KonsolIslevi f) { konsol_ = std::move(f); }
    bool KonsoluAc(Connection& bag, TSonucBilgisi& bilgi);
    // Loads the tab badge counts from the server (runs on a worker, on its own clone and copy).
    void BalonYaz(Connection& klon, const TSonucBilgisi& kopya);
    // Applies the layout by user type.
    void KullaniciTipiDuzeni();
    // Start loads on one worker; the continuation runs when they have ended.
    void AcilisYuklemeleri(std::function<void()> bitince = {});

    // Shows the opening advertisements' window; replaceable so that tests can answer it.
    void setReklamGoster(ReklamPenceresiGoster f) { reklamGoster_ = std::move(f); }
    const BannerAlanlari& bannerlar() const { return bannerlar_; }

    // "Raporlar" (types 1 and 2) and the movements window of "Siparişleri Göster"; the hooks
    // show the filled windows (tests), empty: modally.
    void R1Click();
    void setRaporGoster(std::function<void(Traporform&)> f) { raporGoster_ = std::move(f); }
    void setHareketlerGoster(std::function<void(Ttumsiparisler&)> f) { hareketlerGoster_ = std::move(f); }

    QTabWidget* sayfalar() const { return sayfalar_; }
    SekmeSayfasi* sekmeSayfasi(Sekme s) const { return sekmeler_[size_t(s)]; }
    QMenu* genelMenu() const { return genelMenu_; }
    QAction* raporlarEylemi() const { return raporlar_; }
    QPushButton* baskaCariSecDugmesi() const { return baskaCariSec_; }
    int acilisAdet() const { return _acilisadet; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void kur();
    QWidget* ustBilgiKur();
    QWidget* aramaSeridiKur();
    QWidget* durumAciklamasiKur();
    void sayfaDegisti(int index);
    bool GirisYap();

    TSonucBilgisi sbilgi_;
    Connection bagc_;
    int _acilisadet = 0;
    GirisIslevi giris_;
    KonsolIslevi konsol_;

    QLabel* kullaniciDegeri_ = nullptr;
    QLabel* firmaDegeri_ = nullptr;
    QLabel* temsilciDegeri_ = nullptr;
    QLineEdit* araedit_ = nullptr;
    QToolButton* ara_ = nullptr;
    QToolButton* temizle_ = nullptr;
    QPushButton* baskaCariSec_ = nullptr;
    std::array<BusyAnimation*, 8> animasyonlar_{};
    QTabWidget* sayfalar_ = nullptr;
    std::array<SekmeSayfasi*, kSekmeSayisi> sekmeler_{};
    SekmeSayfasi* oncekiSayfa_ = nullptr;
    QMenu* genelMenu_ = nullptr;
    QAction* siteBaglantisi_ = nullptr;
    QAction* raporlar_ = nullptr;
    QLabel* ustSerit_ = nullptr;
    QFrame* altPanel_ = nullptr;
    BannerAlanlari bannerlar_;
    ReklamPenceresiGoster reklamGoster_;
    std::function<void(Traporform&)> raporGoster_;
    std::function<void(Ttumsiparisler&)> hareketlerGoster_;
};
