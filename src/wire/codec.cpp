/*
 * Turns protocol messages into CBOR and back, and moves them over a QIODevice as frames: a 4-byte
 * big-endian length, then the message bytes. encodeMessage writes an indefinite-length map led by
 * "op" through CborWriter, with Value items and tagged column tables nested inside. decodeMessage
 * reads one whole frame with QCborStreamReader and refuses unknown, repeated or out-of-place
 * members, trailing bytes and any length field beyond the frame. Failures are thrown:
 * ProtocolError for bad data, IncompleteMessage when the frame stops mid-item, and TransportError
 * when the device fails or stays silent. On the read side readFrameLength comes first, so a caller
 * can refuse a body or skip it with skipFrameBody before readFrameBody reads it; readFrame does
 * both steps.
 */
#include "codec.h"
#include "cborwriter.h"

#include <QCborStreamReader>
#include <QtEndian>

#include <cmath>
#include <limits>
#include <utility>

namespace wire {

namespace {

// Every failure caused by the data goes through here as ProtocolError. Because it is noreturn,
// callers can end a value-returning function with it, as readInt and opFrom do.
[[noreturn]] void bad(const QString& text) {
    throw ProtocolError(text);
}

// Maps the reader's last error to an exception: running out of bytes means the frame stopped
// mid-item, and any other error means malformed CBOR. With no error it returns, so callers follow
// it with their own bad() for a reader that failed without recording why.
void checkReader(QCborStreamReader& r) {
    if (r.lastError() == QCborError::EndOfFile)
        throw IncompleteMessage(QStringLiteral("Çerçeve iletinin ortasında bitiyor"));
    if (r.lastError() != QCborError::NoError)
        bad(QStringLiteral("Bozuk CBOR verisi: %1").arg(r.lastError().toString()));
}

// The short text at the reader's place, straight from the frame's bytes with no string made:
// set when it is a definite text of under 24 bytes (a one-byte head) that is all there.
bool peekShortText(const QByteArray& frame, const QCborStreamReader& r, QByteArrayView* text) {
    // currentOffset() is the position of the current item's head byte within the frame.
    const qint64 at = r.currentOffset();
    if (at < 0 || at >= frame.size()) return false;
    const uchar h = uchar(frame.at(at));
    // 0x60 to 0x77 are the one-byte heads of a CBOR text (major type 3) of length 0 to 23. For
    // example, "op" starts with 0x62, which gives n = 2 and the two bytes after the head.
    if (h < 0x60 || h > 0x77) return false;
    const qsizetype n = h - 0x60;
    // A text whose bytes run past the frame is left to the reader, which then reports the cut.
    if (at + 1 + n > frame.size()) return false;
    *text = QByteArrayView(frame.constData() + at + 1, n);
    return true;
}

// Moves past a short text that peekShortText() found (the reader's own skip would make a string).
void skipShortText(QCborStreamReader& r) {
    // A text under 24 bytes fits this buffer in one chunk. The loop reads until the status is no
    // longer Ok, which moves the reader past the string's end or stops on an error that stays in
    // lastError.
    char buf[24];
    auto res = r.readStringChunk(buf, sizeof buf);
    while (res.status == QCborStreamReader::Ok)
        res = r.readStringChunk(buf, sizeof buf);
}

QString readText(QCborStreamReader& r, qint64 end) {
    if (!r.isString()) bad(QStringLiteral("Metin bekleniyordu"));
    // The declared length is checked against the bytes left from the reader's place before
    // anything is read. A head claiming more than the frame holds therefore fails at once instead
    // of allocating. Texts of unknown length are refused outright.
    if (!r.isLengthKnown() || qint64(r.length()) > end - r.currentOffset())
        bad(QStringLiteral("Metin çerçeveden uzun"));
    // readString() yields pieces while the status is Ok and finishes with EndOfString; an Error
    // status also ends the loop and is handled below.
    auto res = r.readString();
    QString s;
    while (res.status == QCborStreamReader::Ok) {
        // A definite text comes in one piece: taken as it is, not copied.
        if (s.isNull())
            s = std::move(res.data);
        else
            s += res.data;
        res = r.readString();
    }
    // An error status becomes IncompleteMessage or a CBOR error through checkReader; if the reader
    // recorded no error, the generic message is thrown.
    if (res.status == QCborStreamReader::Error) checkReader(r), bad(QStringLiteral("Okunamayan metin"));
    return s;
}

// `end` is the size of the input: a length field is never trusted beyond the bytes that are there.
QByteArray readBytes(QCborStreamReader& r, qint64 end) {
    if (!r.isByteArray()) bad(QStringLiteral("Bayt dizisi bekleniyordu"));
    QByteArray out;
    if (!r.isLengthKnown() || qint64(r.length()) > end - r.currentOffset())
        bad(QStringLiteral("Bayt dizisi çerçeveden uzun"));
    // Reserving only after the check above keeps the reservation within the size of the frame.
    out.reserve(qsizetype(r.length()));
    auto res = r.readByteArray();
    while (res.status == QCborStreamReader::Ok) {
        out += res.data;
        res = r.readByteArray();
    }
    if (res.status == QCborStreamReader::Error) checkReader(r), bad(QStringLiteral("Okunamayan bayt dizisi"));
    return out;
}

qint64 readInt(QCborStreamReader& r) {
    // Unsigned values above the qint64 maximum are refused, never wrapped into negatives.
    if (r.isUnsignedInteger()) {
        const quint64 u = r.toUnsignedInteger();
        if (u > quint64(std::numeric_limits<qint64>::max())) bad(QStringLiteral("Tamsayı çok büyük"));
        r.next();
        return qint64(u);
    }
    if (r.isNegativeInteger()) {
        // Qt reports the absolute value; 0 stands for -2^64. -2^63 is the smallest qint64.
        const quint64 n = quint64(r.toNegativeInteger());
        // Example: CBOR -1 arrives as n = 1 and returns -1. n = 2^63 is the one value whose
        // negation overflows, so it maps straight to the qint64 minimum. Anything larger, or 0
        // (-2^64), cannot fit.
        if (n == 0 || n > quint64(std::numeric_limits<qint64>::max()) + 1)
            bad(QStringLiteral("Tamsayı çok küçük"));
        r.next();
        return n == quint64(std::numeric_limits<qint64>::max()) + 1 ? std::numeric_limits<qint64>::min()
                                                                    : -qint64(n);
    }
    // Any other type is refused here, floats included, so a value is never truncated into an
    // integer.
    bad(QStringLiteral("Tamsayı bekleniyordu"));
}

// The container's kind is checked before entering, so a scalar where an array belongs is reported
// by name rather than as a reader error.
void enterContainer(QCborStreamReader& r, bool array) {
    if (array ? !r.isArray() : !r.isMap())
        bad(array ? QStringLiteral("Dizi bekleniyordu") : QStringLiteral("Eşleme bekleniyordu"));
    if (!r.enterContainer()) checkReader(r), bad(QStringLiteral("Bozuk kap"));
}

void leaveContainer(QCborStreamReader& r) {
    // A container cut short by the end of the frame (a definite map missing pairs, an
    // indefinite one missing its break byte) ends the reader with an error, not with hasNext().
    auto cut = [] { throw IncompleteMessage(QStringLiteral("Çerçeve iletinin ortasında bitiyor")); };
    // An error is checked first, so a cut container is reported as incomplete instead of passing
    // the hasNext() test below as a normal end.
    if (r.lastError() != QCborError::NoError) cut();
    // Callers read exactly the items they expect, so any item left over means the container is
    // larger than the format allows.
    if (r.hasNext()) bad(QStringLiteral("Kapta beklenmeyen fazla öğe"));
    if (!r.leaveContainer()) {
        if (r.lastError() == QCborError::EndOfFile) cut();
        checkReader(r), bad(QStringLiteral("Bozuk kap sonu"));
    }
}

// --- tables ----------------------------------------------------------------------------------

void writeTable(CborWriter& w, const ColumnStore& t) {
    // A table goes out as the table tag on a definite map of three members: columns, then rows,
    // then cells. readTable takes the members in any order as long as columns come before cells.
    w.append(QCborTag(kTableTag));
    w.startMap(3);
    w.append(QLatin1String("columns"));
    w.startArray(t.columns.size());
    for (const auto& c : t.columns) {
        // Each column header is a three-item array: name, type number and declared size.
        w.startArray(3);
        w.append(c.name);
        w.append(quint64(c.type));
        w.append(qint64(c.size));
        w.endArray();
    }
    w.endArray();
    w.append(QLatin1String("rows"));
    w.append(qint64(t.rowCount));
    w.append(QLatin1String("cells"));
    w.startArray(t.columns.size());
    for (const auto& c : t.columns) {
        // Each cell entry is a three-item array: the data bytes, the ends bytes or null, and the
        // nulls bytes or null.
        w.startArray(3);
        w.appendByteString(c.data.constData(), c.data.size());
        // Only types with no fixed width (fixedWidth() returns 0) carry ends. Every other type
        // writes null in that slot, whatever c.ends holds.
        if (fixedWidth(c.type) == 0)
            w.appendByteString(c.ends.constData(), c.ends.size());
        else
            w.appendNull();
        // An empty nulls array goes out as null. readTable leaves nulls empty when it reads null,
        // so the round trip keeps it empty.
        if (c.nulls.isEmpty())
            w.appendNull();
        else
            w.appendByteString(c.nulls.constData(), c.nulls.size());
        w.endArray();
    }
    w.endArray();
    w.endMap();
}

TablePtr readTable(QCborStreamReader& r, qint64 end) {
    auto t = std::make_shared<ColumnStore>();
    // Each member may come only once; these flags refuse repeats, and after the loop they refuse
    // missing members.
    bool haveCols = false, haveRows = false, haveCells = false;
    enterContainer(r, false);
    while (r.hasNext()) {
        const QString key = readText(r, end);
        if ((key == QLatin1String("columns") && haveCols) || (key == QLatin1String("rows") && haveRows) ||
            (key == QLatin1String("cells") && haveCells))
            bad(QStringLiteral("Tabloda üye iki kez verilmiş: %1").arg(key));
        if (key == QLatin1String("columns")) {
            enterContainer(r, true);
            while (r.hasNext()) {
                enterContainer(r, true);
                ColumnData c;
                c.name = readText(r, end);
                const qint64 type = readInt(r);
                // The number is checked with isValidFieldType before the cast, so no out-of-range
                // FieldType is ever stored.
                if (!isValidFieldType(int(type))) bad(QStringLiteral("Bilinmeyen alan türü: %1").arg(type));
                c.type = FieldType(type);
                const qint64 size = readInt(r);
                // The size must be non-negative and fit an int.
                if (size < 0 || size > std::numeric_limits<int>::max())
                    bad(QStringLiteral("Geçersiz alan boyu"));
                c.size = int(size);
                // Refuses a column header that has more than three items.
                leaveContainer(r);
                t->columns.push_back(std::move(c));
            }
            leaveContainer(r);
            haveCols = true;
        } else if (key == QLatin1String("rows")) {
            const qint64 n = readInt(r);
            // Allowed counts run from 0 up to one below int's maximum.
            if (n < 0 || n >= std::numeric_limits<int>::max()) bad(QStringLiteral("Geçersiz satır sayısı"));
            t->rowCount = n;
            haveRows = true;
        } else if (key == QLatin1String("cells")) {
            // Cells are matched to columns by position, so the columns must already be known. A
            // frame that puts cells first is refused, not buffered.
            if (!haveCols) bad(QStringLiteral("Tabloda hücrelerden önce sütunlar gelmeli"));
            enterContainer(r, true);
            size_t i = 0;
            while (r.hasNext()) {
                // Extra cell arrays fail here and missing ones after the loop. For example, with
                // two columns a third cell array stops here.
                if (i >= t->columns.size()) bad(QStringLiteral("Tabloda sütundan fazla hücre dizisi"));
                auto& c = t->columns[i++];
                enterContainer(r, true);
                c.data = readBytes(r, end);
                // A null in the ends slot leaves c.ends empty; any other item there must be a byte
                // string, and the same holds for the nulls slot below.
                if (r.isNull())
                    r.next();
                else
                    c.ends = readBytes(r, end);
                if (r.isNull())
                    r.next();
                else
                    c.nulls = readBytes(r, end);
                leaveContainer(r);
            }
            leaveContainer(r);
            if (i != t->columns.size()) bad(QStringLiteral("Tabloda eksik hücre dizisi"));
            haveCells = true;
        } else {
            bad(QStringLiteral("Tabloda bilinmeyen üye: %1").arg(key));
        }
    }
    leaveContainer(r);
    // All three members must have come.
    if (!haveCols || !haveRows || !haveCells) bad(QStringLiteral("Eksik tablo"));
    // Without columns nothing on the wire backs the row count: a reader would trust a bare number.
    if (t->columns.empty() && t->rowCount != 0)
        bad(QStringLiteral("Geçersiz tablo: sütunsuz tabloda %1 satır").arg(t->rowCount));
    // validate() judges the assembled table; if it returns a message, the frame is rejected with
    // that text.
    const QString err = t->validate();
    if (!err.isEmpty()) bad(QStringLiteral("Geçersiz tablo: %1").arg(err));
    return t;
}

} // namespace

// --- frames ----------------------------------------------------------------------------------

void writeFrame(QIODevice& dev, const QByteArray& message) {
    // The frame header is the message size as a 4-byte big-endian unsigned number, and the message
    // bytes follow it.
    uchar head[4];
    qToBigEndian<quint32>(quint32(message.size()), head);
    bool ok;
    if (message.size() <= kStreamChunk) {
        // A small frame goes out in one piece: one system call for the sender, one segment.
        QByteArray frame;
        frame.reserve(4 + message.size());
        frame.append(reinterpret_cast<const char*>(head), 4).append(message);
        // A short write, or -1 from write(), counts as a failure.
        ok = dev.write(frame) == frame.size();
    } else {
        // A large one is not copied again just to put four bytes in front of it.
        ok = dev.write(reinterpret_cast<const char*>(head), 4) == 4 && dev.write(message) == message.size();
    }
    if (!ok) throw TransportError(QStringLiteral("Sunucuya yazılamadı: %1").arg(dev.errorString()));
}

namespace {

[[noreturn]] void lost(QIODevice& dev, const QString& reason = QString()) {
    QString why = reason.isEmpty() ? dev.errorString() : reason;
    // QIODevice reports this text when no error has been set, and it adds nothing. Clearing it
    // makes the message end without a reason instead.
    if (why == QLatin1String("Unknown error")) why.clear();
    throw TransportError(why.isEmpty() ? QStringLiteral("Bağlantı koptu ya da yanıt gelmedi")
                                       : QStringLiteral("Bağlantı koptu ya da yanıt gelmedi: %1").arg(why));
}

// Waits until the device has bytes: at most timeoutMs of silence and never past the deadline.
void awaitBytes(QIODevice& dev, int timeoutMs, const QDeadlineTimer& deadline) {
    // Bytes that are already buffered need no wait, even after the deadline has passed.
    if (dev.bytesAvailable() > 0) return;
    if (deadline.hasExpired()) lost(dev, QStringLiteral("çerçeve zamanında tamamlanmadı"));
    const qint64 left = deadline.remainingTime();
    // remainingTime() is -1 for a deadline that never expires, which leaves the full timeoutMs.
    // Otherwise the wait is the smaller of the two values: timeoutMs 30000 with 5000 ms left waits
    // 5000.
    const int wait = left < 0 ? timeoutMs : int(std::min<qint64>(timeoutMs, left));
    // A closed socket answers at once; a silent one after the wait.
    if (!dev.waitForReadyRead(wait) && dev.bytesAvailable() == 0) {
        // If the deadline shortened the wait and has now passed, the error says the frame ran out
        // of time. Otherwise the error reports the device's own error or plain silence.
        if (wait < timeoutMs && deadline.hasExpired())
            lost(dev, QStringLiteral("çerçeve zamanında tamamlanmadı"));
        lost(dev);
    }
}

// Reads exactly n bytes into out (appending), waiting for the device as needed.
void readExactly(QIODevice& dev, QByteArray& out, qint64 n, int timeoutMs, const QDeadlineTimer& deadline) {
    qint64 want = n;
    while (want > 0) {
        awaitBytes(dev, timeoutMs, deadline);
        // awaitBytes leaves at least one byte available, so take is at least 1. take never exceeds
        // want, so the bytes of the next frame stay in the device.
        const qint64 take = std::min(want, dev.bytesAvailable());
        const qsizetype old = out.size();
        // out grows by take first, then shrinks back to the number of bytes read() actually
        // returned.
        out.resize(old + take);
        const qint64 got = dev.read(out.data() + old, take);
        if (got < 0) throw TransportError(QStringLiteral("Bağlantı okunamadı: %1").arg(dev.errorString()));
        out.resize(old + got);
        want -= got;
    }
}

} // namespace

quint32 readFrameLength(QIODevice& dev, qint64 maxFrame, int timeoutMs, QDeadlineTimer deadline) {
    QByteArray head;
    // readExactly appends, so head starts empty and ends with exactly four bytes.
    readExactly(dev, head, 4, timeoutMs, deadline);
    const quint32 len = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(head.constData()));
    if (len == 0) throw ProtocolError(QStringLiteral("Boş çerçeve"));
    // Both checks run before any body byte is read, so an oversized length costs only these four
    // bytes; the caller can then skip the body or drop the connection.
    if (qint64(len) > maxFrame)
        throw ProtocolError(
            QStringLiteral("Çerçeve sınırı aşıldı (%1 bayt, sınır %2)").arg(len).arg(maxFrame));
    return len;
}

// length is expected from readFrameLength, which has already held it to maxFrame. body grows as
// bytes arrive and is not sized up front.
QByteArray readFrameBody(QIODevice& dev, quint32 length, int timeoutMs, QDeadlineTimer deadline) {
    QByteArray body;
    readExactly(dev, body, length, timeoutMs, deadline);
    return body;
}

void skipFrameBody(QIODevice& dev, quint32 length, int timeoutMs, QDeadlineTimer deadline) {
    // Bytes go into a 16 KiB scratch buffer and are thrown away. This keeps the stream in step for
    // the next frame without holding the body in memory.
    char buf[16 * 1024];
    qint64 want = length;
    while (want > 0) {
        awaitBytes(dev, timeoutMs, deadline);
        const qint64 got = dev.read(buf, std::min<qint64>(want, sizeof buf));
        if (got < 0) throw TransportError(QStringLiteral("Bağlantı okunamadı: %1").arg(dev.errorString()));
        want -= got;
    }
}

// Both steps share one deadline, so the body gets only the time the header left.
QByteArray readFrame(QIODevice& dev, qint64 maxFrame, int timeoutMs, QDeadlineTimer deadline) {
    const quint32 len = readFrameLength(dev, maxFrame, timeoutMs, deadline);
    return readFrameBody(dev, len, timeoutMs, deadline);
}

// --- values ----------------------------------------------------------------------------------

void writeValue(CborWriter& w, const Value& v) {
    // Each Value alternative maps to one CBOR item. Null, text, integer, double and bool go out
    // directly. JsonText becomes the JSON tag on a byte string, and a table goes through
    // writeTable, or becomes null when the pointer is empty.
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                w.appendNull();
            else if constexpr (std::is_same_v<T, QString>)
                w.append(x);
            else if constexpr (std::is_same_v<T, qint64>)
                w.append(x);
            else if constexpr (std::is_same_v<T, double>)
                w.append(x);
            else if constexpr (std::is_same_v<T, bool>)
                w.append(x);
            else if constexpr (std::is_same_v<T, JsonText>) {
                w.append(QCborTag(kJsonTag));
                w.appendByteString(x.utf8.constData(), x.utf8.size());
            } else if constexpr (std::is_same_v<T, TablePtr>) {
                if (x)
                    writeTable(w, *x);
                else
                    w.appendNull();
            }
        },
        v);
}

Value readValue(QCborStreamReader& r) {
    // With end at the largest qint64, the length checks in readText and readBytes can never trip,
    // so length errors are left to the reader alone.
    return readValue(r, std::numeric_limits<qint64>::max());
}

Value readValue(QCborStreamReader& r, qint64 end) {
    switch (r.type()) {
    case QCborStreamReader::UnsignedInteger:
    case QCborStreamReader::NegativeInteger:
        return readInt(r);
    case QCborStreamReader::TextString:
        return readText(r, end);
    case QCborStreamReader::Float16:
    case QCborStreamReader::Float:
    case QCborStreamReader::Double: {
        // Float and half-precision values are widened to double, which holds them exactly.
        double d = r.isDouble() ? r.toDouble() : r.isFloat() ? double(r.toFloat()) : double(r.toFloat16());
        r.next();
        return d;
    }
    case QCborStreamReader::SimpleType: {
        if (r.isBool()) {
            const bool b = r.toBool();
            r.next();
            return b;
        }
        // Undefined is read as null; any other simple value is refused.
        if (r.isNull() || r.isUndefined()) {
            r.next();
            return std::monostate{};
        }
        bad(QStringLiteral("Bilinmeyen basit değer"));
    }
    case QCborStreamReader::Tag: {
        const quint64 tag = quint64(r.toTag());
        // next() moves onto the tagged item, which the branches below read.
        r.next();
        // The JSON tag must wrap a byte string and the table tag a map; any other tag is refused.
        if (tag == kJsonTag) return JsonText{readBytes(r, end)};
        if (tag == kTableTag) return readTable(r, end);
        bad(QStringLiteral("Bilinmeyen CBOR etiketi: %1").arg(tag));
    }
    // Invalid means the reader has no item here. A recorded error is raised through checkReader;
    // otherwise the value is simply missing.
    case QCborStreamReader::Invalid:
        checkReader(r);
        bad(QStringLiteral("Eksik değer"));
    default:
        bad(QStringLiteral("Desteklenmeyen değer türü"));
    }
}

// Checks a decoded value against the kind a parameter expects and returns it, converting where the
// kind allows. Null becomes a null QString for String, an integer becomes a double for Double, and
// None discards the value. what names the parameter in the error.
Value coerce(const Value& v, Kind kind, const char* what) {
    auto wrong = [&](const char* expected) -> ProtocolError {
        return ProtocolError(QStringLiteral("%1 için %2 bekleniyordu")
                                 .arg(QString::fromUtf8(what), QString::fromUtf8(expected)));
    };
    switch (kind) {
    case Kind::None:
        return std::monostate{};
    case Kind::String:
        if (isNull(v)) return QString();
        if (!std::holds_alternative<QString>(v)) throw wrong("metin");
        return v;
    case Kind::Int32: {
        if (!std::holds_alternative<qint64>(v)) throw wrong("32 bit tamsayı");
        const qint64 i = std::get<qint64>(v);
        // Example: 3000000000 is a valid qint64 but exceeds 2147483647, so Int32 refuses it.
        if (i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
            throw wrong("32 bit sınırları içinde bir tamsayı");
        return v;
    }
    case Kind::Int64:
        if (!std::holds_alternative<qint64>(v)) throw wrong("64 bit tamsayı");
        return v;
    case Kind::Double:
        if (std::holds_alternative<double>(v)) return v;
        if (std::holds_alternative<qint64>(v)) return double(std::get<qint64>(v));
        throw wrong("ondalık sayı");
    case Kind::Boolean:
        if (!std::holds_alternative<bool>(v)) throw wrong("mantıksal değer");
        return v;
    case Kind::Object:
    case Kind::JsonArray:
        // JSON kinds and table kinds also accept null.
        if (isNull(v) || std::holds_alternative<JsonText>(v)) return v;
        throw wrong("JSON değeri");
    case Kind::TableReader:
    case Kind::DataPacket:
        if (isNull(v) || std::holds_alternative<TablePtr>(v)) return v;
        throw wrong("tablo");
    case Kind::Stream:
    case Kind::Callback:
        // Stream and Callback values carry nothing on the wire, so only null is accepted.
        if (isNull(v)) return v;
        throw wrong("boş değer");
    }
    // Reached only for a kind outside the listed cases, and the value passes through unchanged.
    return v;
}

// --- messages --------------------------------------------------------------------------------

namespace {

// These are the wire names of the kinds. Encoding, opFrom and readOp all use this one table, so
// renaming a case here changes what goes on the wire.
const char* opName(Op op) {
    switch (op) {
    case Op::Hello:
        return "hello";
    case Op::Call:
        return "call";
    case Op::Result:
        return "result";
    case Op::Chunk:
        return "chunk";
    case Op::End:
        return "end";
    case Op::Error:
        return "error";
    }
    // An Op value outside the listed cases is written as "error".
    return "error";
}

// Every Op, in the order opFrom and readOp search them.
constexpr Op kOps[] = {Op::Hello, Op::Call, Op::Result, Op::Chunk, Op::End, Op::Error};

Op opFrom(const QString& s) {
    for (Op op : kOps)
        if (s == QLatin1String(opName(op))) return op;
    bad(QStringLiteral("Bilinmeyen ileti: %1").arg(s));
}

// The kind of a message, its usual names read without making a string.
Op readOp(const QByteArray& frame, QCborStreamReader& r, qint64 end) {
    QByteArrayView name;
    // Fast path: a short definite text is compared byte for byte against the names. If it matches
    // none, the reader has not moved, so readText reads the text and opFrom reports it as unknown.
    if (r.isString() && peekShortText(frame, r, &name))
        for (Op op : kOps)
            if (name == QByteArrayView(opName(op))) {
                skipShortText(r);
                return op;
            }
    return opFrom(readText(r, end));
}

void writeValues(CborWriter& w, const std::vector<Value>& vs) {
    w.startArray(vs.size());
    for (const auto& v : vs)
        writeValue(w, v);
    w.endArray();
}

std::vector<Value> readValues(QCborStreamReader& r, qint64 end) {
    std::vector<Value> out;
    enterContainer(r, true);
    while (r.hasNext()) {
        // An array holds at most 256 values; the 257th fails before it is read.
        if (out.size() >= 256) bad(QStringLiteral("Çok fazla değer"));
        out.push_back(readValue(r, end));
    }
    leaveContainer(r);
    return out;
}

} // namespace

QByteArray encodeMessage(const Message& m) {
    QByteArray out;
    out.reserve(256); // most messages fit, so the writer seldom grows it
    CborWriter w(&out);
    // The map has indefinite length because its member count depends on the kind and on which
    // optional members are set; endMap writes the break byte.
    w.startMap();
    w.append(QLatin1String("op"));
    // op is written first, though decodeMessage accepts it in any position.
    w.append(QLatin1String(opName(m.op)));
    switch (m.op) {
    case Op::Hello:
        w.append(QLatin1String("proto"));
        w.append(quint64(m.proto));
        // A null context is left out, but an empty non-null one is written. identity, user and
        // password below are left out whenever they are empty, null or not.
        if (!m.context.isNull()) {
            w.append(QLatin1String("context"));
            w.append(m.context);
        }
        w.append(QLatin1String("agent"));
        w.append(m.agent);
        for (const auto& [key, value] : {std::pair{"identity", &m.identity}, std::pair{"user", &m.user},
                                         std::pair{"password", &m.password}})
            if (!value->isEmpty()) {
                w.append(QLatin1String(key));
                w.append(*value);
            }
        break;
    case Op::Call:
        w.append(QLatin1String("method"));
        w.append(m.method);
        w.append(QLatin1String("params"));
        writeValues(w, m.params);
        break;
    case Op::Result:
        w.append(QLatin1String("out"));
        writeValues(w, m.out);
        w.append(QLatin1String("result"));
        writeValue(w, m.result);
        // stream appears only when streamSize holds a value, and decodeMessage sets it again only
        // when the member is present.
        if (m.streamSize) {
            w.append(QLatin1String("stream"));
            w.append(*m.streamSize);
        }
        break;
    case Op::Chunk:
        w.append(QLatin1String("data"));
        w.appendByteString(m.data.constData(), m.data.size());
        break;
    // End carries only op.
    case Op::End:
        break;
    case Op::Error:
        w.append(QLatin1String("message"));
        w.append(m.message);
        break;
    }
    w.endMap();
    return out;
}

namespace {

// The members a message may have, as bits: which came, and which its kind allows.
enum Member : unsigned {
    MOp = 1u << 0,
    MProto = 1u << 1,
    MContext = 1u << 2,
    MAgent = 1u << 3,
    MIdentity = 1u << 4,
    MUser = 1u << 5,
    MPassword = 1u << 6,
    MMethod = 1u << 7,
    MParams = 1u << 8,
    MOut = 1u << 9,
    MResult = 1u << 10,
    MStream = 1u << 11,
    MData = 1u << 12,
    MMessage = 1u << 13,
};

// Key names and their bits share one table, used by both the byte-level peek and the text lookup.
constexpr std::pair<const char*, Member> kMembers[] = {
    {"op", MOp},
    {"proto", MProto},
    {"context", MContext},
    {"agent", MAgent},
    {"identity", MIdentity},
    {"user", MUser},
    {"password", MPassword},
    {"method", MMethod},
    {"params", MParams},
    {"out", MOut},
    {"result", MResult},
    {"stream", MStream},
    {"data", MData},
    {"message", MMessage},
};

// The member a key names when it is one of them exactly, read without making a string; 0
// otherwise (the key is then read as text, so every other key is judged as before).
unsigned peekMember(const QByteArray& frame, QCborStreamReader& r) {
    QByteArrayView key;
    // Only short definite keys are peeked. Longer or chunked keys go through readText in
    // decodeMessage.
    if (!r.isString() || !peekShortText(frame, r, &key)) return 0;
    for (const auto& [name, bit] : kMembers)
        if (key == QByteArrayView(name)) {
            skipShortText(r);
            return bit;
        }
    return 0;
}

unsigned memberOf(const QString& key) {
    for (const auto& [name, bit] : kMembers)
        if (key == QLatin1String(name)) return bit;
    return 0;
}

QLatin1String memberName(unsigned bit) {
    for (const auto& [name, b] : kMembers)
        if (b == bit) return QLatin1String(name);
    return QLatin1String("?");
}

// These are the members each kind allows. None is required besides op, so a call with no params
// decodes with params empty.
unsigned membersOf(Op op) {
    switch (op) {
    case Op::Hello:
        return MOp | MProto | MContext | MAgent | MIdentity | MUser | MPassword;
    case Op::Call:
        return MOp | MMethod | MParams;
    case Op::Result:
        return MOp | MOut | MResult | MStream;
    case Op::Chunk:
        return MOp | MData;
    case Op::End:
        return MOp;
    case Op::Error:
        return MOp | MMessage;
    }
    return MOp;
}

} // namespace

Message decodeMessage(const QByteArray& frame) {
    // end is the frame size, the bound every length field is checked against.
    QCborStreamReader r(frame);
    const qint64 end = frame.size();
    Message m;
    enterContainer(r, false);
    unsigned seen = 0;  // members read so far, as bits
    unsigned order[16]; // and in the order they came, for naming the first one out of place
    int count = 0;
    while (r.hasNext()) {
        // The peek consumes a recognised short key. Any other key is read as text, which also
        // catches a key that is not text at all.
        unsigned bit = peekMember(frame, r);
        if (!bit) {
            const QString key = readText(r, end);
            bit = memberOf(key);
            if (!bit) bad(QStringLiteral("Bilinmeyen üye: %1").arg(key));
        }
        // Repeats are caught by bit, for example a second "method".
        if (seen & bit) bad(QStringLiteral("Üye iki kez verilmiş: %1").arg(memberName(bit)));
        seen |= bit;
        order[count++] = bit; // each member at most once, so at most 14
        // Each case reads one member's value. Whether the member suits the kind is judged only
        // after the whole map, since op may come last.
        switch (Member(bit)) {
        case MOp:
            m.op = readOp(frame, r, end);
            break;
        case MProto: {
            const qint64 p = readInt(r);
            // The protocol version must fit in 16 bits.
            if (p < 0 || p > 0xffff) bad(QStringLiteral("Geçersiz protokol sürümü"));
            m.proto = quint32(p);
            break;
        }
        case MContext:
            m.context = readText(r, end);
            break;
        case MAgent:
            m.agent = readText(r, end);
            break;
        case MIdentity:
            m.identity = readText(r, end);
            break;
        case MUser:
            m.user = readText(r, end);
            break;
        case MPassword:
            m.password = readText(r, end);
            break;
        case MMethod:
            m.method = readText(r, end);
            break;
        case MParams:
            m.params = readValues(r, end);
            break;
        case MOut:
            m.out = readValues(r, end);
            break;
        case MResult:
            m.result = readValue(r, end);
            break;
        case MStream: {
            const qint64 sz = readInt(r);
            // A negative size is refused; zero is accepted and still marks the stream as present.
            if (sz < 0) bad(QStringLiteral("Geçersiz akış boyu"));
            m.streamSize = sz;
            break;
        }
        case MData:
            m.data = readBytes(r, end);
            break;
        case MMessage:
            m.message = readText(r, end);
            break;
        }
    }
    // Leaves the top-level map, refusing extra items or a missing break byte.
    leaveContainer(r);
    // Past the top-level item the reader may report EndOfFile, which is expected here; any other
    // error is raised.
    if (r.lastError() != QCborError::NoError && r.lastError() != QCborError::EndOfFile) checkReader(r);
    // The frame must hold exactly one map with nothing after it.
    if (r.currentOffset() != end) bad(QStringLiteral("Çerçevede iletiden sonra fazla veri var"));
    // After this, each member is checked in arrival order against membersOf(m.op), so the first
    // misplaced one is named. For example, a call frame holding data and then message is refused
    // naming data.
    if (!(seen & MOp)) bad(QStringLiteral("İletinin \"op\" üyesi yok"));
    // Each kind of message carries its own members and no others.
    for (int k = 0; k < count; ++k)
        if (!(order[k] & membersOf(m.op)))
            bad(QStringLiteral("\"%1\" iletisinde \"%2\" üyesi olamaz")
                    .arg(QLatin1String(opName(m.op)), memberName(order[k])));
    return m;
}

// proto is set to kProtocolVersion. identity, user and password stay empty, so encodeMessage
// leaves them out.
Message helloMessage(QString agent, QString context) {
    Message m;
    m.op = Op::Hello;
    m.proto = kProtocolVersion;
    m.agent = std::move(agent);
    m.context = std::move(context);
    return m;
}

// Builds an Error message with only its text, which encodeMessage writes under "message".
Message errorMessage(QString text) {
    Message m;
    m.op = Op::Error;
    m.message = std::move(text);
    return m;
}

} // namespace wire
