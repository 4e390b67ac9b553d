// The reference server when PostgreSQL fails it: unreachable at start (a clear error and a
// non-zero exit, no hang), lost while serving (calls fail with a Turkish message and succeed again
// once the database is back, without a restart), and writes that meet at the same rows
// (serialisation failures run again; never a success that was not applied).
#include "app.h"
#include "demo.h"
#include "pgcluster.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

std::unique_ptr<Connection> connectTo(quint16 port) {
    auto c = std::make_unique<Connection>();
    c->params()[QLatin1String(Connection::kHostName)] = QStringLiteral("127.0.0.1");
    c->params()[QLatin1String(Connection::kPort)] = QString::number(port);
    // Logged in as the demo user the calls below act as.
    c->params()[QLatin1String(Connection::kIdentity)] = QLatin1String(demo::kDealerIdentity);
    c->params()[QLatin1String(Connection::kAuthUser)] = QStringLiteral("BAYI");
    c->params()[QLatin1String(Connection::kAuthPassword)] = QLatin1String(demo::kPassword);
    c->setReadTimeout(30000);
    c->open();
    return c;
}

} // namespace

class TestRefServerFaults : public QObject {
    Q_OBJECT

    PgCluster pg;
    DatabaseOptions dbo;

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(pg.start(QString(), &error, {QStringLiteral("fsync=off")}), qPrintable(error));
        QVERIFY2(pg.createDatabase(QStringLiteral("kolvera"), &error), qPrintable(error));
        dbo = pg.options(QStringLiteral("kolvera"));
        Database db(dbo);
        QVERIFY2(db.ensureSchema(&error), qPrintable(error));
        QVERIFY2(fillDemoDatabase(db, DemoOptions::small(), &error), qPrintable(error));
    }

    void cleanupTestCase() { pg.stop(); }

    void addressesAreRead_data() {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::newRow("full") << "postgresql://kolvera:gizli@db.example:6432/bayi" << true << "db.example"
                              << 6432 << "kolvera"
                              << "bayi";
        QTest::newRow("socket") << "postgresql://postgres@/kolvera?host=/run/postgresql&port=5433" << true
                                << "/run/postgresql" << 5433 << "postgres"
                                << "kolvera";
        QTest::newRow("short scheme") << "postgres://u@h/d" << true << "h" << -1 << "u"
                                      << "d";
        QTest::newRow("sqlite file") << "kolvera.db" << true << "" << -1 << ""
                                     << "kolvera.db";
        QTest::newRow("bad port") << "postgresql://u@h/d?port=x" << false << "" << 0 << ""
                                  << "";
        QTest::newRow("nested path") << "postgresql://u@h/a/b" << false << "" << 0 << ""
                                     << "";
    }
    void addressesAreRead() {
        QFETCH(QString, spec);
        QFETCH(bool, valid);
        QString error;
        const auto o = DatabaseOptions::fromSpec(spec, &error);
        QCOMPARE(bool(o), valid);
        if (!valid) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, database);
        QCOMPARE(o->host, host);
        QCOMPARE(o->port, port);
        QCOMPARE(o->user, user);
        QCOMPARE(o->path, database);
        QCOMPARE(o->isPostgres(), spec.startsWith(QLatin1String("postgres")));
        QVERIFY(!o->describe().contains(QLatin1String("gizli")));
    }

    void unreachableAtStartExitsWithAReason() {
        const QString exe = qEnvironmentVariable("KOLVERA_SUNUCU");
        QVERIFY2(QFile::exists(exe), "KOLVERA_SUNUCU");
        QProcess p;
        p.start(exe, {QStringLiteral("--db"),
                      QStringLiteral("postgresql://postgres@127.0.0.1:%1/kolvera").arg(PgCluster::freePort()),
                      QStringLiteral("--port"), QString::number(PgCluster::freePort()),
                      QStringLiteral("--web-port"), QStringLiteral("0"), QStringLiteral("--quiet")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY(p.exitCode() != 0);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("Veritabanına bağlanılamıyor")), qPrintable(err));
    }

    void lostWhileServingThenBack() {
        ServerOptions so;
        so.port = 0;
        so.log = false;
        auto app = std::make_shared<AppContext>(so, dbo, AppSettings{});
        ReferenceServer server(app);
        QVERIFY(server.start());
        auto c = connectTo(server.port());
        TServerMethods1Client p(c.get());
        auto dealer = [&] { return p.BuyukGetir(QLatin1String(demo::kDealerIdentity)); };
        const qsizetype lines = p.SepetVer2(1001)->rowCount;

        QString error;
        QVERIFY2(pg.stopServer(&error), qPrintable(error));
        for (int i = 0; i < 3; ++i) {
            QString message;
            try {
                p.SepetEkle2(dealer(), 1001, 10001, {}, {}, 1, 20, 1, 0, 3, 0, 0, 0, 0);
            } catch (const wire::ServerError& e) {
                message = e.message();
            }
            QVERIFY2(message.startsWith(QStringLiteral("Veritabanı")), qPrintable(message));
        }
        QVERIFY2(pg.startServer(&error), qPrintable(error));
        // The first calls after the restart already succeed, on the same client connection.
        QCOMPARE(p.SepetEkle2(dealer(), 1001, 10001, {}, {}, 1, 20, 1, 0, 3, 0, 0, 0, 0), 1);
        QCOMPARE(p.SepetVer2(1001)->rowCount, lines + 1);
    }

    // Two writers read the same counter, then both write it: PostgreSQL refuses the second,
    // which runs again on the new value. Both increments are there.
    void conflictingWritesRunAgain() {
        Database db(dbo);
        db.transaction(Database::Mode::Write, [](Sql& s) {
            s.exec(QStringLiteral("DELETE FROM ayarlar WHERE ad = 'deneme'"));
            s.exec(QStringLiteral("INSERT INTO ayarlar (ad, deger) VALUES ('deneme', '0')"));
        });
        QSemaphore read(0), go(0);
        std::atomic<int> runs{0};
        auto writer = [&] {
            bool first = true;
            db.transaction(Database::Mode::Write, [&](Sql& s) {
                ++runs;
                const int v = s.setting(QStringLiteral("deneme")).toInt();
                if (first) { // both have read before either writes
                    first = false;
                    read.release();
                    go.acquire();
                }
                s.setSetting(QStringLiteral("deneme"), QString::number(v + 1));
            });
        };
        std::unique_ptr<QThread> a(QThread::create(writer)), b(QThread::create(writer));
        a->start();
        b->start();
        QVERIFY(read.tryAcquire(2, 30000));
        go.release(2);
        QVERIFY(a->wait(30000) && b->wait(30000));
        QCOMPARE(runs.load(), 3);
        QString v;
        db.transaction(Database::Mode::Read, [&](Sql& s) { v = s.setting(QStringLiteral("deneme")); });
        QCOMPARE(v, QStringLiteral("2"));
    }

    // A write that never gets through is reported as failed after the last try.
    void endlessConflictIsAnError() {
        Database db(dbo);
        int runs = 0;
        bool threw = false;
        try {
            db.transaction(Database::Mode::Write, [&](Sql& s) {
                ++runs;
                s.setSetting(QStringLiteral("deneme"), QStringLiteral("x"));
                throw DbConflict(QStringLiteral("çakışma"));
            });
        } catch (const wire::ServerError& e) {
            threw = true;
            QVERIFY(e.message().contains(QStringLiteral("kaydedilmedi")));
        }
        QVERIFY(threw);
        QCOMPARE(runs, Database::kMaxTries);
        QString v;
        db.transaction(Database::Mode::Read, [&](Sql& s) { v = s.setting(QStringLiteral("deneme")); });
        QVERIFY(v != QLatin1String("x"));
    }
};

QTEST_MAIN(TestRefServerFaults)
#include "test_refserver_faults.moc"
