#pragma once
// The rows a grid shows: a dataset seen through the grid's columns, sorted and filtered by an
// index mapping (a permutation of record numbers plus a filter pass), never by copying cells.
// Sort and filter work on per-column value ranks built in one pass over the column storage.

#include "platform/dataset/dataset.h"
#include "platform/grid/gridcolumn.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QPixmap>
#include <QPointer>
#include <QSet>

#include <memory>
#include <vector>

enum class SummaryKind { Count, Sum };

// A footer figure shown under the column `column` (a column key).
struct GridSummary {
    QString column{};
    SummaryKind kind = SummaryKind::Count;
    QString field{};  // Sum: the numeric field; empty: the column's own field
    QString format{}; // empty: the field's display format (Sum), a plain number (Count)
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        RawValueRole = Qt::UserRole + 1, // the cell's raw value (the unbound callback's for unbound)
        RecordRole,                      // dataset record number of the row
        ColumnRole,                      // index into columns()
        ProgressRole,                    // int 0..100
        IconIndexRole,                   // index into GridColumn::icons, -1 none
        RowKindRole,                     // RowKind
    };
    enum RowKind { DataRow = 0, GroupHeaderRow = 1, GroupFooterRow = 2 };

    // The filter list entry for empty cells.
    static QString blankText();
    static QString checkedText();
    static QString uncheckedText();

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // Binding. While detached the model shows no rows and does not watch the dataset.
    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return m_ds; }
    void attach();
    void detach();
    bool isAttached() const { return m_attached; }

    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    const GridColumn& column(int c) const { return m_columns[c]; }
    int columnOf(QStringView key) const; // by GridColumn::key(), case-insensitive; -1 when absent
    void setColumnVisible(int c, bool visible) { m_columns[c].visible = visible; }
    void setColumnWidthHint(int c, int width) { m_columns[c].width = width; }
    void setColumnOffered(int c, bool offered) { m_columns[c].offeredToChooser = offered; }
    int fieldOf(int c) const; // dataset field index of a column, -1 when unbound or missing

    // Rows
    int record(int row) const;         // -1 when out of range
    int rowOfRecord(int record) const; // -1 when not shown
    const std::vector<int>& shownRecords() const { return m_rows; }
    const std::vector<int>& sortedRecords() const { return m_order; } // every record, filters ignored

    // Sorting (column -1: dataset order). Kept across loads.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Filters: a column passes a row when its filter text is among the allowed ones.
    QStringList filterValues(int c) const;             // distinct filter texts, in ascending value order
    void setFilter(int c, const QStringList& allowed); // every value allowed clears the filter
    void clearFilter(int c);
    void clearFilters();
    bool isFiltered(int c) const { return m_filters.contains(c); }
    bool hasFilters() const { return !m_filters.isEmpty(); }
    QStringList filter(int c) const;

    // Cells
    QVariant value(int c, int record) const; // raw; invalid when null
    QString text(int c, int record) const;   // display text
    QString filterText(int c, int record) const;
    bool isChecked(int c, int record) const;
    int iconIndex(int c, int record) const;
    QPixmap picture(int c, int record, const QSize& fit) const; // decoded once, cached
    int pictureDecodeCount() const { return m_decodes; }
    GridRowValues rowValues(int record) const { return GridRowValues(m_ds, record); }
    QVariant cellData(int c, int record, int role) const;
    // Whether the last reset only rearranged the same records (sort, filter, edits), so a
    // view can keep its focused record; false after loads, attach and column changes.
    bool resetKeptRecords() const { return m_keptRecords; }
    // Per record, the rank of its value in column c (equal values share a rank, nulls first).
    const std::vector<int>& valueRanks(int c) const;

    // Summaries over a set of records.
    double summaryValue(const GridSummary& s, const std::vector<int>& records) const;
    QString summaryText(const GridSummary& s, const std::vector<int>& records) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void filtersChanged();

private:
    struct ValueIndex;
    struct Picture {
        QImage image;
        QPixmap scaled;
        QSize fit;
    };

    int recordCount() const;
    void connectSource(bool on);
    void resolveFields();
    void dropCaches();
    void rebuildRows();
    void resetRows();
    const ValueIndex& valueIndex(int c) const;
    void buildTexts(int c) const;
    void onSourceAboutToReset();
    void onSourceReset();
    void onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    QPointer<Dataset> m_ds;
    bool m_attached = false;
    bool m_inSourceReset = false;
    bool m_keptRecords = false;
    QList<GridColumn> m_columns;
    std::vector<int> m_fields;
    std::vector<int> m_order; // every record, sorted
    std::vector<int> m_rows;  // the shown ones
    mutable std::vector<int> m_rowOf;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QHash<int, QSet<QString>> m_filters;
    mutable std::vector<std::unique_ptr<ValueIndex>> m_index;
    mutable QCache<qint64, Picture> m_pictures;
    mutable int m_decodes = 0;
    QList<QMetaObject::Connection> m_connections;
};
