// Connecting with retries against loopback ports where no application server answers.

#include "boxes.h"
#include "common/utils.h"
#include "server/connection.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// Asks the system for a free loopback port, then releases it at once so that nothing listens there
// when the test connects; 0 means listening failed, and the caller rejects that.
quint16 unusedLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Writes host and port as strings into the connection's parameter map, with the port through
// QString::number, so 9090 becomes "9090".
void pointAt(Connection& c, quint16 port) {
    c.params()[Connection::kHostName] = QStringLiteral("127.0.0.1");
    c.params()[Connection::kPort] = QString::number(port);
}

// Runs f on a worker thread while this thread's event loop keeps going (the worker's box is
// shown here).
void onWorker(const std::function<void()>& f) {
    // The nested loop runs this thread's events until the worker finishes, so BoxAnswerer's timer
    // keeps firing here while the worker is blocked. The unique_ptr deletes the thread only after
    // finished has fired.
    std::unique_ptr<QThread> worker(QThread::create(f));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
}

} // namespace

class TestBaglan : public QObject {
    Q_OBJECT

private slots:
    void closedPort_data();
    void closedPort();
    void attemptsCounted();
};

// Each row gives whether Baglan is asked to report, whether it runs on a worker thread, and how
// many boxes the answerer must have seen afterwards.
void TestBaglan::closedPort_data() {
    QTest::addColumn<bool>("report");
    QTest::addColumn<bool>("fromWorker");
    QTest::addColumn<int>("boxes");
    QTest::newRow("reporting") << true << false << 1;
    QTest::newRow("silent") << false << false << 0;
    QTest::newRow("reporting from a worker") << true << true << 1;
}

void TestBaglan::closedPort() {
    QFETCH(bool, report);
    QFETCH(bool, fromWorker);
    QFETCH(int, boxes);

    const quint16 port = unusedLoopbackPort();
    QVERIFY(port != 0);
    Connection c;
    pointAt(c, port);
    c.setConnectTimeout(1000);

    // It is made before the call, so its 10 ms timer is already running when Baglan blocks in the
    // box's own event loop, and the box gets found and closed with Ok.
    BoxAnswerer answerer(QMessageBox::Ok);
    // Starts true so that the check below proves Baglan itself returned false.
    bool opened = true;
    if (fromWorker)
        onWorker([&] { opened = Baglan(c, report); });
    else
        opened = Baglan(c, report);

    QVERIFY(!opened);
    QVERIFY(!c.isOpen());
    // A silent row must see no box, and a reporting row exactly one from either thread; each box
    // seen must carry the MesajVer object name, the "Hata" title and the kBaglanamadiMesaji text.
    QCOMPARE(answerer.seen().size(), boxes);
    for (const SeenBox& box : answerer.seen()) {
        QCOMPARE(box.objectName, QStringLiteral("MesajVer"));
        QCOMPARE(box.title, QStringLiteral("Hata"));
        QCOMPARE(box.text, kBaglanamadiMesaji);
    }
}

void TestBaglan::attemptsCounted() {
    // Something listens but drops every connection at once: each attempt reaches it, so the
    // listener counts the attempts.
    std::atomic<bool> stop = false;
    std::atomic<int> accepted = 0;
    std::atomic<quint16> port = 0;
    // A plain std::thread with its own QTcpServer, blocking in waitForNewConnection, needs no
    // event loop and keeps accepting while the test thread sits inside Baglan.
    std::thread listener([&] {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            // 1 rather than 0, so the spin below still ends when listening fails.
            port = 1;
            return;
        }
        port = server.serverPort();
        // The 20 ms wait bounds how long join takes after stop is set.
        while (!stop) {
            if (server.waitForNewConnection(20)) {
                // Drains every pending connection, aborting each at once; each one counts as one
                // attempt.
                while (QTcpSocket* s = server.nextPendingConnection()) {
                    s->abort();
                    delete s;
                    ++accepted;
                }
            }
        }
    });
    // Spins until the listener has published its port or the failure value.
    while (port == 0)
        QThread::yieldCurrentThread();

    Connection c;
    pointAt(c, port);
    c.setConnectTimeout(1000);
    const bool opened = Baglan(c, false);
    // Set only after Baglan returns, so no attempt is missed.
    stop = true;
    listener.join();

    QVERIFY(!opened);
    // With report false no box appears, and exactly 11 attempts must have reached the listener.
    QCOMPARE(accepted.load(), 11);
}

QTEST_MAIN(TestBaglan)
#include "test_baglan.moc"
