/*
 * Builds the column descriptions of the three stock grids from small helpers that set the field,
 * caption, weight tag, visibility, kind and alignment. It also builds the icon lists through which
 * the icon columns map codes to icons. The stock list adds an owner-drawn "FiyatBilgisi" column
 * whose painter is passed in. FiyatBilgisiCiz is that painter, and it gets its text from
 * FiyatBilgisiMetni, which reads the row's four price fields. The order of each returned list is
 * the grid's column order.
 */
#include "stokkolonlari.h"

#include "common/simgeler.h"
#include "platform/dataset/numberformat.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

// Codes 0 to 5 each get a 20-pixel state icon and their description, in code order.
QList<GridIcon> DurumSimgeleri() {
    QList<GridIcon> l;
    for (int kod = 0; kod <= 5; ++kod)
        l.append({kod, QIcon(DurumSimgesi(kod, 20)), DurumAciklamasi(kod)});
    return l;
}

// Code 0 carries an empty icon, so a 0 cell shows no picture; only 1 shows the mark. The same
// holds for the two lists below.
QList<GridIcon> ResimSimgeleri() {
    return {{0, QIcon(), QStringLiteral("Yok")}, {1, QIcon(ResimSimgesi(22)), QStringLiteral("Var")}};
}

QList<GridIcon> YeniSimgeleri() {
    return {{0, QIcon(), QStringLiteral("Hayır")}, {1, QIcon(YeniSimgesi(24)), QStringLiteral("Evet")}};
}

QList<GridIcon> KampanyaSimgeleri() {
    return {{0, QIcon(), QStringLiteral("Hayır")}, {1, QIcon(KampanyaSimgesi(20)), QStringLiteral("Evet")}};
}

namespace {

// Every column starts here. The field name is taken as Latin-1 and the caption as UTF-8, so the
// Turkish letters in the literals survive. `sunulur` decides whether the column chooser offers the
// column.
GridColumn metin(const char* alan, const char* baslik, int tag, bool gorunur, bool sunulur = true) {
    GridColumn c;
    c.field = QLatin1String(alan);
    c.caption = QString::fromUtf8(baslik);
    c.tag = tag;
    c.visible = gorunur;
    c.offeredToChooser = sunulur;
    return c;
}

// Takes the column by value and returns the changed copy, so calls can nest inside the list
// literals.
GridColumn tur(GridColumn c, ColumnKind k) {
    c.kind = k;
    return c;
}

// Icon columns are always visible and centred. `varsayilan` goes to defaultIcon, and every list
// here passes 0.
GridColumn simge(const char* alan, const char* baslik, int tag, QList<GridIcon> simgeler,
                 int varsayilan = -1) {
    GridColumn c = metin(alan, baslik, tag, true);
    c.kind = ColumnKind::Icon;
    c.icons = std::move(simgeler);
    c.defaultIcon = varsayilan;
    c.alignment = Qt::AlignCenter;
    return c;
}

// Centres a column without changing its kind; it is used for the discount text.
GridColumn ortali(GridColumn c) {
    c.alignment = Qt::AlignCenter;
    return c;
}

// The hidden columns of the rows that carry codes and stock figures, in their order.
GridColumn gizli(const char* alan, int tag, bool sunulur = true) {
    // Hidden columns still carry values that code reads, such as STOK_STOKNO for the basket and
    // the order window.
    return metin(alan, "", tag, false, sunulur);
}

} // namespace

// The price column has a name but no field, so it is found by the name "FiyatBilgisi" and filled
// by the draw callback. It starts hidden, and StokListesiSekmesi shows it only in the narrow
// layout. Its tag of 2 is the weight that the narrow layout compares with its 150 pixels.
QList<GridColumn> StokListesiKolonlari(CellDrawFn fiyatBilgisi) {
    GridColumn fiyat;
    fiyat.name = QStringLiteral("FiyatBilgisi");
    fiyat.caption = QStringLiteral("Fiyat Bilgisi");
    fiyat.kind = ColumnKind::OwnerDrawn;
    fiyat.tag = 2;
    fiyat.visible = false;
    fiyat.draw = std::move(fiyatBilgisi);
    fiyat.filterable = false;
    fiyat.sortable = false;
    // PKOD is the only column that also hides its caption; the other hidden columns only have an
    // empty one.
    GridColumn pkod = gizli("PKOD", 1, false);
    pkod.captionHidden = true;
    // Y shows icon 0 for any value other than 1.
    return {
        simge("DURUM", "Durum", 1, DurumSimgeleri(), 0),
        metin("OEM1", "Oem1", 2, false),
        metin("OEM2", "Oem2", 2, false),
        metin("OEM3", "Oem3", 2, false),
        metin("BARKOD", "OemNo", 2, false),
        metin("FINISHKOD", "Kod", 2, true),
        metin("ARAMA", "OEMNolar", 2, true),
        metin("URETICIKODU", "Üretici Kod", 2, false),
        tur(metin("ADI", "Açıklama", 4, true), ColumnKind::Memo),
        metin("OEM4", "Oem4", 2, false),
        gizli("STOK_STOKNO", 1, false),
        simge("RESIM", "Resim", 1, ResimSimgeleri(), 0),
        gizli("BARKOD_BARKODNO", 1, false),
        metin("DIGERADI", "Diğer Adı", 3, false),
        gizli("DPKOD", 2, false),
        metin("OEMNO", "Oem No", 2, false),
        metin("BIRIM", "Birim", 1, false),
        metin("MARKA", "Marka", 2, true),
        metin("MODEL", "Model", 2, true),
        metin("ANAGRUP", "Ana Grup", 2, false),
        metin("OZELKOD", "Özel Kod", 2, false),
        tur(gizli("KALAN", 1, false), ColumnKind::Number),
        pkod,
        tur(gizli("KDV", 1), ColumnKind::Number),
        tur(gizli("ALINANSIPARIS", 1, false), ColumnKind::Number),
        tur(gizli("VERILENSIPARIS", 1, false), ColumnKind::Number),
        tur(metin("LISTEFIYAT1", "Liste Fiyatı", 2, true), ColumnKind::Money),
        tur(metin("KAMPFIYAT", "Kampanyalı Fiyat", 2, true), ColumnKind::Money),
        tur(metin("FIYAT", "Liste Fiyatı", 2, false), ColumnKind::Money),
        simge("Y", "Yeni", 1, YeniSimgeleri(), 0),
        simge("K", "Kampanyalı", 1, KampanyaSimgeleri(), 0),
        ortali(metin("INDIRIMYAZI", "İndirim Oran", 2, true)),
        tur(metin("NETFIYAT", "Net Fiyatı", 2, true), ColumnKind::Money),
        tur(metin("KDVDAHIL", "KDV Dahil Fiyat", 3, true), ColumnKind::Money),
        fiyat,
    };
}

// Unlike the stock list, the hidden stock and order columns here stay offered to the chooser,
// which is gizli's default. There is no picture, state or new mark.
// UrunListesiSekmesi::KullaniciTipiUygula later sets the stock and order columns for each user
// type.
QList<GridColumn> YeniStokKolonlari() {
    return {
        metin("OEM1", "Oem1", 2, false),
        metin("OEM2", "Oem2", 2, false),
        metin("OEM3", "Oem3", 2, false),
        metin("FINISHKOD", "Kod", 2, true),
        metin("ARAMA", "OEMKodlar", 2, true),
        metin("BARKOD", "OemNo", 2, false),
        metin("URETICIKODU", "Üretici Kod", 2, false),
        tur(metin("ADI", "Açıklama", 3, true), ColumnKind::Memo),
        metin("OEM4", "Oem4", 2, false),
        gizli("STOK_STOKNO", 1),
        gizli("BARKOD_BARKODNO", 1),
        metin("DIGERADI", "Diğer Adı", 3, false),
        gizli("DPKOD", 2),
        metin("OEMNO", "Oem No", 2, false),
        metin("BIRIM", "Birim", 1, true),
        metin("MARKA", "Marka", 2, true),
        metin("MODEL", "Model", 2, true),
        metin("ANAGRUP", "Ana Grup", 2, false),
        metin("OZELKOD", "Özel Kod", 2, false),
        tur(gizli("KALAN", 1), ColumnKind::Number),
        gizli("PKOD", 1),
        tur(gizli("KDV", 1), ColumnKind::Number),
        tur(gizli("ALINANSIPARIS", 1), ColumnKind::Number),
        tur(gizli("VERILENSIPARIS", 1), ColumnKind::Number),
        tur(metin("FIYAT", "Liste Fiyatı2", 2, false), ColumnKind::Money),
        simge("K", "Kampanyalı", 1, KampanyaSimgeleri(), 0),
        tur(metin("LISTEFIYAT1", "Liste Fiyatı", 2, true), ColumnKind::Money),
        tur(metin("KAMPFIYAT", "Kampanyalı Fiyatı", 2, true), ColumnKind::Money),
        ortali(metin("INDIRIMYAZI", "Indirim Oran", 2, true)),
        tur(metin("INDIRIM", "İndirim Oran", 1, false), ColumnKind::Number),
        tur(metin("NETFIYAT", "Net Fiyatı", 2, true), ColumnKind::Money),
        tur(metin("KDVDAHIL", "KDV Dahil Fiyat", 2, true), ColumnKind::Money),
    };
}

// Here FIYAT holds the campaign price and ESKIFIYAT the list price, where the other grids use
// KAMPFIYAT and LISTEFIYAT1. The state column comes last.
QList<GridColumn> KampanyaliKolonlari() {
    return {
        metin("OEM1", "Oem1", 2, false),
        metin("FINISHKOD", "Kod", 2, true),
        metin("ARAMA", "OEMKodlar", 2, true),
        metin("OEM2", "Oem2", 2, false),
        metin("OEM3", "Oem3", 2, false),
        metin("BARKOD", "Barkod", 2, false),
        metin("URETICIKODU", "Üretici Kod", 2, false),
        tur(metin("ADI", "Açıklama", 3, true), ColumnKind::Memo),
        metin("OEM4", "Oem4", 2, false),
        gizli("STOK_STOKNO", 1),
        simge("RESIM", "Resim", 1, ResimSimgeleri(), 0),
        gizli("BARKOD_BARKODNO", 1),
        metin("DIGERADI", "Diğer Adı", 3, false),
        gizli("DPKOD", 2),
        metin("OEMNO", "Oem No", 2, false),
        metin("BIRIM", "Birim", 1, true),
        metin("MARKA", "Marka", 2, true),
        metin("MODEL", "Model", 2, true),
        metin("ANAGRUP", "Ana Grup", 2, false),
        metin("OZELKOD", "Özel Kod", 2, false),
        tur(gizli("KALAN", 1), ColumnKind::Number),
        gizli("PKOD", 1),
        tur(gizli("KDV", 1), ColumnKind::Number),
        tur(gizli("ALINANSIPARIS", 1), ColumnKind::Number),
        tur(gizli("VERILENSIPARIS", 1), ColumnKind::Number),
        tur(metin("ESKIFIYAT", "Liste Fiyatı", 2, true), ColumnKind::Money),
        tur(metin("FIYAT", "Kampanyalı Fiyatı", 2, true), ColumnKind::Money),
        simge("Y", "Yeni", 1, YeniSimgeleri(), 0),
        simge("K", "Kampanyalı", 1, KampanyaSimgeleri(), 0),
        tur(metin("INDIRIM", "İndirim Oran", 1, false), ColumnKind::Number),
        ortali(metin("INDIRIMYAZI", "İndirim Oran", 2, true)),
        tur(metin("NETFIYAT", "Net Fiyatı", 2, true), ColumnKind::Money),
        tur(metin("KDVDAHIL", "KDV Dahil Fiyat", 2, true), ColumnKind::Money),
        simge("DURUM", "Durum", 1, DurumSimgeleri(), 0),
    };
}

// Every line ends in \r\n, including the last one, and the numbers follow the pattern
// #,###,##0.00. The campaign line appears only for a present value above zero. For example,
// kampanya 0 gives three lines (list, net, with VAT), and kampanya 85 gives four.
QString FiyatBilgisiMetni(const QVariant& liste, const QVariant& kampanya, const QVariant& net,
                          const QVariant& kdvDahil) {
    // A null, invalid or non-numeric value gives an empty string, so its label is left with
    // nothing after it.
    auto f = [](const QVariant& v) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return v.isValid() && !v.isNull() && ok ? formatFloat(QStringLiteral("#,###,##0.00"), d) : QString();
    };
    const QString crlf = QStringLiteral("\r\n");
    QString s = QStringLiteral("Liste Fiyatı: ") + f(liste) + crlf;
    if (kampanya.isValid() && !kampanya.isNull() && kampanya.toDouble() > 0)
        s += QStringLiteral("Kampanyalı Fiyat: ") + f(kampanya) + crlf;
    s += QStringLiteral("NetFiyat: ") + f(net) + crlf;
    s += QStringLiteral("KDV li Fiyat: ") + f(kdvDahil) + crlf;
    return s;
}

// Paints the whole cell itself. The selection colour wins over the odd-row colour, and the pen is
// chosen to match. The painter state is saved and restored around the pen change, so the next
// cells the grid draws keep its pen.
void FiyatBilgisiCiz(QPainter* p, const QRect& hucre, const GridRowValues& satir, CellState durum) {
    const QPalette pal = QApplication::palette();
    const QColor zemin = durum.selected ? pal.color(QPalette::Highlight)
                         : durum.odd    ? pal.color(QPalette::AlternateBase)
                                        : pal.color(QPalette::Base);
    p->fillRect(hucre, zemin);
    // The values are read by field name, so these four fields feed the cell even while their own
    // columns are hidden in the narrow layout.
    const QString metin = FiyatBilgisiMetni(satir.value(u"LISTEFIYAT1"), satir.value(u"KAMPFIYAT"),
                                            satir.value(u"NETFIYAT"), satir.value(u"KDVDAHIL"));
    p->save();
    p->setPen(durum.selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    // The line ends are \r\n; drawText wants plain line feeds.
    QString cizilecek = metin;
    cizilecek.remove(QLatin1Char('\r'));
    // The trailing line feed is chopped so that no empty last line takes part in the vertical
    // centring.
    if (cizilecek.endsWith(QLatin1Char('\n'))) cizilecek.chop(1);
    p->drawText(hucre.adjusted(10, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap,
                cizilecek);
    p->restore();
}
