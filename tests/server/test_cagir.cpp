// kolvera-cagir against a real kolvera-sunucu process: answers, server errors, an unreachable
// server and usage errors, each with its exit code.
#include "wire/codec.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QThread>
#include <QtTest>

namespace {

// The listener is destroyed on return, so the port it was given is left with nothing bound to it.
// The server started in initTestCase can then take it with --port, and unreachableServer can use
// it as a port where no one answers.
quint16 bosKapi() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Prefixes the encoded message with its length as four big-endian bytes. A 10-byte body becomes 00
// 00 00 0A followed by the body. The hostile cases build whole answers from these pieces, so they
// can join frames or cut one with left().
QByteArray cerceve(const wire::Message& m) {
    const QByteArray body = wire::encodeMessage(m);
    QByteArray f(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), reinterpret_cast<uchar*>(f.data()));
    return f + body;
}

// A server that answers the hello and then sends fixed bytes for the first call.
class SahteSunucu : public QThread {
public:
    // The port is bound on the creating thread, so `port` can be read as soon as the object
    // exists. The listener is then moved to this thread because run() uses it there.
    explicit SahteSunucu(QByteArray yanit)
        : yanit_(std::move(yanit)) {
        dinleyici_.listen(QHostAddress::LocalHost, 0);
        port = dinleyici_.serverPort();
        dinleyici_.moveToThread(this);
    }
    // Waits for run() to end before the listener and the answer bytes are destroyed.
    ~SahteSunucu() override { wait(); }
    quint16 port = 0;

protected:
    // Serves exactly one connection. It reads the client's hello, answers with its own hello,
    // reads the call frame and then writes `yanit_` unframed, so each test case decides all the
    // framing. If the client leaves early, the read throws; the empty catch lets the thread end
    // without a report.
    void run() override {
        if (!dinleyici_.waitForNewConnection(20000)) return;
        std::unique_ptr<QTcpSocket> s(dinleyici_.nextPendingConnection());
        try {
            wire::readFrame(*s, 1 << 20, 5000);
            wire::writeFrame(*s, wire::encodeMessage(wire::helloMessage(QStringLiteral("sahte"), {})));
            s->waitForBytesWritten(1000);
            wire::readFrame(*s, 1 << 20, 5000);
            s->write(yanit_);
            // Keeps flushing until nothing is left to write or a wait fails, so a long answer is
            // fully sent before the disconnect.
            while (s->bytesToWrite() > 0 && s->waitForBytesWritten(2000)) {
            }
        } catch (...) {
        }
        // Waits for the disconnect only if the socket is not already unconnected.
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(2000);
    }

private:
    QTcpServer dinleyici_;
    QByteArray yanit_;
};

// A Result message with a result value and out values; either may be left empty.
wire::Message sonucIletisi(wire::Value sonuc, std::vector<wire::Value> cikis = {}) {
    wire::Message m;
    m.op = wire::Op::Result;
    m.result = std::move(sonuc);
    m.out = std::move(cikis);
    return m;
}

// Header of a streamed answer: the size is both the single out value and the declared streamSize.
// With akisBasi(10), the Chunk messages that follow must add up to exactly 10 bytes before End.
wire::Message akisBasi(qint64 boy) {
    wire::Message m = sonucIletisi({}, {boy});
    m.streamSize = boy;
    return m;
}

wire::Message parca(QByteArray veri) {
    wire::Message m;
    m.op = wire::Op::Chunk;
    m.data = std::move(veri);
    return m;
}

wire::Message son() {
    wire::Message m;
    m.op = wire::Op::End;
    return m;
}

// `kod` starts at -1 and is overwritten by calistir with the process exit code.
struct Sonuc {
    int kod = -1;
    QByteArray cikti;
    QByteArray hata;
};

} // namespace

// One real server process is started for the whole class. Its database and every file the tests
// write live in `dir`, and `cagir` holds the path of the tool under test.
class TestCagir : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QProcess sunucu;
    quint16 port = 0;
    QString cagir;

    // Runs kolvera-cagir; `sifre` goes through the environment, as a support script would pass it.
    Sonuc calistir(const QStringList& args, const QString& sifre = {}) {
        // A fresh environment per run. The variable is removed first, so a password the test
        // runner happens to have never reaches a case that expects none.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("KOLVERA_SIFRE"));
        // A default-constructed QString is null and leaves the variable unset. An empty but
        // non-null string would set it to empty text.
        if (!sifre.isNull()) env.insert(QStringLiteral("KOLVERA_SIFRE"), sifre);
        p.setProcessEnvironment(env);
        // Standard input is the null device, so the tool has no terminal to ask for a password on.
        // The no-password case relies on this to get exit code 3.
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(cagir, args);
        p.waitForFinished(30000);
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

private slots:
    void initTestCase() {
        // The tool is found relative to the test binary's own directory.
        cagir = QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/server/kolvera-cagir");
        QVERIFY2(QFile::exists(cagir), qPrintable(cagir));
        // The server binary comes only from the KOLVERA_SUNUCU environment variable.
        const QString sunucuYolu = qEnvironmentVariable("KOLVERA_SUNUCU");
        QVERIFY2(QFile::exists(sunucuYolu), "KOLVERA_SUNUCU");
        // A free port is picked here and passed to the server, so the tests know where to call
        // without parsing its output.
        port = bosKapi();
        // The server gets a fresh database file in the temporary directory and web port 0.
        sunucu.start(sunucuYolu,
                     {QStringLiteral("--db"), dir.filePath(QStringLiteral("d.db")), QStringLiteral("--demo"),
                      QStringLiteral("--stock"), QStringLiteral("60"), QStringLiteral("--port"),
                      QString::number(port), QStringLiteral("--web-port"), QStringLiteral("0"),
                      QStringLiteral("--quiet")});
        QVERIFY(sunucu.waitForStarted());
        // Retried for up to 60 s. The server counts as ready once its standard error mentions
        // "dinliyor" or a plain EchoString call exits with 0. Each try consumes the error output
        // read so far.
        QTRY_VERIFY_WITH_TIMEOUT(sunucu.readAllStandardError().contains("dinliyor") ||
                                     calistir({QStringLiteral("--port"), QString::number(port),
                                               QStringLiteral("EchoString"), QStringLiteral("\"x\"")})
                                             .kod == 0,
                                 60000);
    }

    // Stops the shared server and waits up to 10 s for it to exit.
    void cleanupTestCase() {
        sunucu.terminate();
        sunucu.waitForFinished(10000);
    }

    // Arguments are JSON text, hence the quotes around the string. The answer printed on standard
    // output is a JSON object whose "result" holds the returned value.
    void echoAnswers() {
        const Sonuc s = calistir({QStringLiteral("--port"), QString::number(port),
                                  QStringLiteral("EchoString"), QStringLiteral("\"Merhaba dünya\"")});
        QCOMPARE(s.kod, 0);
        const QJsonObject o = QJsonDocument::fromJson(s.cikti).object();
        QCOMPARE(o.value(QStringLiteral("result")).toString(), QStringLiteral("Merhaba dünya"));
    }

    // The calls of a logged-in connection: the identity and user name as options, the password
    // from the environment or a file.
    QStringList girisli(const QStringList& args) const {
        // Puts the port, identity and user options in front of the caller's arguments. The
        // password itself reaches the tool only through calistir.
        return QStringList{QStringLiteral("--port"),      QString::number(port),
                           QStringLiteral("--kimlik"),    QStringLiteral("DEMO-BAYI"),
                           QStringLiteral("--kullanici"), QStringLiteral("BAYI")} +
               args;
    }

    // The same call is tried without a login, with the right password, against another customer's
    // record, from a file, with no password at all and with the password on the command line. Each
    // attempt has its own expected exit code.
    void loginOptions() {
        // Without a login only the login's own record can be had.
        Sonuc s = calistir({QStringLiteral("--port"), QString::number(port), QStringLiteral("CariDurumVer"),
                            QStringLiteral("1001")});
        // Exit 1 with "Oturum açılmadı" means no login was attempted, which is different from a
        // usage error.
        QCOMPARE(s.kod, 1);
        QVERIFY(s.hata.contains("Oturum açılmadı"));
        s = calistir(girisli({QStringLiteral("CariDurumVer"), QStringLiteral("1001")}),
                     QStringLiteral("1234"));
        QCOMPARE(s.kod, 0);
        s = calistir(girisli({QStringLiteral("CariDurumVer"), QStringLiteral("1002")}),
                     QStringLiteral("1234"));
        QCOMPARE(s.kod, 1); // another customer's account
        // The file holds the password followed by a newline. The environment holds a wrong one, so
        // success proves the file was used and its trailing newline was not taken as part of the
        // password.
        const QString dosya = dir.filePath(QStringLiteral("sifre.txt"));
        QFile f(dosya);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1234\n");
        f.close();
        s = calistir(girisli({QStringLiteral("--sifre-dosyasi"), dosya, QStringLiteral("CariDurumVer"),
                              QStringLiteral("1001")}),
                     QStringLiteral("yanlis"));
        QCOMPARE(s.kod, 0); // the file wins over the environment
        s = calistir(girisli({QStringLiteral("CariDurumVer"), QStringLiteral("1001")}));
        QCOMPARE(s.kod, 3); // no password anywhere, no terminal to ask on
        s = calistir(girisli({QStringLiteral("--sifre"), QStringLiteral("1234"),
                              QStringLiteral("CariDurumVer"), QStringLiteral("1001")}));
        QCOMPARE(s.kod, 3); // never on the command line
    }

    void tablesStreamsAndOutParameters() {
        // A table answer prints as an object with a "rows" array.
        const Sonuc t = calistir(girisli({QStringLiteral("TeslimVer")}), QStringLiteral("1234"));
        QCOMPARE(t.kod, 0);
        const QJsonObject o =
            QJsonDocument::fromJson(t.cikti).object().value(QStringLiteral("result")).toObject();
        QVERIFY(o.value(QStringLiteral("rows")).toArray().size() > 0);
        // With --stream-out the stream goes to the file. The size printed under "out" must match
        // the file's length.
        const QString dosya = dir.filePath(QStringLiteral("banner.bmp"));
        const Sonuc b =
            calistir(girisli({QStringLiteral("--stream-out"), dosya, QStringLiteral("BannerResimVer3")}),
                     QStringLiteral("1234"));
        QCOMPARE(b.kod, 0);
        const qint64 boy = QJsonDocument::fromJson(b.cikti)
                               .object()
                               .value(QStringLiteral("out"))
                               .toObject()
                               .value(QStringLiteral("size"))
                               .toInteger();
        QCOMPARE(QFileInfo(dosya).size(), boy);
    }

    // Code 1 marks a call that reached the server and was refused or failed there. Code 3 marks
    // usage errors: an unknown method, a parameter of the wrong kind or a missing one. Together
    // with 0 for success and 2 for an unreachable server, these are all the exit codes this file
    // checks.
    void exitCodes_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("kod");
        QTest::newRow("not supported") << QStringList{QStringLiteral("DosyaListesi")} << 1;
        QTest::newRow("server error")
            << QStringList{QStringLiteral("SepetSayisi"), QStringLiteral("null")} << 1;
        QTest::newRow("unknown method") << QStringList{QStringLiteral("Yok")} << 3;
        QTest::newRow("wrong parameter")
            << QStringList{QStringLiteral("SepetVer2"), QStringLiteral("\"on\"")} << 3;
        QTest::newRow("missing parameter") << QStringList{QStringLiteral("EchoString")} << 3;
    }

    void exitCodes() {
        // These calls use no login, and each must also write something to standard error.
        QFETCH(QStringList, args);
        QFETCH(int, kod);
        const Sonuc s = calistir(QStringList{QStringLiteral("--port"), QString::number(port)} + args);
        QCOMPARE(s.kod, kod);
        QVERIFY(!s.hata.isEmpty());
    }

    // Answers a hostile or broken server might give: the tool never prints a lie. Each ends
    // with a message and a non-zero exit code, and --stream-out leaves no file behind.
    void hostileAnswers_data() {
        // Every answer below is raw bytes sent by SahteSunucu after its hello. The last column is
        // a piece of the expected error text.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("message"); // a part of what standard error says
        const QStringList banner{QStringLiteral("BannerResimVer3")};
        // Ten bytes are announced but only four arrive before End, and the message reports this as
        // "4 / 10".
        QTest::newRow("stream ends early")
            << banner << cerceve(akisBasi(10)) + cerceve(parca("abcd")) + cerceve(son())
            << QByteArray("4 / 10");
        // Four bytes are announced but one chunk carries ten.
        QTest::newRow("stream runs past its size")
            << banner << cerceve(akisBasi(4)) + cerceve(parca("abcdefghij")) + cerceve(son())
            << QByteArray("fazla bayt");
        QTest::newRow("stream carries an error")
            << banner
            << cerceve(akisBasi(10)) + cerceve(parca("abcd")) +
                   cerceve(wire::errorMessage(QStringLiteral("Akış yarıda kaldı")))
            << QByteArray("Akış yarıda kaldı");
        // The 4-byte length prefix plus 8 bytes of the chunk frame's body are kept. The peer then
        // disconnects in the middle of a frame.
        QTest::newRow("stream cut mid-frame")
            << banner << cerceve(akisBasi(10)) + cerceve(parca("abcdefghij")).left(12)
            << QByteArray("Akış eksik");
        const QStringList giris{QStringLiteral("BuyukGetir"), QStringLiteral("\"X\"")};
        QTest::newRow("record cut short")
            << giris << cerceve(sonucIletisi(wire::JsonText{"{\"type\":"})) << QByteArray("JSON");
        // A valid record followed by extra text that tries to add a top-level "method" key. The
        // text is refused as JSON, and hostileAnswers also checks that "Sahte" never reaches
        // standard output.
        QTest::newRow("record forging the output")
            << giris
            << cerceve(sonucIletisi(wire::JsonText{
                   R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{}},"method":"Sahte")"}))
            << QByteArray("JSON");
        QTest::newRow("record of another class")
            << giris
            << cerceve(
                   sonucIletisi(wire::JsonText{R"({"type":"baglantiu.TTusSonuclari","id":1,"fields":{}})"}))
            << QByteArray("Beklenen sınıf TSonucBilgisi");
        // The field value holds the bytes 0xff and 0xfe, which are not valid UTF-8.
        QTest::newRow("record with invalid UTF-8")
            << giris
            << cerceve(sonucIletisi(wire::JsonText{
                   "{\"type\":\"baglantiu.TSonucBilgisi\",\"fields\":{\"FADI\":\"\xff\xfe\"}}"}))
            << QByteArray("UTF-8");
        // CarileriVer expects a JSON array, so an object is refused.
        QTest::newRow("JSON array that is an object")
            << QStringList{QStringLiteral("CarileriVer")} << cerceve(sonucIletisi(wire::JsonText{"{}"}))
            << QByteArray("JSON dizisi");
        // A table that claims a huge row count but has no columns, and so no cells to read.
        auto bosTablo = std::make_shared<ColumnStore>();
        bosTablo->rowCount = 2147483646;
        QTest::newRow("rows without cells") << QStringList{QStringLiteral("TeslimVer")}
                                            << cerceve(sonucIletisi(bosTablo)) << QByteArray("sütunsuz");
        auto bozukMetin = std::make_shared<ColumnStore>();
        bozukMetin->addColumn(QStringLiteral("ADI"), FieldType::Text);
        bozukMetin->appendRow({QStringLiteral("iyi")});
        bozukMetin->appendRow({QStringLiteral("kötü")});
        // One byte of the stored text is overwritten with 0xff, which never occurs in valid UTF-8.
        bozukMetin->columns[0].data[5] = '\xff';
        QTest::newRow("table text with invalid UTF-8")
            << QStringList{QStringLiteral("TeslimVer")} << cerceve(sonucIletisi(bozukMetin))
            << QByteArray("UTF-8");
    }

    void hostileAnswers() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, message);
        // A new fake server per case, on its own port.
        SahteSunucu sahte(answer);
        sahte.start();
        const QString dosya = dir.filePath(QStringLiteral("akis.bin"));
        // Removed first so a file left by an earlier case cannot hide or fake the result.
        QFile::remove(dosya);
        // --stream-out is passed for every case, including the record and table answers, so each
        // case also checks that no file is created.
        const Sonuc s = calistir(QStringList{QStringLiteral("--port"), QString::number(sahte.port),
                                             QStringLiteral("--stream-out"), dosya} +
                                 args);
        QCOMPARE(s.kod, 1);
        QVERIFY2(s.hata.contains(message), s.hata.constData());
        QVERIFY(!s.cikti.contains("Sahte"));
        QVERIFY(!QFile::exists(dosya));
        // Matches any name starting with "akis", so a partial or side file next to the target also
        // fails the case.
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("akis*")}, QDir::Files), QStringList());
    }

    // A record is read and written again: the output is the record's own JSON form.
    void recordsAreRewritten() {
        // The answer has surrounding spaces, id 7 and a field the record does not know. The output
        // shows id 1 and no FBilinmeyen, so it was built from the parsed record and not copied
        // from the server's text. "BAYİ" must survive the round trip unchanged.
        SahteSunucu sahte(cerceve(sonucIletisi(wire::JsonText{
            R"(  {"type":"baglantiu.TSonucBilgisi","id":7,"fields":{"FADI":"BAYİ","FBilinmeyen":1}} )"})));
        sahte.start();
        const Sonuc s = calistir({QStringLiteral("--port"), QString::number(sahte.port),
                                  QStringLiteral("BuyukGetir"), QStringLiteral("\"X\"")});
        QCOMPARE(s.kod, 0);
        QJsonParseError err;
        const QJsonObject o = QJsonDocument::fromJson(s.cikti, &err).object();
        QCOMPARE(err.error, QJsonParseError::NoError);
        const QJsonObject r = o.value(QStringLiteral("result")).toObject();
        QCOMPARE(r.value(QStringLiteral("id")).toInt(), 1);
        QCOMPARE(r.value(QStringLiteral("fields")).toObject().value(QStringLiteral("FADI")).toString(),
                 QStringLiteral("BAYİ"));
        QVERIFY(!r.value(QStringLiteral("fields")).toObject().contains(QStringLiteral("FBilinmeyen")));
    }

    // The server's own options: the open mode warns at the start and lets a call without a
    // login through; with a certificate the web host serves HTTPS with it too.
    void openModeAndWebTlsOptions() {
        // Makes a self-signed EC certificate and key in the temporary directory. This needs the
        // openssl program on the PATH.
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=localhost"), QStringLiteral("-keyout"), QStringLiteral("w.key"),
                       QStringLiteral("-out"), QStringLiteral("w.pem")});
        QVERIFY(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
        const QList<QSslCertificate> cert = QSslCertificate::fromPath(dir.filePath(QStringLiteral("w.pem")));
        QCOMPARE(cert.size(), 1);
        // The SHA-256 digest serves twice: written as colon-separated hex, it pins the server for
        // the tool, and it is compared with the certificate the web port presents.
        const QByteArray digest = cert.first().digest(QCryptographicHash::Sha256);
        const quint16 p = bosKapi(), web = bosKapi();
        QProcess acik;
        // A second server on the same database file, with its own two free ports, open mode and
        // the new certificate.
        acik.start(qEnvironmentVariable("KOLVERA_SUNUCU"),
                   {QStringLiteral("--db"), dir.filePath(QStringLiteral("d.db")), QStringLiteral("--port"),
                    QString::number(p), QStringLiteral("--web-port"), QString::number(web),
                    QStringLiteral("--allow-unauthenticated"), QStringLiteral("--tls-cert"),
                    dir.filePath(QStringLiteral("w.pem")), QStringLiteral("--tls-key"),
                    dir.filePath(QStringLiteral("w.key")), QStringLiteral("--quiet")});
        QByteArray gunluk;
        // Standard error is accumulated, because each read consumes what it returns. The later
        // checks look for the warning and "(https)" anywhere in the log printed up to the web host
        // line.
        QTRY_VERIFY_WITH_TIMEOUT((gunluk += acik.readAllStandardError()).contains("web sunucusu"), 60000);
        QVERIFY2(gunluk.contains("UYARI: --allow-unauthenticated"), gunluk.constData());
        QVERIFY2(gunluk.contains("(https)"), gunluk.constData());
        // The tool connects over TLS pinned to the digest and reads record 1002 without any login.
        // The same call in loginOptions needed a login and failed for this record.
        const Sonuc s = calistir({QStringLiteral("--port"), QString::number(p),
                                  QStringLiteral("--tls-parmakizi"), QString::fromLatin1(digest.toHex(':')),
                                  QStringLiteral("CariDurumVer"), QStringLiteral("1002")});
        QVERIFY2(s.kod == 0, s.hata.constData());
        QSslSocket https;
        // The certificate is self-signed, so normal verification is off; the digest comparison
        // below checks instead that the web port presents the same certificate.
        https.setPeerVerifyMode(QSslSocket::VerifyNone);
        https.connectToHostEncrypted(QStringLiteral("127.0.0.1"), web);
        QVERIFY(https.waitForEncrypted(20000));
        QCOMPARE(https.peerCertificate().digest(QCryptographicHash::Sha256), digest);
        https.abort();
        acik.terminate();
        QVERIFY(acik.waitForFinished(20000));
    }

    void unreachableServer() {
        // Nothing listens on a port freshly freed by bosKapi, so the tool must report that it
        // could not connect, with exit code 2.
        const Sonuc s = calistir({QStringLiteral("--port"), QString::number(bosKapi()),
                                  QStringLiteral("EchoString"), QStringLiteral("\"x\"")});
        QCOMPARE(s.kod, 2);
    }
};

QTEST_GUILESS_MAIN(TestCagir)
#include "test_cagir.moc"
