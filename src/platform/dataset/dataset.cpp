/*
 * Implements Dataset as a Qt table model over a columnar ColumnStore, with a record cursor and
 * editing of one record at a time. load() checks the table's shape, then resetContent() swaps it
 * in under a model reset. Every cursor move goes through moveTo(), which posts a pending edit
 * first. Field::setValue() fills a per-field edit buffer. post() writes fixed-width cells in place
 * and puts Text/Blob cells into per-column override hashes; cellBytes() checks those hashes before
 * the column, and foldOverrides() merges them back when store() is called. While controls are
 * disabled, signals become dirty flags that the last enableControls() sends.
 */
#include "platform/dataset/dataset.h"

#include "platform/dataset/numberformat.h"

#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Checks byte-array sizes against rowCount, and that the row count stays within the int range used
// by recordCount() and recNo(). Example: 10 rows need a null map of (10+7)/8 = 2 bytes, a Float
// column needs 80 data bytes, and a Text column needs 40 bytes of end offsets.
QString shapeError(const ColumnStore& s) {
    if (s.rowCount < 0 || s.rowCount > INT_MAX - 1)
        return QStringLiteral("Geçersiz satır sayısı: %1").arg(s.rowCount);
    // Sizes only: a load must not touch the cells. Offsets inside a column are checked by
    // ColumnStore::validate() where the table is decoded; a bad one reads as an empty cell.
    for (const ColumnData& c : s.columns) {
        bool ok =
            isValidFieldType(int(c.type)) && (c.nulls.isEmpty() || c.nulls.size() == (s.rowCount + 7) / 8);
        const int w = fixedWidth(c.type);
        if (ok && w > 0) ok = c.data.size() == s.rowCount * w;
        if (ok && w == 0) ok = c.ends.size() == s.rowCount * 4;
        if (!ok) return QStringLiteral("Tablo tutarsız, sütun: %1").arg(c.name);
    }
    return QString();
}

// Decides right alignment in data(); Date, Boolean, Text and Blob are not numeric here.
bool isNumeric(FieldType t) {
    return t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float;
}

} // namespace

// ---- Field ------------------------------------------------------------------------------------

QString Dataset::Field::name() const {
    // Goes through column(), so a Field whose index no longer exists after a reload throws rather
    // than reading out of range.
    return m_ds->fieldName(m_field);
}

FieldType Dataset::Field::type() const {
    return m_ds->fieldType(m_field);
}

bool Dataset::Field::isNull() const {
    return m_ds->currentCell(m_field).null;
}

QVariant Dataset::Field::value() const {
    return cellToVariant(m_ds->currentCell(m_field), type());
}

// A null cell reads as 0. Float and Date values are rounded half away from zero (2.5 gives 3). The
// 9.2e18 bound keeps llround inside the qint64 range. Text is trimmed first, so " 42 " gives 42;
// Blob and unparsable values throw with the cell text.
qint64 Dataset::Field::asLargeInt() const {
    const CellValue c = m_ds->currentCell(m_field);
    if (c.null) return 0;
    switch (type()) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean:
        return c.i;
    case FieldType::Float:
    case FieldType::Date:
        if (std::isfinite(c.d) && std::fabs(c.d) < 9.2e18) return std::llround(c.d);
        break;
    case FieldType::Text: {
        bool ok = false;
        const qint64 v = QString::fromUtf8(c.bytes).trimmed().toLongLong(&ok);
        if (ok) return v;
        break;
    }
    case FieldType::Blob:
        break;
    }
    throw DatasetError(QStringLiteral("'%1' geçerli bir tam sayı değil (alan %2)").arg(asString(), name()));
}

// Example: a LargeInt cell holding 3000000000 passes asLargeInt() but throws here.
qint32 Dataset::Field::asInteger() const {
    const qint64 v = asLargeInt();
    if (v < INT_MIN || v > INT_MAX)
        throw DatasetError(QStringLiteral("%1 tam sayı aralığının dışında (alan %2)").arg(v).arg(name()));
    return qint32(v);
}

// A Date cell returns its raw day number. Text is parsed with the default QLocale, so the decimal
// separator follows the current locale.
double Dataset::Field::asFloat() const {
    const CellValue c = m_ds->currentCell(m_field);
    if (c.null) return 0;
    switch (type()) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean:
        return double(c.i);
    case FieldType::Float:
    case FieldType::Date:
        return c.d;
    case FieldType::Text: {
        bool ok = false;
        const double v = parseLocaleFloat(QString::fromUtf8(c.bytes), QLocale(), &ok);
        if (ok) return v;
        break;
    }
    case FieldType::Blob:
        break;
    }
    throw DatasetError(QStringLiteral("'%1' geçerli bir sayı değil (alan %2)").arg(asString(), name()));
}

QString Dataset::Field::asString() const {
    return m_ds->cellText(m_field, m_ds->currentCell(m_field), false);
}

// Text is converted through toCell() to Boolean, and a text that converts to a null value throws
// too. Date and Blob never convert.
bool Dataset::Field::asBoolean() const {
    const CellValue c = m_ds->currentCell(m_field);
    if (c.null) return false;
    switch (type()) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Boolean:
        return c.i != 0;
    case FieldType::Float:
        return c.d != 0;
    case FieldType::Text: {
        CellValue b;
        if (toCell(QString::fromUtf8(c.bytes), FieldType::Boolean, &b) && !b.null) return b.i != 0;
        break;
    }
    case FieldType::Date:
    case FieldType::Blob:
        break;
    }
    throw DatasetError(
        QStringLiteral("'%1' geçerli bir mantıksal değer değil (alan %2)").arg(asString(), name()));
}

QString Dataset::Field::displayText() const {
    return m_ds->cellText(m_field, m_ds->currentCell(m_field), true);
}

// Field is const but holds a non-const Dataset pointer, so a const handle can write. A failed
// conversion throws and leaves the buffer untouched. A stored value is seen at once by reads
// through currentCell(), before post().
void Dataset::Field::setValue(const QVariant& v) const {
    if (m_ds->m_state != State::Edit)
        throw DatasetError(QStringLiteral("Veri kümesi düzenleme durumunda değil (alan %1)").arg(name()));
    CellValue c;
    if (!toCell(v, type(), &c))
        throw DatasetError(QStringLiteral("'%1' değeri %2 alanına yazılamaz").arg(v.toString(), name()));
    m_ds->m_buffer[size_t(m_field)] = std::move(c);
    m_ds->m_modified[size_t(m_field)] = true;
}

// ---- Content ----------------------------------------------------------------------------------

Dataset::Dataset(QObject* parent)
    : QAbstractTableModel(parent) {}

// A pending edit is discarded, not posted. The model reset brackets every change so views re-read
// the row and column counts. m_overrides gets one empty hash per column. Per-field formats are
// looked up again by case-folded name, so formats set before the load apply. The cursor returns to
// record 0 with bof set.
void Dataset::resetContent(ColumnStore&& store) {
    beginResetModel();
    m_state = m_open ? State::Browse : State::Inactive;
    m_buffer.clear();
    m_modified.clear();
    m_store = std::move(store);
    m_overrides.assign(m_store.columns.size(), {});
    m_colFormat.clear();
    for (const ColumnData& c : m_store.columns)
        m_colFormat.push_back(m_formats.value(c.name.toCaseFolded()));
    m_cur = 0;
    m_bof = true;
    endResetModel();
    if (m_disabled > 0)
        m_cursorDirty = true;
    else
        emit currentChanged(recNo());
}

// The shape check runs before anything changes, so a rejected table leaves the current content and
// state as they were.
void Dataset::load(ColumnStore&& store) {
    const QString err = shapeError(store);
    if (!err.isEmpty()) throw DatasetError(err);
    m_open = true;
    resetContent(std::move(store));
}

// m_open is cleared before the reset so the state becomes Inactive rather than Browse.
void Dataset::close() {
    m_open = false;
    resetContent(ColumnStore());
}

// Copies only name, type and size, so the empty table has rowCount 0 and empty byte arrays, which
// passes the shape rules.
void Dataset::emptyDataSet() {
    requireOpen();
    ColumnStore empty;
    for (const ColumnData& c : m_store.columns) {
        ColumnData& e = empty.columns.emplace_back();
        e.name = c.name;
        e.type = c.type;
        e.size = c.size;
    }
    resetContent(std::move(empty));
}

// Rebuilds the whole column into a separate ColumnData because cellBytes() still reads the old
// data and the overrides during the loop. The hash is cleared only afterwards. Null rows get empty
// bytes and keep their null bits. Example: 3 rows with an override on row 1 give three fresh end
// offsets.
void Dataset::foldOverrides() const {
    for (size_t f = 0; f < m_overrides.size(); ++f) {
        QHash<qsizetype, QByteArray>& ov = m_overrides[f];
        if (ov.isEmpty()) continue;
        ColumnData& c = m_store.columns[f];
        ColumnData rebuilt;
        rebuilt.data.reserve(c.data.size());
        rebuilt.ends.reserve(c.ends.size());
        for (qsizetype r = 0; r < m_store.rowCount; ++r)
            rebuilt.appendBytes(c.isNull(r) ? QByteArrayView() : cellBytes(int(f), r));
        c.data = std::move(rebuilt.data);
        c.ends = std::move(rebuilt.ends);
        ov.clear();
    }
}

const ColumnStore& Dataset::store() const {
    foldOverrides();
    return m_store;
}

// Each override adds its bytes plus one qsizetype for its row key, on top of the superseded bytes
// still held in the column.
qsizetype Dataset::byteSize() const {
    qsizetype n = m_store.byteSize();
    for (const auto& ov : m_overrides)
        for (auto it = ov.cbegin(); it != ov.cend(); ++it)
            n += it.value().size() + qsizetype(sizeof(qsizetype));
    return n;
}

// ---- Fields -----------------------------------------------------------------------------------

const ColumnData& Dataset::column(int field) const {
    // The one bounds check behind fieldType(), fieldName(), field() and displayFormat().
    if (field < 0 || field >= fieldCount())
        throw DatasetError(QStringLiteral("Geçersiz alan numarası: %1").arg(field));
    return m_store.columns[size_t(field)];
}

Dataset::Field Dataset::fieldByName(QStringView name) const {
    const int f = fieldIndex(name);
    if (f < 0) throw DatasetError(QStringLiteral("Alan bulunamadı: %1").arg(name));
    return Field(this, f);
}

Dataset::Field Dataset::field(int index) const {
    // Called only for its range check.
    column(index);
    return Field(this, index);
}

// ---- Cursor -----------------------------------------------------------------------------------

void Dataset::requireOpen() const {
    if (!m_open) throw DatasetError(QStringLiteral("Veri kümesi kapalı"));
}

// At eof m_cur equals rowCount, so it is clamped. With 5 rows and m_cur 5, field access reads row
// 4.
qsizetype Dataset::currentRow() const {
    if (m_store.rowCount == 0) return -1;
    return std::min(m_cur, m_store.rowCount - 1);
}

// Posting happens even when the row does not change. bof is updated even without a move, which is
// how prior() on record 0 raises it. currentChanged is sent only for a real move.
void Dataset::moveTo(qsizetype row, bool bof) {
    if (m_state == State::Edit) post();
    const bool moved = row != m_cur;
    m_cur = row;
    m_bof = bof;
    if (!moved) return;
    if (m_disabled > 0)
        m_cursorDirty = true;
    else
        emit currentChanged(recNo());
}

void Dataset::first() {
    requireOpen();
    moveTo(0, true);
}

void Dataset::next() {
    requireOpen();
    // Stops at the eof position. With 3 rows, m_cur 2 goes to 3, and 3 stays 3.
    moveTo(std::min(m_cur + 1, m_store.rowCount), false);
}

void Dataset::prior() {
    requireOpen();
    // Stepping back from the first record only raises bof, as the walk loops expect.
    moveTo(std::max<qsizetype>(std::min(m_cur, m_store.rowCount) - 1, 0), m_cur == 0);
}

void Dataset::last() {
    requireOpen();
    // An empty table gives 0, which eof() and recNo() already treat as empty.
    moveTo(std::max<qsizetype>(m_store.rowCount - 1, 0), false);
}

void Dataset::setRecNo(int recNo) {
    requireOpen();
    // recordCount itself is accepted as the eof position.
    if (recNo < 0 || recNo > m_store.rowCount)
        throw DatasetError(QStringLiteral("Geçersiz kayıt numarası: %1").arg(recNo));
    moveTo(recNo, false);
}

bool Dataset::locate(QStringView fieldName, const QVariant& value) {
    requireOpen();
    const int f = fieldIndex(fieldName);
    if (f < 0) throw DatasetError(QStringLiteral("Alan bulunamadı: %1").arg(fieldName));
    // Posted first so the scan compares the committed values of the edited record.
    if (m_state == State::Edit) post();
    CellValue target;
    // A value that cannot be converted to the field type finds nothing and leaves the cursor in
    // place.
    if (!toCell(value, fieldType(f), &target)) return false;
    for (qsizetype r = 0; r < m_store.rowCount; ++r) {
        if (cellEquals(f, r, target)) {
            moveTo(r, false);
            return true;
        }
    }
    return false;
}

// ---- Editing ----------------------------------------------------------------------------------

void Dataset::edit() {
    requireOpen();
    // Calling edit() again keeps the buffer and its pending values.
    if (m_state == State::Edit) return;
    if (m_store.rowCount == 0) throw DatasetError(QStringLiteral("Düzenlenecek kayıt yok"));
    // The buffer starts with no field marked, so reads still fall through to the committed cells.
    m_buffer.assign(m_store.columns.size(), CellValue());
    m_modified.assign(m_store.columns.size(), false);
    m_state = State::Edit;
}

void Dataset::post() {
    if (m_state != State::Edit) return;
    // Uses currentRow(), so an edit made at eof writes the last record.
    const qsizetype row = currentRow();
    for (size_t f = 0; f < m_modified.size(); ++f) {
        if (!m_modified[f]) continue;
        const CellValue& c = m_buffer[f];
        ColumnData& col = m_store.columns[f];
        switch (col.type) {
        case FieldType::Integer:
            col.storeAt<qint32>(row, qint32(c.i));
            break;
        case FieldType::LargeInt:
            col.storeAt<qint64>(row, c.i);
            break;
        case FieldType::Float:
        case FieldType::Date:
            col.storeAt<double>(row, c.d);
            break;
        case FieldType::Boolean:
            col.data[row] = char(c.i != 0);
            break;
        case FieldType::Text:
        case FieldType::Blob:
            // Text and Blob cells are not spliced into the packed column; the override wins in
            // cellBytes() until foldOverrides() runs.
            m_overrides[f].insert(row, c.bytes); // empty for null
            break;
        }
        // Applied after every write, so a value written over a null clears its null bit.
        col.setNull(row, c.null);
    }
    m_buffer.clear();
    m_modified.clear();
    m_state = State::Browse;
    // Sends dataChanged for the whole row, or marks data dirty while controls are disabled.
    notifyRowChanged(row);
}

void Dataset::cancel() {
    // Only drops the buffer; the store was never touched, so no signal is needed.
    if (m_state != State::Edit) return;
    m_buffer.clear();
    m_modified.clear();
    m_state = State::Browse;
}

// ---- Controls ---------------------------------------------------------------------------------

void Dataset::disableControls() {
    ++m_disabled;
}

void Dataset::enableControls() {
    // An enable with no matching disable is ignored. Only the outermost enable sends: after two
    // disables, one enable stays silent.
    if (m_disabled == 0 || --m_disabled > 0) return;
    // One range covering every cell, since the rows posted meanwhile are not recorded.
    if (m_dataDirty && rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (m_cursorDirty) emit currentChanged(recNo());
    m_dataDirty = false;
    m_cursorDirty = false;
}

void Dataset::notifyRowChanged(qsizetype row) {
    // A model with no fields gets no signal, as index() would have no column to span.
    if (m_disabled > 0)
        m_dataDirty = true;
    else if (fieldCount() > 0)
        emit dataChanged(index(int(row), 0), index(int(row), fieldCount() - 1));
}

// ---- Display formats --------------------------------------------------------------------------

void Dataset::setDisplayFormat(QStringView fieldName, const QString& format) {
    // The name-keyed entry is kept even when no such field is loaded; an empty format removes it.
    const QString key = fieldName.toString().toCaseFolded();
    if (format.isEmpty())
        m_formats.remove(key);
    else
        m_formats.insert(key, format);
    const int f = fieldIndex(fieldName);
    if (f < 0) return; // remembered for a table loaded later
    m_colFormat[size_t(f)] = format;
    // Only DisplayRole of that column changes; raw values are not affected.
    if (m_disabled > 0)
        m_dataDirty = true;
    else if (recordCount() > 0)
        emit dataChanged(index(0, f), index(recordCount() - 1, f), {Qt::DisplayRole});
}

void Dataset::setDisplayFormat(int field, const QString& format) {
    // Resolving through column() makes a bad index throw and stores the format under the field's
    // own name.
    setDisplayFormat(column(field).name, format);
}

QString Dataset::displayFormat(int field) const {
    column(field);
    return m_colFormat[size_t(field)];
}

void Dataset::setFloatDisplayFormat(const QString& format) {
    // Applies only to Float fields of the loaded table; each name is remembered for later loads.
    for (int f = 0; f < fieldCount(); ++f)
        if (fieldType(f) == FieldType::Float) setDisplayFormat(f, format);
}

// ---- Cells ------------------------------------------------------------------------------------

bool Dataset::cellIsNull(int field, qsizetype row) const {
    // No bounds check; callers pass a validated field and row.
    return m_store.columns[size_t(field)].isNull(row);
}

// The returned view points into the hash value or the column and stays valid only until either
// changes.
QByteArrayView Dataset::cellBytes(int field, qsizetype row) const {
    const auto& ov = m_overrides[size_t(field)];
    if (!ov.isEmpty()) {
        const auto it = ov.constFind(row);
        if (it != ov.cend()) return *it;
    }
    return m_store.columns[size_t(field)].bytesAt(row);
}

CellValue Dataset::cellAt(int field, qsizetype row) const {
    CellValue c;
    // The empty-table row -1 and null cells both return the default CellValue.
    if (row < 0 || cellIsNull(field, row)) return c;
    c.null = false;
    const ColumnData& col = m_store.columns[size_t(field)];
    switch (col.type) {
    case FieldType::Integer:
        c.i = col.int32At(row);
        break;
    case FieldType::LargeInt:
        c.i = col.int64At(row);
        break;
    case FieldType::Float:
    case FieldType::Date:
        c.d = col.doubleAt(row);
        break;
    case FieldType::Boolean:
        c.i = col.boolAt(row);
        break;
    case FieldType::Text:
    case FieldType::Blob:
        c.bytes = cellBytes(field, row).toByteArray();
        break;
    }
    return c;
}

CellValue Dataset::currentCell(int field) const {
    // Only marked fields come from the buffer; the others read the committed record.
    if (m_state == State::Edit && m_modified[size_t(field)]) return m_buffer[size_t(field)];
    return cellAt(field, currentRow());
}

QString Dataset::cellText(int field, const CellValue& c, bool formatted) const {
    if (c.null) return QString();
    const QString fmt = formatted ? m_colFormat[size_t(field)] : QString();
    switch (fieldType(field)) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        // With a format, integers go through formatFloat as doubles.
        return fmt.isEmpty() ? QString::number(c.i) : formatFloat(fmt, double(c.i));
    case FieldType::Float:
        return formatFloat(fmt, c.d); // an empty format gives the plain shortest text
    case FieldType::Date: {
        const QDateTime dt = fromOleDate(c.d);
        if (!fmt.isEmpty()) return QLocale().toString(dt, fmt);
        QString text = QLocale().toString(dt.date(), QLocale::ShortFormat);
        // Midnight shows the date alone; any other time adds HH:mm:ss.
        if (dt.time() != QTime(0, 0)) text += u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    case FieldType::Boolean:
        return c.i ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Text:
        return QString::fromUtf8(c.bytes);
    case FieldType::Blob:
        // Formatted display shows a placeholder instead of raw bytes.
        return formatted ? QStringLiteral("(BLOB)") : QString::fromUtf8(c.bytes);
    }
    return QString();
}

bool Dataset::cellEquals(int field, qsizetype row, const CellValue& target) const {
    const bool null = cellIsNull(field, row);
    // A null cell matches only a null target.
    if (null || target.null) return null == target.null;
    const ColumnData& col = m_store.columns[size_t(field)];
    switch (col.type) {
    case FieldType::Integer:
        return col.int32At(row) == target.i;
    case FieldType::LargeInt:
        return col.int64At(row) == target.i;
    case FieldType::Float:
    case FieldType::Date:
        // Exact comparison, so a NaN cell never matches.
        return col.doubleAt(row) == target.d;
    case FieldType::Boolean:
        return col.boolAt(row) == (target.i != 0);
    case FieldType::Text:
    case FieldType::Blob:
        return cellBytes(field, row) == QByteArrayView(target.bytes);
    }
    return false;
}

// ---- Model ------------------------------------------------------------------------------------

int Dataset::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : recordCount();
}

int Dataset::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : fieldCount();
}

QVariant Dataset::data(const QModelIndex& index, int role) const {
    // Guards views that ask for cells beyond the current counts.
    if (!index.isValid() || index.row() >= recordCount() || index.column() >= fieldCount()) return QVariant();
    const int f = index.column();
    const qsizetype row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        if (fieldType(f) == FieldType::Text) // the common case, without an intermediate copy
            return cellIsNull(f, row) ? QString() : QString::fromUtf8(cellBytes(f, row));
        return cellText(f, cellAt(f, row), true);
    case Qt::EditRole:
    case RawValueRole:
        // EditRole and RawValueRole both give the typed value, not the formatted text.
        return cellToVariant(cellAt(f, row), fieldType(f));
    case Qt::TextAlignmentRole:
        if (isNumeric(fieldType(f))) return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant Dataset::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display headers get field names; vertical headers fall back to the base
    // class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < fieldCount())
        return fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
