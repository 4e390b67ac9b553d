/*
 * Carries one client session to the server over a TCP or TLS socket. open() checks host and port,
 * connects, optionally checks the server certificate and trades a hello frame; after that, call()
 * sends one call frame and reads one answer frame. A stream result is not read by call(): it comes
 * back as a ServerStream device whose StreamState reads chunk frames from the same socket as the
 * caller reads. The connection keeps that state too, so the next call() drains whatever is left
 * and close() cuts it off, because frames on the socket arrive strictly in order. A broken
 * exchange closes the connection, since the next frame boundary can no longer be found.
 */
#include "connection.h"

#include "wire/codec.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

// State of the stream that the last answer announced. The connection and the stream device
// share it; a closed connection cuts the stream off.
struct StreamState {
    // Borrowed from the connection's socket, not owned. cutStream() and call() set it to null
    // before the socket can go away, and fetch() treats null as a closed connection.
    QTcpSocket* socket = nullptr;
    // Largest chunk frame readFrame may accept for this stream; call() leaves the default in
    // place.
    qint64 maxFrame = wire::kDefaultMaxFrame;
    // call() overwrites this with the connection's read time-out, so each chunk wait matches the
    // wait for an answer.
    int timeoutMs = 60000;
    // ended means no more frames will be read. failed is set together with it when the stream is
    // not whole, and error then holds the reason.
    bool ended = false;
    bool failed = false;
    QString error;
    // The current chunk and the read position in it. When pending.size() equals pendingPos, the
    // chunk is used up.
    QByteArray pending;
    qsizetype pendingPos = 0;
    // The size from the Result answer. received adds up chunk bytes and is compared with it on
    // every chunk and again at the end.
    qint64 announced = 0;
    qint64 received = 0;

    // Reads the next frame of the stream into `pending`. Returns false at the end.
    bool fetch() {
        // Once ended, every later call returns false at once without touching the socket, so
        // reading past the end is harmless.
        if (ended) return false;
        if (!socket) {
            ended = failed = true;
            error = QStringLiteral("Bağlantı kapandı");
            return false;
        }
        wire::Message m;
        try {
            m = wire::decodeMessage(wire::readFrame(*socket, maxFrame, timeoutMs));
        } catch (const wire::Error& e) {
            ended = failed = true;
            error = e.message();
            socket->abort(); // the frame boundary is lost; the connection cannot go on
            return false;
        }
        switch (m.op) {
        case wire::Op::Chunk:
            // Example: with 100 announced, chunks of 60 and then 50 make received 110. The stream
            // fails on the second chunk instead of handing out the extra bytes.
            received += m.data.size();
            if (received > announced) {
                // More bytes than announced: the stream cannot be trusted.
                ended = failed = true;
                error = QStringLiteral("Sunucu akışta bildirdiğinden fazla bayt gönderdi");
                socket->abort();
                return false;
            }
            // Replaces rather than appends: readData only fetches once the chunk is used up, and
            // drain throws chunks away anyway.
            pending = std::move(m.data);
            pendingPos = 0;
            return true;
        case wire::Op::End:
            ended = true;
            // Example: End after 60 of 100 announced bytes marks the stream failed with "60 / 100"
            // in the text. When the counts are equal, the end is clean and failed stays false.
            if (received != announced) {
                // An end before the announced size is a short stream, not a whole one.
                failed = true;
                error = QStringLiteral("Akış bildirilen boydan önce bitti (%1 / %2 bayt)")
                            .arg(received)
                            .arg(announced);
            }
            return false;
        // An error frame leaves frame boundaries intact. Unlike the other failures, the socket is
        // not aborted and the connection can carry the next call.
        case wire::Op::Error:
            ended = failed = true;
            error = m.message;
            return false;
        // Any other op inside a stream means the two sides disagree about what is on the socket,
        // so the connection is aborted.
        default:
            ended = failed = true;
            error = QStringLiteral("Akış içinde beklenmeyen ileti");
            socket->abort();
            return false;
        }
    }

    // Reads the rest of the stream away; what was not read is gone.
    void drain() {
        // Loops until End, an error frame or a failure, and each new chunk overwrites the last. A
        // failure here may abort the socket, so callers must check the connection afterwards;
        // call() does.
        while (fetch()) {
        }
        pending.clear();
        pendingPos = 0;
    }
};

// The stream result of a call: reads chunk frames from the connection as the caller reads.
class ServerStream : public QIODevice {
public:
    // The device opens itself, so the caller gets a ready read-only device. Unbuffered sends every
    // read straight to readData, so bytes leave the socket only on demand.
    ServerStream(std::shared_ptr<StreamState> state, qint64 announced)
        : state_(std::move(state))
        , announced_(announced) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override {
        // Counts only the current chunk, plus QIODevice's own buffer, and not frames still on the
        // socket. Zero therefore does not mean the end.
        return state_->pending.size() - state_->pendingPos + QIODevice::bytesAvailable();
    }
    // Needs both the end of the stream and an emptied chunk. Bytes buffered before the last frame
    // stay readable.
    bool atEnd() const override { return state_->ended && state_->pending.size() == state_->pendingPos; }
    // Why the stream ended before it was whole; empty while it is whole or still arriving.
    QString failure() const { return state_->failed ? state_->error : QString(); }
    // The size the server announced (the Int64 out parameter carries the same number).
    qint64 announcedSize() const { return announced_; }

protected:
    qint64 readData(char* data, qint64 maxlen) override {
        qint64 done = 0;
        // Fill the caller's buffer across chunk boundaries: a short read means the end.
        while (done < maxlen) {
            StreamState& s = *state_;
            // A used-up chunk is cleared and the next one fetched. An empty chunk frame simply
            // loops again.
            if (s.pendingPos == s.pending.size()) {
                s.pending.clear();
                s.pendingPos = 0;
                if (!s.fetch()) break;
                continue;
            }
            // Example: maxlen 100 with 30 bytes left in the chunk copies 30, then fetches the next
            // chunk and copies up to 70 more from it.
            const qint64 take = std::min<qint64>(maxlen - done, s.pending.size() - s.pendingPos);
            std::memcpy(data + done, s.pending.constData() + s.pendingPos, size_t(take));
            s.pendingPos += take;
            done += take;
        }
        // Returns -1 only when nothing was copied and the stream is over. A read that got some
        // bytes before the end returns them, and the next read reports -1. A failed stream also
        // puts its reason into the error string.
        if (done == 0 && state_->ended) {
            if (state_->failed) setErrorString(state_->error);
            return -1;
        }
        return done;
    }
    // The device is read-only; writes are refused.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Shared with the connection's Impl. Holding it keeps the state alive after close() or after
    // the connection itself is destroyed.
    std::shared_ptr<StreamState> state_;
    qint64 announced_;
};

// Accepts any device. Only a ServerStream carries a reason; every other device gives empty text.
QString streamFailure(const QIODevice& stream) {
    if (auto* s = dynamic_cast<const ServerStream*>(&stream)) return s->failure();
    return QString();
}

// Exists only while the connection is open; d_ is null when closed.
struct Connection::Impl {
    std::unique_ptr<QTcpSocket> socket;
    // The state of the last call's stream while it may still have unread frames on the socket.
    std::shared_ptr<StreamState> stream;
    QString serverAgent;

    // Detaches the stream before the socket is destroyed. The device may outlive the connection,
    // and with socket null, any further read ends with the closed text instead of touching the
    // freed socket. A stream that has already ended keeps its own outcome.
    void cutStream() {
        if (stream) {
            stream->socket = nullptr;
            if (!stream->ended) {
                stream->ended = stream->failed = true;
                stream->error = QStringLiteral("Bağlantı kapandı");
            }
            stream.reset();
        }
    }
};

// HostName starts empty, so open() refuses to run until a host is set. The port text "9090" parses
// to 9090.
Connection::Connection() {
    params_.insert(QLatin1String(kDriver), QStringLiteral("DataSnap"));
    params_.insert(QLatin1String(kProtocol), QStringLiteral("tcp/ip"));
    params_.insert(QLatin1String(kHostName), QString());
    params_.insert(QLatin1String(kPort), QStringLiteral("9090"));
    params_.insert(QLatin1String(kContext), QStringLiteral("datasnap/"));
    params_.insert(QLatin1String(kProxyPort), QStringLiteral("8090"));
    params_.insert(QLatin1String(kFilters), QStringLiteral("{}"));
}

Connection::~Connection() {
    close();
}

bool Connection::isOpen() const {
    // All three checks are needed. d_ is null when closed, and the socket can drop while d_ still
    // exists, for instance when a stream read aborts it.
    return d_ && d_->socket && d_->socket->state() == QAbstractSocket::ConnectedState;
}

// d_ is not copied, so the clone starts closed, needs its own open(), and shares no socket or
// stream with this connection.
std::unique_ptr<Connection> Connection::clone() const {
    auto c = std::make_unique<Connection>();
    c->params_ = params_;
    c->connectTimeoutMs_ = connectTimeoutMs_;
    c->readTimeoutMs_ = readTimeoutMs_;
    return c;
}

void Connection::close() {
    if (!d_) return;
    // The stream is cut first, while its socket pointer still points to a live socket.
    d_->cutStream();
    if (d_->socket) {
        // abort() drops any unsent data and closes at once, without waiting for a graceful
        // disconnect.
        d_->socket->abort();
        d_->socket.reset();
    }
    d_.reset();
}

namespace {

// Example: "AB:CD ef " becomes "abcdef". Lower case matches the lower-case hex that
// QByteArray::toHex gives in finishTls. Empty text or text made only of separators yields empty,
// which means no pin.
QByteArray normalFingerprint(QString text) {
    text.remove(QLatin1Char(':')).remove(QLatin1Char(' '));
    return text.trimmed().toLower().toLatin1();
}

} // namespace

void Connection::startTls(QSslSocket& s, const QString& host, quint16 port) const {
    // Starts from the default configuration, which carries the system CA list used in the last
    // branch.
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    const QString caFile = params_.value(QLatin1String(kTlsCaFile)).trimmed();
    const QByteArray pin = normalFingerprint(params_.value(QLatin1String(kTlsFingerprint)));
    // A pin takes precedence when both a pin and a CA file are set; the CA file is then ignored.
    if (!pin.isEmpty()) {
        // Pinned: the certificate itself is compared after the handshake.
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    } else if (!caFile.isEmpty()) {
        // A missing file and a file without PEM certificates both give an empty list, so the open
        // fails before any connection attempt.
        const QList<QSslCertificate> cas = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (cas.isEmpty())
            throw wire::TransportError(
                QStringLiteral("Sunucu sertifikasını doğrulayacak CA dosyası okunamadı: %1").arg(caFile));
        conf.setCaCertificates(cas); // only these: not the system's
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    } else {
        // With neither setting, the default configuration's system CAs verify the peer.
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    }
    s.setSslConfiguration(conf);
    // Only starts the connection. open() waits for TCP, and finishTls waits for the handshake.
    s.connectToHostEncrypted(host, port);
}

void Connection::finishTls(QSslSocket& s, const QString& host, quint16 port) const {
    const QString where = QStringLiteral("%1:%2").arg(host).arg(port);
    // The handshake gets its own full connect time-out, on top of the wait for TCP in open().
    if (!s.waitForEncrypted(connectTimeoutMs_)) {
        QStringList why;
        for (const QSslError& e : s.sslHandshakeErrors())
            why << e.errorString();
        // Without handshake errors, such as on a time-out or a closed socket, the socket's own
        // error text is reported.
        if (why.isEmpty()) why << s.errorString();
        s.abort();
        throw wire::TransportError(QStringLiteral("Sunucuyla güvenli bağlantı kurulamadı (%1): %2")
                                       .arg(where, why.join(QStringLiteral("; "))));
    }
    const QByteArray pin = normalFingerprint(params_.value(QLatin1String(kTlsFingerprint)));
    // The pinned certificate is checked only here, because VerifyNone let any certificate through
    // the handshake. The SHA-256 of the peer certificate is compared as lower-case hex.
    if (!pin.isEmpty() && s.peerCertificate().digest(QCryptographicHash::Sha256).toHex() != pin) {
        s.abort();
        throw wire::TransportError(
            QStringLiteral("Sunucunun sertifikası beklenen sertifika değil (%1): parmak izi uyuşmuyor")
                .arg(where));
    }
}

void Connection::open() {
    // Reopening drops the old session first, including any unread stream.
    close();
    const QString host = params_.value(QLatin1String(kHostName)).trimmed();
    bool ok = false;
    // Example: "9090" gives 9090 with ok true. "abc" leaves ok false, and "70000" fails the range
    // check; both throw before any socket exists.
    const int port = params_.value(QLatin1String(kPort)).toInt(&ok);
    if (host.isEmpty()) throw wire::TransportError(QStringLiteral("Sunucu adı verilmedi"));
    if (!ok || port <= 0 || port > 65535)
        throw wire::TransportError(
            QStringLiteral("Geçersiz sunucu kapısı: %1").arg(params_.value(QLatin1String(kPort))));

    // The new session is built aside and moved into d_ only at the end. Any throw leaves the
    // connection closed, and the unique_ptr frees the socket.
    auto impl = std::make_unique<Impl>();
    // Only exactly "1", after trimming, selects TLS. Any other text, including empty, selects
    // plain TCP.
    const bool tls = params_.value(QLatin1String(kTls)).trimmed() == QLatin1String("1");
    if (tls) {
        impl->socket = std::make_unique<QSslSocket>();
        // The cast holds because the socket was just created as a QSslSocket.
        startTls(static_cast<QSslSocket&>(*impl->socket), host, quint16(port));
    } else {
        impl->socket = std::make_unique<QTcpSocket>();
        impl->socket->connectToHost(host, quint16(port));
    }
    QTcpSocket& s = *impl->socket;
    // For TLS this waits for the TCP connection only; the handshake is awaited in finishTls.
    if (!s.waitForConnected(connectTimeoutMs_)) {
        const QString why = s.error() == QAbstractSocket::SocketTimeoutError ? QStringLiteral("zaman aşımı")
                                                                             : s.errorString();
        throw wire::TransportError(
            QStringLiteral("Sunucuya bağlanılamadı (%1:%2): %3").arg(host).arg(port).arg(why));
    }
    if (tls) finishTls(static_cast<QSslSocket&>(s), host, quint16(port));
    // LowDelayOption disables Nagle's algorithm, so small frames go out without waiting to be
    // merged.
    s.setSocketOption(QAbstractSocket::LowDelayOption, 1);

    auto hello = wire::helloMessage(QStringLiteral("kolvera 5"), params_.value(QLatin1String(kContext)));
    hello.identity = params_.value(QLatin1String(kIdentity));
    hello.user = params_.value(QLatin1String(kAuthUser));
    hello.password = params_.value(QLatin1String(kAuthPassword));
    wire::Message answer;
    try {
        wire::writeFrame(s, wire::encodeMessage(hello));
        // writeFrame may only queue the bytes. Without an event loop, waitForBytesWritten is what
        // pushes them out, and each wait is bounded by the connect time-out.
        while (s.bytesToWrite() > 0)
            if (!s.waitForBytesWritten(connectTimeoutMs_))
                throw wire::TransportError(QStringLiteral("Sunucuya yazılamadı: %1").arg(s.errorString()));
        // The hello answer is bounded by the connect time-out too: a port where something else
        // listens must not hold the caller for a whole read time-out.
        answer = wire::decodeMessage(wire::readFrame(s, 64 * 1024, connectTimeoutMs_));
    } catch (const wire::Error&) {
        // The half-opened socket is aborted before the same exception is rethrown.
        s.abort();
        throw;
    }
    // A refusal from the server, such as of the credentials in the hello, arrives as an error
    // frame and is raised as a ProtocolError with the server's text.
    if (answer.op == wire::Op::Error) {
        s.abort();
        throw wire::ProtocolError(answer.message);
    }
    if (answer.op != wire::Op::Hello) {
        s.abort();
        throw wire::ProtocolError(QStringLiteral("Sunucu beklenmeyen bir yanıt verdi"));
    }
    // The versions must match exactly; there is no negotiation.
    if (answer.proto != wire::kProtocolVersion) {
        s.abort();
        throw wire::ProtocolError(
            QStringLiteral("Sunucu başka bir protokol sürümü kullanıyor (istemci %1, sunucu %2)")
                .arg(wire::kProtocolVersion)
                .arg(answer.proto));
    }
    impl->serverAgent = answer.agent;
    d_ = std::move(impl);
}

CallAnswer Connection::call(const wire::Method& method, const std::vector<wire::Value>& params) {
    // Covers a closed connection as well as a socket that dropped since the last call.
    if (!isOpen()) throw wire::TransportError(QStringLiteral("Sunucu bağlantısı açık değil"));
    QTcpSocket& s = *d_->socket;

    // A stream left unread by the previous call is read away first: frames arrive in order.
    if (d_->stream) {
        // After draining, the state has ended, so a device the caller still holds only returns -1.
        // Clearing the socket pointer keeps it from ever reading again.
        d_->stream->drain();
        d_->stream->socket = nullptr;
        d_->stream.reset();
        // A failure during the drain may have aborted the socket, and then this call cannot be
        // sent.
        if (!isOpen()) throw wire::TransportError(QStringLiteral("Sunucu bağlantısı koptu"));
    }

    // Only the count is checked here; each value's kind is checked by coerce at its position.
    // Anything thrown before the write leaves the connection open, because nothing has been sent.
    if (params.size() != method.params.size())
        throw wire::ProtocolError(QStringLiteral("%1 için %2 parametre gerekir, %3 verildi")
                                      .arg(QLatin1String(method.name))
                                      .arg(method.params.size())
                                      .arg(params.size()));
    wire::Message call;
    call.op = wire::Op::Call;
    call.method = QLatin1String(wire::kServerClass) + QLatin1Char('.') + QLatin1String(method.name);
    call.params.reserve(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        // Out parameters keep their place as nulls.
        call.params.push_back(method.params[i].out
                                  ? wire::Value{}
                                  : wire::coerce(params[i], method.params[i].kind, method.params[i].name));
    }

    wire::Message answer;
    try {
        wire::writeFrame(s, wire::encodeMessage(call));
        while (s.bytesToWrite() > 0)
            if (!s.waitForBytesWritten(readTimeoutMs_))
                throw wire::TransportError(QStringLiteral("Sunucuya yazılamadı: %1").arg(s.errorString()));
        // The answer frame is bounded by the default frame size and by the read time-out, not the
        // connect time-out.
        answer = wire::decodeMessage(wire::readFrame(s, wire::kDefaultMaxFrame, readTimeoutMs_));
    } catch (const wire::Error&) {
        // After a broken exchange the frame boundary is unknown: the connection is closed.
        close();
        throw;
    }

    // A server error leaves the connection open: the whole answer frame was read, so the next
    // frame boundary is known.
    if (answer.op == wire::Op::Error) throw wire::ServerError(answer.message);
    if (answer.op != wire::Op::Result) {
        close();
        throw wire::ProtocolError(QStringLiteral("Sunucu beklenmeyen bir yanıt verdi"));
    }

    CallAnswer out;
    try {
        size_t outCount = 0;
        for (const auto& p : method.params)
            if (p.out) ++outCount;
        if (answer.out.size() != outCount)
            throw wire::ProtocolError(
                QStringLiteral("Sunucunun yanıtında %1 çıkış değeri var, %2 bekleniyordu")
                    .arg(answer.out.size())
                    .arg(outCount));
        // A value of the wrong kind names the method: the text says which answer was wrong.
        auto checked = [&](const wire::Value& v, wire::Kind kind, const char* what) {
            try {
                return wire::coerce(v, kind, what);
            } catch (const wire::ProtocolError& e) {
                throw wire::ProtocolError(QLatin1String(method.name) + QStringLiteral(": ") + e.message());
            }
        };
        out.method = &method;
        size_t j = 0;
        for (const auto& p : method.params)
            if (p.out) {
                // The count check above guarantees that j stays within answer.out.
                out.out.push_back(checked(answer.out[j], p.kind, p.name));
                ++j;
            }
        if (method.result == wire::Kind::Stream) {
            if (!answer.streamSize) throw wire::ProtocolError(QStringLiteral("Sunucu akış göndermedi"));
            auto state = std::make_shared<StreamState>();
            // The state borrows the socket. Keeping it in d_->stream lets the next call drain it
            // and close() cut it off.
            state->socket = &s;
            state->timeoutMs = readTimeoutMs_;
            state->announced = *answer.streamSize;
            d_->stream = state;
            // The device and d_->stream share one state: the caller reads through the device, and
            // the connection drains or cuts it.
            out.stream = std::make_unique<ServerStream>(state, *answer.streamSize);
        } else {
            if (answer.streamSize)
                throw wire::ProtocolError(QStringLiteral("Sunucu beklenmeyen bir akış gönderdi"));
            out.result = checked(answer.result, method.result, "sonuç");
        }
    } catch (const wire::ProtocolError&) {
        // Any mismatch between the answer and the method closes the connection rather than leaving
        // it after an answer that did not fit.
        close();
        throw;
    }
    return out;
}
