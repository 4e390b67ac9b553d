// The application server's limits against a real kolvera-sunucu process: memory stays bounded
// when clients send large calls and never read, one address cannot take every connection, and
// a peer that is slow to say hello or to finish a frame is dropped.
#include "server/connection.h"
#include "server/proxy.h"
#include "wire/codec.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>

namespace {

quint16 freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// A kolvera-sunucu process on a free port, with extra options; stopped with the object.
class ServerProcess {
public:
    ServerProcess(const QString& dbPath, const QStringList& extra) {
        port = freePort();
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.start(qEnvironmentVariable("KOLVERA_SUNUCU"),
                   QStringList{QStringLiteral("--db"), dbPath, QStringLiteral("--port"),
                               QString::number(port), QStringLiteral("--web-port"), QStringLiteral("0"),
                               QStringLiteral("--quiet")} +
                       extra);
    }
    ~ServerProcess() {
        proc.terminate();
        if (!proc.waitForFinished(10000)) proc.kill();
    }
    // Waits until the server answers a hello.
    bool ready() {
        for (int i = 0; i < 200; ++i) {
            auto c = client();
            try {
                c->open();
                return true;
            } catch (const wire::Error&) {
                QTest::qWait(100);
            }
        }
        return false;
    }
    std::unique_ptr<Connection> client() const {
        auto c = std::make_unique<Connection>();
        c->params()[QLatin1String(Connection::kHostName)] = QStringLiteral("127.0.0.1");
        c->params()[QLatin1String(Connection::kPort)] = QString::number(port);
        c->setReadTimeout(20000);
        return c;
    }
    // A number from /proc/<pid>/status, in KiB ("VmRSS", "VmHWM", "Threads").
    qint64 status(const char* key) const {
        QFile f(QStringLiteral("/proc/%1/status").arg(proc.processId()));
        if (!f.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(QByteArray(key) + ':'))
                return line.mid(qsizetype(strlen(key)) + 1).trimmed().split(' ').first().toLongLong();
        return -1;
    }
    QProcess proc;
    quint16 port = 0;
};

QByteArray frameOf(const QByteArray& body) {
    QByteArray f(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), reinterpret_cast<uchar*>(f.data()));
    return f + body;
}

QByteArray echoCall(const QString& text) {
    wire::Message m;
    m.op = wire::Op::Call;
    m.method = QStringLiteral("TServerMethods1.EchoString");
    m.params = {text};
    return frameOf(wire::encodeMessage(m));
}

// A connection logged in as the demo manager.
std::unique_ptr<Connection> manager(const ServerProcess& server) {
    auto c = server.client();
    c->params()[QLatin1String(Connection::kIdentity)] = QStringLiteral("DEMO-MUDUR");
    c->params()[QLatin1String(Connection::kAuthUser)] = QStringLiteral("MUDUR");
    c->params()[QLatin1String(Connection::kAuthPassword)] = QStringLiteral("1234");
    return c;
}

// A socket that has said hello, ready for calls.
std::unique_ptr<QTcpSocket> helloSocket(quint16 port) {
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, port);
    if (!s->waitForConnected(5000)) return nullptr;
    wire::writeFrame(*s, wire::encodeMessage(wire::helloMessage(QStringLiteral("t"))));
    if (wire::decodeMessage(wire::readFrame(*s, 1 << 16, 5000)).op != wire::Op::Hello) return nullptr;
    return s;
}

} // namespace

class TestServerLimits : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY2(QFile::exists(qEnvironmentVariable("KOLVERA_SUNUCU")), "KOLVERA_SUNUCU");
    }

    // Eight clients each send one 60 MB EchoString and never read the answer. The server's
    // resident memory stays under 300 MB all along, and a small client is answered meanwhile.
    void memoryStaysBoundedWhenClientsDoNotRead() {
        ServerProcess server(dir.filePath(QStringLiteral("m.db")),
                             {QStringLiteral("--write-timeout"), QStringLiteral("3")});
        QVERIFY(server.ready());
        const qint64 before = server.status("VmRSS");
        const QByteArray big = echoCall(QString(60'000'000, QLatin1Char('a')));

        struct Attacker {
            std::unique_ptr<QTcpSocket> socket;
            qsizetype sent = 0;
            bool closed = false;
        };
        std::vector<Attacker> attackers(8);
        for (auto& a : attackers) {
            a.socket = helloSocket(server.port);
            QVERIFY(a.socket);
        }
        auto small = server.client();
        small->open();
        TServerMethods1Client proxy(small.get());

        int answered = 0;
        qint64 peak = 0;
        QDeadlineTimer deadline(240000);
        for (;;) {
            // Send what each socket takes without blocking; never read.
            std::vector<pollfd> fds;
            for (auto& a : attackers)
                if (!a.closed)
                    fds.push_back({int(a.socket->socketDescriptor()),
                                   short(POLLRDHUP | (a.sent < big.size() ? POLLOUT : 0)), 0});
            if (fds.empty() || deadline.hasExpired()) break;
            ::poll(fds.data(), nfds_t(fds.size()), 100);
            size_t k = 0;
            for (auto& a : attackers) {
                if (a.closed) continue;
                const pollfd& p = fds[k++];
                if (p.revents & (POLLERR | POLLHUP | POLLRDHUP)) {
                    // The server ended the connection; the answer stays unread.
                    a.closed = true;
                } else if (a.sent < big.size() && (p.revents & POLLOUT)) {
                    const ssize_t n = ::send(p.fd, big.constData() + a.sent, size_t(big.size() - a.sent),
                                             MSG_DONTWAIT | MSG_NOSIGNAL);
                    if (n > 0)
                        a.sent += n;
                    else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                        a.closed = true;
                }
            }
            peak = std::max(peak, server.status("VmRSS"));
            // Everyone else is still served.
            QCOMPARE(proxy.EchoString(QStringLiteral("küçük")), QStringLiteral("küçük"));
            ++answered;
        }
        QVERIFY2(!deadline.hasExpired(), "the attack did not end");
        peak = std::max(peak, server.status("VmHWM"));
        qInfo("resident memory: %lld KiB before, peak %lld KiB; %d small calls answered", before, peak,
              answered);
        QVERIFY(answered > 0);
        QVERIFY2(peak < 300 * 1024, qPrintable(QString::number(peak)));
        QCOMPARE(proxy.EchoString(QStringLiteral("son")), QStringLiteral("son"));
    }

    // A large frame without room in the memory budget is read away and refused with a text, and
    // the connection goes on: one that can never fit at once, and one that waited its whole frame
    // time while another connection held the room (its unread answer).
    void frameWithoutRoomIsRefused_data() {
        QTest::addColumn<QString>("budgetMb");
        QTest::addColumn<int>("heldBy"); // characters of the call holding the room; 0: none
        QTest::addColumn<int>("size");   // characters of the refused call
        QTest::newRow("larger than the budget") << QStringLiteral("16") << 0 << 5'000'000;
        QTest::newRow("no room within its frame time") << QStringLiteral("64") << 14'000'000 << 14'000'000;
    }

    void frameWithoutRoomIsRefused() {
        QFETCH(QString, budgetMb);
        QFETCH(int, heldBy);
        QFETCH(int, size);
        ServerProcess server(dir.filePath(QStringLiteral("b%1.db").arg(heldBy)),
                             {QStringLiteral("--memory-budget"), budgetMb, QStringLiteral("--frame-timeout"),
                              QStringLiteral("3")});
        QVERIFY(server.ready());
        std::unique_ptr<QTcpSocket> holder;
        if (heldBy > 0) {
            // Its answer stays unread, so it keeps its size of the budget while the next frame waits.
            holder = helloSocket(server.port);
            QVERIFY(holder);
            holder->setReadBufferSize(1024);
            holder->write(echoCall(QString(heldBy, QLatin1Char('h'))));
            while (holder->bytesToWrite() > 0)
                QVERIFY(holder->waitForBytesWritten(10000));
            QVERIFY(holder->waitForReadyRead(20000)); // the answer is on its way
        }
        auto s = helloSocket(server.port);
        QVERIFY(s);
        const QByteArray call = echoCall(QString(size, QLatin1Char('b')));
        s->write(call);
        while (s->bytesToWrite() > 0)
            QVERIFY(s->waitForBytesWritten(20000));
        const wire::Message refused = wire::decodeMessage(wire::readFrame(*s, 1 << 20, 20000));
        QCOMPARE(refused.op, wire::Op::Error);
        QCOMPARE(refused.message,
                 QStringLiteral("Sunucu şu anda bu büyüklükte bir çağrıyı alamıyor (%1 bayt); daha sonra "
                                "yeniden deneyin")
                     .arg(call.size() - 4));
        s->write(echoCall(QStringLiteral("küçük")));
        QCOMPARE(wire::decodeMessage(wire::readFrame(*s, 1 << 20, 5000)).result,
                 wire::Value{QStringLiteral("küçük")});
    }

    // One address holds at most its share of connections; a freed place can be taken again.
    void connectionsPerAddress() {
        ServerProcess server(dir.filePath(QStringLiteral("a.db")),
                             {QStringLiteral("--max-per-address"), QStringLiteral("4")});
        QVERIFY(server.ready());
        // Opens a connection, trying again while the server has not yet given back a place
        // that a closed connection held.
        auto openSoon = [&](Connection& c) {
            for (int i = 0; i < 100; ++i) {
                try {
                    c.open();
                    return true;
                } catch (const wire::Error&) {
                    QTest::qWait(100);
                }
            }
            return false;
        };
        std::vector<std::unique_ptr<Connection>> held;
        for (int i = 0; i < 4; ++i) {
            held.push_back(server.client());
            QVERIFY(openSoon(*held.back()));
        }
        auto fifth = server.client();
        QVERIFY_THROWS_EXCEPTION(wire::TransportError, fifth->open());
        held.pop_back();
        QVERIFY(openSoon(*fifth));
        TServerMethods1Client p(fifth.get());
        QCOMPARE(p.EchoString(QStringLiteral("yer açıldı")), QStringLiteral("yer açıldı"));
    }

    // Idle connections hold no thread: with 300 logged-in connections open the server runs the
    // same threads as before them, in about the same memory, and every connection still answers a
    // call that needs its login.
    void idleConnectionsHoldNoThread() {
        ServerProcess server(dir.filePath(QStringLiteral("i.db")),
                             {QStringLiteral("--demo"), QStringLiteral("--stock"), QStringLiteral("50"),
                              QStringLiteral("--workers"), QStringLiteral("4"),
                              QStringLiteral("--max-per-address"), QStringLiteral("400")});
        QVERIFY(server.ready());
        auto first = manager(server);
        first->open();
        std::unique_ptr<TSonucBilgisi> who =
            TServerMethods1Client(first.get()).BuyukGetir(QStringLiteral("DEMO-MUDUR"));
        QVERIFY(who);
        const int basket = TServerMethods1Client(first.get()).SepetSayisi(who->Kopya());
        const qint64 threads = server.status("Threads"), rss = server.status("VmRSS");

        std::vector<std::unique_ptr<Connection>> idle;
        for (int i = 0; i < 300; ++i) {
            idle.push_back(manager(server));
            idle.back()->open();
        }
        for (auto& c : idle)
            QCOMPARE(TServerMethods1Client(c.get()).SepetSayisi(who->Kopya()), basket);
        qInfo("300 idle connections: threads %lld -> %lld, resident memory %lld -> %lld KiB", threads,
              server.status("Threads"), rss, server.status("VmRSS"));
        QCOMPARE(server.status("Threads"), threads);
        QVERIFY2(server.status("VmRSS") - rss < 16 * 1024, "memory grew with the idle connections");
    }

    // A client that sends its call a byte at a time holds no worker: with one worker, another
    // client is answered between every two of its bytes, and the slow call is answered once whole.
    void slowSenderHoldsNoWorker() {
        ServerProcess server(dir.filePath(QStringLiteral("w.db")),
                             {QStringLiteral("--workers"), QStringLiteral("1")});
        QVERIFY(server.ready());
        auto slow = helloSocket(server.port);
        QVERIFY(slow);
        auto other = server.client();
        other->open();
        TServerMethods1Client proxy(other.get());
        const QByteArray frame = echoCall(QStringLiteral("yavaş"));
        for (qsizetype sent = 0; sent < frame.size(); ++sent) {
            slow->write(frame.constData() + sent, 1);
            QVERIFY(slow->waitForBytesWritten(5000));
            QTest::qWait(100);
            QCOMPARE(proxy.EchoString(QString::number(sent)), QString::number(sent));
        }
        const wire::Message answer = wire::decodeMessage(wire::readFrame(*slow, 1 << 20, 10000));
        QCOMPARE(answer.result, wire::Value{QStringLiteral("yavaş")});
    }

    // A peer that never says hello, and one that sends a frame a byte at a time, are dropped:
    // the times bound the whole hello and the whole frame, not each wait.
    void slowPeersAreDropped() {
        ServerProcess server(dir.filePath(QStringLiteral("s.db")),
                             {QStringLiteral("--hello-timeout"), QStringLiteral("1"),
                              QStringLiteral("--frame-timeout"), QStringLiteral("2")});
        QVERIFY(server.ready());
        QTcpSocket silent;
        silent.connectToHost(QHostAddress::LocalHost, server.port);
        QVERIFY(silent.waitForConnected(5000));
        QVERIFY(silent.state() != QAbstractSocket::UnconnectedState);
        QTRY_VERIFY_WITH_TIMEOUT(silent.state() == QAbstractSocket::UnconnectedState, 30000);

        auto slow = helloSocket(server.port);
        QVERIFY(slow);
        const QByteArray frame = echoCall(QString(200, QLatin1Char('c')));
        qsizetype sent = 0;
        // One byte every 100 ms would take over 20 s; the server ends it long before.
        while (sent < frame.size() && slow->state() == QAbstractSocket::ConnectedState) {
            slow->write(frame.constData() + sent, 1);
            slow->waitForBytesWritten(1000);
            ++sent;
            slow->waitForReadyRead(100);
        }
        QVERIFY2(sent < frame.size(), "the whole frame went through");
        QCOMPARE(slow->state(), QAbstractSocket::UnconnectedState);
    }
};

QTEST_GUILESS_MAIN(TestServerLimits)
#include "test_server_limits.moc"
