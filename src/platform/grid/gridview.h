#pragma once
// The grid widget: a read-only table over a Dataset through GridModel, with header filter
// buttons, a column chooser, type-ahead search, a summary footer and Excel export.
// Signals and queries speak in dataset record numbers, which survive sorting and filtering.

#include "platform/grid/gridcolumn.h"
#include "platform/grid/gridmodel.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTableView>
#include <QWidget>

class GridDelegate;
class GridFilterPopup;
class GridFooter;
class GridHeader;
class GridView;
class IndicatorHeader;
class QKeyEvent;
class QMenu;

// The table inside a GridView; hands typed text to the grid's incremental search.
class GridTable : public QTableView {
    Q_OBJECT
public:
    explicit GridTable(GridView* owner);
    void keyboardSearch(const QString& text) override;

private:
    GridView* m_owner;
};

class GridView : public QWidget {
    Q_OBJECT
public:
    enum class SelectionMode { Row, Cell };

    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    // Binding. detach() before loading the dataset, attach() after: the load is not watched
    // cell by cell, and attach rebuilds the row mapping (sort and filters are kept).
    void setDataset(Dataset* dataset);
    Dataset* dataset() const;
    void detach();
    void attach();
    bool isAttached() const;
    // No repaints between the two (nesting).
    void beginUpdate();
    void endUpdate();

    // Columns, identified by GridColumn::key()
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const;
    const GridColumn* column(QStringView key) const;
    void setColumnVisible(const QString& key, bool visible);
    bool isColumnVisible(const QString& key) const;
    void setColumnOffered(const QString& key, bool offered);
    void setColumnWidth(const QString& key, int width);
    int columnWidth(const QString& key) const;
    // The name a screen reader gives the table ("Stok Listesi"); without one it is the grid's
    // object name.
    void setReaderName(const QString& name);

    // The column chooser the header's context menu shows: offered columns, checked = visible.
    QMenu* createColumnChooserMenu(QWidget* parent = nullptr);
    // Sizes visible columns to header and a sample of rows (first, last and spread ones).
    void bestFit();
    // Width weights: unit = (gridWidth - 30) / sum of the visible columns' tags; each visible
    // column gets tag * unit, except that a caption the width would cut gets its room from the
    // columns that can spare it, when they can. Returns the unit.
    int applyWeights(int gridWidth);

    // Look
    void setSelectionMode(SelectionMode mode);
    SelectionMode selectionMode() const { return m_selectionMode; }
    void setHeaderHeight(int height);
    void setRowHeight(int height);
    void setIndicatorVisible(bool visible);
    void setGridLinesVisible(bool visible);
    void setFocusRectVisible(bool visible);
    void setAlternatingRowColors(bool on);
    void setContextMenu(QMenu* menu); // shown on right-click over rows; not owned

    // Sorting and type-ahead
    void setSortingEnabled(bool on);
    bool isSortingEnabled() const { return m_sorting; }
    void sortBy(const QString& key, Qt::SortOrder order = Qt::AscendingOrder); // kept across loads
    void clearSort();
    QString sortKey() const;
    void setIncrementalSearchEnabled(bool on) { m_incremental = on; }
    // Focuses the first row whose text in the focused column starts with `prefix`.
    bool incrementalSearch(const QString& prefix);

    // Header filters
    void setHeaderFiltersEnabled(bool on);
    QStringList filterValues(const QString& key) const;
    void setFilter(const QString& key, const QStringList& allowed);
    QStringList filter(const QString& key) const;
    void clearFilter(const QString& key);
    void clearFilters();
    bool isFiltered(const QString& key) const;
    // Opens the filter list of a column under its header (what the header button does).
    GridFilterPopup* showFilterPopup(const QString& key);

    // Footer
    void setFooterSummary(const GridSummary& summary);
    void clearFooterSummaries();
    void setFooterVisible(bool visible);
    QString footerText(const QString& key) const;
    double footerValue(const QString& key) const;

    // Rows and focus
    int rowCount() const; // rows shown
    bool hasFocusedRow() const;
    int focusedRow() const;    // row as displayed, -1 none
    int focusedRecord() const; // dataset record of the focused row, -1 none
    void setFocusedRecord(int record);
    bool moveDatasetToFocused();                    // dataset cursor to the focused record
    QVariant focusedValue(QStringView field) const; // a dataset field or a column key
    const GridColumn* focusedColumn() const;

    // Excel: the shown columns in display order, every record in the displayed sort order
    // (filters ignored).
    bool exportToXlsx(const QString& path, QString* error = nullptr) const;

    GridTable* tableView() const { return m_table; }
    GridModel* model() const { return m_model; }
    GridHeader* header() const { return m_header; }

signals:
    void doubleClicked(int record);
    void cellDoubleClicked(int record, const QString& column);
    void buttonClicked(int record, const QString& column);
    void focusedRecordChanged(int record);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GridTable;
    void typed(const QString& text);
    // The grid's own keys on the table; true when the key was one of them.
    bool tableKey(QKeyEvent* e);
    // The row menu beside the focused row (the keyboard's way to it).
    void showRowMenuAtFocus();
    void applyColumnLayout();
    void updateFooter();
    void onAboutToReset();
    void onReset();
    void onSortIndicatorChanged(int logical, Qt::SortOrder order);
    void syncSortIndicator();
    void showHeaderMenu(const QPoint& pos);
    void showRowMenu(const QPoint& pos);
    int searchColumn() const;
    int firstVisibleColumn() const;
    int columnIndex(QStringView key) const { return m_model->columnOf(key); }

    GridModel* m_model;
    GridTable* m_table;
    GridHeader* m_header;
    IndicatorHeader* m_indicator;
    GridDelegate* m_delegate;
    GridFooter* m_footer;
    QPointer<QMenu> m_contextMenu;
    QList<GridSummary> m_summaries;
    SelectionMode m_selectionMode = SelectionMode::Row;
    bool m_sorting = true;
    bool m_incremental = true;
    bool m_footerVisible = true;
    bool m_indicatorVisible = true;
    int m_updating = 0;
    int m_keepRecord = -1;
    int m_keepColumn = -1;
    QString m_search;
    QElapsedTimer m_searchClock;
    int m_pressedRecord = -1;
    int m_pressedColumn = -1;
};

// The screens' width rule; see GridView::applyWeights.
int applyWeightRule(GridView& grid, int gridWidth);
