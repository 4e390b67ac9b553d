#pragma once
// The tab of the announcements: a column of large pictures, each with a keyword that a
// double click follows (a stock tab or a stock search).

#include "common/sekmesayfasi.h"
#include "platform/dataset/dataset.h"

class GridView;
class TAcilisEkranlariki;

class DuyurularSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit DuyurularSekmesi(AnaPencere& ana, QWidget* parent = nullptr);

    GridView* grid() const { return cxGridduyuru_; }
    // One row per screen: duyuru (picture bytes), baslik, arama.
    Dataset& duyurular() { return duyurular_; }
    bool yukleniyor() const { return yukleniyor_; }

    // Every show loads the announcements again; a show while a load runs is ignored.
    void Gosterildi() override;

    // AcilisEkranlarVer2, its screens made into `satirlar` with the pictures decoded; true
    // when no connection could be opened. Server errors and damaged picture texts escape it.
    static bool DuyurulariAl(Connection& klon, ColumnStore& satirlar);
    // The rows of the screens, in list order; an empty picture text gives no picture.
    static ColumnStore DuyuruSatirlari(const TAcilisEkranlariki* ekranlar);

    // The focused announcement's keyword (AnahtarKelimeUygula).
    void cxGridduyuruBandedDuyuruDblClick();

private:
    void YuklemeBitti(bool hata, ColumnStore satirlar, bool satirVar);

    GridView* cxGridduyuru_;
    Dataset duyurular_;
    bool yukleniyor_ = false;
};
