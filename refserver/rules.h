#pragma once
// Business rules shared by the method areas: search folding, money rounding, the discount
// cascade, input limits and the small tables the handlers return.

#include "platform/dataset/columnstore.h"
#include "wire/value.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <map>
#include <memory>

namespace rules {

// Upper case with the Turkish letters folded to their plain Latin letters (İ/I/ı/i → I,
// Ş → S, Ğ → G, Ü → U, Ö → O, Ç → C): the form search keys are stored and compared in.
QString fold(const QString& s);
// The search key of a record: folded texts joined by blanks, and for code-like texts also the
// code with its punctuation and blanks taken out, so "0 986 494 104" finds "0986494104".
QString searchKey(const QStringList& texts, const QStringList& codes);
// The words of a search text, folded; empty for a blank text.
QStringList searchWords(const QString& text);
// A LIKE pattern that matches the word anywhere, with % and _ escaped by '!'.
QString likePattern(const QString& word);

// Two decimals, a half away from zero, on the decimal value as it reads with 15 significant
// digits (so 100.885 gives 100.89 and 1e10 stays 1e10): the client's rule.
double round2(double x);

// One line priced: gross = price × quantity; the four rates applied one after another (a rate
// of 0 or below skipped); discount = gross − net; tax = net × VAT / 100; all to two decimals.
struct LineAmounts {
    double gross = 0, discount = 0, net = 0, tax = 0, netUnit = 0;
};
LineAmounts priceLine(double price, double quantity, double vat, const std::array<double, 4>& rates);
// The VAT-inclusive unit price of a net unit price, as the add-to-basket dialog shows it.
double vatInclusive(double netUnit, double vat);
// The net unit price of a list price after the cascade (not rounded per step).
double cascade(double price, const std::array<double, 4>& rates);
long double cascadeExact(long double price, const std::array<double, 4>& rates);
// "10+5": the rates above 0 joined by '+', written without needless decimals; empty when none.
QString discountText(const std::array<double, 4>& rates);
// discountText as UTF-8, made once per set of rates: the rows of one answer mostly share a few.
class DiscountTexts {
public:
    const QByteArray& utf8(const std::array<double, 4>& rates);

private:
    std::map<std::array<double, 4>, QByteArray> seen_;
};
// Money as Turkish readers write it: 12.345,67.
QString money(double x);

// Limits of what a caller may send.
inline constexpr double kMaxQuantity = 10000;
// Raises a ServerError naming the field when the text is longer than the column holds.
void checkLength(const QString& text, int max, const QString& field);

// OLE Automation day numbers (the form dates are stored and sent in).
double oleDate(const QDate& d);
double oleNow();
QDate fromOle(double d);
QString timeText(); // the current time of day, hh:mm:ss

// Builds a result table from declared columns, one row at a time.
class Table {
public:
    struct Col {
        const char* name;
        FieldType type;
        int size = 0;
    };
    Table(std::initializer_list<Col> cols);
    explicit Table(const std::vector<Col>& cols);
    // Appends one row; values in column order. A missing or null value appends a null.
    void row(const QVariantList& values);
    // Appends every row of a query; the query's columns in the table's column order.
    void rows(QSqlQuery& q);
    qsizetype rowCount() const { return t_->rowCount; }
    wire::Value value() const { return t_; }
    std::shared_ptr<ColumnStore> store() const { return t_; }

private:
    std::shared_ptr<ColumnStore> t_;
};

} // namespace rules
