#pragma once
// Pictures and documents the reference server makes: product pictures, banners, opening
// advertisements and PDF reports. Pure functions: same input, same bytes. Text is drawn with
// the fonts of a QGuiApplication, which must exist (the offscreen platform is enough); the
// functions may be called from any thread.

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

namespace media {

// A JPEG product picture (about 640 x 480) drawn for one stock item: a deterministic
// illustration from the stock number with the item's name and maker written on it.
QByteArray productPictureJpeg(int stokNo, const QString& name, const QString& maker);

// The header banner: a GIF of 409 x 100 pixels (animated, a few frames) with the text.
QByteArray headerBannerGif(const QString& text);
// The upper banner: an animated GIF strip (width x height) cycling through the texts.
QByteArray upperBannerGif(const QStringList& texts, int width = 1200, int height = 60);
// The lower banner: a BMP picture (width x height) with the text.
QByteArray lowerBannerBmp(const QString& text, int width = 1600, int height = 48);
// An opening advertisement or announcement picture: JPEG, 600 x 400.
QByteArray advertisementJpeg(const QString& title, const QString& subtitle, int seed);

// A GIF89a encoder for indexed frames (LZW); at most 256 colours per frame (the encoder
// quantises to a fixed palette). delayCs is the frame delay in hundredths of a second.
struct GifFrame {
    QByteArray rgb; // width * height * 3 bytes
    int delayCs = 50;
};
// Empty when there is no frame, a size is out of 1..65535 or a frame's rgb has the wrong size.
QByteArray encodeGif(int width, int height, const QList<GifFrame>& frames, bool loop = true);
// The colour of the fixed GIF palette (6x6x6 cube and 40 greys) that encodeGif writes for c:
// the nearest one, by squared RGB distance.
QRgb gifPaletteColour(QRgb c);

// A PDF document with a title, header lines, one table and footer lines, drawn with QPdfWriter
// (A4, pages broken as needed). Real PDF bytes that a viewer opens.
struct PdfTable {
    QString title;
    QStringList headerLines;
    QStringList columns;
    QList<int> rightAligned; // indexes of numeric columns
    QList<QStringList> rows;
    QStringList footerLines;
};
QByteArray renderPdf(const PdfTable& doc);

} // namespace media
