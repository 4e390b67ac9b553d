#pragma once
// The tab of the stock search result: the search box's rules, the background search, the
// stock grid with its icons and composite price cell, and the way into the basket.

#include "common/sekmesayfasi.h"
#include "platform/dataset/dataset.h"
#include "wire/value.h"

#include <functional>

class GridView;
class QMenu;

class StokListesiSekmesi : public SekmeSayfasi {
    Q_OBJECT
public:
    explicit StokListesiSekmesi(AnaPencere& ana, QWidget* parent = nullptr);

    Dataset& stok() { return stok_; }
    GridView* grid() const { return cxGrid1_; }
    QMenu* popstok() const { return popstok_; }

    // "Ara": acts as Enter in the search box while it is enabled; other screens put a text
    // into the box and call this.
    void SpeedButton2Click();
    // "Temizle": empties the box and the list.
    void SpeedButton1Click();
    // Called with a customer change: the list is emptied and the tab shows a count of 0.
    void CariDegisti();

    // The layout rule of the grid: narrow (window 1152 pixels or less) or wide.
    void StokSutunDuzeni();
    void KullaniciTipiUygula(int tip) override;

    // "Siparişleri Göster": the order movements of an item; the main window gives the window.
    void setSiparisleriGoster(std::function<void(int stokno)> f) { siparisleriGoster_ = std::move(f); }
    void S3Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void AramaBaslat();
    void AramaBitti(bool hata, wire::TablePtr tablo);
    void S2Click(); // "Sepete Ekle" and the double click

    Dataset stok_;
    GridView* cxGrid1_;
    QMenu* popstok_;
    std::function<void(int)> siparisleriGoster_;
    int tip_ = 0;
    bool duzenBekliyor_ = false;
};
