/*
 * Tests the grid widgets with Qt Test against one small parts table whose expected numbers are
 * written in Turkish formats. Most tests load six part records into a Dataset, attach a GridView
 * to it through Fixture, and then act on the grid the way a user would: filtering, sorting, moving
 * focus, clicking, painting and exporting. Each test then checks what the model reports, which
 * record sits on each row, and the footer or cell text. Row numbers are view positions and records
 * are dataset positions; many tests check how sorting and filtering map one to the other. The free
 * helpers applyWeightRule, withXlsxExtension, askExportPath and exportPathHook, and the
 * GroupedGridView, are tested on their own.
 */
#include "platform/dataset/dataset.h"
#include "platform/grid/gridexport.h"
#include "platform/grid/gridfilterpopup.h"
#include "platform/grid/gridheader.h"
#include "platform/grid/gridview.h"
#include "platform/grid/groupedgridview.h"

#include <QAction>
#include <QBuffer>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace {

// CODE, BRAND, QTY, PRICE, DAY, OK, STATE, PCT, NOTE. Row 5 has a null BRAND and DAY.
ColumnStore parts() {
    // Record numbers are append order, 0 to 5, and the expected values below are worked from this
    // table. Totals to keep in mind: PRICE sums to 1373.00, the BOSCH rows (0, 2 and 4) to
    // 1245.75, and QTY to 21. STATE 9 on row 3 has no matching icon, and PCT goes above 100 and
    // below 0 so that progress clamping can be checked.
    ColumnStore s;
    s.addColumn(QStringLiteral("CODE"), FieldType::Text);
    s.addColumn(QStringLiteral("BRAND"), FieldType::Text);
    s.addColumn(QStringLiteral("QTY"), FieldType::Integer);
    s.addColumn(QStringLiteral("PRICE"), FieldType::Float);
    s.addColumn(QStringLiteral("DAY"), FieldType::Date);
    s.addColumn(QStringLiteral("OK"), FieldType::Boolean);
    s.addColumn(QStringLiteral("STATE"), FieldType::Integer);
    s.addColumn(QStringLiteral("PCT"), FieldType::Float);
    s.addColumn(QStringLiteral("NOTE"), FieldType::Text);
    s.appendRow({"A100", "BOSCH", 2, 10.5, QDate(2024, 1, 2), true, 1, 25.0, "n0"});
    s.appendRow({"B200", "VALEO", 5, 100.25, QDate(2024, 2, 3), false, 2, 50.0, "n1"});
    s.appendRow({"A300", "BOSCH", 1, 1234.5, QDate(2024, 3, 4), true, 3, 150.0, "n2"});
    s.appendRow({"C400", "MANN", 3, 7.0, QDate(2023, 12, 31), false, 9, -5.0, "n3"});
    s.appendRow({"B500", "BOSCH", 4, 0.75, QDate(2024, 1, 2), true, 1, 0.0, "n4"});
    s.appendRow({"D600", QVariant(), 6, 20.0, QVariant(), false, 2, 100.0, "n5"});
    return s;
}

// Builds a solid 16x16 icon so a painted icon can be found on screen by its colour.
// gridPaintsSomething looks for pure green at the icon's cell centre.
QIcon swatch(Qt::GlobalColor color) {
    QPixmap p(16, 16);
    p.fill(color);
    return QIcon(p);
}

QList<GridColumn> partColumns() {
    // Other tests refer to these columns by position: cols[6] is STATE, the Icon column whose
    // icons list maps the values 1, 2 and 3 to descriptions. State 9 matches no entry. NOTE is
    // hidden but still readable through row values, and the captions are the header and export
    // text.
    return {
        {.field = "CODE", .caption = "Kod", .tag = 2},
        {.field = "BRAND", .caption = "Marka", .tag = 3},
        {.field = "QTY", .caption = "Adet", .kind = ColumnKind::Number},
        {.field = "PRICE", .caption = "Fiyat", .kind = ColumnKind::Money, .tag = 2},
        {.field = "DAY", .caption = "Tarih"},
        {.field = "OK", .caption = "Onay", .kind = ColumnKind::CheckBox},
        {.field = "STATE",
         .caption = "Durum",
         .kind = ColumnKind::Icon,
         .icons = {{1, swatch(Qt::green), "Açık"},
                   {2, swatch(Qt::red), "Kapalı"},
                   {3, swatch(Qt::blue), "Beklemede"}}},
        {.field = "PCT", .caption = "Oran", .kind = ColumnKind::ProgressBar},
        {.field = "NOTE", .caption = "Not", .visible = false},
    };
}

// Owns a Dataset and a GridView bound to it. The dataset must outlive the grid's use of it, and
// declaring ds before grid means the grid is destroyed first.
struct Fixture {
    Dataset ds;
    GridView grid;
    Fixture(QList<GridColumn> columns = partColumns()) {
        // Display formats are set before load, so PRICE shows with thousands grouping and two
        // decimals (1.373,00 under the Turkish locale) and DAY as dd.MM.yyyy. Filter values,
        // footers and groups all use these texts.
        ds.setDisplayFormat(u"PRICE", QStringLiteral(",0.00"));
        ds.setDisplayFormat(u"DAY", QStringLiteral("dd.MM.yyyy"));
        ds.load(parts());
        grid.setColumns(columns);
        grid.setDataset(&ds);
        grid.resize(900, 300);
    }
    // Looks columns up by key through the model. The key is the field, or the name for computed
    // columns such as CHK, DRAWN or PICK.
    int column(const QString& key) const { return grid.model()->columnOf(key); }
    // Row is a view row after sorting and filtering, not a record number.
    QModelIndex cell(int row, const QString& key) const { return grid.model()->index(row, column(key)); }
};

// Encodes a solid image as PNG bytes so a Blob column holds real picture data of a known size.
QByteArray pngBytes(int w, int h, Qt::GlobalColor color) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// Counts the distinct colours on a grid of every third pixel in both directions. This is enough to
// tell a painted grid from a blank one without reading every pixel.
int distinctColors(const QImage& img) {
    QSet<QRgb> colors;
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            colors.insert(img.pixel(x, y));
    return int(colors.size());
}

} // namespace

// Each slot is one test. A slot ending in _data feeds the rows of the test with the same name
// through QFETCH or QTEST.
class TestGrid : public QObject {
    Q_OBJECT
private slots:
    // All expected texts assume this locale: dot for thousands and comma for decimals, as in
    // 1.245,75.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void headerFilterRecomputesFooter_data();
    void headerFilterRecomputesFooter();
    void filterPopupAppliesCheckedValues();
    void clearFiltersShowsEverything();
    void filterValuesAreDistinctAndOrdered_data();
    void filterValuesAreDistinctAndOrdered();
    void columnChooserOffersOnlyOfferedColumns();
    void focusedRecordFollowsSortAndFilter_data();
    void focusedRecordFollowsSortAndFilter();
    void focusStaysOnRecordWhenSorting();
    void headerClickSorts();
    void weightRule_data();
    void weightRule();
    void weightRuleKeepsCaptionsWhole_data();
    void weightRuleKeepsCaptionsWhole();
    void checkBoxValues_data();
    void checkBoxValues();
    void iconAndProgressValues_data();
    void iconAndProgressValues();
    void gridPaintsSomething();
    void lookSettings();
    void ownerDrawnGetsStateAndRowValues();
    void buttonColumnReportsRecord();
    void doubleClickReportsRecordAndColumn();
    void updatesHeldUntilLastEnd();
    void incrementalSearch_data();
    void incrementalSearch();
    void pictureDecodedOncePerRow();
    void bestFitMeasuresHeaderAndSample();
    void detachAttachKeepsSortAndFilter();
    void accessibleNameFollowsObjectName();
    void exportWritesAllRowsAsDisplayed();
    void exportFailureLeavesNoFile_data();
    void exportFailureLeavesNoFile();
    void xlsxExtension_data();
    void xlsxExtension();
    void askExportPathUsesHook();
    void groupedTotalsAndCollapse();
};

void TestGrid::headerFilterRecomputesFooter_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("sum");
    // BOSCH keeps records 0, 2 and 4, so the sum is 10.50 + 1234.50 + 0.75 = 1245.75. Adding MANN
    // gives 1252.75. The blank brand leaves only record 5 at 20.00. Kapalı is the description of
    // STATE 2, which matches records 1 and 5 (100.25 + 20.00 = 120.25). The date 02.01.2024
    // matches records 0 and 4 (10.50 + 0.75 = 11.25).
    QTest::newRow("one brand") << "BRAND" << QStringList{"BOSCH"} << 3 << "3"
                               << "1.245,75";
    QTest::newRow("two brands") << "BRAND" << QStringList{"BOSCH", "MANN"} << 4 << "4"
                                << "1.252,75";
    QTest::newRow("blanks") << "BRAND" << QStringList{"(Boş)"} << 1 << "1"
                            << "20,00";
    QTest::newRow("every value") << "BRAND" << QStringList{"(Boş)", "BOSCH", "MANN", "VALEO"} << 6 << "6"
                                 << "1.373,00";
    QTest::newRow("icon description") << "STATE" << QStringList{"Kapalı"} << 2 << "2"
                                      << "120,25";
    QTest::newRow("check box") << "OK" << QStringList{"İşaretli"} << 3 << "3"
                               << "1.245,75";
    QTest::newRow("date") << "DAY" << QStringList{"02.01.2024"} << 2 << "2"
                          << "11,25";
}

void TestGrid::headerFilterRecomputesFooter() {
    QFETCH(QString, column);
    QFETCH(QStringList, allowed);
    Fixture f;
    // Two footers are set: a count on CODE and a sum on PRICE. Both must be recomputed from the
    // rows that pass the filter, not from the whole dataset.
    f.grid.setFooterSummary({.column = "CODE", .kind = SummaryKind::Count});
    f.grid.setFooterSummary({.column = "PRICE", .kind = SummaryKind::Sum});
    // Before any filter, the sum covers all six records.
    QCOMPARE(f.grid.footerText("PRICE"), QStringLiteral("1.373,00"));
    // Filter texts are matched against the displayed text of each column, so icon descriptions,
    // check box labels and formatted dates are what callers pass.
    f.grid.setFilter(column, allowed);
    QTEST(f.grid.rowCount(), "rows");
    QTEST(f.grid.footerText("CODE"), "count");
    QTEST(f.grid.footerText("PRICE"), "sum");
    // A column counts as filtered only when fewer values are allowed than it offers. In the "every
    // value" row, 4 of 4 values are allowed, so BRAND reports as not filtered.
    QCOMPARE(f.grid.isFiltered(column), allowed.size() < f.grid.filterValues(column).size());
}

// Drives the filter through the header button and the popup instead of calling setFilter, to check
// that the popup writes the same filter state.
void TestGrid::filterPopupAppliesCheckedValues() {
    Fixture f;
    f.grid.setFooterSummary({.column = "PRICE", .kind = SummaryKind::Sum});
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    // The header button opens the popup.
    QSignalSpy opened(f.grid.header(), &GridHeader::filterButtonClicked);
    // The button area is found per column. It must not be empty, or the click below would land on
    // the caption instead.
    const QRect button = f.grid.header()->filterButtonRect(f.column("BRAND"));
    QVERIFY(!button.isEmpty());
    QTest::mouseClick(f.grid.header()->viewport(), Qt::LeftButton, {}, button.center());
    QCOMPARE(opened.count(), 1);
    // Sort column -1 proves the button press was not also taken as a sort click on that header
    // section.
    QCOMPARE(f.grid.model()->sortColumn(), -1); // the button is not a sort click
    auto* popup = f.grid.findChild<GridFilterPopup*>();
    QVERIFY(popup);
    // The popup lists the column's filterValues. With no filter set, every value starts checked.
    QCOMPARE(popup->values(), (QStringList{"(Boş)", "BOSCH", "MANN", "VALEO"}));
    QCOMPARE(popup->allState(), Qt::Checked);
    // Clearing all and checking two values leaves the "all" box partial. OK then applies only MANN
    // and VALEO: 7.00 + 100.25 = 107.25 over two rows.
    popup->setAllChecked(false);
    popup->setChecked("VALEO", true);
    popup->setChecked("MANN", true);
    QCOMPARE(popup->allState(), Qt::PartiallyChecked);
    QTest::mouseClick(popup->okButton(), Qt::LeftButton);
    QCOMPARE(f.grid.rowCount(), 2);
    QCOMPARE(f.grid.filter("BRAND"), (QStringList{"MANN", "VALEO"}));
    QCOMPARE(f.grid.footerText("PRICE"), QStringLiteral("107,25"));

    // Reopened, it shows the filter; nothing checked means no filter.
    GridFilterPopup* again = f.grid.showFilterPopup("BRAND");
    QCOMPARE(again->checkedValues(), (QStringList{"MANN", "VALEO"}));
    again->setAllChecked(false);
    // Accepting with nothing checked removes the filter instead of hiding every row.
    again->accept();
    QVERIFY(!f.grid.isFiltered("BRAND"));
    QCOMPARE(f.grid.rowCount(), 6);
}

// Three filters combine with AND: BOSCH gives records 0, 2 and 4, all of them checked, and QTY 1
// or 4 keeps records 2 and 4, whose quantities sum to 5.
void TestGrid::clearFiltersShowsEverything() {
    Fixture f;
    f.grid.setFooterSummary({.column = "QTY", .kind = SummaryKind::Sum});
    f.grid.setFilter("BRAND", {"BOSCH"});
    f.grid.setFilter("OK", {"İşaretli"});
    f.grid.setFilter("QTY", {"1", "4"});
    QCOMPARE(f.grid.rowCount(), 2);
    QCOMPARE(f.grid.footerText("QTY"), QStringLiteral("5"));
    f.grid.clearFilters();
    QCOMPARE(f.grid.rowCount(), 6);
    QVERIFY(!f.grid.isFiltered("BRAND") && !f.grid.isFiltered("OK") && !f.grid.isFiltered("QTY"));
    // After clearFilters the footer sums every record again: 2 + 5 + 1 + 3 + 4 + 6 = 21.
    QCOMPARE(f.grid.footerText("QTY"), QStringLiteral("21"));
}

void TestGrid::filterValuesAreDistinctAndOrdered_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("text, blanks first") << "BRAND" << QStringList{"(Boş)", "BOSCH", "MANN", "VALEO"};
    // Money values sort by number, not text. As text, "100,25" would come before "7,00".
    QTest::newRow("money by value") << "PRICE"
                                    << QStringList{"0,75", "7,00", "10,50", "20,00", "100,25", "1.234,50"};
    QTest::newRow("dates by day") << "DAY"
                                  << QStringList{"(Boş)", "31.12.2023", "02.01.2024", "03.02.2024",
                                                 "04.03.2024"};
    // Icon values are listed as Açık, Kapalı, Beklemede, matching the icon entries for 1, 2 and 3.
    // STATE 9 has no entry and is offered as the blank value, placed last here while BRAND and DAY
    // put it first.
    QTest::newRow("icon descriptions") << "STATE" << QStringList{"Açık", "Kapalı", "Beklemede", "(Boş)"};
    QTest::newRow("check box") << "OK" << QStringList{"İşaretsiz", "İşaretli"};
}

// Uses the default Fixture, so the values come from all six records with no filter applied.
void TestGrid::filterValuesAreDistinctAndOrdered() {
    QFETCH(QString, column);
    Fixture f;
    QTEST(f.grid.filterValues(column), "values");
}

void TestGrid::columnChooserOffersOnlyOfferedColumns() {
    // The four columns cover every mix of visible and offered. Only offered columns may appear in
    // the chooser, whatever their visibility.
    Fixture f({
        {.field = "CODE"},
        {.field = "NOTE", .visible = false},
        {.field = "QTY", .visible = false, .offeredToChooser = false},
        {.field = "BRAND", .offeredToChooser = false},
    });
    // The caller owns the returned menu. Each action carries the column key in data() and its
    // visibility in the checked state.
    std::unique_ptr<QMenu> menu(f.grid.createColumnChooserMenu());
    QStringList listed;
    for (QAction* a : menu->actions())
        listed << a->data().toString() + (a->isChecked() ? "+" : "-");
    QCOMPARE(listed, (QStringList{"CODE+", "NOTE-"}));

    // Checking an action shows its column at once, with no further call.
    menu->actions()[1]->setChecked(true);
    QVERIFY(f.grid.isColumnVisible("NOTE"));
    // Offering a column later adds it to the next menu built. The earlier menu is not rebuilt, so
    // a new one is created.
    f.grid.setColumnOffered("QTY", true);
    menu.reset(f.grid.createColumnChooserMenu());
    listed.clear();
    for (QAction* a : menu->actions())
        listed << a->data().toString() + (a->isChecked() ? "+" : "-");
    QCOMPARE(listed, (QStringList{"CODE+", "NOTE+", "QTY-"}));
}

void TestGrid::focusedRecordFollowsSortAndFilter_data() {
    QTest::addColumn<QString>("sortKey");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("brands");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("record");
    QTest::newRow("unsorted") << "" << 0 << QStringList() << 3 << 3;
    // Descending by price gives records 2, 1, 5, 0, 3, 4. Ascending by code gives 0, 2, 1, 4, 3,
    // 5. BOSCH only, ascending by price, gives 4, 0, 2.
    QTest::newRow("price high first") << "PRICE" << int(Qt::DescendingOrder) << QStringList() << 0 << 2;
    QTest::newRow("code ascending") << "CODE" << int(Qt::AscendingOrder) << QStringList() << 1 << 2;
    QTest::newRow("sorted and filtered")
        << "PRICE" << int(Qt::AscendingOrder) << QStringList{"BOSCH"} << 1 << 0;
    QTest::newRow("filtered only") << "" << 0 << QStringList{"VALEO", "MANN"} << 1 << 3;
    // Descending by brand gives VALEO, MANN, the three BOSCH rows and then the null brand, so
    // record 5 is on row 5: nulls come last even in descending order.
    QTest::newRow("nulls last descending") << "BRAND" << int(Qt::DescendingOrder) << QStringList() << 5 << 5;
}

// Sorts and filters first, then sets the view's current index, and checks that the row is mapped
// back to the right dataset record.
void TestGrid::focusedRecordFollowsSortAndFilter() {
    QFETCH(QString, sortKey);
    QFETCH(int, order);
    QFETCH(QStringList, brands);
    QFETCH(int, row);
    QFETCH(int, record);
    Fixture f;
    if (!sortKey.isEmpty()) f.grid.sortBy(sortKey, Qt::SortOrder(order));
    if (!brands.isEmpty()) f.grid.setFilter("BRAND", brands);
    // A focused row must exist right after sorting or filtering, before the test sets one itself.
    QVERIFY(f.grid.hasFocusedRow());
    f.grid.tableView()->setCurrentIndex(f.cell(row, "CODE"));
    QCOMPARE(f.grid.focusedRow(), row);
    QCOMPARE(f.grid.focusedRecord(), record);
    // focusedValue reads a hidden column of the focused record. NOTE n<record> ties the value to
    // the record number.
    QCOMPARE(f.grid.focusedValue(u"NOTE").toString(), QStringLiteral("n%1").arg(record));
    // Moving the dataset cursor to the focused record makes the dataset's recNo equal to the
    // grid's record.
    QVERIFY(f.grid.moveDatasetToFocused());
    QCOMPARE(f.ds.recNo(), record);
}

// Focus is held as a record, not as a row. Sorting moves its row, and a filter that drops the
// record moves focus to the first visible row.
void TestGrid::focusStaysOnRecordWhenSorting() {
    Fixture f;
    QSignalSpy changed(&f.grid, &GridView::focusedRecordChanged);
    f.grid.setFocusedRecord(3);
    // Ascending by price gives records 4, 3, 0, 5, 1, 2, so record 3 lands on row 1.
    f.grid.sortBy("PRICE", Qt::AscendingOrder); // C400 (7,00) moves to row 1
    QCOMPARE(f.grid.focusedRecord(), 3);
    QCOMPARE(f.grid.focusedRow(), 1);
    // BOSCH ascending by price gives records 4, 0, 2, so focus falls to record 4.
    f.grid.setFilter("BRAND", {"BOSCH"}); // filtered out: focus goes to the first row
    QCOMPARE(f.grid.focusedRow(), 0);
    QCOMPARE(f.grid.focusedRecord(), 4);
    // Only a lower bound is checked, because sorting and filtering may each emit. The last signal
    // must carry the final record.
    QVERIFY(changed.count() >= 2);
    QCOMPARE(changed.last().at(0).toInt(), 4);
}

// Shows the grid because real mouse clicks need a laid-out header.
void TestGrid::headerClickSorts() {
    Fixture f;
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QHeaderView* header = f.grid.header();
    const int c = f.column("PRICE");
    // 10 pixels into the PRICE section hits the caption and stays away from the filter button.
    const QPoint caption(header->sectionViewportPosition(c) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
    QCOMPARE(f.grid.sortKey(), QStringLiteral("PRICE"));
    QCOMPARE(f.grid.model()->record(0), 4); // 0,75 first
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
    QCOMPARE(f.grid.model()->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(f.grid.model()->record(0), 2); // 1.234,50 first

    // Turning sorting off restores dataset order at once, and later header clicks leave the sort
    // key empty and the sort indicator off.
    f.grid.setSortingEnabled(false); // back to the dataset order, clicks do nothing
    QCOMPARE(f.grid.model()->record(0), 0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
    QCOMPARE(f.grid.sortKey(), QString());
    QCOMPARE(header->sortIndicatorSection(), -1);
}

// The unit is (width − 30) divided by the sum of the visible columns' tags, rounded down, and each
// visible column gets tag × unit.
void TestGrid::weightRule_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("tags");
    QTest::addColumn<QList<bool>>("shown");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QList<int>>("widths");
    // (1342 − 30) / 27 = 48.59, so the unit is 48 and the column of tag 8 gets 384. For the second
    // row, (1180 − 30) / 23 = 50.
    QTest::newRow("1342 / 27") << 1342 << QList<int>{4, 1, 5, 6, 3, 8} << QList<bool>(6, true) << 48
                               << QList<int>{192, 48, 240, 288, 144, 384};
    QTest::newRow("1180 / 23") << 1180 << QList<int>{3, 4, 6, 10} << QList<bool>(4, true) << 50
                               << QList<int>{150, 200, 300, 500};
    // (1000 − 30) / 10 = 97. Without the 30 pixels taken off, the unit would be 100.
    QTest::newRow("30 pixels off first")
        << 1000 << QList<int>{4, 6} << QList<bool>(2, true) << 97 << QList<int>{388, 582};
    // The hidden column's tag 10 is left out of the sum (27, not 37), so the unit is still 48. Its
    // width stays at the 77 every column was given.
    QTest::newRow("hidden excluded") << 1342 << QList<int>{4, 1, 5, 6, 3, 8, 10}
                                     << QList<bool>{true, true, true, true, true, true, false} << 48
                                     << QList<int>{192, 48, 240, 288, 144, 384, 77};
}

// Uses a bare GridView with no dataset, because the rule only reads the columns.
void TestGrid::weightRule() {
    QFETCH(int, width);
    QFETCH(QList<int>, tags);
    QFETCH(QList<bool>, shown);
    QFETCH(QList<int>, widths);
    QList<GridColumn> cols;
    for (int i = 0; i < tags.size(); ++i)
        cols.append(
            {.field = QStringLiteral("F%1").arg(i), .tag = tags[i], .visible = shown[i], .width = 77});
    GridView grid;
    grid.setColumns(cols);
    // applyWeightRule returns the unit it used. QTEST compares it with the row's expected value.
    QTEST(applyWeightRule(grid, width), "unit");
    for (int i = 0; i < tags.size(); ++i) {
        // Shows each column before reading its width. A hidden column must come back at its own
        // width, not a weighted one.
        grid.setColumnVisible(QStringLiteral("F%1").arg(i), true); // a hidden column keeps its width
        QCOMPARE(grid.columnWidth(QStringLiteral("F%1").arg(i)), widths[i]);
    }
}

// Two rows test the caption rule: one with room to widen a column and one without.
void TestGrid::weightRuleKeepsCaptionsWhole_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("room");
    QTest::newRow("room to spare") << 600 << true;
    QTest::newRow("no room: weights stand") << 150 << false;
}

// At a width of 600 the unit is (600 − 30) / 9 = 63, too narrow for the caption "Kampanyalı
// Fiyat". The rule then widens K to fit and takes the pixels from ADI while keeping the total
// within width − 30. At 150 the unit is 13 and there is no room, so the plain weights (13 and 104)
// stand.
void TestGrid::weightRuleKeepsCaptionsWhole() {
    QFETCH(int, width);
    QFETCH(bool, room);
    GridView grid;
    grid.setColumns({{.field = "K", .caption = "Kampanyalı Fiyat", .tag = 1, .width = 10},
                     {.field = "ADI", .caption = "Açıklama", .tag = 8, .width = 10}});
    grid.resize(width, 300);
    const int unit = applyWeightRule(grid, width);
    const int k = grid.columnWidth(QStringLiteral("K"));
    const int adi = grid.columnWidth(QStringLiteral("ADI"));
    // The first column's caption must need more than one unit. Otherwise both rows pass without
    // testing the caption rule.
    QVERIFY(unit * 1 < grid.header()->captionWidthNeed(0)); // the weight alone would cut it
    if (room) {
        QVERIFY(k >= grid.header()->captionWidthNeed(0));
        QVERIFY(adi < 8 * unit);
        QVERIFY(k + adi <= width - 30);
    } else {
        QCOMPARE(k, unit);
        QCOMPARE(adi, 8 * unit);
    }
}

// Covers booleans, integers, text in either case, and null. A null value reads as unchecked.
void TestGrid::checkBoxValues_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("checked");
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("text 1") << QVariant("1") << true;
    QTest::newRow("text true") << QVariant("True") << true;
    QTest::newRow("text false") << QVariant("false") << false;
    QTest::newRow("null") << QVariant() << false;
}

void TestGrid::checkBoxValues() {
    QFETCH(QVariant, value);
    // A computed column has a name and a value function instead of a field. The function here
    // returns the row's test value whatever row it is given.
    Fixture f({{.name = "CHK", .kind = ColumnKind::CheckBox, .value = [value](const GridRowValues&) {
                    return value;
                }}});
    const QModelIndex cell = f.cell(0, "CHK");
    // The check state is reported through CheckStateRole.
    QTEST(cell.data(Qt::CheckStateRole).toInt() == Qt::Checked, "checked");
    QVERIFY(!cell.data(Qt::DisplayRole).isValid()); // drawn, never printed
    // The box is not user-checkable, so clicking it cannot change the value.
    QVERIFY(!(cell.flags() & Qt::ItemIsUserCheckable));
}

void TestGrid::iconAndProgressValues_data() {
    QTest::addColumn<int>("defaultIcon");
    QTest::addColumn<QList<int>>("icons");    // per record
    QTest::addColumn<QList<int>>("progress"); // per record
    // Icon indexes are positions in the icons list: STATE 1 gives 0, 2 gives 1, 3 gives 2, and 9
    // gives -1 unless defaultIcon stands in. Progress is clamped to 0 to 100, so record 2's 150
    // gives 100 and record 3's -5 gives 0.
    QTest::newRow("unknown has none")
        << -1 << QList<int>{0, 1, 2, -1, 0, 1} << QList<int>{25, 50, 100, 0, 0, 100};
    QTest::newRow("unknown gets default")
        << 2 << QList<int>{0, 1, 2, 2, 0, 1} << QList<int>{25, 50, 100, 0, 0, 100};
}

void TestGrid::iconAndProgressValues() {
    QFETCH(int, defaultIcon);
    QFETCH(QList<int>, icons);
    QFETCH(QList<int>, progress);
    QList<GridColumn> cols = partColumns();
    // Index 6 is STATE. Only the defaultIcon changes between the two data rows.
    cols[6].defaultIcon = defaultIcon;
    Fixture f(cols);
    for (int r = 0; r < 6; ++r) {
        const QModelIndex icon = f.cell(r, "STATE");
        QCOMPARE(icon.data(GridModel::IconIndexRole).toInt(), icons[r]);
        // -1 means no icon, so there is no decoration and no tooltip. Otherwise the tooltip is the
        // entry's description.
        QCOMPARE(icon.data(Qt::DecorationRole).value<QIcon>().isNull(), icons[r] < 0);
        QCOMPARE(icon.data(Qt::ToolTipRole).toString(),
                 icons[r] < 0 ? QString() : cols[6].icons[icons[r]].description);
        QCOMPARE(f.cell(r, "PCT").data(GridModel::ProgressRole).toInt(), progress[r]);
    }
}

// A smoke test: a painted grid has more than 20 distinct colours, and record 0's icon sits at its
// cell's centre.
void TestGrid::gridPaintsSomething() {
    Fixture f;
    f.grid.setFooterSummary({.column = "PRICE", .kind = SummaryKind::Sum});
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    const QImage shot = f.grid.grab().toImage();
    QVERIFY(distinctColors(shot) > 20);
    // The green swatch of record 0's icon is on screen.
    const QRect icon = f.grid.tableView()->visualRect(f.cell(0, "STATE"));
    const QPoint at = f.grid.tableView()->viewport()->mapTo(&f.grid, icon.center());
    // The point is scaled by the image's device pixel ratio, because the grab is in device pixels
    // on high-DPI screens.
    QCOMPARE(shot.pixelColor(at * shot.devicePixelRatio()), QColor(Qt::green));
}

// Checks that the look settings reach the table: header height, row height, row indicator and grid
// lines.
void TestGrid::lookSettings() {
    Fixture f;
    f.grid.setHeaderHeight(40);
    f.grid.setRowHeight(30);
    f.grid.setIndicatorVisible(false);
    f.grid.setGridLinesVisible(false);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QTableView* table = f.grid.tableView();
    QCOMPARE(f.grid.header()->height(), 40);
    // The viewport starts right under the header, so the header height controls where row 0
    // begins.
    QCOMPARE(table->viewport()->y(), f.grid.header()->geometry().bottom() + 1);
    QCOMPARE(table->rowHeight(3), 30);
    // Row 3 starts at 3 × 30 = 90 in viewport coordinates.
    QCOMPARE(table->visualRect(f.cell(3, "CODE")).top(), 90);
    QVERIFY(table->verticalHeader()->isHidden());
    // With the indicator hidden, no vertical header sits left of the viewport, so only the frame
    // offsets it.
    QCOMPARE(table->viewport()->x(), table->frameWidth());
    QVERIFY(!table->showGrid());
}

// Records every call to the owner-draw callback to check what the grid passes: the record, the
// cell state and all row values.
void TestGrid::ownerDrawnGetsStateAndRowValues() {
    struct Call {
        int record;
        CellState state;
        QString note;
    };
    QList<Call> calls;
    QList<GridColumn> cols = partColumns();
    cols.append({.name = "DRAWN",
                 .kind = ColumnKind::OwnerDrawn,
                 .draw = [&calls](QPainter* p, const QRect& cell, const GridRowValues& row, CellState state) {
                     calls.append({row.record(), state, row.value(u"NOTE").toString()});
                     p->fillRect(cell, Qt::magenta);
                 }});
    Fixture f(cols);
    // Descending by price, so rows 0 to 5 show records 2, 1, 5, 0, 3, 4.
    f.grid.sortBy("PRICE", Qt::DescendingOrder); // rows: records 2, 1, 5, 0, 3, 4
    f.grid.setFocusedRecord(5);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    // Calls made by show are dropped, so only the calls from grab are checked.
    calls.clear();
    const QImage shot = f.grid.grab().toImage();
    QVERIFY(!calls.isEmpty());
    const QList<int> rowsAsShown{2, 1, 5, 0, 3, 4};
    for (const Call& c : calls) {
        const int row = int(rowsAsShown.indexOf(c.record));
        QVERIFY(row >= 0);
        // odd follows the view row, not the record: record 5 is on row 2 and so is even. selected
        // is true only for the focused record.
        QCOMPARE(c.state.odd, row % 2 == 1);
        QCOMPARE(c.state.selected, c.record == 5);
        QCOMPARE(c.note, QStringLiteral("n%1").arg(c.record)); // NOTE is a hidden column
    }
    // Nothing of the grid's own over the cell, not even the selection.
    const QRect cell = f.grid.tableView()->visualRect(f.cell(2, "DRAWN"));
    const QPoint at = f.grid.tableView()->viewport()->mapTo(&f.grid, cell.center());
    QCOMPARE(shot.pixelColor(at * shot.devicePixelRatio()), QColor(Qt::magenta));
}

// Checks that a Button column reports the record under the cell, and only for a press and release
// on the same cell.
void TestGrid::buttonColumnReportsRecord() {
    QList<GridColumn> cols = partColumns();
    cols.append({.name = "PICK", .kind = ColumnKind::Button, .buttonText = "Seç"});
    Fixture f(cols);
    f.grid.sortBy("PRICE", Qt::DescendingOrder); // row 2 shows record 5
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QSignalSpy clicked(&f.grid, &GridView::buttonClicked);
    // The button text is the cell's display text.
    QCOMPARE(f.cell(2, "PICK").data().toString(), QStringLiteral("Seç"));
    const QRect cell = f.grid.tableView()->visualRect(f.cell(2, "PICK"));
    QVERIFY(cell.isValid());
    QTest::mouseClick(f.grid.tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(clicked.count(), 1);
    // The first argument is the record (5), not the view row (2). The second is the column key.
    QCOMPARE(clicked[0][0].toInt(), 5);
    QCOMPARE(clicked[0][1].toString(), QStringLiteral("PICK"));
    QCOMPARE(f.grid.focusedColumn()->key(), QStringLiteral("PICK"));
    // Pressed on one row, released on another: no click.
    const QRect other = f.grid.tableView()->visualRect(f.cell(3, "PICK"));
    QTest::mousePress(f.grid.tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(f.grid.tableView()->viewport(), Qt::LeftButton, {}, other.center());
    // A press on row 2 and a release on row 3 adds no signal, so the count stays at 1.
    QCOMPARE(clicked.count(), 1);
}

// Checks that a double click reports the record and the column, and moves focus to that column.
void TestGrid::doubleClickReportsRecordAndColumn() {
    Fixture f;
    // Descending by code gives D600, C400, B500, B200, A300, A100, so row 1 is record 3.
    f.grid.sortBy("CODE", Qt::DescendingOrder); // row 1 shows record 3 (C400)
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QSignalSpy rows(&f.grid, &GridView::doubleClicked);
    QSignalSpy cells(&f.grid, &GridView::cellDoubleClicked);
    const QRect cell = f.grid.tableView()->visualRect(f.cell(1, "BRAND"));
    QTest::mouseClick(f.grid.tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(f.grid.tableView()->viewport(), Qt::LeftButton, {}, cell.center());
    // doubleClicked carries the record alone. cellDoubleClicked adds the column key.
    QCOMPARE(rows.count(), 1);
    QCOMPARE(rows[0][0].toInt(), 3);
    QCOMPARE(cells[0][0].toInt(), 3);
    QCOMPARE(cells[0][1].toString(), QStringLiteral("BRAND"));
    QCOMPARE(f.grid.focusedColumn()->field, QStringLiteral("BRAND"));
}

// beginUpdate and endUpdate nest like a counter. Updates come back only when the count returns to
// zero.
void TestGrid::updatesHeldUntilLastEnd() {
    Fixture f;
    f.grid.setFooterSummary({.column = "CODE", .kind = SummaryKind::Count});
    f.grid.beginUpdate();
    f.grid.beginUpdate();
    QVERIFY(!f.grid.updatesEnabled());
    f.grid.endUpdate();
    QVERIFY(!f.grid.updatesEnabled());
    f.grid.endUpdate();
    QVERIFY(f.grid.updatesEnabled());
    // The footer is correct after the last endUpdate.
    QCOMPARE(f.grid.footerText("CODE"), QStringLiteral("6"));
}

// Search runs on the CODE column in its sorted order. Typing extends the prefix, and case is
// ignored.
void TestGrid::incrementalSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("record");
    QTest::newRow("first letter") << "b" << 1;
    // "b" finds B200 (record 1), and "b5" goes on to B500 (record 4).
    QTest::newRow("two letters") << "b5" << 4;
    QTest::newRow("upper case") << "C4" << 3;
    QTest::newRow("no match stays") << "x" << 0;
    // "a3" finds A300 (record 2). The extra "x" matches nothing, so focus stays there instead of
    // resetting.
    QTest::newRow("extra letter ignored") << "a3x" << 2;
}

// Starts from row 0 (A100, record 0), so the "no match" row expects record 0.
void TestGrid::incrementalSearch() {
    QFETCH(QString, typed);
    Fixture f;
    f.grid.sortBy("CODE", Qt::AscendingOrder); // A100 A300 B200 B500 C400 D600
    f.grid.tableView()->setCurrentIndex(f.cell(0, "CODE"));
    QTest::keyClicks(f.grid.tableView(), typed);
    QTEST(f.grid.focusedRecord(), "record");
}

// Builds its own one-column blob table instead of the parts fixture.
void TestGrid::pictureDecodedOncePerRow() {
    ColumnStore s;
    s.addColumn(QStringLiteral("IMG"), FieldType::Blob);
    s.appendRow({pngBytes(40, 20, Qt::red)});
    s.appendRow({pngBytes(10, 30, Qt::blue)});
    // A null blob gives nothing to decode, so it adds no decode.
    s.appendRow({QVariant()});
    Dataset ds;
    ds.load(std::move(s));
    GridView grid;
    grid.setColumns({{.field = "IMG", .kind = ColumnKind::Picture, .width = 60}});
    grid.setRowHeight(32);
    grid.setDataset(&ds);
    grid.resize(200, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Two grabs paint twice. The decode count stays at 2, one per non-null picture, so decoded
    // images are reused.
    grid.grab();
    grid.grab();
    QCOMPARE(grid.model()->pictureDecodeCount(), 2);
    // 40×20 scaled to fit 30×30 keeps its 2:1 ratio and becomes 30×15. The 10×30 picture already
    // fits and keeps its size, and neither request decodes again.
    QCOMPARE(grid.model()->picture(0, 0, QSize(30, 30)).size(), QSize(30, 15)); // proportional
    QCOMPARE(grid.model()->picture(0, 1, QSize(30, 30)).size(), QSize(10, 30));
    QCOMPARE(grid.model()->pictureDecodeCount(), 2);
}

// 1000 rows, with a 40-character text on row 5 and a 120-character text on row 501.
void TestGrid::bestFitMeasuresHeaderAndSample() {
    ColumnStore s;
    s.addColumn(QStringLiteral("T"), FieldType::Text);
    const QString longText(120, u'W');
    for (int r = 0; r < 1000; ++r)
        s.appendRow({r == 5 ? QString(40, u'W') : r == 501 ? longText : QStringLiteral("x")});
    Dataset ds;
    ds.load(std::move(s));
    GridView grid;
    grid.setColumns({{.field = "T", .caption = "Başlık", .width = 10}});
    grid.setDataset(&ds);
    grid.bestFit();
    const QFontMetrics fm = grid.tableView()->fontMetrics();
    const int width = grid.columnWidth("T");
    QVERIFY(width >= fm.horizontalAdvance(QString(40, u'W')));
    // Best fit covers at least row 5 and the caption, but stays under row 501's width, so that
    // middle row was not measured.
    QVERIFY(width < fm.horizontalAdvance(longText)); // a middle row outside the sample is not read
}

// Detach stops the grid watching the dataset. Attach reloads from it and keeps the sort and filter
// that were set before.
void TestGrid::detachAttachKeepsSortAndFilter() {
    Fixture f;
    f.grid.sortBy("QTY", Qt::DescendingOrder);
    f.grid.setFilter("BRAND", {"BOSCH"});
    f.grid.detach();
    QCOMPARE(f.grid.rowCount(), 0);
    ColumnStore more = parts();
    more.appendRow({"E700", "BOSCH", 9, 1.0, QDate(2024, 5, 5), true, 1, 10.0, "n6"});
    f.ds.load(std::move(more));
    // The dataset was reloaded while detached, and the grid still shows no rows.
    QCOMPARE(f.grid.rowCount(), 0); // not watching while detached
    f.grid.attach();
    QCOMPARE(f.grid.rowCount(), 4);
    QCOMPARE(f.grid.focusedRow(), 0);
    // BOSCH now has records 0, 2, 4 and 6, with QTY 2, 1, 4 and 9. Descending by QTY puts record 6
    // first.
    QCOMPARE(f.grid.focusedRecord(), 6); // highest QTY among BOSCH rows
    QCOMPARE(f.grid.sortKey(), QStringLiteral("QTY"));
}

void TestGrid::accessibleNameFollowsObjectName() {
    GridView grid;
    grid.setObjectName("grdBasket");
    QCOMPARE(grid.tableView()->accessibleName(), QStringLiteral("grdBasket"));
}

// Export uses the visible columns in grid order, their captions and the grid's sort, but all
// records whatever the filter. The file replaces any existing one.
void TestGrid::exportWritesAllRowsAsDisplayed() {
    Fixture f;
    f.grid.setColumnVisible("QTY", false);
    f.grid.sortBy("CODE", Qt::DescendingOrder);
    f.grid.setFilter("BRAND", {"MANN"}); // export ignores filters
    QTemporaryDir dir;
    const QString path = dir.filePath("out.xlsx");
    QFile old(path); // an earlier export is replaced
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    QString error;
    QVERIFY2(f.grid.exportToXlsx(path, &error), qPrintable(error));
    // The folder holds only out.xlsx afterwards: the old file was replaced and no working file is
    // left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.xlsx"}); // no temporary left

    QProcess unzip;
    // Reads the first worksheet through the unzip command line tool. The test needs unzip on the
    // path.
    unzip.start("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
    QVERIFY(unzip.waitForFinished(10000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    for (const char* caption : {"Kod", "Marka", "Fiyat", "Tarih", "Durum"})
        QVERIFY2(sheet.contains(QStringLiteral(">%1<").arg(caption)), caption);
    QVERIFY(!sheet.contains(">Adet<")); // hidden column
    QVERIFY(!sheet.contains(">Not<"));
    // With Adet hidden, the columns are Kod A, Marka B, Fiyat C and Tarih D. Price is written as a
    // raw number, not as the formatted 1.234,50.
    QVERIFY(QRegularExpression("<c r=\"C\\d+\"[^>]*><v>1234.5</v></c>").match(sheet).hasMatch());
    // Dates are written as spreadsheet day numbers, which count days from 30.12.1899.
    QVERIFY(QRegularExpression("<c r=\"D\\d+\"[^>]*><v>45355</v></c>").match(sheet).hasMatch()); // 04.03.2024
    QVERIFY(sheet.contains(">Kapalı<")); // icon column as its description
    qsizetype last = -1;
    // Codes descending. Each must come after the one before it in the sheet XML.
    for (const char* code : {"D600", "C400", "B500", "B200", "A300", "A100"}) { // every row, sorted
        const qsizetype at = sheet.indexOf(QStringLiteral(">%1<").arg(code));
        QVERIFY2(at > last, code);
        last = at;
    }
    // One caption row plus six records. The MANN filter would have left two.
    QCOMPARE(sheet.count(QStringLiteral("<row ")), 7);
}

// Two ways for export to fail, each with the directory entries that should remain afterwards.
void TestGrid::exportFailureLeavesNoFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("missing folder") << "missing/out.xlsx" << QStringList();
    // A folder with the target's name is the only entry left. No partial file remains beside it.
    QTest::newRow("target is a folder") << "out.xlsx" << QStringList{"out.xlsx"}; // fails at the rename
}

void TestGrid::exportFailureLeavesNoFile() {
    QFETCH(QString, target);
    Fixture f;
    QTemporaryDir dir;
    // Makes the target path a folder, so writing the export in its place fails.
    if (target == u"out.xlsx") QDir(dir.path()).mkdir(target);
    QString error;
    QVERIFY(!f.grid.exportToXlsx(dir.filePath(target), &error));
    QVERIFY(!error.isEmpty());
    // Lists files and folders both, so a stray working file of either kind would fail the check.
    QTEST(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), "left");
}

// Cases for withXlsxExtension, which forces the .xlsx ending.
void TestGrid::xlsxExtension_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("result");
    QTest::newRow("bare") << "/tmp/rapor"
                          << "/tmp/rapor.xlsx";
    QTest::newRow("xlsx") << "/tmp/rapor.xlsx"
                          << "/tmp/rapor.xlsx";
    QTest::newRow("xls becomes xlsx") << "/tmp/rapor.xls"
                                      << "/tmp/rapor.xlsx";
    // .xls in any case becomes the lower-case .xlsx, and the base name keeps its case.
    QTest::newRow("XLS upper case") << "/tmp/RAPOR.XLS"
                                    << "/tmp/RAPOR.xlsx";
    QTest::newRow("XLSX kept") << "/tmp/RAPOR.XLSX"
                               << "/tmp/RAPOR.XLSX";
    // A different suffix is kept and .xlsx is added after it.
    QTest::newRow("other ending") << "/tmp/rapor.2026"
                                  << "/tmp/rapor.2026.xlsx";
    QTest::newRow("dot in folder") << "/tmp/a.b/rapor"
                                   << "/tmp/a.b/rapor.xlsx";
    // Only the file name's ending counts, not dots in folder names. A trailing dot is merged into
    // the new ending.
    QTest::newRow("trailing dot") << "/tmp/rapor."
                                  << "/tmp/rapor.xlsx";
    // An empty path stays empty.
    QTest::newRow("empty") << ""
                           << "";
}

void TestGrid::xlsxExtension() {
    QFETCH(QString, given);
    QTEST(withXlsxExtension(given), "result");
}

// exportPathHook stands in for the path dialog. askExportPath passes the parent to it and adds
// .xlsx to the answer.
void TestGrid::askExportPathUsesHook() {
    QWidget* seen = nullptr;
    QString answer = "/tmp/liste";
    // The hook captures seen and answer by reference, so it must be cleared before they go out of
    // scope at the end of the test.
    exportPathHook = [&](QWidget* parent) {
        seen = parent;
        return answer;
    };
    QWidget parent;
    QCOMPARE(askExportPath(&parent), QStringLiteral("/tmp/liste.xlsx"));
    QCOMPARE(seen, &parent);
    answer.clear();
    // An empty answer stays empty, and no ".xlsx" alone is returned.
    QCOMPARE(askExportPath(&parent), QString());
    exportPathHook = nullptr;
}

// Sets up a grouped grid over the same parts data, grouped by BRAND.
void TestGrid::groupedTotalsAndCollapse() {
    Dataset ds;
    ds.setDisplayFormat(u"PRICE", QStringLiteral(",0.00"));
    ds.load(parts());
    GroupedGridView grid;
    grid.setColumns(partColumns());
    grid.setGroupColumn("BRAND");
    grid.setGroupSummary("PRICE", "PRICE", "CODE");
    grid.setDataset(&ds);
    grid.resize(900, 400);
    QCOMPARE(grid.groupByCaption(), QStringLiteral("Marka"));
    // Groups come in value order with the blank brand first. Each group's count and PRICE sum use
    // the same formats as the plain grid's footer.
    QCOMPARE(grid.groupCount(), 4);
    const QStringList values{"(Boş)", "BOSCH", "MANN", "VALEO"};
    const QList<int> counts{1, 3, 1, 1};
    const QStringList sums{"20,00", "1.245,75", "7,00", "100,25"};
    for (int g = 0; g < 4; ++g) {
        QCOMPARE(grid.groupValue(g), values[g]);
        QCOMPARE(grid.groupRecordCount(g), counts[g]);
        QCOMPARE(grid.groupCountText(g), QString::number(counts[g]));
        QCOMPARE(grid.groupSumText(g), sums[g]);
        QVERIFY(grid.isGroupExpanded(g));
    }
    QCOMPARE(grid.footerText("PRICE"), QStringLiteral("1.373,00"));
    QCOMPARE(grid.footerText("CODE"), QStringLiteral("6"));

    // Rows inside a group follow the sort.
    grid.sortBy("PRICE", Qt::DescendingOrder);
    QAbstractItemModel* m = grid.treeView()->model();
    // Top-level rows alternate group header and group footer, so BOSCH's header is row 2 and its
    // footer is row 3.
    const QModelIndex bosch = m->index(2, 0);
    QCOMPARE(m->rowCount(bosch), 3);
    // Descending by price inside BOSCH, record 2 (1234.50) comes first.
    QCOMPARE(m->index(0, 0, bosch).data(GridModel::RecordRole).toInt(), 2);

    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.collapseAll();
    for (int g = 0; g < 4; ++g)
        QVERIFY(!grid.isGroupExpanded(g));
    // Group footers stay on screen while their groups are collapsed.
    const QModelIndex footer = m->index(3, 0); // BOSCH's footer: CODE, QTY, PRICE, ...
    QCOMPARE(footer.data().toString(), QStringLiteral("3"));
    // PRICE is at column 2 because the grouping column is not among the tree's columns.
    QCOMPARE(m->index(3, 2).data().toString(), QStringLiteral("1.245,75"));
    QVERIFY(grid.treeView()->visualRect(footer).isValid());
    // Changing the sort rebuilds the groups, but a collapsed group stays collapsed. Group 1 is
    // BOSCH.
    grid.sortBy("CODE"); // regrouping keeps the collapsed state
    QVERIFY(!grid.isGroupExpanded(1));
    grid.expandAll();
    QVERIFY(grid.isGroupExpanded(1));
}

// Creates the application object the widget tests need and runs every slot of TestGrid.
QTEST_MAIN(TestGrid)
#include "test_grid.moc"
