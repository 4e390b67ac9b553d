#pragma once
// Frames and messages of the wire protocol (docs/protocol.md is the reference):
// a frame is a 4-byte big-endian length followed by one CBOR message.

#include "catalogue.h"
#include "error.h"
#include "value.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QString>

#include <optional>
#include <vector>

class QCborStreamReader;

namespace wire {

inline constexpr quint32 kProtocolVersion = 1;
inline constexpr qint64 kDefaultMaxFrame = 64ll * 1024 * 1024;
// Stream bodies travel in chunks of at most this many bytes.
inline constexpr qint64 kStreamChunk = 64 * 1024;
// CBOR tags: 262 is the registered tag for embedded JSON; tables use a private tag.
inline constexpr quint64 kJsonTag = 262;
inline constexpr quint64 kTableTag = 27001;

// --- frames ----------------------------------------------------------------------------------

// Writes one frame. Raises TransportError when the device refuses the bytes.
void writeFrame(QIODevice& dev, const QByteArray& message);
// Reads one whole frame from a device that blocks with waitForReadyRead (sockets).
// The buffer grows as bytes arrive; the announced length is never allocated up front.
// timeoutMs bounds each silence between bytes, `deadline` the whole frame.
// Raises ProtocolError for a length over maxFrame (or 0) and TransportError on time-out or
// end of the connection.
QByteArray readFrame(QIODevice& dev, qint64 maxFrame, int timeoutMs,
                     QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
// The same in two steps, for a reader that decides between the length and the body
// (whether it has room for the body, or must read it away).
quint32 readFrameLength(QIODevice& dev, qint64 maxFrame, int timeoutMs,
                        QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
QByteArray readFrameBody(QIODevice& dev, quint32 length, int timeoutMs,
                         QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
// Reads a body away without keeping it, so that the next frame can be read.
void skipFrameBody(QIODevice& dev, quint32 length, int timeoutMs,
                   QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

// --- values ----------------------------------------------------------------------------------

class CborWriter;
void writeValue(CborWriter& w, const Value& v);
// Reads any value; the kind is checked afterwards with coerce().
Value readValue(QCborStreamReader& r);
// The same for an input of `end` bytes: length fields beyond the input are refused.
Value readValue(QCborStreamReader& r, qint64 end);
// Checks a value against the kind the catalogue declares and normalises it (integers for
// Double parameters become doubles, Int32 is range-checked). Null is accepted for every kind
// except Int32, Int64, Double and Boolean. Raises ProtocolError with a clear text.
Value coerce(const Value& v, Kind kind, const char* what);

// --- messages --------------------------------------------------------------------------------

enum class Op { Hello, Call, Result, Chunk, End, Error };

struct Message {
    Op op = Op::Error;
    // hello
    quint32 proto = 0;
    QString context; // client: "datasnap/"
    QString agent;   // who speaks: "kolvera 5", "kolvera-sunucu"
    // client: who logs in (computer identity, user name, password); sent only when set
    QString identity, user, password;
    // call
    QString method; // "TServerMethods1.EchoString"
    std::vector<Value> params;
    // result
    std::vector<Value> out;
    Value result;
    std::optional<qint64> streamSize; // a stream follows in chunk frames
    // chunk
    QByteArray data;
    // error
    QString message;
};

QByteArray encodeMessage(const Message& m);
// Raises ProtocolError for anything that is not a well-formed message.
Message decodeMessage(const QByteArray& frame);

// Convenience constructors.
Message helloMessage(QString agent, QString context = QStringLiteral("datasnap/"));
Message errorMessage(QString text);

} // namespace wire
