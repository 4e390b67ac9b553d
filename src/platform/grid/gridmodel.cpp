/*
 * Presents a Dataset's records as grid rows with configurable columns, sorting and per-column
 * value filters. m_order holds all records in sort order, and m_rows holds those that pass every
 * filter. A view row maps to a record through m_rows, and back through the lazily built m_rowOf.
 * Sorting and filtering both use a per-column ValueIndex, built on demand, that ranks each
 * record's value among the distinct values; filter texts are then made once per rank. Source
 * resets and data changes drop these caches and rebuild the rows inside a model reset, and decoded
 * pictures are cached per column and record.
 */
#include "platform/grid/gridmodel.h"

#include "platform/dataset/dataset.h"
#include "platform/dataset/numberformat.h"

#include <QBuffer>
#include <QCollator>
#include <QImageReader>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_map>

// keys[r] is record r's value rank, from 0 to keyCount-1, with rank 0 reserved for nulls when
// there are any. textOfKey maps a rank to an entry of texts, and several ranks can share one text.
struct GridModel::ValueIndex {
    std::vector<int> keys; // per record
    int keyCount = 0;
    // Filter texts, built when a filter needs them.
    bool hasTexts = false;
    std::vector<int> textOfKey;
    QStringList texts;
};

namespace {

// Bool counts as a number, so true and 1 compare equal in sameValue, and Bool results rank
// numerically.
bool isNumberType(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isDateType(int typeId) {
    return typeId == QMetaType::QDate || typeId == QMetaType::QDateTime;
}

// Dates go through toOleDate, so date and number values share one double scale for ranking.
double variantNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return toOleDate(v.toDate().startOfDay());
    case QMetaType::QDateTime:
        return toOleDate(v.toDateTime());
    default:
        return v.toDouble();
    }
}

// Ranks values: keys[r] = position of row r's value among the sorted distinct values, after
// key 0 for nulls when there are any.
template <typename T, typename IsNull, typename Get>
int rankValues(int n, IsNull isNull, Get get, std::vector<int>& keys) {
    // Worked example: values 5, null, 3, 5 give distinct {3, 5}, base 1 and keys 2, 0, 1, 2. The
    // function returns 3 as the key count.
    std::vector<T> distinct;
    distinct.reserve(size_t(n));
    bool nulls = false;
    for (int r = 0; r < n; ++r) {
        if (isNull(r))
            nulls = true;
        else
            distinct.push_back(get(r));
    }
    // Sorting and then unique leaves the distinct values ascending, so lower_bound finds each
    // value's rank by binary search.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const int base = nulls ? 1 : 0;
    for (int r = 0; r < n; ++r)
        keys[size_t(r)] =
            isNull(r)
                ? 0
                : base + int(std::lower_bound(distinct.begin(), distinct.end(), get(r)) - distinct.begin());
    return base + int(distinct.size());
}

// Orders distinct texts the way the user's language sorts them.
std::vector<int> collatedOrder(const QStringList& texts) {
    std::vector<int> order(size_t(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    QCollator collator;
    // Up to 2000 texts are compared directly; above that, each text's sort key is made once.
    // Stable sorting keeps texts the collator treats as equal in first-seen order.
    if (texts.size() <= 2000) {
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return collator.compare(texts[a], texts[b]) < 0; });
    } else {
        // Many distinct texts: one sort key each beats n log n collator calls.
        std::vector<QCollatorSortKey> sortKeys;
        sortKeys.reserve(size_t(texts.size()));
        for (const QString& t : texts)
            sortKeys.push_back(collator.sortKey(t));
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return sortKeys[size_t(a)].compare(sortKeys[size_t(b)]) < 0; });
    }
    return order;
}

// Ranks rows by text given a distinct-text id per row (-1 for null).
int rankByTextIds(const std::vector<int>& rowId, const QStringList& distinct, std::vector<int>& keys) {
    // order[i] is the distinct id at collated position i. rankOf inverts it so each row's id maps
    // to its rank, shifted by 1 when nulls take rank 0.
    const std::vector<int> order = collatedOrder(distinct);
    std::vector<int> rankOf(order.size());
    const bool nulls = std::find(rowId.begin(), rowId.end(), -1) != rowId.end();
    const int base = nulls ? 1 : 0;
    for (size_t i = 0; i < order.size(); ++i)
        rankOf[size_t(order[i])] = base + int(i);
    for (size_t r = 0; r < rowId.size(); ++r)
        keys[r] = rowId[r] < 0 ? 0 : rankOf[size_t(rowId[r])];
    return base + int(distinct.size());
}

// Two invalid values are equal, and one invalid value never matches. Two numbers compare as
// doubles. A number and something else compare as doubles when both convert, otherwise by text, so
// 1 matches "1" and "1.0".
bool sameValue(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    if (isNumberType(a.typeId()) && isNumberType(b.typeId())) return a.toDouble() == b.toDouble();
    if (isNumberType(a.typeId()) || isNumberType(b.typeId())) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB) return x == y;
    }
    return a.toString() == b.toString();
}

} // namespace

QString GridModel::blankText() {
    return QStringLiteral("(Boş)");
}
QString GridModel::checkedText() {
    return QStringLiteral("İşaretli");
}
QString GridModel::uncheckedText() {
    return QStringLiteral("İşaretsiz");
}

// The cache limit is in KiB, matching the cost picture() gives each entry.
GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_pictures(64 * 1024) {} // KiB of decoded images

GridModel::~GridModel() = default;

// ---- Binding ----------------------------------------------------------------------------------

void GridModel::setDataset(Dataset* dataset) {
    // Setting the same dataset again does nothing, so the rows and caches survive.
    if (dataset == m_ds) return;
    detach();
    m_ds = dataset;
    attach();
}

void GridModel::connectSource(bool on) {
    // Every earlier connection is dropped first, so calling this twice never connects the slots
    // twice.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!on || !m_ds) return;
    m_connections << connect(m_ds, &QAbstractItemModel::modelAboutToBeReset, this,
                             &GridModel::onSourceAboutToReset)
                  << connect(m_ds, &QAbstractItemModel::modelReset, this, &GridModel::onSourceReset)
                  << connect(m_ds, &QAbstractItemModel::dataChanged, this, &GridModel::onSourceDataChanged)
                  << connect(m_ds, &QObject::destroyed, this, [this] {
                         // The dataset being destroyed empties the model inside a reset and marks
                         // it detached, so recordCount returns 0 from then on.
                         m_keptRecords = false;
                         beginResetModel();
                         m_attached = false;
                         m_connections.clear();
                         dropCaches();
                         m_order.clear();
                         m_rows.clear();
                         endResetModel();
                     });
}

void GridModel::attach() {
    if (m_attached || !m_ds) return;
    // m_keptRecords is false for every reset that may change the record set.
    m_keptRecords = false;
    beginResetModel();
    m_attached = true;
    connectSource(true);
    resolveFields();
    dropCaches();
    rebuildRows();
    endResetModel();
}

void GridModel::detach() {
    if (!m_attached) return;
    m_keptRecords = false;
    beginResetModel();
    connectSource(false);
    m_attached = false;
    dropCaches();
    m_order.clear();
    m_rows.clear();
    m_rowOf.clear();
    endResetModel();
}

int GridModel::recordCount() const {
    return m_attached && m_ds ? m_ds->recordCount() : 0;
}

void GridModel::resolveFields() {
    // Every column starts at -1; only bound columns are given the dataset's index for their field.
    m_fields.assign(size_t(m_columns.size()), -1);
    if (!m_ds) return;
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].isBound()) m_fields[size_t(c)] = m_ds->fieldIndex(m_columns[c].field);
}

// m_index is resized to the column count with empty slots, so valueIndex rebuilds each column on
// demand. m_rowOf goes too, since it depends on the rows.
void GridModel::dropCaches() {
    m_index.clear();
    m_index.resize(size_t(m_columns.size()));
    m_pictures.clear();
    m_rowOf.clear();
}

// New columns clear the filters and the sort, because both are keyed by column position.
void GridModel::setColumns(const QList<GridColumn>& columns) {
    m_keptRecords = false;
    beginResetModel();
    m_columns = columns;
    m_filters.clear();
    m_sortColumn = -1;
    resolveFields();
    dropCaches();
    rebuildRows();
    endResetModel();
    emit filtersChanged();
}

// Case-insensitive match on each column's key. The first match wins, and -1 means none.
int GridModel::columnOf(QStringView key) const {
    for (int c = 0; c < m_columns.size(); ++c)
        if (QStringView(m_columns[c].key()).compare(key, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

int GridModel::fieldOf(int c) const {
    return c >= 0 && size_t(c) < m_fields.size() ? m_fields[size_t(c)] : -1;
}

// The source reset is bracketed by this model's own reset. The rows are cleared here, so the view
// never reads a record that is gone.
void GridModel::onSourceAboutToReset() {
    m_keptRecords = false;
    beginResetModel();
    m_inSourceReset = true;
    m_order.clear();
    m_rows.clear();
    dropCaches();
}

void GridModel::onSourceReset() {
    // When no about-to signal came first, the reset begins here instead, so begin and end always
    // pair.
    if (!m_inSourceReset) {
        m_keptRecords = false;
        beginResetModel();
    }
    m_inSourceReset = false;
    resolveFields();
    dropCaches();
    rebuildRows();
    endResetModel();
}

void GridModel::onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    bool layout = false;
    for (int c = 0; c < m_columns.size(); ++c) {
        const int f = m_fields[size_t(c)];
        // Unbound columns count as hit by any change, since their values are computed from the
        // record. A bound column whose field is -1 is never hit.
        const bool hit = !m_columns[c].isBound() || (f >= topLeft.column() && f <= bottomRight.column());
        if (!hit) continue;
        m_index[size_t(c)].reset();
        layout = layout || c == m_sortColumn || m_filters.contains(c);
    }
    m_pictures.clear();
    // Only a change touching the sort column or a filtered column rebuilds the rows. Otherwise one
    // dataChanged over the whole grid is enough.
    if (layout) {
        resetRows();
    } else if (!m_rows.empty() && !m_columns.isEmpty()) {
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, int(m_columns.size()) - 1));
    }
}

// ---- Rows -------------------------------------------------------------------------------------

int GridModel::record(int row) const {
    return row >= 0 && size_t(row) < m_rows.size() ? m_rows[size_t(row)] : -1;
}

int GridModel::rowOfRecord(int record) const {
    if (record < 0 || record >= recordCount()) return -1;
    // Built on the first lookup after the rows change; records that are filtered out stay -1. For
    // example, rows {4, 1} give rowOf[4] = 0 and rowOf[1] = 1.
    if (m_rowOf.empty()) {
        m_rowOf.assign(size_t(recordCount()), -1);
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_rowOf[size_t(m_rows[i])] = int(i);
    }
    return m_rowOf[size_t(record)];
}

void GridModel::resetRows() {
    // resetRows only reorders or refilters the same records, which m_keptRecords true records.
    m_keptRecords = true;
    beginResetModel();
    rebuildRows();
    endResetModel();
}

void GridModel::rebuildRows() {
    const int n = recordCount();
    m_rowOf.clear();
    m_order.resize(size_t(n));
    // Counting sort example, ascending with keys 1, 0, 1: counts give start {0, 1, 2}, prefix sums
    // give {0, 1, 3}, and the order becomes 1, 0, 2, so equal keys keep record order. Descending
    // flips the keys, which puts nulls (rank 0) last.
    if (m_sortColumn >= 0 && m_sortColumn < m_columns.size() && n > 0) {
        // Counting sort on the value ranks: linear and stable.
        const ValueIndex& vi = valueIndex(m_sortColumn);
        const bool desc = m_sortOrder == Qt::DescendingOrder;
        std::vector<int> start(size_t(vi.keyCount) + 1, 0);
        auto keyOf = [&](int r) { return desc ? vi.keyCount - 1 - vi.keys[size_t(r)] : vi.keys[size_t(r)]; };
        for (int r = 0; r < n; ++r)
            ++start[size_t(keyOf(r)) + 1];
        for (size_t k = 1; k < start.size(); ++k)
            start[k] += start[k - 1];
        for (int r = 0; r < n; ++r)
            m_order[size_t(start[size_t(keyOf(r))]++)] = r;
    } else {
        std::iota(m_order.begin(), m_order.end(), 0);
    }

    if (m_filters.isEmpty()) {
        m_rows = m_order;
        return;
    }
    // Per filtered column, which value ranks pass.
    std::vector<std::pair<const std::vector<int>*, std::vector<char>>> passes;
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it) {
        // buildTexts makes sure the index and its texts exist, so the slot can be dereferenced on
        // the next line.
        buildTexts(it.key());
        const ValueIndex& vi = *m_index[size_t(it.key())];
        std::vector<char> ok(size_t(vi.keyCount), 0);
        for (int k = 0; k < vi.keyCount; ++k)
            ok[size_t(k)] = it->contains(vi.texts[vi.textOfKey[size_t(k)]]);
        passes.emplace_back(&vi.keys, std::move(ok));
    }
    m_rows.clear();
    m_rows.reserve(size_t(n));
    // Walking m_order keeps the sort in the filtered rows; a record must pass every filter to be
    // kept.
    for (int r : m_order) {
        bool pass = true;
        for (const auto& [keys, ok] : passes)
            if (!ok[size_t((*keys)[size_t(r)])]) {
                pass = false;
                break;
            }
        if (pass) m_rows.push_back(r);
    }
}

void GridModel::sort(int column, Qt::SortOrder order) {
    // An out-of-range column, or one without values, turns sorting off (-1), which gives record
    // order.
    if (column >= m_columns.size() || (column >= 0 && !m_columns[column].hasValues())) column = -1;
    m_sortColumn = column;
    m_sortOrder = order;
    resetRows();
}

// ---- Value ranks ------------------------------------------------------------------------------

const std::vector<int>& GridModel::valueRanks(int c) const {
    return valueIndex(c).keys;
}

const GridModel::ValueIndex& GridModel::valueIndex(int c) const {
    // m_index may lag behind a column change, so it is resized before use. A filled slot stays
    // until dropCaches, or until a data change resets it.
    if (m_index.size() != size_t(m_columns.size())) m_index.resize(size_t(m_columns.size()));
    auto& slot = m_index[size_t(c)];
    if (slot) return *slot;
    slot = std::make_unique<ValueIndex>();
    ValueIndex& vi = *slot;
    const int n = recordCount();
    vi.keys.assign(size_t(n), 0);
    // No records leaves keyCount at 0 and keys empty.
    if (n == 0) return vi;
    const int f = fieldOf(c);
    // A dataset going away (its owner is being destroyed) leaves nothing to add up.
    if (f >= 0 && m_ds && f < m_ds->fieldCount()) {
        const ColumnData& col = m_ds->store().columns[size_t(f)];
        const auto isNull = [&](int r) { return col.isNull(r); };
        switch (col.type) {
        case FieldType::Integer:
            vi.keyCount = rankValues<qint32>(
                n, isNull, [&](int r) { return col.int32At(r); }, vi.keys);
            break;
        case FieldType::LargeInt:
            vi.keyCount = rankValues<qint64>(
                n, isNull, [&](int r) { return col.int64At(r); }, vi.keys);
            break;
        case FieldType::Boolean:
            vi.keyCount = rankValues<bool>(
                n, isNull, [&](int r) { return col.boolAt(r); }, vi.keys);
            break;
        case FieldType::Float:
        case FieldType::Date: {
            // NaN counts as null, because it would break the ordering that sort and lower_bound
            // rely on.
            const auto nullOrNan = [&](int r) { return col.isNull(r) || std::isnan(col.doubleAt(r)); };
            vi.keyCount = rankValues<double>(
                n, nullOrNan, [&](int r) { return col.doubleAt(r); }, vi.keys);
            break;
        }
        case FieldType::Text:
        case FieldType::Blob: {
            // One hash pass over the bytes; only the distinct texts are decoded and collated.
            std::unordered_map<std::string_view, int> ids;
            std::vector<int> rowId(size_t(n), -1);
            QStringList distinct;
            for (int r = 0; r < n; ++r) {
                if (col.isNull(r)) continue;
                const QByteArrayView b = col.bytesAt(r);
                const auto [it, added] =
                    ids.try_emplace(std::string_view(b.data(), size_t(b.size())), int(distinct.size()));
                if (added) distinct.append(QString::fromUtf8(b));
                rowId[size_t(r)] = it->second;
            }
            vi.keyCount = rankByTextIds(rowId, distinct, vi.keys);
            break;
        }
        }
        return vi;
    }
    // If every non-null result is a number or a date, the column ranks as doubles; any other type
    // makes the whole column rank by text.
    if (m_columns[c].value) {
        std::vector<QVariant> values;
        values.resize(size_t(n));
        bool numeric = true;
        for (int r = 0; r < n; ++r) {
            values[size_t(r)] = m_columns[c].value(GridRowValues(m_ds, r));
            const QVariant& v = values[size_t(r)];
            if (v.isValid() && !v.isNull() && !isNumberType(v.typeId()) && !isDateType(v.typeId()))
                numeric = false;
        }
        const auto isNull = [&](int r) { return !values[size_t(r)].isValid() || values[size_t(r)].isNull(); };
        if (numeric) {
            vi.keyCount = rankValues<double>(
                n, isNull, [&](int r) { return variantNumber(values[size_t(r)]); }, vi.keys);
        } else {
            QHash<QString, int> ids;
            std::vector<int> rowId(size_t(n), -1);
            QStringList distinct;
            for (int r = 0; r < n; ++r) {
                if (isNull(r)) continue;
                const QString s = values[size_t(r)].toString();
                auto it = ids.constFind(s);
                if (it == ids.cend()) {
                    it = ids.insert(s, int(distinct.size()));
                    distinct.append(s);
                }
                rowId[size_t(r)] = *it;
            }
            vi.keyCount = rankByTextIds(rowId, distinct, vi.keys);
        }
        return vi;
    }
    // No field and no value function: every row keeps rank 0, and keyCount is 1.
    vi.keyCount = 1; // no values: every row is blank
    return vi;
}

void GridModel::buildTexts(int c) const {
    const ValueIndex& cvi = valueIndex(c);
    // The index is a cache built inside const calls, so its texts are filled in place.
    ValueIndex& vi = const_cast<ValueIndex&>(cvi);
    if (vi.hasTexts) return;
    // One representative record per rank: texts are made per distinct value, not per row.
    std::vector<int> sample(size_t(vi.keyCount), -1);
    for (size_t r = 0; r < vi.keys.size(); ++r)
        if (sample[size_t(vi.keys[r])] < 0) sample[size_t(vi.keys[r])] = int(r);
    // Different ranks can give the same text; for example, an empty value shows as blankText. So
    // texts holds each text once, and ranks point at it.
    QHash<QString, int> ids;
    vi.textOfKey.assign(size_t(vi.keyCount), 0);
    vi.texts.clear();
    for (int k = 0; k < vi.keyCount; ++k) {
        const QString t = sample[size_t(k)] < 0 ? blankText() : filterText(c, sample[size_t(k)]);
        auto it = ids.constFind(t);
        if (it == ids.cend()) {
            it = ids.insert(t, int(vi.texts.size()));
            vi.texts.append(t);
        }
        vi.textOfKey[size_t(k)] = *it;
    }
    vi.hasTexts = true;
}

// ---- Filters ----------------------------------------------------------------------------------

QStringList GridModel::filterValues(int c) const {
    // An out-of-range column or an empty dataset gives no values.
    if (c < 0 || c >= m_columns.size() || recordCount() == 0) return {};
    buildTexts(c);
    return m_index[size_t(c)]->texts;
}

void GridModel::setFilter(int c, const QStringList& allowed) {
    if (c < 0 || c >= m_columns.size()) return;
    const QSet<QString> set(allowed.cbegin(), allowed.cend());
    // A list that contains every current value removes the filter instead of storing it. With no
    // records, the set is always stored. Texts the column lacks stay in the set but match nothing.
    bool all = recordCount() > 0;
    if (all) {
        for (const QString& t : filterValues(c))
            if (!set.contains(t)) {
                all = false;
                break;
            }
    }
    if (all)
        m_filters.remove(c);
    else
        m_filters.insert(c, set);
    resetRows();
    emit filtersChanged();
}

void GridModel::clearFilter(int c) {
    // When nothing was removed there is no reset and no signal.
    if (!m_filters.remove(c)) return;
    resetRows();
    emit filtersChanged();
}

void GridModel::clearFilters() {
    if (m_filters.isEmpty()) return;
    m_filters.clear();
    resetRows();
    emit filtersChanged();
}

QStringList GridModel::filter(int c) const {
    // Returns the allowed texts still present among the column's values, in filterValues order. An
    // unfiltered column gives an empty list.
    const QSet<QString> set = m_filters.value(c);
    QStringList out;
    for (const QString& t : filterValues(c))
        if (set.contains(t)) out << t;
    return out;
}

// ---- Cells ------------------------------------------------------------------------------------

QVariant GridModel::value(int c, int record) const {
    if (record < 0 || record >= recordCount()) return QVariant();
    const int f = fieldOf(c);
    // Bound columns read the dataset's raw value; computed columns call the column's value
    // function for the record.
    if (f >= 0) return m_ds->data(m_ds->index(record, f), Dataset::RawValueRole);
    if (m_columns[c].value) return m_columns[c].value(GridRowValues(m_ds, record));
    return QVariant();
}

QString GridModel::text(int c, int record) const {
    if (record < 0 || record >= recordCount()) return QString();
    const int f = fieldOf(c);
    if (f >= 0) return m_ds->data(m_ds->index(record, f), Qt::DisplayRole).toString();
    const QVariant v = value(c, record);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest digits that give the value back, written in the user's locale.
        return QLocale().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return QLocale().toString(v.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QByteArray:
        // Byte arrays, such as pictures, show no text.
        return QString();
    default:
        return v.toString();
    }
}

QString GridModel::filterText(int c, int record) const {
    QString t;
    // Check boxes always give one of two fixed texts, and icon columns use the matched icon's
    // description. Any empty text becomes blankText, so blanks can be chosen in a filter.
    switch (m_columns[c].kind) {
    case ColumnKind::Icon: {
        const int i = iconIndex(c, record);
        if (i >= 0) t = m_columns[c].icons[i].description;
        break;
    }
    case ColumnKind::CheckBox:
        return isChecked(c, record) ? checkedText() : uncheckedText();
    default:
        t = text(c, record);
    }
    return t.isEmpty() ? blankText() : t;
}

bool GridModel::isChecked(int c, int record) const {
    const QVariant v = value(c, record);
    // Null is unchecked. Numbers and numeric strings are checked when nonzero, and any other text
    // only when it is true or t, ignoring case. For example, " 0 " trims to 0 and is unchecked,
    // while "T" is checked.
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (isNumberType(v.typeId())) return v.toDouble() != 0;
    const QString s = v.toString().trimmed();
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok) return d != 0;
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           s.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0;
}

int GridModel::iconIndex(int c, int record) const {
    const GridColumn& col = m_columns[c];
    const QVariant v = value(c, record);
    // The first icon whose value matches wins; otherwise defaultIcon is used if it is a valid
    // index, else -1.
    if (v.isValid() && !v.isNull())
        for (int i = 0; i < col.icons.size(); ++i)
            if (sameValue(col.icons[i].value, v)) return i;
    return col.defaultIcon >= 0 && col.defaultIcon < col.icons.size() ? col.defaultIcon : -1;
}

QPixmap GridModel::picture(int c, int record, const QSize& fit) const {
    if (record < 0 || record >= recordCount() || fit.isEmpty()) return QPixmap();
    // Column in the high 32 bits and record in the low ones make one key per cell.
    const qint64 key = (qint64(c) << 32) | quint32(record);
    Picture* p = m_pictures.object(key);
    if (!p) {
        QByteArray bytes;
        const int f = fieldOf(c);
        if (f >= 0) {
            const ColumnData& col = m_ds->store().columns[size_t(f)];
            if (!col.isNull(record) && (col.type == FieldType::Blob || col.type == FieldType::Text))
                bytes = col.bytesAt(record).toByteArray();
        } else if (m_columns[c].value) {
            bytes = m_columns[c].value(GridRowValues(m_ds, record)).toByteArray();
        }
        // An entry is cached even with no bytes or a failed decode, so the cell is not read again
        // while the entry stays.
        p = new Picture;
        if (!bytes.isEmpty()) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer); // the format is recognised from the bytes
            reader.setAutoTransform(true);
            p->image = reader.read();
            ++m_decodes;
        }
        // Cost is the image size in KiB plus 1, so empty entries still count. QCache deletes an
        // object at once when its cost exceeds the limit, hence the second lookup.
        m_pictures.insert(key, p, int(p->image.sizeInBytes() / 1024) + 1);
        p = m_pictures.object(key);
        if (!p) return QPixmap();
    }
    if (p->image.isNull()) return QPixmap();
    // Only the scaled pixmap for the last size asked is kept; another size rescales it from the
    // image.
    if (p->fit != fit) {
        p->scaled = QPixmap::fromImage(p->image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        p->fit = fit;
    }
    return p->scaled;
}

QVariant GridModel::cellData(int c, int record, int role) const {
    if (c < 0 || c >= m_columns.size()) return QVariant();
    const GridColumn& col = m_columns[c];
    switch (role) {
    case Qt::DisplayRole:
        // Check box, icon and picture columns give no display text; they are drawn from their own
        // roles.
        switch (col.kind) {
        case ColumnKind::CheckBox:
        case ColumnKind::Icon:
        case ColumnKind::Picture:
            return QVariant();
        case ColumnKind::Button:
            return col.buttonText.isEmpty() ? text(c, record) : col.buttonText;
        default:
            return text(c, record);
        }
    case Qt::ToolTipRole:
        if (col.kind == ColumnKind::Icon) {
            const int i = iconIndex(c, record);
            return i >= 0 ? col.icons[i].description : QString();
        }
        if (col.kind == ColumnKind::Memo) return text(c, record);
        return QVariant();
    case Qt::DecorationRole:
        if (col.kind == ColumnKind::Icon) {
            const int i = iconIndex(c, record);
            return i >= 0 ? col.icons[i].icon : QIcon();
        }
        return QVariant();
    case Qt::CheckStateRole:
        if (col.kind == ColumnKind::CheckBox) return isChecked(c, record) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        return int(col.effectiveAlignment());
    case RawValueRole:
        return value(c, record);
    case RecordRole:
        return record;
    case ColumnRole:
        return c;
    case ProgressRole:
        if (col.kind == ColumnKind::ProgressBar) {
            const QVariant v = value(c, record);
            // Clamped to 0..100 and rounded. For example, 142.7 gives 100 and 42.5 gives 43.
            return int(std::lround(std::clamp(v.toDouble(), 0.0, 100.0)));
        }
        return QVariant();
    case IconIndexRole:
        return col.kind == ColumnKind::Icon ? iconIndex(c, record) : -1;
    case RowKindRole:
        return int(DataRow);
    default:
        return QVariant();
    }
}

// ---- Summaries --------------------------------------------------------------------------------

double GridModel::summaryValue(const GridSummary& s, const std::vector<int>& records) const {
    // Count is the number of records passed in, whatever the column. Otherwise an explicit field
    // name wins over the column's field.
    if (s.kind == SummaryKind::Count) return double(records.size());
    const int c = columnOf(s.column);
    int f = -1;
    if (!s.field.isEmpty())
        f = m_ds && m_attached ? m_ds->fieldIndex(s.field) : -1;
    else if (c >= 0)
        f = fieldOf(c);
    // A dataset going away (its owner is being destroyed) leaves nothing to add up.
    if (f >= 0 && m_ds && f < m_ds->fieldCount()) {
        const ColumnData& col = m_ds->store().columns[size_t(f)];
        // Nulls are checked only when the column has a null mask. Integer sums run in 64 bits and
        // Float sums in long double before becoming a double; other field types sum to 0.
        const bool nulls = !col.nulls.isEmpty();
        switch (col.type) {
        case FieldType::Integer: {
            qint64 sum = 0;
            for (int r : records)
                if (!nulls || !col.isNull(r)) sum += col.int32At(r);
            return double(sum);
        }
        case FieldType::LargeInt: {
            qint64 sum = 0;
            for (int r : records)
                if (!nulls || !col.isNull(r)) sum += col.int64At(r);
            return double(sum);
        }
        case FieldType::Float: {
            long double sum = 0;
            for (int r : records)
                if (!nulls || !col.isNull(r)) sum += col.doubleAt(r);
            return double(sum);
        }
        default:
            return 0;
        }
    }
    // Computed columns add up their values as doubles; a value that does not convert adds 0.
    if (s.field.isEmpty() && c >= 0 && m_columns[c].value) {
        long double sum = 0;
        for (int r : records)
            sum += value(c, r).toDouble();
        return double(sum);
    }
    return 0;
}

QString GridModel::summaryText(const GridSummary& s, const std::vector<int>& records) const {
    const double v = summaryValue(s, records);
    // A count without a format prints the exact count. Integer fields without a format print the
    // sum with no decimals. Otherwise the summary's format, or else the field's display format,
    // goes to formatFloat.
    if (s.kind == SummaryKind::Count)
        return s.format.isEmpty() ? QString::number(records.size()) : formatFloat(s.format, v);
    QString format = s.format;
    bool integral = false;
    const QString fieldName =
        s.field.isEmpty() && columnOf(s.column) >= 0 ? m_columns[columnOf(s.column)].field : s.field;
    const int f = m_ds && !fieldName.isEmpty() ? m_ds->fieldIndex(fieldName) : -1;
    if (f >= 0) {
        if (format.isEmpty()) format = m_ds->displayFormat(f);
        integral = m_ds->fieldType(f) == FieldType::Integer || m_ds->fieldType(f) == FieldType::LargeInt;
    }
    if (format.isEmpty() && integral) return QString::number(qint64(v));
    return formatFloat(format, v);
}

// ---- QAbstractItemModel -----------------------------------------------------------------------

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // Rows past m_rows return nothing; a row is mapped to its record before cellData.
    if (!index.isValid() || size_t(index.row()) >= m_rows.size()) return QVariant();
    return cellData(index.column(), m_rows[size_t(index.row())], role);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole) return m_columns[section].headerText();
        // The tooltip is left out when the caption is hidden.
        if (role == Qt::ToolTipRole && !m_columns[section].captionHidden)
            return m_columns[section].headerText();
        return QVariant();
    }
    return QVariant(); // the indicator column shows no row numbers
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Neither ItemIsEditable nor ItemIsUserCheckable is set, so the view cannot edit cells or
    // toggle check boxes.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
