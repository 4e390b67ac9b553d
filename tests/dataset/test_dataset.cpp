#include "platform/dataset/columnstore.h"
#include "platform/dataset/dataset.h"
#include "platform/dataset/numberformat.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "support/yuvarlamaornekleri.h"

#include <climits>
#include <memory>

namespace {

// Turkish groups with a dot and uses a comma as decimal point; US English does the reverse.
const QLocale kTr(QLocale::Turkish, QLocale::Turkey);
const QLocale kEn(QLocale::English, QLocale::UnitedStates);

// Any name other than tr or en gives the C locale, which the "c" rows use.
QLocale localeNamed(const QString& name) {
    if (name == u"tr") return kTr;
    if (name == u"en") return kEn;
    return QLocale::c();
}

// ID, BIG, PRICE, NAME, DAY, OK, RAW; row 2 is all nulls except ID.
ColumnStore mixedStore() {
    ColumnStore s;
    s.addColumn(QStringLiteral("ID"), FieldType::Integer);
    s.addColumn(QStringLiteral("BIG"), FieldType::LargeInt);
    s.addColumn(QStringLiteral("PRICE"), FieldType::Float);
    s.addColumn(QStringLiteral("NAME"), FieldType::Text, 40);
    s.addColumn(QStringLiteral("DAY"), FieldType::Date);
    s.addColumn(QStringLiteral("OK"), FieldType::Boolean);
    s.addColumn(QStringLiteral("RAW"), FieldType::Blob);
    // Row 0 holds a date with a noon time, a BIG value past the 32-bit range and a two-byte blob.
    s.appendRow({7, qlonglong(5000000000LL), 1234.5, QStringLiteral("Fren balatası"),
                 QDateTime(QDate(2024, 3, 15), QTime(12, 0)), true, QByteArray("\x01\x02", 2)});
    // Row 1 gives DAY as a plain QDate, which reads back as that day at midnight, and an empty but
    // non-null blob.
    s.appendRow(
        {-3, qlonglong(-1), 0.125, QStringLiteral("Yağ filtresi"), QDate(1999, 12, 31), false, QByteArray()});
    s.appendRow({11, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    s.appendRow({3, qlonglong(3), 2.5, QStringLiteral("Buji"), QDate(2001, 1, 2), true, QByteArray("x")});
    return s;
}

// The default argument builds a fresh table on each call, and that table is moved into the
// dataset.
std::unique_ptr<Dataset> loaded(ColumnStore s = mixedStore()) {
    auto ds = std::make_unique<Dataset>();
    ds->load(std::move(s));
    return ds;
}

// Leaves the cursor at eof, after the last record.
QList<int> walkIds(Dataset& ds) {
    QList<int> ids;
    ds.first();
    while (!ds.eof()) {
        ids << ds.fieldByName(u"ID").asInteger();
        ds.next();
    }
    return ids;
}

} // namespace

class TestDataset : public QObject {
    Q_OBJECT
private slots:
    // Sets the Turkish default, so asString and display texts use Turkish separators and the
    // day.month.year date form.
    void initTestCase() { QLocale::setDefault(kTr); }

    void readBack_data();
    void readBack();
    void accessors_data();
    void accessors();
    void missingFieldThrows();
    void oleDate_data();
    void oleDate();
    void appendConvertsAndNulls();
    void validateRejects_data();
    void validateRejects();

    void cursorWalk();
    void emptyWalk();
    void locate_data();
    void locate();

    void editPost_data();
    void editPost();
    void editSameTextTwice();
    void editRules();

    void controlsDisabled();
    void loadWhileDisabled();
    void testerThroughLifecycle();
    void emptyDataSet();

    void displayRoles();
    void formatsSurviveReload();

    void formatFloat_data();
    void formatFloat();
    void ikiHaneYuvarla_data();
    void ikiHaneYuvarla();
    void parseLocaleFloat_data();
    void parseLocaleFloat();
};

// ---- Loading and reading ----------------------------------------------------------------------

void TestDataset::readBack_data() {
    // The field name is matched without regard to case, so "id" finds ID. A date-only value reads
    // back as midnight on that day. An empty blob stays non-null, unlike the nulls of row 2.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("integer") << 1 << "id" << QVariant(-3);
    QTest::newRow("largeint") << 0 << "BIG" << QVariant(qlonglong(5000000000LL));
    QTest::newRow("float") << 1 << "PRICE" << QVariant(0.125);
    QTest::newRow("text utf8") << 0 << "NAME" << QVariant(QStringLiteral("Fren balatası"));
    QTest::newRow("date time") << 0 << "DAY" << QVariant(QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
    QTest::newRow("date only") << 1 << "DAY" << QVariant(QDateTime(QDate(1999, 12, 31), QTime(0, 0)));
    QTest::newRow("boolean") << 1 << "OK" << QVariant(false);
    QTest::newRow("blob") << 0 << "RAW" << QVariant(QByteArray("\x01\x02", 2));
    QTest::newRow("empty blob") << 1 << "RAW" << QVariant(QByteArray());
    // Adds one null row for each column of row 2; ID is left out because it holds 11 there.
    for (const char* f : {"BIG", "PRICE", "NAME", "DAY", "OK", "RAW"})
        QTest::newRow(qPrintable(QStringLiteral("null %1").arg(f))) << 2 << f << QVariant();
}

void TestDataset::readBack() {
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);

    ColumnStore s = mixedStore();
    // An empty string from validate means the table is well formed.
    QCOMPARE(s.validate(), QString());
    auto ds = loaded(std::move(s));
    ds->setRecNo(row);
    const Dataset::Field f = ds->fieldByName(field);
    QCOMPARE(f.isNull(), !expected.isValid());
    QCOMPARE(f.value(), expected);
    const QModelIndex idx = ds->index(row, f.index());
    // RawValueRole and EditRole both return the stored value unchanged, and a null shows as empty
    // text.
    QCOMPARE(ds->data(idx, Dataset::RawValueRole), expected);
    QCOMPARE(ds->data(idx, Qt::EditRole), expected);
    if (!expected.isValid()) QCOMPARE(ds->data(idx, Qt::DisplayRole).toString(), QString());
}

// asBoolean is true for the non-zero -3. asString of a float uses the locale without a display
// format, so 1234.5 gives "1234,5". asInteger of 2.5 gives 3, so halves are not rounded to even. A
// date's asFloat is its OLE day number, and a null gives 0, 0.0, an empty string or false.
// "throws" marks rows that expect DatasetError: text that is not a number, and 5000000000, which
// does not fit in an int.
void TestDataset::accessors_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("int asString") << 1 << "ID"
                                  << "string" << QVariant(QStringLiteral("-3"));
    QTest::newRow("int asFloat") << 1 << "ID"
                                 << "float" << QVariant(-3.0);
    QTest::newRow("int asBoolean") << 1 << "ID"
                                   << "bool" << QVariant(true);
    QTest::newRow("big asLargeInt") << 0 << "BIG"
                                    << "large" << QVariant(qlonglong(5000000000LL));
    QTest::newRow("float asString locale") << 0 << "PRICE"
                                           << "string" << QVariant(QStringLiteral("1234,5"));
    QTest::newRow("float asInteger rounds") << 3 << "PRICE"
                                            << "int" << QVariant(3);
    QTest::newRow("text asString") << 0 << "NAME"
                                   << "string" << QVariant(QStringLiteral("Fren balatası"));
    QTest::newRow("date asString") << 1 << "DAY"
                                   << "string" << QVariant(QStringLiteral("31.12.1999"));
    QTest::newRow("datetime asString") << 0 << "DAY"
                                       << "string" << QVariant(QStringLiteral("15.03.2024 12:00:00"));
    QTest::newRow("date asFloat is day number") << 0 << "DAY"
                                                << "float" << QVariant(45366.5);
    QTest::newRow("bool asString") << 0 << "OK"
                                   << "string" << QVariant(QStringLiteral("True"));
    QTest::newRow("null asInteger") << 2 << "BIG"
                                    << "int" << QVariant(0);
    QTest::newRow("null asFloat") << 2 << "PRICE"
                                  << "float" << QVariant(0.0);
    QTest::newRow("null asString") << 2 << "NAME"
                                   << "string" << QVariant(QString());
    QTest::newRow("null asBoolean") << 2 << "OK"
                                    << "bool" << QVariant(false);
    QTest::newRow("text not a number") << 0 << "NAME"
                                       << "int" << QVariant(QStringLiteral("throws"));
    QTest::newRow("large out of int range") << 0 << "BIG"
                                            << "int" << QVariant(QStringLiteral("throws"));
}

void TestDataset::accessors() {
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, accessor);
    QFETCH(QVariant, expected);

    auto ds = loaded();
    ds->setRecNo(row);
    const Dataset::Field f = ds->fieldByName(field);
    // Picks the accessor named by the row; any name not listed reads asString.
    auto read = [&]() -> QVariant {
        if (accessor == u"int") return f.asInteger();
        if (accessor == u"large") return qlonglong(f.asLargeInt());
        if (accessor == u"float") return f.asFloat();
        if (accessor == u"bool") return f.asBoolean();
        return f.asString();
    };
    if (expected == QVariant(QStringLiteral("throws"))) {
        // The read runs inside the macro, so the exception is caught and checked there.
        QVERIFY_THROWS_EXCEPTION(DatasetError, read());
        return;
    }
    QCOMPARE(read(), expected);
}

// fieldIndex matches names without regard to case and returns -1 when none matches. fieldByName
// instead raises DatasetError, with a message that ends with the name asked for.
void TestDataset::missingFieldThrows() {
    auto ds = loaded();
    QCOMPARE(ds->fieldIndex(u"name"), 3);
    QCOMPARE(ds->fieldIndex(u"IND1"), -1);
    try {
        ds->fieldByName(u"IND1");
        QFAIL("no exception");
    } catch (const DatasetError& e) {
        QCOMPARE(e.message(), QStringLiteral("Alan bulunamadı: IND1"));
    }
}

// Whole days count from the epoch row, and the time of day is the fraction: noon adds 0.5 and six
// o'clock adds 0.25. Before the epoch the fraction still adds away from zero. So six o'clock on
// the day before the epoch gives -1.25, a day part of -1 and a quarter day, not -0.75.
void TestDataset::oleDate_data() {
    QTest::addColumn<QDateTime>("dt");
    QTest::addColumn<double>("ole");

    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("1900-01-01") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 2.0;
    QTest::newRow("noon") << QDateTime(QDate(2024, 3, 15), QTime(12, 0)) << 45366.5;
    QTest::newRow("quarter past six") << QDateTime(QDate(2000, 1, 1), QTime(6, 0)) << 36526.25;
    QTest::newRow("before epoch, time counts forward")
        << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
}

void TestDataset::oleDate() {
    QFETCH(QDateTime, dt);
    QFETCH(double, ole);
    QCOMPARE(toOleDate(dt), ole);
    // Both directions are checked, so these values convert back and forth exactly.
    QCOMPARE(fromOleDate(ole), dt);
}

// Values are converted to the column type on append: the text "4" becomes the integer 4, and the
// integer 4 becomes the text "4". A value that cannot be converted, or a QVariant(), is stored as
// null with a zero or empty placeholder.
void TestDataset::appendConvertsAndNulls() {
    ColumnStore s;
    s.addColumn(QStringLiteral("N"), FieldType::Integer);
    s.addColumn(QStringLiteral("T"), FieldType::Text);
    for (int i = 0; i < 9; ++i)
        s.appendRow({QStringLiteral("%1").arg(i), i});
    s.appendRow({QStringLiteral("not a number"), QVariant()});
    QCOMPARE(s.validate(), QString());
    QCOMPARE(s.columns[0].int32At(4), 4); // text converted to the column type
    QCOMPARE(s.columns[1].textAt(4), QStringLiteral("4"));
    QVERIFY(s.columns[0].isNull(9));      // unconvertible -> null
    QCOMPARE(s.columns[0].int32At(9), 0); // with a zero placeholder
    QVERIFY(s.columns[1].isNull(9));
    QCOMPARE(s.columns[1].bytesAt(9).size(), 0); // with an empty placeholder
    QVERIFY(!s.columns[0].isNull(8));
    // One bit per row, so ten rows need two bytes.
    QCOMPARE(s.columns[0].nulls.size(), 2); // map spans all ten rows

    // A column added after the rows holds nulls for all ten rows.
    s.addColumn(QStringLiteral("LATE"), FieldType::Float);
    QCOMPARE(s.validate(), QString());
    QVERIFY(s.columns[2].isNull(0) && s.columns[2].isNull(9));
    // The integer column takes 40 data bytes plus 2 of null map. The text column takes 9 bytes for
    // the one-character texts, 40 for the row ends and 2 more. The float column takes 80 plus 2,
    // for 175 in all.
    QCOMPARE(s.byteSize(), 10 * 4 + 2 + (9 + 10 * 4) + 2 + 10 * 8 + 2); // texts "0".."8"
}

// Each damage number picks one defect in the switch below. The two text offset defects get through
// load, but validate reports them, and reading such cells must still return.
void TestDataset::validateRejects_data() {
    QTest::addColumn<int>("damage");
    QTest::addColumn<bool>("loadRejects"); // load checks sizes only, never cell contents

    QTest::newRow("fixed data short") << 0 << true;
    QTest::newRow("fixed data long") << 1 << true;
    QTest::newRow("text ends short") << 2 << true;
    QTest::newRow("text offsets go back") << 3 << false;
    QTest::newRow("text last end short of data") << 4 << false;
    QTest::newRow("null map wrong size") << 5 << true;
    QTest::newRow("negative row count") << 6 << true;
    QTest::newRow("row count beyond int") << 7 << true;
    QTest::newRow("unknown type") << 8 << true;
}

void TestDataset::validateRejects() {
    QFETCH(int, damage);
    QFETCH(bool, loadRejects);

    ColumnStore s = mixedStore();
    // ID holds four bytes per row, and NAME keeps one four-byte end offset per row.
    ColumnData& id = s.columns[0];
    ColumnData& name = s.columns[3];
    switch (damage) {
    case 0:
        id.data.chop(1);
        break;
    case 1:
        id.data.append(4, '\0');
        break;
    case 2:
        name.ends.chop(4);
        break;
    case 3: { // second row ends before the first
        const quint32 early = 1;
        // Writes 1 as the second row's end, below the first row's end, since "Fren balatası" takes
        // more than one byte.
        std::memcpy(name.ends.data() + 4, &early, 4);
        break;
    }
    case 4:
        // Two bytes past the last end, so the text data is longer than the offsets account for.
        name.data.append("zz");
        break;
    case 5:
        // BIG's null map gets one byte more than its four rows need.
        s.columns[1].nulls.append('\0');
        break;
    case 6:
        s.rowCount = -1;
        break;
    case 7:
        // A row count of INT_MAX is rejected as well.
        s.rowCount = qsizetype(INT_MAX);
        break;
    case 8:
        // A type value that validate does not accept.
        s.columns[2].type = FieldType(9);
        break;
    }
    QVERIFY(!s.validate().isEmpty());
    Dataset ds;
    if (loadRejects) {
        QVERIFY_THROWS_EXCEPTION(DatasetError, ds.load(std::move(s)));
        // A rejected load leaves the dataset closed.
        QVERIFY(!ds.isOpen());
    } else {
        ds.load(std::move(s));
        for (int r = 0; r < ds.recordCount(); ++r) // malformed offsets read safely
            ds.data(ds.index(r, 3));
    }
}

// ---- Cursor -----------------------------------------------------------------------------------

void TestDataset::cursorWalk() {
    auto ds = loaded();
    QSignalSpy moved(ds.get(), &Dataset::currentChanged);
    QCOMPARE(walkIds(*ds), (QList<int>{7, -3, 11, 3}));
    QVERIFY(ds->eof());
    QCOMPARE(ds->recNo(), ds->recordCount());        // after the last record
    QCOMPARE(ds->fieldByName(u"ID").asInteger(), 3); // reads see the last record
    QCOMPARE(moved.count(), 4);
    QCOMPARE(moved.last().at(0).toInt(), 4);
    ds->next();
    QCOMPARE(ds->recNo(), 4);

    ds->prior();
    QCOMPARE(ds->recNo(), 3);
    QVERIFY(!ds->eof());

    QList<int> back;
    ds->last();
    // Walking back stops with bof set, while recNo stays at 0.
    while (!ds->bof()) {
        back << ds->fieldByName(u"ID").asInteger();
        ds->prior();
    }
    QCOMPARE(back, (QList<int>{3, 11, -3, 7}));
    QCOMPARE(ds->recNo(), 0);

    ds->setRecNo(2);
    QCOMPARE(ds->fieldByName(u"id").asInteger(), 11);
    // Out-of-range record numbers raise and leave the cursor on record 2.
    QVERIFY_THROWS_EXCEPTION(DatasetError, ds->setRecNo(5));
    QVERIFY_THROWS_EXCEPTION(DatasetError, ds->setRecNo(-1));
    QCOMPARE(ds->recNo(), 2);
}

// An open table with no rows is both eof and bof, with recNo -1, and its fields read as null. A
// dataset that was never loaded is Inactive, reports eof and bof, and raises on first().
void TestDataset::emptyWalk() {
    ColumnStore s;
    s.addColumn(QStringLiteral("ID"), FieldType::Integer);
    auto ds = loaded(std::move(s));
    QVERIFY(ds->isOpen());
    QCOMPARE(walkIds(*ds), QList<int>());
    QVERIFY(ds->eof() && ds->bof());
    QCOMPARE(ds->recNo(), -1);
    QVERIFY(ds->fieldByName(u"ID").isNull());

    Dataset closed;
    QCOMPARE(closed.state(), Dataset::State::Inactive);
    QVERIFY(closed.eof() && closed.bof());
    QVERIFY_THROWS_EXCEPTION(DatasetError, closed.first());
}

// The value is converted to the field type, so "11" finds ID 11. Text must match exactly in case
// and length, and floats must be equal, not merely near. A null finds the null row, and a QDate
// finds the midnight DAY. With two true OK values the first one wins, and a value that cannot be
// converted finds nothing.
void TestDataset::locate_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expectedRecNo"); // -1: not found, cursor stays on 1

    QTest::newRow("integer") << "ID" << QVariant(3) << 3;
    QTest::newRow("integer given as text") << "ID" << QVariant(QStringLiteral("11")) << 2;
    QTest::newRow("text exact") << "NAME" << QVariant(QStringLiteral("Buji")) << 3;
    QTest::newRow("text other case") << "NAME" << QVariant(QStringLiteral("buji")) << -1;
    QTest::newRow("text prefix") << "NAME" << QVariant(QStringLiteral("Bu")) << -1;
    QTest::newRow("float exact") << "PRICE" << QVariant(2.5) << 3;
    QTest::newRow("float near") << "PRICE" << QVariant(2.5000001) << -1;
    QTest::newRow("null") << "PRICE" << QVariant() << 2;
    QTest::newRow("date") << "DAY" << QVariant(QDate(1999, 12, 31)) << 1;
    QTest::newRow("boolean finds first") << "OK" << QVariant(true) << 0;
    QTest::newRow("unconvertible") << "ID" << QVariant(QStringLiteral("x")) << -1;
}

void TestDataset::locate() {
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, expectedRecNo);

    auto ds = loaded();
    ds->setRecNo(1);
    QCOMPARE(ds->locate(field, value), expectedRecNo >= 0);
    // A failed locate leaves the cursor where it was.
    QCOMPARE(ds->recNo(), expectedRecNo >= 0 ? expectedRecNo : 1);
}

// ---- Editing ----------------------------------------------------------------------------------

void TestDataset::editPost_data() {
    // 41.5 into an integer gives 42, and the Turkish text "1.234,5" becomes 1234.5. A QDate is
    // stored as midnight. Numbers and text go from value to null and from null to value, and 2^40
    // fits in LargeInt.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("integer") << 1 << "ID" << QVariant(42) << QVariant(42);
    QTest::newRow("integer from float rounds") << 1 << "ID" << QVariant(41.5) << QVariant(42);
    QTest::newRow("integer to null") << 0 << "ID" << QVariant() << QVariant();
    QTest::newRow("float") << 0 << "PRICE" << QVariant(99.99) << QVariant(99.99);
    QTest::newRow("float from locale text")
        << 0 << "PRICE" << QVariant(QStringLiteral("1.234,5")) << QVariant(1234.5);
    QTest::newRow("float null to value") << 2 << "PRICE" << QVariant(1.0) << QVariant(1.0);
    QTest::newRow("text longer") << 3 << "NAME" << QVariant(QStringLiteral("Buji takımı (4'lü)"))
                                 << QVariant(QStringLiteral("Buji takımı (4'lü)"));
    QTest::newRow("text to empty") << 0 << "NAME" << QVariant(QString()) << QVariant(QString());
    QTest::newRow("text to null") << 0 << "NAME" << QVariant() << QVariant();
    QTest::newRow("text null to value")
        << 2 << "NAME" << QVariant(QStringLiteral("Yeni")) << QVariant(QStringLiteral("Yeni"));
    QTest::newRow("boolean") << 0 << "OK" << QVariant(false) << QVariant(false);
    QTest::newRow("date") << 3 << "DAY" << QVariant(QDate(2025, 6, 1))
                          << QVariant(QDateTime(QDate(2025, 6, 1), QTime(0, 0)));
    QTest::newRow("largeint") << 1 << "BIG" << QVariant(qlonglong(1) << 40) << QVariant(qlonglong(1) << 40);
}

void TestDataset::editPost() {
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QVariant, input);
    QFETCH(QVariant, expected);

    auto ds = loaded();
    // The fatal tester aborts the test on any break of the model contract while the edit runs.
    QAbstractItemModelTester tester(ds.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(ds.get(), &QAbstractItemModel::dataChanged);
    ds->setRecNo(row);
    const Dataset::Field f = ds->fieldByName(field);
    const QModelIndex idx = ds->index(row, f.index());
    const QVariant before = ds->data(idx, Dataset::RawValueRole);

    // Until post, the edit is seen only through the field: the table stays as it was and no
    // dataChanged is sent.
    ds->edit();
    QCOMPARE(ds->state(), Dataset::State::Edit);
    f.setValue(input);
    QCOMPARE(f.value(), expected);                          // the record shows the edit
    QCOMPARE(ds->data(idx, Dataset::RawValueRole), before); // the table does not yet
    QCOMPARE(changed.count(), 0);
    // post writes the edit into the table and sends exactly one dataChanged, which starts and ends
    // on the edited row.
    ds->post();
    QCOMPARE(ds->state(), Dataset::State::Browse);
    QCOMPARE(f.value(), expected);
    QCOMPARE(ds->data(idx, Dataset::RawValueRole), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].toModelIndex().row(), row);
    QCOMPARE(changed[0][1].toModelIndex().row(), row);

    // Neighbouring cells are untouched and the folded table is consistent.
    const int other = (row + 1) % ds->recordCount();
    const QVariant neighbour = ds->data(ds->index(other, f.index()), Dataset::RawValueRole);
    // store() returns the table with the edit written into the column. That table must still
    // validate and match the dataset's byteSize.
    const ColumnStore& s = ds->store();
    QCOMPARE(s.validate(), QString());
    QCOMPARE(s.columns[size_t(f.index())].valueAt(row), expected);
    QCOMPARE(s.columns[size_t(f.index())].valueAt(other), neighbour);
    QCOMPARE(ds->byteSize(), s.byteSize());
}

// After two posts to the same text cell, the size grows by the two bytes of "BB" plus one
// qsizetype, not by the text of both edits.
void TestDataset::editSameTextTwice() {
    auto ds = loaded();
    const qsizetype base = ds->byteSize();
    const Dataset::Field name = ds->fieldByName(u"NAME");
    ds->setRecNo(1);
    for (const QString& v : {QStringLiteral("A"), QStringLiteral("BB")}) {
        ds->edit();
        name.setValue(v);
        ds->post();
        QCOMPARE(name.asString(), v);
    }
    // One override entry, holding the latest text; the column itself was not rebuilt.
    QCOMPARE(ds->byteSize(), base + 2 + qsizetype(sizeof(qsizetype)));
    QCOMPARE(ds->data(ds->index(1, name.index())).toString(), QStringLiteral("BB"));

    ds->edit(); // moving the cursor posts a pending edit
    name.setValue(QStringLiteral("Üç"));
    // next() posts the pending edit before moving, so the state is Browse again.
    ds->next();
    QCOMPARE(ds->state(), Dataset::State::Browse);
    QCOMPARE(ds->data(ds->index(1, name.index())).toString(), QStringLiteral("Üç"));

    // store() writes the override into the column: row 1 holds the last text and rows 0 and 3 keep
    // theirs. byteSize then matches the rebuilt table.
    const ColumnStore& s = ds->store();
    QCOMPARE(s.validate(), QString());
    QCOMPARE(s.columns[3].textAt(0), QStringLiteral("Fren balatası"));
    QCOMPARE(s.columns[3].textAt(1), QStringLiteral("Üç"));
    QCOMPARE(s.columns[3].textAt(3), QStringLiteral("Buji"));
    QCOMPARE(ds->byteSize(), s.byteSize());
}

// Values are accepted only in Edit state, and only when they convert to the field type and fit:
// "yedi" is not a number and 2^40 exceeds 32 bits. cancel drops the pending 100, so ID reads 7
// again. With no rows left, edit() raises.
void TestDataset::editRules() {
    auto ds = loaded();
    const Dataset::Field id = ds->fieldByName(u"ID");
    QVERIFY_THROWS_EXCEPTION(DatasetError, id.setValue(1)); // browse state
    ds->edit();
    QVERIFY_THROWS_EXCEPTION(DatasetError, id.setValue(QStringLiteral("yedi")));
    QVERIFY_THROWS_EXCEPTION(DatasetError, id.setValue(qlonglong(1) << 40)); // beyond 32 bits
    id.setValue(100);
    ds->cancel();
    QCOMPARE(id.asInteger(), 7);
    QCOMPARE(ds->state(), Dataset::State::Browse);

    ds->emptyDataSet();
    QVERIFY_THROWS_EXCEPTION(DatasetError, ds->edit());
}

// ---- Controls and the model contract ----------------------------------------------------------

void TestDataset::controlsDisabled() {
    auto ds = loaded();
    QAbstractItemModelTester tester(ds.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(ds.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(ds.get(), &QAbstractItemModel::modelReset);
    QSignalSpy moved(ds.get(), &Dataset::currentChanged);

    ds->disableControls();
    ds->disableControls();
    QVERIFY(ds->controlsDisabled());
    const Dataset::Field price = ds->fieldByName(u"PRICE");
    ds->first();
    while (!ds->eof()) {
        ds->edit();
        price.setValue(price.asFloat() * 2);
        ds->post();
        ds->next();
    }
    // Applies to the float column: row 0's price of 1234.5, doubled, is 2469, shown as "2469,00".
    ds->setFloatDisplayFormat(QStringLiteral("0.00"));
    ds->enableControls();
    QCOMPARE(changed.count() + reset.count() + moved.count(), 0); // still nested
    ds->enableControls();
    QVERIFY(!ds->controlsDisabled());
    QCOMPARE(reset.count(), 0);
    QCOMPARE(changed.count(), 1); // one full refresh
    QCOMPARE(changed[0][0].toModelIndex(), ds->index(0, 0));
    QCOMPARE(changed[0][1].toModelIndex(), ds->index(ds->recordCount() - 1, ds->fieldCount() - 1));
    QCOMPARE(moved.count(), 1);
    QCOMPARE(ds->data(ds->index(0, price.index())).toString(), QStringLiteral("2469,00"));

    // An enable beyond the disables leaves the nesting count at zero and sends nothing.
    ds->enableControls(); // unbalanced enable is harmless
    QVERIFY(!ds->controlsDisabled());
    QCOMPARE(changed.count(), 1);
}

// Resets are not held back while controls are disabled: close and load each count one reset. A
// posted edit made during the disable still waits, and the enable sends its single dataChanged.
void TestDataset::loadWhileDisabled() {
    auto ds = loaded();
    QAbstractItemModelTester tester(ds.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(ds.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(ds.get(), &QAbstractItemModel::dataChanged);

    ColumnStore bigger;
    bigger.addColumn(QStringLiteral("KOD"), FieldType::Text);
    for (int i = 0; i < 20; ++i)
        bigger.appendRow({QStringLiteral("K%1").arg(i)});

    ds->disableControls();
    ds->close();
    ds->load(std::move(bigger));
    // The row count changed, so views were told at once.
    QCOMPARE(reset.count(), 2);
    QCOMPARE(ds->rowCount(), 20);
    QCOMPARE(ds->columnCount(), 1);
    QCOMPARE(ds->data(ds->index(19, 0)).toString(), QStringLiteral("K19"));
    ds->edit();
    // The lower-case name finds KOD.
    ds->fieldByName(u"kod").setValue(QStringLiteral("İLK"));
    ds->post();
    QCOMPARE(changed.count(), 0);
    ds->enableControls();
    QCOMPARE(reset.count(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ds->data(ds->index(0, 0)).toString(), QStringLiteral("İLK"));
}

// Drives one dataset under the fatal model tester through load, edit and post on the null row,
// emptyDataSet, reload and close. A closed dataset has no rows or columns and is Inactive.
void TestDataset::testerThroughLifecycle() {
    Dataset ds;
    QAbstractItemModelTester tester(&ds, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ds.load(mixedStore());
    ds.setRecNo(2);
    ds.edit();
    ds.fieldByName(u"NAME").setValue(QStringLiteral("x"));
    ds.fieldByName(u"PRICE").setValue(3.0);
    ds.post();
    ds.emptyDataSet();
    ds.load(mixedStore());
    ds.close();
    QCOMPARE(ds.rowCount(), 0);
    QCOMPARE(ds.columnCount(), 0);
    QCOMPARE(ds.state(), Dataset::State::Inactive);
}

// emptyDataSet drops the rows and the posted override but keeps the seven fields and their types.
// The dataset stays open in Browse, and its table validates with a byteSize of 0. On a dataset
// that was never loaded, it raises.
void TestDataset::emptyDataSet() {
    auto ds = loaded();
    ds->setRecNo(1);
    ds->edit();
    ds->fieldByName(u"NAME").setValue(QStringLiteral("kaybolacak"));
    ds->post();
    ds->emptyDataSet();
    QVERIFY(ds->isOpen());
    QCOMPARE(ds->state(), Dataset::State::Browse);
    QCOMPARE(ds->recordCount(), 0);
    QCOMPARE(ds->fieldCount(), 7);
    QCOMPARE(ds->fieldType(4), FieldType::Date);
    QCOMPARE(ds->byteSize(), 0);
    QCOMPARE(ds->store().validate(), QString());
    QVERIFY(ds->eof() && ds->bof());

    Dataset closed;
    QVERIFY_THROWS_EXCEPTION(DatasetError, closed.emptyDataSet());
}

// setFloatDisplayFormat sets the format on the float column only; Integer, LargeInt and Date keep
// none.
void TestDataset::displayRoles() {
    auto ds = loaded();
    ds->setFloatDisplayFormat(QStringLiteral("#,###,##0.00"));
    QCOMPARE(ds->displayFormat(2), QStringLiteral("#,###,##0.00"));
    for (int f : {0, 1, 4}) // Integer, LargeInt, Date are left alone
        QCOMPARE(ds->displayFormat(f), QString());

    auto display = [&](int row, int col) { return ds->data(ds->index(row, col)).toString(); };
    QCOMPARE(display(0, 2), QStringLiteral("1.234,50"));
    // 0.125 to two places gives 0,13, because the tie rounds away from zero.
    QCOMPARE(display(1, 2), QStringLiteral("0,13"));
    QCOMPARE(display(2, 2), QString()); // null
    QCOMPARE(display(1, 0), QStringLiteral("-3"));
    QCOMPARE(display(0, 3), QStringLiteral("Fren balatası"));
    QCOMPARE(display(0, 5), QStringLiteral("True"));

    // Per-column formats also work for LargeInt and Date; the date format uses Qt's day, month and
    // year letters.
    ds->setDisplayFormat(1, QStringLiteral("#,##0"));
    QCOMPARE(display(0, 1), QStringLiteral("5.000.000.000"));
    ds->setDisplayFormat(4, QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(display(0, 4), QStringLiteral("15/03/2024"));
    ds->setRecNo(0);
    // displayText applies the column's format, while asString keeps the plain locale form.
    QCOMPARE(ds->fieldByName(u"PRICE").displayText(), QStringLiteral("1.234,50"));
    QCOMPARE(ds->fieldByName(u"PRICE").asString(), QStringLiteral("1234,5"));

    // Numeric columns are right-aligned and vertically centred. The text column gives no
    // alignment, the header shows the field name, and no tooltip is given.
    const auto right = int(Qt::AlignRight | Qt::AlignVCenter);
    for (int f : {0, 1, 2})
        QCOMPARE(ds->data(ds->index(0, f), Qt::TextAlignmentRole).toInt(), right);
    QVERIFY(!ds->data(ds->index(0, 3), Qt::TextAlignmentRole).isValid());
    QCOMPARE(ds->headerData(3, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    QVERIFY(!ds->data(ds->index(0, 0), Qt::ToolTipRole).isValid());
}

// A format set by name before any table exists applies once a table with that field is loaded,
// with the name matched without regard to case. A format set later by index lasts through another
// load. An empty format brings back the plain locale text.
void TestDataset::formatsSurviveReload() {
    Dataset ds;
    ds.setDisplayFormat(u"price", QStringLiteral("0.0")); // before any table exists
    ds.load(mixedStore());
    QCOMPARE(ds.displayFormat(2), QStringLiteral("0.0"));
    ds.setDisplayFormat(2, QStringLiteral("0.000"));
    ds.load(mixedStore());
    QCOMPARE(ds.data(ds.index(0, 2)).toString(), QStringLiteral("1234,500"));
    ds.setDisplayFormat(2, QString());
    QCOMPARE(ds.data(ds.index(0, 2)).toString(), QStringLiteral("1234,5"));
}

// ---- Number formats ---------------------------------------------------------------------------

void TestDataset::formatFloat_data() {
    // In the patterns a comma asks for grouping, the point marks the decimal place, 0 is a
    // required digit and # an optional one. Semicolons split the positive, negative and zero
    // sections, and quoted text is copied as is. Ties round away from zero on the decimal value:
    // 1.005 and 2.675 are stored a little below the half, yet they give 1,01 and 2,68.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    const QString g2 = QStringLiteral("#,###,##0.00");
    const QString g22 = QStringLiteral("#,###,##00.00");
    const QString g02 = QStringLiteral("#,###,##.00");
    const QString tl = QStringLiteral(",0.00 TL;-,0.00 TL");

    QTest::newRow("tr grouped") << "tr" << g2 << 1234.5 << "1.234,50";
    QTest::newRow("tr grouped millions") << "tr" << g2 << 1234567.891 << "1.234.567,89";
    QTest::newRow("tr grouped zero") << "tr" << g2 << 0.0 << "0,00";
    QTest::newRow("tr grouped negative") << "tr" << g2 << -1234.5 << "-1.234,50";
    QTest::newRow("tr grouped carry") << "tr" << g2 << 999.995 << "1.000,00";
    // Two required integer digits pad 5.5 to "05,50".
    QTest::newRow("tr two int digits zero") << "tr" << g22 << 0.0 << "00,00";
    QTest::newRow("tr two int digits") << "tr" << g22 << 5.5 << "05,50";
    QTest::newRow("tr two int digits big") << "tr" << g22 << 1234.5 << "1.234,50";
    // With no required integer digit, 0.5 shows as ",50".
    QTest::newRow("tr no int digit half") << "tr" << g02 << 0.5 << ",50";
    QTest::newRow("tr no int digit zero") << "tr" << g02 << 0.0 << ",00";
    QTest::newRow("tr no int digit negative") << "tr" << g02 << -0.5 << "-,50";
    QTest::newRow("tr no int digit big") << "tr" << g02 << 1234567.891 << "1.234.567,89";
    // The negative section carries its own minus sign. A value that rounds to zero, such as
    // -0.001, uses the positive section without a sign.
    QTest::newRow("tr currency") << "tr" << tl << 1234.5 << "1.234,50 TL";
    QTest::newRow("tr currency negative") << "tr" << tl << -1234.5 << "-1.234,50 TL";
    QTest::newRow("tr currency small") << "tr" << tl << 0.07 << "0,07 TL";
    QTest::newRow("tr currency rounds to zero") << "tr" << tl << -0.001 << "0,00 TL";
    // The zero section is chosen after rounding, so -0.004 also shows it.
    QTest::newRow("tr zero section") << "tr"
                                     << "0.00;(0.00);Yok" << 0.0 << "Yok";
    QTest::newRow("tr zero section after rounding") << "tr"
                                                    << "0.00;(0.00);Yok" << -0.004 << "Yok";
    QTest::newRow("tr negative section parentheses") << "tr"
                                                     << "0.00;(0.00);Yok" << -2.5 << "(2,50)";
    // An empty negative section falls back to the positive one with a leading minus.
    QTest::newRow("tr empty negative section") << "tr"
                                               << "0.00;;Yok" << -2.5 << "-2,50";
    QTest::newRow("tr quoted literal") << "tr"
                                       << "\"#\"0" << 7.0 << "#7";
    QTest::newRow("tr plain") << "tr"
                              << "0.00" << 1234.5 << "1234,50";
    QTest::newRow("tr integer grouped") << "tr"
                                        << "#,##0" << 1234567.5 << "1.234.568";
    QTest::newRow("tr optional decimals") << "tr"
                                          << "0.0#" << 1.5 << "1,5";
    QTest::newRow("tr optional decimals used") << "tr"
                                               << "0.0#" << 1.256 << "1,26";
    QTest::newRow("tr no decimals left") << "tr"
                                         << "0.##" << 3.001 << "3";
    QTest::newRow("tr exact tie rounds away") << "tr"
                                              << "0.00" << 150.125 << "150,13";
    QTest::newRow("tr negative tie rounds away") << "tr"
                                                 << "0.00" << -0.125 << "-0,13";
    QTest::newRow("tr decimal half stored below") << "tr"
                                                  << "0.00" << 1.005 << "1,01";
    QTest::newRow("tr decimal half stored below 2") << "tr"
                                                    << "#,###,##0.00" << 2.675 << "2,68";
    QTest::newRow("tr decimal half thousands") << "tr"
                                               << "#,###,##00.00" << 39.995 << "40,00";
    QTest::newRow("tr ten billion unchanged") << "tr"
                                              << "#,###,##0.00" << 1e10 << "10.000.000.000,00";
    // -0.005 is stored a little beyond the half, so it rounds to -0,01.
    QTest::newRow("tr binary above half") << "tr"
                                          << "0.00" << -0.005 << "-0,01";
    QTest::newRow("tr negative rounds to zero") << "tr"
                                                << "0.00" << -0.004 << "0,00";
    QTest::newRow("tr general") << "tr"
                                << "" << 0.1 << "0,1";
    QTest::newRow("tr large") << "tr"
                              << "#,##0.00" << 1e15 << "1.000.000.000.000.000,00";
    // NaN prints as NAN.
    QTest::newRow("nan") << "tr"
                         << "0.00" << qQNaN() << "NAN";

    // The C locale swaps the separators: a comma for groups and a point for decimals.
    QTest::newRow("c grouped") << "c" << g2 << 1234.5 << "1,234.50";
    QTest::newRow("c two int digits") << "c" << g22 << 5.5 << "05.50";
    QTest::newRow("c no int digit") << "c" << g02 << 0.5 << ".50";
    QTest::newRow("c currency negative") << "c" << tl << -1234567.0 << "-1,234,567.00 TL";
    QTest::newRow("c plain") << "c"
                             << "0.00" << 150.125 << "150.13";
    QTest::newRow("en integer grouped") << "en"
                                        << "#,##0" << 999.5 << "1,000";
}

void TestDataset::formatFloat() {
    QFETCH(QString, locale);
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    // Called through the global namespace, because the slot itself is named formatFloat.
    QCOMPARE(::formatFloat(format, value, localeNamed(locale)), expected);
}

void TestDataset::ikiHaneYuvarla_data() {
    // Adds the rows from a shared helper; the slot reads its value and expected columns.
    YuvarlamaOrnekleriEkle();
}

// All three locales must give the same result, so the rounding does not depend on separators. A
// failure names the locale and prints the result to 17 significant digits, enough to tell any two
// doubles apart. The default-locale overload and roundDecimal with two places must agree as well.
void TestDataset::ikiHaneYuvarla() {
    QFETCH(double, value);
    QFETCH(double, expected);
    for (const QLocale& l : {kTr, QLocale::c(), kEn}) {
        const double got = IkiHaneYuvarla(value, l);
        if (got != expected) QFAIL(qPrintable(QStringLiteral("%1: %2").arg(l.name()).arg(got, 0, 'g', 17)));
    }
    QCOMPARE(IkiHaneYuvarla(value), expected); // default locale
    QCOMPARE(roundDecimal(value, 2), expected);
}

void TestDataset::parseLocaleFloat_data() {
    // Surrounding blanks, a leading decimal separator and an exponent are accepted. Groups must be
    // whole, so in Turkish both "1.5" and "12.34.567" fail. Trailing text, an empty string or a
    // lone separator also fail, and a failed parse returns 0.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");

    QTest::newRow("tr grouped") << "tr"
                                << "1.234.567,89" << true << 1234567.89;
    QTest::newRow("tr ungrouped") << "tr"
                                  << "1234567,89" << true << 1234567.89;
    QTest::newRow("tr leading separator") << "tr"
                                          << ",50" << true << 0.5;
    QTest::newRow("tr negative leading separator") << "tr"
                                                   << "-,50" << true << -0.5;
    QTest::newRow("tr integer") << "tr"
                                << " 171 " << true << 171.0;
    QTest::newRow("tr padded") << "tr"
                               << "05,50" << true << 5.5;
    QTest::newRow("tr exponent") << "tr"
                                 << "1,5e3" << true << 1500.0;
    QTest::newRow("tr dot is a group, not a point") << "tr"
                                                    << "1.5" << false << 0.0;
    QTest::newRow("tr misplaced group") << "tr"
                                        << "12.34.567" << false << 0.0;
    QTest::newRow("tr trailing text") << "tr"
                                      << "12,5 TL" << false << 0.0;
    QTest::newRow("tr empty") << "tr"
                              << "" << false << 0.0;
    QTest::newRow("tr separator only") << "tr"
                                       << "," << false << 0.0;
    QTest::newRow("c grouped") << "c"
                               << "1,234.5" << true << 1234.5;
    QTest::newRow("c leading point") << "c"
                                     << "-.25" << true << -0.25;
    QTest::newRow("c comma is a group") << "c"
                                        << "0,5" << false << 0.0;
}

void TestDataset::parseLocaleFloat() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Starts as the opposite of the expected flag, so a parse that never sets the flag fails the
    // check.
    bool parsed = !ok;
    QCOMPARE(::parseLocaleFloat(text, localeNamed(locale), &parsed), value);
    QCOMPARE(parsed, ok);
}

// A QCoreApplication is enough, since the model and its tester need no widgets.
QTEST_GUILESS_MAIN(TestDataset)
#include "test_dataset.moc"
