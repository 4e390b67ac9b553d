// The representatives' console: CariAra, CariSepetVer, SepetSayisi, TusSonuclariVer,
// RaporGetir, RaporAlinanSiparisler, RaporEnCokSatilanStoklar.
#include "handlers.h"
#include "media/media.h"

#include <cmath>

using rules::Table;

namespace {

// Serves the representatives' console: customer searches and lists, basket and order-status
// counts, PDF reports, and order and sales tables. Customer lists share kCustomerSelect and
// customerTable. Every query over customers adds the clause from servedCustomers for the caller,
// which limits the results to the customers that caller serves. Most handlers authenticate the
// caller from its record, while raporGetir builds the caller from a user number through
// callerByNumber. PDF reports are assembled as media::PdfTable values and rendered at the end.
// This constant caps the rows a customer search or list returns.
constexpr int kMaxCustomers = 500;

// The 38 columns match customerTable's fields by position, and column 5 is an empty placeholder
// filled there. Subqueries add the all-time balance, the basket line count and one count per order
// status; a5 comes before a4, so HAZIRLANDI gets status 5 and PARCALIHAZIRLANDI status 4. The text
// ends with a space so a WHERE clause can follow directly.
const QString kCustomerSelect = QStringLiteral(
    "SELECT c.carino, c.carikod, c.cariadi, s.adi, COALESCE(b.bakiye, 0), '', c.ozelkod, c.kod1, c.kod2, "
    "c.kod3, "
    "c.kod4, c.kod5, c.tel1, c.tel2, c.ilce, c.il, c.gsm, COALESCE(sp.n, 0), c.yetkili, c.iskonto1, c.vade, "
    "c.vadekontrolgun, c.vadekontrolay, c.vergidairesi, c.vergino, c.adres1, c.adres2, c.anagrup, c.altgrup, "
    "c.fax1, "
    "c.fax2, c.email, COALESCE(o.a1, 0), COALESCE(o.a2, 0), COALESCE(o.a3, 0), COALESCE(o.a5, 0), "
    "COALESCE(o.a4, 0), "
    "COALESCE(o.a6, 0) FROM cariler c LEFT JOIN saticilar s ON s.satici_no = c.satici_no "
    "LEFT JOIN (SELECT carino, SUM(borc) - SUM(alacak) AS bakiye FROM cari_hareketler GROUP BY carino) b "
    "ON b.carino = c.carino "
    "LEFT JOIN (SELECT carino, COUNT(*) AS n FROM sepet GROUP BY carino) sp ON sp.carino = c.carino "
    "LEFT JOIN (SELECT carino, SUM(CASE WHEN durum = 1 THEN 1 ELSE 0 END) AS a1, "
    "SUM(CASE WHEN durum = 2 THEN 1 ELSE 0 END) AS a2, SUM(CASE WHEN durum = 3 THEN 1 ELSE 0 END) AS a3, "
    "SUM(CASE WHEN durum = 4 THEN 1 ELSE 0 END) AS a4, SUM(CASE WHEN durum = 5 THEN 1 ELSE 0 END) AS a5, "
    "SUM(CASE WHEN durum = 6 THEN 1 ELSE 0 END) AS a6 FROM siparisler GROUP BY carino) o ON o.carino = "
    "c.carino ");

wire::Value customerTable(QSqlQuery& q) {
    Table t({{"CARINO", FieldType::Integer},
             {"CARIKOD", FieldType::Text, 25},
             {"CARIADI", FieldType::Text, 100},
             {"SATICISI", FieldType::Text, 50},
             {"TLBAKIYE", FieldType::Float},
             {"DURUM", FieldType::Text, 10},
             {"OZELKOD", FieldType::Text, 30},
             {"KOD1", FieldType::Text, 30},
             {"KOD2", FieldType::Text, 30},
             {"KOD3", FieldType::Text, 30},
             {"KOD4", FieldType::Text, 30},
             {"KOD5", FieldType::Text, 30},
             {"TEL1", FieldType::Text, 30},
             {"TEL2", FieldType::Text, 30},
             {"ILCE", FieldType::Text, 30},
             {"IL", FieldType::Text, 30},
             {"GSM", FieldType::Text, 30},
             {"SEPET", FieldType::Integer},
             {"YETKILI", FieldType::Text, 50},
             {"INDIRIM", FieldType::Float},
             {"VADE", FieldType::Integer},
             {"VADEKONTROLGUN", FieldType::Integer},
             {"VADEKONTROLAY", FieldType::Integer},
             {"VERGIDAIRESI", FieldType::Text, 50},
             {"VERGINO", FieldType::Text, 20},
             {"ADRES1", FieldType::Text, 100},
             {"ADRES2", FieldType::Text, 100},
             {"ANAGRUP", FieldType::Text, 30},
             {"ALTGRUP", FieldType::Text, 30},
             {"FAX1", FieldType::Text, 30},
             {"FAX2", FieldType::Text, 30},
             {"EMAIL", FieldType::Text, 80},
             {"ALINDI", FieldType::Integer},
             {"ONAYLANDI", FieldType::Integer},
             {"GORULDU", FieldType::Integer},
             {"HAZIRLANDI", FieldType::Integer},
             {"PARCALIHAZIRLANDI", FieldType::Integer},
             {"SEVKEDILDI", FieldType::Integer}});
    // v is reused for each row and cleared first, so indices 4 and 5 below address this row's
    // cells.
    QVariantList v;
    while (q.next()) {
        v.clear();
        for (int i = 0; i < 38; ++i)
            v << q.value(i);
        // The balance is rounded first; DURUM is then B when it is positive, A when negative, and
        // empty at exactly zero.
        const double b = rules::round2(q.value(4).toDouble());
        v[4] = b;
        v[5] = b > 0 ? QStringLiteral("B") : b < 0 ? QStringLiteral("A") : QString();
        t.row(v);
    }
    return t.value();
}

void cariAra(ServerCall& c, Sql& sql) {
    auto bil = c.record<TSonucBilgisi>(0);
    const Caller who = authenticate(sql, bil.get());
    requireRepresentative(who);
    const QString text = c.str(1);
    // Text longer than 100 characters is refused before the query is built.
    rules::checkLength(text, 100, QStringLiteral("Arama metni"));
    QString where = QStringLiteral("WHERE ") + servedCustomers(who, QStringLiteral("c"));
    QVariantList values;
    // Each search word adds one LIKE condition on c.arama, so a customer must match every word.
    // The patterns are bound values, with '!' as the escape character, and with no words all
    // served customers are listed.
    for (const QString& w : rules::searchWords(text)) {
        where += QStringLiteral(" AND c.arama LIKE ? ESCAPE '!'");
        values << rules::likePattern(w);
    }
    // With ORDER BY cariadi and the limit, only the first 500 names in order come back when more
    // customers match.
    QSqlQuery q = sql.exec(
        kCustomerSelect + where + QStringLiteral(" ORDER BY c.cariadi LIMIT %1").arg(kMaxCustomers), values);
    c.result = customerTable(q);
}

// n = 1: customers with basket lines; 2..7: customers with orders of status n − 1
// (Alındı, Onaylandı, Görüldü, Parçalı Hazırlandı, Hazırlandı, Sevk Edildi).
void cariSepetVer(ServerCall& c, Sql& sql) {
    auto bil = c.record<TSonucBilgisi>(0);
    const Caller who = authenticate(sql, bil.get());
    requireRepresentative(who);
    const int n = c.i32(1);
    // Only 1 to 7 are accepted, so the status number written into the SQL text below is always
    // between 1 and 6.
    if (n < 1 || n > 7) throw wire::ServerError(QStringLiteral("Geçersiz liste numarası: %1").arg(n));
    QString where = QStringLiteral("WHERE ") + servedCustomers(who, QStringLiteral("c"));
    // List 1 uses the basket count that kCustomerSelect already joins; the other lists test for
    // any order of the chosen status.
    if (n == 1)
        where += QStringLiteral(" AND COALESCE(sp.n, 0) > 0");
    else
        where += QStringLiteral(
                     " AND EXISTS (SELECT 1 FROM siparisler x WHERE x.carino = c.carino AND x.durum = %1)")
                     .arg(n - 1);
    QSqlQuery q =
        sql.exec(kCustomerSelect + where + QStringLiteral(" ORDER BY c.cariadi LIMIT %1").arg(kMaxCustomers));
    c.result = customerTable(q);
}

void sepetSayisi(ServerCall& c, Sql& sql) {
    auto bil = c.record<TSonucBilgisi>(0);
    const Caller who = authenticate(sql, bil.get());
    requireRepresentative(who);
    // The count is of customers, not lines: three lines for one customer count once.
    c.result = sql.scalar(QStringLiteral("SELECT COUNT(DISTINCT s.carino) FROM sepet s JOIN cariler c "
                                         "ON c.carino = s.carino WHERE ") +
                          servedCustomers(who, QStringLiteral("c")))
                   .toLongLong();
}

void tusSonuclariVer(ServerCall& c, Sql& sql) {
    auto bil = c.record<TSonucBilgisi>(0);
    const Caller who = authenticate(sql, bil.get());
    requireRepresentative(who);
    // The query returns one row per status present, so statuses with no orders do not appear and
    // are not set.
    QSqlQuery q = sql.exec(QStringLiteral("SELECT o.durum, COUNT(*) FROM siparisler o JOIN cariler c "
                                          "ON c.carino = o.carino WHERE ") +
                           servedCustomers(who, QStringLiteral("c")) + QStringLiteral(" GROUP BY o.durum"));
    TTusSonuclari t;
    while (q.next()) {
        const int n = q.value(1).toInt();
        // Status codes outside 1 to 6 are skipped.
        switch (q.value(0).toInt()) {
        case 1:
            t.SetAlindi(n);
            break;
        case 2:
            t.SetOnaylandi(n);
            break;
        case 3:
            t.SetGoruldu(n);
            break;
        case 4:
            t.SetParcaliHazirlandi(n);
            break;
        case 5:
            t.SetHazirlandi(n);
            break;
        case 6:
            t.SetSevkEdildi(n);
            break;
        }
    }
    // The counts are answered as JSON text, not as a table.
    c.result = wire::JsonText{t.toJson()};
}

// Day range of two OLE dates, whole days, either order: [from, to).
std::pair<double, double> dayRange(double a, double b) {
    // A NaN or infinite date raises before any query runs.
    if (!std::isfinite(a) || !std::isfinite(b)) throw wire::ServerError(QStringLiteral("Geçersiz tarih"));
    // Example: a = 45000.7 and b = 44998.2 are swapped, giving [44998, 45001), which covers the
    // three whole days 44998 to 45000.
    if (a > b) std::swap(a, b);
    return {std::floor(a), std::floor(b) + 1};
}

QString dateText(double ole) {
    // Only the date part is printed, as dd.MM.yyyy.
    return rules::fromOle(ole).toString(QStringLiteral("dd.MM.yyyy"));
}

Caller callerByNumber(Sql& sql, int sirano) {
    // Unlike authenticate, this finds the caller by user number alone.
    QSqlQuery q =
        sql.exec(QStringLiteral("SELECT sirano, musteritipi, carino, satici_no, adi, aktif FROM kullanicilar "
                                "WHERE sirano = ?"),
                 {sirano});
    // A missing user and a user whose aktif is not 1 raise the same error.
    if (!q.next() || q.value(5).toInt() != 1)
        throw wire::ServerError(QStringLiteral("Kullanıcı bulunamadı: %1").arg(sirano));
    Caller c;
    c.sirano = sirano;
    c.type = q.value(1).toInt();
    c.carino = q.value(2).toInt();
    c.saticiNo = q.value(3).toInt();
    c.adi = q.value(4).toString();
    return c;
}

QString companyName(Sql& sql) {
    // The firma_adi setting is used, with a fixed name passed as its fallback.
    return sql.setting(QStringLiteral("firma_adi"), QStringLiteral("Kolvera Otomotiv Yedek Parça"));
}

// Report 6 for one customer: the statement up to the date with its running balance.
media::PdfTable customerSummary(Sql& sql, int carino, const QString& seller, double date) {
    // The customer row is read once, for the header lines only.
    QSqlQuery c = sql.exec(QStringLiteral("SELECT carikod, cariadi, adres1, ilce, il, vergidairesi, vergino "
                                          "FROM cariler WHERE carino = ?"),
                           {carino});
    c.next();
    media::PdfTable doc;
    doc.title = QStringLiteral("Cari Özeti");
    doc.headerLines
        << companyName(sql)
        << QStringLiteral("Cari: %1 - %2").arg(c.value(0).toString(), c.value(1).toString())
        << QStringLiteral("Adres: %1 %2/%3")
               .arg(c.value(2).toString(), c.value(3).toString(), c.value(4).toString())
        << QStringLiteral("Vergi Dairesi/No: %1/%2").arg(c.value(5).toString(), c.value(6).toString())
        << QStringLiteral("Satıcı: %1    Tarih: %2").arg(seller, dateText(date));
    doc.columns = {QStringLiteral("Tarih"), QStringLiteral("Tür"),    QStringLiteral("Evrak No"),
                   QStringLiteral("Borç"),  QStringLiteral("Alacak"), QStringLiteral("Bakiye")};
    doc.rightAligned = {3, 4, 5};
    // The condition tarih < floor(date) + 1 includes every movement on the report date itself,
    // whatever its time of day.
    QSqlQuery q = sql.exec(QStringLiteral("SELECT tarih, turadi, evrak, borc, alacak FROM cari_hareketler "
                                          "WHERE carino = ? AND tarih < ? ORDER BY tarih, idno"),
                           {carino, std::floor(date) + 1});
    // borc and alacak are summed without rounding, and each row's Bakiye cell is the running
    // difference so far.
    double borc = 0, alacak = 0;
    while (q.next()) {
        borc += q.value(3).toDouble();
        alacak += q.value(4).toDouble();
        doc.rows << QStringList{dateText(q.value(0).toDouble()),
                                q.value(1).toString(),
                                q.value(2).toString(),
                                rules::money(q.value(3).toDouble()),
                                rules::money(q.value(4).toDouble()),
                                rules::money(borc - alacak)};
    }
    // The open order value is the remaining quantity times the net unit price, summed over the
    // customer's order lines with kapali 0.
    const double open = sql.scalar(QStringLiteral("SELECT COALESCE(SUM(kalan * netbirimfiyat), 0) FROM "
                                                  "siparis_satirlari WHERE carino = ? AND kapali = 0"),
                                   {carino})
                            .toDouble();
    // Bakiye shows the absolute difference, followed by (B) when borc is higher, (A) when alacak
    // is higher, and nothing when they are equal: borc 500 and alacak 700 print 200 with (A).
    doc.footerLines << QStringLiteral("Toplam Borç: %1 TL").arg(rules::money(borc))
                    << QStringLiteral("Toplam Alacak: %1 TL").arg(rules::money(alacak))
                    << QStringLiteral("Bakiye: %1 TL %2")
                           .arg(rules::money(std::abs(borc - alacak)),
                                borc - alacak > 0   ? QStringLiteral("(B)")
                                : borc - alacak < 0 ? QStringLiteral("(A)")
                                                    : QString())
                    << QStringLiteral("Açık sipariş bakiyesi: %1 TL").arg(rules::money(open));
    return doc;
}

// Report 6 for all customers the user serves: receivables and their ages.
media::PdfTable receivables(Sql& sql, const Caller& who, const QString& seller, double date) {
    media::PdfTable doc;
    doc.title = QStringLiteral("Cari Toplu Alacak Vadeleri");
    doc.headerLines << companyName(sql)
                    << QStringLiteral("Satıcı: %1    Tarih: %2").arg(seller, dateText(date));
    doc.columns = {QStringLiteral("Cari Kod"), QStringLiteral("Cari Adı"), QStringLiteral("Satıcı"),
                   QStringLiteral("Borç"),     QStringLiteral("Alacak"),   QStringLiteral("Bakiye")};
    doc.rightAligned = {3, 4, 5};
    // The date limit sits in the join condition rather than in WHERE, so customers with no
    // movements before the date still appear, with zeros.
    QSqlQuery q =
        sql.exec(QStringLiteral("SELECT c.carikod, c.cariadi, s.adi, COALESCE(SUM(h.borc), 0), "
                                "COALESCE(SUM(h.alacak), 0) FROM cariler c "
                                "LEFT JOIN saticilar s ON s.satici_no = c.satici_no "
                                "LEFT JOIN cari_hareketler h ON h.carino = c.carino AND h.tarih < ? WHERE ") +
                     servedCustomers(who, QStringLiteral("c")) +
                     QStringLiteral(" GROUP BY c.carikod, c.cariadi, s.adi ORDER BY c.cariadi"),
                 {std::floor(date) + 1});
    // total adds up the unrounded balances of all rows.
    double total = 0;
    while (q.next()) {
        const double b = q.value(3).toDouble() - q.value(4).toDouble();
        total += b;
        doc.rows << QStringList{q.value(0).toString(),
                                q.value(1).toString(),
                                q.value(2).toString(),
                                rules::money(q.value(3).toDouble()),
                                rules::money(q.value(4).toDouble()),
                                rules::money(b)};
    }
    // The customer count is the number of rows printed.
    doc.footerLines << QStringLiteral("Cari sayısı: %1").arg(doc.rows.size())
                    << QStringLiteral("Toplam bakiye: %1 TL").arg(rules::money(total));
    return doc;
}

// Report 7: what the customer bought and returned per item in the date range.
media::PdfTable buySell(Sql& sql, int carino, const QString& seller, double t1, double t2) {
    // Both dates are turned into whole days first; the header shows to - 1, the last day included.
    const auto [from, to] = dayRange(t1, t2);
    QSqlQuery c = sql.exec(QStringLiteral("SELECT carikod, cariadi FROM cariler WHERE carino = ?"), {carino});
    c.next();
    media::PdfTable doc;
    doc.title = QStringLiteral("Cari Alış Satış Tablosu");
    doc.headerLines << companyName(sql)
                    << QStringLiteral("Cari: %1 - %2").arg(c.value(0).toString(), c.value(1).toString())
                    << QStringLiteral("Satıcı: %1").arg(seller)
                    << QStringLiteral("Tarih: %1 - %2").arg(dateText(from), dateText(to - 1));
    doc.columns = {QStringLiteral("Kod"),          QStringLiteral("Açıklama"),
                   QStringLiteral("Satış Miktar"), QStringLiteral("Satış Tutar"),
                   QStringLiteral("İade Miktar"),  QStringLiteral("İade Tutar"),
                   QStringLiteral("Net Tutar")};
    doc.rightAligned = {2, 3, 4, 5, 6};
    // Lines of movements whose turadi is İade Faturası count as returns, and every other movement
    // type counts as sales. Grouping by finishkod and adi gives one row per item.
    QSqlQuery q = sql.exec(
        QStringLiteral(
            "SELECT t.finishkod, t.adi, "
            "SUM(CASE WHEN h.turadi = 'İade Faturası' THEN 0 ELSE f.miktar END), "
            "SUM(CASE WHEN h.turadi = 'İade Faturası' THEN 0 ELSE f.nettutar END), "
            "SUM(CASE WHEN h.turadi = 'İade Faturası' THEN f.miktar ELSE 0 END), "
            "SUM(CASE WHEN h.turadi = 'İade Faturası' THEN f.nettutar ELSE 0 END) "
            "FROM fatura_satirlari f JOIN cari_hareketler h ON h.idno = f.idno "
            "JOIN stoklar t ON t.stokno = f.stokno WHERE h.carino = ? AND h.tarih >= ? AND h.tarih < ? "
            "GROUP BY t.finishkod, t.adi ORDER BY t.finishkod"),
        {carino, from, to});
    // The money sums run over all rows; quantities are printed with up to 12 significant digits
    // and no money formatting.
    double sold = 0, returned = 0;
    while (q.next()) {
        sold += q.value(3).toDouble();
        returned += q.value(5).toDouble();
        doc.rows << QStringList{q.value(0).toString(),
                                q.value(1).toString(),
                                QString::number(q.value(2).toDouble(), 'g', 12),
                                rules::money(q.value(3).toDouble()),
                                QString::number(q.value(4).toDouble(), 'g', 12),
                                rules::money(q.value(5).toDouble()),
                                rules::money(q.value(3).toDouble() - q.value(5).toDouble())};
    }
    // The net figure is total sales minus total returns.
    doc.footerLines << QStringLiteral("Toplam satış: %1 TL").arg(rules::money(sold))
                    << QStringLiteral("Toplam iade: %1 TL").arg(rules::money(returned))
                    << QStringLiteral("Net: %1 TL").arg(rules::money(sold - returned));
    return doc;
}

// RaporGetir(raporno, bolum, idno, carino, saticiadi, tarih1, tarih2, out size). idno is the
// user's number: the reports cover the customers that user serves.
void raporGetir(ServerCall& c, Sql& sql) {
    // Argument 0 is the report number, 2 the user number, 3 the customer (0 for all served
    // customers), 4 the seller name printed in the headers, and 5 and 6 the dates.
    const int rapor = c.i32(0), carino = c.i32(3);
    const QString seller = c.str(4);
    rules::checkLength(seller, 50, QStringLiteral("Satıcı adı"));
    const Caller who = callerByNumber(sql, c.i32(2));
    // A given customer must be one that this user serves.
    if (carino != 0) requireCustomerFor(sql, who, carino);
    const double t1 = c.dbl(5), t2 = c.dbl(6);
    // Both dates are checked even though report 6 uses only t2.
    if (!std::isfinite(t1) || !std::isfinite(t2)) throw wire::ServerError(QStringLiteral("Geçersiz tarih"));
    media::PdfTable doc;
    // Report 6 with a customer gives its summary at t2, and report 6 without one gives the
    // receivables of all served customers. Report 7 needs a customer; any other combination
    // answers an empty stream.
    if (rapor == 6 && carino > 0)
        doc = customerSummary(sql, carino, seller, t2);
    else if (rapor == 6)
        doc = receivables(sql, who, seller, t2);
    else if (rapor == 7 && carino > 0)
        doc = buySell(sql, carino, seller, t1, t2);
    else {
        c.setStream(QByteArray());
        return;
    }
    c.setStream(media::renderPdf(doc));
}

void raporAlinanSiparisler(ServerCall& c, Sql& sql) {
    auto bilgi = c.record<TSonucBilgisi>(0);
    const Caller who = authenticate(sql, bilgi.get());
    // Both dates become a whole-day range, and the order of the two arguments does not matter.
    const auto [from, to] = dayRange(c.dbl(1), c.dbl(2));
    Table t({{"SATICIADI", FieldType::Text, 50},
             {"TARIH", FieldType::Date},
             {"IDNO", FieldType::Float},
             {"VERGI", FieldType::Float},
             {"NETTUTAR", FieldType::Float},
             {"TUTAR", FieldType::Float},
             {"CARINO", FieldType::Integer},
             {"KUR", FieldType::Text, 5},
             {"KURTL", FieldType::Float},
             {"VERENIDNO", FieldType::Integer},
             {"KARGO", FieldType::Text, 50},
             {"TESLIM", FieldType::Text, 50},
             {"VEREN", FieldType::Text, 50},
             {"CARIKOD", FieldType::Text, 25},
             {"CARIADI", FieldType::Text, 100},
             {"DURUM", FieldType::Text, 100},
             {"KARGOADI", FieldType::Text, 50}});
    // Order amounts are summed per idno from the order lines, and an order without lines gets 0
    // through COALESCE. Cargo, delivery and carrier names come from LEFT JOINs, so an unmatched
    // code leaves the name NULL.
    QSqlQuery q = sql.exec(
        QStringLiteral(
            "SELECT s.adi, o.tarih, o.idno, COALESCE(a.v, 0), COALESCE(a.n, 0), COALESCE(a.t, 0), o.carino, "
            "o.kur, o.kurtl, o.veren_sirano, kc.adi, tc.adi, o.veren, c.carikod, c.cariadi, o.durum, kf.adi "
            "FROM siparisler o JOIN cariler c ON c.carino = o.carino "
            "LEFT JOIN saticilar s ON s.satici_no = c.satici_no "
            "LEFT JOIN (SELECT idno, SUM(vergitutari) AS v, SUM(nettutar) AS n, SUM(tutar) AS t "
            "FROM siparis_satirlari GROUP BY idno) a ON a.idno = o.idno "
            "LEFT JOIN kargo_cinsleri kc ON kc.no = o.kargo_cinsi "
            "LEFT JOIN teslim_cinsleri tc ON tc.no = o.teslim "
            "LEFT JOIN kargo_firmalari kf ON kf.sirano = o.kargo_firma "
            "WHERE o.tarih >= ? AND o.tarih < ? AND ") +
            servedCustomers(who, QStringLiteral("c")) + QStringLiteral(" ORDER BY s.adi, o.tarih, o.idno"),
        {from, to});
    QVariantList v;
    while (q.next()) {
        v.clear();
        for (int i = 0; i < 17; ++i)
            v << q.value(i);
        // The three sums are rounded, and DURUM is turned from its number into the text from
        // orderStatusName.
        for (int i : {3, 4, 5})
            v[i] = rules::round2(v[i].toDouble());
        v[15] = orderStatusName(v[15].toInt());
        t.row(v);
    }
    c.result = t.value();
}

void raporEnCokSatilanStoklar(ServerCall& c, Sql& sql) {
    auto bilgi = c.record<TSonucBilgisi>(0);
    const Caller who = authenticate(sql, bilgi.get());
    const auto [from, to] = dayRange(c.dbl(1), c.dbl(2));
    Table t({{"BARKOD", FieldType::Text, 50},
             {"KOD", FieldType::Text, 50},
             {"ADI", FieldType::Text, 100},
             {"DEPARTMAN", FieldType::Text, 50},
             {"MIKTAR", FieldType::Float},
             {"NETTUTAR", FieldType::Float},
             {"TLVERGI", FieldType::Float},
             {"TUTAR", FieldType::Float}});
    // Sums are taken per item over order lines in the range. The largest quantity comes first,
    // ties are ordered by finishkod, and at most 500 items are returned.
    QSqlQuery q = sql.exec(
        QStringLiteral("SELECT t.barkod, t.finishkod, t.adi, t.departman, SUM(l.miktar), SUM(l.nettutar), "
                       "SUM(l.vergitutari), SUM(l.tutar) FROM siparis_satirlari l "
                       "JOIN siparisler o ON o.idno = l.idno JOIN cariler c ON c.carino = l.carino "
                       "JOIN stoklar t ON t.stokno = l.stokno WHERE o.tarih >= ? AND o.tarih < ? AND ") +
            servedCustomers(who, QStringLiteral("c")) +
            QStringLiteral(" GROUP BY t.barkod, t.finishkod, t.adi, t.departman "
                           "ORDER BY SUM(l.miktar) DESC, t.finishkod LIMIT 500"),
        {from, to});
    QVariantList v;
    while (q.next()) {
        v.clear();
        for (int i = 0; i < 8; ++i)
            v << q.value(i);
        // The money columns are rounded, while MIKTAR keeps its full value.
        for (int i : {5, 6, 7})
            v[i] = rules::round2(v[i].toDouble());
        t.row(v);
    }
    c.result = t.value();
}

} // namespace

void registerConsoleMethods(Dispatcher& d) {
    // Every console method is registered as a read.
    addRead(d, "CariAra", cariAra);
    addRead(d, "CariSepetVer", cariSepetVer);
    addRead(d, "SepetSayisi", sepetSayisi);
    addRead(d, "TusSonuclariVer", tusSonuclariVer);
    addRead(d, "RaporGetir", raporGetir);
    addRead(d, "RaporAlinanSiparisler", raporAlinanSiparisler);
    addRead(d, "RaporEnCokSatilanStoklar", raporEnCokSatilanStoklar);
}
