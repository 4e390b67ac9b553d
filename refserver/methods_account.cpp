// The account: CariEkstreVer, FaturaGetir, FaturaAltGetir, Tahsilat, SanalposSiranoVer,
// SAnalPosPdfVer, CariDurumVer.
#include "handlers.h"
#include "media/media.h"

using rules::Table;

namespace {

// Answers read-only account queries about one customer or one document. It builds a running
// statement, an invoice's lines and totals, the collection lines of a movement, a virtual POS
// receipt as PDF, and the current balance. Each handler reads its arguments from the ServerCall by
// position and runs parameterised queries through Sql. It then puts a rules::Table value or a
// plain scalar in c.result, or sets a byte stream with setStream. Handlers that take an idno call
// movement first, so an unknown document raises a ServerError before any lines are read.
void cariEkstreVer(ServerCall& c, Sql& sql) {
    const int carino = c.i32(0);
    requireCustomer(sql, carino);
    Table t({{"CARINO", FieldType::Integer},
             {"TARIH", FieldType::Date},
             {"TURADI", FieldType::Text, 30},
             {"EVRAK", FieldType::Text, 20},
             {"BORC", FieldType::Float},
             {"ALACAK", FieldType::Float},
             {"KUR", FieldType::Text, 5},
             {"BAKIYE", FieldType::Float},
             {"D", FieldType::Text, 1},
             {"IDNO", FieldType::Integer},
             {"ACIKLAMA", FieldType::Text, 200}});
    // ORDER BY tarih, idno fixes the order in which movements of the same date are summed, and the
    // running balance and D flag of each row depend on that order.
    QSqlQuery q =
        sql.exec(QStringLiteral("SELECT carino, tarih, turadi, evrak, borc, alacak, kur, idno, aciklama "
                                "FROM cari_hareketler WHERE carino = ? ORDER BY tarih, idno"),
                 {carino});
    double balance = 0;
    while (q.next()) {
        // The balance is borc minus alacak accumulated row by row and rounded after each step, so
        // the value carried to the next row is the round2 result. Example: borc 100 gives 100 with
        // D "B", then alacak 150 gives -50 with D "A", and a row that brings it back to exactly 0
        // gets a single space.
        balance = rules::round2(balance + q.value(4).toDouble() - q.value(5).toDouble());
        // Only BAKIYE and D are computed here; every other cell is copied from the query by
        // position, with idno and aciklama moved to the last two columns.
        t.row({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6), balance,
               balance > 0   ? QStringLiteral("B")
               : balance < 0 ? QStringLiteral("A")
                             : QStringLiteral(" "),
               q.value(7), q.value(8)});
    }
    c.result = t.value();
}

// The movement idno of customer carino (any customer when carino is 0); raises when unknown.
QSqlQuery movement(Sql& sql, int idno, int carino = 0) {
    // Only the first matching row is used, with idno taken as the document key.
    QSqlQuery q = sql.exec(QStringLiteral("SELECT carino, tarih, turadi, evrak, vade_gun, satici_adi, kur "
                                          "FROM cari_hareketler WHERE idno = ?"),
                           {idno});
    // A missing row and a row owned by another customer raise the same text, so the answer does
    // not reveal whether the idno exists for someone else.
    if (!q.next() || (carino != 0 && q.value(0).toInt() != carino))
        throw wire::ServerError(QStringLiteral("Evrak bulunamadı: %1").arg(idno));
    // The returned query stays positioned on the found row, so callers read h.value(0) to
    // h.value(6) without calling next again.
    return q;
}

void faturaGetir(ServerCall& c, Sql& sql) {
    // Argument 0 is the customer and argument 1 the document; passing both to movement makes
    // another customer's document raise.
    const int carino = c.i32(0), idno = c.i32(1);
    QSqlQuery h = movement(sql, idno, carino);
    Table t({{"OEMNO", FieldType::Text, 30},
             {"STOKADI", FieldType::Text, 100},
             {"FINISHKOD", FieldType::Text, 30},
             {"MARKA", FieldType::Text, 30},
             {"MODEL", FieldType::Text, 60},
             {"ANAGRUP", FieldType::Text, 30},
             {"OZELKOD", FieldType::Text, 30},
             {"BIRIM", FieldType::Text, 10},
             {"BARKOD", FieldType::Text, 30},
             {"STOKHAR_HAREKETTARIHI", FieldType::Date},
             {"STOKHAR_HAREKETTIPI2", FieldType::Text, 30},
             {"EVRAKNO", FieldType::Text, 20},
             {"STOKHAR_MIKTAR", FieldType::Float},
             {"STOKHAR_TLBIRIMFIYATI", FieldType::Float},
             {"STOKHAR_TLVERGI", FieldType::Float},
             {"STOKHAR_TLTUTAR", FieldType::Float},
             {"STOKHAR_INDIRIM1", FieldType::Float},
             {"STOKHAR_INDIRIM2", FieldType::Float},
             {"STOKHAR_INDIRIM3", FieldType::Float},
             {"STOKHAR_INDIRIM4", FieldType::Float},
             {"STOKHAR_INDIRIM5", FieldType::Float},
             {"STOKHAR_INDIRIM6", FieldType::Float},
             {"STOKHAR_INDIRIM7", FieldType::Float},
             {"STOKHAR_INDIRIM8", FieldType::Float},
             {"STOKHAR_DOVIZBIRIMFIYATI", FieldType::Float},
             {"STOKHAR_DOVIZVERGI", FieldType::Float},
             {"STOKHAR_DOVIZTUTAR", FieldType::Float},
             {"IRSALIYEEVRAKNO", FieldType::Text, 20},
             {"STOKHAR_IRSTARIHI", FieldType::Date},
             {"KDV", FieldType::Float},
             {"STOKHAR_PARTI", FieldType::Text, 20},
             {"STOKHAR_BEDEN", FieldType::Text, 20},
             {"STOKHAR_RENK", FieldType::Text, 20},
             {"SATIRACIKLMASI", FieldType::Text, 200},
             {"STOKHAR_TOPLAMINDIRIM", FieldType::Float},
             {"STOKHAR_MASRAF1", FieldType::Float},
             {"STOKHAR_MASRAF2", FieldType::Float},
             {"STOKHAR_TOPLAMMASRAF", FieldType::Float},
             {"STOKHAR_DOVIZTOPLAMINDIRIM", FieldType::Float},
             {"STOKHAR_DOVIZTOPLAMMASRAF", FieldType::Float},
             {"STOKHAR_SAAT", FieldType::Text, 8},
             {"STOKHAR_NETTLBIRIMFIYATI", FieldType::Float},
             {"STOKHAR_NETDOVIZBIRIMFIYATI", FieldType::Float},
             {"STOKHAR_NETTLTUTAR", FieldType::Float},
             {"STOKHAR_NETDOVIZTUTAR", FieldType::Float},
             {"STOKHAR_KURTL", FieldType::Float},
             {"STOKHAR_VADE", FieldType::Integer},
             {"SIPARISTIPI", FieldType::Integer},
             {"SIPARISEVRAKNO", FieldType::Text, 20},
             {"SIPARISTARIHI", FieldType::Date},
             {"IRSALIYETIPINO", FieldType::Integer},
             {"IRSALIYETIP2", FieldType::Text, 30},
             {"STOKCARIKOD", FieldType::Text, 25},
             {"SUBE_NO", FieldType::Integer},
             {"STOKHAR_CARINO", FieldType::Integer},
             {"KUR_KURSIMGE", FieldType::Text, 5},
             {"SATICIADI", FieldType::Text, 50},
             {"URETICIKODU", FieldType::Text, 30},
             {"DPKOD", FieldType::Text, 30},
             {"ENADI", FieldType::Text, 100},
             {"PKOD", FieldType::Text, 30},
             {"BELGENO", FieldType::Text, 20},
             {"IDNO", FieldType::Integer}});
    // Header values are taken from the movement once and repeated in every line row: tarih also
    // fills the delivery-note and order date columns, and evrak fills EVRAKNO, SIPARISEVRAKNO and
    // BELGENO.
    const QVariant date = h.value(1), kind = h.value(2), evrak = h.value(3), vade = h.value(4),
                   seller = h.value(5);
    // The customer code is looked up once per call, using the movement's own carino.
    const QString carikod =
        sql.scalar(QStringLiteral("SELECT carikod FROM cariler WHERE carino = ?"), {h.value(0)}).toString();
    // The inner join on stoklar leaves out any line whose stokno has no stock row, and satir_no
    // keeps the lines in their printed order.
    QSqlQuery q = sql.exec(
        QStringLiteral("SELECT t.oemno, t.adi, t.finishkod, t.marka, t.model, t.anagrup, t.ozelkod, "
                       "t.birim, t.barkod, f.miktar, f.birimfiyat, f.vergi, f.tutar, f.ind1, f.ind2, "
                       "f.irsaliye_no, f.kdv, f.toplamindirim, f.nettutar, t.ureticikodu, t.dpkod, "
                       "t.digeradi, t.pkod, f.stokno FROM fatura_satirlari f "
                       "JOIN stoklar t ON t.stokno = f.stokno WHERE f.idno = ? ORDER BY f.satir_no"),
        {idno});
    while (q.next()) {
        const double miktar = q.value(9).toDouble();
        // The net unit price is the line's nettutar divided by miktar and then rounded: 250 over 3
        // units gives 83.33. A zero quantity gives 0 instead of dividing by zero.
        const double net = q.value(18).toDouble();
        // Columns with no source in these tables get fixed values: 0.0 for the extra discount,
        // expense and currency columns, time 10:00:00, rate 1.0, currency TL, and type number 1
        // with the Satış İrsaliyesi label.
        t.row({q.value(0),
               q.value(1),
               q.value(2),
               q.value(3),
               q.value(4),
               q.value(5),
               q.value(6),
               q.value(7),
               q.value(8),
               date,
               kind,
               evrak,
               miktar,
               q.value(10),
               q.value(11),
               q.value(12),
               q.value(13),
               q.value(14),
               0.0,
               0.0,
               0.0,
               0.0,
               0.0,
               0.0,
               0.0,
               0.0,
               0.0,
               q.value(15),
               date,
               q.value(16),
               QString(),
               QString(),
               QString(),
               QString(),
               q.value(17),
               0.0,
               0.0,
               0.0,
               0.0,
               0.0,
               QStringLiteral("10:00:00"),
               miktar != 0 ? rules::round2(net / miktar) : 0.0,
               0.0,
               net,
               0.0,
               1.0,
               vade,
               1,
               evrak,
               date,
               1,
               QStringLiteral("Satış İrsaliyesi"),
               carikod,
               1,
               h.value(0),
               QStringLiteral("TL"),
               seller,
               q.value(19),
               q.value(20),
               q.value(21),
               q.value(22),
               evrak,
               idno});
    }
    c.result = t.value();
}

void faturaAltGetir(ServerCall& c, Sql& sql) {
    const int idno = c.i32(0);
    // This call only checks that the document exists, for any customer; the returned query is not
    // used.
    movement(sql, idno);
    // COALESCE makes a document with no lines answer zeros, and an aggregate without GROUP BY
    // always yields one row, so the next call below lands on it.
    QSqlQuery q = sql.exec(QStringLiteral("SELECT COALESCE(SUM(tutar), 0), COALESCE(SUM(toplamindirim), 0), "
                                          "COALESCE(SUM(nettutar), 0), COALESCE(SUM(vergi), 0) "
                                          "FROM fatura_satirlari WHERE idno = ?"),
                           {idno});
    q.next();
    // MATRAH is the sum of nettutar and KDVTUTAR is the sum of vergi; each is rounded before they
    // are added together.
    const double matrah = rules::round2(q.value(2).toDouble()), kdv = rules::round2(q.value(3).toDouble());
    Table t({{"TOPLAM", FieldType::Float},
             {"TOPLAMINDIRIM", FieldType::Float},
             {"MATRAH", FieldType::Float},
             {"KDVTUTAR", FieldType::Float},
             {"KDVDAHIL", FieldType::Float}});
    // KDVDAHIL adds the already rounded values and rounds again: 100.004 and 18.006 become 100.00
    // and 18.01, which gives 118.01.
    t.row({rules::round2(q.value(0).toDouble()), rules::round2(q.value(1).toDouble()), matrah, kdv,
           rules::round2(matrah + kdv)});
    c.result = t.value();
}

void tahsilat(ServerCall& c, Sql& sql) {
    const int idno = c.i32(0);
    // An unknown idno raises; a known one may still have no collection lines, which gives an empty
    // table.
    movement(sql, idno);
    Table t({{"Tarih", FieldType::Date},
             {"Türü", FieldType::Text, 30},
             {"Cins", FieldType::Text, 30},
             {"EvrakNo", FieldType::Text, 20},
             {"Vade", FieldType::Date},
             {"Tutar", FieldType::Float},
             {"Kur", FieldType::Text, 5},
             {"KurTL", FieldType::Float},
             {"Açıklama", FieldType::Text, 200},
             {"Döviz Tutar", FieldType::Float},
             {"Ref", FieldType::Text, 30},
             {"Saat", FieldType::Text, 8}});
    // The select list has the same twelve columns in the same order as the table's fields, because
    // t.rows takes the query as a whole.
    QSqlQuery q =
        sql.exec(QStringLiteral("SELECT tarih, turu, cins, evrakno, vade, tutar, kur, kurtl, aciklama, "
                                "doviz_tutar, ref, saat FROM tahsilat_satirlari WHERE idno = ? "
                                "ORDER BY satir_no"),
                 {idno});
    t.rows(q);
    c.result = t.value();
}

void sanalposSiranoVer(ServerCall& c, Sql& sql) {
    // The result is the highest sanalpos_no among the collection lines of idno, or 0 when there
    // are none or all are NULL. No movement check is made, so an unknown idno also answers 0.
    c.result = sql.scalar(QStringLiteral(
                              "SELECT COALESCE(MAX(sanalpos_no), 0) FROM tahsilat_satirlari WHERE idno = ?"),
                          {c.i32(0)}, qint64(0))
                   .toLongLong();
}

void sanalPosPdfVer(ServerCall& c, Sql& sql) {
    // Argument 0 is the receipt's sirano. Because of the inner join on cariler, a receipt whose
    // customer row is absent finds nothing.
    QSqlQuery q = sql.exec(QStringLiteral("SELECT p.sirano, p.tarih, p.tutar, p.kart, p.onay_kodu, p.taksit, "
                                          "c.carikod, c.cariadi FROM sanalpos_fisleri p "
                                          "JOIN cariler c ON c.carino = p.carino WHERE p.sirano = ?"),
                           {c.i32(0)});
    // When no receipt is found, the call answers an empty stream instead of raising.
    if (!q.next()) {
        c.setStream(QByteArray());
        return;
    }
    media::PdfTable doc;
    doc.title = QStringLiteral("Sanal POS Tahsilat Makbuzu");
    // The first header line is the firma_adi setting, with a fixed name passed as its fallback;
    // the date is converted from its OLE value and shown with hours and minutes.
    doc.headerLines
        << sql.setting(QStringLiteral("firma_adi"), QStringLiteral("Kolvera Otomotiv Yedek Parça"))
        << QStringLiteral("Makbuz No: %1").arg(q.value(0).toInt())
        << QStringLiteral("Tarih: %1")
               .arg(fromOleDate(q.value(1).toDouble()).toString(QStringLiteral("dd.MM.yyyy hh:mm")))
        << QStringLiteral("Cari: %1 - %2").arg(q.value(6).toString(), q.value(7).toString());
    doc.columns = {QStringLiteral("Açıklama"), QStringLiteral("Bilgi")};
    // A taksit of 0 or 1 prints Tek Çekim; only counts above 1 are printed as a number.
    const int taksit = q.value(5).toInt();
    // The amount is formatted by rules::money, with a TL suffix appended.
    doc.rows << QStringList{QStringLiteral("Kart"), q.value(3).toString()}
             << QStringList{QStringLiteral("Onay Kodu"), q.value(4).toString()}
             << QStringList{QStringLiteral("Taksit"),
                            taksit > 1 ? QString::number(taksit) : QStringLiteral("Tek Çekim")}
             << QStringList{QStringLiteral("Tutar"),
                            rules::money(q.value(2).toDouble()) + QStringLiteral(" TL")};
    doc.footerLines << QStringLiteral("Bu makbuz sanal POS ile yapılan tahsilat için düzenlenmiştir.");
    // The rendered PDF bytes are the whole answer; this handler sets no c.result.
    c.setStream(media::renderPdf(doc));
}

void cariDurumVer(ServerCall& c, Sql& sql) {
    const int carino = c.i32(0);
    requireCustomer(sql, carino);
    // The balance is the sum of borc minus the sum of alacak over all the customer's movements,
    // and COALESCE gives 0 for a customer with none.
    const double b = sql.scalar(QStringLiteral("SELECT COALESCE(SUM(borc), 0) - COALESCE(SUM(alacak), 0) "
                                               "FROM cari_hareketler WHERE carino = ?"),
                                {carino})
                         .toDouble();
    // The balance is returned as text with exactly two decimals and no digit grouping: 1234.5
    // becomes 1234.50, and a negative balance keeps its minus sign.
    c.result = QString::number(rules::round2(b), 'f', 2);
}

} // namespace

void registerAccountMethods(Dispatcher& d) {
    // Every account method is registered as a read, and the first argument is the exact name
    // clients send, letter case included.
    addRead(d, "CariEkstreVer", cariEkstreVer);
    addRead(d, "FaturaGetir", faturaGetir);
    addRead(d, "FaturaAltGetir", faturaAltGetir);
    addRead(d, "Tahsilat", tahsilat);
    addRead(d, "SanalposSiranoVer", sanalposSiranoVer);
    addRead(d, "SAnalPosPdfVer", sanalPosPdfVer);
    addRead(d, "CariDurumVer", cariDurumVer);
}
