#pragma once
// The tab of stock on campaign.

#include "yenistoklarsekmesi.h"

class KampanyaliSekmesi : public UrunListesiSekmesi {
    Q_OBJECT
public:
    explicit KampanyaliSekmesi(AnaPencere& ana, QWidget* parent = nullptr);

    Dataset& kampstok() { return dataset(); }

    // KampanyaliVer2 for the customer and the user type into `tablo`; true when no connection
    // could be opened.
    static bool KampanyalilariAl(Connection& klon, qint32 carino, qint32 musteriTipi, wire::TablePtr& tablo);
    void cxGridDBTableViewkampanyaliDblClick() { SepeteEkle(); }

protected:
    // The columns are laid out again only while no load runs.
    bool genislikUygulanir() const override;
};
