#pragma once
// Columnar storage of a table: what the wire codec decodes into and what a Dataset holds.
// One QByteArray per column keeps the cells packed (no per-cell objects), so a table of
// any size is moved between the codec and a dataset without copying its cells.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <cstring>
#include <vector>

enum class FieldType : quint8 {
    Integer = 1,  // 32-bit signed, 4 bytes little-endian per row
    LargeInt = 2, // 64-bit signed, 8 bytes little-endian per row
    Float = 3,    // IEEE double, 8 bytes little-endian per row
    Text = 4,     // UTF-8 bytes of all rows in `data`, end offsets (uint32 LE) in `ends`
    Date = 5,     // OLE Automation day number as a double, 8 bytes per row
    Boolean = 6,  // one byte per row, 0 or 1
    Blob = 7,     // like Text, raw bytes
};

bool isValidFieldType(int t);
const char* fieldTypeName(FieldType t);
// Bytes per row of a fixed-width type, 0 for Text and Blob.
int fixedWidth(FieldType t);

struct ColumnData {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;     // declared text size (informational), 0 when not given
    QByteArray data;  // packed cells (fixed width) or concatenated bytes (Text, Blob)
    QByteArray ends;  // Text/Blob only: uint32 end offset into `data` per row
    QByteArray nulls; // empty when no cell is null; else one bit per row, set = null

    bool isNull(qsizetype row) const {
        return !nulls.isEmpty() && (quint8(nulls[row >> 3]) >> (row & 7)) & 1;
    }
    void setNull(qsizetype row, bool null);

    qint32 int32At(qsizetype row) const { return load<qint32>(row); }
    qint64 int64At(qsizetype row) const { return load<qint64>(row); }
    double doubleAt(qsizetype row) const { return load<double>(row); }
    bool boolAt(qsizetype row) const { return data[row] != 0; }
    // Raw bytes of a Text or Blob cell (a view into `data`, valid until the column changes).
    QByteArrayView bytesAt(qsizetype row) const;
    QString textAt(qsizetype row) const { return QString::fromUtf8(bytesAt(row)); }

    // The cell as a QVariant of the natural Qt type (null QVariant for a null cell).
    QVariant valueAt(qsizetype row) const;

    // Appending, used by whoever builds a table row by row.
    void appendInt32(qint32 v) { store(v); }
    void appendInt64(qint64 v) { store(v); }
    void appendDouble(double v) { store(v); }
    void appendBool(bool v) { data.append(char(v ? 1 : 0)); }
    void appendBytes(QByteArrayView b);
    void appendText(const QString& s) { appendBytes(s.toUtf8()); }
    // Appends a value converted to the column's type; an invalid QVariant appends a null.
    void appendValue(const QVariant& v, qsizetype rowIndex);

    template <typename T> T load(qsizetype row) const {
        T v;
        std::memcpy(&v, data.constData() + row * qsizetype(sizeof(T)), sizeof(T));
        return v;
    }
    template <typename T> void store(T v) { data.append(reinterpret_cast<const char*>(&v), sizeof(T)); }
    template <typename T> void storeAt(qsizetype row, T v) {
        std::memcpy(data.data() + row * qsizetype(sizeof(T)), &v, sizeof(T));
    }
};

struct ColumnStore {
    std::vector<ColumnData> columns;
    qsizetype rowCount = 0;

    int indexOf(QStringView name) const; // case-insensitive, -1 when absent
    ColumnData& addColumn(const QString& name, FieldType type, int size = 0);
    // Appends one row; values in column order, converted to each column's type.
    void appendRow(const QVariantList& values);
    // Checks that every column's byte arrays agree with rowCount; returns an error text or empty.
    QString validate() const;
    // Bytes held by the cells (data, offsets and null maps), for memory accounting.
    qsizetype byteSize() const;
};

// OLE Automation dates: days since 1899-12-30, fraction = time of day.
double toOleDate(const QDateTime& dt);
QDateTime fromOleDate(double d);
