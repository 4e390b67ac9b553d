#pragma once
// The tab of new stock, and the base it shares with the campaign tab: a read-only product
// grid that loads itself in the background on every show and leads into the basket.

#include "common/sekmesayfasi.h"
#include "platform/dataset/dataset.h"
#include "platform/grid/gridcolumn.h"
#include "wire/value.h"

#include <functional>

class Connection;
class GridView;

class UrunListesiSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    // The load on a worker, with the tab's own connection clone: fills `tablo` and answers
    // true when no connection could be opened. Server errors escape it.
    using Yukleyici =
        std::function<bool(Connection& klon, qint32 carino, qint32 musteriTipi, wire::TablePtr& tablo)>;

    GridView* grid() const { return grid_; }
    Dataset& dataset() { return ds_; }
    bool yukleniyor() const { return yukleniyor_; }

    // Every show loads the list again; a show while a load runs is ignored.
    void Gosterildi() override;
    // Types 1 and 2 see the stock figures (remaining, ordered from and by the customer).
    void KullaniciTipiUygula(int tip) override;

    // The width rule: on a screen wider than 1152 pixels each shown column gets its weight
    // times (grid width - 30) / sum of weights, else every column fits its content.
    void SutunAgirlikYay(int ekranGenisligi);
    void SutunAgirlikYay();

protected:
    UrunListesiSekmesi(AnaPencere& ana, Sekme sekme, const QString& objectName, const QString& gridAdi,
                       const QList<GridColumn>& kolonlar, const QString& baslik, Yukleyici yukleyici,
                       QWidget* parent);
    bool eventFilter(QObject* o, QEvent* e) override;
    // Whether a resize of the grid applies the width rule now.
    virtual bool genislikUygulanir() const { return true; }
    // Double click: the focused item into the basket, the dataset standing on it.
    void SepeteEkle();

private:
    void YuklemeBaslat();
    void YuklemeBitti(bool hata, wire::TablePtr tablo);

    GridView* grid_;
    Dataset ds_;
    QString baslik_;
    Yukleyici yukleyici_;
    bool yukleniyor_ = false;
};

class YeniStoklarSekmesi : public UrunListesiSekmesi {
    Q_OBJECT
public:
    explicit YeniStoklarSekmesi(AnaPencere& ana, QWidget* parent = nullptr);

    Dataset& yeniler() { return dataset(); }
    void KullaniciTipiUygula(int tip) override;

    // YenilerVer2 for the customer into `tablo`; true when no connection could be opened.
    static bool YeniStoklariAl(Connection& klon, qint32 carino, wire::TablePtr& tablo);
    void cxGridDBTableView5DblClick() { SepeteEkle(); }
};
