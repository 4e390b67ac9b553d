/*
 * Implements the account screens' arithmetic and text rules. The totals and the running balance
 * walk a dataset from its first row to eof with controls disabled, and leave the cursor back on
 * the first row. Every money value is read through one lenient reader that turns anything
 * unreadable into 0. The remaining functions are pure text rules and a size-checked copy of a
 * stream into a file.
 */
#include "hesaplar.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/numberformat.h"

#include <QBuffer>
#include <QSaveFile>

namespace {

// A money field of the current row; empty, missing or unreadable values count as 0.
double tutarOku(const Dataset& d, int alan) {
    // Callers pass fieldIndex's result unchecked, so a negative index counts as 0 and a dataset
    // without that column sums to zero.
    if (alan < 0) return 0;
    const Dataset::Field f = d.field(alan);
    if (f.isNull()) return 0;
    if (f.type() == FieldType::Text) {
        bool ok = false;
        const QString metin = f.asString().trimmed();
        // When the user's locale cannot read the text, the C locale's dot-decimal reading is
        // tried; only when both fail does the value count as 0.
        double v = parseLocaleFloat(metin, QLocale(), &ok);
        if (!ok) v = QLocale::c().toDouble(metin, &ok);
        return ok ? v : 0;
    }
    // A non-text field that the dataset cannot convert throws DatasetError, and that field is also
    // taken as 0.
    try {
        return f.asFloat();
    } catch (const DatasetError&) {
        return 0;
    }
}

} // namespace

// A closed dataset gives all zeros. Otherwise each line's TUTAR and INDIRIMTUTAR are added with
// rounding after every step, and net is total less discount.
SiparisToplamlari SiparisToplamlariHesapla(Dataset& sepet) {
    SiparisToplamlari t;
    if (!sepet.isOpen()) return t;
    const int tutar = sepet.fieldIndex(u"TUTAR");
    const int indirim = sepet.fieldIndex(u"INDIRIMTUTAR");
    sepet.disableControls();
    for (sepet.first(); !sepet.eof(); sepet.next()) {
        t.toplam = IkiHaneYuvarla(t.toplam + tutarOku(sepet, tutar));
        t.indirim = IkiHaneYuvarla(t.indirim + tutarOku(sepet, indirim));
    }
    t.net = IkiHaneYuvarla(t.toplam - t.indirim);
    // Tax is the rounded 1.2 × net less net: a net of 10.00 gives 12.00 − 10.00 = 2.00, and genel
    // is then 12.00.
    t.vergi = IkiHaneYuvarla(t.net * 1.2) - t.net;
    t.genel = IkiHaneYuvarla(t.net + t.vergi);
    sepet.first();
    sepet.enableControls();
    return t;
}

// Each row's balance is the previous balance plus BORC less ALACAK. Rows 100/0, 0/40 and 0/60 give
// 100 "B", 60 "B" and 0 with the blank mark.
void EkstreBakiyeYaz(Dataset& ekstre) {
    if (!ekstre.isOpen()) return;
    const int borc = ekstre.fieldIndex(u"BORC");
    const int alacak = ekstre.fieldIndex(u"ALACAK");
    const int bakiye = ekstre.fieldIndex(u"BAKIYE");
    const int d = ekstre.fieldIndex(u"D");
    ekstre.disableControls();
    double b = 0;
    for (ekstre.first(); !ekstre.eof(); ekstre.next()) {
        // Summed exactly to the cent, so that movements that cancel give an exact zero.
        b = IkiHaneYuvarla(b + (tutarOku(ekstre, borc) - tutarOku(ekstre, alacak)));
        // Each row is still put in edit and posted when BAKIYE and D are both absent; the balance
        // keeps accumulating either way.
        ekstre.edit();
        if (bakiye >= 0) ekstre.field(bakiye).setValue(b);
        if (d >= 0)
            ekstre.field(d).setValue(b > 0   ? QStringLiteral("B")
                                     : b < 0 ? QStringLiteral("A")
                                             : QStringLiteral(" "));
        ekstre.post();
    }
    ekstre.first();
    ekstre.enableControls();
}

// The whole-text matches are checked first. "Fatura Tediye" gives 2, and lower-case "fatura" gives
// 0.
int EvrakTuruBul(const QString& turadi) {
    if (turadi == QStringLiteral("Tediye") || turadi == QStringLiteral("Tahsilat")) return 1;
    if (turadi.contains(QStringLiteral("Fatura"), Qt::CaseSensitive)) return 2;
    return 0;
}

// A newline goes only between non-empty parts. With an empty receiver note the text starts at the
// hyphen line, and the seller's note is appended untrimmed.
QString AlaninNotuMetni(const QString& bizimMesaj, const QString& saticiNotu) {
    QString metin = bizimMesaj;
    if (!saticiNotu.trimmed().isEmpty()) {
        for (const QString& satir :
             {QStringLiteral("----------------------"), QStringLiteral("Satıcı Notu:"), saticiNotu}) {
            if (!metin.isEmpty()) metin += QLatin1Char('\n');
            metin += satir;
        }
    }
    return metin;
}

// A zero or negative size writes nothing. Seekable streams are rewound first, so earlier reads do
// not shorten the copy. With boy 2048, two full blocks and a final empty read give a match.
bool AkisiDosyayaYaz(QIODevice& akis, qint64 boy, const QString& yol) {
    if (boy <= 0) return false;
    if (!akis.isSequential()) akis.seek(0);
    QByteArray okunan;
    char tampon[1024];
    for (;;) {
        const qint64 n = akis.read(tampon, sizeof tampon);
        if (n > 0) okunan.append(tampon, n);
        if (n < qint64(sizeof tampon)) break;
        // More than announced: it cannot be the file the server meant.
        if (okunan.size() > boy) return false;
    }
    if (okunan.size() != boy) return false;
    // QSaveFile replaces the target only on commit, so a failed or cancelled write leaves any
    // existing file as it was.
    QSaveFile dosya(yol);
    if (!dosya.open(QIODevice::WriteOnly)) return false;
    if (dosya.write(okunan) != okunan.size()) {
        dosya.cancelWriting();
        return false;
    }
    return dosya.commit();
}
