/*
 * Turns hex text into bytes two digits at a time, using a small helper for each digit's value. Any
 * character outside 0-9, A-F and a-f stops the whole decode with an exception that names the pair
 * and its 1-based position.
 */
#include "hexcevir.h"

#include <algorithm>

namespace {

int hane(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

} // namespace

QByteArray HexCevir(const QString& metin) {
    QByteArray bytes;
    bytes.reserve((metin.size() + 1) / 2);
    for (qsizetype i = 0; i < metin.size(); i += 2) {
        const qsizetype n = std::min<qsizetype>(2, metin.size() - i);
        int deger = 0;
        for (qsizetype k = 0; k < n; ++k) {
            const int h = hane(metin[i + k]);
            if (h < 0)
                throw HexCevirHatasi(QStringLiteral("'%1' geçerli bir onaltılık değer değil (karakter %2)")
                                         .arg(metin.mid(i, n))
                                         .arg(i + k + 1));
            // For example, "7F" gives 0*16+7 = 7, then 7*16+15 = 127. A lone final "C" stays 12.
            deger = deger * 16 + h;
        }
        bytes.append(char(deger));
    }
    return bytes;
}
