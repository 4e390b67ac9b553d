// Server access through the real listener on loopback: every value kind, streams read as
// they arrive, command reuse, hostile peers on both sides, and the background-call contract.
#include "server.h"
#include "server/async.h"
#include "server/connection.h"
#include "server/proxy.h"
#include "wire/codec.h"

#include <QCborStreamWriter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// A device that produces its bytes slowly, counting how many it has handed out.
class SlowSource : public QIODevice {
public:
    // The device opens itself, so the server can read from it without opening it first.
    SlowSource(qint64 size, std::atomic<qint64>* produced)
        : size_(size)
        , produced_(produced) {
        open(ReadOnly);
    }
    // Sequential, so a reader cannot seek and has to take the bytes in order as they are produced.
    bool isSequential() const override { return true; }

protected:
    // Every read sleeps 30 ms, then fills the buffer with each byte's position modulo 256; byte
    // 300 holds 44. The position is published to the shared atomic so the test thread can see how
    // far the server has got.
    qint64 readData(char* data, qint64 maxlen) override {
        QThread::msleep(30);
        const qint64 n = std::min(maxlen, size_ - pos_);
        for (qint64 i = 0; i < n; ++i)
            data[i] = char((pos_ + i) & 0xff);
        pos_ += n;
        produced_->store(pos_);
        return n;
    }
    // Writes are refused; the device is read-only.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 size_, pos_ = 0;
    std::atomic<qint64>* produced_;
};

// Only sets the loopback host, the port and a 5 s read timeout. The connection is not opened, so
// each test opens it itself or checks the failure of open().
std::unique_ptr<Connection> connectTo(quint16 port) {
    auto c = std::make_unique<Connection>();
    c->params()[QLatin1String(Connection::kHostName)] = QStringLiteral("127.0.0.1");
    c->params()[QLatin1String(Connection::kPort)] = QString::number(port);
    c->setReadTimeout(5000);
    return c;
}

// Same length prefix as writeFrame: four big-endian bytes giving the body size.
QByteArray frameOf(const QByteArray& body) {
    QByteArray f(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), reinterpret_cast<uchar*>(f.data()));
    return f + body;
}

// A fake server that answers the hello and then sends fixed bytes for the first call.
class FakeServer : public QThread {
public:
    // With answerHello false, the fixed bytes are sent in place of the hello reply. This is how
    // the protocol-version and refused-hello cases are built.
    explicit FakeServer(QByteArray answer, bool answerHello = true)
        : answer_(std::move(answer))
        , answerHello_(answerHello) {
        listener_.listen(QHostAddress::LocalHost, 0);
        port = listener_.serverPort();
        listener_.moveToThread(this);
    }
    ~FakeServer() override { wait(); }
    quint16 port = 0;

protected:
    void run() override {
        // Waits 5 s for the single client; if none comes, the thread ends and the destructor's
        // wait() returns.
        if (!listener_.waitForNewConnection(5000)) return;
        std::unique_ptr<QTcpSocket> s(listener_.nextPendingConnection());
        try {
            wire::readFrame(*s, 1 << 20, 5000);
            if (answerHello_) {
                wire::writeFrame(*s, wire::encodeMessage(wire::helloMessage(QStringLiteral("fake"), {})));
                s->waitForBytesWritten(1000);
                wire::readFrame(*s, 1 << 20, 5000);
            }
            // The answer goes out unframed, so truncated or oversized frames can be sent exactly
            // as written.
            s->write(answer_);
            s->waitForBytesWritten(1000);
        } catch (...) {
        }
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(1000);
    }

private:
    QTcpServer listener_;
    QByteArray answer_;
    bool answerHello_;
};

} // namespace

// One in-process ReferenceServer serves most tests. `produced` is shared with the ResimVer5
// handler so a test can see how much of a stream exists on the server side.
class TestServerAccess : public QObject {
    Q_OBJECT

    std::unique_ptr<ReferenceServer> server;
    std::atomic<qint64> produced{0};

private slots:
    void initTestCase() {
        ServerOptions o;
        // Port 0 lets the server choose; tests read the chosen port from server->port().
        o.port = 0;
        o.log = false;
        auto ctx = std::make_shared<ServerContext>(o);
        auto& d = ctx->dispatcher;
        // Test handlers, one per value kind of the catalogue.
        d.add("BuyukGetir", [](ServerCall& c) {
            TSonucBilgisi s;
            s.SetBILGISAYARID(c.str(0));
            s.SetADI(QStringLiteral("BAYİ"));
            s.SetVarmi(true);
            s.SetVersion(5);
            c.result = wire::JsonText{s.toJson()};
        });
        // Two out values set by name and a result of 1. KurlariAl's client must map them onto its
        // usd and eur references.
        d.add("KurlariAl", [](ServerCall& c) {
            c.setOut("usd", 32.1234);
            c.setOut("eur", 35.5);
            c.result = qint64(1);
        });
        // True only if a record arrived, its CARINO equals parameter 1, and parameter 4 is exactly
        // the text with CR LF. A null record therefore answers false.
        d.add("SiparisKaydet", [](ServerCall& c) {
            auto bb = c.record<TSonucBilgisi>(0);
            c.result = bb && bb->CARINO() == c.i32(1) && c.str(4) == QStringLiteral("iki\r\nsatır");
        });
        // Builds a table with c.i32(0) rows where row i is (i + 1, "Satır i", i * 1.5). For a
        // count of 3, the last row is 3, "Satır 2", 3.0.
        d.add("SepetVer2", [](ServerCall& c) {
            auto t = std::make_shared<ColumnStore>();
            t->addColumn(QStringLiteral("SIRANO"), FieldType::Integer);
            t->addColumn(QStringLiteral("STOKADI"), FieldType::Text);
            t->addColumn(QStringLiteral("TUTAR"), FieldType::Float);
            for (int i = 0; i < c.i32(0); ++i)
                t->appendRow({i + 1, QStringLiteral("Satır %1").arg(i), i * 1.5});
            c.result = t;
        });
        // A JSON array of two elements of different kinds; the client only has to count them.
        d.add("CarileriVer", [](ServerCall& c) { c.result = wire::JsonText{R"([{"a":1},2])"}; });
        d.add("SiparisAytintisiDip", [](ServerCall& c) { c.result = std::monostate{}; });
        // Streams `size` bytes from a SlowSource. The lambda captures `this` so the device can
        // report into `produced`.
        d.add("ResimVer5", [this](ServerCall& c) {
            const qint64 size = c.i32(0);
            c.setStream(std::make_unique<SlowSource>(size, &produced), size);
        });
        // A 3000-byte stream together with an out value, so a stream and its out values travel in
        // the same answer.
        d.add("BelgeIndir", [](ServerCall& c) {
            c.setStream(QByteArray(3000, 'b'));
            c.setOut("adi", QStringLiteral("fiyat listesi.pdf"));
        });
        server = std::make_unique<ReferenceServer>(ctx);
        // The server's error text is shown if it fails to start.
        QVERIFY2(server->start(), qPrintable(server->error()));
    }

    void cleanupTestCase() { server.reset(); }

    void everyKindRoundTrips() {
        auto c = connectTo(server->port());
        c->open();
        TServerMethods1Client p(c.get());
        // The non-BMP character needs a surrogate pair in QString. Reversing "ab𝄞" to "𝄞ba" shows
        // the pair is kept whole.
        QCOMPARE(p.EchoString(QStringLiteral("Çağrı ğüşıöç 𝄞")), QStringLiteral("Çağrı ğüşıöç 𝄞"));
        QCOMPARE(p.ReverseString(QStringLiteral("ab𝄞")), QStringLiteral("𝄞ba"));

        auto rec = p.BuyukGetir(QStringLiteral("WD-77"));
        QVERIFY(rec);
        QCOMPARE(rec->BILGISAYARID(), QStringLiteral("WD-77"));
        QCOMPARE(rec->ADI(), QStringLiteral("BAYİ"));
        QVERIFY(rec->Varmi());

        double usd = 0, eur = 0;
        // The out values land in the reference arguments; the result is returned separately.
        QCOMPARE(p.KurlariAl(usd, eur), 1);
        QCOMPARE(usd, 32.1234);
        QCOMPARE(eur, 35.5);

        TSonucBilgisi mine;
        mine.SetCARINO(120);
        // A copy of the record is sent. The check after the null case confirms that `mine` still
        // holds 120.
        QVERIFY(p.SiparisKaydet(mine.Kopya(), 120, 1, 2, QStringLiteral("iki\r\nsatır"), 3, 4));
        // A null record is sent as null and the handler answers false.
        QVERIFY(!p.SiparisKaydet(nullptr, 120, 1, 2, QString(), 3, 4)); // no record sends null
        QCOMPARE(mine.CARINO(), 120);

        auto t = p.SepetVer2(3);
        QCOMPARE(t->rowCount, 3);
        QCOMPARE(t->columns[1].textAt(2), QStringLiteral("Satır 2"));
        QCOMPARE(t->columns[2].doubleAt(2), 3.0);
        // An empty table must still arrive with a row count of zero.
        QCOMPARE(p.SepetVer2(0)->rowCount, 0);

        QCOMPARE(p.CarileriVer().size(), 2);
        // A null object result gives a null pointer on the client side.
        QVERIFY(!p.SiparisAytintisiDip(0, 1)); // a null object result gives no object

        qint64 size = -1;
        QString adi;
        // The stream's size and the "adi" out value are written into the two references.
        auto s = p.BelgeIndir(9, size, adi);
        QCOMPARE(size, 3000);
        QCOMPARE(adi, QStringLiteral("fiyat listesi.pdf"));
        QCOMPARE(s->readAll(), QByteArray(3000, 'b'));
    }

    void unsupportedMethodIsAClearErrorAndTheConnectionGoesOn() {
        // The server answers the unsupported call with a ServerError. The same connection must
        // then still serve EchoString.
        auto c = connectTo(server->port());
        c->open();
        TServerMethods1Client p(c.get());
        try {
            p.DosyaListesi();
            QFAIL("no error");
        } catch (const wire::ServerError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Bu sunucu TServerMethods1.DosyaListesi metodunu desteklemiyor"));
        }
        QCOMPARE(p.EchoString(QStringLiteral("hâlâ")), QStringLiteral("hâlâ"));
    }

    void commandIsPreparedOnceAndReused() {
        // preparedCommands counts distinct methods used on this client. Two EchoString calls leave
        // it at 1, and a new method raises it to 2.
        auto c = connectTo(server->port());
        c->open();
        TServerMethods1Client p(c.get());
        p.EchoString(QStringLiteral("a"));
        p.EchoString(QStringLiteral("b"));
        QCOMPARE(p.preparedCommands(), 1);
        p.ReverseString(QStringLiteral("c"));
        QCOMPARE(p.preparedCommands(), 2);
    }

    void streamIsReadAsItArrives() {
        // Reading as it arrives is shown by getting the first 1024 bytes while the server's
        // counter is still below the total.
        auto c = connectTo(server->port());
        c->open();
        TServerMethods1Client p(c.get());
        produced = 0;
        // Forty chunks, each taking at least one 30 ms read on the server side.
        const qint64 total = 40 * wire::kStreamChunk; // about 40 slow reads on the server side
        qint64 boy = 0;
        auto s = p.ResimVer5(qint32(total), boy);
        QCOMPARE(boy, total);
        char buf[1024];
        QCOMPARE(s->read(buf, sizeof buf), qint64(sizeof buf));
        // The first block is in the caller's hands while the server is still producing.
        QVERIFY(produced.load() < total);
        qint64 got = sizeof buf;
        // Each block must start with its offset modulo 256, matching SlowSource's pattern. A short
        // read ends the loop, because it can only be the tail.
        for (qint64 n; (n = s->read(buf, sizeof buf)) > 0;) {
            QCOMPARE(buf[0], char(got & 0xff));
            got += n;
            if (n < qint64(sizeof buf)) break;
        }
        QCOMPARE(got, total);
    }

    void unreadStreamDoesNotDisturbTheNextCall() {
        // Only 10 of 3000 bytes are read before the next call. That call must still get its own
        // answer, and the stream then reports atEnd.
        auto c = connectTo(server->port());
        c->open();
        TServerMethods1Client p(c.get());
        qint64 size = 0;
        QString adi;
        auto s = p.BelgeIndir(1, size, adi);
        char buf[10];
        s->read(buf, 10);
        QCOMPARE(p.EchoString(QStringLiteral("sonra")), QStringLiteral("sonra"));
        QVERIFY(s->atEnd());
    }

    // A call running when the server stops is answered before its connection closes: the client
    // must not count as failed (and send again) a call that was done.
    void runningCallIsAnsweredWhenTheServerStops() {
        // A separate server, so stopping it cannot affect the shared one.
        ServerOptions o;
        o.port = 0;
        o.log = false;
        auto ctx = std::make_shared<ServerContext>(o);
        std::atomic<bool> started{false}, release{false};
        // The handler blocks until `release` is set. This keeps a call running on the server while
        // stop() begins.
        ctx->dispatcher.add("EchoString", [&](ServerCall& c) {
            started = true;
            while (!release)
                QThread::msleep(5);
            c.result = c.str(0);
        });
        ReferenceServer stopping(ctx);
        QVERIFY2(stopping.start(), qPrintable(stopping.error()));
        QString answer, failure;
        // The client call runs on its own thread with its own connection. Any wire::Error is kept
        // in `failure` for checking after the join.
        std::thread caller([&, port = stopping.port()] {
            auto c = connectTo(port);
            try {
                c->open();
                answer = TServerMethods1Client(c.get()).EchoString(QStringLiteral("kaydedildi"));
            } catch (const wire::Error& e) {
                failure = e.message();
            }
        });
        std::thread stopper;
        // Whatever the checks below find, the handler is let go and both threads are joined.
        const auto finish = qScopeGuard([&] {
            // `release` is set before the joins, so a blocked handler returns and both joins can
            // finish. Joinable std::thread objects must not be destroyed, or the program
            // terminates.
            release = true;
            if (stopper.joinable()) stopper.join();
            if (caller.joinable()) caller.join();
        });
        // stop() is started only once the handler is running.
        QTRY_VERIFY_WITH_TIMEOUT(started, 5000);
        // stop() runs on its own thread, so this thread stays free to see ctx->stopping and let
        // the handler go while stop() is in progress.
        stopper = std::thread([&] { stopping.stop(); });
        QTRY_VERIFY_WITH_TIMEOUT(ctx->stopping, 5000);
        // The handler is released only after stopping has begun, so its answer is produced during
        // shutdown.
        release = true;
        stopper.join();
        caller.join();
        QCOMPARE(failure, QString());
        QCOMPARE(answer, QStringLiteral("kaydedildi"));
    }

    void closedPortFailsFastWithTheTransportMessage() {
        // The port is taken and then freed, so nothing listens on it when open() tries.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        auto c = connectTo(port);
        // open() must throw a TransportError and leave the connection closed.
        QVERIFY_THROWS_EXCEPTION(wire::TransportError, c->open());
        QVERIFY(!c->isOpen());
    }

    void cloneKeepsTheParameters() {
        // The clone must carry every parameter, including kContext, but not the open state.
        // Opening the clone leaves the original closed.
        auto c = connectTo(server->port());
        c->params()[QLatin1String(Connection::kContext)] = QStringLiteral("datasnap/");
        auto k = c->clone();
        QCOMPARE(k->params(), c->params());
        QVERIFY(!k->isOpen());
        k->open();
        QVERIFY(k->isOpen());
        QVERIFY(!c->isOpen());
    }

    // Hostile answers: each must end in a clear exception, never a crash or a hang.
    void hostileAnswers_data() {
        // Each row is answer bytes, whether the fake answers the hello first, the client method to
        // call and the exact error text. An empty text accepts any non-empty message.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("helloFirst");
        QTest::addColumn<QString>("method"); // what the client calls
        QTest::addColumn<QString>("text");   // the exact error text, where it matters
        const QString echo = QStringLiteral("EchoString");
        wire::Message r;
        r.op = wire::Op::Result;
        r.result = qint64(5); // EchoString answers text, not a number
        QTest::newRow("wrong kind") << frameOf(wire::encodeMessage(r)) << true << echo
                                    << QStringLiteral("EchoString: sonuç için metin bekleniyordu");
        wire::Message outs;
        outs.op = wire::Op::Result;
        // One out value where EchoString has none.
        outs.out = {qint64(1)};
        outs.result = QStringLiteral("x");
        QTest::newRow("unexpected out value")
            << frameOf(wire::encodeMessage(outs)) << true << echo
            << QStringLiteral("Sunucunun yanıtında 1 çıkış değeri var, 0 bekleniyordu");
        wire::Message rates;
        rates.op = wire::Op::Result;
        // Text where a double is expected for usd.
        rates.out = {QStringLiteral("32,1"), 35.5};
        rates.result = qint64(1);
        QTest::newRow("out parameter of the wrong kind")
            << frameOf(wire::encodeMessage(rates)) << true << QStringLiteral("KurlariAl")
            << QStringLiteral("KurlariAl: usd için ondalık sayı bekleniyordu");
        wire::Message count;
        count.op = wire::Op::Result;
        count.result = QStringLiteral("3");
        QTest::newRow("count as text")
            << frameOf(wire::encodeMessage(count)) << true << QStringLiteral("SepetSayisi")
            << QStringLiteral("SepetSayisi: sonuç için 32 bit tamsayı bekleniyordu");
        wire::Message big;
        big.op = wire::Op::Result;
        // Two to the power 40, which does not fit the client's 32-bit result.
        big.result = qint64(1) << 40;
        QTest::newRow("count past 32 bits")
            << frameOf(wire::encodeMessage(big)) << true << QStringLiteral("SepetSayisi")
            << QStringLiteral("SepetSayisi: sonuç için 32 bit sınırları içinde bir tamsayı bekleniyordu");
        wire::Message rec;
        rec.op = wire::Op::Result;
        // A boolean where the record's JSON was expected.
        rec.result = true;
        QTest::newRow("record as a boolean")
            << frameOf(wire::encodeMessage(rec)) << true << QStringLiteral("BuyukGetir")
            << QStringLiteral("BuyukGetir: sonuç için JSON değeri bekleniyordu");
        QTest::newRow("garbage") << frameOf("\xff\xff\xff") << true << echo << QString();
        // The length prefix announces the largest 32-bit signed size, and the error text reports
        // it against the frame limit.
        QTest::newRow("oversize frame")
            << QByteArray("\x7f\xff\xff\xff", 4) << true << echo
            << QStringLiteral("Çerçeve sınırı aşıldı (2147483647 bayt, sınır 67108864)");
        // The prefix announces 500 bytes, but only 96 body bytes arrive before the peer closes.
        QTest::newRow("cut off") << frameOf(QByteArray(500, 'x')).left(100) << true << echo << QString();
        // No answer at all; the fake just disconnects after the call.
        QTest::newRow("closed") << QByteArray() << true << echo << QString();
        // The last byte of the encoded message is dropped, which cuts the message before its end.
        QByteArray noBreak = wire::encodeMessage(r);
        noBreak.chop(1);
        QTest::newRow("answer map without its break")
            << frameOf(noBreak) << true << echo << QStringLiteral("Çerçeve iletinin ortasında bitiyor");
        wire::Message badHello = wire::helloMessage(QStringLiteral("eski"), {});
        // Sent as the hello reply, with the protocol number changed to 99.
        badHello.proto = 99;
        QTest::newRow("other protocol version")
            << frameOf(wire::encodeMessage(badHello)) << false << echo
            << QStringLiteral("Sunucu başka bir protokol sürümü kullanıyor (istemci 1, sunucu 99)");
        // An error message in place of the hello reply; its text must reach the caller unchanged.
        QTest::newRow("refused hello")
            << frameOf(wire::encodeMessage(wire::errorMessage(QStringLiteral("meşgul")))) << false << echo
            << QStringLiteral("meşgul");
    }

    void hostileAnswers() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, helloFirst);
        QFETCH(QString, method);
        QFETCH(QString, text);
        FakeServer fake(bytes, helloFirst);
        fake.start();
        // A read timeout of 3 s, so a silent or truncated peer ends in an exception and not a
        // hang.
        auto c = connectTo(fake.port);
        c->setReadTimeout(3000);
        try {
            c->open();
            TServerMethods1Client p(c.get());
            // The method is chosen by name, because each kind check belongs to a particular client
            // method.
            if (method == QLatin1String("KurlariAl")) {
                double usd = 0, eur = 0;
                p.KurlariAl(usd, eur);
            } else if (method == QLatin1String("SepetSayisi")) {
                p.SepetSayisi(nullptr);
            } else if (method == QLatin1String("BuyukGetir")) {
                p.BuyukGetir(QStringLiteral("x"));
            } else {
                p.EchoString(QStringLiteral("x"));
            }
            QFAIL("no error");
        } catch (const wire::Error& e) {
            QVERIFY(!e.message().isEmpty());
            if (!text.isEmpty()) QCOMPARE(e.message(), text);
        }
        // After any of these failures, the connection must be closed.
        QVERIFY(!c->isOpen());
    }

    // Hostile requests: the server answers with an error or closes, and goes on serving others.
    void hostileRequests_data() {
        // Rows hold the raw bytes sent after the optional hello, the exact error text if one is
        // required, and whether the server then closes the connection.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("withHello");
        QTest::addColumn<QString>("text"); // the exact error text, where it matters
        QTest::addColumn<bool>("closes");  // the server closes the connection after its answer
        // `message` builds an encoded Call body and `call` frames it, so the broken-map cases can
        // change the body before framing.
        auto message = [](const char* method, std::vector<wire::Value> ps) {
            wire::Message m;
            m.op = wire::Op::Call;
            m.method = QLatin1String(method);
            m.params = std::move(ps);
            return wire::encodeMessage(m);
        };
        auto call = [&](const char* method, std::vector<wire::Value> ps) {
            return frameOf(message(method, std::move(ps)));
        };
        // An empty text accepts any error, or a close.
        const QString any;
        QTest::newRow("call before hello") << call("TServerMethods1.EchoString", {QStringLiteral("x")})
                                           << false << QStringLiteral("Önce hello iletisi beklenir") << true;
        QTest::newRow("garbage before hello") << frameOf("\x01\x02") << false << any << true;
        // The length prefix is far above the server's frame limit.
        QTest::newRow("oversize length") << QByteArray("\x7f\x00\x00\x00", 4) << true << any << true;
        // A frame of zero length ends the connection.
        QTest::newRow("zero length") << QByteArray(4, '\0') << true << any << true;
        // A frame that does not decode gets an error, but the connection goes on.
        QTest::newRow("garbage frame") << frameOf("\xa1\xff") << true << any << false;
        QTest::newRow("unknown method") << call("TServerMethods1.Yok", {}) << true
                                        << QStringLiteral("Bilinmeyen metot: TServerMethods1.Yok") << false;
        QTest::newRow("other class") << call("TBaska.EchoString", {QStringLiteral("x")}) << true
                                     << QStringLiteral("Bilinmeyen metot: TBaska.EchoString") << false;
        // Text where a 32-bit integer parameter is expected.
        QTest::newRow("wrong kind") << call("TServerMethods1.KargolarVer", {QStringLiteral("on")}) << true
                                    << QStringLiteral("gn için 32 bit tamsayı bekleniyordu") << false;
        QTest::newRow("int32 overflow")
            << call("TServerMethods1.SepetVer2", {qint64(1) << 40}) << true
            << QStringLiteral("carino için 32 bit sınırları içinde bir tamsayı bekleniyordu") << false;
        // A number where a boolean parameter is expected.
        QTest::newRow("boolean as a number")
            << call("TServerMethods1.StokAraGetirQen", {QStringLiteral("k"), QString(), QString(), QString(),
                                                        qint64(1), false, false, false, wire::Value{}})
            << true << QStringLiteral("_kampanya için mantıksal değer bekleniyordu") << false;
        QTest::newRow("record as text") << call("TServerMethods1.SepetSayisi", {QStringLiteral("x")}) << true
                                        << QStringLiteral("bil için JSON değeri bekleniyordu") << false;
        QTest::newRow("callback given")
            << call("TServerMethods1.MobilStokaraGeri",
                    {QString(), wire::Value{}, qint64(1), qint64(1), qint64(1)})
            << true << QStringLiteral("geri için boş değer bekleniyordu") << false;
        QTest::newRow("too many params")
            << call("TServerMethods1.EchoString", {QStringLiteral("x"), qint64(1)}) << true
            << QStringLiteral("EchoString 1 parametre ister, 2 geldi") << false;
        // A record naming a class the server does not know.
        QTest::newRow("not a record") << call("TServerMethods1.SiparisKaydet",
                                              {wire::JsonText{"{\"type\":\"baglantiu.TYok\"}"}, qint64(1),
                                               qint64(1), qint64(1), QString(), qint64(1), qint64(1)})
                                      << true << QStringLiteral("Bilinmeyen sınıf: baglantiu.TYok") << false;
        QTest::newRow("record field of the wrong kind")
            << call("TServerMethods1.SiparisKaydet",
                    {wire::JsonText{R"({"type":"baglantiu.TSonucBilgisi","fields":{"FCARINO":"bir"}})"},
                     qint64(1), qint64(1), qint64(1), QString(), qint64(1), qint64(1)})
            << true << QStringLiteral("baglantiu.TSonucBilgisi.FCARINO alanı tamsayı olmalı") << false;
        // A message is one complete map: one cut short is refused and ends the connection.
        QByteArray noBreak = message("TServerMethods1.EchoString", {QStringLiteral("x")});
        // The last byte is dropped, so the map ends before its break.
        noBreak.chop(1);
        QTest::newRow("map without its break")
            << frameOf(noBreak) << true << QStringLiteral("Çerçeve iletinin ortasında bitiyor") << true;
        // A CBOR map that declares five pairs but holds three, so decoding runs out in the middle
        // of the message.
        QByteArray fivePairs;
        {
            // The writer lives in its own block, so it is finished with the buffer before the
            // buffer is framed.
            QCborStreamWriter w(&fivePairs);
            w.startMap(5);
            w.append(QLatin1String("op"));
            w.append(QLatin1String("call"));
            w.append(QLatin1String("method"));
            w.append(QLatin1String("TServerMethods1.EchoString"));
            w.append(QLatin1String("params"));
            w.startArray(1);
            w.append(QLatin1String("x"));
            w.endArray();
        }
        QTest::newRow("map announces five pairs, holds three")
            << frameOf(fivePairs) << true << QStringLiteral("Çerçeve iletinin ortasında bitiyor") << true;
        // A 1000-byte frame is announced, 296 body bytes are sent, and then the client aborts.
        QTest::newRow("half a frame then gone")
            << frameOf(QByteArray(1000, 'x')).left(300) << true << any << true;
    }

    void hostileRequests() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, withHello);
        QFETCH(QString, text);
        QFETCH(bool, closes);
        // A raw socket, so the bytes reach the server exactly as given, without any client-side
        // checks.
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, server->port());
        QVERIFY(s.waitForConnected(2000));
        if (withHello) {
            wire::writeFrame(s, wire::encodeMessage(wire::helloMessage(QStringLiteral("t"))));
            // The hello exchange comes first unless the row is meant to arrive before it.
            QCOMPARE(wire::decodeMessage(wire::readFrame(s, 1 << 20, 2000)).op, wire::Op::Hello);
        }
        s.write(bytes);
        s.waitForBytesWritten(1000);
        // This row has nothing to read back; the client simply disappears.
        if (QByteArray(QTest::currentDataTag()) == "half a frame then gone") {
            s.abort();
        } else {
            try {
                // An Error message is expected, with the exact text when the row gives one.
                const auto m = wire::decodeMessage(wire::readFrame(s, 1 << 20, 3000));
                QCOMPARE(m.op, wire::Op::Error);
                QVERIFY(!m.message.isEmpty());
                if (!text.isEmpty()) QCOMPARE(m.message, text);
            } catch (const wire::TransportError&) {
                // closing the connection is an acceptable answer too, where no text is asked for
                QVERIFY(text.isEmpty() && closes);
            }
            // The connection goes on after a refused call, and ends after a broken message.
            if (closes) {
                // A connection the server ended must fail on the next read.
                QVERIFY_THROWS_EXCEPTION(wire::TransportError, wire::readFrame(s, 1 << 20, 3000));
            } else {
                // A refused call must leave the connection usable, which a follow-up echo on the
                // same socket proves.
                wire::Message echo;
                echo.op = wire::Op::Call;
                echo.method = QStringLiteral("TServerMethods1.EchoString");
                echo.params = {QStringLiteral("devam")};
                wire::writeFrame(s, wire::encodeMessage(echo));
                QCOMPARE(wire::decodeMessage(wire::readFrame(s, 1 << 20, 3000)).result,
                         wire::Value{QStringLiteral("devam")});
            }
        }
        // Whatever happened, the server still serves a well-behaved client.
        auto c = connectTo(server->port());
        // A fresh client must still be served after every row, so no hostile peer stops the
        // listener.
        c->open();
        TServerMethods1Client p(c.get());
        QCOMPARE(p.EchoString(QStringLiteral("sağlam")), QStringLiteral("sağlam"));
    }

    void awaitContract() {
        // The step must run off this thread, and its continuation must run back on this thread,
        // exactly once.
        QThread* ui = QThread::currentThread();
        QThread* stepThread = nullptr;
        QThread* contThread = nullptr;
        int continuations = 0;
        Async([&] { stepThread = QThread::currentThread(); }).Await([&] {
            contThread = QThread::currentThread();
            ++continuations;
        });
        QTRY_COMPARE(continuations, 1);
        QVERIFY(stepThread && stepThread != ui);
        QCOMPARE(contThread, ui);
        // Gives a second run of the continuation 50 ms to show up before the count is checked
        // again.
        QTest::qWait(50);
        QCOMPARE(continuations, 1);
    }

    void awaitRaisesTheStepErrorAfterTheContinuation() {
        QStringList order;
        // The error display records its calls in order next to the continuation. The test expects
        // the continuation to run first and the step's error to be shown after it.
        setDefaultErrorDisplay(
            [&](std::exception_ptr e) { order << QStringLiteral("hata: ") + errorMessage(e); });
        Async([] { throw wire::ServerError(QStringLiteral("sunucu düştü")); }).Await([&] {
            order << QStringLiteral("devam");
        });
        QTRY_COMPARE(order.size(), 2);
        QCOMPARE(order, (QStringList{QStringLiteral("devam"), QStringLiteral("hata: sunucu düştü")}));
        // The default error display is cleared again for the tests that follow.
        setDefaultErrorDisplay(nullptr);
    }

    void runOnUiHandsOverAndWaits() {
        // RunOnUi, called from the worker, must run its function on this thread and return only
        // once that function has finished.
        QThread* ui = QThread::currentThread();
        QThread* ranOn = nullptr;
        bool after = false;
        Async([&] {
            RunOnUi([&] { ranOn = QThread::currentThread(); });
            // `after` is only true if ranOn was already set when RunOnUi returned.
            after = ranOn != nullptr; // the hand-off has finished when RunOnUi returns
        }).Await([] {});
        QTRY_VERIFY(after);
        QCOMPARE(ranOn, ui);
    }
};

QTEST_GUILESS_MAIN(TestServerAccess)
#include "test_server_access.moc"
