// The pure helpers: computer id, the name length rule, dataset checks, number formats, web
// addresses and the program's own folder.

#include "common/utils.h"
#include "platform/dataset/dataset.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// A source that answers `value`, or raises when `value` is null.
std::function<QString()> source(const QString& value) {
    // Captures the value by copy, so the callable outlives the table row it came from. Raising on
    // a null QString lets a row model a source that fails, while an empty or blank QString models
    // one that answers nothing useful.
    return [value]() -> QString {
        if (value.isNull()) throw std::runtime_error("unreadable");
        return value;
    };
}

} // namespace

// Data-driven QtTest cases: each *_data slot fills a table, and QtTest runs the matching slot once
// per row, reading the columns back with QFETCH under the same names.
class TestUtils : public QObject {
    Q_OBJECT

private slots:
    void computerId_data();
    void computerId();
    void computerIdOfThisMachine();
    void nameLengthRule_data();
    void nameLengthRule();
    void selection_data();
    void selection();
    void floatFormat_data();
    void floatFormat();
    void urlEncode_data();
    void urlEncode();
    void localFolder_data();
    void localFolder();
};

// Expected results, as traced by the rows: all whitespace is removed from the disk answer, so "
// WD-WX 11A\t42\n" gives "WD-WX11A42". A disk source that raises or answers empty or blank falls
// back to the mac answer. A mac source that would raise changes nothing when the disk answers, and
// when both fail the id is empty.
void TestUtils::computerId_data() {
    // A null QString makes that source raise.
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("substituted");
    QTest::addColumn<QString>("expected");

    // Matched after blanks are removed, so the row with a blank inside this serial still gets the
    // replacement passed by computerId.
    const QString shared = "0000_0000_0000_0000_0000_0000_0000_0001.";
    QTest::newRow("disk serial, blanks removed") << " WD-WX 11A\t42\n"
                                                 << "00-1A-2B-3C-4D-5E" << shared << "WD-WX11A42";
    QTest::newRow("disk raises: mac") << QString() << "00-1A-2B-3C-4D-5E" << shared << "00-1A-2B-3C-4D-5E";
    QTest::newRow("disk empty: mac") << ""
                                     << "00-1A-2B-3C-4D-5E" << shared << "00-1A-2B-3C-4D-5E";
    QTest::newRow("disk blank: mac") << "   "
                                     << "00-1A-2B-3C-4D-5E" << shared << "00-1A-2B-3C-4D-5E";
    QTest::newRow("mac not asked when disk answers") << "S3Z9" << QString() << shared << "S3Z9";
    QTest::newRow("both fail") << QString() << QString() << shared << "";
    QTest::newRow("shared serial substituted") << shared << "00-1A-2B-3C-4D-5E" << shared << "100000000001";
    QTest::newRow("shared serial with blanks substituted") << " 0000_0000_0000_0000 _0000_0000_0000_0001."
                                                           << "" << shared << "100000000001";
    // With no substituted serial and both sources empty, the result stays empty instead of turning
    // into the replacement.
    QTest::newRow("no substitution configured") << ""
                                                << ""
                                                << ""
                                                << "";
}

void TestUtils::computerId() {
    QFETCH(QString, disk);
    QFETCH(QString, mac);
    QFETCH(QString, substituted);
    QFETCH(QString, expected);
    // The fourth argument is what comes back when the disk answer equals the substituted serial.
    QCOMPARE(BilgisayarIdHesapla(source(disk), source(mac), substituted, "100000000001"), expected);
}

// The real id depends on the machine, so only the whitespace rule is checked; an empty id also
// passes.
void TestUtils::computerIdOfThisMachine() {
    const QString id = BilgisayarIdAl();
    QVERIFY(!id.contains(QRegularExpression("\\s")));
}

// Names of up to 15 characters come back unchanged, and longer ones come back empty. The Turkish
// row counts characters, not UTF-8 bytes: its 15 characters take 27 bytes, 12 letters at two bytes
// each plus 3 at one.
void TestUtils::nameLengthRule_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("15 kept") << "ABCDEFGHIJKLMNO"
                             << "ABCDEFGHIJKLMNO";
    QTest::newRow("15 Turkish kept") << "ÇĞİÖŞÜçğıöşüabc"
                                     << "ÇĞİÖŞÜçğıöşüabc";
    QTest::newRow("16 dropped") << "ABCDEFGHIJKLMNOP"
                                << "";
    QTest::newRow("17 dropped") << "ABCDEFGHIJKLMNOPQ"
                                << "";
}

void TestUtils::nameLengthRule() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(OnAltiKarakterKurali(name), expected);
}

// A closed or empty dataset has neither records nor a selection. A SEC of 1 counts as selected and
// a SEC of 2 does not. A found row leaves the cursor on it; with none, the walk ends after the
// last record, at recNo 3 for three rows, with eof set.
void TestUtils::selection_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QList<int>>("sec");
    QTest::addColumn<bool>("hasRecords");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("recNo"); // where the cursor stands afterwards; -2: not looked at

    QTest::newRow("closed") << false << QList<int>{1} << false << false << -2;
    QTest::newRow("empty") << true << QList<int>{} << false << false << -2;
    QTest::newRow("none selected: after the last") << true << QList<int>{0, 0, 2} << true << false << 3;
    QTest::newRow("selected in the middle") << true << QList<int>{0, 1, 0, 1} << true << true << 1;
    QTest::newRow("selected first") << true << QList<int>{1, 0} << true << true << 0;
    QTest::newRow("selected last") << true << QList<int>{0, 0, 1} << true << true << 2;
}

// Builds a two-column table with one SEC value per row and product codes P0, P1, and so on in
// STOKKODU.
void TestUtils::selection() {
    QFETCH(bool, open);
    QFETCH(QList<int>, sec);
    QFETCH(bool, hasRecords);
    QFETCH(bool, selected);
    QFETCH(int, recNo);

    ColumnStore store;
    store.addColumn("STOKKODU", FieldType::Text);
    store.addColumn("SEC", FieldType::Integer);
    for (int i = 0; i < sec.size(); ++i)
        store.appendRow({QString("P%1").arg(i), sec[i]});
    Dataset ds;
    ds.load(std::move(store));
    ds.last(); // the walk must start from the first record whatever the cursor was
    // The closed row still loads data first and then closes, so both helpers see a closed dataset.
    if (!open) ds.close();

    QCOMPARE(KayitVarmi(ds), hasRecords);
    QCOMPARE(SeciliVarmi(ds), selected);
    // Closed and empty datasets are skipped here; for the other rows, eof holds exactly when
    // nothing was selected.
    if (recNo != -2) {
        QCOMPARE(ds.recNo(), recNo);
        QCOMPARE(ds.eof(), !selected);
    }
}

// OndalikBicimVer gives Float columns the grouped two-decimal format and leaves every other tested
// type without one.
void TestUtils::floatFormat_data() {
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QString>("format");
    QTest::newRow("float") << FieldType::Float << "#,###,##0.00";
    QTest::newRow("integer") << FieldType::Integer << "";
    QTest::newRow("large int") << FieldType::LargeInt << "";
    QTest::newRow("date") << FieldType::Date << "";
    QTest::newRow("text") << FieldType::Text << "";
}

void TestUtils::floatFormat() {
    QFETCH(FieldType, type);
    QFETCH(QString, format);
    ColumnStore store;
    store.addColumn("A", FieldType::Text);
    store.addColumn("B", type);
    Dataset ds;
    ds.load(std::move(store));
    OndalikBicimVer(ds);
    QCOMPARE(ds.displayFormat(1), format);
    // Column 0 is Text in every row, so this checks that the helper touches only the column of the
    // tested type.
    QCOMPARE(ds.displayFormat(0), QString());
}

// Non-ASCII letters become their percent-escaped UTF-8 bytes, so ş becomes %C5%9F, and blanks
// become %20 in both path and query. An existing %20 is not escaped a second time, and the doubled
// slash is kept.
void TestUtils::urlEncode_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("plain address unchanged") << "http://127.0.0.1:8080/ip"
                                             << "http://127.0.0.1:8080/ip";
    QTest::newRow("Turkish letters and blanks in the query")
        << "http://www.x.com//tolvamo.html?carino=5&firmasi=ÇAĞ OTO"
        << "http://www.x.com//tolvamo.html?carino=5&firmasi=%C3%87A%C4%9E%20OTO";
    QTest::newRow("blank in the path") << "http://www.x.com/a b/ş.html"
                                       << "http://www.x.com/a%20b/%C5%9F.html";
    QTest::newRow("already encoded kept") << "http://www.x.com/?q=a%20b"
                                          << "http://www.x.com/?q=a%20b";
}

void TestUtils::urlEncode() {
    QFETCH(QString, url);
    QFETCH(QString, encoded);
    QCOMPARE(UrlKodla(url), encoded);
}

void TestUtils::localFolder_data() {
    QTest::addColumn<bool>("dataFolderExists");
    QTest::newRow("data folder present") << true;
    QTest::newRow("fresh account without data folder") << false;
}

// Points XDG_DATA_HOME at a fresh temporary folder so the result is predictable. The variable is
// put back before any check, because a failing QCOMPARE or QVERIFY returns from the slot and would
// otherwise leave it changed for later tests.
void TestUtils::localFolder() {
    QFETCH(bool, dataFolderExists);
    QTemporaryDir home;
    const QString data = home.filePath("share");
    if (dataFolderExists) QVERIFY(QDir().mkpath(data));
    // Whether the variable was set is kept apart from its value, so a variable that was absent is
    // unset afterwards rather than left set to an empty value.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    const QString folder = YerelKlasorAl();
    if (wasSet)
        qputenv("XDG_DATA_HOME", saved);
    else
        qunsetenv("XDG_DATA_HOME");

    // The folder is expected even in the row without a data folder, so YerelKlasorAl also creates
    // the missing parents.
    QCOMPARE(folder, data + "/kolverayerli");
    QVERIFY(QFileInfo(folder).isDir());
}

// A QCoreApplication is enough, since none of these helpers needs widgets.
QTEST_GUILESS_MAIN(TestUtils)
#include "test_utils.moc"
