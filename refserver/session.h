#pragma once
// What one session of the application server does with the frames it receives, apart from how
// its bytes travel: the answer to the hello and to each call, the stream chunks that follow a
// result, the call log and the connection's share of the memory budget. Both the event loop
// of plain connections (sessionloop.h) and the blocking TLS sessions (server.cpp) use it.

#include "connectionlogin.h"
#include "server.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

// "ip:port" of a socket's peer, as the log shows it; empty when the socket has none. An IPv4
// peer on an IPv6 socket shows as its IPv4 address.
QString peerOf(int fd);
// The address alone, as the connection limits count it.
QString peerAddressOf(int fd);

// One line per call on standard error, unless the server is quiet. Never the parameters:
// passwords travel in them.
void logLine(const ServerContext& ctx, const QString& peer, const QString& method, qint64 nsecs,
             const QString& error);

// What one connection holds of the server's memory budget; given back when it goes.
class Reservation {
public:
    explicit Reservation(ServerContext& ctx)
        : ctx_(ctx) {}
    ~Reservation() { hold(0); }
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;
    qint64 held() const { return held_; }
    // Holds exactly n bytes, waiting for them until the deadline. Growing gives back what is
    // held first, so a connection never waits for more while it holds some (no two connections
    // can wait on each other).
    bool set(qint64 n, QDeadlineTimer deadline);
    // The same without waiting: false (and nothing held) when the budget has no room now.
    bool trySet(qint64 n);
    // Holds exactly n bytes whether or not the budget has room: for memory already in use (an
    // answer made), which waiting would only keep longer.
    void hold(qint64 n);

private:
    ServerContext& ctx_;
    qint64 held_ = 0;
};

// The chunks of a stream result, made one at a time as the session sends them.
class StreamSource {
public:
    StreamSource(std::optional<QByteArray> bytes, std::unique_ptr<QIODevice> device, qint64 deviceSize);
    // The body of the next frame: a chunk, the end, or an error when the device ends before its
    // announced size. Empty once the end (or the error) has been given.
    QByteArray next();

private:
    std::optional<QByteArray> bytes_;
    std::unique_ptr<QIODevice> device_;
    qint64 left_ = 0;
    qsizetype pos_ = 0;
    bool done_ = false;
};

// The answer to one frame of a session.
struct SessionAnswer {
    QByteArray body;                      // the encoded hello, result or error message
    std::unique_ptr<StreamSource> stream; // the chunks that follow a stream result
    bool closeAfter = false;              // the connection ends once the answer has left
};

// The answer to a connection's first frame. Raises wire::ProtocolError for a body that is not a
// message at all (the connection is closed without an answer).
SessionAnswer answerHello(ServerContext& ctx, const QByteArray& frame, ConnectionLogin& login);

// Decodes one call frame, checks it against the catalogue, runs its handler and logs it. The
// frame is let go as soon as its values are decoded.
SessionAnswer answerCall(ServerContext& ctx, QByteArray frame, ConnectionLogin& login, const QString& peer);

// The refusal of a large frame the memory budget had no room for (its body was read away).
SessionAnswer refuseLargeFrame(ServerContext& ctx, quint32 length, const QString& peer);
