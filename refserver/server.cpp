#include "server.h"

#include "listenerthread.h"
#include "session.h"
#include "sessionloop.h"

#include "wire/codec.h"

#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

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

void MemoryBudget::charge(qint64 n) {
    if (n <= 0) return;
    QMutexLocker lock(&mutex_);
    used_ += n;
}

namespace {

class Listener : public QTcpServer {
public:
    Listener(std::shared_ptr<ServerContext> ctx, SessionLoop* loop, QThreadPool* pool)
        : ctx_(std::move(ctx))
        , loop_(loop)
        , pool_(pool) {
        if (loop_) {
            // The loop's deadlines are looked at a few times a second.
            auto* sweep = new QTimer(this);
            QObject::connect(sweep, &QTimer::timeout, this, [loop] { loop->sweep(); });
            sweep->start(100);
        }
    }

protected:
    void incomingConnection(qintptr fd) override {
        QString address = peerAddressOf(int(fd));
        if (!ctx_->admit(address)) {
            // Over the limit (all connections, or this address's share): reset at once.
            QTcpSocket s;
            s.setSocketDescriptor(fd);
            s.abort();
            return;
        }
        if (loop_) {
            loop_->adopt(int(fd), std::move(address));
            return;
        }
        auto ctx = ctx_;
        pool_->start([fd, ctx, address] { serveTlsConnection(fd, ctx, address); });
    }

private:
    std::shared_ptr<ServerContext> ctx_;
    SessionLoop* loop_;
    QThreadPool* pool_;
};

// A TLS session reads its calls from and writes its answers to Qt's TLS socket, blocking on its
// own thread.
class TlsSessionSocket : public QIODevice {
public:
    explicit TlsSessionSocket(qintptr fd) {
        if (s_.setSocketDescriptor(fd)) s_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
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
    bool connected() const { return s_.state() == QAbstractSocket::ConnectedState; }
    QString peer() const {
        return s_.peerAddress().toString() + QLatin1Char(':') + QString::number(s_.peerPort());
    }
    bool waitForReadyRead(int msecs) override {
        if (s_.bytesAvailable() > 0) return true;
        return connected() && s_.waitForReadyRead(msecs);
    }
    // Writes one frame, waiting at most timeoutMs whenever the peer does not take bytes.
    void sendFrame(const QByteArray& body, int timeoutMs) {
        uchar head[4];
        qToBigEndian<quint32>(quint32(body.size()), head);
        if (s_.write(reinterpret_cast<const char*>(head), 4) != 4 || s_.write(body) != body.size())
            throw wire::TransportError(QStringLiteral("İstemciye yazılamadı"));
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
    qint64 writeData(const char*, qint64) override { return -1; } // answers go through sendFrame

private:
    QSslSocket s_;
};

// Sends one answer with its stream; true when the connection goes on.
bool sendAnswer(TlsSessionSocket& s, SessionAnswer a, Reservation& held, const ServerOptions& o) {
    held.hold(a.body.size() > kLargeFrame ? a.body.size() : 0);
    s.sendFrame(a.body, o.writeTimeoutMs);
    a.body = QByteArray();
    held.hold(0);
    if (a.stream)
        for (QByteArray b; !(b = a.stream->next()).isEmpty();)
            s.sendFrame(b, o.writeTimeoutMs);
    return !a.closeAfter;
}

// Waits for the first byte of the next call in slices, so that a stopping server is not
// held by idle clients. False when the connection should end.
bool awaitCall(TlsSessionSocket& s, const ServerContext& ctx) {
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

void serveTlsConnection(qintptr fd, std::shared_ptr<ServerContext> ctx, QString address) {
    struct Leave {
        ServerContext& c;
        QString address;
        ~Leave() { c.leave(address); }
    } leave{*ctx, std::move(address)};
    const auto& opt = ctx->options;
    TlsSessionSocket s(fd);
    if (!s.handshake(opt, std::max(opt.helloTimeoutMs, 5000))) return;
    const QString peer = s.peer();
    Reservation held(*ctx);
    try {
        // Hello first, whole within the hello time.
        ConnectionLogin login;
        login.address = leave.address;
        if (!sendAnswer(s,
                        answerHello(*ctx,
                                    wire::readFrame(s, 64 * 1024, opt.helloTimeoutMs,
                                                    QDeadlineTimer(opt.helloTimeoutMs)),
                                    login),
                        held, opt))
            return;
        for (;;) {
            // One call at a time: the next frame is read only once the answer has left.
            if (!awaitCall(s, *ctx)) return;
            const QDeadlineTimer frameDeadline(opt.frameTimeoutMs);
            const int wait = std::min(30000, opt.frameTimeoutMs);
            QByteArray frame;
            quint32 len = 0;
            try {
                len = wire::readFrameLength(s, opt.maxFrame, wait, frameDeadline);
                if (qint64(len) > kLargeFrame && !held.set(qint64(len) * kFrameCost, frameDeadline)) {
                    // No room within the frame's time: the body is read away unkept and refused.
                    wire::skipFrameBody(s, len, wait, frameDeadline);
                    sendAnswer(s, refuseLargeFrame(*ctx, len, peer), held, opt);
                    continue;
                }
                frame = wire::readFrameBody(s, len, wait, frameDeadline);
            } catch (const wire::TransportError&) {
                return; // the client left or was too slow
            }
            if (!sendAnswer(s, answerCall(*ctx, std::move(frame), login, peer), held, opt)) return;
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
    const ServerOptions& o = context_->options;
    if (o.tlsCertificate.isNull()) {
        // Calls that wait on the database hold their worker, so the default is above the cores.
        const int workers = o.workers > 0 ? o.workers : std::max(16, 4 * QThread::idealThreadCount());
        loop_ = std::make_unique<SessionLoop>(context_, workers);
        if (!loop_->start(&error_)) {
            loop_.reset();
            return false;
        }
    } else {
        pool_ = std::make_unique<QThreadPool>();
        pool_->setMaxThreadCount(o.maxConnections + 8);
        pool_->setExpiryTimeout(30000);
    }
    thread_ = std::make_unique<ListenerThread>(
        [ctx = context_, loop = loop_.get(), pool = pool_.get()] {
            return std::make_unique<Listener>(ctx, loop, pool);
        },
        o.bind, o.port);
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
    if (loop_) {
        loop_->stop();
        loop_.reset();
    }
    if (pool_) {
        pool_->waitForDone();
        pool_.reset();
    }
}

int ReferenceServer::workers() const {
    return loop_ ? loop_->workers() : 0;
}
