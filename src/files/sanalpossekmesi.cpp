/*
 * Each time the tab is shown, Gosterildi fetches the balance over a fresh clone of the main
 * connection. It builds the payment address from the site host and the session's customer number
 * and name, and passes it to SayfayiAc. When no balance comes back, the user is warned and the
 * stock-list tab is shown instead. The browser version and the browser finder are parameters of
 * SayfayiAc, so the choice between the embedded view, an external browser and the warning depends
 * only on them.
 */
#include "sanalpossekmesi.h"

#include "common/deployment.h"
#include "common/endpoints.h"
#include "common/utils.h"
#include "platform/os/os.h"
#include "platform/widgets/webview.h"
#include "server/connection.h"
#include "server/proxy.h"
#include "session/baglantiu.h"

#include <QUrl>
#include <QVBoxLayout>

SanalPosSekmesi::SanalPosSekmesi(AnaPencere& ana, QWidget* parent)
    : SekmeSayfasi(ana, Sekme::SanalPos, QStringLiteral("ss"), parent)
    , sitem_(new WebView(this)) {
    sitem_->setObjectName(QStringLiteral("sitem"));
    sitem_->setAccessibleName(QStringLiteral("Sanal Pos"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(sitem_);
}

QString SanalPosSekmesi::OdemeAdresi(const QString& site, qint32 carino, const QString& cariAdi,
                                     const QString& bakiye) {
    return deployment().webScheme() + QStringLiteral("www.") + site +
           QStringLiteral("//tolvamo.html?carino=") + QString::number(carino) +
           QStringLiteral("&sube=MERKEZ&firmasi=") + cariAdi + QStringLiteral("&bakiye=") + bakiye;
}

QString SanalPosSekmesi::AnaSayfaAdresi(const QString& site) {
    return deployment().webScheme() + QStringLiteral("www.") + site + QLatin1Char('/');
}

// Every call uses its own clone, which is closed before returning. The result is empty when Baglan
// fails or when the server call throws a std::exception.
QString SanalPosSekmesi::CariDurumAl() {
    QString bakiye;
    std::unique_ptr<Connection> klon = ana().bagc().clone();
    if (!Baglan(*klon, false)) return bakiye;
    try {
        TServerMethods1Client proxy(klon.get());
        bakiye = proxy.CariDurumVer(ana().sbilgi().CARINO());
    } catch (const std::exception&) {
        bakiye.clear();
    }
    klon->close();
    return bakiye;
}

void SanalPosSekmesi::Gosterildi() {
    const QString bakiye = CariDurumAl();
    // An empty balance is treated as a connection failure, whether the fetch failed or the server
    // returned an empty text.
    if (bakiye.isEmpty()) {
        MesajVer(QStringLiteral("Bağlantı Hatası ") + QStringLiteral("\r\n") +
                     QStringLiteral("Lütfen Sonra Tekrar Deneyiniz !"),
                 MesajTipi::Hata, QMessageBox::Ok, 0, QMessageBox::Ok, ana().pencere());
        ana().sekmeyiGoster(Sekme::StokListesi);
        return;
    }
    const QString adres =
        OdemeAdresi(deployment().siteHost, ana().sbilgi().CARINO(), ana().sbilgi().CariAdi(), bakiye);
    SayfayiAc(adres, IeSurumuAl(), ChromeYoluBul);
}

void SanalPosSekmesi::SayfayiAc(const QString& adres, int ieSurumu,
                                const std::function<QString()>& tarayiciBul) {
    // The trust level is set from the parsed address before navigating, so the page loads under
    // it.
    if (ieSurumu >= kGomuluTarayiciSurumu) {
        sitem_->setTrust(AdresGuveni(QUrl(adres, QUrl::TolerantMode)));
        sitem_->navigate(adres);
        return;
    }
    const QString tarayici = tarayiciBul();
    // A path made only of whitespace counts as no browser found and falls through to the warning.
    if (!tarayici.trimmed().isEmpty()) {
        DosyaAc(tarayici, ana().pencere(), UrlKodla(adres));
        return;
    }
    MesajVer(QStringLiteral("Sisteminiz Güvenli Değil") + QStringLiteral("\r\n") +
                 QStringLiteral("Ödeme Alamıyoruz !") + QStringLiteral("\r\n") +
                 QStringLiteral("Lütfen Windows'u güncelleyiniz"),
             MesajTipi::Uyari, QMessageBox::Ok, 0, QMessageBox::Ok, ana().pencere());
}
