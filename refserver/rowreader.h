#pragma once
// Large answers built at the database's own pace: the rows of one SELECT read straight into a
// result table's columns. On SQLite the statement runs through the SQLite library on the
// connection's own handle (inside the caller's transaction), so that no QVariant is made and
// freed per cell and texts go from the database's UTF-8 to the table's UTF-8 untouched; on
// other databases it reads through QSqlQuery.

#include "database.h"
#include "platform/dataset/columnstore.h"

#include <QByteArrayView>

#include <memory>

struct sqlite3_stmt;

class RowReader {
public:
    RowReader(Sql& sql, const QString& select, const QVariantList& values = {});
    ~RowReader();
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;

    bool next();
    bool isNull(int i) const;
    qint64 integer(int i) const;
    double number(int i) const;
    // UTF-8 of a text column, valid until the next row.
    QByteArrayView utf8(int i) const;
    // Appends column i of the current row to `c`, as row `row`, converted to the column's type
    // (a null stays null).
    void appendTo(int i, ColumnData& c, qsizetype row) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    std::unique_ptr<QSqlQuery> q_; // the other databases
    mutable QByteArray text_;      // QSqlQuery's text of the last utf8() call
};

// Appending to a result table without QVariant: one cell each, then the row is counted.
namespace cells {
void appendNull(ColumnData& c, qsizetype row);
void appendNumber(ColumnData& c, qsizetype row, double v);
void appendText(ColumnData& c, qsizetype row, QByteArrayView utf8);
} // namespace cells
