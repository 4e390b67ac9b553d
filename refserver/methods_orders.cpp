// Orders and their open balances: SiparisKaydet, OncekiSiparisler, SiparisAyrintisi2,
// SiparisAytintisiDip, TeslimVer, KargoVer, KargolarVer, BakiyelerVer2, BakiyeDuzenle,
// BakiyeDegistir, BakiyeFiyatDegistir, TumSiparislerVer.
#include "handlers.h"

#include <cmath>

using rules::Table;

namespace {

void teslimVer(ServerCall& c, Sql& sql) {
    // Each query row is copied by t.rows into the two columns SIRANO and ADI, in the order
    // selected.
    Table t({{"SIRANO", FieldType::Integer}, {"ADI", FieldType::Text, 50}});
    QSqlQuery q = sql.exec(QStringLiteral("SELECT no, adi FROM teslim_cinsleri ORDER BY no"));
    t.rows(q);
    c.result = t.value();
}

void kargoVer(ServerCall& c, Sql& sql) {
    Table t({{"SIRANO", FieldType::Integer}, {"ADI", FieldType::Text, 50}});
    QSqlQuery q = sql.exec(QStringLiteral("SELECT no, adi FROM kargo_cinsleri ORDER BY no"));
    t.rows(q);
    c.result = t.value();
}

// Returns the carrier firms of the delivery kind given in argument 0. Unlike TeslimVer and
// KargoVer, the name column comes first here, followed by sirano and the warning text.
void kargolarVer(ServerCall& c, Sql& sql) {
    Table t({{"ADI", FieldType::Text, 50}, {"SIRANO", FieldType::Integer}, {"UYARI", FieldType::Text, 200}});
    QSqlQuery q =
        sql.exec(QStringLiteral(
                     "SELECT adi, sirano, uyari FROM kargo_firmalari WHERE kargo_cinsi = ? ORDER BY sirano"),
                 {c.i32(0)});
    t.rows(q);
    c.result = t.value();
}

// SiparisKaydet(BB, _carino, _teslim, _kargo, _aciklama, _verenid, _kargoyeni): the marked
// basket lines become one order; unmarked lines stay in the basket.
void siparisKaydet(ServerCall& c, Sql& sql) {
    // Arguments: 0 is the caller record, 1 carino, 2 delivery kind, 3 cargo kind, 4 message, 6
    // carrier firm. Argument 5 is not read here.
    auto bb = c.record<TSonucBilgisi>(0);
    const Caller who = authenticate(sql, bb.get());
    const int carino = c.i32(1);
    requireCustomerFor(sql, who, carino);
    const QString mesaj = c.str(4);
    rules::checkLength(mesaj, 1000, QStringLiteral("Sipariş mesajı"));
    const int teslim = c.i32(2), kargo = c.i32(3), firma = c.i32(6);
    // All three lookups must find a row, and the firm must belong to the chosen cargo kind. For
    // example, firm 5 listed under kind 2 with kargo 3 fails, and false is returned before
    // anything is written.
    const bool known =
        sql.scalar(QStringLiteral("SELECT no FROM teslim_cinsleri WHERE no = ?"), {teslim}).isValid() &&
        sql.scalar(QStringLiteral("SELECT no FROM kargo_cinsleri WHERE no = ?"), {kargo}).isValid() &&
        sql.scalar(QStringLiteral("SELECT sirano FROM kargo_firmalari WHERE sirano = ? AND kargo_cinsi = ?"),
                   {firma, kargo})
            .isValid();
    if (!known) {
        c.result = false;
        return;
    }
    QSqlQuery l = sql.exec(
        QStringLiteral("SELECT sirano, stokno, barkod, stokadi, miktar, birimfiyat, kdv, ind1, ind2, "
                       "ind3, ind4, tutar, indirimtutar, nettutar, vergitutari, netbirimfiyat, "
                       "aciklama FROM sepet WHERE carino = ? AND sec = 1 ORDER BY sirano"),
        {carino});
    // Copies the 17 columns of every marked line into memory before any insert runs. The order is:
    // 0 sirano, 1 stokno, 2 barkod, 3 stokadi, 4 miktar, 5 birimfiyat, 6 kdv, 7 to 10 ind1 to
    // ind4, 11 tutar, 12 indirimtutar, 13 nettutar, 14 vergitutari, 15 netbirimfiyat, 16 aciklama.
    std::vector<QVariantList> lines;
    while (l.next()) {
        QVariantList v;
        for (int i = 0; i < 17; ++i)
            v << l.value(i);
        lines.push_back(v);
    }
    // With no marked lines, false is returned and no order header is created.
    if (lines.empty()) {
        c.result = false;
        return;
    }
    // One order number, one timestamp and one time text are shared by the header and all of its
    // lines.
    const qint64 idno = sql.nextId(QStringLiteral("siparis"));
    const double now = rules::oleNow();
    const QString saat = rules::timeText();
    // A new order starts with durum 1, currency TL at rate 1, and empty receiver and seller notes.
    sql.exec(QStringLiteral("INSERT INTO siparisler (idno, carino, tarih, teslim, kargo_cinsi, kargo_firma, "
                            "veren_sirano, veren, durum, mesaj, alan_notu, satici_notu, kur, kurtl) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, '', '', 'TL', 1)"),
             {idno, carino, now, teslim, kargo, firma, who.sirano, who.adi, mesaj});
    for (const QVariantList& v : lines) {
        // Each line starts fully open. Birimfiyat also fills ilkfiyat (v[5] twice), and miktar
        // also fills kalan (v[4] twice), while teslimedilen and kapali are 0. Ordering 3 pieces
        // gives kalan 3 and teslimedilen 0.
        sql.exec(QStringLiteral(
                     "INSERT INTO siparis_satirlari (stokhar_no, idno, sirano, carino, stokno, barkod, "
                     "stokadi, miktar, birimfiyat, ilkfiyat, kdv, ind1, ind2, ind3, ind4, tutar, "
                     "indirimtutar, nettutar, vergitutari, netbirimfiyat, teslimedilen, kalan, kapali, "
                     "tarih, saat, veren_sirano, veren, aciklama) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?, "
                     "?, ?)"),
                 {sql.nextId(QStringLiteral("stokhar")),
                  idno,
                  v[0],
                  carino,
                  v[1],
                  v[2],
                  v[3],
                  v[4],
                  v[5],
                  v[5],
                  v[6],
                  v[7],
                  v[8],
                  v[9],
                  v[10],
                  v[11],
                  v[12],
                  v[13],
                  v[14],
                  v[15],
                  v[4],
                  now,
                  saat,
                  who.sirano,
                  who.adi,
                  v[16]});
        // Adds the ordered quantity to the item's alinansiparis. The balance methods below later
        // move this amount by the change in kalan.
        sql.exec(QStringLiteral("UPDATE stoklar SET alinansiparis = alinansiparis + ? WHERE stokno = ?"),
                 {v[4], v[1]});
    }
    // Only the marked lines leave the basket; unmarked lines stay for a later order.
    sql.exec(QStringLiteral("DELETE FROM sepet WHERE carino = ? AND sec = 1"), {carino});
    c.result = true;
}

void oncekiSiparisler(ServerCall& c, Sql& sql) {
    const int carino = c.i32(0);
    requireCustomer(sql, carino);
    // Lists the customer's orders, newest first.
    Table t({{"CARINO", FieldType::Integer},
             {"IDNO", FieldType::Integer},
             {"TARIH", FieldType::Date},
             {"KUR", FieldType::Text, 5},
             {"KURTL", FieldType::Float},
             {"VERENIDNO", FieldType::Integer},
             {"KARGO", FieldType::Text, 50},
             {"TESLIM", FieldType::Text, 50},
             {"VEREN", FieldType::Text, 50},
             {"CARIKOD", FieldType::Text, 25},
             {"CARIADI", FieldType::Text, 100},
             {"VERGI", FieldType::Float},
             {"NETTUTAR", FieldType::Float},
             {"TUTAR", FieldType::Float},
             {"DURUM", FieldType::Text, 30},
             {"KARGOADI", FieldType::Text, 50},
             {"VERENINNOTU", FieldType::Text, 1000},
             {"ALANNOTU", FieldType::Text, 500}});
    // carino is bound twice: once for the per-order totals subquery and once for the outer filter.
    // An order with no lines gets totals of 0 through COALESCE.
    QSqlQuery q = sql.exec(
        QStringLiteral(
            "SELECT o.carino, o.idno, o.tarih, o.kur, o.kurtl, o.veren_sirano, kc.adi, tc.adi, o.veren, "
            "c.carikod, c.cariadi, COALESCE(a.v, 0), COALESCE(a.n, 0), COALESCE(a.t, 0), o.durum, kf.adi, "
            "o.mesaj, o.alan_notu FROM siparisler o JOIN cariler c ON c.carino = o.carino "
            "LEFT JOIN (SELECT idno, SUM(vergitutari) AS v, SUM(nettutar) AS n, SUM(tutar) AS t "
            "FROM siparis_satirlari WHERE carino = ? GROUP BY idno) a ON a.idno = o.idno "
            "LEFT JOIN kargo_cinsleri kc ON kc.no = o.kargo_cinsi "
            "LEFT JOIN teslim_cinsleri tc ON tc.no = o.teslim "
            "LEFT JOIN kargo_firmalari kf ON kf.sirano = o.kargo_firma "
            "WHERE o.carino = ? ORDER BY o.tarih DESC, o.idno DESC"),
        {carino, carino});
    QVariantList v;
    while (q.next()) {
        v.clear();
        for (int i = 0; i < 18; ++i)
            v << q.value(i);
        // Indexes 11 to 13 are the tax, net and gross totals, rounded to 2 decimals. Index 14
        // turns the numeric durum into its display name.
        v[11] = rules::round2(v[11].toDouble());
        v[12] = rules::round2(v[12].toDouble());
        v[13] = rules::round2(v[13].toDouble());
        v[14] = orderStatusName(v[14].toInt());
        t.row(v);
    }
    c.result = t.value();
}

// The order lines as the detail, the balances and the movements windows show them.
const std::vector<Table::Col>& lineColumns() {
    // Built once and shared by every call. There are 59 columns, and their order must match
    // kLineSelect position by position, including the OEM1, OEM3, OEM2, OEM4 order.
    static const std::vector<Table::Col> cols = {
        {"VERILISTARIHI", FieldType::Date},
        {"SIRANO", FieldType::Integer},
        {"SIPARISNO", FieldType::Integer},
        {"CARINO", FieldType::Integer},
        {"TARIH", FieldType::Date},
        {"AKTAR", FieldType::Integer},
        {"STOKNO", FieldType::Integer},
        {"BARKOD", FieldType::Text, 30},
        {"FINISHKOD", FieldType::Text, 30},
        {"OEMNO", FieldType::Text, 30},
        {"STOKADI", FieldType::Text, 100},
        {"MIKTAR", FieldType::Float},
        {"BIRIMFIYAT", FieldType::Float},
        {"ILKFIYAT", FieldType::Float},
        {"TUTAR", FieldType::Float},
        {"INDIRIMYAZI", FieldType::Text, 30},
        {"INDIRIMORANI1", FieldType::Float},
        {"INDIRIMORANI2", FieldType::Float},
        {"INDIRIMORANI3", FieldType::Float},
        {"INDIRIMORANI4", FieldType::Float},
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
        {"OEM3", FieldType::Text, 30},
        {"OEM2", FieldType::Text, 30},
        {"OEM4", FieldType::Text, 30},
        {"STOK_STOKNO", FieldType::Integer},
        {"URETICIKODU", FieldType::Text, 30},
        {"DIGERADI", FieldType::Text, 100},
        {"DPKOD", FieldType::Text, 30},
        {"MARKA", FieldType::Text, 30},
        {"MODEL", FieldType::Text, 60},
        {"ANAGRUP", FieldType::Text, 30},
        {"OZELKOD", FieldType::Text, 30},
        {"PKOD", FieldType::Text, 30},
        {"TESLIM", FieldType::Text, 50},
        {"KARGO", FieldType::Text, 50},
        {"TESLIMEDILEN", FieldType::Float},
        {"KALAN", FieldType::Float},
        {"STOKHAR_NO", FieldType::Integer},
        {"ELDEKI", FieldType::Text, 20},
        {"DURUM", FieldType::Integer},
        {"ALINANSIPARIS", FieldType::Float},
        {"VERILENSIPARIS", FieldType::Float},
    };
    return cols;
}

// Ends with a space so callers can append their WHERE and ORDER BY clauses. The stock join is a
// LEFT JOIN, so a line whose stock row is gone still appears, with NULL stock fields. Position 5
// (AKTAR) is always 0, and position 15 (INDIRIMYAZI) is filled in later by lineTable.
const QString kLineSelect = QStringLiteral(
    "SELECT l.tarih, l.sirano, l.idno, l.carino, o.tarih, 0, l.stokno, l.barkod, t.finishkod, t.oemno, "
    "l.stokadi, "
    "l.miktar, l.birimfiyat, l.ilkfiyat, l.tutar, '', l.ind1, l.ind2, l.ind3, l.ind4, l.indirimtutar, "
    "l.netbirimfiyat, l.kdv, l.vergitutari, l.nettutar, o.kur, o.kurtl, l.veren_sirano, l.saat, o.teslim, "
    "o.kargo_cinsi, l.aciklama, l.idno, l.veren_sirano, l.veren, c.carikod, c.cariadi, t.oem1, t.oem3, "
    "t.oem2, "
    "t.oem4, l.stokno, t.ureticikodu, t.digeradi, t.dpkod, t.marka, t.model, t.anagrup, t.ozelkod, t.pkod, "
    "tc.adi, "
    "kc.adi, l.teslimedilen, l.kalan, l.stokhar_no, t.kalan, t.durum, t.alinansiparis, t.verilensiparis "
    "FROM siparis_satirlari l JOIN siparisler o ON o.idno = l.idno JOIN cariler c ON c.carino = l.carino "
    "LEFT JOIN stoklar t ON t.stokno = l.stokno LEFT JOIN teslim_cinsleri tc ON tc.no = o.teslim "
    "LEFT JOIN kargo_cinsleri kc ON kc.no = o.kargo_cinsi ");

wire::Value lineTable(QSqlQuery& q) {
    Table t(lineColumns());
    // n is 59, the number of columns selected by kLineSelect.
    const int n = int(lineColumns().size());
    QVariantList v;
    while (q.next()) {
        v.clear();
        for (int i = 0; i < n; ++i)
            v << q.value(i);
        // The empty discount text at index 15 is replaced by text built from the four rates at
        // indexes 16 to 19.
        v[15] = rules::discountText(
            {q.value(16).toDouble(), q.value(17).toDouble(), q.value(18).toDouble(), q.value(19).toDouble()});
        // ELDEKI is a text column, so the stock's kalan is formatted with up to 12 significant
        // digits: 12.5 gives "12.5" and 3 gives "3". A NULL, from a missing stock row, is left as
        // it is.
        if (!q.value(55).isNull()) v[55] = QString::number(q.value(55).toDouble(), 'g', 12);
        t.row(v);
    }
    return t.value();
}

void siparisAyrintisi2(ServerCall& c, Sql& sql) {
    const int carino = c.i32(0), idno = c.i32(1);
    // Returns lines only after confirming that the order belongs to the given customer; otherwise
    // it throws, so other customers' orders cannot be read.
    if (!sql.scalar(QStringLiteral("SELECT idno FROM siparisler WHERE idno = ? AND carino = ?"),
                    {idno, carino})
             .isValid())
        throw wire::ServerError(QStringLiteral("Sipariş bulunamadı: %1").arg(idno));
    QSqlQuery q = sql.exec(kLineSelect + QStringLiteral("WHERE l.idno = ? ORDER BY l.stokhar_no"), {idno});
    c.result = lineTable(q);
}

void siparisAytintisiDip(ServerCall& c, Sql& sql) {
    const int carino = c.i32(0), idno = c.i32(1);
    // Unlike SiparisAyrintisi2, the order is fetched by idno alone, and its owner is then compared
    // with the requested customer.
    QSqlQuery q =
        sql.exec(QStringLiteral("SELECT o.mesaj, o.durum, o.veren, kf.adi, o.alan_notu, tc.adi, kc.adi, "
                                "o.satici_notu, o.carino FROM siparisler o "
                                "LEFT JOIN kargo_firmalari kf ON kf.sirano = o.kargo_firma "
                                "LEFT JOIN teslim_cinsleri tc ON tc.no = o.teslim "
                                "LEFT JOIN kargo_cinsleri kc ON kc.no = o.kargo_cinsi WHERE o.idno = ?"),
                 {idno});
    // A carino of 0 skips the owner comparison. A nonzero carino that does not match the order's
    // owner throws the same "not found" error as a missing order.
    if (!q.next() || (carino != 0 && q.value(8).toInt() != carino))
        throw wire::ServerError(QStringLiteral("Sipariş bulunamadı: %1").arg(idno));
    TSiparisDipAyrinti d;
    d.SetSizinMesaj(q.value(0).toString());
    d.SetDurumu(orderStatusName(q.value(1).toInt()));
    d.SetVeren(q.value(2).toString());
    d.SetKargo(q.value(3).toString());
    d.SetBizimMesaj(q.value(4).toString());
    d.SetTeslimCinsi(q.value(5).toString());
    d.SetKargoCinsi(q.value(6).toString());
    d.SetSaticiNotu(q.value(7).toString());
    c.result = wire::JsonText{d.toJson()};
}

void bakiyelerVer2(ServerCall& c, Sql& sql) {
    const int carino = c.i32(0);
    requireCustomer(sql, carino);
    // Returns the open balance lines, oldest first. The filter is the same one BalonGetir uses for
    // its BAKIYE count.
    QSqlQuery q = sql.exec(kLineSelect + QStringLiteral("WHERE l.carino = ? AND l.kalan > 0 AND l.kapali = 0 "
                                                        "ORDER BY l.tarih, l.stokhar_no"),
                           {carino});
    c.result = lineTable(q);
}

void tumSiparislerVer(ServerCall& c, Sql& sql) {
    const int carino = c.i32(0), stokno = c.i32(1);
    requireCustomer(sql, carino);
    // A stokno above 0 limits the history to one item; 0 or a negative value returns all of the
    // customer's lines.
    QSqlQuery q = stokno > 0
                      ? sql.exec(kLineSelect + QStringLiteral("WHERE l.carino = ? AND l.stokno = ? "
                                                              "ORDER BY l.tarih DESC, l.stokhar_no DESC"),
                                 {carino, stokno})
                      : sql.exec(kLineSelect + QStringLiteral("WHERE l.carino = ? "
                                                              "ORDER BY l.tarih DESC, l.stokhar_no DESC"),
                                 {carino});
    c.result = lineTable(q);
}

// An open balance line of the caller's customer, named by its basket line and movement numbers.
struct OpenLine {
    // Stays false when no open line matched; every other field then keeps its zero default.
    bool found = false;
    qint64 stokharNo = 0;
    int stokno = 0;
    double miktar = 0, teslim = 0, kalan = 0, fiyat = 0, kdv = 0;
    // Holds ind1 to ind4, in that order.
    std::array<double, 4> rates{};
};

// The customer comes from the CARINO of the record in argument 0, not from a separate argument.
// Argument 2 is the line's sirano and argument 3 its stokhar_no. Argument 6, the barcode, is only
// length-checked and later quoted in the audit text. Closed lines (kapali = 1) are never found.
// who is filled in as an output for the caller's audit entry.
OpenLine findOpenLine(ServerCall& c, Sql& sql, Caller& who) {
    auto k = c.record<TSonucBilgisi>(0);
    who = authenticate(sql, k.get());
    requireCustomerFor(sql, who, k->CARINO());
    rules::checkLength(c.str(6), 30, QStringLiteral("Barkod"));
    QSqlQuery q = sql.exec(
        QStringLiteral("SELECT stokhar_no, stokno, miktar, teslimedilen, kalan, birimfiyat, kdv, ind1, "
                       "ind2, ind3, ind4 FROM siparis_satirlari WHERE stokhar_no = ? AND sirano = ? "
                       "AND carino = ? AND kapali = 0"),
        {c.i32(3), c.i32(2), k->CARINO()});
    OpenLine l;
    if (!q.next()) return l;
    l.found = true;
    l.stokharNo = q.value(0).toLongLong();
    l.stokno = q.value(1).toInt();
    l.miktar = q.value(2).toDouble();
    l.teslim = q.value(3).toDouble();
    l.kalan = q.value(4).toDouble();
    l.fiyat = q.value(5).toDouble();
    l.kdv = q.value(6).toDouble();
    l.rates = {q.value(7).toDouble(), q.value(8).toDouble(), q.value(9).toDouble(), q.value(10).toDouble()};
    return l;
}

// Recomputes gross, discount, net, tax and net unit price with rules::priceLine. Only r[0] is
// written back, as ind1. Both callers pass the line's own rates for r[1] to r[3], so ind2 to ind4
// stay valid.
void reprice(Sql& sql, const OpenLine& l, double miktar, double kalan, double fiyat,
             const std::array<double, 4>& r) {
    const auto a = rules::priceLine(fiyat, miktar, l.kdv, r);
    sql.exec(QStringLiteral(
                 "UPDATE siparis_satirlari SET miktar = ?, kalan = ?, birimfiyat = ?, ind1 = ?, tutar = ?, "
                 "indirimtutar = ?, nettutar = ?, vergitutari = ?, netbirimfiyat = ? WHERE stokhar_no = ?"),
             {miktar, kalan, fiyat, r[0], a.gross, a.discount, a.net, a.tax, a.netUnit, l.stokharNo});
    // The stock reservation moves by the change in balance: an old kalan of 5 and a new kalan of 3
    // subtract 2.
    sql.exec(QStringLiteral("UPDATE stoklar SET alinansiparis = alinansiparis + ? WHERE stokno = ?"),
             {kalan - l.kalan, l.stokno});
}

// BakiyeDuzenle: the open balance is removed (what was delivered stays on the order).
void bakiyeDuzenle(ServerCall& c, Sql& sql) {
    Caller who;
    const OpenLine l = findOpenLine(c, sql, who);
    // Returns 0 when no open line matched or nothing is left to remove.
    if (!l.found || l.kalan <= 0) {
        c.result = qint64(0);
        return;
    }
    // Closes the line. Miktar and teslimedilen are left as they are, so the delivered part stays
    // on the order.
    sql.exec(QStringLiteral("UPDATE siparis_satirlari SET kalan = 0, kapali = 1 WHERE stokhar_no = ?"),
             {l.stokharNo});
    // Releases the whole remaining balance from the item's reservation.
    sql.exec(QStringLiteral("UPDATE stoklar SET alinansiparis = alinansiparis - ? WHERE stokno = ?"),
             {l.kalan, l.stokno});
    audit(sql, who.sirano, 0, QStringLiteral("BakiyeDuzenle"),
          QStringLiteral("%1 %2: %3 kaldırıldı").arg(l.stokharNo).arg(c.str(6)).arg(l.kalan));
    c.result = qint64(1);
}

// BakiyeDegistir: the new open balance; the ordered quantity follows (delivered + balance).
void bakiyeDegistir(ServerCall& c, Sql& sql) {
    Caller who;
    const OpenLine l = findOpenLine(c, sql, who);
    // Argument 5 is the new open balance.
    const double bakiye = c.dbl(5);
    // The new balance must be a finite number above 0 and at most rules::kMaxQuantity; otherwise 0
    // is returned and nothing changes.
    if (!l.found || !std::isfinite(bakiye) || bakiye <= 0 || bakiye > rules::kMaxQuantity) {
        c.result = qint64(0);
        return;
    }
    // For example, teslim 4 with a new balance of 6 gives miktar 10 and kalan 6. The price and
    // discount rates are kept.
    reprice(sql, l, l.teslim + bakiye, bakiye, l.fiyat, l.rates);
    audit(sql, who.sirano, 0, QStringLiteral("BakiyeDegistir"),
          QStringLiteral("%1 %2: %3 -> %4").arg(l.stokharNo).arg(c.str(6)).arg(l.kalan).arg(bakiye));
    c.result = qint64(1);
}

// BakiyeFiyatDegistir: a manager sets the line's price and first discount.
void bakiyeFiyatDegistir(ServerCall& c, Sql& sql) {
    Caller who;
    const OpenLine l = findOpenLine(c, sql, who);
    // The type 2 check runs before the found test, so any other caller gets an error even for a
    // line that does not exist.
    if (who.type != 2) throw wire::ServerError(QStringLiteral("Fiyat değiştirme yetkiniz yok"));
    // Argument 7 is the new unit price and argument 8 the first discount rate in percent.
    const double fiyat = c.dbl(7), ind = c.dbl(8);
    // The price must be finite and strictly between 0 and 1e9; the discount must be finite and
    // between 0 and 100 inclusive.
    if (!l.found || !std::isfinite(fiyat) || fiyat <= 0 || fiyat >= 1e9 || !std::isfinite(ind) || ind < 0 ||
        ind > 100) {
        c.result = qint64(0);
        return;
    }
    auto r = l.rates;
    r[0] = ind;
    // Quantity and balance stay the same, so the stock reservation changes by kalan - l.kalan = 0.
    reprice(sql, l, l.miktar, l.kalan, fiyat, r);
    audit(sql, who.sirano, 0, QStringLiteral("BakiyeFiyatDegistir"),
          QStringLiteral("%1 %2: %3 %% %4").arg(l.stokharNo).arg(c.str(6)).arg(fiyat).arg(ind));
    c.result = qint64(1);
}

} // namespace

void registerOrderMethods(Dispatcher& d) {
    // Reference lists, order history and balance views are registered with addRead; saving an
    // order and the three balance edits are registered with addWrite.
    addRead(d, "TeslimVer", teslimVer);
    addRead(d, "KargoVer", kargoVer);
    addRead(d, "KargolarVer", kargolarVer);
    addWrite(d, "SiparisKaydet", siparisKaydet);
    addRead(d, "OncekiSiparisler", oncekiSiparisler);
    addRead(d, "SiparisAyrintisi2", siparisAyrintisi2);
    addRead(d, "SiparisAytintisiDip", siparisAytintisiDip);
    addRead(d, "BakiyelerVer2", bakiyelerVer2);
    addWrite(d, "BakiyeDuzenle", bakiyeDuzenle);
    addWrite(d, "BakiyeDegistir", bakiyeDegistir);
    addWrite(d, "BakiyeFiyatDegistir", bakiyeFiyatDegistir);
    addRead(d, "TumSiparislerVer", tumSiparislerVer);
}
