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

    Sonuc calistir(const QStringList& args) {
        QProcess p;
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

    void tablesStreamsAndOutParameters() {
        const Sonuc t =
            calistir({QStringLiteral("--port"), QString::number(port), QStringLiteral("TeslimVer")});
        QCOMPARE(t.kod, 0);
        const QJsonObject o =
            QJsonDocument::fromJson(t.cikti).object().value(QStringLiteral("result")).toObject();
        QVERIFY(o.value(QStringLiteral("rows")).toArray().size() > 0);
        const QString dosya = dir.filePath(QStringLiteral("banner.bmp"));
        const Sonuc b = calistir({QStringLiteral("--port"), QString::number(port),
                                  QStringLiteral("--stream-out"), dosya, QStringLiteral("BannerResimVer3")});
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
