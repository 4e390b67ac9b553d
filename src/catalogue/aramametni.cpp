#include "aramametni.h"

QChar TurkceHarfKatla(QChar c) {
    switch (c.unicode()) {
    case 287:
        return QLatin1Char('g'); // ğ
    case 252:
        return QLatin1Char('u'); // ü
    case 351:
        return QLatin1Char('s'); // ş
    case 246:
        return QLatin1Char('o'); // ö
    case 231:
        return QLatin1Char('c'); // ç
    case 286:
        return QLatin1Char('G'); // Ğ
    case 220:
        return QLatin1Char('U'); // Ü
    case 350:
        return QLatin1Char('S'); // Ş
    case 304:
        return QLatin1Char('I'); // İ
    case 214:
        return QLatin1Char('O'); // Ö
    case 199:
        return QLatin1Char('C'); // Ç
    case 305:
        return QLatin1Char('I'); // ı: the capital, not the small i
    default:
        return c;
    }
}

QChar AramaKutusuHarfi(QChar c) {
    const QChar f = TurkceHarfKatla(c);
    // Plain Latin upper case: a typed i is an I, as the box has always shown it.
    return f.unicode() < 128
               ? QChar(f.toLatin1() >= 'a' && f.toLatin1() <= 'z' ? f.toLatin1() - 32 : f.toLatin1())
               : f.toUpper();
}

QString AramaMetniTemizle(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() < 33)
        ++b;
    while (e > b && s[e - 1].unicode() < 33)
        --e;
    return s.mid(b, e - b);
}
