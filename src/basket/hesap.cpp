/*
 * Prices one basket line and totals a basket. Hesapla reads the quantity with AdetOku, runs the
 * gross through the IndirimHesapla cascade, then adds VAT to the rounded net unit price.
 * SepetToplamlariHesapla walks the basket dataset on its own and sums its selected lines.
 */
#include "hesap.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/numberformat.h"

#include <QString>

IndirimSonucu IndirimHesapla(long double brut, const std::array<double, 4>& oranlar, long long adet) {
    long double v = brut;
    for (double r : oranlar)
        if (r > 0) v = v - v * r / 100;
    IndirimSonucu s;
    s.indirim = brut - v;
    s.net = IkiHaneYuvarla(double(v));
    // A quantity of 0 gives a unit price of 0 and no division.
    s.netBirim = adet != 0 ? IkiHaneYuvarla(double(s.net / adet)) : 0;
    return s;
}

bool IndirimVarmi(const std::array<double, 4>& oranlar) {
    // A single rate of exactly 1 shows no discount, while rates of 0.5 and 0.6 together do.
    return oranlar[0] + oranlar[1] + oranlar[2] + oranlar[3] > 1;
}

long long AdetOku(const QString& adetMetni) {
    bool ok = false;
    const long long q = adetMetni.trimmed().toLongLong(&ok);
    // Empty or decimal text such as "2,5" counts as 1; negative whole numbers pass through
    // unchanged.
    return ok ? q : 1;
}

QString MiktarUyarisi(double miktar, bool okundu) {
    if (!okundu) return QStringLiteral("Lütfen miktarı sayı olarak giriniz !");
    // The negated test also catches NaN.
    if (!(miktar > 0) || miktar > kEnCokMiktar)
        return QStringLiteral("Miktar 0'dan büyük ve en çok %1 olmalıdır !").arg(kEnCokMiktar);
    return {};
}

SatirOnizleme Hesapla(double birimFiyat, const QString& adetMetni, const std::array<double, 4>& oranlar,
                      double kdvOran) {
    const long long q = AdetOku(adetMetni);
    const long double brut = static_cast<long double>(birimFiyat) * q;
    const IndirimSonucu s = IndirimHesapla(brut, oranlar, q);
    SatirOnizleme o;
    o.indirimTutari = double(s.indirim);
    o.net = double(s.net);
    o.netBirim = double(s.netBirim);
    // Example: a net unit price of 8.55 at 20% VAT gives 10.26, and 3 pieces give a line amount of
    // 30.78.
    o.kdvDahilBirim = IkiHaneYuvarla(double(s.netBirim * (static_cast<long double>(kdvOran) / 100 + 1)));
    // The line amount uses the rounded unit price just shown.
    o.genelTutar = IkiHaneYuvarla(double(static_cast<long double>(o.kdvDahilBirim) * q));
    return o;
}

SepetToplamlari SepetToplamlariHesapla(Dataset& sepet) {
    SepetToplamlari t;
    if (!sepet.isOpen()) return t;
    const int sec = sepet.fieldIndex(u"SEC");
    const int tutar = sepet.fieldIndex(u"TUTAR");
    const int indirim = sepet.fieldIndex(u"INDIRIMTUTAR");
    const int vergi = sepet.fieldIndex(u"VERGITUTARI");
    // A table without the fields the totals read counts as no selected line.
    if (sec < 0 || tutar < 0 || indirim < 0 || vergi < 0) return t;
    sepet.disableControls();
    for (sepet.first(); !sepet.eof(); sepet.next()) {
        if (sepet.field(sec).asInteger() != 1) continue;
        // The running amount and discount are rounded after each addition, but the tax is rounded
        // per line before it is added.
        t.toplam = IkiHaneYuvarla(t.toplam + sepet.field(tutar).asFloat());
        t.indirim = IkiHaneYuvarla(t.indirim + sepet.field(indirim).asFloat());
        t.vergi = t.vergi + IkiHaneYuvarla(sepet.field(vergi).asFloat());
    }
    t.net = IkiHaneYuvarla(t.toplam - t.indirim);
    t.genel = IkiHaneYuvarla(t.net + t.vergi);
    sepet.last(); // the walk leaves the dataset on its last line
    sepet.enableControls();
    return t;
}
