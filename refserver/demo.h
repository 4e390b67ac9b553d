#pragma once
// The demo database: a distributor with a catalogue of Turkish auto parts, customers, two
// representatives, baskets, orders in every status, open balances, statements with invoices
// and collections, published files, banners, advertisements and announcements.
// Deterministic: the same options give the same data.

#include <QByteArray>
#include <QDate>
#include <QString>

class Database;

struct DemoOptions {
    int stockCount = 3000;
    int customerCount = 48;
    quint64 seed = 20240915;
    // The day the data is dated around (orders of the last months, overdue invoices).
    QDate today = QDate::currentDate();

    // A small fixture for tests: 60 items, 6 customers.
    static DemoOptions small() {
        DemoOptions o;
        o.stockCount = 60;
        o.customerCount = 6;
        return o;
    }
};

// Fills a database whose schema exists and whose catalogue is empty. Returns false with the
// reason in `error`.
bool fillDemoDatabase(Database& db, const DemoOptions& o, QString* error);
// Creates (or fills, when it has no catalogue) the SQLite database at `path`.
bool createDemoDatabase(const QString& path, const DemoOptions& o, QString* error = nullptr);

// Demo identities, bound to the demo users in every demo database.
namespace demo {
inline constexpr const char* kDealerIdentity = "DEMO-BAYI";
inline constexpr const char* kRepresentativeIdentity = "DEMO-TEMSILCI";
inline constexpr const char* kManagerIdentity = "DEMO-MUDUR";
inline constexpr const char* kWorkshopIdentity = "DEMO-USTA";
inline constexpr const char* kInactiveIdentity = "DEMO-PASIF";
inline constexpr const char* kPassword = "1234";

// Small documents the demo publishes (also used by tests): a one-page PDF with text lines, a
// workbook with one sheet of texts, a word-processor document with paragraphs (all built here,
// no outside program needed).
QByteArray simplePdf(const QString& title, const QStringList& lines);
QByteArray simpleXlsx(const QList<QStringList>& rows);
QByteArray simpleDocx(const QStringList& paragraphs);
} // namespace demo
