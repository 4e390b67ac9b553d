#pragma once
// The pictures the screens share: the stock state icons (grids and the legend under them),
// the new / campaign / picture marks and the distributor's logo. Drawn, so they stay sharp
// at any size.

#include <QPixmap>
#include <QString>

// Stock state codes: 0 Yok, 1 Var, 2 Telefon Açınız, 3 Yolda, 4 Özel Sipariş, 5 Tedarik Sürecinde.
QPixmap DurumSimgesi(int kod, int boyut = 20);
QString DurumAciklamasi(int kod);
// A mark for "yes" of the new-stock and campaign flags, and the picture-present mark.
QPixmap YeniSimgesi(int boyut = 20);
QPixmap KampanyaSimgesi(int boyut = 20);
QPixmap ResimSimgesi(int boyut = 20);
// The header banner's own picture (409 x 100), shown until the server sends one.
QPixmap VarsayilanBanner();
// The distributor's logo for the header and the login dialog.
QPixmap Logo(int genislik, int yukseklik);
