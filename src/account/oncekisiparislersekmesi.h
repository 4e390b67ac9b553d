#pragma once
// The tab of the orders the customer has sent: the list, loaded in the background on every
// show, and the way into an order's detail, its balances and the movements of all orders.

#include "common/sekmesayfasi.h"
#include "platform/dataset/dataset.h"
#include "wire/value.h"

#include <functional>

class Connection;
class GridView;
class QMenu;
class TSiparisDipAyrinti;
class Tayrinti_siparis;
class Tbakiyesiparisler;
class Ttumsiparisler;

class OncekiSiparislerSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit OncekiSiparislerSekmesi(AnaPencere& ana, QWidget* parent = nullptr);
    ~OncekiSiparislerSekmesi() override;

    Dataset& ONCEKILER() { return ONCEKILER_; }
    GridView* grid() const { return cxGridDBTableView2_; }
    QMenu* poponceki() const { return poponceki_; }
    bool yukleniyor() const { return yukleniyor_; }

    // Shows a filled detail window; replaceable so that tests can look at it and close it.
    using AyrintiGoster = std::function<void(Tayrinti_siparis&)>;
    void setAyrintiGoster(AyrintiGoster f) { ayrintiGoster_ = std::move(f); }
    // Show the filled balances and movements windows; replaceable for tests.
    void setBakiyelerGoster(std::function<void(Tbakiyesiparisler&)> f) { bakiyelerGoster_ = std::move(f); }
    void setHareketlerGoster(std::function<void(Ttumsiparisler&)> f) { hareketlerGoster_ = std::move(f); }

    void Gosterildi() override;

    // The worker step of the load: true when it failed (no connection, a server error).
    static bool OncekiSiparisleriAl(Connection& klon, qint32 carino, wire::TablePtr& tablo);

    void S1Click();                   // "Siparişi İncele", double click
    void SipariBakiyeleriniz1Click(); // "Sipariş Bakiyeleriniz"
    void T1Click();                   // "Tüm Siparişler"
    void BakiyeSiparisleriGoster();

    // The detail's two loads on the shared connection. False when nothing was loaded because
    // the connection did not open (its message has been shown then).
    bool SiparisSatirlariAl(Dataset& sepet, int idno);
    bool SiparisDipAl(TSiparisDipAyrinti& asagi, int idno);

private:
    void YuklemeBitti(bool hata, wire::TablePtr tablo);

    Dataset ONCEKILER_;
    GridView* cxGridDBTableView2_;
    QMenu* poponceki_;
    QAction* bakiyelerEylemi_;
    QAction* tumSiparislerEylemi_;
    AyrintiGoster ayrintiGoster_;
    std::function<void(Tbakiyesiparisler&)> bakiyelerGoster_;
    std::function<void(Ttumsiparisler&)> hareketlerGoster_;
    bool yukleniyor_ = false;
};
