/*
 * Fetches a stock item's picture over the shared connection. StokResmiYukle asks ResimVer5 for a
 * stream and its announced length, and ResimAkisiniOku copies the stream. ResimCoz decodes the
 * bytes only when the copied length matches the announced one.
 */
#include "stokresmi.h"

#include "common/utils.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>

#include <stdexcept>

QByteArray ResimAkisiniOku(QIODevice& akis) {
    QByteArray bytes;
    char tampon[1024];
    for (;;) {
        const qint64 okunan = akis.read(tampon, sizeof tampon);
        if (okunan > 0) bytes.append(tampon, okunan);
        // Any read shorter than a full block ends the loop, including 0 or -1 at the end or on an
        // error. A result of -1 appends nothing.
        if (okunan < qint64(sizeof tampon)) break;
    }
    return bytes;
}

bool ResimCoz(const QByteArray& bytes, const char* bicim, QPixmap* sonuc) {
    // QBuffer needs a non-const array, hence the copy.
    QByteArray kopya = bytes;
    QBuffer buffer(&kopya);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader okuyucu(&buffer, bicim);
    // A body that is not of the named format is refused, not decoded by another handler.
    okuyucu.setAutoDetectImageFormat(false);
    const QImage resim = okuyucu.read();
    if (resim.isNull()) return false;
    *sonuc = QPixmap::fromImage(resim);
    return true;
}

void StokResmiYukle(Connection& bagc, int stokno, QLabel* image) {
    if (!Baglan(bagc, true)) return;
    try {
        TServerMethods1Client proxy(&bagc);
        qint64 boy = 0;
        std::unique_ptr<QIODevice> akis = proxy.ResimVer5(stokno, boy);
        if (boy != 0 && akis) {
            const QByteArray bytes = ResimAkisiniOku(*akis);
            QPixmap resim;
            // A short stream is no error: the picture simply stays as it was.
            if (bytes.size() == boy) {
                if (!ResimCoz(bytes, "JPEG", &resim)) throw std::runtime_error("Resim JPEG olarak okunamadı");
                if (image) image->setPixmap(resim);
            }
        }
    } catch (...) {
        // The error text is taken first. After the close it is shown over the label's window, or
        // with no parent when there is no label.
        const QString metin = errorClassAndMessage(std::current_exception());
        bagc.close();
        MesajVer(metin, MesajTipi::Ozel, QMessageBox::Ok, 0, QMessageBox::Ok,
                 image ? image->window() : nullptr);
        return;
    }
    bagc.close();
}
