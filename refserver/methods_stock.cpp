// The catalogue: StokAraGetir, YenilerVer2, KampanyaliVer2.
#include "handlers.h"
#include "rowreader.h"

using rules::Table;

CustomerRates customerRates(Sql& sql, int carino) {
    CustomerRates r;
    QSqlQuery c =
        sql.exec(QStringLiteral("SELECT iskonto1, iskonto2 FROM cariler WHERE carino = ?"), {carino});
    if (c.next()) {
        r.own1 = c.value(0).toDouble();
        r.own2 = c.value(1).toDouble();
    }
    QSqlQuery g = sql.exec(QStringLiteral("SELECT anagrup, oran FROM grup_iskontolari"));
    while (g.next())
        r.group.insert(g.value(0).toString(), g.value(1).toDouble());
    return r;
}

std::array<double, 4> itemRates(const CustomerRates& r, const QString& anagrup, double extra, bool campaign) {
    if (campaign) return {extra, 0, 0, 0};
    return {r.own1, r.own2, r.group.value(anagrup, 0.0), extra};
}

namespace {

// The columns of every stock list (search, new stock, campaign stock).
const std::vector<Table::Col>& stockColumns() {
    static const std::vector<Table::Col> cols = {
        {"DURUM", FieldType::Integer},
        {"OEM1", FieldType::Text, 30},
        {"OEM2", FieldType::Text, 30},
        {"OEM3", FieldType::Text, 30},
        {"BARKOD", FieldType::Text, 30},
        {"FINISHKOD", FieldType::Text, 30},
        {"ARAMA", FieldType::Text, 200},
        {"URETICIKODU", FieldType::Text, 30},
        {"ADI", FieldType::Text, 100},
        {"OEM4", FieldType::Text, 30},
        {"STOK_STOKNO", FieldType::Integer},
        {"RESIM", FieldType::Integer},
        {"BARKOD_BARKODNO", FieldType::Text, 30},
        {"DIGERADI", FieldType::Text, 100},
        {"DPKOD", FieldType::Text, 30},
        {"OEMNO", FieldType::Text, 30},
        {"BIRIM", FieldType::Text, 10},
        {"MARKA", FieldType::Text, 30},
        {"MODEL", FieldType::Text, 60},
        {"ANAGRUP", FieldType::Text, 30},
        {"ALTGRUP", FieldType::Text, 30},
        {"DEPARTMAN", FieldType::Text, 30},
        {"OZELKOD", FieldType::Text, 30},
        {"KALAN", FieldType::Float},
        {"PKOD", FieldType::Text, 30},
        {"KDV", FieldType::Float},
        {"ALINANSIPARIS", FieldType::Float},
        {"VERILENSIPARIS", FieldType::Float},
        {"LISTEFIYAT1", FieldType::Float},
        {"KAMPFIYAT", FieldType::Float},
        {"ESKIFIYAT", FieldType::Float},
        {"FIYAT", FieldType::Float},
        {"Y", FieldType::Integer},
        {"K", FieldType::Integer},
        {"IND1", FieldType::Float},
        {"IND2", FieldType::Float},
        {"IND3", FieldType::Float},
        {"IND4", FieldType::Float},
        {"INDIRIM", FieldType::Float},
        {"INDIRIMYAZI", FieldType::Text, 30},
        {"NETFIYAT", FieldType::Float},
        {"KDVDAHIL", FieldType::Float},
    };
    return cols;
}

const QString kStockSelect = QStringLiteral(
    "SELECT durum, oem1, oem2, oem3, barkod, finishkod, arama, ureticikodu, adi, oem4, stokno, resim, "
    "barkodno, "
    "digeradi, dpkod, oemno, birim, marka, model, anagrup, altgrup, departman, ozelkod, kalan, pkod, kdv, "
    "alinansiparis, verilensiparis, listefiyat, kampfiyat, yeni, kampanya, ekiskonto FROM stoklar ");

constexpr int kMaxRows = 1000;

// Rows of kStockSelect priced for one customer. In the campaign list FIYAT is the campaign
// price and ESKIFIYAT the list price; elsewhere FIYAT is what goes into the basket.
Table stockTable(Sql& sql, const QString& select, const QVariantList& values, const CustomerRates& rates) {
    RowReader q(sql, select, values);
    Table t(stockColumns());
    ColumnStore& store = *t.store();
    rules::DiscountTexts discounts;
    auto put = [&](int col, qsizetype row, double v) {
        cells::appendNumber(store.columns[size_t(col)], row, v);
    };
    for (qsizetype row = 0; q.next(); ++row) {
        for (int i = 0; i <= 27; ++i) // DURUM .. VERILENSIPARIS
            q.appendTo(i, store.columns[size_t(i)], row);
        const double list = q.number(28);
        const double camp = q.number(29);
        const int yeni = int(q.integer(30));
        const bool campaign = q.integer(31) == 1 && camp > 0;
        const double extra = q.number(32);
        const double price = campaign ? camp : list;
        const auto r = itemRates(rates, QString::fromUtf8(q.utf8(19)), extra, campaign);
        const double net = rules::round2(double(rules::cascadeExact(price, r)));
        const double total = price > 0 ? rules::round2((1.0 - rules::cascade(1.0, r)) * 100.0) : 0.0;
        put(28, row, list);
        put(29, row, campaign ? camp : 0.0);
        put(30, row, list);
        put(31, row, price);
        put(32, row, yeni);
        put(33, row, campaign ? 1 : 0);
        for (int k = 0; k < 4; ++k)
            put(34 + k, row, r[size_t(k)]);
        put(38, row, total);
        cells::appendText(store.columns[39], row, discounts.utf8(r));
        put(40, row, net);
        put(41, row, rules::vatInclusive(net, q.number(25)));
        store.rowCount = row + 1;
    }
    return t;
}

// The customer whose prices a list shows; representatives without a chosen customer see list prices.
CustomerRates ratesFor(Sql& sql, const Caller& who, int carino) {
    if (carino == 0 && who.representative()) return customerRates(sql, 0);
    requireCustomerFor(sql, who, carino);
    return customerRates(sql, carino);
}

QString ftsPhrase(const QString& word) {
    return QLatin1Char('"') + QString(word).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// The items whose folded search key holds every word (each anywhere, blanks included as typed:
// the words are the search text's blank-separated parts), in list order (highest state first,
// then by code), at most kMaxRows. Each database's index only narrows the rows to read; the
// answer is always what the words on the key give.
struct Select {
    QString text;
    QVariantList values;
};

// A text array as PostgreSQL reads it: every element quoted.
QString pgTextArray(const QStringList& items) {
    QString out = QStringLiteral("{");
    for (const QString& s : items) {
        if (out.size() > 1) out += QLatin1Char(',');
        out += QLatin1Char('"') + QString(s)
                                      .replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                                      .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        out += QLatin1Char('"');
    }
    return out + QLatin1Char('}');
}

// PostgreSQL: stok_arama_bul reads stok_arama's index of each key's characters, pairs and triples
// block by block along the list order (see schema_postgresql.sql) and gives the numbers of the
// first page; their rows are then read in list order.
Select searchStockPostgres(const QStringList& words, const Select& walk) {
    if (words.isEmpty()) return walk;
    QStringList terms, longWords;
    for (const QString& w : words) {
        const std::u32string chars = w.toStdU32String();
        if (chars.size() <= 3) {
            terms << w;
            continue;
        }
        for (size_t i = 0; i + 3 <= chars.size(); ++i)
            terms << QString::fromStdU32String(chars.substr(i, 3));
        longWords << w;
    }
    terms.removeDuplicates();
    longWords.removeDuplicates();
    return {kStockSelect +
                QStringLiteral("WHERE stokno = ANY (COALESCE((SELECT stok_arama_bul(CAST(? AS TEXT[]), "
                               "CAST(? AS TEXT[]), %1)), '{}')) ORDER BY durum DESC, finishkod")
                    .arg(kMaxRows),
            {pgTextArray(terms), pgTextArray(longWords)}};
}

// SQLite: when the trigram index finds at most `indexedLimit` items, those are fetched and
// sorted; with more, the words are common and walking the list order finds the first page
// sooner. Words of two letters use the index too (through the trigrams that start with them);
// single letters are checked on the key with LIKE.
Select searchStock(Sql& sql, const QStringList& words, int indexedLimit) {
    QString where;
    QVariantList values;
    for (const QString& w : words) {
        where += where.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral(" AND ");
        where += QStringLiteral("arama_anahtari LIKE ? ESCAPE '!'");
        values << rules::likePattern(w);
    }
    const QString order = QStringLiteral(" ORDER BY durum DESC, finishkod LIMIT %1").arg(kMaxRows);
    const Select walk{kStockSelect + where + order, values};
    if (sql.isPostgres()) return searchStockPostgres(words, walk);

    // SQLite: one FTS5 expression for all the words of two letters or more. A trigram phrase
    // matches exactly where the word is a substring of the key, so only single letters are left
    // for LIKE.
    QStringList parts;
    QString shortWhere;
    QVariantList shortValues;
    for (const QString& w : words) {
        if (w.size() >= 3) {
            parts << ftsPhrase(w);
        } else if (w.size() == 2) {
            // The trigrams that start with the two letters.
            QString upper = w;
            upper[1] = QChar(upper[1].unicode() + 1);
            QSqlQuery t =
                sql.exec(QStringLiteral("SELECT term FROM stok_arama_terimler WHERE term >= ? AND term < ?"),
                         {w, upper});
            QStringList any;
            while (t.next())
                any << ftsPhrase(t.value(0).toString());
            t.finish();
            if (any.isEmpty()) return {kStockSelect + QStringLiteral("WHERE 0 = 1"), {}}; // in no key
            parts << QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        } else {
            shortWhere += QStringLiteral(" AND arama_anahtari LIKE ? ESCAPE '!'");
            shortValues << rules::likePattern(w);
        }
    }
    if (parts.isEmpty()) return walk;
    // The items the index finds, read once: when they are few enough they go on as a list.
    RowReader ids(sql,
                  QStringLiteral("SELECT rowid FROM stok_arama WHERE stok_arama MATCH ? LIMIT %1")
                      .arg(indexedLimit + 1),
                  {parts.join(QStringLiteral(" AND "))});
    QByteArray list("[");
    int found = 0;
    while (ids.next()) {
        if (++found > indexedLimit) return walk; // common words: the first page lies near the start
        if (found > 1) list += ',';
        list += QByteArray::number(ids.integer(0));
    }
    list += ']';
    // The first page of those items in list order (from stoklar_no_sira alone when no single
    // letter needs the key), then their rows.
    QString select = kStockSelect;
    select.replace(
        QStringLiteral(" FROM stoklar "),
        QStringLiteral(
            " FROM (SELECT stokno AS k FROM (SELECT value AS r FROM json_each(?)) m CROSS JOIN stoklar %1 "
            "ON stokno = m.r WHERE 1 = 1%2 ORDER BY durum DESC, finishkod LIMIT %3) top CROSS JOIN "
            "stoklar ON stokno = top.k ")
            .arg(shortWhere.isEmpty() ? QStringLiteral("INDEXED BY stoklar_no_sira") : QString(), shortWhere)
            .arg(kMaxRows));
    return {select + QStringLiteral(" ORDER BY durum DESC, finishkod"),
            QVariantList{QString::fromLatin1(list)} + shortValues};
}

void stokAraGetir(ServerCall& c, Sql& sql) {
    const QString kod = c.str(0);
    rules::checkLength(kod, 100, QStringLiteral("Arama metni"));
    auto bilgi = c.record<TSonucBilgisi>(1);
    const Caller who = authenticate(sql, bilgi.get());
    const CustomerRates rates = ratesFor(sql, who, bilgi->CARINO());
    const int limit = appOf(c).db.options().indexedSearchLimit;
    const Select s = searchStock(sql, rules::searchWords(kod), limit > 0 ? limit : 20000);
    c.result = stockTable(sql, s.text, s.values, rates).value();
}

void yenilerVer2(ServerCall& c, Sql& sql) {
    const int carino = c.i32(0);
    requireCustomer(sql, carino);
    c.result =
        stockTable(sql,
                   kStockSelect + QStringLiteral("WHERE yeni = 1 ORDER BY finishkod LIMIT %1").arg(kMaxRows),
                   {}, customerRates(sql, carino))
            .value();
}

void kampanyaliVer2(ServerCall& c, Sql& sql) {
    const int carino = c.i32(0);
    requireCustomer(sql, carino);
    c.result =
        stockTable(sql,
                   kStockSelect +
                       QStringLiteral("WHERE kampanya = 1 AND kampfiyat > 0 ORDER BY finishkod LIMIT %1")
                           .arg(kMaxRows),
                   {}, customerRates(sql, carino))
            .value();
}

} // namespace

void registerStockMethods(Dispatcher& d) {
    addRead(d, "StokAraGetir", stokAraGetir);
    addRead(d, "YenilerVer2", yenilerVer2);
    addRead(d, "KampanyaliVer2", kampanyaliVer2);
}
