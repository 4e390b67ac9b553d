/*
 * Presents a flat GridModel as a two-level tree. GroupModel splits the flat model's shown records
 * by the value ranks of the grouping column. For each group it exposes a header row, whose
 * children are the records, and a footer sibling row carrying the group's sum and count texts.
 * GroupedGridView owns the flat model, the group model, the tree view, the group-by label and a
 * grid-wide footer. configure() pushes the grouping column, shown columns and summaries into
 * GroupModel, which rebuilds inside a model reset. Every reset runs afterRegroup(), which
 * re-expands the tree, collapses again the groups remembered by value, and refreshes the grid
 * footer.
 */
#include "platform/grid/groupedgridview.h"

#include "platform/grid/griddelegate.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/gridfooter.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

// Top-level rows come in pairs per group: the group row (its children are the records) and
// the group's footer row, a sibling so that it stays visible while the group is collapsed.
class GroupModel : public QAbstractItemModel {
public:
    // Filled only by rebuild(): the group's displayed value, its record numbers in flat order, and
    // its summaries computed once so data() can serve cached texts.
    struct Group {
        QString value;
        std::vector<int> records;
        double sum = 0;
        QString sumText;
        QString countText;
    };

    // Any reset or data change of the flat model regroups everything, with no incremental path, so
    // every change resets the tree and its expansion state.
    GroupModel(GridModel* flat, QObject* parent)
        : QAbstractItemModel(parent)
        , m_flat(flat) {
        connect(flat, &QAbstractItemModel::modelReset, this, &GroupModel::rebuild);
        connect(flat, &QAbstractItemModel::dataChanged, this, &GroupModel::rebuild);
    }

    // Each entry of `shown` is a flat-model column number, one per tree column in order. The
    // grouping column is passed separately and is left out of `shown` by the caller. Ends by
    // regrouping at once.
    void configure(int groupColumn, const QList<int>& shown, const GridSummary& sum,
                   const GridSummary& count) {
        m_groupColumn = groupColumn;
        m_columns = shown;
        m_sum = sum;
        m_count = count;
        rebuild();
    }

    void rebuild() {
        // A full reset, because the number of groups and their membership can change arbitrarily;
        // with no shown records the tree ends up empty.
        beginResetModel();
        m_groups.clear();
        const auto& rows = m_flat->shownRecords();
        if (!rows.empty()) {
            if (m_groupColumn < 0) {
                // Without a grouping column all shown records form a single group with an empty
                // value.
                m_groups.push_back(Group{QString(), rows, 0, {}, {}});
            } else {
                // Groups in ascending order of their value; records keep the flat (sorted) order.
                const std::vector<int>& ranks = m_flat->valueRanks(m_groupColumn);
                // One more than the largest rank, so ranks index groupOfRank directly; for
                // example, ranks {2,0,2} give keyCount 3.
                const int keyCount = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end()) + 1;
                // -1 marks a rank no shown record has; the loop below marks each used rank with 0.
                std::vector<int> groupOfRank(size_t(keyCount), -1);
                for (int r : rows)
                    groupOfRank[size_t(ranks[size_t(r)])] = 0;
                int n = 0;
                // Renumbers the used ranks 0..n-1 in rank order, so groups come out ascending with
                // no gaps: used ranks {0,2} out of 3 give {0,-1,1} and n = 2.
                for (int& g : groupOfRank)
                    if (g == 0) g = n++;
                m_groups.resize(size_t(n));
                // Appending in `rows` order keeps each group's records in flat order, so a sort of
                // the flat model shows up inside every group.
                for (int r : rows)
                    m_groups[size_t(groupOfRank[size_t(ranks[size_t(r)])])].records.push_back(r);
                // Each group got at least one record above, so front() is valid; its value text
                // stands for the whole group.
                for (Group& g : m_groups)
                    g.value = m_flat->filterText(m_groupColumn, g.records.front());
            }
            // The sum value is computed even without a sum column; only the texts stay empty when
            // their column key is empty.
            for (Group& g : m_groups) {
                g.sum = m_flat->summaryValue(m_sum, g.records);
                g.sumText = m_sum.column.isEmpty() ? QString() : m_flat->summaryText(m_sum, g.records);
                g.countText = m_count.column.isEmpty() ? QString() : m_flat->summaryText(m_count, g.records);
            }
        }
        endResetModel();
    }

    const std::vector<Group>& groups() const { return m_groups; }
    int gridColumn(int column) const {
        // Out-of-range tree columns map to -1.
        return column >= 0 && column < m_columns.size() ? m_columns[column] : -1;
    }
    const QList<int>& gridColumns() const { return m_columns; }

    // The internal id encodes the level: 0 for top-level rows (group headers and footers), group
    // number + 1 for records. A record under top row 4 (group 2's header) gets id 3.
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override {
        if (!hasIndex(row, column, parent)) return QModelIndex();
        if (!parent.isValid()) return createIndex(row, column, quintptr(0));
        return createIndex(row, column, quintptr(parent.row() / 2 + 1));
    }
    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid() || child.internalId() == 0) return QModelIndex();
        // Inverts index(): id 3 means group 2, whose header is top row 4.
        return createIndex(int(child.internalId() - 1) * 2, 0, quintptr(0));
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // Two top-level rows per group, so 3 groups give 6 rows; only column 0 of an even (header)
        // row has children.
        if (!parent.isValid()) return int(m_groups.size()) * 2;
        if (parent.internalId() == 0 && parent.row() % 2 == 0 && parent.column() == 0)
            return int(m_groups[size_t(parent.row() / 2)].records.size());
        return 0;
    }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return int(m_columns.size()); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return QVariant();
        if (index.internalId() != 0) {
            const Group& g = m_groups[size_t(index.internalId() - 1)];
            // Record cells hand every role to the flat model, with the mapped column and the
            // record number.
            return m_flat->cellData(gridColumn(index.column()), g.records[size_t(index.row())], role);
        }
        // Top-level rows alternate: even rows are group headers, odd rows footers, both of group
        // row / 2.
        const Group& g = m_groups[size_t(index.row() / 2)];
        const bool footer = index.row() % 2 == 1;
        switch (role) {
        case GridModel::RowKindRole:
            return footer ? GridModel::GroupFooterRow : GridModel::GroupHeaderRow;
        case Qt::DisplayRole:
            if (!footer) {
                // Header text goes only in column 0, which afterRegroup spans across the row; it
                // reads "Caption: value", or the value alone when there is no caption.
                if (index.column() != 0) return QVariant();
                const QString caption =
                    m_groupColumn < 0 ? QString() : m_flat->column(m_groupColumn).headerText();
                return caption.isEmpty() ? g.value : caption + QStringLiteral(": ") + g.value;
            }
            // Footer cells show a cached text only under the column whose key matches
            // case-insensitively; a column matching both keys shows the sum.
            if (!m_sum.column.isEmpty() && sameKey(index.column(), m_sum.column)) return g.sumText;
            if (!m_count.column.isEmpty() && sameKey(index.column(), m_count.column)) return g.countText;
            return QVariant();
        case Qt::FontRole: {
            // Only header and footer rows reach here, and both are drawn bold.
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        case Qt::BackgroundRole:
            return QApplication::palette().brush(footer ? QPalette::AlternateBase : QPalette::Button);
        case Qt::TextAlignmentRole:
            return int(footer ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && gridColumn(section) >= 0)
            return m_flat->column(gridColumn(section)).headerText();
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        // Footer rows cannot be selected and never have children, so the tree offers no expander
        // on them.
        if (index.internalId() == 0 && index.row() % 2 == 1)
            return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    // The tree column is mapped to a flat column before the flat model sorts.
    void sort(int column, Qt::SortOrder order) override { m_flat->sort(gridColumn(column), order); }

private:
    bool sameKey(int column, const QString& key) const {
        const int c = gridColumn(column);
        // Columns outside the shown set never match.
        return c >= 0 && m_flat->column(c).key().compare(key, Qt::CaseInsensitive) == 0;
    }

    GridModel* m_flat;
    // -1 means no grouping.
    int m_groupColumn = -1;
    QList<int> m_columns;
    GridSummary m_sum, m_count;
    std::vector<Group> m_groups;
};

// The footer starts null and is built later, after the tree exists, because it is given the tree
// and its header.
GroupedGridView::GroupedGridView(QWidget* parent)
    : QWidget(parent)
    , m_flat(new GridModel(this))
    , m_groups(new GroupModel(m_flat, this))
    , m_tree(new QTreeView(this))
    , m_delegate(new GridDelegate(m_flat, m_tree))
    , m_footer(nullptr)
    , m_groupLabel(new QLabel(this)) {
    m_tree->setModel(m_groups);
    m_tree->setItemDelegate(m_delegate);
    // Every row height is then taken from one row, which setRowHeight relies on.
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setIndentation(16);
    m_tree->header()->setSectionsMovable(false);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionsClickable(true);
    m_tree->header()->setSortIndicatorShown(true);
    // -1: no column shows a sort indicator at first.
    m_tree->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_tree->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tree->setAccessibleName(objectName());
    // The tree's accessible name follows the widget's object name, now and on every rename.
    connect(this, &QObject::objectNameChanged, m_tree, &QWidget::setAccessibleName);

    // The group-by box: the grouping column's caption, like a header button.
    auto* box = new QFrame(this);
    box->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    box->setBackgroundRole(QPalette::Mid);
    m_groupLabel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_groupLabel->setMargin(3);
    m_groupLabel->setAutoFillBackground(true);
    m_groupLabel->setBackgroundRole(QPalette::Button);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(6, 4, 6, 4);
    boxLayout->addWidget(m_groupLabel);
    boxLayout->addStretch();

    // Stacked top to bottom: group-by box, tree, grid footer.
    m_footer = new GridFooter(m_tree, m_tree->header(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(box);
    layout->addWidget(m_tree);
    layout->addWidget(m_footer);
    // Focusing the widget focuses the tree.
    setFocusProxy(m_tree);

    // Every regroup, whatever triggered it, re-applies the expansion state and the grid footer.
    connect(m_groups, &QAbstractItemModel::modelReset, this, &GroupedGridView::afterRegroup);
    connect(
        m_tree->header(), &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
            // Sections with no flat column, and unsortable columns, do not sort even though the
            // indicator has already moved.
            if (m_groups->gridColumn(section) >= 0 && m_flat->column(m_groups->gridColumn(section)).sortable)
                m_flat->sort(m_groups->gridColumn(section), order);
        });
    connect(m_tree, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        // Only group header rows (even top-level rows) are remembered, keyed by the group's value.
        if (!i.parent().isValid() && i.row() % 2 == 0) m_collapsed.insert(groupValue(i.row() / 2));
    });
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex& i) {
        if (!i.parent().isValid() && i.row() % 2 == 0) m_collapsed.remove(groupValue(i.row() / 2));
    });
    connect(m_tree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // Only record rows, which have a parent, emit, with the record number from RecordRole.
        if (i.parent().isValid()) emit doubleClicked(i.data(GridModel::RecordRole).toInt());
    });
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { emit focusedRecordChanged(focusedRecord()); });
}

GroupedGridView::~GroupedGridView() = default;

void GroupedGridView::setDataset(Dataset* dataset) {
    m_flat->setDataset(dataset);
}

Dataset* GroupedGridView::dataset() const {
    return m_flat->dataset();
}

void GroupedGridView::detach() {
    m_flat->detach();
}

void GroupedGridView::attach() {
    m_flat->attach();
}

void GroupedGridView::beginUpdate() {
    // Nested calls count: only the outermost pair switches painting. begin, begin, end keeps it
    // off; the second end turns it back on and repaints.
    if (m_updating++ == 0) setUpdatesEnabled(false);
}

void GroupedGridView::endUpdate() {
    // An end without a matching begin is ignored.
    if (m_updating == 0 || --m_updating > 0) return;
    setUpdatesEnabled(true);
    update();
}

void GroupedGridView::setColumns(const QList<GridColumn>& columns) {
    m_flat->setColumns(columns);
    // New columns change the shown set, so the grouping and column widths are redone.
    configure();
}

const QList<GridColumn>& GroupedGridView::columns() const {
    return m_flat->columns();
}

void GroupedGridView::setGroupColumn(const QString& key) {
    m_groupKey = key;
    configure();
}

QString GroupedGridView::groupColumn() const {
    return m_groupKey;
}

QString GroupedGridView::groupByCaption() const {
    return m_groupLabel->text();
}

void GroupedGridView::setGroupSummary(const QString& sumField, const QString& sumColumn,
                                      const QString& countColumn, const QString& sumFormat) {
    m_sumField = sumField;
    m_sumColumn = sumColumn;
    m_countColumn = countColumn;
    m_sumFormat = sumFormat;
    configure();
}

void GroupedGridView::configure() {
    // An unknown or empty key yields -1: no grouping, and the label is hidden.
    const int group = m_flat->columnOf(m_groupKey);
    QList<int> shown;
    for (int c = 0; c < m_flat->columns().size(); ++c)
        if (c != group && m_flat->column(c).visible) shown << c;
    m_groupLabel->setText(group < 0 ? QString() : m_flat->column(group).headerText());
    m_groupLabel->setVisible(group >= 0);
    // The count summary needs no field or format.
    m_groups->configure(group, shown, GridSummary{m_sumColumn, SummaryKind::Sum, m_sumField, m_sumFormat},
                        GridSummary{m_countColumn, SummaryKind::Count, {}, {}});
    // The column set may have changed, which resets the header's sizes.
    for (int c = 0; c < shown.size(); ++c) {
        const int w = m_flat->column(shown[c]).width;
        m_tree->header()->resizeSection(c, w > 0 ? w : m_tree->header()->defaultSectionSize());
    }
}

void GroupedGridView::sortBy(const QString& key, Qt::SortOrder order) {
    const int c = m_flat->columnOf(key);
    // Unknown keys are ignored.
    if (c < 0) return;
    m_flat->sort(c, order);
    // Blocked so the indicator change below does not sort a second time through the header's
    // handler. indexOf gives -1 when the column is not shown, for example the grouping column,
    // which clears the indicator.
    const QSignalBlocker block(m_tree->header());
    m_tree->header()->setSortIndicator(int(m_groups->gridColumns().indexOf(c)), order);
}

void GroupedGridView::setRowHeight(int height) {
    // Uniform rows: the first row's size hint sets the height for all.
    m_tree->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(height));
}

// The header height is fixed, so it no longer follows its contents.
void GroupedGridView::setHeaderHeight(int height) {
    m_tree->header()->setFixedHeight(height);
}

void GroupedGridView::afterRegroup() {
    const QModelIndex root;
    const QSignalBlocker block(m_tree); // expanding here is not the user's doing
    // Every group starts expanded after a reset; the ones whose value was collapsed before are
    // collapsed again below.
    m_tree->expandAll();
    const auto& groups = m_groups->groups();
    for (int g = 0; g < int(groups.size()); ++g) {
        // Spans each group header across all columns so the caption in column 0 is not clipped.
        m_tree->setFirstColumnSpanned(2 * g, root, true);
        // Values of groups that vanished stay in the set and take effect if the group returns.
        if (m_collapsed.contains(groups[size_t(g)].value)) m_tree->collapse(m_groups->index(2 * g, 0));
    }
    updateFooter();
}

void GroupedGridView::updateFooter() {
    // Grid-wide totals over every shown record, under the tree column whose key matches; the
    // footer is hidden when no shown column matches either key.
    QHash<int, QString> texts;
    const auto& cols = m_groups->gridColumns();
    const GridSummary sum{m_sumColumn, SummaryKind::Sum, m_sumField, m_sumFormat};
    const GridSummary count{m_countColumn, SummaryKind::Count, {}, {}};
    for (int c = 0; c < cols.size(); ++c) {
        const QString key = m_flat->column(cols[c]).key();
        // A column matching both keys gets the sum, as in the group footers.
        if (!m_sumColumn.isEmpty() && key.compare(m_sumColumn, Qt::CaseInsensitive) == 0)
            texts.insert(c, m_flat->summaryText(sum, m_flat->shownRecords()));
        else if (!m_countColumn.isEmpty() && key.compare(m_countColumn, Qt::CaseInsensitive) == 0)
            texts.insert(c, m_flat->summaryText(count, m_flat->shownRecords()));
    }
    m_footer->setTexts(texts);
    m_footer->setVisible(!texts.isEmpty());
}

// Empty when no shown column has this key.
QString GroupedGridView::footerText(const QString& key) const {
    const auto& cols = m_groups->gridColumns();
    for (int c = 0; c < cols.size(); ++c)
        if (m_flat->column(cols[c]).key().compare(key, Qt::CaseInsensitive) == 0) return m_footer->text(c);
    return QString();
}

int GroupedGridView::groupCount() const {
    return int(m_groups->groups().size());
}

QString GroupedGridView::groupValue(int group) const {
    // Out-of-range groups give empty text; the accessors below give 0 or empty text likewise.
    return group >= 0 && group < groupCount() ? m_groups->groups()[size_t(group)].value : QString();
}

int GroupedGridView::groupRecordCount(int group) const {
    return group >= 0 && group < groupCount() ? int(m_groups->groups()[size_t(group)].records.size()) : 0;
}

double GroupedGridView::groupSum(int group) const {
    return group >= 0 && group < groupCount() ? m_groups->groups()[size_t(group)].sum : 0;
}

QString GroupedGridView::groupSumText(int group) const {
    return group >= 0 && group < groupCount() ? m_groups->groups()[size_t(group)].sumText : QString();
}

QString GroupedGridView::groupCountText(int group) const {
    return group >= 0 && group < groupCount() ? m_groups->groups()[size_t(group)].countText : QString();
}

bool GroupedGridView::isGroupExpanded(int group) const {
    // Group g's header is top-level row 2g.
    return m_tree->isExpanded(m_groups->index(2 * group, 0));
}

void GroupedGridView::setGroupExpanded(int group, bool expanded) {
    // Not signal-blocked, so the collapsed or expanded handlers also update the remembered set.
    m_tree->setExpanded(m_groups->index(2 * group, 0), expanded);
}

void GroupedGridView::collapseAll() {
    // Recording every current value keeps these groups collapsed through later regroups.
    for (const auto& g : m_groups->groups())
        m_collapsed.insert(g.value);
    m_tree->collapseAll();
}

void GroupedGridView::expandAll() {
    // Forgets every remembered collapse; signals are blocked like a regroup's.
    m_collapsed.clear();
    const QSignalBlocker block(m_tree);
    m_tree->expandAll();
}

bool GroupedGridView::hasFocusedRow() const {
    return m_tree->currentIndex().isValid();
}

int GroupedGridView::focusedRecord() const {
    const QModelIndex current = m_tree->currentIndex();
    // -1 with no current row, or on a group header or footer row.
    return current.isValid() && current.parent().isValid() ? current.data(GridModel::RecordRole).toInt() : -1;
}

bool GroupedGridView::moveDatasetToFocused() {
    const int record = focusedRecord();
    // False with no focused record or no dataset; otherwise the dataset's cursor moves to the
    // record.
    if (record < 0 || !m_flat->dataset()) return false;
    m_flat->dataset()->setRecNo(record);
    return true;
}

bool GroupedGridView::exportToXlsx(const QString& path, QString* error) const {
    QList<int> columns, widths;
    // The grouping column comes first, at a fixed width of 120.
    const int group = m_flat->columnOf(m_groupKey);
    if (group >= 0) {
        columns << group;
        widths << 120;
    }
    const auto& cols = m_groups->gridColumns();
    for (int c = 0; c < cols.size(); ++c) {
        // Columns without values are skipped; the others keep the tree's current widths.
        if (!m_flat->column(cols[c]).hasValues()) continue;
        columns << cols[c];
        widths << m_tree->header()->sectionSize(c);
    }
    std::vector<int> records;
    records.reserve(m_flat->shownRecords().size());
    // Records go out group by group in display order, which together are all the shown records.
    for (const auto& g : m_groups->groups())
        records.insert(records.end(), g.records.begin(), g.records.end());
    return writeXlsx(path, *m_flat, columns, widths, records, error);
}
