// Two kolvera-sunucu processes on one PostgreSQL database behind haproxy serve one population of
// clients: a basket written through one is read through the other, order numbers stay unique
// with both writing at once, and a process killed mid-call loses only the calls it had open.
#include "demo.h"
#include "pgcluster.h"
#include "scaleout.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace {

std::unique_ptr<Connection> connectTo(quint16 port) {
    auto c = std::make_unique<Connection>();
    c->params()[QLatin1String(Connection::kHostName)] = QStringLiteral("127.0.0.1");
    c->params()[QLatin1String(Connection::kPort)] = QString::number(port);
    // Logged in as the demo user the calls below act as.
    c->params()[QLatin1String(Connection::kIdentity)] = QLatin1String(demo::kManagerIdentity);
    c->params()[QLatin1String(Connection::kAuthUser)] = QStringLiteral("MUDUR");
    c->params()[QLatin1String(Connection::kAuthPassword)] = QLatin1String(demo::kPassword);
    c->setReadTimeout(30000);
    c->open();
    return c;
}

// A client through the balancer: a connection and its proxy.
struct Client {
    std::unique_ptr<Connection> c;
    std::unique_ptr<TServerMethods1Client> p;
    explicit Client(quint16 port)
        : c(connectTo(port))
        , p(std::make_unique<TServerMethods1Client>(c.get())) {}
};

} // namespace

class TestScaleOut : public QObject {
    Q_OBJECT

    PgCluster pg;
    QString url;
    SunucuProcess a, b;
    Haproxy lb;

    qint64 count(const QString& sql) {
        Database db(pg.options(QStringLiteral("kolvera")));
        qint64 n = -1;
        db.transaction(Database::Mode::Read, [&](Sql& s) { n = s.scalar(sql).toLongLong(); });
        return n;
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(pg.start(QString(), &error, {QStringLiteral("fsync=off")}), qPrintable(error));
        QVERIFY2(pg.createDatabase(QStringLiteral("kolvera"), &error), qPrintable(error));
        url = pg.url(QStringLiteral("kolvera"));
        // The first fills the new database; the second finds it filled.
        QVERIFY2(a.start(url, PgCluster::freePort(),
                         {QStringLiteral("--demo"), QStringLiteral("--stock"), QStringLiteral("60")}, &error),
                 qPrintable(error));
        QVERIFY2(b.start(url, PgCluster::freePort(), {QStringLiteral("--demo")}, &error), qPrintable(error));
        QVERIFY2(lb.start(pg.socketDir(), PgCluster::freePort(), {a.port(), b.port()}, &error),
                 qPrintable(error));
    }

    void cleanupTestCase() {
        lb.stop();
        a.stop();
        b.stop();
        pg.stop();
    }

    void basketWrittenThroughOneIsReadThroughTheOther() {
        const int customer = 1004;
        Client viaA(a.port()), viaB(b.port());
        auto mgr = [](Client& c) {
            auto s = c.p->BuyukGetir(QLatin1String(demo::kManagerIdentity));
            s->SetCARINO(1004);
            return s;
        };
        QCOMPARE(viaA.p->SepetEkle2(mgr(viaA), customer, 10007, {}, {}, 3, 20, 10, 0, 2, 0, 0, 0, 0), 1);
        auto t = viaB.p->SepetVer2(customer);
        QVERIFY(t->rowCount > 0);
        const qsizetype before = t->rowCount;
        // Through the balancer: two connections go to the two processes in turn.
        Client h1(lb.port()), h2(lb.port());
        QCOMPARE(h1.p->SepetEkle2(mgr(h1), customer, 10008, {}, {}, 2, 20, 10, 0, 2, 0, 0, 0, 0), 1);
        QCOMPARE(h2.p->SepetVer2(customer)->rowCount, before + 1);
        QCOMPARE(h2.p->SepetHepsiniSil(mgr(h2)), 1);
        QCOMPARE(h1.p->SepetVer2(customer)->rowCount, 0);
    }

    void orderNumbersStayUniqueWithBothWriting() {
        const int rounds = 6;
        const qint64 ordersBefore = count(QStringLiteral("SELECT COUNT(*) FROM siparisler"));
        std::atomic<int> failures{0};
        std::vector<std::unique_ptr<QThread>> workers;
        for (int customer = 1001; customer <= 1006; ++customer)
            workers.push_back(std::unique_ptr<QThread>(QThread::create([&, customer] {
                try {
                    Client h(lb.port());
                    auto mgr = h.p->BuyukGetir(QLatin1String(demo::kManagerIdentity));
                    mgr->SetCARINO(customer);
                    h.p->SepetHepsiniSil(mgr->Kopya());
                    for (int i = 0; i < rounds; ++i) {
                        for (int k = 0; k < 2; ++k)
                            if (h.p->SepetEkle2(mgr->Kopya(), customer, 10001 + k + i, {}, {}, 1, 20, 10, 0,
                                                2, 0, 0, 0, 0) != 1)
                                ++failures;
                        if (!h.p->SiparisKaydet(mgr->Kopya(), customer, 1, 2, QStringLiteral("ölçek"), 4, 4))
                            ++failures;
                    }
                } catch (const wire::Error& e) {
                    qWarning("%s", qPrintable(e.message()));
                    ++failures;
                }
            })));
        for (auto& w : workers)
            w->start();
        for (auto& w : workers)
            QVERIFY(w->wait(120000));
        QCOMPARE(failures.load(), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM siparisler")), ordersBefore + 6 * rounds);
        // Each order holds its own two lines.
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM siparis_satirlari l JOIN siparisler o ON o.idno = "
                                 "l.idno WHERE o.mesaj = 'ölçek'")),
            6 * rounds * 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM siparisler o WHERE mesaj = 'ölçek' AND (SELECT "
                                      "COUNT(*) FROM siparis_satirlari l WHERE l.idno = o.idno) <> 2")),
                 0);
    }

    void killedProcessLosesOnlyItsOwnCalls() {
        const int customer = 1005, clients = 8, each = 30;
        const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = 1005"));
        std::atomic<int> ok{0}, failed{0};
        std::vector<std::unique_ptr<QThread>> workers;
        for (int t = 0; t < clients; ++t)
            workers.push_back(std::unique_ptr<QThread>(QThread::create([&] {
                std::unique_ptr<Client> h;
                std::unique_ptr<TSonucBilgisi> mgr;
                int mine = 0;
                for (int attempt = 0; mine < each && attempt < each * 4; ++attempt) {
                    try {
                        if (!h) {
                            h = std::make_unique<Client>(lb.port());
                            mgr = h->p->BuyukGetir(QLatin1String(demo::kManagerIdentity));
                            mgr->SetCARINO(customer);
                        }
                        if (h->p->SepetEkle2(mgr->Kopya(), customer, 10001 + attempt % 60, {}, {}, 1, 20, 10,
                                             0, 2, 0, 0, 0, 0) == 1) {
                            ++mine;
                            ++ok;
                        }
                    } catch (const wire::Error&) {
                        ++failed; // the call in flight (or the reconnect) met the killed process
                        h.reset();
                        QThread::msleep(100);
                    }
                }
            })));
        for (auto& w : workers)
            w->start();
        QTRY_VERIFY_WITH_TIMEOUT(ok.load() >= clients * each / 4, 60000);
        a.kill();
        for (auto& w : workers)
            QVERIFY(w->wait(120000));
        QCOMPARE(ok.load(), clients * each); // every client got all its lines in, through the other
        QVERIFY(failed.load() >= 1);         // the kill did meet calls
        // Only those, and new connections that met the dead process before haproxy took it out.
        QVERIFY2(failed.load() <= clients * 10, qPrintable(QString::number(failed.load())));
        const qint64 lines = count(QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = 1005")) - before;
        // A call cut off before its answer was either committed or not; nothing else is lost or doubled.
        QVERIFY2(lines >= ok.load() && lines <= ok.load() + failed.load(),
                 qPrintable(QStringLiteral("%1 lines, %2 answered, %3 cut off")
                                .arg(lines)
                                .arg(ok.load())
                                .arg(failed.load())));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(DISTINCT sirano) FROM sepet")),
                 count(QStringLiteral("SELECT COUNT(*) FROM sepet")));
        Client after(lb.port());
        QCOMPARE(after.p->EchoString(QStringLiteral("hâlâ")), QStringLiteral("hâlâ"));
    }
};

QTEST_MAIN(TestScaleOut)
#include "test_scaleout.moc"
