/*
 * Reads the rows of one SELECT in one of two ways. When the Qt connection uses QSQLITE and exposes
 * its sqlite3 handle, it goes through the SQLite C library; otherwise it uses a QSqlQuery. Every
 * accessor branches on whether stmt_ is set. The cells functions append one typed cell to a
 * ColumnData and keep its null map in step. appendTo chooses among them from the cell's SQLite
 * storage class and the column's declared type.
 */
#include "rowreader.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

// A null result, for another driver or a handle of another type name, sends the constructor to the
// QSqlQuery path.
sqlite3* sqliteHandle(QSqlDatabase& db) {
    if (db.driverName() != QLatin1String("QSQLITE")) return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.data());
}

// The null map grows with the rows once the column holds a null.
void keepNullMap(ColumnData& c, qsizetype row) {
    // Bytes covering rows 0 through row, eight rows to a byte: row 0 and row 7 need 1, row 8 needs
    // 2. An empty map stays empty; an existing one is padded with zero bytes.
    const qsizetype need = (row + 8) / 8;
    if (!c.nulls.isEmpty() && c.nulls.size() < need) c.nulls.resize(need, '\0');
}

} // namespace

namespace cells {

// Appends a zero, false or empty value of the column's type so the values stay one per row, then
// marks the row null.
void appendNull(ColumnData& c, qsizetype row) {
    switch (c.type) {
    case FieldType::Integer:
        c.appendInt32(0);
        break;
    case FieldType::LargeInt:
        c.appendInt64(0);
        break;
    case FieldType::Float:
    case FieldType::Date:
        c.appendDouble(0);
        break;
    case FieldType::Boolean:
        c.appendBool(false);
        break;
    case FieldType::Text:
    case FieldType::Blob:
        c.appendBytes({});
        break;
    }
    c.setNull(row, true);
}

// Integer columns truncate toward zero (3.9 gives 3), and Boolean is true for any non-zero value.
// Text columns get the shortest form that reads back the same, so 0.1 gives "0.1".
void appendNumber(ColumnData& c, qsizetype row, double v) {
    switch (c.type) {
    case FieldType::Integer:
        c.appendInt32(qint32(v));
        break;
    case FieldType::LargeInt:
        c.appendInt64(qint64(v));
        break;
    case FieldType::Float:
    case FieldType::Date:
        c.appendDouble(v);
        break;
    case FieldType::Boolean:
        c.appendBool(v != 0);
        break;
    case FieldType::Text:
    case FieldType::Blob:
        c.appendText(QString::number(v, 'g', QLocale::FloatingPointShortest));
        break;
    }
    keepNullMap(c, row);
}

void appendText(ColumnData& c, qsizetype row, QByteArrayView utf8) {
    if (c.type == FieldType::Text || c.type == FieldType::Blob) {
        c.appendBytes(utf8);
        keepNullMap(c, row);
        return;
    }
    // A number column given a text: as QVariant would convert it.
    c.appendValue(QString::fromUtf8(utf8), row);
}

} // namespace cells

RowReader::RowReader(Sql& sql, const QString& select, const QVariantList& values) {
    if (sqlite3* h = sqliteHandle(sql.db())) {
        const QByteArray text = select.toUtf8();
        // Only prepares; the statement first runs on the first next(). SQLite parameters count
        // from 1, hence i + 1 below.
        if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK)
            throw wire::ServerError(
                QStringLiteral("Veritabanı hatası: %1").arg(QString::fromUtf8(sqlite3_errmsg(h))));
        for (int i = 0; i < values.size(); ++i) {
            const QVariant v = bindable(values[i]);
            int rc = SQLITE_OK;
            // Integral and Bool values bind as 64-bit integers (true as 1), Double as a double,
            // anything else as UTF-8 text.
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(stmt_, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt_, i + 1, v.toDouble());
                break;
            default: {
                const QByteArray b = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which b's end with this block
                // requires.
                rc = sqlite3_bind_text(stmt_, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
            }
            if (rc != SQLITE_OK) {
                // A throwing constructor gets no destructor call, so the statement is finalized
                // here.
                sqlite3_finalize(stmt_);
                stmt_ = nullptr;
                throw wire::ServerError(
                    QStringLiteral("Veritabanı hatası: %1").arg(QString::fromUtf8(sqlite3_errmsg(h))));
            }
        }
        return;
    }
    q_ = std::make_unique<QSqlQuery>(sql.exec(select, values));
}

RowReader::~RowReader() {
    if (stmt_) sqlite3_finalize(stmt_);
    if (q_) q_->finish();
}

bool RowReader::next() {
    if (!stmt_) return q_->next();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw wire::ServerError(QStringLiteral("Veritabanı hatası: %1")
                                .arg(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_)))));
}

bool RowReader::isNull(int i) const {
    return stmt_ ? sqlite3_column_type(stmt_, i) == SQLITE_NULL : q_->isNull(i);
}

qint64 RowReader::integer(int i) const {
    return stmt_ ? sqlite3_column_int64(stmt_, i) : q_->value(i).toLongLong();
}

double RowReader::number(int i) const {
    return stmt_ ? sqlite3_column_double(stmt_, i) : q_->value(i).toDouble();
}

QByteArrayView RowReader::utf8(int i) const {
    if (stmt_) {
        // Points into SQLite's buffer until the next step; a NULL cell gives a null pointer and
        // length 0.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return QByteArrayView(p, sqlite3_column_bytes(stmt_, i));
    }
    // Copied into text_ so the view outlives this call; the next utf8() call replaces it.
    text_ = q_->value(i).toString().toUtf8();
    return text_;
}

void RowReader::appendTo(int i, ColumnData& c, qsizetype row) const {
    if (!stmt_) {
        if (q_->isNull(i))
            cells::appendNull(c, row);
        else
            c.appendValue(q_->value(i), row);
        return;
    }
    // The cell's storage class picks the path; whatever breaks out below goes in as the cell's
    // text.
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
        cells::appendNull(c, row);
        return;
    case SQLITE_INTEGER:
        if (c.type == FieldType::Integer) {
            c.appendInt32(qint32(sqlite3_column_int64(stmt_, i)));
            keepNullMap(c, row);
            return;
        }
        if (c.type == FieldType::LargeInt) {
            c.appendInt64(sqlite3_column_int64(stmt_, i));
            keepNullMap(c, row);
            return;
        }
        // An integer into a text or blob column takes SQLite's text of it, so 42 becomes "42".
        if (c.type == FieldType::Text || c.type == FieldType::Blob) break;
        cells::appendNumber(c, row, double(sqlite3_column_int64(stmt_, i)));
        return;
    case SQLITE_FLOAT:
        if (c.type == FieldType::Text || c.type == FieldType::Blob) break;
        cells::appendNumber(c, row, sqlite3_column_double(stmt_, i));
        return;
    // TEXT and BLOB cells arrive as bytes; cells::appendText converts them for number columns.
    default:
        break;
    }
    cells::appendText(c, row, utf8(i));
}
