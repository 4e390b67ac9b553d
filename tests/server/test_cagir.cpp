// kolvera-cagir against a real kolvera-sunucu process: answers, server errors, an unreachable
// server and usage errors, each with its exit code.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

quint16 bosKapi() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

struct Sonuc {
    int kod = -1;
    QByteArray cikti;
    QByteArray hata;
};

} // namespace

class TestCagir : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QProcess sunucu;
    quint16 port = 0;
    QString cagir;

    // Runs kolvera-cagir; `sifre` goes through the environment, as a support script would pass it.
    Sonuc calistir(const QStringList& args, const QString& sifre = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("KOLVERA_SIFRE"));
        if (!sifre.isNull()) env.insert(QStringLiteral("KOLVERA_SIFRE"), sifre);
        p.setProcessEnvironment(env);
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(cagir, args);
        p.waitForFinished(30000);
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

private slots:
    void initTestCase() {
        cagir = QCoreApplication::applicationDirPath() + QStringLiteral("/../../src/server/kolvera-cagir");
        QVERIFY2(QFile::exists(cagir), qPrintable(cagir));
        const QString sunucuYolu = qEnvironmentVariable("KOLVERA_SUNUCU");
        QVERIFY2(QFile::exists(sunucuYolu), "KOLVERA_SUNUCU");
        port = bosKapi();
        sunucu.start(sunucuYolu,
                     {QStringLiteral("--db"), dir.filePath(QStringLiteral("d.db")), QStringLiteral("--demo"),
                      QStringLiteral("--stock"), QStringLiteral("60"), QStringLiteral("--port"),
                      QString::number(port), QStringLiteral("--web-port"), QStringLiteral("0"),
                      QStringLiteral("--quiet")});
        QVERIFY(sunucu.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(sunucu.readAllStandardError().contains("dinliyor") ||
                                     calistir({QStringLiteral("--port"), QString::number(port),
                                               QStringLiteral("EchoString"), QStringLiteral("\"x\"")})
                                             .kod == 0,
                                 60000);
    }

    void cleanupTestCase() {
        sunucu.terminate();
        sunucu.waitForFinished(10000);
    }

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
        return QStringList{QStringLiteral("--port"),      QString::number(port),
                           QStringLiteral("--kimlik"),    QStringLiteral("DEMO-BAYI"),
                           QStringLiteral("--kullanici"), QStringLiteral("BAYI")} +
               args;
    }

    void loginOptions() {
        // Without a login only the login's own record can be had.
        Sonuc s = calistir({QStringLiteral("--port"), QString::number(port), QStringLiteral("CariDurumVer"),
                            QStringLiteral("1001")});
        QCOMPARE(s.kod, 1);
        QVERIFY(s.hata.contains("Oturum açılmadı"));
        s = calistir(girisli({QStringLiteral("CariDurumVer"), QStringLiteral("1001")}),
                     QStringLiteral("1234"));
        QCOMPARE(s.kod, 0);
        s = calistir(girisli({QStringLiteral("CariDurumVer"), QStringLiteral("1002")}),
                     QStringLiteral("1234"));
        QCOMPARE(s.kod, 1); // another customer's account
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
        const Sonuc t = calistir(girisli({QStringLiteral("TeslimVer")}), QStringLiteral("1234"));
        QCOMPARE(t.kod, 0);
        const QJsonObject o =
            QJsonDocument::fromJson(t.cikti).object().value(QStringLiteral("result")).toObject();
        QVERIFY(o.value(QStringLiteral("rows")).toArray().size() > 0);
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
        QFETCH(QStringList, args);
        QFETCH(int, kod);
        const Sonuc s = calistir(QStringList{QStringLiteral("--port"), QString::number(port)} + args);
        QCOMPARE(s.kod, kod);
        QVERIFY(!s.hata.isEmpty());
    }

    void unreachableServer() {
        const Sonuc s = calistir({QStringLiteral("--port"), QString::number(bosKapi()),
                                  QStringLiteral("EchoString"), QStringLiteral("\"x\"")});
        QCOMPARE(s.kod, 2);
    }
};

QTEST_GUILESS_MAIN(TestCagir)
#include "test_cagir.moc"
