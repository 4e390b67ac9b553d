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

#include <cstdio>

namespace {

class Listener : public QTcpServer {
public:
    Listener(std::shared_ptr<ServerContext> ctx, QThreadPool* pool)
        : ctx_(std::move(ctx))
        , pool_(pool) {}

protected:
    void incomingConnection(qintptr fd) override {
        if (ctx_->openConnections.load() >= ctx_->options.maxConnections) {
            QTcpSocket s;
            s.setSocketDescriptor(fd);
            s.abort();
            return;
        }
        auto ctx = ctx_;
        pool_->start([fd, ctx] { serveConnection(fd, ctx); });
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

// Sends the answer of one call, with its stream chunks when it has a stream.
void sendAnswer(QTcpSocket& s, ServerCall& call, int timeoutMs) {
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
    auto flush = [&] {
        while (s.bytesToWrite() > 0)
            if (!s.waitForBytesWritten(timeoutMs))
                throw wire::TransportError(QStringLiteral("İstemciye yazılamadı"));
    };
    wire::writeFrame(s, wire::encodeMessage(ans));
    if (isStream) {
        wire::Message chunk;
        chunk.op = wire::Op::Chunk;
        if (call.streamBytes) {
            const QByteArray& b = *call.streamBytes;
            for (qsizetype pos = 0; pos < b.size(); pos += wire::kStreamChunk) {
                chunk.data = b.mid(pos, wire::kStreamChunk);
                wire::writeFrame(s, wire::encodeMessage(chunk));
                flush();
            }
        } else if (call.streamDevice) {
            qint64 left = call.streamDeviceSize;
            while (left > 0) {
                chunk.data = call.streamDevice->read(std::min(left, wire::kStreamChunk));
                if (chunk.data.isEmpty()) {
                    // The source ended early: the client sees an error instead of a short stream.
                    wire::writeFrame(
                        s, wire::encodeMessage(wire::errorMessage(QStringLiteral("Akış yarıda kaldı"))));
                    flush();
                    return;
                }
                left -= chunk.data.size();
                wire::writeFrame(s, wire::encodeMessage(chunk));
                flush();
            }
        }
        wire::Message end;
        end.op = wire::Op::End;
        wire::writeFrame(s, wire::encodeMessage(end));
    }
    flush();
}

// Completes the TLS handshake when the server has a certificate; a peer that does not speak
// TLS (or gives up) is dropped. True when the connection may go on.
bool startTls(QSslSocket& s, const ServerOptions& o) {
    if (o.tlsCertificate.isNull()) return true;
    s.setLocalCertificateChain(QList<QSslCertificate>{o.tlsCertificate} + o.tlsChain);
    s.setPrivateKey(o.tlsKey);
    s.setPeerVerifyMode(QSslSocket::VerifyNone); // clients prove themselves by their login
    s.startServerEncryption();
    if (s.waitForEncrypted(15000)) return true;
    s.abort();
    return false;
}

} // namespace

void serveConnection(qintptr fd, std::shared_ptr<ServerContext> ctx) {
    QSslSocket s;
    if (!s.setSocketDescriptor(fd)) return;
    if (!startTls(s, ctx->options)) return;
    s.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    ++ctx->openConnections;
    struct Leave {
        ServerContext& c;
        ~Leave() { --c.openConnections; }
    } leave{*ctx};

    const QString peer = s.peerAddress().toString() + QLatin1Char(':') + QString::number(s.peerPort());
    const auto& opt = ctx->options;
    auto send = [&](const wire::Message& m) {
        wire::writeFrame(s, wire::encodeMessage(m));
        while (s.bytesToWrite() > 0)
            if (!s.waitForBytesWritten(30000))
                throw wire::TransportError(QStringLiteral("İstemciye yazılamadı"));
    };

    try {
        // Hello first; a peer that speaks something else is answered once and dropped.
        wire::Message hello = wire::decodeMessage(wire::readFrame(s, 64 * 1024, 15000));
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
        login.address = s.peerAddress().toString();
        if (const QString refused = ctx->acceptHello(hello, login); !refused.isEmpty()) {
            send(wire::errorMessage(refused));
            return;
        }
        send(wire::helloMessage(QStringLiteral("kolvera-sunucu"), QString()));

        for (;;) {
            // Wait for the next call in slices, so that a stopping server is not held by idle clients.
            int idle = 0;
            while (s.bytesAvailable() == 0) {
                if (ctx->stopping || s.state() != QAbstractSocket::ConnectedState) return;
                if (!s.waitForReadyRead(250)) {
                    idle += 250;
                    if (idle >= opt.idleTimeoutMs) return;
                }
            }
            QByteArray frame;
            try {
                frame = wire::readFrame(s, opt.maxFrame, 30000);
            } catch (const wire::TransportError&) {
                return; // the client left or stayed silent too long
            }
            QElapsedTimer timer;
            timer.start();
            wire::Message msg;
            try {
                msg = wire::decodeMessage(frame);
            } catch (const wire::ProtocolError& e) {
                logLine(*ctx, peer, QStringLiteral("?"), timer.nsecsElapsed(), e.message());
                send(wire::errorMessage(e.message()));
                continue; // the frame itself was whole, so the connection can go on
            }
            if (msg.op != wire::Op::Call) {
                send(wire::errorMessage(QStringLiteral("Çağrı iletisi bekleniyordu")));
                continue;
            }
            const wire::Method* m = nullptr;
            if (msg.method.startsWith(QLatin1String("TServerMethods1."))) m = wire::findMethod(msg.method);
            if (!m) {
                const QString err = QStringLiteral("Bilinmeyen metot: %1").arg(msg.method);
                logLine(*ctx, peer, msg.method, timer.nsecsElapsed(), err);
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
            logLine(*ctx, peer, name, timer.nsecsElapsed(), error);
            if (!error.isEmpty())
                send(wire::errorMessage(error));
            else
                sendAnswer(s, call, 30000);
        }
    } catch (const wire::Error&) {
        // A broken or hostile peer costs only its own connection.
    }
    s.abort();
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
