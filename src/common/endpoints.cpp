/*
 * Fills the three address globals from the deployment and chooses the trust for an https address
 * by comparing its host and port with the distributor's three web names.
 */
#include "endpoints.h"

#include "deployment.h"

#include <QUrl>

QString sunucuadi;
QString siteadresi;
QString resimadresi;

void AdresleriAyarla() {
    const Deployment& d = deployment();
    sunucuadi = d.serverHost;
    siteadresi = d.webScheme() + d.webHost + QLatin1Char('/');
    resimadresi = siteadresi + QStringLiteral("resimgoster.ashx?id=");
}

WebTrust AdresGuveni(const QUrl& adres) {
    const Deployment& d = deployment();
    // Read once: the deployment does not change during a run.
    static const WebTrust dagitici = WebTrust::read(d.webTlsCaFile, d.webTlsFingerprint);
    const auto yeri = [](const QString& hostPort) {
        const QUrl u(QStringLiteral("https://") + hostPort);
        return qMakePair(u.host(), u.port(443));
    };
    const auto aranan = qMakePair(adres.host(), adres.port(443));
    for (const QString& h : {d.webHost, QStringLiteral("www.") + d.siteHost, d.updateHost})
        if (yeri(h) == aranan) return dagitici;
    return {};
}
