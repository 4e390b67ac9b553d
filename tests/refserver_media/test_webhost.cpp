// The web host over real loopback HTTP: every route, the stored forms, escaping, the setup
// download, and peers that send garbage.
#include "media/media.h"
#include "web/webhost.h"

#include <QImage>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <QUrlQuery>

namespace {

// One call of the host's storeForm callback: the form kind, its fields in order, and the caller's
// address.
struct Stored {
    QString kind;
    QList<QPair<QString, QString>> fields;
    QString peer;
};

struct Reply {
    int status = 0;
    QByteArray contentType;
    // -1 when the reply carried no Content-Length header.
    qint64 contentLength = -1;
    QByteArray body;
};

QString field(const Stored& s, const QString& name) {
    // Returns the first field of that name, or an empty string when there is none.
    for (const auto& [n, v] : s.fields)
        if (n == name) return v;
    return {};
}

// Sends raw bytes and reads until the host closes the connection; blocks this thread, which
// the host must not need.
QByteArray rawExchange(quint16 port, const QByteArray& bytes) {
    // A plain socket sends bytes that QNetworkAccessManager would refuse to send or would rewrite.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    // The fixed text stands in for the answer, so a caller's startsWith check fails and prints it.
    if (!s.waitForConnected(5000)) return "no connection";
    s.write(bytes);
    s.waitForBytesWritten(5000);
    QByteArray answer;
    // Reads until the host closes or goes 5 s without sending; the last readAll picks up anything
    // that arrived together with the close.
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(5000))
        answer += s.readAll();
    answer += s.readAll();
    return answer;
}

} // namespace

class TestWebHost : public QObject {
    Q_OBJECT
private:
    // Shared by all tests; created in initTestCase and destroyed in cleanupTestCase.
    std::unique_ptr<WebHost> host_;
    QTemporaryDir dir_;
    QByteArray setupBytes_;
    // Guards stored_ and storeFails_ as the storeForm callback reads them; takeStored locks it
    // too.
    QMutex mutex_;
    QList<Stored> stored_;
    // When set, storeForm refuses, which the host must answer with 503.
    bool storeFails_ = false;
    QNetworkAccessManager nam_;

    QString url(const QString& pathAndQuery) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(host_->port()).arg(pathAndQuery);
    }

    Reply finish(QNetworkReply* reply) {
        // The spy is created before isFinished() is checked, so a finish in between is not missed;
        // the wait gives up after 10 s.
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished()) done.wait(10000);
        Reply r;
        // The status is 0 when no HTTP answer arrived at all.
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        const QVariant len = reply->header(QNetworkRequest::ContentLengthHeader);
        r.contentLength = len.isValid() ? len.toLongLong() : -1;
        r.body = reply->readAll();
        // The reply belongs to the caller; deleteLater frees it once control is back in the event
        // loop.
        reply->deleteLater();
        return r;
    }
    Reply get(const QString& pathAndQuery) {
        return finish(nam_.get(QNetworkRequest(QUrl(url(pathAndQuery)))));
    }
    Reply post(const QString& pathAndQuery, const QUrlQuery& form) {
        QNetworkRequest req{QUrl(url(pathAndQuery))};
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // Encoded by hand: QUrlQuery leaves '+' as it is, which a form body reads as a space.
        QByteArray body;
        // toPercentEncoding escapes '+' as %2B and a space as %20, so a value such as "c + d"
        // arrives exactly as sent.
        for (const auto& [name, value] : form.queryItems(QUrl::FullyDecoded))
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' +
                    QUrl::toPercentEncoding(value);
        return finish(nam_.post(req, body));
    }
    QList<Stored> takeStored() {
        QMutexLocker lock(&mutex_);
        // Hands back everything stored so far and leaves the list empty, so each test sees only
        // its own forms.
        return std::exchange(stored_, {});
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // 3 MiB plus 17 bytes of random data from a fixed seed, large enough that the download
        // cannot be served in one small write, and the same on every run.
        setupBytes_.resize(3 * 1024 * 1024 + 17);
        QRandomGenerator rng(42);
        for (char& c : setupBytes_)
            c = char(rng.bounded(256));
        QFile f(dir_.filePath(QStringLiteral("KolveraSetup.exe")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(setupBytes_), setupBytes_.size());
        f.close();

        WebHostOptions o;
        // Port 0 lets the system pick a free port; port() afterwards reports the real one.
        o.port = 0;
        o.setupFile = f.fileName();
        WebHostData d;
        d.picture = [](int stokNo) -> std::optional<QByteArray> {
            // Only stock number 42 has a picture; every other number gets no picture, which
            // pictureRefused expects as 404.
            if (stokNo != 42) return std::nullopt;
            return media::productPictureJpeg(42, QStringLiteral("Yağ Filtresi"), QStringLiteral("Mann"));
        };
        d.storeForm = [this](const QString& kind, const QList<QPair<QString, QString>>& fields,
                             const QString& peer) {
            QMutexLocker lock(&mutex_);
            // A refused store returns false without recording anything.
            if (storeFails_) return false;
            stored_.append({kind, fields, peer});
            return true;
        };
        host_ = std::make_unique<WebHost>(o, d);
        QVERIFY2(host_->start(), qPrintable(host_->error()));
        QVERIFY(host_->port() != 0);
    }
    void cleanupTestCase() { host_.reset(); }

    void picture() {
        const Reply r = get(QStringLiteral("/resimgoster.ashx?id=42"));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.contentType, QByteArray("image/jpeg"));
        QImage img;
        QVERIFY(img.loadFromData(r.body, "JPEG"));
        QCOMPARE(img.size(), QSize(640, 480));
    }

    void pictureRefused_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown item") << "?id=7" << 404;
        QTest::newRow("letters") << "?id=abc" << 400;
        QTest::newRow("number and letters") << "?id=12x" << 400;
        QTest::newRow("empty") << "?id=" << 400;
        // Any id that is not entirely digits, or a missing id, is a 400; only a well-formed but
        // unknown number is a 404.
        QTest::newRow("missing") << "" << 400;
    }
    void pictureRefused() {
        QFETCH(QString, query);
        QFETCH(int, status);
        QCOMPARE(get(QStringLiteral("/resimgoster.ashx") + query).status, status);
    }

    void callerAddress() {
        const Reply r = get(QStringLiteral("/ip"));
        QCOMPARE(r.status, 200);
        // startsWith allows a charset after the type.
        QVERIFY(r.contentType.startsWith("text/plain"));
        QCOMPARE(r.body, QByteArray("127.0.0.1"));
    }

    // On a dual-stack socket an IPv4 caller arrives as ::ffff:127.0.0.1.
    void callerAddressDualStack() {
        WebHostOptions o;
        o.bind = QHostAddress::Any;
        o.port = 0;
        // A host bound to Any on a dual-stack system takes IPv4 callers as mapped IPv6 addresses;
        // the answer must still be the plain IPv4 form.
        WebHost h(o, {});
        QVERIFY2(h.start(), qPrintable(h.error()));
        // Sent with no Host header; the answer is expected to end with the address right after the
        // headers.
        const QByteArray answer = rawExchange(h.port(), "GET /ip HTTP/1.1\r\n\r\n");
        QVERIFY2(answer.endsWith("\r\n\r\n127.0.0.1"), answer.constData());
    }

    void homeAndUnknown() {
        const Reply home = get(QStringLiteral("/"));
        QCOMPARE(home.status, 200);
        QVERIFY(QString::fromUtf8(home.body).contains(QStringLiteral("Kolvera Oto Yedek Parça")));
        QCOMPARE(get(QStringLiteral("/yok.aspx")).status, 404);
        QCOMPARE(get(QStringLiteral("/exe/Baska.exe")).status, 404);
    }

    void requestForm() {
        // The id in the query string is shown on the page and stored with the form, even though it
        // is not a form field.
        const QString address = QStringLiteral("/formmailgonder.aspx?carino=0&kullanici=%20&id=ABC123");
        const Reply page = get(address);
        QCOMPARE(page.status, 200);
        for (const char* name : {"firma", "yetkili", "telefon", "eposta", "sehir", "not"})
            QVERIFY2(page.body.contains("name=\"" + QByteArray(name) + "\""), name);
        // The identity the address carries is shown, escaped.
        QVERIFY(page.body.contains("<b>ABC123</b>"));
        // A markup id comes back as entities, not as a tag.
        QVERIFY(get(QStringLiteral("/formmailgonder.aspx?id=%3Cx%3E")).body.contains("<b>&lt;x&gt;</b>"));

        // Clears anything left from earlier tests.
        takeStored();
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("firma"), QStringLiteral("Çağ Oto <b>Ltd</b>"));
        form.addQueryItem(QStringLiteral("yetkili"), QStringLiteral("Ayşe Işık"));
        form.addQueryItem(QStringLiteral("telefon"), QStringLiteral("0224 000 00 00"));
        form.addQueryItem(QStringLiteral("eposta"), QStringLiteral("a@b.com"));
        form.addQueryItem(QStringLiteral("sehir"), QStringLiteral("İzmir"));
        form.addQueryItem(QStringLiteral("not"), QStringLiteral("a&b=c + d"));
        // The form is posted to the same address, so the id reaches the stored record.
        const Reply thanks = post(address, form);
        QCOMPARE(thanks.status, 200);
        const QString text = QString::fromUtf8(thanks.body);
        QVERIFY(text.contains(QStringLiteral("Talebiniz alındı")));
        // The thanks page echoes the firm escaped, while the stored value below keeps the raw
        // text.
        QVERIFY(text.contains(QStringLiteral("Çağ Oto &lt;b&gt;Ltd&lt;/b&gt;")));
        QVERIFY(!text.contains(QStringLiteral("<b>Ltd")));

        const QList<Stored> stored = takeStored();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].kind, QStringLiteral("istek"));
        QCOMPARE(stored[0].peer, QStringLiteral("127.0.0.1"));
        QCOMPARE(field(stored[0], QStringLiteral("id")), QStringLiteral("ABC123"));
        QCOMPARE(field(stored[0], QStringLiteral("firma")), QStringLiteral("Çağ Oto <b>Ltd</b>"));
        QCOMPARE(field(stored[0], QStringLiteral("sehir")), QStringLiteral("İzmir"));
        // Both '&' and '+' survive the form encoding unchanged.
        QCOMPARE(field(stored[0], QStringLiteral("not")), QStringLiteral("a&b=c + d"));
    }

    void requestFormRefused() {
        takeStored();
        QUrlQuery noContact;
        noContact.addQueryItem(QStringLiteral("firma"), QStringLiteral("Çağ Oto"));
        // A form with no contact field is refused with 400 before anything is stored.
        QCOMPARE(post(QStringLiteral("/formmailgonder.aspx?id=1"), noContact).status, 400);
        QVERIFY(takeStored().isEmpty());

        // With a telephone number the same form is acceptable, so the 503 that follows can only
        // come from the failing store.
        noContact.addQueryItem(QStringLiteral("telefon"), QStringLiteral("1"));
        storeFails_ = true;
        const Reply r = post(QStringLiteral("/formmailgonder.aspx?id=1"), noContact);
        // Reset straight away so later tests store normally, even if the comparison below fails.
        storeFails_ = false;
        QCOMPARE(r.status, 503);
    }

    void paymentPage_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("single slash") << "/tolvamo.html";
        // The route must answer the same under a doubled leading slash.
        QTest::newRow("doubled slash") << "//tolvamo.html";
    }
    void paymentPage() {
        QFETCH(QString, path);
        // Built by hand: QUrl would fold the doubled slash into an authority.
        const QByteArray query =
            "?carino=120.34.001&sube=MERKEZ&firmasi=%3Cscript%3Ealert(1)%3C%2Fscript%3E%20"
            "%C3%87A%C4%9E&bakiye=1.234%2C56";
        // A raw request is used so the path reaches the host exactly as written.
        const QByteArray answer =
            rawExchange(host_->port(), "GET " + path.toLatin1() + query + " HTTP/1.1\r\nHost: x\r\n\r\n");
        QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.left(80).constData());
        const QString text = QString::fromUtf8(answer);
        QVERIFY(!text.contains(QStringLiteral("<script>")));
        // The script text comes back as entities, followed by the decoded non-ASCII letters of the
        // firm name.
        QVERIFY(text.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; ÇAĞ")));
        QVERIFY(text.contains(QStringLiteral("120.34.001")));
        QVERIFY(text.contains(QStringLiteral("1.234,56")));
        // The page's form posts to the payment route.
        QVERIFY(text.contains(QStringLiteral("action=\"/odeme\"")));
    }

    void payment() {
        takeStored();
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("carino"), QStringLiteral("120.34.001"));
        form.addQueryItem(QStringLiteral("sube"), QStringLiteral("MERKEZ"));
        form.addQueryItem(QStringLiteral("firmasi"), QStringLiteral("Çağ Oto"));
        form.addQueryItem(QStringLiteral("bakiye"), QStringLiteral("1.234,56"));
        form.addQueryItem(QStringLiteral("kart_sahibi"), QStringLiteral("Ayşe Işık"));
        form.addQueryItem(QStringLiteral("kart_no"), QStringLiteral("4111 1111 1111 1111"));
        form.addQueryItem(QStringLiteral("son_ay"), QStringLiteral("04"));
        form.addQueryItem(QStringLiteral("son_yil"), QStringLiteral("30"));
        form.addQueryItem(QStringLiteral("cvv"), QStringLiteral("987"));
        form.addQueryItem(QStringLiteral("tutar"), QStringLiteral("1.234,56"));
        const Reply r = post(QStringLiteral("/odeme"), form);
        QCOMPARE(r.status, 200);
        QVERIFY(QString::fromUtf8(r.body).contains(QStringLiteral("Ödeme talebiniz alındı")));

        const QList<Stored> stored = takeStored();
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].kind, QStringLiteral("odeme"));
        // Only the first four and last four digits of the card are kept, with spaces dropped.
        QCOMPARE(field(stored[0], QStringLiteral("kart_no")), QStringLiteral("4111********1111"));
        QCOMPARE(field(stored[0], QStringLiteral("firmasi")), QStringLiteral("Çağ Oto"));
        QCOMPARE(field(stored[0], QStringLiteral("tutar")), QStringLiteral("1.234,56"));
        for (const auto& [name, value] : stored[0].fields) {
            QVERIFY2(!value.contains(QStringLiteral("11111111")), qPrintable(name));
            // No stored value may hold the middle digits or the security code.
            QVERIFY2(value != QStringLiteral("987"), qPrintable(name));
        }
    }

    void paymentRefused_data() {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("amount");
        QTest::newRow("check digit wrong") << "4111 1111 1111 1112"
                                           << "10";
        QTest::newRow("too short") << "4111 1111 1"
                                   << "10";
        QTest::newRow("letters") << "4111 1111 1111 111a"
                                 << "10";
        QTest::newRow("no amount") << "4111 1111 1111 1111"
                                   << "";
        QTest::newRow("zero amount") << "4111 1111 1111 1111"
                                     << "0,00";
    }
    void paymentRefused() {
        QFETCH(QString, card);
        QFETCH(QString, amount);
        takeStored();
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("kart_sahibi"), QStringLiteral("Ali"));
        form.addQueryItem(QStringLiteral("kart_no"), card);
        form.addQueryItem(QStringLiteral("tutar"), amount);
        const Reply r = post(QStringLiteral("/odeme"), form);
        QCOMPARE(r.status, 400);
        // A refused payment does not echo the card number back, and stores nothing.
        QVERIFY(!r.body.contains(card.toUtf8())); // the number is not shown back
        QVERIFY(takeStored().isEmpty());
    }

    void setupFile() {
        const Reply r = get(QStringLiteral("/exe/KolveraSetup.exe"));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.contentType, QByteArray("application/octet-stream"));
        // The length header must match the file exactly and the body must equal it byte for byte.
        QCOMPARE(r.contentLength, setupBytes_.size());
        QVERIFY(r.body == setupBytes_);
    }

    void setupFileMissing_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("unset") << "";
        QTest::newRow("missing") << "/nonexistent/KolveraSetup.exe";
    }
    void setupFileMissing() {
        QFETCH(QString, file);
        WebHostOptions o;
        o.port = 0;
        o.setupFile = file;
        WebHost h(o, {});
        // A missing setup file does not stop the host from starting; only its route answers 404.
        QVERIFY(h.start());
        const QByteArray answer = rawExchange(h.port(), "GET /exe/KolveraSetup.exe HTTP/1.1\r\n\r\n");
        QVERIFY2(answer.startsWith("HTTP/1.1 404 "), answer.left(60).constData());
    }

    void garbage_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("status");
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe", 5) << QByteArray("400");
        QTest::newRow("lower-case method") << QByteArray("get / HTTP/1.1\r\n\r\n") << QByteArray("400");
        QTest::newRow("no version") << QByteArray("GET /\r\n\r\n") << QByteArray("400");
        QTest::newRow("unknown version") << QByteArray("GET / HTTP/2.0\r\n\r\n") << QByteArray("505");
        QTest::newRow("header without colon")
            << QByteArray("GET / HTTP/1.1\r\nHost x\r\n\r\n") << QByteArray("400");
        QTest::newRow("bad length") << QByteArray("POST /odeme HTTP/1.1\r\nContent-Length: 1x\r\n\r\n")
                                    << QByteArray("400");
        QTest::newRow("huge length") << QByteArray(
                                            "POST /odeme HTTP/1.1\r\nContent-Length: 99999999999999999999"
                                            "\r\n\r\n")
                                     << QByteArray("413");
        QTest::newRow("chunked") << QByteArray("POST /odeme HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")
                                 << QByteArray("501");
        QTest::newRow("huge head") << "GET / HTTP/1.1\r\nX: " + QByteArray(40000, 'a') + "\r\n\r\n"
                                   << QByteArray("431");
        // Broken percent escapes must not be rejected as bad requests; the path is simply not a
        // known route.
        QTest::newRow("bad escapes") << QByteArray("GET /%zz%00%ff?id=%%%&&== HTTP/1.1\r\n\r\n")
                                     << QByteArray("404");
        QTest::newRow("wrong method") << QByteArray("DELETE /ip HTTP/1.1\r\n\r\n") << QByteArray("405");
    }
    void garbage() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, status);
        const QByteArray answer = rawExchange(host_->port(), request);
        // Each malformed request gets its own status code rather than a dropped connection.
        QVERIFY2(answer.startsWith("HTTP/1.1 " + status + ' '), answer.left(60).constData());
        // The host lives on.
        QCOMPARE(rawExchange(host_->port(), "GET /ip HTTP/1.0\r\n\r\n").endsWith("\r\n\r\n127.0.0.1"), true);
    }

    void headRequest() {
        const QByteArray answer = rawExchange(host_->port(), "HEAD /exe/KolveraSetup.exe HTTP/1.1\r\n\r\n");
        QVERIFY(answer.startsWith("HTTP/1.1 200 "));
        // HEAD reports the full download length in its headers.
        QVERIFY(answer.contains("Content-Length: " + QByteArray::number(setupBytes_.size()) + "\r\n"));
        // Ending on the blank line after the headers means no body was sent.
        QVERIFY(answer.endsWith("\r\n\r\n")); // no body
    }

    void busyPort() {
        WebHostOptions o;
        o.port = host_->port();
        WebHost second(o, {});
        // A second host on a port already in use fails to start and says why in error().
        QVERIFY(!second.start());
        QVERIFY(!second.error().isEmpty());
    }
};

// Runs each private slot as a test, the rows of a _data slot once each.
QTEST_MAIN(TestWebHost)
#include "test_webhost.moc"
