#pragma once
// The tab of the card-payment page: every show fetches the customer's balance and opens the
// distributor's payment page with the customer's number, name and balance, inside the tab
// when the embedded browser is there, else in the system's browser.

#include "common/sekmesayfasi.h"

#include <functional>

class Connection;
class WebView;

class SanalPosSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit SanalPosSekmesi(AnaPencere& ana, QWidget* parent = nullptr);

    WebView* sitem() const { return sitem_; }

    // ssShow
    void Gosterildi() override;

    // Opens the page: inside the tab when the embedded browser's version is kGomuluTarayiciSurumu
    // or more (the address as it is), else in the browser program `tarayiciBul` finds (the
    // address percent-encoded), else warns that no payment can be taken here.
    void SayfayiAc(const QString& adres, int ieSurumu, const std::function<QString()>& tarayiciBul);
    // The balance text of the session's customer; empty when it could not be fetched.
    QString CariDurumAl();
    // "http://www." (or "https://www." when the web host speaks TLS) + site +
    // "//tolvamo.html?carino=" ... "&sube=MERKEZ&firmasi=" ... "&bakiye=" ..., every piece as it is.
    static QString OdemeAdresi(const QString& site, qint32 carino, const QString& cariAdi,
                               const QString& bakiye);
    // "http://www." (or "https://www.") + site + "/".
    static QString AnaSayfaAdresi(const QString& site);

private:
    WebView* sitem_;
};
