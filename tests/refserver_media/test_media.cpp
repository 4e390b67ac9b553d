// Drawn pictures decode and repeat byte for byte; the GIF encoder round-trips through Qt's
// reader; PDF reports are real PDFs with the right number of pages.
#include "media/media.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Loads with the format named explicitly; on bytes that do not decode, the result is a null
// QImage, whose size (-1 x -1) then fails the callers' size checks.
QImage decode(const QByteArray& bytes, const char* format) {
    QImage img;
    img.loadFromData(bytes, format);
    return img;
}

// Every frame of a GIF as Qt's reader gives it.
QList<QImage> gifFrames(const QByteArray& gif, int* imageCount = nullptr, int* loopCount = nullptr) {
    // The reader needs a QIODevice, so the bytes are wrapped in a read-only buffer that lives only
    // for this call.
    QBuffer buf;
    buf.setData(gif);
    buf.open(QIODevice::ReadOnly);
    QImageReader r(&buf, "gif");
    // Counts are taken before any frame is read, from the reader's own view of the file; the loop
    // count is -1 when the GIF asks to repeat for ever.
    if (imageCount) *imageCount = r.imageCount();
    if (loopCount) *loopCount = r.loopCount();
    QList<QImage> frames;
    QImage img;
    while (r.read(&img))
        frames.append(img.convertToFormat(QImage::Format_RGB32));
    return frames;
}

// Each kind stresses the encoder differently: Noise has almost no repeats, Solid is one long run,
// and Stripes and Gradient have structured repeats.
enum class Pattern { Noise, PaletteNoise, Solid, Stripes, Gradient };

QByteArray pattern(Pattern kind, int w, int h, quint32 seed) {
    // A fixed seed per frame makes the input, and so the encoded GIF, repeat exactly from run to
    // run.
    QRandomGenerator rng(seed);
    // Packed 8-bit RGB, three bytes per pixel, row after row; qsizetype keeps w * h * 3 from
    // overflowing int on large sizes.
    QByteArray rgb(qsizetype(w) * h * 3, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uchar* px = reinterpret_cast<uchar*>(rgb.data()) + (qsizetype(y) * w + x) * 3;
            switch (kind) {
            case Pattern::Noise:
                for (int c = 0; c < 3; ++c)
                    px[c] = uchar(rng.bounded(256));
                break;
            case Pattern::PaletteNoise:
                for (int c = 0; c < 3; ++c)
                    px[c] = uchar(51 * rng.bounded(6));
                break;
            case Pattern::Solid:
                px[0] = 200, px[1] = 30, px[2] = 90;
                break;
            case Pattern::Stripes:
                // Four grey levels 0, 80, 160, 240 in diagonal bands three pixels wide; for
                // example x = 7, y = 1 gives (2 + 1) % 4 = 3, so 240.
                px[0] = px[1] = px[2] = uchar(((x / 3 + y) % 4) * 80);
                break;
            case Pattern::Gradient:
                // qMax guards a width or height of 1: w = 1 would otherwise divide by zero.
                px[0] = uchar(x * 255 / qMax(1, w - 1));
                px[1] = uchar(y * 255 / qMax(1, h - 1));
                px[2] = uchar((x + y) & 0xff);
                break;
            }
        }
    return rgb;
}

// The first pixel where the decoded frame differs from the palette colours of the input, or
// an empty string when none does.
QString firstMismatch(const QImage& decoded, const QByteArray& rgb, int w, int h) {
    // A size mismatch is reported before any pixel is read, so a wrongly sized frame cannot index
    // outside the input.
    if (decoded.size() != QSize(w, h))
        return QStringLiteral("size %1x%2").arg(decoded.width()).arg(decoded.height());
    const auto* px = reinterpret_cast<const uchar*>(rgb.constData());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, px += 3) {
            // The expected colour is what the encoder's palette mapping makes of the input, not
            // the input itself, so lossy rounding to the palette is not counted as an error.
            const QRgb want = media::gifPaletteColour(qRgb(px[0], px[1], px[2]));
            const QRgb got = decoded.pixel(x, y);
            // Alpha is dropped from the decoded pixel before comparing, because want is built with
            // qRgb and so is always opaque.
            if (qRgb(qRed(got), qGreen(got), qBlue(got)) != want)
                return QStringLiteral("pixel %1,%2: %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(got, 8, 16)
                    .arg(want, 8, 16);
        }
    return {};
}

// Walks a GIF from encodeGif strictly: every code known when read, the widths right, the end
// code present with only padding after it, each frame exactly width * height pixels. Qt's
// reader stops once a frame is full and would not notice a wrong end. Empty when all is well.
QString strictGifCheck(const QByteArray& gif, int w, int h) {
    const auto* b = reinterpret_cast<const uchar*>(gif.constData());
    // Skips the 6-byte signature, the 7-byte logical screen descriptor and a full 256-entry global
    // colour table (256 * 3 = 768 bytes); the walk assumes encodeGif always writes that table.
    qsizetype pos = 6 + 7 + 768;
    // Reads a chain of data sub-blocks, each a length byte and that many bytes, up to the
    // zero-length terminator, which the final ++pos steps over; into collects the payload, or
    // nullptr skips it.
    auto blocks = [&](QByteArray* into) {
        while (pos < gif.size() && b[pos] != 0) {
            if (into) into->append(gif.mid(pos + 1, b[pos]));
            pos += 1 + b[pos];
        }
        ++pos;
    };
    // Walks blocks until the trailer byte; anything other than an extension or an image descriptor
    // is an error.
    while (pos < gif.size() && b[pos] != 0x3B) {
        if (b[pos] == 0x21) {
            // An extension is the introducer and a label byte followed by sub-blocks, whose
            // content is not checked here.
            pos += 2;
            blocks(nullptr);
            continue;
        }
        if (b[pos] != 0x2C) return QStringLiteral("unknown block at %1").arg(pos);
        // The image descriptor is 10 bytes with no local colour table assumed, so the LZW minimum
        // code size sits at offset 10 and the data blocks start at offset 11.
        const int minSize = b[pos + 10];
        pos += 11;
        QByteArray data;
        blocks(&data);
        // With minSize 8: clear is 256, end is 257, the first new code is 258 and codes start 9
        // bits wide.
        const int clear = 1 << minSize, end = clear + 1;
        // 4096 is the largest table a 12-bit code can address; roots have no prefix (-1) and a
        // length of 1.
        QList<int> prefix(4096, -1), suffix(4096, 0), length(4096, 1);
        for (int i = 0; i < clear; ++i)
            suffix[i] = i;
        int size = minSize + 1, next = end + 1, prev = -1;
        qint64 bit = 0, pixels = 0;
        const qint64 bits = qint64(data.size()) * 8;
        // Follows the prefix chain down to a root to find the first pixel of a code's string,
        // which is the suffix of the entry the next code adds.
        auto first = [&](int code) {
            while (prefix[code] >= 0)
                code = prefix[code];
            return suffix[code];
        };
        for (;;) {
            if (bit + size > bits) return QStringLiteral("no end code");
            int code = 0;
            for (int i = 0; i < size; ++i, ++bit)
                code |= ((uchar(data[bit / 8]) >> (bit % 8)) & 1) << i;
            if (code == clear) {
                // A clear resets the width and the next free code; the table contents may stay,
                // because nothing above next is accepted until it is rebuilt.
                size = minSize + 1, next = end + 1, prev = -1;
                continue;
            }
            if (code == end) {
                // After the end code, less than a whole byte may remain; 8 or more bits left means
                // the encoder wrote extra data.
                if (bits - bit >= 8) return QStringLiteral("bytes after the end code");
                break;
            }
            // The first code after a clear adds no entry, since there is no previous string yet,
            // and must be a root.
            if (prev < 0) {
                if (code >= clear) return QStringLiteral("first code %1 after a clear").arg(code);
                ++pixels;
                prev = code;
                continue;
            }
            // A code equal to next is the case where the string being defined is used at once; it
            // is only valid while the table still has room.
            if (code > next || (code == next && next >= 4096))
                return QStringLiteral("unknown code %1").arg(code);
            // For that case the new string is prev followed by its own first pixel, so its suffix
            // is first(prev).
            const int c = code == next ? first(prev) : first(code);
            if (next < 4096) {
                prefix[next] = prev, suffix[next] = c, length[next] = length[prev] + 1;
                // The width grows once next reaches the current limit, e.g. at next = 512 codes
                // become 10 bits; it stops at 12, and when the table is full only a clear can
                // restart it.
                if (++next == (1 << size) && size < 12) ++size;
            }
            pixels += length[code];
            prev = code;
        }
        // Pixels are summed from string lengths, so a frame that is short or too long is caught
        // even when Qt's reader would stop early.
        if (pixels != qint64(w) * h) return QStringLiteral("%1 pixels").arg(pixels);
    }
    // The trailer must be the very last byte of the file.
    return pos == gif.size() - 1 ? QString() : QStringLiteral("no trailer");
}

int pdfPages(const QByteArray& pdf) {
    // The negative lookahead keeps "/Type /Pages" from being counted, so only page objects are
    // counted.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(pdf).count(page));
}

int pdfDeclaredCount(const QByteArray& pdf) {
    // Finds the first page tree dictionary and its /Count; the lazy [^>]*? stops the match from
    // running past the end of that dictionary.
    static const QRegularExpression pages(QStringLiteral("/Type\\s*/Pages\\s[^>]*?/Count\\s+(\\d+)"));
    const auto m = pages.match(QString::fromLatin1(pdf));
    // -1 when no page tree is found, which can never equal a page count.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

media::PdfTable statement(int rows) {
    media::PdfTable t;
    t.title = QStringLiteral("Cari Hesap Ekstresi — ÇAĞ OTO ŞİŞLİ");
    t.headerLines = {QStringLiteral("Cari no: 120.34.001"), QStringLiteral("Dönem: 01.01.2024 – 31.12.2024")};
    t.columns = {QStringLiteral("Tarih"), QStringLiteral("Açıklama"), QStringLiteral("Borç"),
                 QStringLiteral("Alacak")};
    // Column indexes into columns, here the last two.
    t.rightAligned = {2, 3};
    for (int i = 0; i < rows; ++i)
        t.rows.append({QStringLiteral("02.01.2024"), QStringLiteral("Satış faturası %1 ığüşöç").arg(i),
                       QString::number(i * 12.5, 'f', 2), QStringLiteral("0,00")});
    t.footerLines = {QStringLiteral("Toplam borç: 1.234,00 TL"), QStringLiteral("Kaşe / İmza")};
    return t;
}

} // namespace

class TestMedia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        const auto formats = QImageReader::supportedImageFormats();
        // Everything below decodes through Qt's plugins, so a missing plugin fails here once
        // instead of in every test.
        QVERIFY2(formats.contains("gif") && formats.contains("jpeg"), "Qt image plugins missing");
    }

    void productPicture_data() {
        QTest::addColumn<int>("stokNo");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("maker");
        QTest::newRow("plain") << 1 << "Fren Balatası Ön"
                               << "Bosch";
        QTest::newRow("turkish capitals") << 77 << "ŞANZIMAN YAĞI İĞNE ÇÖÜ"
                                          << "Ülker Otomotiv";
        QTest::newRow("long name") << 123456 << QString(300, QLatin1Char('X'))
                                   << QString(120, QLatin1Char('Y'));
        // Empty texts and stock number 0 must still draw a valid picture.
        QTest::newRow("empty texts") << 0 << ""
                                     << "";
        QTest::newRow("negative number") << -5 << "Buji"
                                         << "NGK";
    }
    void productPicture() {
        QFETCH(int, stokNo);
        QFETCH(QString, name);
        QFETCH(QString, maker);
        const QByteArray a = media::productPictureJpeg(stokNo, name, maker);
        QVERIFY(a.startsWith("\xFF\xD8"));
        // The picture size does not depend on the texts, even for the 300-character name.
        QCOMPARE(decode(a, "JPEG").size(), QSize(640, 480));
        // The same input must give the same bytes, and a different stock number different bytes.
        QCOMPARE(media::productPictureJpeg(stokNo, name, maker), a);
        QVERIFY(media::productPictureJpeg(stokNo + 1, name, maker) != a);
    }

    void headerBanner() {
        const QByteArray gif =
            media::headerBannerGif(QStringLiteral("Kolvera Oto Yedek Parça — Hoş geldiniz"));
        QVERIFY(gif.startsWith("GIF89a"));
        int count = 0;
        const QList<QImage> frames = gifFrames(gif, &count);
        // 3 or 4 frames are allowed, and the reader's own count must agree with the frames it
        // actually decoded.
        QVERIFY2(frames.size() >= 3 && frames.size() <= 4, qPrintable(QString::number(frames.size())));
        QCOMPARE(count, frames.size());
        for (const QImage& f : frames)
            QCOMPARE(f.size(), QSize(409, 100));
        QVERIFY(frames[0] != frames[1]); // it moves
        QCOMPARE(media::headerBannerGif(QStringLiteral("Kolvera Oto Yedek Parça — Hoş geldiniz")), gif);
    }

    void upperBanner() {
        const QStringList texts = {QStringLiteral("Yeni ürünler geldi"),
                                   QStringLiteral("Akülerde %15 indirim"),
                                   QStringLiteral("Şubat ayı ödeme kolaylığı")};
        const QList<QImage> frames = gifFrames(media::upperBannerGif(texts, 800, 40));
        QCOMPARE(frames.size(), texts.size());
        for (const QImage& f : frames)
            QCOMPARE(f.size(), QSize(800, 40));
        QVERIFY(frames[0] != frames[1]);
        // An empty text list still yields one frame.
        QCOMPARE(gifFrames(media::upperBannerGif({})).size(), 1);
    }

    void lowerBanner() {
        const QByteArray bmp = media::lowerBannerBmp(QStringLiteral("Şimdi sipariş verin"), 900, 40);
        QVERIFY(bmp.startsWith("BM"));
        QCOMPARE(decode(bmp, "BMP").size(), QSize(900, 40));
        // Called without a size, the banner defaults to 1600 x 48.
        QCOMPARE(decode(media::lowerBannerBmp(QStringLiteral("x")), "BMP").size(), QSize(1600, 48));
    }

    void advertisement() {
        const QByteArray a = media::advertisementJpeg(QStringLiteral("Kış Kampanyası"),
                                                      QStringLiteral("Tüm akülerde indirim"), 7);
        QVERIFY(a.startsWith("\xFF\xD8"));
        QCOMPARE(decode(a, "JPEG").size(), QSize(600, 400));
        QCOMPARE(media::advertisementJpeg(QStringLiteral("Kış Kampanyası"),
                                          QStringLiteral("Tüm akülerde indirim"), 7),
                 a);
        // Changing only the last argument must change the image.
        QVERIFY(media::advertisementJpeg(QStringLiteral("Kış Kampanyası"),
                                         QStringLiteral("Tüm akülerde indirim"), 8) != a);
    }

    void paletteColour_data() {
        QTest::addColumn<uint>("in");
        QTest::addColumn<uint>("out");
        QTest::newRow("black") << uint(qRgb(0, 0, 0)) << uint(qRgb(0, 0, 0));
        QTest::newRow("cube colour kept") << uint(qRgb(51, 204, 102)) << uint(qRgb(51, 204, 102));
        // Each row fixes one input of the palette mapping and its exact output.
        QTest::newRow("rounded to cube") << uint(qRgb(250, 110, 3)) << uint(qRgb(255, 102, 0));
        QTest::newRow("grey between cube greys") << uint(qRgb(128, 128, 128)) << uint(qRgb(130, 130, 130));
        QTest::newRow("near grey") << uint(qRgb(20, 24, 22)) << uint(qRgb(23, 23, 23));
        QTest::newRow("white") << uint(qRgb(255, 255, 255)) << uint(qRgb(255, 255, 255));
    }
    void paletteColour() {
        QFETCH(uint, in);
        QFETCH(uint, out);
        QCOMPARE(uint(media::gifPaletteColour(in)), out);
    }

    void gifRoundTrip_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("frames");
        QTest::newRow("1x1") << int(Pattern::Noise) << 1 << 1 << 1;
        QTest::newRow("palette noise 64x64, three frames") << int(Pattern::PaletteNoise) << 64 << 64 << 3;
        // Random data fills the 4096-code table many times over: clear codes mid-stream.
        QTest::newRow("noise 300x200") << int(Pattern::Noise) << 300 << 200 << 2;
        QTest::newRow("solid 640x480") << int(Pattern::Solid) << 640 << 480 << 1;
        QTest::newRow("stripes 409x100") << int(Pattern::Stripes) << 409 << 100 << 4;
        QTest::newRow("gradient 257x131") << int(Pattern::Gradient) << 257 << 131 << 1;
    }
    void gifRoundTrip() {
        QFETCH(int, kind);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, frames);
        QList<media::GifFrame> in;
        for (int f = 0; f < frames; ++f)
            in.append({pattern(Pattern(kind), width, height, quint32(f + 1)), 20 + f});
        // The loop argument is left at its default, which the -1 loop count below shows means
        // repeat for ever.
        const QByteArray gif = media::encodeGif(width, height, in);
        QVERIFY(gif.startsWith("GIF89a"));
        QVERIFY(gif.endsWith(';'));
        // The strict walk runs first, because Qt's reader would accept a stream that ends wrongly.
        const QString strict = strictGifCheck(gif, width, height);
        QVERIFY2(strict.isEmpty(), qPrintable(strict));
        int count = 0, loops = 0;
        const QList<QImage> out = gifFrames(gif, &count, &loops);
        QCOMPARE(out.size(), frames);
        QCOMPARE(count, frames);
        QCOMPARE(loops, -1); // for ever
        for (int f = 0; f < frames; ++f) {
            const QString m = firstMismatch(out[f], in[f].rgb, width, height);
            QVERIFY2(m.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(f).arg(m)));
        }
    }

    // Every stream length over the first code-width steps.
    void gifEveryLength() {
        // One row of n pixels for n from 1 to 1200, so the stream ends at and around every point
        // where the code width grows.
        for (int n = 1; n <= 1200; ++n) {
            const QByteArray rgb = pattern(Pattern::PaletteNoise, n, 1, quint32(n));
            // The last argument false leaves out the loop extension.
            const QByteArray gif = media::encodeGif(n, 1, {{rgb, 10}}, false);
            const QString strict = strictGifCheck(gif, n, 1);
            QVERIFY2(strict.isEmpty(), qPrintable(QStringLiteral("length %1: %2").arg(n).arg(strict)));
            const QList<QImage> out = gifFrames(gif);
            QVERIFY2(out.size() == 1, qPrintable(QString::number(n)));
            const QString m = firstMismatch(out[0], rgb, n, 1);
            QVERIFY2(m.isEmpty(), qPrintable(QStringLiteral("length %1: %2").arg(n).arg(m)));
        }
    }

    void gifDelayAndNoLoop() {
        const QByteArray rgb = pattern(Pattern::Solid, 4, 4, 1);
        // Both frames come from the same pixels, so only the delays differ.
        const QByteArray gif = media::encodeGif(4, 4, {{rgb, 37}, {rgb, 5}}, false);
        // Without looping, the loop extension is absent entirely.
        QVERIFY(!gif.contains("NETSCAPE2.0"));
        QVERIFY(gif.contains(QByteArray("\x21\xF9\x04\x04\x25\x00", 6))); // 37 hundredths
        // With true, a single frame also gets the loop extension.
        QVERIFY(media::encodeGif(4, 4, {{rgb, 37}}, true).contains("NETSCAPE2.0"));
    }

    void gifRejectsBadInput_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("frames");
        // 12 = 2 * 2 * 3 is the right byte count, so only the missing frame is at fault.
        QTest::newRow("no frames") << 2 << 2 << 12 << 0;
        // One byte short of 2 * 2 * 3.
        QTest::newRow("short frame") << 2 << 2 << 11 << 1;
        QTest::newRow("zero width") << 0 << 2 << 0 << 1;
        // 70000 * 1 * 3 = 210000 bytes is the right count, but the width does not fit GIF's 16-bit
        // size field (at most 65535).
        QTest::newRow("too wide") << 70000 << 1 << 210000 << 1;
    }
    void gifRejectsBadInput() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bytes);
        QFETCH(int, frames);
        QList<media::GifFrame> in;
        for (int i = 0; i < frames; ++i)
            in.append({QByteArray(bytes, '\x10'), 10});
        // Every bad input gives an empty result rather than a partial file.
        QVERIFY(media::encodeGif(width, height, in).isEmpty());
    }

    void pdfPageCount_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("no rows") << 0;
        QTest::newRow("a few rows") << 5;
        QTest::newRow("long table") << 300;
    }
    void pdfPageCount() {
        QFETCH(int, rows);
        const QByteArray pdf = media::renderPdf(statement(rows));
        QVERIFY(pdf.startsWith("%PDF"));
        // trimmed() allows a trailing newline after the end marker.
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
        QVERIFY(pdf.contains("DejaVuSans")); // the font with the Turkish letters is embedded
        const int pages = pdfPages(pdf);
        // The declared count must match the page objects actually present.
        QCOMPARE(pdfDeclaredCount(pdf), pages);
        if (rows <= 5)
            QCOMPARE(pages, 1);
        else
            QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        // Output must be byte-identical across runs, so nothing may depend on the clock.
        QCOMPARE(media::renderPdf(statement(rows)), pdf);         // same input, same bytes
        // The creation date is fixed to the same value whatever day the test runs.
        QVERIFY(pdf.contains("/CreationDate (D:20000101000000")); // also on another day
    }

    // Twice the rows, about twice the pages: the rows per page do not change.
    void pdfPagesGrowWithRows() {
        const int p1 = pdfPages(media::renderPdf(statement(200)));
        const int p2 = pdfPages(media::renderPdf(statement(400)));
        // For example, with p1 = 5, p2 may be 9 or 10; a last page that is only partly filled
        // explains the minus one.
        QVERIFY2(p2 >= 2 * p1 - 1 && p2 <= 2 * p1, qPrintable(QStringLiteral("%1 / %2").arg(p1).arg(p2)));
    }

    void pdfWithoutColumns() {
        media::PdfTable t;
        t.title = QStringLiteral("Duyuru");
        t.headerLines = {QStringLiteral("Yalnız metin")};
        // A row with no columns to go under; the document must still render as exactly one page.
        t.rows = {{QStringLiteral("yok sayılır")}};
        t.footerLines = {QStringLiteral("Son")};
        QCOMPARE(pdfPages(media::renderPdf(t)), 1);
    }
};

// Runs each private slot as a test, the rows of a _data slot once each.
QTEST_MAIN(TestMedia)
#include "test_media.moc"
