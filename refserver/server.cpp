#include "server.h"

#include "listenerthread.h"

#include "wire/codec.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>

#include <QtEndian>

#include <cstdio>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

qint64 MemoryBudget::inUse() const {
    QMutexLocker lock(&mutex_);
    return used_;
}

bool MemoryBudget::acquire(qint64 n, QDeadlineTimer deadline, const std::atomic<bool>& stop) {
    QMutexLocker lock(&mutex_);
    if (n > total_) return false;
    while (used_ + n > total_) {
        if (stop || deadline.hasExpired()) return false;
        // Wakes on a release, and now and then to look at `stop`.
        freed_.wait(&mutex_,
                    QDeadlineTimer(std::min<qint64>(250, std::max<qint64>(deadline.remainingTime(), 0))));
    }
    used_ += n;
    return true;
}

void MemoryBudget::release(qint64 n) {
    if (n <= 0) return;
    QMutexLocker lock(&mutex_);
    used_ -= n;
    freed_.wakeAll();
}

bool ServerContext::admit(const QString& address) {
    QMutexLocker lock(&addressesMutex_);
    int& mine = perAddress_[address];
    if (openConnections.load() >= options.maxConnections || mine >= options.maxConnectionsPerAddress) {
        if (mine == 0) perAddress_.remove(address);
        return false;
    }
    ++mine;
    ++openConnections;
    return true;
}

void ServerContext::leave(const QString& address) {
    QMutexLocker lock(&addressesMutex_);
    auto it = perAddress_.find(address);
    if (it != perAddress_.end() && --*it <= 0) perAddress_.erase(it);
    --openConnections;
}

namespace {

// The peer address of an accepted socket, as the limits count it.
QString peerAddressOf(qintptr fd) {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    if (::getpeername(int(fd), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return QString();
    QHostAddress a(reinterpret_cast<const sockaddr*>(&sa));
    // An IPv4 peer on an IPv6 socket counts as its IPv4 address.
    bool v4 = false;
    const quint32 ip4 = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip4).toString() : a.toString();
}

class Listener : public QTcpServer {
public:
    Listener(std::shared_ptr<ServerContext> ctx, QThreadPool* pool)
        : ctx_(std::move(ctx))
        , pool_(pool) {}

protected:
    void incomingConnection(qintptr fd) override {
        const QString address = peerAddressOf(fd);
        if (!ctx_->admit(address)) {
            // Over the limit (all connections, or this address's share): reset at once.
            QTcpSocket s;
            s.setSocketDescriptor(fd);
            s.abort();
            return;
        }
        auto ctx = ctx_;
        pool_->start([fd, ctx, address] { serveConnection(fd, ctx, address); });
    }

private:
    std::shared_ptr<ServerContext> ctx_;
    QThreadPool* pool_;
};

void logLine(const ServerContext& ctx, const QString& peer, const QString& method, qint64 nsecs,
             const QString& error) {
    if (!ctx.options.log) return;
    // Never the parameters: passwords travel in them.
    const QString line = QStringLiteral("%1 %2 %3 %4ms %5\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), peer, method)
                             .arg(double(nsecs) / 1e6, 0, 'f', 2)
                             .arg(error.isEmpty() ? QStringLiteral("ok") : QStringLiteral("hata: ") + error);
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

// What one connection holds of the server's memory budget; given back when it goes.
class Reservation {
public:
    Reservation(ServerContext& ctx)
        : ctx_(ctx) {}
    ~Reservation() { set(0); }
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;
    // Holds exactly n bytes. Growing gives back what is held first, so a connection never
    // waits for more while it holds some (no two connections can wait on each other).
    bool set(qint64 n, QDeadlineTimer deadline = QDeadlineTimer(0)) {
        if (n <= held_) {
            ctx_.budget.release(held_ - n);
            held_ = n;
            return true;
        }
        ctx_.budget.release(held_);
        held_ = 0;
        if (!ctx_.budget.acquire(n, deadline, ctx_.stopping)) return false;
        held_ = n;
        return true;
    }

private:
    ServerContext& ctx_;
    qint64 held_ = 0;
};

// The socket of one session, read and written with plain system calls: a small call costs one
// receive to arrive and one send to answer, as a plain blocking echo does. Bytes are taken from the
// kernel only as a frame asks for them (at most kLargeFrame ahead), so a session that waits for
// room in the memory budget leaves what its client pushes in the kernel.
// What a session reads its calls from and writes its answers to: the plain socket below, or the
// same connection under TLS.
class SessionIo : public QIODevice {
public:
    bool isSequential() const override { return true; }
    virtual bool connected() const = 0;
    // "ip:port" of the peer, as the log shows it; and the address alone.
    virtual QString peer() const = 0;
    virtual QString peerIp() const = 0;
    // Writes all of `data`, waiting at most timeoutMs whenever the peer does not take bytes.
    virtual void sendAll(const char* data, qint64 size, int timeoutMs) = 0;
    // A buffer for putting a small frame together, kept from call to call.
    QByteArray& scratch() { return scratch_; }

protected:
    qint64 writeData(const char*, qint64) override { return -1; } // answers go through sendAll

private:
    QByteArray scratch_;
};

class SessionSocket : public SessionIo {
    static constexpr qsizetype kSmallBuffer = 4096;

public:
    explicit SessionSocket(int fd)
        : fd_(fd) {
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Receiving blocks with a time-out (one system call waits and reads); sending never
        // blocks (MSG_DONTWAIT) and waits in poll only when the peer does not take the bytes.
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        buffer_.resize(kSmallBuffer);
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    ~SessionSocket() override { ::close(fd_); }
    SessionSocket(const SessionSocket&) = delete;
    SessionSocket& operator=(const SessionSocket&) = delete;

    qint64 bytesAvailable() const override { return end_ - pos_; }
    bool connected() const override { return !closed_; }

    QString peerIp() const override {
        const QString p = peer();
        return p.left(p.lastIndexOf(QLatin1Char(':')));
    }

    QString peer() const override {
        sockaddr_storage sa{};
        socklen_t len = sizeof sa;
        if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return QString();
        QHostAddress a(reinterpret_cast<const sockaddr*>(&sa));
        bool v4 = false;
        const quint32 ip4 = a.toIPv4Address(&v4);
        const quint16 port = ntohs(sa.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(sa).sin6_port
                                                            : reinterpret_cast<sockaddr_in&>(sa).sin_port);
        return (v4 ? QHostAddress(ip4).toString() : a.toString()) + QLatin1Char(':') + QString::number(port);
    }

    // Waits up to msecs for bytes and takes what the kernel has (up to the buffer). False on
    // silence, end of the connection or an error.
    bool waitForReadyRead(int msecs) override {
        if (end_ > pos_) return true;
        if (closed_) return false;
        pos_ = end_ = 0;
        if (msecs > 0 && msecs != receiveTimeoutMs_) {
            const timeval tv{msecs / 1000, (msecs % 1000) * 1000};
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            receiveTimeoutMs_ = msecs;
        }
        for (;;) {
            const ssize_t n =
                ::recv(fd_, buffer_.data(), size_t(buffer_.size()), msecs > 0 ? 0 : MSG_DONTWAIT);
            if (n > 0) {
                end_ = n;
                // An idle session keeps a small buffer; one that receives more grows it.
                if (n == buffer_.size() && buffer_.size() < kLargeFrame) buffer_.resize(kLargeFrame);
                return true;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
            closed_ = true; // 0: the peer closed; < 0: the connection failed
            if (n < 0) setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }

    // Writes all of `data`, waiting at most timeoutMs whenever the peer does not take bytes.
    // A peer that stops reading gets a reset: what the kernel still holds for it is dropped at
    // once instead of waiting behind a closed window.
    void sendAll(const char* data, qint64 size, int timeoutMs) override {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::send(fd_, data + done, size_t(size - done), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{fd_, POLLOUT, 0};
                int r;
                do
                    r = ::poll(&p, 1, timeoutMs);
                while (r < 0 && errno == EINTR);
                if (r > 0) continue;
                if (r == 0) {
                    const linger hard{1, 0};
                    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                }
            }
            closed_ = true;
            throw wire::TransportError(QStringLiteral("İstemciye yazılamadı"));
        }
    }

protected:
    qint64 readData(char* data, qint64 maxlen) override {
        const qint64 n = std::min(maxlen, end_ - pos_);
        if (n <= 0) return closed_ ? -1 : 0;
        std::memcpy(data, buffer_.constData() + pos_, size_t(n));
        pos_ += n;
        return n;
    }

private:
    int fd_;
    QByteArray buffer_;
    qint64 pos_ = 0, end_ = 0;
    int receiveTimeoutMs_ = 0; // 0: none set (blocks without end)
    bool closed_ = false;
};

// A session under TLS: the same blocking reads and writes through Qt's TLS socket. Used only
// when the server has a certificate; the plain socket above keeps the small-call floor.
class TlsSessionSocket : public SessionIo {
public:
    explicit TlsSessionSocket(qintptr fd) {
        if (s_.setSocketDescriptor(fd)) s_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    // Completes the handshake within timeoutMs; a peer that does not speak TLS is dropped.
    bool handshake(const ServerOptions& o, int timeoutMs) {
        if (s_.state() != QAbstractSocket::ConnectedState) return false;
        s_.setLocalCertificateChain(QList<QSslCertificate>{o.tlsCertificate} + o.tlsChain);
        s_.setPrivateKey(o.tlsKey);
        s_.setPeerVerifyMode(QSslSocket::VerifyNone); // clients prove themselves by their login
        s_.startServerEncryption();
        if (s_.waitForEncrypted(timeoutMs)) return true;
        s_.abort();
        return false;
    }
    qint64 bytesAvailable() const override { return s_.bytesAvailable(); }
    bool connected() const override { return s_.state() == QAbstractSocket::ConnectedState; }
    QString peer() const override {
        return s_.peerAddress().toString() + QLatin1Char(':') + QString::number(s_.peerPort());
    }
    QString peerIp() const override { return s_.peerAddress().toString(); }
    bool waitForReadyRead(int msecs) override {
        if (s_.bytesAvailable() > 0) return true;
        return connected() && s_.waitForReadyRead(msecs);
    }
    void sendAll(const char* data, qint64 size, int timeoutMs) override {
        if (s_.write(data, size) != size) throw wire::TransportError(QStringLiteral("İstemciye yazılamadı"));
        while (s_.bytesToWrite() > 0)
            if (!s_.waitForBytesWritten(timeoutMs)) {
                s_.abort();
                throw wire::TransportError(QStringLiteral("İstemciye yazılamadı"));
            }
    }

protected:
    qint64 readData(char* data, qint64 maxlen) override {
        const qint64 n = s_.read(data, maxlen);
        return n == 0 && !connected() ? -1 : n;
    }

private:
    QSslSocket s_;
};

// Writes one frame; a small one in one system call. A large body is not copied again just to
// put four bytes in front of it.
void sendFrame(SessionIo& s, const QByteArray& body, int timeoutMs) {
    uchar head[4];
    qToBigEndian<quint32>(quint32(body.size()), head);
    if (body.size() <= kLargeFrame) {
        QByteArray& frame = s.scratch();
        frame.resize(4 + body.size());
        std::memcpy(frame.data(), head, 4);
        std::memcpy(frame.data() + 4, body.constData(), size_t(body.size()));
        s.sendAll(frame.constData(), frame.size(), timeoutMs);
        return;
    }
    s.sendAll(reinterpret_cast<const char*>(head), 4, timeoutMs);
    s.sendAll(body.constData(), body.size(), timeoutMs);
}

// Sends the answer of one call, with its stream chunks when it has a stream.
void sendAnswer(SessionIo& s, ServerCall& call, Reservation& held, const ServerOptions& opt) {
    wire::Message ans;
    ans.op = wire::Op::Result;
    ans.out = std::move(call.out);
    const bool isStream = call.method.result == wire::Kind::Stream;
    if (isStream) {
        if (call.streamBytes)
            ans.streamSize = call.streamBytes->size();
        else if (call.streamDevice)
            ans.streamSize = call.streamDeviceSize;
        else
            ans.streamSize = 0;
    } else {
        ans.result = std::move(call.result);
    }
    QByteArray body = wire::encodeMessage(ans);
    ans = wire::Message(); // the values live on only as the encoded answer
    // While it drains, a large answer holds its own size of the budget, nothing more.
    if (!held.set(body.size() > kLargeFrame ? body.size() : 0, QDeadlineTimer(opt.writeTimeoutMs)))
        throw wire::TransportError(QStringLiteral("Yanıt için bellek ayrılamadı"));
    sendFrame(s, body, opt.writeTimeoutMs);
    body = QByteArray();
    held.set(0);
    if (!isStream) return;
    wire::Message chunk;
    chunk.op = wire::Op::Chunk;
    if (call.streamBytes) {
        const QByteArray& b = *call.streamBytes;
        for (qsizetype pos = 0; pos < b.size(); pos += wire::kStreamChunk) {
            chunk.data = b.mid(pos, wire::kStreamChunk);
            sendFrame(s, wire::encodeMessage(chunk), opt.writeTimeoutMs);
        }
    } else if (call.streamDevice) {
        qint64 left = call.streamDeviceSize;
        while (left > 0) {
            chunk.data = call.streamDevice->read(std::min(left, wire::kStreamChunk));
            if (chunk.data.isEmpty()) {
                // The source ended early: the client sees an error instead of a short stream.
                sendFrame(s, wire::encodeMessage(wire::errorMessage(QStringLiteral("Akış yarıda kaldı"))),
                          opt.writeTimeoutMs);
                return;
            }
            left -= chunk.data.size();
            sendFrame(s, wire::encodeMessage(chunk), opt.writeTimeoutMs);
        }
    }
    wire::Message end;
    end.op = wire::Op::End;
    sendFrame(s, wire::encodeMessage(end), opt.writeTimeoutMs);
}

// Waits for the first byte of the next call in slices, so that a stopping server is not
// held by idle clients. False when the connection should end.
bool awaitCall(SessionIo& s, const ServerContext& ctx) {
    int idle = 0;
    while (s.bytesAvailable() == 0) {
        if (ctx.stopping || !s.connected()) return false;
        if (!s.waitForReadyRead(250)) {
            idle += 250;
            if (idle >= ctx.options.idleTimeoutMs) return false;
        }
    }
    return true;
}

} // namespace

void serveConnection(qintptr fd, std::shared_ptr<ServerContext> ctx, QString address) {
    struct Leave {
        ServerContext& c;
        QString address;
        ~Leave() { c.leave(address); }
    } leave{*ctx, std::move(address)};
    const auto& opt = ctx->options;
    // Plain TCP: bytes stay in the kernel until a frame asks for them, so a connection that
    // waits for room in the memory budget holds no more than that of what its client pushes.
    std::unique_ptr<SessionIo> io;
    if (opt.tlsCertificate.isNull()) {
        io = std::make_unique<SessionSocket>(int(fd)); // owns the descriptor from here on
    } else {
        auto tls = std::make_unique<TlsSessionSocket>(fd);
        if (!tls->handshake(opt, std::max(opt.helloTimeoutMs, 5000))) return;
        io = std::move(tls);
    }
    SessionIo& s = *io;

    const QString peer = s.peer();
    auto send = [&](const wire::Message& m) { sendFrame(s, wire::encodeMessage(m), opt.writeTimeoutMs); };
    Reservation held(*ctx);

    try {
        // Hello first, whole within the hello time; a peer that speaks something else is
        // answered once and dropped.
        wire::Message hello = wire::decodeMessage(
            wire::readFrame(s, 64 * 1024, opt.helloTimeoutMs, QDeadlineTimer(opt.helloTimeoutMs)));
        if (hello.op != wire::Op::Hello) {
            send(wire::errorMessage(QStringLiteral("Önce hello iletisi beklenir")));
            return;
        }
        if (hello.proto != wire::kProtocolVersion) {
            send(wire::errorMessage(QStringLiteral("Protokol sürümü uyuşmuyor (istemci %1, sunucu %2)")
                                        .arg(hello.proto)
                                        .arg(wire::kProtocolVersion)));
            return;
        }
        ConnectionLogin login;
        login.address = s.peerIp();
        if (const QString refused = ctx->acceptHello(hello, login); !refused.isEmpty()) {
            send(wire::errorMessage(refused));
            return;
        }
        send(wire::helloMessage(QStringLiteral("kolvera-sunucu"), QString()));

        for (;;) {
            // One call at a time: the next frame is read only once the answer has drained.
            if (!awaitCall(s, *ctx)) return;
            const QDeadlineTimer frameDeadline(opt.frameTimeoutMs);
            const int wait = std::min(30000, opt.frameTimeoutMs);
            QByteArray frame;
            try {
                const quint32 len = wire::readFrameLength(s, opt.maxFrame, wait, frameDeadline);
                if (qint64(len) > kLargeFrame && !held.set(qint64(len) * kFrameCost, frameDeadline)) {
                    // No room within the frame's time: the body is read away unkept and refused.
                    wire::skipFrameBody(s, len, wait, frameDeadline);
                    const QString err = QStringLiteral("Sunucu şu anda bu büyüklükte bir çağrıyı alamıyor "
                                                       "(%1 bayt); daha sonra yeniden deneyin")
                                            .arg(len);
                    logLine(*ctx, peer, QStringLiteral("?"), 0, err);
                    send(wire::errorMessage(err));
                    continue;
                }
                frame = wire::readFrameBody(s, len, wait, frameDeadline);
            } catch (const wire::TransportError&) {
                return; // the client left or was too slow
            }
            QElapsedTimer timer;
            timer.start();
            wire::Message msg;
            try {
                msg = wire::decodeMessage(frame);
            } catch (const wire::IncompleteMessage& e) {
                // The peer's message and ours part ways: answered, then closed.
                logLine(*ctx, peer, QStringLiteral("?"), timer.nsecsElapsed(), e.message());
                send(wire::errorMessage(e.message()));
                return;
            } catch (const wire::ProtocolError& e) {
                logLine(*ctx, peer, QStringLiteral("?"), timer.nsecsElapsed(), e.message());
                frame = QByteArray();
                held.set(0);
                send(wire::errorMessage(e.message()));
                continue; // the frame itself was whole, so the connection can go on
            }
            frame = QByteArray(); // the message holds what is needed
            if (msg.op != wire::Op::Call) {
                held.set(0);
                send(wire::errorMessage(QStringLiteral("Çağrı iletisi bekleniyordu")));
                continue;
            }
            const wire::Method* m = nullptr;
            if (msg.method.startsWith(QLatin1String("TServerMethods1."))) m = wire::findMethod(msg.method);
            if (!m) {
                const QString err = QStringLiteral("Bilinmeyen metot: %1").arg(msg.method);
                logLine(*ctx, peer, msg.method, timer.nsecsElapsed(), err);
                held.set(0);
                send(wire::errorMessage(err));
                continue;
            }
            const QString name = QLatin1String(m->name);
            ServerCall call{*m, {}, {}, {}, {}, {}, 0, ctx.get(), peer, &login};
            QString error;
            try {
                if (msg.params.size() != m->params.size())
                    throw wire::ProtocolError(QStringLiteral("%1 %2 parametre ister, %3 geldi")
                                                  .arg(name)
                                                  .arg(m->params.size())
                                                  .arg(msg.params.size()));
                for (size_t i = 0; i < msg.params.size(); ++i)
                    call.params.push_back(
                        m->params[i].out ? wire::Value{}
                                         : wire::coerce(msg.params[i], m->params[i].kind, m->params[i].name));
                msg = wire::Message(); // one copy of each value: the call's
                size_t outs = 0;
                for (const auto& p : m->params)
                    if (p.out) ++outs;
                call.out.resize(outs);
                // Out parameters start as the zero of their kind, so an answer always carries them.
                size_t j = 0;
                for (const auto& p : m->params) {
                    if (!p.out) continue;
                    switch (p.kind) {
                    case wire::Kind::String:
                        call.out[j] = QString();
                        break;
                    case wire::Kind::Int32:
                    case wire::Kind::Int64:
                        call.out[j] = qint64(0);
                        break;
                    case wire::Kind::Double:
                        call.out[j] = 0.0;
                        break;
                    case wire::Kind::Boolean:
                        call.out[j] = false;
                        break;
                    default:
                        break;
                    }
                    ++j;
                }
                const Handler* h = ctx->dispatcher.find(*m);
                if (!h)
                    throw wire::ServerError(
                        QStringLiteral("Bu sunucu TServerMethods1.%1 metodunu desteklemiyor").arg(name));
                (*h)(call);
                ++ctx->calls;
            } catch (const wire::Error& e) {
                error = e.message();
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            call.params.clear();
            logLine(*ctx, peer, name, timer.nsecsElapsed(), error);
            if (!error.isEmpty()) {
                held.set(0);
                send(wire::errorMessage(error));
            } else {
                sendAnswer(s, call, held, opt);
            }
        }
    } catch (const wire::Error&) {
        // A broken or hostile peer costs only its own connection.
    }
}

ReferenceServer::ReferenceServer(std::shared_ptr<ServerContext> context)
    : context_(std::move(context)) {}

ReferenceServer::~ReferenceServer() {
    stop();
}

bool ReferenceServer::start() {
    stop();
    context_->stopping = false;
    pool_ = std::make_unique<QThreadPool>();
    pool_->setMaxThreadCount(context_->options.maxConnections + 8);
    pool_->setExpiryTimeout(30000);
    auto* pool = pool_.get();
    thread_ = std::make_unique<ListenerThread>(
        [ctx = context_, pool] { return std::make_unique<Listener>(ctx, pool); }, context_->options.bind,
        context_->options.port);
    thread_->start();
    thread_->ready.acquire();
    if (!thread_->ok) {
        error_ = thread_->error;
        stop();
        return false;
    }
    port_ = thread_->port;
    return true;
}

void ReferenceServer::stop() {
    context_->stopping = true;
    if (thread_) {
        thread_->quit();
        thread_->wait();
        thread_.reset();
    }
    if (pool_) {
        pool_->waitForDone();
        pool_.reset();
    }
}
