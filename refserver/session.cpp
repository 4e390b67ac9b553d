/*
 * Turns the frames of one session into encoded answers. answerHello checks a connection's first
 * frame. answerCall decodes a call, coerces its parameters against the method catalogue, runs the
 * dispatcher's handler and wraps the out values, result or stream in a result message. Every
 * failure becomes an error message through errorAnswer, whose closeAfter flag tells the transport
 * whether to end the connection. Reservation keeps a connection's share of the memory budget equal
 * to held_, and StreamSource yields a stream result's chunk bodies, one per next() call, until the
 * end message.
 */
#include "session.h"

#include "wire/codec.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>

#include <cstdio>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// The peer of a socket, with its port when asked for.
QString peerName(int fd, bool withPort) {
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    // A failed lookup, such as on an unconnected socket, gives an empty name rather than an error.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return QString();
    QHostAddress a(reinterpret_cast<const sockaddr*>(&sa));
    bool v4 = false;
    const quint32 ip4 = a.toIPv4Address(&v4);
    const QString address = v4 ? QHostAddress(ip4).toString() : a.toString();
    if (!withPort) return address;
    // The port lies at a different place in each family's structure, so it is read from the
    // structure that ss_family names.
    const quint16 port = ntohs(sa.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(sa).sin6_port
                                                        : reinterpret_cast<sockaddr_in&>(sa).sin_port);
    return address + QLatin1Char(':') + QString::number(port);
}

// Out parameters start as the zero of their kind, so an answer always carries them.
wire::Value zeroOf(wire::Kind kind) {
    // Int32 and Int64 both start as a qint64 zero; any other kind gets an empty Value.
    switch (kind) {
    case wire::Kind::String:
        return QString();
    case wire::Kind::Int32:
    case wire::Kind::Int64:
        return qint64(0);
    case wire::Kind::Double:
        return 0.0;
    case wire::Kind::Boolean:
        return false;
    default:
        return {};
    }
}

SessionAnswer errorAnswer(const QString& text, bool closeAfter = false) {
    SessionAnswer a;
    a.body = wire::encodeMessage(wire::errorMessage(text));
    a.closeAfter = closeAfter;
    return a;
}

} // namespace

QString peerOf(int fd) {
    return peerName(fd, true);
}

QString peerAddressOf(int fd) {
    return peerName(fd, false);
}

void logLine(const ServerContext& ctx, const QString& peer, const QString& method, qint64 nsecs,
             const QString& error) {
    if (!ctx.options.log) return;
    const QString line = QStringLiteral("%1 %2 %3 %4ms %5\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), peer, method)
                             .arg(double(nsecs) / 1e6, 0, 'f', 2)
                             .arg(error.isEmpty() ? QStringLiteral("ok") : QStringLiteral("hata: ") + error);
    const QByteArray b = line.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

// --- reservation -------------------------------------------------------------------------------

bool Reservation::set(qint64 n, QDeadlineTimer deadline) {
    // Shrinking or keeping the size never waits: with 100 held, set(60) gives back 40 at once.
    if (n <= held_) {
        hold(n);
        return true;
    }
    // Growing gives back everything and then asks for all n. With 100 held, set(150) releases 100
    // and asks for 150, so a failed wait leaves nothing held.
    hold(0);
    if (!ctx_.budget.acquire(n, deadline, ctx_.stopping)) return false;
    held_ = n;
    return true;
}

bool Reservation::trySet(qint64 n) {
    // A zero-millisecond deadline has already expired when set() passes it on.
    return set(n, QDeadlineTimer(0));
}

void Reservation::hold(qint64 n) {
    // Only the difference between n and held_ moves in the budget, so a repeated hold with the
    // same n changes nothing.
    if (n < held_)
        ctx_.budget.release(held_ - n);
    else if (n > held_)
        ctx_.budget.charge(n - held_);
    held_ = n;
}

// --- streams -----------------------------------------------------------------------------------

StreamSource::StreamSource(std::optional<QByteArray> bytes, std::unique_ptr<QIODevice> device,
                           qint64 deviceSize)
    : bytes_(std::move(bytes))
    , device_(std::move(device))
    , left_(device_ ? deviceSize : 0) {}

QByteArray StreamSource::next() {
    if (done_) return {};
    wire::Message chunk;
    chunk.op = wire::Op::Chunk;
    // Held bytes go first, in slices of at most kStreamChunk; pos_ marks how far they have been
    // sent.
    if (bytes_ && pos_ < bytes_->size()) {
        chunk.data = bytes_->mid(pos_, wire::kStreamChunk);
        pos_ += chunk.data.size();
        return wire::encodeMessage(chunk);
    }
    if (device_ && left_ > 0) {
        // The device is never read past the size still announced, so the chunks add up to at most
        // deviceSize.
        chunk.data = device_->read(std::min(left_, wire::kStreamChunk));
        if (chunk.data.isEmpty()) {
            // The source ended early: the client sees an error instead of a short stream.
            done_ = true;
            return wire::encodeMessage(wire::errorMessage(QStringLiteral("Akış yarıda kaldı")));
        }
        left_ -= chunk.data.size();
        return wire::encodeMessage(chunk);
    }
    // Both sources are let go as soon as the end is made, before the StreamSource itself goes.
    done_ = true;
    bytes_.reset();
    device_.reset();
    wire::Message end;
    end.op = wire::Op::End;
    return wire::encodeMessage(end);
}

// --- answers -----------------------------------------------------------------------------------

SessionAnswer answerHello(ServerContext& ctx, const QByteArray& frame, ConnectionLogin& login) {
    // A peer that speaks something else is answered once and dropped.
    const wire::Message hello = wire::decodeMessage(frame);
    if (hello.op != wire::Op::Hello) return errorAnswer(QStringLiteral("Önce hello iletisi beklenir"), true);
    if (hello.proto != wire::kProtocolVersion)
        return errorAnswer(QStringLiteral("Protokol sürümü uyuşmuyor (istemci %1, sunucu %2)")
                               .arg(hello.proto)
                               .arg(wire::kProtocolVersion),
                           true);
    // A non-empty reason from the context refuses the hello and closes the connection.
    if (const QString refused = ctx.acceptHello(hello, login); !refused.isEmpty())
        return errorAnswer(refused, true);
    SessionAnswer a;
    a.body = wire::encodeMessage(wire::helloMessage(QStringLiteral("kolvera-sunucu"), QString()));
    return a;
}

SessionAnswer refuseLargeFrame(ServerContext& ctx, quint32 length, const QString& peer) {
    const QString err = QStringLiteral("Sunucu şu anda bu büyüklükte bir çağrıyı alamıyor "
                                       "(%1 bayt); daha sonra yeniden deneyin")
                            .arg(length);
    // Logged under the method name "?" with no time, since the body was never decoded.
    logLine(ctx, peer, QStringLiteral("?"), 0, err);
    return errorAnswer(err);
}

SessionAnswer answerCall(ServerContext& ctx, QByteArray frame, ConnectionLogin& login, const QString& peer) {
    // The clock is read only for the log.
    QElapsedTimer timer;
    // With logging off, the timer is never started and took() gives 0.
    if (ctx.options.log) timer.start();
    auto took = [&] { return ctx.options.log ? timer.nsecsElapsed() : 0; };
    wire::Message msg;
    try {
        msg = wire::decodeMessage(frame);
    } catch (const wire::IncompleteMessage& e) {
        // The peer's message and ours part ways: answered, then closed.
        logLine(ctx, peer, QStringLiteral("?"), took(), e.message());
        return errorAnswer(e.message(), true);
    } catch (const wire::ProtocolError& e) {
        // The frame itself was whole, so the connection can go on.
        logLine(ctx, peer, QStringLiteral("?"), took(), e.message());
        return errorAnswer(e.message());
    }
    // The frame's bytes are let go before the handler runs.
    frame = QByteArray(); // the message holds what is needed
    if (msg.op != wire::Op::Call) return errorAnswer(QStringLiteral("Çağrı iletisi bekleniyordu"));
    const wire::Method* m = nullptr;
    // A name without this prefix is answered like one missing from the catalogue.
    if (msg.method.startsWith(QLatin1String("TServerMethods1."))) m = wire::findMethod(msg.method);
    if (!m) {
        const QString err = QStringLiteral("Bilinmeyen metot: %1").arg(msg.method);
        logLine(ctx, peer, msg.method, took(), err);
        return errorAnswer(err);
    }
    ServerCall call{*m, {}, {}, {}, {}, {}, 0, &ctx, peer, &login};
    QString error;
    try {
        if (msg.params.size() != m->params.size())
            throw wire::ProtocolError(QStringLiteral("%1 %2 parametre ister, %3 geldi")
                                          .arg(QLatin1String(m->name))
                                          .arg(m->params.size())
                                          .arg(msg.params.size()));
        call.params.reserve(m->params.size());
        // Out parameters get an empty slot and are not coerced, since their values come back in
        // call.out.
        for (size_t i = 0; i < msg.params.size(); ++i)
            call.params.push_back(m->params[i].out
                                      ? wire::Value{}
                                      : wire::coerce(msg.params[i], m->params[i].kind, m->params[i].name));
        msg = wire::Message(); // one copy of each value: the call's
        for (const auto& p : m->params)
            if (p.out) call.out.push_back(zeroOf(p.kind));
        const Handler* h = ctx.dispatcher.find(*m);
        if (!h)
            throw wire::ServerError(QStringLiteral("Bu sunucu TServerMethods1.%1 metodunu desteklemiyor")
                                        .arg(QLatin1String(m->name)));
        (*h)(call);
        // Counted only when the handler returned without throwing.
        ++ctx.calls;
    } catch (const wire::Error& e) {
        // Any error is answered without closing, so the connection stays open for the next call.
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Parameters are freed before the answer is encoded, so their memory is not held alongside it.
    call.params.clear();
    if (ctx.options.log) logLine(ctx, peer, QString::fromLatin1(m->name), took(), error);
    if (!error.isEmpty()) return errorAnswer(error);

    wire::Message ans;
    ans.op = wire::Op::Result;
    ans.out = std::move(call.out);
    SessionAnswer a;
    // A stream result announces its size up front. That is the byte array's length, or else the
    // device size, or else 0 when the handler gave no source, so only the end follows.
    if (call.method.result == wire::Kind::Stream) {
        if (call.streamBytes)
            ans.streamSize = call.streamBytes->size();
        else if (call.streamDevice)
            ans.streamSize = call.streamDeviceSize;
        else
            ans.streamSize = 0;
        a.stream = std::make_unique<StreamSource>(std::move(call.streamBytes), std::move(call.streamDevice),
                                                  call.streamDeviceSize);
    } else {
        ans.result = std::move(call.result);
    }
    a.body = wire::encodeMessage(ans);
    return a;
}
