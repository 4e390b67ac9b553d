// Deployment data: the compiled defaults and their override by the INI file.

#include "common/deployment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Turns a row's field name into the matching Deployment value as a string, so one data-driven test
// covers members of different types: the port goes through QString::number, the bools become "1"
// or "0", and "pageAddress" is webScheme() joined to webHost. An unknown name stops the run with
// qFatal, so a misspelt row fails loudly instead of comparing against nothing.
QString fieldOf(const Deployment& d, const QString& name) {
    if (name == "serverHost") return d.serverHost;
    if (name == "serverPort") return QString::number(d.serverPort);
    if (name == "webHost") return d.webHost;
    if (name == "siteHost") return d.siteHost;
    if (name == "ipEchoUrl") return d.ipEchoUrl;
    if (name == "updateHost") return d.updateHost;
    if (name == "addressLabel") return d.addressLabel;
    if (name == "substitutedDiskSerial") return d.substitutedDiskSerial;
    if (name == "substituteId") return d.substituteId;
    if (name == "serverTls") return d.serverTls ? QStringLiteral("1") : QStringLiteral("0");
    if (name == "serverTlsCaFile") return d.serverTlsCaFile;
    if (name == "serverTlsFingerprint") return d.serverTlsFingerprint;
    if (name == "webTls") return d.webTls ? QStringLiteral("1") : QStringLiteral("0");
    if (name == "webTlsCaFile") return d.webTlsCaFile;
    if (name == "webTlsFingerprint") return d.webTlsFingerprint;
    if (name == "pageAddress") return d.webScheme() + d.webHost;
    qFatal("unknown field %s", qPrintable(name));
}

// True only if the file opened truncated and every byte was written; a short write counts as
// failure.
bool writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

} // namespace

class TestDeployment : public QObject {
    Q_OBJECT

private slots:
    void defaults();
    void override_data();
    void override();
    void besideExecutableReadOnce();
};

void TestDeployment::defaults() {
    const Deployment d;
    QCOMPARE(d.serverHost, QStringLiteral("127.0.0.1"));
    QCOMPARE(d.serverPort, 9090);
    // Eight groups of four uppercase hex digits, joined by seven underscores and ended by a dot,
    // give 8*4 + 7 + 1 = 40 characters.
    QCOMPARE(d.substitutedDiskSerial.size(), 40);
    QVERIFY(
        QRegularExpression("^([0-9A-F]{4}_){7}[0-9A-F]{4}\\.$").match(d.substitutedDiskSerial).hasMatch());
    // Three newlines, so the default label spans four lines.
    QCOMPARE(d.addressLabel.count('\n'), 3);
    QVERIFY(d.addressLabel.startsWith(QStringLiteral("Kolvera Oto Yedek Parça")));

    // A path that does not exist must give the same defaults, not an error.
    const Deployment missing = loadDeployment(QDir::temp().filePath("kolvera-no-such-file.ini"));
    QCOMPARE(missing.serverHost, d.serverHost);
    QCOMPARE(missing.addressLabel, d.addressLabel);
}

// Each row gives the INI text, the field read back through fieldOf, the string it must equal, and
// whether loading must log the port warning.
void TestDeployment::override_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("warns");

    QTest::newRow("sunucu") << QByteArray("[dagitim]\nsunucu=10.1.2.3\n") << "serverHost"
                            << "10.1.2.3" << false;
    QTest::newRow("port") << QByteArray("[dagitim]\nport=7000\n") << "serverPort"
                          << "7000" << false;
    // A port that is not a number, or one above 65535 such as 70000, keeps the default 9090 and
    // must log a warning.
    QTest::newRow("port not a number") << QByteArray("[dagitim]\nport=yedi\n") << "serverPort"
                                       << "9090" << true;
    QTest::newRow("port out of range") << QByteArray("[dagitim]\nport=70000\n") << "serverPort"
                                       << "9090" << true;
    QTest::newRow("web") << QByteArray("[dagitim]\nweb=b2b.example.com.tr\n") << "webHost"
                         << "b2b.example.com.tr" << false;
    QTest::newRow("www") << QByteArray("[dagitim]\nwww=kolvera.com.tr\n") << "siteHost"
                         << "kolvera.com.tr" << false;
    QTest::newRow("ipadresi") << QByteArray("[dagitim]\nipadresi=http://ip.example/\n") << "ipEchoUrl"
                              << "http://ip.example/" << false;
    QTest::newRow("guncelleme") << QByteArray("[dagitim]\nguncelleme=up.example:81\n") << "updateHost"
                                << "up.example:81" << false;
    // The quoted value's backslash-n must come back as a real newline, and the Turkish letters
    // must survive intact.
    QTest::newRow("adres on lines, Turkish")
        << QByteArray("[dagitim]\nadres=\"Çağ Oto\\nİzmir\"\n") << "addressLabel"
        << "Çağ Oto\nİzmir" << false;
    // Unquoted, the comma must not split the value; the whole text comes back.
    QTest::newRow("adres with a comma unquoted")
        << QByteArray("[dagitim]\nadres=Bursa, Türkiye\n") << "addressLabel"
        << "Bursa, Türkiye" << false;
    QTest::newRow("diskseri") << QByteArray("[dagitim]\ndiskseri=ABCD\n") << "substitutedDiskSerial"
                              << "ABCD" << false;
    // An empty value must replace the default with an empty string rather than fall back to it.
    QTest::newRow("empty diskseri turns substitution off")
        << QByteArray("[dagitim]\ndiskseri=\n") << "substitutedDiskSerial"
        << "" << false;
    QTest::newRow("sabitid") << QByteArray("[dagitim]\nsabitid=555\n") << "substituteId"
                             << "555" << false;
    QTest::newRow("tls off by default") << QByteArray("[dagitim]\n") << "serverTls"
                                        << "0" << false;
    QTest::newRow("tls") << QByteArray("[dagitim]\ntls=1\n") << "serverTls"
                         << "1" << false;
    QTest::newRow("tls_ca") << QByteArray("[dagitim]\ntls_ca=/etc/kolvera/ca.pem\n") << "serverTlsCaFile"
                            << "/etc/kolvera/ca.pem" << false;
    QTest::newRow("tls_parmakizi with colons")
        << QByteArray("[dagitim]\ntls_parmakizi=0C:F8:20:10:DA\n") << "serverTlsFingerprint"
        << "0C:F8:20:10:DA" << false;
    // tls=1 alone must leave the page on http at the default web host with port 8080, so server
    // TLS does not switch on web TLS.
    QTest::newRow("web_tls off by default") << QByteArray("[dagitim]\ntls=1\n") << "pageAddress"
                                            << "http://127.0.0.1:8080" << false;
    QTest::newRow("web_tls") << QByteArray("[dagitim]\nweb_tls=1\nweb=b2b.example\n") << "pageAddress"
                             << "https://b2b.example" << false;
    // A scheme written before the web host is stripped from webHost along with the trailing slash,
    // and https there switches web TLS on.
    QTest::newRow("https before the web host")
        << QByteArray("[dagitim]\nweb=https://b2b.example:8443/\n") << "pageAddress"
        << "https://b2b.example:8443" << false;
    // An https update host must switch web TLS on too.
    QTest::newRow("https before the update host turns all to https")
        << QByteArray("[dagitim]\nguncelleme=https://up.example\n") << "webTls"
        << "1" << false;
    // An http prefix is stripped but cannot undo web_tls=1.
    QTest::newRow("http before a name never turns https off")
        << QByteArray("[dagitim]\nweb_tls=1\nweb=http://b2b.example\n") << "pageAddress"
        << "https://b2b.example" << false;
    // The default IP echo address follows the web host and scheme, gaining the path /ip; an
    // explicit ipadresi is kept exactly as written.
    QTest::newRow("IP echo on the web host goes over https")
        << QByteArray("[dagitim]\nweb_tls=1\n") << "ipEchoUrl"
        << "https://127.0.0.1:8080/ip" << false;
    QTest::newRow("IP echo elsewhere stays as written")
        << QByteArray("[dagitim]\nweb_tls=1\nipadresi=http://ip.example/\n") << "ipEchoUrl"
        << "http://ip.example/" << false;
    // The web CA file and pin fall back to tls_ca and tls_parmakizi when their own keys are
    // absent, while an empty web_tls_parmakizi clears the inherited pin.
    QTest::newRow("web CA defaults to tls_ca")
        << QByteArray("[dagitim]\ntls_ca=/etc/ca.pem\n") << "webTlsCaFile"
        << "/etc/ca.pem" << false;
    QTest::newRow("web_tls_ca") << QByteArray("[dagitim]\ntls_ca=/etc/ca.pem\nweb_tls_ca=/etc/web.pem\n")
                                << "webTlsCaFile"
                                << "/etc/web.pem" << false;
    QTest::newRow("web pin defaults to tls_parmakizi")
        << QByteArray("[dagitim]\ntls_parmakizi=AA:BB\n") << "webTlsFingerprint"
        << "AA:BB" << false;
    QTest::newRow("empty web_tls_parmakizi drops the default")
        << QByteArray("[dagitim]\ntls_parmakizi=AA:BB\nweb_tls_parmakizi=\n") << "webTlsFingerprint"
        << "" << false;
    QTest::newRow("absent key keeps default") << QByteArray("[dagitim]\nsabitid=555\n") << "serverHost"
                                              << "127.0.0.1" << false;
    // Keys outside the [dagitim] section must not be read.
    QTest::newRow("other section ignored") << QByteArray("[baska]\nsunucu=10.9.9.9\n") << "serverHost"
                                           << "127.0.0.1" << false;
    QTest::newRow("comment lines") << QByteArray("; yerel ag\n[dagitim]\n; eski: 10.0.0.1\nsunucu=10.0.0.2\n")
                                   << "serverHost"
                                   << "10.0.0.2" << false;
}

void TestDeployment::override() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QFETCH(bool, warns);
    // Registered before loading, so the expected warning is swallowed and the row fails if it
    // never comes; rows that expect no warning register nothing.
    if (warns) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("port is not a port number"));
    // QTemporaryDir deletes the directory and the file when the row ends.
    QTemporaryDir dir;
    const QString path = dir.filePath("kolvera-dagitim.ini");
    QVERIFY(writeFile(path, ini));
    QCOMPARE(fieldOf(loadDeployment(path), field), expected);
}

// Writes kDagitimDosyasi beside the executable, then changes it between two calls: the second call
// must return the same object still holding 777, so the file is read once and the result kept.
void TestDeployment::besideExecutableReadOnce() {
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(kDagitimDosyasi);
    QVERIFY(writeFile(path, "[dagitim]\nsabitid=777\n"));
    const Deployment& first = deployment();
    QVERIFY(writeFile(path, "[dagitim]\nsabitid=888\n"));
    const Deployment& second = deployment();
    // Removed before the checks, because a failing QCOMPARE returns at once and would leave the
    // file beside the executable.
    QFile::remove(path);

    QCOMPARE(first.substituteId, QStringLiteral("777"));
    // Same address, so deployment() hands out one shared instance.
    QCOMPARE(&second, &first);
    QCOMPARE(second.substituteId, QStringLiteral("777"));
}

QTEST_GUILESS_MAIN(TestDeployment)
#include "test_deployment.moc"
