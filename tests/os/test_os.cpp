// The operating-system services: disk serial and MAC selection on made-up inputs, browser
// lookup on a made-up PATH, the test hooks, and the real process ending in a child process.

#include "platform/os/os.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <stdexcept>

namespace {

// A sysfs-like tree in a temporary folder. Each entry: "path=content"; a path ending in
// "@" followed by a target makes a symbolic link instead ("sys/block/dm-0@../virtual/dm-0").
bool buildTree(const QString& root, const QStringList& entries) {
    // Entries are made in list order; a link is created even when its target does not exist yet.
    for (const QString& e : entries) {
        // Any '@' makes the entry a link: the text before it is the link's path under root, and
        // the text after it is written verbatim as the target, resolved from the link's own
        // folder. File contents therefore cannot contain '@'.
        if (const qsizetype at = e.indexOf(QLatin1Char('@')); at >= 0) {
            const QString link = root + QLatin1Char('/') + e.left(at);
            // QFile::link makes no folders, so the link's parent folders are made first.
            QDir().mkpath(QFileInfo(link).path());
            // A failed link, such as one whose path already exists, fails the whole build, so the
            // test stops at its QVERIFY.
            if (!QFile::link(e.mid(at + 1), link)) return false;
            continue;
        }
        // The path is the text before the first '='; without any '=', indexOf gives -1, so
        // left(-1) and mid(0) both yield the whole entry, which then serves as path and content
        // alike.
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        const QString path = root + QLatin1Char('/') + e.left(eq);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        // "\\x" escapes let a test write binary pages.
        QByteArray bytes = e.mid(eq + 1).toUtf8();
        QByteArray out;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            // Needs the backslash, the 'x' and two more characters. "\\x0a" in the C++ source is
            // the four characters \x0a here, written out as the single byte 10. A backslash too
            // near the end is copied unchanged, and non-hex digits make toInt give 0, so a zero
            // byte.
            if (bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x') {
                out.append(char(bytes.mid(i + 2, 2).toInt(nullptr, 16)));
                // Three here plus the loop's ++i step over all four characters of the escape.
                i += 3;
            } else {
                out.append(bytes[i]);
            }
        }
        f.write(out);
    }
    return true;
}

} // namespace

// Qt Test runs every private slot as a test in declaration order; a slot ending in _data supplies
// the rows for the slot of the same name without that suffix, which reads them through QFETCH.
class TestOs : public QObject {
    Q_OBJECT

private slots:
    void diskSerial_data();
    void diskSerial();
    void diskSerialNoneThrows();
    void diskSerialOfThisMachine();

    void pickMacAddress_data();
    void pickMacAddress();
    void macAddressOfThisMachine();

    void namesAndAddress();
    void folders();
    void browser_data();
    void browser();

    void shellOpenHook();
    void soundHook();
    void endProcessHook();
    void endProcessReal();
};

// Each row is a tree under a temporary root holding sys/block and by-id, plus the serial
// os::diskSerialFrom must pick from it.
void TestOs::diskSerial_data() {
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("expected");

    // Surrounding blanks and the newline are trimmed, and the letters are upper-cased.
    QTest::newRow("device serial, upper-cased")
        << QStringList{"sys/block/sda/device/serial=  s3z9nb0k123456a \n"} << "S3Z9NB0K123456A";
    // Every dm, loop, md, ram, sr and zram device is skipped; vdb keeps its serial directly in its
    // block folder, not under device, and that file is read too.
    QTest::newRow("software devices skipped")
        << QStringList{"sys/block/dm-0/device/serial=DM",   "sys/block/loop0/device/serial=LOOP",
                       "sys/block/md0/device/serial=MD",    "sys/block/ram0/device/serial=RAM",
                       "sys/block/sr0/device/serial=CDROM", "sys/block/zram0/device/serial=ZRAM",
                       "sys/block/vdb/serial=VIRTIO-SERIAL"}
        << "VIRTIO-SERIAL";
    // nbd0 is not among the skipped names; it is left out because its link resolves into a folder
    // named virtual, while sdb resolves elsewhere.
    QTest::newRow("virtual folder skipped whatever its name")
        << QStringList{"sys/devices/virtual/block/nbd0/device/serial=NBD",
                       "sys/block/nbd0@../devices/virtual/block/nbd0",
                       "sys/devices/pci/block/sdb/device/serial=REAL",
                       "sys/block/sdb@../devices/pci/block/sdb"}
        << "REAL";
    // The removable file decides: sda, marked 1, is passed over although it has a serial.
    QTest::newRow("removable medium skipped")
        << QStringList{"sys/block/sda/removable=1\n", "sys/block/sda/device/serial=STICK",
                       "sys/block/sdb/removable=0\n", "sys/block/sdb/device/serial=DISK"}
        << "DISK";
    // sdb is written first, so the result follows the sorted names, not the order of creation.
    QTest::newRow("first disk in name order")
        << QStringList{"sys/block/sdb/device/serial=SECOND", "sys/block/sda/device/serial=FIRST"} << "FIRST";
    // sda has no file a serial could come from, so the search moves on to sdb.
    QTest::newRow("disk without serial passed over")
        << QStringList{"sys/block/sda/size=100", "sys/block/sdb/device/serial=SDB"} << "SDB";
    // Neither the escaped bytes before the text nor the zero bytes after it may reach the result,
    // and the leading blanks are trimmed.
    QTest::newRow("vpd page 80 text after its header")
        << QStringList{"sys/block/sda/device/vpd_pg80=\\x00\\x80\\x00\\x0a  WD-WX11A\\x00\\x00"}
        << "WD-WX11A";
    // With the page rejected, the serial comes from device/wwid; blanks inside the value stay, and
    // only its ends are trimmed.
    QTest::newRow("vpd page of another code ignored, wwid used")
        << QStringList{"sys/block/sda/device/vpd_pg80=\\x00\\x83\\x00\\x03ABC",
                       "sys/block/sda/device/wwid=t10.ATA     Model  Z1D5\n"}
        << "T10.ATA     MODEL  Z1D5";
    // A wwid kept straight in the block folder, upper-cased with its prefix and dot kept.
    QTest::newRow("block wwid") << QStringList{"sys/block/nvme0n1/wwid=eui.0025385b71b0e1a2\n"}
                                << "EUI.0025385B71B0E1A2";
    // Only sda exists in sys/block and it has no serial file, so the by-id links that point at it
    // decide. The expected value is the last underscore-separated part of the ata- name; the
    // -part1 link and the wwn- link add nothing.
    QTest::newRow("by-id ata name")
        << QStringList{"sys/block/sda/size=1", "by-id/ata-Samsung_SSD_860_EVO_500GB_S3z9nb0k@../../sda",
                       "by-id/ata-Samsung_SSD_860_EVO_500GB_S3z9nb0k-part1@../../sda1",
                       "by-id/wwn-0x5002538e40a0b1c2@../../sda"}
        << "S3Z9NB0K";
    // The last part, "60A44C3F-0:0", loses its "-0:0" suffix.
    QTest::newRow("by-id usb name without its lun")
        << QStringList{"sys/block/sdc/size=1", "by-id/usb-Kingston_DataTraveler_60A44C3F-0:0@../../sdc"}
        << "60A44C3F";
    // Unlike the ata- case, the whole text after "virtio-" is kept, underscore included.
    QTest::newRow("by-id virtio name")
        << QStringList{"sys/block/vda/size=1", "by-id/virtio-ab_cd@../../vda"} << "AB_CD";
    // The link points at sdz, which is not in sys/block, so sdb's own serial B is taken, and sda,
    // which has none, is passed over.
    QTest::newRow("by-id of another disk ignored")
        << QStringList{"sys/block/sda/size=1", "sys/block/sdb/device/serial=B",
                       "by-id/ata-Model_OTHER@../../sdz"}
        << "B";
}

void TestOs::diskSerial() {
    QFETCH(QStringList, tree);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(buildTree(dir.path(), tree));
    // Made even when no entry created it, so the call always gets an existing block folder; by-id
    // is passed whether or not the row made one.
    QDir().mkpath(dir.filePath("sys/block"));
    QCOMPARE(os::diskSerialFrom(dir.filePath("sys/block"), dir.filePath("by-id")), expected);
}

void TestOs::diskSerialNoneThrows() {
    QTemporaryDir dir;
    // The only candidates are a skipped loop device and a serial made only of blanks, so there is
    // no serial and a runtime_error must come.
    QVERIFY(buildTree(dir.path(), {"sys/block/loop0/device/serial=LOOP", "sys/block/sda/device/serial=   "}));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             os::diskSerialFrom(dir.filePath("sys/block"), dir.filePath("by-id")));
}

void TestOs::diskSerialOfThisMachine() {
    // Whatever this machine has, the answer is either a serial in upper case or the error.
    try {
        const QString s = os::diskSerial();
        QVERIFY(!s.isEmpty());
        QCOMPARE(s, s.toUpper());
    } catch (const std::runtime_error&) {
    }
}

// Each os::NicInfo is brace-built from an address text, a QNetworkInterface type and a flag that
// only the loopback row sets.
void TestOs::pickMacAddress_data() {
    using I = QNetworkInterface;
    QTest::addColumn<QList<os::NicInfo>>("nics");
    QTest::addColumn<QString>("expected");

    // An empty list gives an empty string, not an error.
    QTest::newRow("none") << QList<os::NicInfo>{} << "";
    QTest::newRow("formatted upper case with dashes")
        << QList<os::NicInfo>{{"00:1a:2b:3c:4d:5e", I::Ethernet, false}} << "00-1A-2B-3C-4D-5E";
    // The all-zero address is skipped on the Ethernet entry too, not only on loopback, so the
    // third entry wins.
    QTest::newRow("loopback and all-zero skipped")
        << QList<os::NicInfo>{{"00:00:00:00:00:00", I::Loopback, true},
                              {"00:00:00:00:00:00", I::Ethernet, false},
                              {"02:00:00:00:00:01", I::Ethernet, false}}
        << "02-00-00-00-00-01";
    // Wifi wins although the Virtual interface comes first in the list.
    QTest::newRow("ethernet and wifi before others")
        << QList<os::NicInfo>{{"AA:AA:AA:AA:AA:AA", I::Virtual, false}, {"BB:BB:BB:BB:BB:BB", I::Wifi, false}}
        << "BB-BB-BB-BB-BB-BB";
    // An Ethernet entry without an address does not count as better, so the Virtual one is used.
    QTest::newRow("other kinds when nothing better")
        << QList<os::NicInfo>{{"", I::Ethernet, false}, {"AA:AA:AA:AA:AA:01", I::Virtual, false}}
        << "AA-AA-AA-AA-AA-01";
    // Eight bytes are rejected, and with nothing else left the answer is empty.
    QTest::newRow("not six bytes skipped")
        << QList<os::NicInfo>{{"00:11:22:33:44:55:66:77", I::Ethernet, false}} << "";
}

void TestOs::pickMacAddress() {
    QFETCH(QList<os::NicInfo>, nics);
    QFETCH(QString, expected);
    QCOMPARE(os::pickMacAddress(nics), expected);
}

void TestOs::macAddressOfThisMachine() {
    const QString mac = os::macAddress();
    // With no usable interface the string is empty, which is allowed; otherwise it must be six
    // two-digit upper-case hex groups joined by dashes.
    if (!mac.isEmpty())
        QVERIFY2(QRegularExpression("^([0-9A-F]{2}-){5}[0-9A-F]{2}$").match(mac).hasMatch(), qPrintable(mac));
}

void TestOs::namesAndAddress() {
    QVERIFY(!os::hostName().isEmpty());
    QVERIFY(!os::userName().isEmpty());
    QHostAddress ip;
    // setAddress fails on text that is not an address, so this also checks the format, and the
    // address must be IPv4, not IPv6.
    QVERIFY(ip.setAddress(os::localIpFromHostLookup()));
    QCOMPARE(ip.protocol(), QAbstractSocket::IPv4Protocol);
}

void TestOs::folders() {
    // The folders follow the user's environment; a made-up home shows which is which.
    QTemporaryDir home;
    const QList<QByteArray> vars{"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"};
    QList<QPair<bool, QByteArray>> saved;
    // Whether each variable is set is saved apart from its value, because qgetenv gives an empty
    // array both for an unset variable and for one set to empty, and restoring must unset the
    // former.
    for (const QByteArray& v : vars)
        saved.append({qEnvironmentVariableIsSet(v), qgetenv(v)});
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());

    const QStringList got{os::appDataFolder(), os::localAppDataFolder(), os::documentsFolder(),
                          os::desktopFolder()};
    // The environment is restored before the QCOMPARE, because a failing QCOMPARE returns from the
    // slot and would leave the made-up home in place for later tests.
    for (qsizetype i = 0; i < vars.size(); ++i) {
        if (saved[i].first)
            qputenv(vars[i], saved[i].second);
        else
            qunsetenv(vars[i]);
    }
    // Application data comes from XDG_DATA_HOME and local data from XDG_CACHE_HOME, while
    // documents and desktop are fixed names under HOME.
    QCOMPARE(got, (QStringList{home.filePath("data"), home.filePath("cache"), home.filePath("Documents"),
                               home.filePath("Desktop")}));
}

// Each row lists programs put in a made-up PATH folder and the one that must be found; together
// the rows fix a preference order that does not depend on the order the files are made.
void TestOs::browser_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");
    // Executables are present but none has a name the lookup knows, so the result is empty.
    QTest::newRow("none") << QStringList{"opera", "xdg-open"} << "";
    QTest::newRow("chromium first") << QStringList{"firefox", "chromium", "google-chrome"} << "chromium";
    QTest::newRow("chrome before firefox") << QStringList{"firefox-esr", "google-chrome"} << "google-chrome";
    QTest::newRow("firefox-esr last") << QStringList{"firefox-esr"} << "firefox-esr";
}

void TestOs::browser() {
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    QTemporaryDir bin;
    for (const QString& name : installed) {
        QFile f(bin.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // Owner execute permission makes each script a runnable program in that folder.
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // Only the temporary folder is searched, so whatever is installed on the machine cannot change
    // the result.
    const QString found = os::findBrowserProgram({bin.path()});
    // A row expecting nothing needs a null QString; otherwise the answer is the full path inside
    // the folder.
    QCOMPARE(found, expected.isEmpty() ? QString() : bin.filePath(expected));
}

void TestOs::shellOpenHook() {
    QList<QPair<QString, QString>> calls;
    // The hook records each call instead of opening anything.
    os::setShellOpenHook([&](const QString& f, const QString& p) {
        calls.append({f, p});
        return true;
    });
    os::shellOpen("http://127.0.0.1:8080/");
    os::shellOpen("/usr/bin/program", "--a \"b c\"");
    // Cleared before any QCOMPARE can return from the slot, since the lambda holds a reference to
    // the local list and must not outlive it.
    os::setShellOpenHook({});
    QCOMPARE(calls.size(), 2);
    // The call given one argument reaches the hook with an empty parameter string.
    QCOMPARE(calls[0], qMakePair(QString("http://127.0.0.1:8080/"), QString()));
    QCOMPARE(calls[1], qMakePair(QString("/usr/bin/program"), QString("--a \"b c\"")));
}

void TestOs::soundHook() {
    QList<os::Sound> sounds;
    // The same pattern: the hook records each sound and is cleared before the checks.
    os::setSoundHook([&](os::Sound s) { sounds.append(s); });
    os::playSound(os::Sound::Hand);
    os::playSound(os::Sound::Question);
    os::setSoundHook({});
    os::playSound(os::Sound::Asterisk); // real beep now, not recorded
    QCOMPARE(sounds, (QList<os::Sound>{os::Sound::Hand, os::Sound::Question}));
}

void TestOs::endProcessHook() {
    QList<int> codes;
    // With the hook set, endProcess records the code and returns, so the test program keeps
    // running.
    os::setEndProcessHook([&](int code) { codes.append(code); });
    os::endProcess(3);
    os::setEndProcessHook({});
    QCOMPARE(codes, QList<int>{3});
}

void TestOs::endProcessReal() {
    // The child prints to a pipe (fully buffered) and ends: the text must still arrive.
    QProcess child;
    // The child is this same test program, started with KOLVERA_TEST_END_PROCESS set, so its main
    // takes the early branch.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KOLVERA_TEST_END_PROCESS", "7");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    // Sixty seconds for the child to start and end; false means it hung or could not start.
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // Exit code 7 shows that endProcess ended the process with the given code; main would
    // otherwise return 99.
    QCOMPARE(child.exitCode(), 7);
    // The output goes to a pipe, so fputs leaves it in stdio's buffer; reading the exact bytes
    // shows endProcess flushed that buffer before the process ended.
    QCOMPARE(child.readAllStandardOutput(), QByteArray("last words"));
}

int main(int argc, char** argv) {
    // Checked before QApplication exists, so the child does nothing but print and end.
    if (qEnvironmentVariableIsSet("KOLVERA_TEST_END_PROCESS")) {
        std::fputs("last words", stdout);
        os::endProcess(qEnvironmentVariableIntValue("KOLVERA_TEST_END_PROCESS"));
        // 99 differs from the 7 the test expects, so reaching this line fails endProcessReal.
        return 99; // only reached when endProcess did not end the process
    }
    QApplication app(argc, argv);
    TestOs test;
    // Runs every slot of TestOs; the result is nonzero when any test failed.
    return QTest::qExec(&test, argc, argv);
}

#include "test_os.moc"
