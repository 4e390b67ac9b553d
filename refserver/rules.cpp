/*
 * Provides Turkish-aware folding for search keys and words, LIKE escaping, two-decimal money
 * rounding and the discount cascade. It also converts OLE day numbers and offers Table, a
 * row-at-a-time builder over a shared ColumnStore. priceLine works in long double and rounds each
 * amount only at the end. DiscountTexts keeps discountText's UTF-8 for each set of rates.
 */
#include "rules.h"

#include "platform/dataset/numberformat.h"

#include "wire/error.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlRecord>

#include <cmath>

namespace rules {

// Works one UTF-16 unit at a time, so the result has the input's length; "şişli" gives "SISLI".
QString fold(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case 0x0130: // İ
        case 0x0131: // ı
        case u'i':
            out += u'I';
            break;
        case 0x015E: // Ş
        case 0x015F:
            out += u'S';
            break;
        case 0x011E: // Ğ
        case 0x011F:
            out += u'G';
            break;
        case 0x00DC: // Ü
        case 0x00FC:
            out += u'U';
            break;
        case 0x00D6: // Ö
        case 0x00F6:
            out += u'O';
            break;
        case 0x00C7: // Ç
        case 0x00E7:
            out += u'C';
            break;
        default:
            out += c.toUpper();
        }
    }
    return out;
}

namespace {
// Keeps only letters and digits: "A-12/B" gives "A12B".
QString compact(const QString& folded) {
    QString out;
    for (QChar c : folded)
        if (c.isLetterOrNumber()) out += c;
    return out;
}
} // namespace

QString searchKey(const QStringList& texts, const QStringList& codes) {
    QStringList parts;
    for (const QString& t : texts)
        if (!t.trimmed().isEmpty()) parts << fold(t.simplified());
    for (const QString& c : codes) {
        const QString f = fold(c.simplified());
        if (f.isEmpty()) continue;
        parts << f;
        const QString k = compact(f);
        if (k != f && !k.isEmpty()) parts << k;
    }
    // Every part sits between blanks, the first and last too: texts {"Fren Balatası"} with codes
    // {"0 986"} give " FREN BALATASI 0 986 0986 ".
    return QLatin1Char(' ') + parts.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

QStringList searchWords(const QString& text) {
    // Only spaces split; a tab stays inside a word.
    return fold(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString likePattern(const QString& word) {
    QString w = word;
    // '!' is doubled first so the escapes added next are not doubled again: "50%" gives "%50!%%".
    // The LIKE must name '!' as its escape.
    w.replace(QLatin1Char('!'), QStringLiteral("!!"));
    w.replace(QLatin1Char('%'), QStringLiteral("!%"));
    w.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + w + QLatin1Char('%');
}

double round2(double x) {
    return roundDecimal(x, 2);
}

double cascade(double price, const std::array<double, 4>& rates) {
    return double(cascadeExact(price, rates));
}

long double cascadeExact(long double price, const std::array<double, 4>& rates) {
    long double v = price;
    for (double r : rates)
        if (r > 0) v -= v * r / 100;
    return v;
}

double vatInclusive(double netUnit, double vat) {
    return round2(double(netUnit * (static_cast<long double>(vat) / 100 + 1)));
}

LineAmounts priceLine(double price, double quantity, double vat, const std::array<double, 4>& rates) {
    LineAmounts a;
    // Extended precision until each amount is rounded, as the client's preview computes it,
    // so the stored line and the dialog agree to the cent.
    const long double gross = static_cast<long double>(price) * quantity;
    // Price 12.5, quantity 4, VAT 20, rates {10,5,0,0}: gross 50, net 42.75, discount 7.25, tax
    // 8.55, net unit 10.6875 rounded to 10.69.
    a.gross = round2(double(gross));
    a.net = round2(double(cascadeExact(gross, rates)));
    // Taken from the already rounded gross and net, so discount and net add back to gross.
    a.discount = round2(a.gross - a.net);
    a.tax = round2(double(static_cast<long double>(a.net) * vat / 100));
    // A zero quantity gives 0 rather than a division by zero.
    a.netUnit = quantity != 0 ? round2(double(a.net / static_cast<long double>(quantity))) : 0;
    return a;
}

QString discountText(const std::array<double, 4>& rates) {
    QStringList parts;
    // The Turkish locale writes a decimal comma: rates {12.5,5,0,0} give "12,5+5".
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    for (double r : rates)
        if (r > 0) parts << tr.toString(round2(r), 'g', 12);
    return parts.join(QLatin1Char('+'));
}

const QByteArray& DiscountTexts::utf8(const std::array<double, 4>& rates) {
    // Keyed on the exact four doubles. The returned reference stays valid because std::map nodes
    // do not move when others are added.
    auto it = seen_.find(rates);
    if (it == seen_.end()) it = seen_.emplace(rates, discountText(rates).toUtf8()).first;
    return it->second;
}

QString money(double x) {
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(round2(x), 'f', 2);
}

// Counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as two.
void checkLength(const QString& text, int max, const QString& field) {
    if (text.size() > max)
        throw wire::ServerError(QStringLiteral("%1 en çok %2 karakter olabilir (%3 karakter geldi)")
                                    .arg(field)
                                    .arg(max)
                                    .arg(text.size()));
}

double oleDate(const QDate& d) {
    return double(QDate(1899, 12, 30).daysTo(d));
}

double oleNow() {
    return toOleDate(QDateTime::currentDateTime());
}

QDate fromOle(double d) {
    // Flooring drops the time of day, so 45000.75 falls on day 45000.
    return QDate(1899, 12, 30).addDays(qint64(std::floor(d)));
}

QString timeText() {
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

Table::Table(std::initializer_list<Col> cols)
    : Table(std::vector<Col>(cols)) {}

Table::Table(const std::vector<Col>& cols)
    : t_(std::make_shared<ColumnStore>()) {
    for (const Col& c : cols)
        t_->addColumn(QString::fromUtf8(c.name), c.type, c.size);
}

void Table::row(const QVariantList& values) {
    t_->appendRow(values);
}

// Reads exactly as many columns as the table has, by position; further query columns are ignored.
void Table::rows(QSqlQuery& q) {
    const int n = int(t_->columns.size());
    QVariantList values;
    values.reserve(n);
    while (q.next()) {
        values.clear();
        for (int i = 0; i < n; ++i)
            values << q.value(i);
        t_->appendRow(values);
    }
}

} // namespace rules
