// Product pictures, banners and advertisements, drawn rather than stored: every stock item
// gets a picture without a picture archive.
#include "media.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace media {

namespace {

// The only family used for text in these pictures, through font() below.
const QString kFamily = QStringLiteral("DejaVu Sans"); // has every Turkish letter

// Pixel sizes, not point sizes: the picture must not depend on a screen's resolution.
QFont font(int pixelSize, bool bold) {
    QFont f(kFamily);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // Asks for antialiased glyphs so text edges are smooth.
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Writes into memory and returns an empty array when the writer fails. A quality of -1 leaves the
// writer's own default.
QByteArray encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return bytes;
}

// A small deterministic generator, so that a seed gives the same picture everywhere.
quint32 mix(quint32 x) {
    // Each xor-shift and each multiplication by an odd constant can be undone modulo 2^32, so
    // distinct inputs give distinct outputs. Zero maps to zero.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// The largest pixel size (down to minSize) at which text fits the box, word-wrapped.
QFont fitted(const QString& text, const QRect& box, int maxSize, int minSize, bool bold) {
    // Sizes are tried in steps of 2 while they stay above minSize. With 40 and 18 the tries are
    // 40, 38, …, 20, and 18 is returned untested, so text may still overflow at the minimum.
    for (int size = maxSize; size > minSize; size -= 2) {
        const QFont f = font(size, bold);
        // Measured with the same box and flags as the drawText calls, so the result matches what
        // is drawn.
        const QRect need = QFontMetrics(f).boundingRect(box, Qt::TextWordWrap | Qt::AlignCenter, text);
        if (need.width() <= box.width() && need.height() <= box.height()) return f;
    }
    return font(minSize, bold);
}

// Twenty-four arcs alternate between radius r and 0.82 r. Each segment keeps one radius, and the
// radial jumps between them form the 12 teeth. Under the odd-even rule the inner circle added
// after the outline is left unfilled as a hole.
void drawGear(QPainter& p, QPointF c, double r, const QColor& colour) {
    QPainterPath gear;
    const int teeth = 12;
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = M_PI * i / teeth, a1 = M_PI * (i + 1) / teeth;
        const double rr = (i % 2 == 0) ? r : r * 0.82;
        const QPointF q0 = c + QPointF(std::cos(a0) * rr, std::sin(a0) * rr);
        const QPointF q1 = c + QPointF(std::cos(a1) * rr, std::sin(a1) * rr);
        if (i == 0)
            gear.moveTo(q0);
        else
            gear.lineTo(q0);
        gear.lineTo(q1);
    }
    gear.closeSubpath();
    gear.addEllipse(c, r * 0.28, r * 0.28);
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(QPen(colour.darker(160), 3));
    p.setBrush(colour);
    p.drawPath(gear);
}

// A radially shaded disc with a darker inner disc at 0.45 r and five white dots at 0.3 r.
// Twenty-four lines run from 0.55 r to 0.92 r, each slanted by 0.2 radian.
void drawDisc(QPainter& p, QPointF c, double r, const QColor& colour) {
    QRadialGradient g(c, r);
    g.setColorAt(0, colour.lighter(130));
    g.setColorAt(1, colour.darker(130));
    p.setPen(QPen(colour.darker(170), 3));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setBrush(colour.darker(115));
    p.drawEllipse(c, r * 0.45, r * 0.45);
    p.setBrush(Qt::white);
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * M_PI * i / 5;
        p.drawEllipse(c + QPointF(std::cos(a) * r * 0.3, std::sin(a) * r * 0.3), r * 0.05, r * 0.05);
    }
    p.setPen(QPen(colour.darker(140), 2));
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * M_PI * i / 24;
        p.drawLine(c + QPointF(std::cos(a) * r * 0.55, std::sin(a) * r * 0.55),
                   c + QPointF(std::cos(a + 0.2) * r * 0.92, std::sin(a + 0.2) * r * 0.92));
    }
}

// A rounded body 1.4 r wide and 2 r high centred on c, shaded across its width. Eight lines split
// it into nine bands, and a dark ellipse caps the top edge.
void drawFilter(QPainter& p, QPointF c, double r, const QColor& colour) {
    const QRectF body(c.x() - r * 0.7, c.y() - r, r * 1.4, r * 2);
    QLinearGradient g(body.topLeft(), body.topRight());
    g.setColorAt(0, colour.darker(140));
    g.setColorAt(0.4, colour.lighter(140));
    g.setColorAt(1, colour.darker(150));
    p.setPen(QPen(colour.darker(180), 3));
    p.setBrush(g);
    p.drawRoundedRect(body, r * 0.12, r * 0.12);
    p.setPen(QPen(colour.darker(170), 2));
    for (int i = 1; i < 9; ++i) {
        const double y = body.top() + body.height() * i / 9;
        p.drawLine(QPointF(body.left() + 4, y), QPointF(body.right() - 4, y));
    }
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QPointF(c.x(), body.top()), r * 0.7, r * 0.14);
}

// The hexagon is flattened to 0.3 r vertically and centred 0.55 r above c. It is drawn last, so it
// covers the top of the shaft, which runs from 0.4 r above c to r below it.
void drawBolt(QPainter& p, QPointF c, double r, const QColor& colour) {
    QPolygonF hex;
    for (int i = 0; i < 6; ++i) {
        const double a = M_PI / 3 * i;
        hex << c + QPointF(std::cos(a) * r * 0.55, -r * 0.55 + std::sin(a) * r * 0.3);
    }
    const QRectF shaft(c.x() - r * 0.22, c.y() - r * 0.4, r * 0.44, r * 1.4);
    QLinearGradient g(shaft.topLeft(), shaft.topRight());
    g.setColorAt(0, colour.darker(150));
    g.setColorAt(0.5, colour.lighter(150));
    g.setColorAt(1, colour.darker(150));
    p.setPen(QPen(colour.darker(180), 3));
    p.setBrush(g);
    p.drawRect(shaft);
    p.setPen(QPen(colour.darker(190), 2));
    // Slanted lines every 14 pixels, starting 20 below the shaft top, each dropping 6 pixels
    // across the shaft.
    for (double y = shaft.top() + 20; y < shaft.bottom(); y += 14)
        p.drawLine(QPointF(shaft.left(), y), QPointF(shaft.right(), y + 6));
    p.setPen(QPen(colour.darker(180), 3));
    p.setBrush(colour);
    p.drawPolygon(hex);
}

// Semi-transparent white text in the area's bottom-right corner, inset 10 pixels from the right
// and 6 from the bottom.
void watermark(QPainter& p, const QRect& area, int pixelSize) {
    p.setFont(font(pixelSize, true));
    p.setPen(QColor(255, 255, 255, 150));
    p.drawText(area.adjusted(0, 0, -10, -6), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Kolvera"));
}

QColor hueColour(int hue, int s, int v) {
    // Wraps any hue, negative or above 359, into 0..359. For example, -30 becomes 330 and 400
    // becomes 40.
    return QColor::fromHsv(((hue % 360) + 360) % 360, s, v);
}

// A banner frame as packed RGB, the GIF encoder's input.
QByteArray rgbBytes(const QImage& image) {
    // Rows are copied one by one because scan lines are padded to 4 bytes. A 409-pixel row has
    // 1227 bytes of colour in a 1228-byte line. The result is exactly width × height × 3 bytes,
    // the size encodeGif requires.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray out;
    out.reserve(rgb.width() * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    return out;
}

// Flat palette-friendly colours: the GIF palette is a 6-level cube.
const QColor kNavy(0, 51, 102);
// Every component is a multiple of 51, so encodeGif's palette holds these colours exactly and
// keeps them unchanged. Antialiased edges between them do not map exactly.
const QColor kBlue(0, 102, 153);
const QColor kOrange(255, 153, 0);

} // namespace

QByteArray productPictureJpeg(int stokNo, const QString& name, const QString& maker) {
    // One hash drives every choice: the hue from h % 360, the saturation from bits above 9, and
    // the shape from bits 4 and 5. Stock number 0 gives h = 0, which means hue 0, saturation 60
    // and a gear.
    const quint32 h = mix(quint32(stokNo));
    const int hue = int(h % 360);
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient bg(0, 0, 640, 480);
    bg.setColorAt(0, hueColour(hue, 40, 250));
    bg.setColorAt(1, hueColour(hue + 30, 120, 200));
    p.fillRect(img.rect(), bg);

    // Soft shadow under the part.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QPointF(320, 300), 150, 24);

    // The part's hue is opposite the background's on the colour wheel.
    const QColor partColour = hueColour(hue + 180, 60 + int(h >> 9) % 60, 170);
    const QPointF centre(320, 170);
    switch ((h >> 4) % 4) {
    case 0:
        drawGear(p, centre, 125, partColour);
        break;
    case 1:
        drawDisc(p, centre, 125, partColour);
        break;
    case 2:
        drawFilter(p, centre, 110, partColour);
        break;
    default:
        drawBolt(p, centre, 130, partColour);
        break;
    }

    // Name and maker on a white band.
    const QRect band(0, 330, 640, 150);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawRect(band);
    p.setPen(hueColour(hue, 200, 90));
    p.fillRect(QRect(0, 330, 640, 4), hueColour(hue, 200, 140));
    const QRect nameBox(24, 340, 592, 84);
    // A blank or whitespace-only name is replaced by the stock number.
    const QString shownName =
        name.trimmed().isEmpty() ? QStringLiteral("Stok %1").arg(stokNo) : name.trimmed();
    p.setFont(fitted(shownName, nameBox, 40, 18, true));
    p.drawText(nameBox, Qt::TextWordWrap | Qt::AlignCenter, shownName);
    p.setPen(QColor(70, 70, 70));
    const QRect makerBox(24, 426, 592, 40);
    p.setFont(font(26, true));
    const QString makerLine = maker.trimmed().isEmpty()
                                  ? QStringLiteral("Stok No %1").arg(stokNo)
                                  : maker.trimmed() + QStringLiteral("  ·  Stok No %1").arg(stokNo);
    // The maker line keeps one size and is cut with an ellipsis to the 592-pixel box width.
    p.drawText(makerBox, Qt::AlignCenter, QFontMetrics(p.font()).elidedText(makerLine, Qt::ElideRight, 592));

    // The watermark goes in the picture area above the white band.
    watermark(p, QRect(0, 0, 640, 330), 20);
    p.end();
    return encode(img, "jpeg", 85);
}

QByteArray headerBannerGif(const QString& text) {
    // The banner always has exactly 4 frames.
    const int w = 409, h = 100, frames = 4;
    QList<GifFrame> out;
    for (int f = 0; f < frames; ++f) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(kNavy);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // A light stripe sweeps across, one step a frame.
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        // The stripe's left edge moves from -80 to w + 80 = 489 in three equal steps. The shape
        // spans x - 40 to x + 60, so the stripe lies wholly outside the banner on the first and
        // last frames.
        const double x = -80 + (w + 160) * f / double(frames - 1);
        p.drawPolygon(QPolygonF({QPointF(x, 0), QPointF(x + 60, 0), QPointF(x + 20, h), QPointF(x - 40, h)}));
        p.fillRect(QRect(0, h - 8, w, 8), kOrange);
        const QRect box(12, 6, w - 24, h - 20);
        // Whitespace-only text gets the default line; other text is drawn untrimmed.
        const QString shown = text.trimmed().isEmpty() ? QStringLiteral("Kolvera Oto Yedek Parça") : text;
        p.setFont(fitted(shown, box, 30, 12, true));
        // The text alternates between white and yellow on every frame.
        p.setPen(f % 2 == 0 ? QColor(Qt::white) : QColor(255, 204, 0));
        p.drawText(box, Qt::TextWordWrap | Qt::AlignCenter, shown);
        p.end();
        // The first frame shows for 1.5 seconds and the others for 0.4.
        out.append(GifFrame{rgbBytes(img), f == 0 ? 150 : 40});
    }
    return encodeGif(w, h, out);
}

QByteArray upperBannerGif(const QStringList& texts, int width, int height) {
    // After clamping, the sizes fall within encodeGif's 1..65535, and rgbBytes gives each frame
    // the matching size.
    width = qBound(16, width, 4096);
    height = qBound(8, height, 1024);
    const QStringList shown =
        texts.isEmpty() ? QStringList{QStringLiteral("Kolvera Oto Yedek Parça")} : texts;
    QList<GifFrame> out;
    for (int i = 0; i < shown.size(); ++i) {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(i % 2 == 0 ? kNavy : kBlue);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.fillRect(QRect(0, 0, height / 2, height), kOrange);
        p.fillRect(QRect(width - height / 2, 0, height / 2, height), kOrange);
        // For the default 1200 × 60, the text box runs from x = 60 and is 1080 pixels wide,
        // between the two 30-pixel orange caps.
        const QRect box(height, 2, width - 2 * height, height - 4);
        // The font is 45% of the height, at least 8 pixels: 27 pixels for a height of 60.
        QFont f = font(qMax(8, height * 45 / 100), true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, QFontMetrics(f).elidedText(shown[i], Qt::ElideRight, box.width()));
        p.end();
        // Each text stays for 3 seconds, and the frames loop.
        out.append(GifFrame{rgbBytes(img), 300});
    }
    return encodeGif(width, height, out);
}

QByteArray lowerBannerBmp(const QString& text, int width, int height) {
    width = qBound(16, width, 8192);
    height = qBound(8, height, 2048);
    QImage img(width, height, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient bg(0, 0, 0, height);
    bg.setColorAt(0, QColor(40, 70, 120));
    bg.setColorAt(1, QColor(15, 35, 70));
    p.fillRect(img.rect(), bg);
    // An orange top strip a sixteenth of the height, at least 2 pixels: 3 pixels at a height of
    // 48.
    p.fillRect(QRect(0, 0, width, qMax(2, height / 16)), kOrange);
    // The font is 42% of the height, at least 8 pixels: 20 pixels at a height of 48.
    const QFont f = font(qMax(8, height * 42 / 100), true);
    p.setFont(f);
    p.setPen(Qt::white);
    const QRect box(12, 0, width - 24, height);
    p.drawText(box, Qt::AlignCenter, QFontMetrics(f).elidedText(text, Qt::ElideRight, box.width()));
    p.end();
    return encode(img, "bmp");
}

QByteArray advertisementJpeg(const QString& title, const QString& subtitle, int seed) {
    // XOR-ing before mix means seed 0 does not give h = 0, which mix would return for 0.
    const quint32 h = mix(quint32(seed) ^ 0x9e3779b9U);
    const int hue = int(h % 360);
    const int w = 600, ht = 400;
    QImage img(w, ht, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient bg(0, 0, w, ht);
    bg.setColorAt(0, hueColour(hue, 200, 120));
    bg.setColorAt(1, hueColour(hue + 40, 230, 60));
    p.fillRect(img.rect(), bg);

    // Decorative rings, placed by the seed.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 6; ++i) {
        // Each ring takes its own hash from h + i. Opacity is 25..64, pen width 6..23 and radius
        // 40..199, with the centre inside the picture.
        const quint32 r = mix(h + quint32(i));
        p.setPen(QPen(QColor(255, 255, 255, 25 + int(r % 40)), 6 + int(r >> 8) % 18));
        const double radius = 40 + (r >> 12) % 160;
        p.drawEllipse(QPointF((r >> 4) % w, (r >> 20) % ht), radius, radius);
    }

    // A diagonal ribbon with the distributor's name.
    p.save();
    // The ribbon is rotated 30 degrees about a point near the top-right corner. save and restore
    // keep the transform from reaching the later drawing.
    p.translate(w - 110, 48);
    p.rotate(30);
    p.fillRect(QRect(-130, -18, 260, 36), hueColour(hue + 180, 220, 250));
    p.setFont(font(16, true));
    p.setPen(Qt::white);
    p.drawText(QRect(-130, -18, 260, 36), Qt::AlignCenter, QStringLiteral("KOLVERA"));
    p.restore();

    const QRect titleBox(40, 90, w - 80, 150);
    p.setFont(fitted(title, titleBox, 54, 20, true));
    // A translucent copy offset by 3 pixels is drawn first, so the white title appears to cast a
    // shadow.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(titleBox.translated(3, 3), Qt::TextWordWrap | Qt::AlignCenter, title);
    p.setPen(Qt::white);
    p.drawText(titleBox, Qt::TextWordWrap | Qt::AlignCenter, title);

    p.fillRect(QRect(w / 2 - 60, 250, 120, 4), hueColour(hue + 180, 220, 250));
    const QRect subBox(50, 264, w - 100, 90);
    p.setFont(fitted(subtitle, subBox, 26, 12, false));
    p.setPen(QColor(240, 240, 240));
    // The subtitle is fitted as if centred but drawn from the top of its box.
    p.drawText(subBox, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, subtitle);

    p.setFont(font(14, false));
    p.setPen(QColor(255, 255, 255, 190));
    p.drawText(QRect(0, ht - 30, w, 24), Qt::AlignCenter, QStringLiteral("Kolvera Oto Yedek Parça"));
    p.end();
    return encode(img, "jpeg", 85);
}

} // namespace media
