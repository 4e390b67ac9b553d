/*
 * Reads and writes a small INI-style file holding a remembered name, password and remember flag.
 * AyarOku decodes the bytes as UTF-8, falling back to Latin-1, and takes keys only from the
 * [kullanici] section; AyarYaz writes that section back through QSaveFile, keeping the file
 * owner-only.
 */
#include "ayardosyasi.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Accepts 1/true and 0/false after trimming and lowercasing; anything else, empty included, gives
// the default.
bool mantiksal(const QString& v, bool varsayilan) {
    const QString t = v.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true")) return true;
    if (t == QLatin1String("0") || t == QLatin1String("false")) return false;
    return varsayilan;
}

} // namespace

BeniHatirla AyarOku(const QString& yol) {
    BeniHatirla a;
    QFile f(yol);
    // A missing or unreadable file gives a default record with dosyaVar left false.
    if (!f.open(QIODevice::ReadOnly)) return a;
    a.dosyaVar = true;
    const QByteArray ham = f.readAll();
    // Files of the Windows program may be in the Turkish code page: not UTF-8, read byte by
    // byte, where its dotless ı (0xFD) reads as ý.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString metin = utf8.decode(ham);
    // Latin-1 maps each byte to one character, so this fallback cannot fail.
    if (utf8.hasError()) metin = QString::fromLatin1(ham);
    bool bolum = false;
    for (QString satir : metin.split(QLatin1Char('\n'))) {
        satir = satir.trimmed();
        if (satir.startsWith(QLatin1Char('['))) {
            bolum = satir.compare(QLatin1String("[kullanici]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype esit = satir.indexOf(QLatin1Char('='));
        // Lines outside [kullanici], with no '=' or with '=' first, are skipped; a repeated key
        // overwrites the earlier value.
        if (!bolum || esit <= 0) continue;
        const QString anahtar = satir.left(esit).trimmed();
        // The value is not trimmed, so spaces after '=' stay in the name or password.
        const QString deger = satir.mid(esit + 1);
        if (anahtar.compare(QLatin1String("isim"), Qt::CaseInsensitive) == 0)
            a.isim = deger;
        else if (anahtar.compare(QLatin1String("sifre"), Qt::CaseInsensitive) == 0)
            a.sifre = deger;
        else if (anahtar == QStringLiteral("hatırla") || anahtar == QStringLiteral("hatýrla") ||
                 anahtar == QStringLiteral("hat%U0131rla"))
            a.hatirla = mantiksal(deger, true);
    }
    return a;
}

bool AyarYaz(const QString& yol, const QString& isim, const QString& sifre, bool hatirla) {
    // The file holds the password: created readable by its owner only, and kept so.
    if (!QFile::exists(yol)) {
        QFile f(yol);
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.close();
    }
    QFile::setPermissions(yol, QFile::ReadOwner | QFile::WriteOwner);
    QSaveFile f(yol);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // The key is written in its dotted UTF-8 spelling, one of those AyarOku accepts; the flag
    // becomes 1 or 0.
    const QString icerik = QStringLiteral("[kullanici]\r\nisim=%1\r\nsifre=%2\r\nhatırla=%3\r\n")
                               .arg(isim, sifre, hatirla ? QStringLiteral("1") : QStringLiteral("0"));
    f.write(icerik.toUtf8());
    if (!f.commit()) return false;
    // Set again after commit so the committed file also ends readable by its owner only.
    QFile::setPermissions(yol, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}
