/*
 * A product-list tab for campaign stock. The base class gets its columns, its title and
 * KampanyalilariAl as the loader. The loader runs on a cloned connection and returns true only
 * when connecting fails.
 */
#include "kampanyalisekmesi.h"

#include "stokkolonlari.h"

#include "common/utils.h"
#include "platform/grid/gridview.h"
#include "server/connection.h"
#include "server/proxy.h"

KampanyaliSekmesi::KampanyaliSekmesi(AnaPencere& ana, QWidget* parent)
    : UrunListesiSekmesi(ana, Sekme::Kampanyali, QStringLiteral("skampanyali"),
                         QStringLiteral("cxkampanyali"), KampanyaliKolonlari(), QStringLiteral("Kampanyalı"),
                         &KampanyalilariAl, parent) {}

bool KampanyaliSekmesi::KampanyalilariAl(Connection& klon, qint32 carino, qint32 musteriTipi,
                                         wire::TablePtr& tablo) {
    if (!Baglan(klon, false)) return true;
    TServerMethods1Client proxy(&klon);
    tablo = proxy.KampanyaliVer2(carino, musteriTipi);
    klon.close();
    return false;
}

// The grid is disabled while a load runs, so resizes during that time leave the widths alone.
bool KampanyaliSekmesi::genislikUygulanir() const {
    return grid()->isEnabled();
}
