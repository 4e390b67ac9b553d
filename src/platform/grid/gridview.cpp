/*
 * Wraps a QTableView around a GridModel and turns key-based calls (column keys, dataset record
 * numbers) into the model's column indexes and rows. The model's reset signals drive focus: the
 * focused record is saved before each reset and looked up again afterwards, and the header's sort
 * arrow and the footer are resynced there. Column state is split between the model (the visible
 * flag and width hint in each GridColumn) and the header (the live section sizes and visual
 * order), so methods that change one usually update the other too. An event filter on the table
 * and its viewport adds keyboard shortcuts, the keyboard row menu and click detection for button
 * cells. beginUpdate and endUpdate nest, and footer recomputation waits until the outermost
 * endUpdate.
 */
#include "platform/grid/gridview.h"

#include "platform/grid/griddelegate.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/gridfilterpopup.h"
#include "platform/grid/gridfooter.h"
#include "platform/grid/gridheader.h"

#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Best fit measures at most 200 + 200 + 50 rows, however many rows there are, and never makes a
// column wider than kBestFitMax pixels.
constexpr int kBestFitSample = 200; // rows measured at each end
constexpr int kBestFitSpread = 50;  // rows measured spread over the middle
constexpr int kBestFitMax = 500;
} // namespace

// ---- GridTable --------------------------------------------------------------------------------

GridTable::GridTable(GridView* owner)
    : QTableView(owner)
    , m_owner(owner) {}

// Replaces the table's built-in type-ahead, so typed keys reach the grid's own incremental search
// over filter texts.
void GridTable::keyboardSearch(const QString& text) {
    m_owner->typed(text);
}

// ---- GridView ---------------------------------------------------------------------------------

GridView::GridView(QWidget* parent)
    : QWidget(parent)
    , m_model(new GridModel(this))
    , m_table(new GridTable(this))
    , m_header(new GridHeader(m_table))
    , m_indicator(new IndicatorHeader(m_table))
    , m_delegate(new GridDelegate(m_model, m_table))
    , m_footer(nullptr) {
    // The custom headers have to be installed before the model is set, so that they are the ones
    // that get its sections.
    m_table->setHorizontalHeader(m_header);
    m_table->setVerticalHeader(m_indicator);
    m_table->setModel(m_model);
    m_table->setItemDelegate(m_delegate);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem); // whole rows at the top
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both the viewport (mouse presses on button cells) and the table itself (key presses and
    // context menu events) are filtered by eventFilter.
    m_table->viewport()->installEventFilter(this);
    m_table->installEventFilter(this);
    m_table->setAccessibleDescription(QStringLiteral("Alt+Aşağı ok: sütunun süzgeci; Ctrl+Shift+S: sütun "
                                                     "seçimi; menü tuşu ya da Shift+F10: satırın menüsü"));

    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(true);
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(false);
    m_header->setSortIndicatorShown(true);
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setMinimumSectionSize(8);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    // The first query decides which sections get a filter button: only columns that exist, are
    // filterable and have values. The second query draws the button as active.
    m_header->setFilterQueries(
        [this](int c) {
            return c >= 0 && c < m_model->columns().size() && m_model->column(c).filterable &&
                   m_model->column(c).hasValues();
        },
        [this](int c) { return m_model->isFiltered(c); });

    // Row and header heights follow the widget font, so a larger font gives taller rows instead of
    // cut-off text.
    const int textHeight = fontMetrics().height();
    m_indicator->setDefaultSectionSize(textHeight + 8);
    m_indicator->setMinimumSectionSize(4);
    m_indicator->setFixedWidth(12);
    m_header->setFixedHeight(textHeight + 10);

    // Created after the header, because the footer lines up its texts with the header's sections.
    m_footer = new GridFooter(m_table, m_header, this);
    m_footer->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_table);
    layout->addWidget(m_footer);
    setFocusProxy(m_table);

    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &GridView::onAboutToReset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridView::onReset);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &GridView::updateFooter);
    // A filter change only repaints the header, so the filter buttons show their new state. Rows
    // are redrawn through the model's own reset.
    connect(m_model, &GridModel::filtersChanged, m_header->viewport(), qOverload<>(&QWidget::update));
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                m_indicator->setFocusedRow(current.row());
                // The model maps the row to a record number, so -1 is emitted when the current
                // index becomes invalid.
                emit focusedRecordChanged(m_model->record(current.row()));
            });
    connect(m_header, &QHeaderView::sortIndicatorChanged, this, &GridView::onSortIndicatorChanged);
    connect(m_header, &GridHeader::filterButtonClicked, this,
            [this](int c) { showFilterPopup(m_model->column(c).key()); });
    connect(m_header, &QWidget::customContextMenuRequested, this, &GridView::showHeaderMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this, &GridView::showRowMenu);
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const int record = m_model->record(index.row());
        emit doubleClicked(record);
        emit cellDoubleClicked(record, m_model->column(index.column()).key());
    });
    // Screen readers and tests find the table by the grid's name, unless it has a reader's name.
    connect(this, &QObject::objectNameChanged, m_table, [this](const QString& name) {
        // While a name is stored in the "okuyucuAdi" property, renaming the object leaves the
        // accessible name alone.
        if (property("okuyucuAdi").toString().isEmpty()) m_table->setAccessibleName(name);
    });
}

void GridView::setReaderName(const QString& name) {
    setProperty("okuyucuAdi", name);
    // An empty name clears the property's effect and the accessible name falls back to
    // objectName().
    m_table->setAccessibleName(name.isEmpty() ? objectName() : name);
}

GridView::~GridView() = default;

// ---- Binding ----------------------------------------------------------------------------------

void GridView::setDataset(Dataset* dataset) {
    m_model->setDataset(dataset);
}

Dataset* GridView::dataset() const {
    return m_model->dataset();
}

void GridView::detach() {
    m_model->detach();
}

void GridView::attach() {
    m_model->attach();
}

bool GridView::isAttached() const {
    return m_model->isAttached();
}

void GridView::beginUpdate() {
    // Nesting counter: only the outermost beginUpdate turns painting off.
    if (m_updating++ == 0) setUpdatesEnabled(false);
}

void GridView::endUpdate() {
    // An endUpdate with no matching beginUpdate is ignored. Only the outermost one turns painting
    // back on and recomputes the footer that updateFooter skipped while updating.
    if (m_updating == 0 || --m_updating > 0) return;
    setUpdatesEnabled(true);
    updateFooter();
    update();
}

void GridView::onAboutToReset() {
    const QModelIndex current = m_table->currentIndex();
    // Stored as a record number, not a row, because the row of a record can change across the
    // reset (for example after a sort). With no current index, record(-1) gives -1.
    m_keepRecord = m_model->record(current.row());
    m_keepColumn = current.column();
}

void GridView::onReset() {
    int row = -1;
    // The saved record is looked up again only when the reset kept the same records. After a load
    // the old record number could point at a different record, so focus goes to row 0 instead.
    if (m_model->resetKeptRecords() && m_keepRecord >= 0) row = m_model->rowOfRecord(m_keepRecord);
    if (row < 0 && m_model->rowCount() > 0) row = 0;
    int column = m_keepColumn;
    // A saved column that is gone or hidden falls back to the first visible column in visual
    // order. If none exists, focus is not set at all.
    if (column < 0 || column >= m_model->columnCount() || m_table->isColumnHidden(column))
        column = firstVisibleColumn();
    if (row >= 0 && column >= 0) {
        const QModelIndex index = m_model->index(row, column);
        m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                              (m_selectionMode == SelectionMode::Row
                                                                   ? QItemSelectionModel::Rows
                                                                   : QItemSelectionModel::NoUpdate));
        // Scrolling is needed only when focus stayed on a kept record. Otherwise focus is on row
        // 0.
        if (m_model->resetKeptRecords()) m_table->scrollTo(index);
    }
    m_indicator->setFocusedRow(row);
    syncSortIndicator();
    updateFooter();
}

// ---- Columns ----------------------------------------------------------------------------------

void GridView::setColumns(const QList<GridColumn>& columns) {
    m_model->setColumns(columns);
    // Drops the footer summaries whose column key no longer matches any of the new columns.
    m_summaries.erase(std::remove_if(m_summaries.begin(), m_summaries.end(),
                                     [this](const GridSummary& s) { return columnIndex(s.column) < 0; }),
                      m_summaries.end());
    applyColumnLayout();
    updateFooter();
}

void GridView::applyColumnLayout() {
    const auto& cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        m_table->setColumnHidden(c, !cols[c].visible);
        // A width of 0 or less in the column means "no hint", and the header's default section
        // size is used.
        m_header->resizeSection(c, cols[c].width > 0 ? cols[c].width : m_header->defaultSectionSize());
    }
    syncSortIndicator();
}

const QList<GridColumn>& GridView::columns() const {
    return m_model->columns();
}

const GridColumn* GridView::column(QStringView key) const {
    const int c = columnIndex(key);
    return c < 0 ? nullptr : &m_model->column(c);
}

void GridView::setColumnVisible(const QString& key, bool visible) {
    const int c = columnIndex(key);
    if (c < 0) return;
    const bool wasHidden = m_table->isColumnHidden(c);
    m_model->setColumnVisible(c, visible);
    m_table->setColumnHidden(c, !visible);
    // The stored width is applied again only when a hidden column is made visible, so a column
    // that is already shown keeps the width the user dragged it to.
    if (visible && wasHidden && m_model->column(c).width > 0)
        m_header->resizeSection(c, m_model->column(c).width);
    // The footer draws its texts by section geometry, so it is repainted when a column appears or
    // disappears.
    m_footer->update();
}

bool GridView::isColumnVisible(const QString& key) const {
    const int c = columnIndex(key);
    return c >= 0 && !m_table->isColumnHidden(c);
}

void GridView::setColumnOffered(const QString& key, bool offered) {
    const int c = columnIndex(key);
    if (c >= 0) m_model->setColumnOffered(c, offered);
}

void GridView::setColumnWidth(const QString& key, int width) {
    const int c = columnIndex(key);
    if (c < 0) return;
    // A hidden column keeps the width for when it is shown again.
    m_model->setColumnWidthHint(c, width);
    m_header->resizeSection(c, width);
}

int GridView::columnWidth(const QString& key) const {
    const int c = columnIndex(key);
    if (c < 0) return 0;
    // A hidden section has no useful live size, so the width hint kept in the model is returned
    // instead.
    return m_table->isColumnHidden(c) ? m_model->column(c).width : m_header->sectionSize(c);
}

QMenu* GridView::createColumnChooserMenu(QWidget* parent) {
    auto* menu = new QMenu(parent ? parent : this);
    const auto& cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        if (!cols[c].offeredToChooser) continue; // fixed: neither shown nor hidden by the user
        const QString text = cols[c].caption.isEmpty() ? cols[c].key() : cols[c].caption;
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(!m_table->isColumnHidden(c));
        // The lambda captures the key, not the index, so the action finds its column through
        // columnIndex when it is toggled.
        action->setData(cols[c].key());
        const QString key = cols[c].key();
        connect(action, &QAction::toggled, this, [this, key](bool on) { setColumnVisible(key, on); });
    }
    return menu;
}

void GridView::showHeaderMenu(const QPoint& pos) {
    QMenu* menu = createColumnChooserMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // When no column is offered to the chooser, the empty menu is deleted at once, because it was
    // never shown and so never closes.
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(m_header->mapToGlobal(pos));
}

void GridView::bestFit() {
    const int rows = m_model->rowCount();
    // A sample, never every row: both ends of the displayed order and a spread in between.
    std::vector<int> sample;
    // Example with 1000 rows: rows 0 to 199 from the start, 800 to 999 from the end, and 50 rows
    // spread over 200 to 799 (i=1 gives 200+600*1/51=211 and i=50 gives 788).
    for (int r = 0; r < std::min(rows, kBestFitSample); ++r)
        sample.push_back(r);
    // The start is at least kBestFitSample, so with 300 rows the end pass covers 200 to 299 and no
    // row is measured twice. With 0 rows nothing is sampled and columns keep their header hint.
    for (int r = std::max(kBestFitSample, rows - kBestFitSample); r < rows; ++r)
        sample.push_back(r);
    const int middle = rows - 2 * kBestFitSample;
    if (middle > 0)
        for (int i = 1; i <= kBestFitSpread; ++i)
            sample.push_back(kBestFitSample + int(qint64(middle) * i / (kBestFitSpread + 1)));

    const QFontMetrics fm = m_table->fontMetrics();
    // Padding for the focus frame margin on both sides plus a few pixels, so the measured text is
    // not clipped by the delegate's focus rectangle.
    const int pad =
        2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1) + 4;
    const auto& cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        if (m_table->isColumnHidden(c)) continue;
        // The header's own hint (the caption) is the starting minimum for every column kind.
        int width = m_header->sectionWidthHint(c);
        switch (cols[c].kind) {
        case ColumnKind::CheckBox:
            width = std::max(width, m_table->style()->pixelMetric(QStyle::PM_IndicatorWidth) + pad);
            break;
        case ColumnKind::Icon:
            width = std::max(width, m_table->iconSize().width() + pad);
            break;
        case ColumnKind::ProgressBar:
            width = std::max(width, fm.horizontalAdvance(QStringLiteral("100%")) + 40);
            break;
        case ColumnKind::Picture:
            width = std::max(width, m_indicator->defaultSectionSize() * 4 / 3);
            break;
        default:
            for (int r : sample) {
                const QString text = m_model->data(m_model->index(r, c), Qt::DisplayRole).toString();
                int w = 0;
                // Multi-line texts are as wide as their widest line, not their total length.
                for (const QStringView line : QStringView(text).split(u'\n'))
                    w = std::max(w, fm.horizontalAdvance(line.toString()));
                width = std::max(width, w + pad + (cols[c].kind == ColumnKind::Button ? 12 : 0));
            }
        }
        m_header->resizeSection(c, std::min(width, kBestFitMax));
    }
}

int GridView::applyWeights(int gridWidth) {
    const auto& cols = m_model->columns();
    int sum = 0;
    for (int c = 0; c < cols.size(); ++c)
        if (!m_table->isColumnHidden(c) && cols[c].tag > 0) sum += cols[c].tag;
    if (sum <= 0) return 0;
    // 30 pixels of the grid width are held back before dividing. Example: gridWidth 330 and
    // visible weights 1 and 2 give a unit of (330-30)/3 = 100 pixels. The unit never goes below 0,
    // and hidden or unweighted columns keep their width. The method returns 0 when no visible
    // column has a positive weight.
    const int unit = std::max(0, (gridWidth - 30) / sum);
    // Weight times unit; but where that would cut a caption, and the row has the room, the
    // column gets what its caption needs, taken from the columns with room to spare in
    // proportion to that room. Without the room the weights stand as they are.
    std::vector<int> width(size_t(cols.size()), 0), room(size_t(cols.size()), 0);
    int lacking = 0, spare = 0;
    for (int c = 0; c < cols.size(); ++c) {
        if (m_table->isColumnHidden(c) || cols[c].tag <= 0) continue;
        width[size_t(c)] = cols[c].tag * unit;
        const int need = m_header->captionWidthNeed(c);
        lacking += std::max(0, need - width[size_t(c)]);
        // room is what a column has beyond its caption. lacking sums how much the other columns
        // fall short of theirs.
        room[size_t(c)] = std::max(0, width[size_t(c)] - need);
        spare += room[size_t(c)];
    }
    // Example: widths 100 and 200 with caption needs 130 and 50. Then lacking is 30, the rooms are
    // 0 and 150, and spare is 150, so mending is done.
    const bool mend = lacking > 0 && spare >= lacking;
    for (int c = 0; c < cols.size(); ++c) {
        if (m_table->isColumnHidden(c) || cols[c].tag <= 0) continue;
        int w = width[size_t(c)];
        if (mend) {
            w = std::max(w, m_header->captionWidthNeed(c));
            // Rounded up, so the row never ends wider than the weights made it.
            w -= int((qint64(room[size_t(c)]) * lacking + spare - 1) / spare);
        }
        m_header->resizeSection(c, w);
    }
    return unit;
}

// Free-function entry to applyWeights, with the same rules and the same return value.
int applyWeightRule(GridView& grid, int gridWidth) {
    return grid.applyWeights(gridWidth);
}

// ---- Look -------------------------------------------------------------------------------------

void GridView::setSelectionMode(SelectionMode mode) {
    m_selectionMode = mode;
    m_table->setSelectionBehavior(mode == SelectionMode::Row ? QAbstractItemView::SelectRows
                                                             : QAbstractItemView::SelectItems);
    const QModelIndex current = m_table->currentIndex();
    // The current index is set again with the new flags, so the selection changes to match the new
    // mode right away.
    if (current.isValid())
        m_table->selectionModel()->setCurrentIndex(
            current,
            QItemSelectionModel::ClearAndSelect |
                (mode == SelectionMode::Row ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

void GridView::setHeaderHeight(int height) {
    m_header->setFixedHeight(height);
}

void GridView::setRowHeight(int height) {
    // The minimum section size is lowered if needed, so it never exceeds the new default height.
    m_indicator->setMinimumSectionSize(std::min(height, m_indicator->minimumSectionSize()));
    m_indicator->setDefaultSectionSize(height);
}

void GridView::setIndicatorVisible(bool visible) {
    m_indicatorVisible = visible;
    m_indicator->setVisible(visible);
}

void GridView::setGridLinesVisible(bool visible) {
    m_table->setShowGrid(visible);
}

void GridView::setFocusRectVisible(bool visible) {
    m_delegate->setFocusRectVisible(visible);
    m_table->viewport()->update();
}

void GridView::setAlternatingRowColors(bool on) {
    m_table->setAlternatingRowColors(on);
}

void GridView::setContextMenu(QMenu* menu) {
    m_contextMenu = menu;
}

void GridView::showRowMenu(const QPoint& pos) {
    const QModelIndex index = m_table->indexAt(pos);
    // Right-clicking a cell first moves focus there, so the menu acts on the row under the
    // pointer. Clicking empty space leaves focus where it was.
    if (index.isValid())
        m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                              (m_selectionMode == SelectionMode::Row
                                                                   ? QItemSelectionModel::Rows
                                                                   : QItemSelectionModel::NoUpdate));
    // The menu is not owned here. If none was set, nothing pops up.
    if (m_contextMenu) m_contextMenu->popup(m_table->viewport()->mapToGlobal(pos));
}

// ---- Sorting and type-ahead -------------------------------------------------------------------

void GridView::setSortingEnabled(bool on) {
    m_sorting = on;
    m_header->setSortIndicatorShown(on);
    // Turning sorting off also puts the records back in dataset order.
    if (!on) clearSort();
}

void GridView::sortBy(const QString& key, Qt::SortOrder order) {
    const int c = columnIndex(key);
    if (c < 0) return;
    m_model->sort(c, order); // the reset handler puts the header indicator in step
}

void GridView::clearSort() {
    // The model is re-sorted only when it is sorted, because sorting by -1 resets the model. The
    // indicator is synced in either case.
    if (m_model->sortColumn() >= 0) m_model->sort(-1);
    syncSortIndicator();
}

QString GridView::sortKey() const {
    const int c = m_model->sortColumn();
    return c < 0 ? QString() : m_model->column(c).key();
}

void GridView::syncSortIndicator() {
    // Signals are blocked so that moving the arrow here does not re-enter onSortIndicatorChanged
    // and trigger another sort.
    const QSignalBlocker block(m_header);
    m_header->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
    m_header->viewport()->update();
}

void GridView::onSortIndicatorChanged(int logical, Qt::SortOrder order) {
    // A header click flips the arrow before this slot runs. Sorting is done only when it is
    // enabled and the column is sortable and has values.
    const bool allowed = m_sorting && logical >= 0 && logical < m_model->columnCount() &&
                         m_model->column(logical).sortable && m_model->column(logical).hasValues();
    if (!allowed) {
        syncSortIndicator(); // the header flipped its arrow on its own; undo that
        return;
    }
    m_model->sort(logical, order);
}

int GridView::searchColumn() const {
    const int c = m_table->currentIndex().column();
    // Searches the focused column when it is visible, otherwise the first visible one.
    if (c >= 0 && !m_table->isColumnHidden(c)) return c;
    return firstVisibleColumn();
}

int GridView::firstVisibleColumn() const {
    // Walks the sections in visual order, so after a column move the leftmost shown column wins.
    // Returns a logical index, or -1 when every column is hidden.
    for (int v = 0; v < m_header->count(); ++v)
        if (!m_header->isSectionHidden(m_header->logicalIndex(v))) return m_header->logicalIndex(v);
    return -1;
}

bool GridView::incrementalSearch(const QString& prefix) {
    const int c = searchColumn();
    if (c < 0 || prefix.isEmpty() || !m_model->column(c).hasValues()) return false;
    // Comparison is case-insensitive under the default locale's lower-casing, on the filter text
    // and not the display text.
    const QLocale locale;
    const QString wanted = locale.toLower(prefix);
    const auto& rows = m_model->shownRecords();
    // Only shown (filtered-in) rows are searched, from the top down, and the first match gets
    // focus.
    for (size_t r = 0; r < rows.size(); ++r) {
        const QString text = m_model->filterText(c, rows[r]);
        // Texts shorter than the prefix cannot match, and skipping them before left() avoids
        // comparing a truncated text.
        if (text.size() < prefix.size()) continue;
        if (locale.toLower(text.left(prefix.size())) != wanted) continue;
        const QModelIndex index = m_model->index(int(r), c);
        m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                              (m_selectionMode == SelectionMode::Row
                                                                   ? QItemSelectionModel::Rows
                                                                   : QItemSelectionModel::NoUpdate));
        m_table->scrollTo(index);
        return true;
    }
    return false;
}

void GridView::typed(const QString& text) {
    if (!m_incremental || text.isEmpty()) return;
    // A pause longer than the platform's key interval starts a new search.
    if (!m_searchClock.isValid() || m_searchClock.elapsed() > QApplication::keyboardInputInterval())
        m_search.clear();
    m_searchClock.start();
    m_search += text;
    // When the extended prefix has no match, the new keys are dropped. Example: "ab" matched, then
    // "x" finds nothing, so the search string goes back to "ab" and the next key extends "ab".
    if (!incrementalSearch(m_search)) m_search.chop(text.size());
}

// ---- Filters ----------------------------------------------------------------------------------

void GridView::setHeaderFiltersEnabled(bool on) {
    m_header->setFilterButtonsVisible(on);
}

QStringList GridView::filterValues(const QString& key) const {
    // An unknown key gives -1, and the model gets that -1 as the column.
    return m_model->filterValues(columnIndex(key));
}

void GridView::setFilter(const QString& key, const QStringList& allowed) {
    m_model->setFilter(columnIndex(key), allowed);
}

QStringList GridView::filter(const QString& key) const {
    return m_model->filter(columnIndex(key));
}

void GridView::clearFilter(const QString& key) {
    m_model->clearFilter(columnIndex(key));
}

void GridView::clearFilters() {
    m_model->clearFilters();
}

bool GridView::isFiltered(const QString& key) const {
    return m_model->isFiltered(columnIndex(key));
}

GridFilterPopup* GridView::showFilterPopup(const QString& key) {
    const int c = columnIndex(key);
    if (c < 0) return nullptr;
    // The popup starts out listing every distinct filter text of the column, with the current
    // filter as its selection.
    auto* popup = new GridFilterPopup(m_model->filterValues(c), m_model->filter(c), this);
    const QString caption = m_model->column(c).caption.isEmpty() ? key : m_model->column(c).caption;
    popup->list()->setAccessibleName(caption + QStringLiteral(" süzgeci"));
    connect(popup, &GridFilterPopup::accepted, this,
            [this, key](const QStringList& on) { setFilter(key, on); });
    const QFontMetrics fm = popup->fontMetrics();
    // At most 15 rows of height are reserved, including one more than the number of values.
    // Example: 5 values and a font height of 16 give 6*(16+4)+16+40 = 176 pixels.
    const int rows = std::min<int>(int(popup->values().size()) + 1, 15);
    const int width = std::max(m_header->sectionSize(c), 200);
    popup->resize(width, rows * (fm.height() + 4) + fm.height() + 40);
    // The popup opens just below the column's header section.
    QPoint at = m_header->mapToGlobal(QPoint(m_header->sectionViewportPosition(c), m_header->height()));
    if (const QScreen* screen = m_header->screen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the popup inside the screen's available area. The std::max keeps the upper bound
        // of std::clamp from falling below the lower one when the popup is larger than the screen
        // area.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popup->width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - popup->height())));
    }
    popup->move(at);
    popup->show();
    popup->list()->setFocus();
    return popup;
}

// ---- Footer -----------------------------------------------------------------------------------

void GridView::setFooterSummary(const GridSummary& summary) {
    // Keys are compared case-insensitively, so a column has at most one summary: a new one
    // replaces the old.
    m_summaries.erase(std::remove_if(m_summaries.begin(), m_summaries.end(),
                                     [&](const GridSummary& s) {
                                         return s.column.compare(summary.column, Qt::CaseInsensitive) == 0;
                                     }),
                      m_summaries.end());
    m_summaries.append(summary);
    updateFooter();
}

void GridView::clearFooterSummaries() {
    m_summaries.clear();
    updateFooter();
}

void GridView::setFooterVisible(bool visible) {
    m_footerVisible = visible;
    updateFooter();
}

void GridView::updateFooter() {
    // Visibility follows the flag and the summary list even during an update, but the texts are
    // computed only outside it.
    m_footer->setVisible(m_footerVisible && !m_summaries.isEmpty());
    if (m_updating > 0 || m_summaries.isEmpty()) return;
    QHash<int, QString> texts;
    for (const GridSummary& s : std::as_const(m_summaries)) {
        const int c = columnIndex(s.column);
        // Summaries are computed over the shown records, so filters change the totals. A summary
        // whose column key is unknown is skipped.
        if (c >= 0) texts.insert(c, m_model->summaryText(s, m_model->shownRecords()));
    }
    m_footer->setTexts(texts);
}

QString GridView::footerText(const QString& key) const {
    for (const GridSummary& s : m_summaries)
        if (s.column.compare(key, Qt::CaseInsensitive) == 0)
            return m_model->summaryText(s, m_model->shownRecords());
    return QString();
}

double GridView::footerValue(const QString& key) const {
    for (const GridSummary& s : m_summaries)
        if (s.column.compare(key, Qt::CaseInsensitive) == 0)
            return m_model->summaryValue(s, m_model->shownRecords());
    // 0 when no summary is set for the key.
    return 0;
}

// ---- Rows and focus ---------------------------------------------------------------------------

int GridView::rowCount() const {
    return m_model->rowCount();
}

bool GridView::hasFocusedRow() const {
    return m_table->currentIndex().isValid();
}

int GridView::focusedRow() const {
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int GridView::focusedRecord() const {
    return m_model->record(focusedRow());
}

void GridView::setFocusedRecord(int record) {
    const int row = m_model->rowOfRecord(record);
    // A record that is filtered out or outside the data is ignored, and focus stays where it is.
    if (row < 0) return;
    int column = m_table->currentIndex().column();
    // With no current column, the first visible column is used, or column 0 when every column is
    // hidden.
    if (column < 0) column = std::max(firstVisibleColumn(), 0);
    const QModelIndex index = m_model->index(row, column);
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          (m_selectionMode == SelectionMode::Row
                                                               ? QItemSelectionModel::Rows
                                                               : QItemSelectionModel::NoUpdate));
    m_table->scrollTo(index);
}

bool GridView::moveDatasetToFocused() {
    const int record = focusedRecord();
    Dataset* ds = m_model->dataset();
    if (record < 0 || !ds) return false;
    // Moves the dataset's current record to the grid's focused one. Returns false when nothing is
    // focused or no dataset is set.
    ds->setRecNo(record);
    return true;
}

QVariant GridView::focusedValue(QStringView field) const {
    const int record = focusedRecord();
    if (record < 0) return QVariant();
    const GridRowValues row = m_model->rowValues(record);
    // A dataset field with that name wins. Otherwise the name is treated as a column key, which
    // also reaches columns with no field of their own.
    if (row.hasField(field)) return row.value(field);
    const int c = columnIndex(field);
    return c < 0 ? QVariant() : m_model->value(c, record);
}

const GridColumn* GridView::focusedColumn() const {
    const int c = m_table->currentIndex().column();
    return c < 0 ? nullptr : &m_model->column(c);
}

// ---- Export -----------------------------------------------------------------------------------

bool GridView::exportToXlsx(const QString& path, QString* error) const {
    QList<int> columns, widths;
    for (int v = 0; v < m_header->count(); ++v) {
        const int c = m_header->logicalIndex(v);
        // Columns go out in their visual order with their on-screen widths. Hidden columns and
        // columns without values are left out.
        if (m_table->isColumnHidden(c) || !m_model->column(c).hasValues()) continue;
        columns << c;
        widths << m_header->sectionSize(c);
    }
    // The rows are sortedRecords, so every record is written in the current sort order, including
    // records the filters hide.
    return writeXlsx(path, *m_model, columns, widths, m_model->sortedRecords(), error);
}

// ---- Events -----------------------------------------------------------------------------------

void GridView::showRowMenuAtFocus() {
    if (!m_contextMenu) return;
    const QRect r = m_table->visualRect(m_table->currentIndex());
    // The menu opens at the bottom-left of the focused cell, or at the viewport's corner when
    // there is no focused cell.
    m_contextMenu->popup(m_table->viewport()->mapToGlobal(r.isValid() ? r.bottomLeft() : QPoint(0, 0)));
}

bool GridView::tableKey(QKeyEvent* e) {
    const QModelIndex current = m_table->currentIndex();
    // Alt+Down: the filter list of the focused column, as its header button opens it.
    if (e->key() == Qt::Key_Down && e->modifiers() == Qt::AltModifier) {
        const int c = current.isValid() ? current.column() : firstVisibleColumn();
        if (c < 0 || !m_header->filterButtonsVisible() || !m_model->column(c).filterable ||
            !m_model->column(c).hasValues())
            return false;
        showFilterPopup(m_model->column(c).key());
        return true;
    }
    // Shift+F10, as the menu key: the row menu.
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
        showRowMenuAtFocus();
        return true;
    }
    // Ctrl+Shift+S: the column chooser the header's context menu shows.
    if (e->key() == Qt::Key_S && e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // Opens the chooser at the header's left edge, halfway down, where a right-click on the
        // header would open it.
        showHeaderMenu(QPoint(0, m_header->height() / 2));
        return true;
    }
    return false;
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table) {
        if (event->type() == QEvent::KeyPress && tableKey(static_cast<QKeyEvent*>(event))) return true;
        // The menu key: the row menu beside the focused row, which stays the focused one.
        if (event->type() == QEvent::ContextMenu &&
            static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            // Keyboard context menus come here without moving focus. Mouse ones go through
            // customContextMenuRequested and showRowMenu.
            showRowMenuAtFocus();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_table->viewport()) return QWidget::eventFilter(watched, event);
    // Button cells: pressed and released over the same cell is a click.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* e = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_table->indexAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && index.isValid() &&
            m_model->column(index.column()).kind == ColumnKind::Button) {
            // The record is stored, not the row, so the release matches the same record even if
            // rows change in between.
            m_pressedRecord = m_model->record(index.row());
            m_pressedColumn = index.column();
            m_delegate->setPressedButton(m_pressedRecord, m_pressedColumn);
            m_table->viewport()->update(m_table->visualRect(index));
        }
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressedRecord >= 0) {
        const auto* e = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_table->indexAt(e->position().toPoint());
        const int record = m_pressedRecord, column = m_pressedColumn;
        // The pressed state is cleared on any release, inside the cell or not, and the whole
        // viewport is repainted so the pressed look goes away.
        m_pressedRecord = m_pressedColumn = -1;
        m_delegate->setPressedButton(-1, -1);
        m_table->viewport()->update();
        // A click counts only when the release lands on the same column and the same record as the
        // press.
        if (index.isValid() && index.column() == column && m_model->record(index.row()) == record)
            emit buttonClicked(record, m_model->column(column).key());
    }
    // Mouse events are never consumed here, so the table still moves focus and selection for
    // button cells.
    return QWidget::eventFilter(watched, event);
}
