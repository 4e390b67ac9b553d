// The basket: SepetVer2, SepetEkle2, SepetGuncelle2, SepetSatirSil, SepetHepsiniSil,
// SepetSecimGuncelle and the overdue warning CariVadeGunGecmismiBul.
#include "handlers.h"
#include "rowreader.h"

#include <cmath>
#include <optional>

using rules::Table;

namespace {

// Builds and changes a customer's basket lines in the sepet table, and answers whether the
// customer has overdue debt. Adding and updating both go through satirIstegiOku, which
// authenticates the caller, checks the customer and validates the numbers. rules::priceLine then
// turns price, quantity, kdv and four rates into the stored amounts. A caller who is not a
// representative cannot choose prices: adding uses the catalogue price and rates, and updating
// keeps those already on the line. Deletions are recorded with audit, and sepetVer2 fills the
// column store straight from a RowReader, so its SELECT must follow basketColumns position by
// position.
const std::vector<Table::Col>& basketColumns() {
    static const std::vector<Table::Col> cols = {
        {"SEC", FieldType::Integer},
        {"VERILISTARIHI", FieldType::Date},
        {"SIRANO", FieldType::Integer},
        {"SIPARISNO", FieldType::Integer},
        {"CARINO", FieldType::Integer},
        {"TARIH", FieldType::Date},
        {"AKTAR", FieldType::Integer},
        {"STOKNO", FieldType::Integer},
        {"BARKOD", FieldType::Text, 30},
        {"URETICIKODU", FieldType::Text, 30},
        {"FINISHKOD", FieldType::Text, 30},
        {"OEMNO", FieldType::Text, 30},
        {"STOKADI", FieldType::Text, 100},
        {"MIKTAR", FieldType::Float},
        {"BIRIMFIYAT", FieldType::Float},
        {"TUTAR", FieldType::Float},
        {"INDIRIMYAZI", FieldType::Text, 30},
        {"INDIRIMORANI1", FieldType::Float},
        {"INDIRIMORANI2", FieldType::Float},
        {"INDIRIMORANI3", FieldType::Float},
        {"INDIRIMTUTAR", FieldType::Float},
        {"NETBIRIMFIYAT", FieldType::Float},
        {"KDV", FieldType::Float},
        {"VERGITUTARI", FieldType::Float},
        {"NETTUTAR", FieldType::Float},
        {"KUR", FieldType::Text, 5},
        {"KURTL", FieldType::Float},
        {"VERENIDNO", FieldType::Integer},
        {"SAAT", FieldType::Text, 8},
        {"TESLIMID", FieldType::Integer},
        {"KARGOID", FieldType::Integer},
        {"ACIKLAMA", FieldType::Text, 200},
        {"IDNO", FieldType::Integer},
        {"VERENSIRANO", FieldType::Integer},
        {"VEREN", FieldType::Text, 50},
        {"CARIKOD", FieldType::Text, 25},
        {"CARIADI", FieldType::Text, 100},
        {"OEM1", FieldType::Text, 30},
        {"OEM2", FieldType::Text, 30},
        {"OEM3", FieldType::Text, 30},
        {"OEM4", FieldType::Text, 30},
        {"STOK_STOKNO", FieldType::Integer},
        {"DIGERADI", FieldType::Text, 100},
        {"DPKOD", FieldType::Text, 30},
        {"PKOD", FieldType::Text, 30},
        {"MARKA", FieldType::Text, 30},
        {"MODEL", FieldType::Text, 60},
        {"ANAGRUP", FieldType::Text, 30},
        {"OZELKOD", FieldType::Text, 30},
        {"DURUM", FieldType::Integer},
        {"KALAN", FieldType::Float},
        {"INDIRIMORANI4", FieldType::Float},
    };
    // The vector is built once and shared. sepetVer2 depends on positions in it: 16 is
    // INDIRIMYAZI, 17 to 19 are the first three rates and the last is INDIRIMORANI4. Columns may
    // only be added or moved together with that SELECT.
    return cols;
}

void sepetVer2(ServerCall& c, Sql& sql) {
    const int carino = c.i32(0);
    requireCustomer(sql, carino);
    // Each selected column feeds the table column at the same position. Constants fill columns
    // with no source: 0 for SIPARISNO, AKTAR, TESLIMID and KARGOID, and 'TL' and 1 for the
    // currency; '' holds place 16 for the discount text. The LEFT JOIN keeps lines whose stock
    // item is missing, with NULL stock fields.
    RowReader q(
        sql,
        QStringLiteral(
            "SELECT s.sec, s.tarih, s.sirano, 0, s.carino, s.tarih, 0, s.stokno, s.barkod, t.ureticikodu, "
            "t.finishkod, t.oemno, s.stokadi, s.miktar, s.birimfiyat, s.tutar, '', s.ind1, s.ind2, s.ind3, "
            "s.indirimtutar, s.netbirimfiyat, s.kdv, s.vergitutari, s.nettutar, 'TL', 1, s.veren_sirano, "
            "s.saat, 0, 0, "
            "s.aciklama, s.sirano, s.veren_sirano, s.veren, c.carikod, c.cariadi, t.oem1, t.oem2, t.oem3, "
            "t.oem4, "
            "s.stokno, t.digeradi, t.dpkod, t.pkod, t.marka, t.model, t.anagrup, t.ozelkod, t.durum, "
            "t.kalan, s.ind4 "
            "FROM sepet s JOIN cariler c ON c.carino = s.carino LEFT JOIN stoklar t ON t.stokno = s.stokno "
            "WHERE s.carino = ? ORDER BY s.sirano"),
        {carino});
    Table t(basketColumns());
    // Cells are appended straight into the store instead of through t.row, so the row count has to
    // be kept by hand below.
    ColumnStore& store = *t.store();
    const int n = int(basketColumns().size());
    rules::DiscountTexts discounts;
    // row only advances after q.next returns a row, so an empty basket never enters the loop.
    for (qsizetype row = 0; q.next(); ++row) {
        for (int i = 0; i < n; ++i) {
            // The four rates come from query columns 17, 18, 19 and the last one, the same values
            // that fill INDIRIMORANI1 to INDIRIMORANI4.
            if (i == 16) // INDIRIMYAZI: the rates as the customer reads them
                cells::appendText(
                    store.columns[16], row,
                    discounts.utf8({q.number(17), q.number(18), q.number(19), q.number(n - 1)}));
            else
                q.appendTo(i, store.columns[size_t(i)], row);
        }
        // rowCount is set after every row, so the store always reports exactly the rows written so
        // far.
        store.rowCount = row + 1;
    }
    c.result = t.value();
}

// A rate passes when it is finite and at most 100: 100 passes, while 100.01 or NaN fails the whole
// request.
bool validRates(const std::array<double, 4>& r) {
    for (double x : r)
        if (!std::isfinite(x) || x > 100) return false;
    return true;
}

// The quantity must be above zero and at most rules::kMaxQuantity, so 0 is refused.
bool validQuantity(double q) {
    return std::isfinite(q) && q > 0 && q <= rules::kMaxQuantity;
}
// A price of zero is allowed; the upper bound is exclusive, so 1e9 itself is refused.
bool validPrice(double p) {
    return std::isfinite(p) && p >= 0 && p < 1e9;
}

// Arguments 3 and 4 are length-checked even though the barkod and stokadi that sepetEkle2 stores
// are read from stoklar.
void checkLineTexts(ServerCall& c) {
    rules::checkLength(c.str(3), 30, QStringLiteral("Barkod"));
    rules::checkLength(c.str(4), 100, QStringLiteral("Stok açıklaması"));
}

// What SepetEkle2 and SepetGuncelle2 share: the caller, the customer, the line's texts,
// quantity, price and rates, all checked. Nothing when a value is out of range (the call then
// answers 0).
struct SatirIstegi {
    Caller who;
    int carino = 0;
    double miktar = 0;
    double fiyat = 0;
    std::array<double, 4> rates{};
};

std::optional<SatirIstegi> satirIstegiOku(ServerCall& c, Sql& sql) {
    // Argument 0 is the caller's record; authentication and the customer check both run before any
    // number is looked at.
    auto bilgi = c.record<TSonucBilgisi>(0);
    SatirIstegi r;
    r.who = authenticate(sql, bilgi.get());
    r.carino = c.i32(1);
    requireCustomerFor(sql, r.who, r.carino);
    checkLineTexts(c);
    r.miktar = c.dbl(5);
    // Rates come from arguments 8, 11, 12 and 13 and skip 9 and 10, which the two callers use
    // differently; the kdv in argument 6 is never read.
    r.rates = {c.dbl(8), c.dbl(11), c.dbl(12), c.dbl(13)};
    r.fiyat = c.dbl(7);
    // A single bad value answers 0 and nothing is written; each caller returns as soon as it gets
    // no request.
    if (!validQuantity(r.miktar) || !validRates(r.rates) || !validPrice(r.fiyat)) {
        c.result = qint64(0);
        return std::nullopt;
    }
    return r;
}

// SepetEkle2(bilgim, carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1, verenid, k, ind2, ind3, ind4)
void sepetEkle2(ServerCall& c, Sql& sql) {
    const auto istek = satirIstegiOku(c, sql);
    if (!istek) return;
    const Caller& who = istek->who;
    const int carino = istek->carino;
    const double miktar = istek->miktar;
    std::array<double, 4> rates = istek->rates;
    double fiyat = istek->fiyat;
    QSqlQuery s = sql.exec(
        QStringLiteral("SELECT barkod, adi, kdv, listefiyat, kampfiyat, kampanya, ekiskonto, anagrup "
                       "FROM stoklar WHERE stokno = ?"),
        {c.i32(2)});
    // An unknown stokno answers 0 without inserting anything.
    if (!s.next()) {
        c.result = qint64(0);
        return;
    }
    // A campaign applies only when kampanya is 1 and kampfiyat is positive; kampanya 1 with a
    // price of 0 falls back to listefiyat.
    const bool campaign = s.value(5).toInt() == 1 && s.value(4).toDouble() > 0;
    // Dealers and workshops get the catalogue's price for their account, whatever was sent;
    // representatives may agree another price and other rates with the customer.
    if (!who.representative()) {
        fiyat = campaign ? s.value(4).toDouble() : s.value(3).toDouble();
        // For a non-representative the rates come from the customer's rates, the item's anagrup
        // and ekiskonto, and whether the campaign price was used.
        rates = itemRates(customerRates(sql, carino), s.value(7).toString(), s.value(6).toDouble(), campaign);
    }
    // kdv is always the stock item's rate.
    const double kdv = s.value(2).toDouble();
    const auto a = rules::priceLine(fiyat, miktar, kdv, rates);
    // The new line gets the next sepet number, sec 1, an empty aciklama, the current date and
    // time, and the caller as veren; barkod and stokadi are copied from stoklar, not from the
    // request.
    sql.exec(
        QStringLiteral(
            "INSERT INTO sepet (sirano, carino, stokno, barkod, stokadi, miktar, birimfiyat, kdv, ind1, "
            "ind2, ind3, ind4, tutar, indirimtutar, nettutar, vergitutari, netbirimfiyat, kampanya, sec, "
            "tarih, saat, veren_sirano, veren, aciklama) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, '')"),
        {sql.nextId(QStringLiteral("sepet")),
         carino,
         c.i32(2),
         s.value(0),
         s.value(1),
         miktar,
         fiyat,
         kdv,
         rates[0],
         rates[1],
         rates[2],
         rates[3],
         a.gross,
         a.discount,
         a.net,
         a.tax,
         a.netUnit,
         campaign ? 1 : 0,
         rules::oleNow(),
         rules::timeText(),
         who.sirano,
         who.adi});
    c.result = qint64(1);
}

// SepetGuncelle2(bilgim, carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1, verenid, _sepetsirano,
// ind2, ind3, ind4)
void sepetGuncelle2(ServerCall& c, Sql& sql) {
    const auto istek = satirIstegiOku(c, sql);
    if (!istek) return;
    const Caller& who = istek->who;
    const int carino = istek->carino;
    const double miktar = istek->miktar;
    std::array<double, 4> rates = istek->rates;
    double fiyat = istek->fiyat;
    // Matching on both sirano (argument 10) and carino makes another customer's line answer 0,
    // just like a missing one.
    QSqlQuery l = sql.exec(QStringLiteral("SELECT birimfiyat, kdv, ind1, ind2, ind3, ind4 FROM sepet "
                                          "WHERE sirano = ? AND carino = ?"),
                           {c.i32(10), carino});
    if (!l.next()) {
        c.result = qint64(0);
        return;
    }
    // A non-representative can only change the quantity: price and rates stay as stored, and the
    // amounts are recomputed on those terms.
    if (!who.representative()) {
        fiyat = l.value(0).toDouble();
        rates = {l.value(2).toDouble(), l.value(3).toDouble(), l.value(4).toDouble(), l.value(5).toDouble()};
    }
    // kdv stays at the line's stored value.
    const double kdv = l.value(1).toDouble();
    const auto a = rules::priceLine(fiyat, miktar, kdv, rates);
    // veren_sirano and veren are replaced by the caller making this change.
    sql.exec(
        QStringLiteral("UPDATE sepet SET miktar = ?, birimfiyat = ?, ind1 = ?, ind2 = ?, ind3 = ?, ind4 = ?, "
                       "tutar = ?, indirimtutar = ?, nettutar = ?, vergitutari = ?, netbirimfiyat = ?, "
                       "veren_sirano = ?, veren = ? WHERE sirano = ?"),
        {miktar, fiyat, rates[0], rates[1], rates[2], rates[3], a.gross, a.discount, a.net, a.tax, a.netUnit,
         who.sirano, who.adi, c.i32(10)});
    c.result = qint64(1);
}

void sepetSatirSil(ServerCall& c, Sql& sql) {
    auto bilgi = c.record<TSonucBilgisi>(0);
    const Caller who = authenticate(sql, bilgi.get());
    // The customer comes from the caller's record, not from an argument; argument 1 is the line's
    // sirano and argument 2 a note of at most 300 characters.
    const int carino = bilgi->CARINO();
    requireCustomerFor(sql, who, carino);
    const QString text = c.str(2);
    rules::checkLength(text, 300, QStringLiteral("Satır açıklaması"));
    QSqlQuery d =
        sql.exec(QStringLiteral("DELETE FROM sepet WHERE sirano = ? AND carino = ?"), {c.i32(1), carino});
    // Exactly one row must be deleted. An unknown sirano or another customer's line answers 0 and
    // writes no audit entry.
    if (d.numRowsAffected() != 1) {
        c.result = qint64(0);
        return;
    }
    // The audit text is the line's sirano, a colon and the note, for example "57: note".
    audit(sql, who.sirano, carino, QStringLiteral("SepetSatirSil"),
          QStringLiteral("%1: %2").arg(c.i32(1)).arg(text));
    c.result = qint64(1);
}

void sepetHepsiniSil(ServerCall& c, Sql& sql) {
    auto bilgi = c.record<TSonucBilgisi>(0);
    const Caller who = authenticate(sql, bilgi.get());
    const int carino = bilgi->CARINO();
    requireCustomerFor(sql, who, carino);
    // Every line of the customer is deleted in one statement.
    QSqlQuery d = sql.exec(QStringLiteral("DELETE FROM sepet WHERE carino = ?"), {carino});
    const int n = d.numRowsAffected();
    // The audit entry is written even when the basket was already empty, recording 0 satır.
    audit(sql, who.sirano, carino, QStringLiteral("SepetHepsiniSil"), QStringLiteral("%1 satır").arg(n));
    // The answer is 1 when at least one line was deleted and 0 for an empty basket.
    c.result = qint64(n > 0 ? 1 : 0);
}

void sepetSecimGuncelle(ServerCall& c, Sql& sql) {
    const int secim = c.i32(1);
    // Only 0 and 1 are accepted; any other value raises before anything is written.
    if (secim != 0 && secim != 1)
        throw wire::ServerError(QStringLiteral("Seçim 0 ya da 1 olmalı: %1").arg(secim));
    // The update matches on sirano alone, and a missing line raises instead of answering 0.
    QSqlQuery u = sql.exec(QStringLiteral("UPDATE sepet SET sec = ? WHERE sirano = ?"), {secim, c.i32(0)});
    if (u.numRowsAffected() != 1)
        throw wire::ServerError(QStringLiteral("Sepet satırı bulunamadı: %1").arg(c.i32(0)));
}

// The part of the debt whose due date has passed: credits pay the oldest invoices first.
void cariVadeGunGecmismiBul(ServerCall& c, Sql& sql) {
    const int carino = c.i32(0);
    requireCustomer(sql, carino);
    // Movements are read oldest first, which is the order in which debts are paid below.
    QSqlQuery q = sql.exec(QStringLiteral("SELECT tarih, borc, alacak, vade_gun FROM cari_hareketler "
                                          "WHERE carino = ? ORDER BY tarih, idno"),
                           {carino});
    struct Debt {
        double due, left;
    };
    std::vector<Debt> debts;
    double credit = 0;
    while (q.next()) {
        // Each row with borc above 0 becomes a debt due on floor(tarih) plus vade_gun days. Every
        // alacak, whatever its date, goes into one credit pool, so a row with both values adds to
        // both.
        if (q.value(1).toDouble() > 0)
            debts.push_back({std::floor(q.value(0).toDouble()) + q.value(3).toInt(), q.value(1).toDouble()});
        credit += q.value(2).toDouble();
    }
    // today is a whole day number, so a debt due today is not yet overdue.
    const double today = rules::oleDate(QDate::currentDate());
    double overdue = 0, oldest = today;
    // Worked example: debts of 100 due day 10 and 50 due day 40, credit 120, today day 50. The
    // first debt is fully paid and leaves 20 credit, so the second keeps 30; since 40 is before
    // 50, overdue is 30 and oldest is 40, reported as 10 days.
    for (Debt& d : debts) {
        const double paid = std::min(credit, d.left);
        credit -= paid;
        d.left -= paid;
        // A remainder of half a cent or less counts as paid, so rounding leftovers do not raise
        // the warning.
        if (d.left > 0.005 && d.due < today) {
            overdue += d.left;
            oldest = std::min(oldest, d.due);
        }
    }
    // Only an overdue amount that rounds to at least 0.01 produces the message; otherwise the
    // answer is an empty string.
    if (rules::round2(overdue) <= 0) {
        c.result = QString();
        return;
    }
    // The day count is today minus the oldest overdue due date, truncated to a whole number.
    c.result = QStringLiteral("Vadesi %1 gün geçmiş %2 TL borcunuz bulunmaktadır.")
                   .arg(qint64(today - oldest))
                   .arg(rules::money(overdue));
}

} // namespace

void registerBasketMethods(Dispatcher& d) {
    // Reads and writes are registered separately, and every basket change, SepetSecimGuncelle
    // included, is registered as a write.
    addRead(d, "SepetVer2", sepetVer2);
    addWrite(d, "SepetEkle2", sepetEkle2);
    addWrite(d, "SepetGuncelle2", sepetGuncelle2);
    addWrite(d, "SepetSatirSil", sepetSatirSil);
    addWrite(d, "SepetHepsiniSil", sepetHepsiniSil);
    addWrite(d, "SepetSecimGuncelle", sepetSecimGuncelle);
    addRead(d, "CariVadeGunGecmismiBul", cariVadeGunGecmismiBul);
}
