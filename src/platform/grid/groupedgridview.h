#pragma once
// A grid for report screens: rows grouped by one column under collapsible group rows, a
// footer row per group that stays visible when the group is collapsed (a Sum and a Count),
// and a grid footer with the same totals. Sorting a column sorts the rows inside each group.

#include "platform/grid/gridcolumn.h"
#include "platform/grid/gridmodel.h"

#include <QSet>
#include <QWidget>

class GridDelegate;
class GridFooter;
class GroupModel;
class QLabel;
class QTreeView;

class GroupedGridView : public QWidget {
    Q_OBJECT
public:
    explicit GroupedGridView(QWidget* parent = nullptr);
    ~GroupedGridView() override;

    void setDataset(Dataset* dataset);
    Dataset* dataset() const;
    void detach();
    void attach();
    void beginUpdate();
    void endUpdate();

    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const;
    void setGroupColumn(const QString& key);
    QString groupColumn() const;
    QString groupByCaption() const; // what the group-by box shows
    // Every group footer and the grid footer show the sum of `sumField` under `sumColumn` and
    // the record count under `countColumn` (either column key may be empty).
    void setGroupSummary(const QString& sumField, const QString& sumColumn, const QString& countColumn,
                         const QString& sumFormat = {});
    void sortBy(const QString& key, Qt::SortOrder order = Qt::AscendingOrder);
    void setRowHeight(int height);
    void setHeaderHeight(int height);

    // Groups, in display order
    int groupCount() const;
    QString groupValue(int group) const;
    int groupRecordCount(int group) const;
    double groupSum(int group) const;
    QString groupSumText(int group) const;
    QString groupCountText(int group) const;
    bool isGroupExpanded(int group) const;
    void setGroupExpanded(int group, bool expanded);
    void collapseAll();
    void expandAll();
    QString footerText(const QString& key) const;

    bool hasFocusedRow() const;
    int focusedRecord() const; // -1 on a group or footer row
    bool moveDatasetToFocused();

    // The group column first, then the shown columns; every record, group by group.
    bool exportToXlsx(const QString& path, QString* error = nullptr) const;

    QTreeView* treeView() const { return m_tree; }
    GridModel* model() const { return m_flat; }

signals:
    void doubleClicked(int record);
    void focusedRecordChanged(int record);

private:
    void configure();
    void afterRegroup();
    void updateFooter();

    GridModel* m_flat;
    GroupModel* m_groups;
    QTreeView* m_tree;
    GridDelegate* m_delegate;
    GridFooter* m_footer;
    QLabel* m_groupLabel;
    QString m_groupKey;
    QString m_sumField, m_sumColumn, m_countColumn, m_sumFormat;
    QSet<QString> m_collapsed; // by group value, so sorting and reloads keep the state
    int m_updating = 0;
};
