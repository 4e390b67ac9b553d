#pragma once
// The columns of the three stock grids (stock list, new stock, campaign stock) and the icon
// lists they share.

#include "platform/grid/gridcolumn.h"

#include <QList>

// Stock state: 0 Yok, 1 Var, 2 Telefon Açınız, 3 Yolda, 4 Özel Sipariş, 5 Tedarik Sürecinde.
QList<GridIcon> DurumSimgeleri();
// Picture present: 1 "Var" (picture icon), 0 "Yok" (none).
QList<GridIcon> ResimSimgeleri();
// Yes/no marks: 0 "Hayır" (no icon), 1 "Evet" (the mark).
QList<GridIcon> YeniSimgeleri();
QList<GridIcon> KampanyaSimgeleri();

// The stock list; `fiyatBilgisi` draws the composite price cell.
QList<GridColumn> StokListesiKolonlari(CellDrawFn fiyatBilgisi);
QList<GridColumn> YeniStokKolonlari();
QList<GridColumn> KampanyaliKolonlari();

// The composite price cell's text for the four prices of a row; a missing price shows empty.
QString FiyatBilgisiMetni(const QVariant& liste, const QVariant& kampanya, const QVariant& net,
                          const QVariant& kdvDahil);
// Draws that cell: background by state, text right-aligned and centred, 10 pixels in from the
// left and right edges, wrapped.
void FiyatBilgisiCiz(QPainter* p, const QRect& hucre, const GridRowValues& satir, CellState durum);
