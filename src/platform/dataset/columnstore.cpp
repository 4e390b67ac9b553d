/*
 * Converts QVariants to typed cells and stores them column by column. Fixed-width types go into
 * one packed little-endian data array. Text and Blob are stored as concatenated bytes plus a
 * 4-byte end offset per row. Nulls go into an optional bitmap with one bit per row, where an empty
 * map means no row is null. toCell is the single conversion path behind appendValue, and
 * cellToVariant and valueAt turn cells back into QVariants. appendRow and addColumn keep every
 * column at rowCount rows, and validate checks the same shape on tables filled by other means.
 * Date cells hold day numbers counted from kOleEpoch.
 */
#include "platform/dataset/columnstore.h"

#include "platform/dataset/cellvalue.h"
#include "platform/dataset/numberformat.h"

#include <QLocale>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

// Cells are memcpy'd to and from the wire's little-endian layout without swapping.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "column cells assume a little-endian host");

// Accepts every int from Integer's value up to Blob's value; the cast in validate relies on this
// range check.
bool isValidFieldType(int t) {
    return t >= int(FieldType::Integer) && t <= int(FieldType::Blob);
}

const char* fieldTypeName(FieldType t) {
    switch (t) {
    case FieldType::Integer:
        return "Integer";
    case FieldType::LargeInt:
        return "LargeInt";
    case FieldType::Float:
        return "Float";
    case FieldType::Text:
        return "Text";
    case FieldType::Date:
        return "Date";
    case FieldType::Boolean:
        return "Boolean";
    case FieldType::Blob:
        return "Blob";
    }
    return "?";
}

// Bytes per row in the data array. Zero marks a variable-width type whose row boundaries live in
// ends.
int fixedWidth(FieldType t) {
    switch (t) {
    case FieldType::Integer:
        return 4;
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Date:
        return 8;
    case FieldType::Boolean:
        return 1;
    case FieldType::Text:
    case FieldType::Blob:
        return 0;
    }
    return 0;
}

namespace {

// Rows a column physically holds, read from its own arrays (setNull has no rowCount at hand).
qsizetype rowsHeld(const ColumnData& c) {
    // Example: an Integer column with 12 data bytes holds 3 rows; a Text column with 8 bytes of
    // ends holds 2.
    const int w = fixedWidth(c.type);
    return w > 0 ? c.data.size() / w : c.ends.size() / 4;
}

// Reads the end offset stored 4·row bytes into ends; row must be below rowsHeld.
quint32 endAt(const ColumnData& c, qsizetype row) {
    return qFromLittleEndian<quint32>(c.ends.constData() + row * 4);
}

// Keeps a non-empty null map covering every held row, so isNull never reads past it.
void growNullMap(ColumnData& c, qsizetype rows) {
    // Example: 9 rows need 2 bytes. An empty map is left empty, because empty means no nulls and
    // there is nothing to extend.
    const qsizetype need = (rows + 7) / 8;
    if (!c.nulls.isEmpty() && c.nulls.size() < need) c.nulls.resize(need, '\0');
}

bool isIntegral(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isFloating(int typeId) {
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

bool isString(int typeId) {
    return typeId == QMetaType::QString || typeId == QMetaType::QByteArray;
}

// Unsigned 64-bit values above the qint64 maximum are rejected before the cast. Bool counts as
// integral, so true becomes 1. Types that are not integral, floating or string leave ok false and
// fail.
bool toInteger(const QVariant& v, qint64 lo, qint64 hi, CellValue* out) {
    const int t = v.typeId();
    bool ok = false;
    qint64 n = 0;
    if (isIntegral(t)) {
        if (t == QMetaType::ULongLong || t == QMetaType::ULong) {
            const qulonglong u = v.toULongLong(&ok);
            ok = ok && u <= qulonglong(std::numeric_limits<qint64>::max());
            n = qint64(u);
        } else {
            n = v.toLongLong(&ok);
        }
    } else if (isFloating(t)) {
        const double d = v.toDouble();
        // The limits are exact doubles for the 32-bit range; for 64-bit stay strictly inside.
        ok = std::isfinite(d) && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18;
        // llround rounds halves away from zero, so 2.5 becomes 3. The range check below still
        // applies: 3e9 passes here but fails for Integer.
        if (ok) n = qint64(std::llround(d));
    } else if (isString(t)) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) {
            out->null = true;
            return true;
        }
        // A text that is not a whole decimal number, such as "12.5" or "12x", leaves ok false and
        // is rejected.
        n = s.toLongLong(&ok);
    }
    if (!ok || n < lo || n > hi) return false;
    out->null = false;
    out->i = n;
    return true;
}

bool toFloat(const QVariant& v, CellValue* out) {
    const int t = v.typeId();
    if (isIntegral(t) || isFloating(t)) {
        out->null = false;
        out->d = v.toDouble();
        return true;
    }
    if (isString(t)) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) {
            out->null = true;
            return true;
        }
        bool ok = false;
        // Parsed with the current locale. When parsing fails, the cell is still marked non-null
        // but false is returned, and appendValue then stores null.
        out->d = parseLocaleFloat(s, QLocale(), &ok);
        out->null = false;
        return ok;
    }
    return false;
}

bool toDate(const QVariant& v, CellValue* out) {
    const int t = v.typeId();
    QDateTime dt;
    if (t == QMetaType::QDateTime) {
        dt = v.toDateTime();
    } else if (t == QMetaType::QDate) {
        dt = QDateTime(v.toDate(), QTime(0, 0));
    } else if (isIntegral(t) || isFloating(t)) {
        out->null = false;
        out->d = v.toDouble(); // already a day number
        return std::isfinite(out->d);
    } else if (isString(t)) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) {
            out->null = true;
            return true;
        }
        // Tried in order: ISO date-time, ISO date, the locale's short date-time, then the locale's
        // short date. The date-only forms are given midnight.
        dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(s, Qt::ISODate);
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid()) dt = QLocale().toDateTime(s, QLocale::ShortFormat);
        if (!dt.isValid()) {
            const QDate d = QLocale().toDate(s, QLocale::ShortFormat);
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
    }
    if (!dt.isValid()) return false;
    out->null = false;
    out->d = toOleDate(dt);
    return true;
}

bool toBoolean(const QVariant& v, CellValue* out) {
    const int t = v.typeId();
    // Any nonzero integer is true, for example 2 becomes 1. Floating-point values are not accepted
    // and fall through to false.
    if (isIntegral(t)) {
        out->null = false;
        out->i = v.toLongLong() != 0;
        return true;
    }
    if (isString(t)) {
        const QString s = v.toString().trimmed();
        out->null = s.isEmpty();
        if (out->null) return true;
        // Case-insensitive "true"/"false" and the exact texts "1"/"0" are accepted; anything else,
        // such as "yes", fails.
        if (s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"1") {
            out->i = 1;
            return true;
        }
        if (s.compare(u"false", Qt::CaseInsensitive) == 0 || s == u"0") {
            out->i = 0;
            return true;
        }
    }
    return false;
}

} // namespace

// Reset first, so fields from an earlier conversion never leak. An invalid or nullptr variant
// gives a null cell and counts as success.
bool toCell(const QVariant& v, FieldType type, CellValue* out) {
    *out = CellValue();
    if (!v.isValid() || v.typeId() == QMetaType::Nullptr) return true;
    switch (type) {
    case FieldType::Integer:
        return toInteger(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), out);
    case FieldType::LargeInt:
        return toInteger(v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), out);
    case FieldType::Float:
        return toFloat(v, out);
    case FieldType::Date:
        return toDate(v, out);
    case FieldType::Boolean:
        return toBoolean(v, out);
    case FieldType::Text:
        if (!v.canConvert<QString>()) return false;
        out->null = false;
        out->bytes = v.toString().toUtf8();
        return true;
    case FieldType::Blob:
        if (!v.canConvert<QByteArray>()) return false;
        out->null = false;
        // A QString goes in as UTF-8 bytes. Other convertible types go through toByteArray.
        out->bytes = v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
        return true;
    }
    return false;
}

// The reverse of toCell. Integer narrows through int, and Date is rebuilt with fromOleDate.
QVariant cellToVariant(const CellValue& c, FieldType type) {
    if (c.null) return QVariant();
    switch (type) {
    case FieldType::Integer:
        return QVariant(int(c.i));
    case FieldType::LargeInt:
        return QVariant(qlonglong(c.i));
    case FieldType::Float:
        return QVariant(c.d);
    case FieldType::Date:
        return QVariant(fromOleDate(c.d));
    case FieldType::Boolean:
        return QVariant(c.i != 0);
    case FieldType::Text:
        return QVariant(QString::fromUtf8(c.bytes));
    case FieldType::Blob:
        return QVariant(c.bytes);
    }
    return QVariant();
}

// Clearing touches only bits the map already covers and never grows it. Setting grows the map to
// cover the larger of the held rows and row+1. Example: with 3 rows held, setting row 10 gives 11
// rows and 2 bytes, and row 10 is byte 1, bit 2.
void ColumnData::setNull(qsizetype row, bool null) {
    if (!null) {
        if (row < nulls.size() * 8) nulls[row >> 3] = char(quint8(nulls[row >> 3]) & ~(1u << (row & 7)));
        return;
    }
    const qsizetype rows = std::max(rowsHeld(*this), row + 1);
    const qsizetype need = (rows + 7) / 8;
    if (nulls.size() < need) nulls.resize(need, '\0');
    nulls[row >> 3] = char(quint8(nulls[row >> 3]) | (1u << (row & 7)));
}

QByteArrayView ColumnData::bytesAt(qsizetype row) const {
    const quint32 end = endAt(*this, row);
    // Each row starts where the previous one ends; row 0 starts at 0.
    const quint32 start = row == 0 ? 0 : endAt(*this, row - 1);
    // A malformed table (not run through validate) reads as empty cells instead of out of bounds.
    if (start > end || end > quint64(data.size())) return {};
    return QByteArrayView(data.constData() + start, end - start);
}

QVariant ColumnData::valueAt(qsizetype row) const {
    if (isNull(row)) return QVariant();
    switch (type) {
    case FieldType::Integer:
        return QVariant(int(int32At(row)));
    case FieldType::LargeInt:
        return QVariant(qlonglong(int64At(row)));
    case FieldType::Float:
        return QVariant(doubleAt(row));
    case FieldType::Date:
        return QVariant(fromOleDate(doubleAt(row)));
    case FieldType::Boolean:
        return QVariant(boolAt(row));
    case FieldType::Text:
        return QVariant(textAt(row));
    case FieldType::Blob:
        return QVariant(bytesAt(row).toByteArray());
    }
    return QVariant();
}

// The end offset is the cumulative data size after appending. Its bytes are written in host order,
// which the static_assert fixes as little-endian.
void ColumnData::appendBytes(QByteArrayView b) {
    data.append(b);
    const quint32 end = quint32(data.size());
    ends.append(reinterpret_cast<const char*>(&end), 4);
}

// A value that cannot be converted becomes a default cell, so each type still appends a
// placeholder (0 or no bytes) and the column stays one row longer. The null bit is then set, or
// the existing map is grown to cover the row.
void ColumnData::appendValue(const QVariant& v, qsizetype rowIndex) {
    CellValue c;
    if (!toCell(v, type, &c)) c = CellValue(); // unconvertible: stored as null rather than a made-up value
    switch (type) {
    case FieldType::Integer:
        appendInt32(qint32(c.i));
        break;
    case FieldType::LargeInt:
        appendInt64(c.i);
        break;
    case FieldType::Float:
    case FieldType::Date:
        appendDouble(c.d);
        break;
    case FieldType::Boolean:
        appendBool(c.i != 0);
        break;
    case FieldType::Text:
    case FieldType::Blob:
        appendBytes(c.bytes);
        break;
    }
    if (c.null)
        setNull(rowIndex, true);
    else
        growNullMap(*this, rowIndex + 1);
}

// A linear, case-insensitive search. With duplicate names the first column wins; -1 means no
// match.
int ColumnStore::indexOf(QStringView name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (QStringView(columns[i].name).compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

ColumnData& ColumnStore::addColumn(const QString& name, FieldType type, int size) {
    ColumnData& c = columns.emplace_back();
    c.name = name;
    c.type = type;
    c.size = size;
    // A column added to a table that already has rows starts as all nulls, keeping the shape valid.
    for (qsizetype r = 0; r < rowCount; ++r)
        c.appendValue(QVariant(), r);
    return c;
}

// Missing trailing values become nulls; values beyond the column count are ignored.
void ColumnStore::appendRow(const QVariantList& values) {
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i].appendValue(qsizetype(i) < values.size() ? values[qsizetype(i)] : QVariant(), rowCount);
    ++rowCount;
}

QString ColumnStore::validate() const {
    if (rowCount < 0 || rowCount > INT_MAX - 1)
        return QStringLiteral("Geçersiz satır sayısı: %1").arg(rowCount);
    const qsizetype nullBytes = (rowCount + 7) / 8;
    for (const ColumnData& c : columns) {
        const QString where = QStringLiteral("Sütun %1: ").arg(c.name);
        if (!isValidFieldType(int(c.type)))
            return where + QStringLiteral("bilinmeyen tür %1").arg(int(c.type));
        // An empty map is allowed; otherwise it must be exactly (rowCount+7)/8 bytes, for example
        // 2 for 10 rows.
        if (!c.nulls.isEmpty() && c.nulls.size() != nullBytes)
            return where + QStringLiteral("boş işaret haritası %1 bayt, beklenen %2")
                               .arg(c.nulls.size())
                               .arg(nullBytes);
        const int w = fixedWidth(c.type);
        if (w > 0) {
            if (c.data.size() != rowCount * w)
                return where +
                       QStringLiteral("veri %1 bayt, beklenen %2").arg(c.data.size()).arg(rowCount * w);
            if (!c.ends.isEmpty()) return where + QStringLiteral("sabit genişlikli sütunda uç dizisi var");
            continue;
        }
        if (c.ends.size() != rowCount * 4)
            return where +
                   QStringLiteral("uç dizisi %1 bayt, beklenen %2").arg(c.ends.size()).arg(rowCount * 4);
        // Ends must never decrease, and the last one must equal the data size. Example: ends 3, 3,
        // 7 over 7 bytes is valid, with row 1 empty. With zero rows, prev stays 0, so the data
        // must be empty.
        quint32 prev = 0;
        for (qsizetype r = 0; r < rowCount; ++r) {
            const quint32 e = endAt(c, r);
            if (e < prev) return where + QStringLiteral("satır %1 ucu geriye gidiyor").arg(r);
            prev = e;
        }
        if (qsizetype(prev) != c.data.size())
            return where + QStringLiteral("son uç %1, veri %2 bayt").arg(prev).arg(c.data.size());
    }
    return QString();
}

// Counts only the three arrays; names and other fields are not included.
qsizetype ColumnStore::byteSize() const {
    qsizetype n = 0;
    for (const ColumnData& c : columns)
        n += c.data.size() + c.ends.size() + c.nulls.size();
    return n;
}

namespace {
const QDate kOleEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

// An invalid date-time gives 0. Example: one day after the epoch at 06:00 gives 1.25; one day
// before it at 06:00 gives -1.25.
double toOleDate(const QDateTime& dt) {
    if (!dt.isValid()) return 0;
    // The wall-clock fields are taken as they are: a day number carries no time zone.
    const double days = double(kOleEpoch.daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the integer part counts back but the time of day still counts forward.
    return days >= 0 ? days + frac : days - frac;
}

// The reverse: -1.25 splits into whole -1 and a quarter day, giving 21 600 000 ms, so the result
// is the day before the epoch at 06:00.
QDateTime fromOleDate(double d) {
    if (!std::isfinite(d)) return QDateTime();
    const double whole = std::trunc(d);
    qint64 ms = std::llround(std::fabs(d - whole) * kMsPerDay);
    QDate date = kOleEpoch.addDays(qint64(whole));
    // Example: 0.9999999999 rounds to 86 400 000 ms and becomes midnight at the start of day 1.
    if (ms >= qint64(kMsPerDay)) { // rounding reached midnight of the next day
        date = date.addDays(1);
        ms -= qint64(kMsPerDay);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}
