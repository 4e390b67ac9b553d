/*
 * Draws the shared icons, the logo and the default banner at run time, and maps the stock state
 * codes to their labels. Every picture starts from the same transparent canvas, sized for the
 * screen's device pixel ratio. The round icons share one routine for the coloured disc and one for
 * the white centred sign, so they all keep the same margins and font rules.
 */
#include "simgeler.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace {

// A transparent picture of the given size in logical pixels, with as many device pixels as the
// sharpest screen has (a scale factor of 2 draws it at twice the pixels, not blown up).
QPixmap canvas(int width, int height) {
    // The ratio is never below 1, and it is 1 when no application object exists yet, so the
    // picture is never smaller than its logical size.
    const qreal dpr = std::max<qreal>(1, qApp ? qApp->devicePixelRatio() : 1);
    // The pixel size is rounded up, so a ratio of 1.25 at 20 logical pixels gives 25 device pixels
    // rather than a cut-off edge.
    QPixmap pm(qCeil(width * dpr), qCeil(height * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    return pm;
}

QPixmap canvas(int size) {
    return canvas(size, size);
}

void disc(QPainter& p, int size, const QColor& c) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The 1-pixel inset on each side keeps the antialiased edge inside the canvas.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
}

void glyph(QPainter& p, int size, const QString& text) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The sign takes 11/20 of the icon, with 6 pixels at the least: 20 gives 11 pixels, and 8
    // gives 6 pixels instead of 4.
    f.setPixelSize(std::max(6, size * 11 / 20));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, text);
}

} // namespace

QString DurumAciklamasi(int kod) {
    switch (kod) {
    case 0:
        return QStringLiteral("Yok");
    case 1:
        return QStringLiteral("Var");
    case 2:
        return QStringLiteral("Telefon Açınız");
    case 3:
        return QStringLiteral("Yolda");
    case 4:
        return QStringLiteral("Özel Sipariş");
    case 5:
        return QStringLiteral("Tedarik Sürecinde");
    }
    // Any code outside 0 to 5 has no label and gets an empty text.
    return {};
}

QPixmap DurumSimgesi(int kod, int boyut) {
    QPixmap pm = canvas(boyut);
    QPainter p(&pm);
    switch (kod) {
    case 1:
        disc(p, boyut, QColor(46, 139, 87));
        glyph(p, boyut, QStringLiteral("✓"));
        break;
    case 2:
        disc(p, boyut, QColor(230, 126, 34));
        glyph(p, boyut, QStringLiteral("☎"));
        break;
    case 3:
        disc(p, boyut, QColor(41, 128, 185));
        glyph(p, boyut, QStringLiteral("➜"));
        break;
    case 4:
        disc(p, boyut, QColor(142, 68, 173));
        glyph(p, boyut, QStringLiteral("★"));
        break;
    case 5: {
        // A clock face: waiting for supply.
        disc(p, boyut, QColor(212, 172, 13));
        // The hands are a tenth of the icon wide, with 1 pixel at the least: 20 gives 2.
        p.setPen(QPen(Qt::white, std::max(1.0, boyut / 10.0), Qt::SolidLine, Qt::RoundCap));
        // Both hands start at the centre. The minute hand points up for 0.3 of the size and the
        // hour hand points right for 0.22.
        const QPointF c(boyut / 2.0, boyut / 2.0);
        p.drawLine(c, c + QPointF(0, -boyut * 0.3));
        p.drawLine(c, c + QPointF(boyut * 0.22, 0));
        break;
    }
    // Code 0 and any code outside 1 to 5 get the red cross.
    default:
        disc(p, boyut, QColor(192, 57, 43));
        glyph(p, boyut, QStringLiteral("✕"));
        break;
    }
    return pm;
}

QPixmap YeniSimgesi(int boyut) {
    QPixmap pm = canvas(boyut);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(39, 174, 96));
    // The green band covers the middle 60% of the height, from 4 to 16 on a 20-pixel icon.
    p.drawRoundedRect(QRectF(0, boyut * 0.2, boyut, boyut * 0.6), 3, 3);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The text takes 2/5 of the size, because the five-letter word must fit across the band: 20
    // gives 8 pixels.
    f.setPixelSize(std::max(6, boyut * 2 / 5));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, boyut, boyut), Qt::AlignCenter, QStringLiteral("YENİ"));
    return pm;
}

QPixmap KampanyaSimgesi(int boyut) {
    QPixmap pm = canvas(boyut);
    QPainter p(&pm);
    disc(p, boyut, QColor(198, 40, 40));
    glyph(p, boyut, QStringLiteral("%"));
    return pm;
}

QPixmap ResimSimgesi(int boyut) {
    QPixmap pm = canvas(boyut);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(28, 65, 113), 1.5));
    p.setBrush(QColor(225, 235, 248));
    // The frame is inset by half its 1.5-pixel pen on each side, so the stroke stays on the
    // canvas. It covers the height from 0.2 to 0.82 of the icon.
    const QRectF r(1.5, boyut * 0.2, boyut - 3, boyut * 0.62);
    p.drawRoundedRect(r, 2, 2);
    // The dark shape is a mountain outline: it rises from the bottom left to a peak at 40% of the
    // width, dips at 60%, has a lower peak at 75%, and comes back down to the bottom right.
    QPainterPath hill;
    hill.moveTo(r.left() + 1, r.bottom() - 1);
    hill.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.45);
    hill.lineTo(r.left() + r.width() * 0.6, r.top() + r.height() * 0.7);
    hill.lineTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.55);
    hill.lineTo(r.right() - 1, r.bottom() - 1);
    hill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(28, 65, 113));
    p.drawPath(hill);
    p.setBrush(QColor(241, 196, 15));
    // The yellow sun sits in the upper right quarter of the frame, with a radius of 8% of the
    // icon.
    p.drawEllipse(QPointF(r.right() - r.width() * 0.25, r.top() + r.height() * 0.3), boyut * 0.08,
                  boyut * 0.08);
    return pm;
}

QPixmap Logo(int genislik, int yukseklik) {
    QPixmap pm = canvas(genislik, yukseklik);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The square mark is 7/10 of the height and centred vertically: a height of 50 gives a
    // 35-pixel mark from 7.5 to 42.5.
    const int mark = yukseklik * 7 / 10;
    const QRectF m(4, (yukseklik - mark) / 2.0, mark, mark);
    QLinearGradient g(m.topLeft(), m.bottomRight());
    g.setColorAt(0, QColor(214, 48, 49));
    g.setColorAt(1, QColor(150, 20, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(m, mark * 0.2, mark * 0.2);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(mark * 3 / 5);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(m, Qt::AlignCenter, QStringLiteral("K"));
    f.setPixelSize(yukseklik * 2 / 5);
    p.setFont(f);
    // The name starts 8 pixels right of the mark and fills the rest of the width.
    const QRectF t(m.right() + 8, 0, genislik - m.right() - 8, yukseklik);
    p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("KOLVERA"));
    // "B2B" is drawn after the measured width of "KOLVERA " in the same font, so it follows the
    // name with one space and a lighter colour.
    const int w = QFontMetrics(f).horizontalAdvance(QStringLiteral("KOLVERA "));
    p.setPen(QColor(255, 120, 110));
    p.drawText(t.adjusted(w, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("B2B"));
    return pm;
}

QPixmap VarsayilanBanner() {
    // Sized to the header banner's fixed 409 x 100.
    QPixmap pm = canvas(409, 100);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 409, 0);
    // The gradient starts fully transparent on the left, so the banner fades into the header
    // behind it.
    g.setColorAt(0, QColor(28, 65, 113, 0));
    g.setColorAt(0.35, QColor(198, 40, 40, 200));
    g.setColorAt(1, QColor(150, 20, 25, 230));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(8, 14, 393, 72), 10, 10);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(22);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(40, 14, 360, 44), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("Orijinal Yedek Parça"));
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(40, 58, 360, 24), Qt::AlignRight | Qt::AlignTop,
               QStringLiteral("Aynı gün kargo · Bayiye özel fiyat"));
    return pm;
}
