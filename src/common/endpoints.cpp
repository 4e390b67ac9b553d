#include "endpoints.h"

#include "deployment.h"

QString sunucuadi;
QString siteadresi;
QString resimadresi;

void AdresleriAyarla() {
    const Deployment& d = deployment();
    sunucuadi = d.serverHost;
    siteadresi = QStringLiteral("http://") + d.webHost + QLatin1Char('/');
    resimadresi = siteadresi + QStringLiteral("resimgoster.ashx?id=");
}
