#pragma once
// Writes CBOR straight into a byte array: the same bytes QCborStreamWriter writes for the items
// the codec uses (shortest heads, 64-bit doubles, text as UTF-8), without a QBuffer and a virtual
// write per item, which cost a small call more than the call itself.

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QtCborCommon>
#include <QtEndian>

#include <cstring>

namespace wire {

class CborWriter {
public:
    explicit CborWriter(QByteArray* out)
        : out_(out) {}

    void append(quint64 v) { head(0, v); }
    void append(qint64 v) { v < 0 ? head(1, quint64(-1 - v)) : head(0, quint64(v)); }
    void append(bool b) { out_->append(char(b ? 0xf5 : 0xf4)); }
    void append(double d) {
        uchar b[9];
        b[0] = 0xfb;
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        qToBigEndian(bits, b + 1);
        out_->append(reinterpret_cast<const char*>(b), sizeof b);
    }
    void append(QCborTag t) { head(6, quint64(t)); }
    void append(QLatin1String s) {
        for (char c : s)
            if (uchar(c) >= 0x80) return append(QString(s));
        text(s.data(), s.size());
    }
    void append(const QString& s) {
        // Plain ASCII, the usual case, goes in as it is; anything else through Qt's UTF-8.
        const QChar* c = s.constData();
        const qsizetype n = s.size();
        qsizetype i = 0;
        while (i < n && c[i].unicode() < 0x80)
            ++i;
        if (i < n) {
            const QByteArray u = s.toUtf8();
            return text(u.constData(), u.size());
        }
        head(3, quint64(n));
        const qsizetype at = out_->size();
        out_->resize(at + n);
        char* to = out_->data() + at;
        for (i = 0; i < n; ++i)
            to[i] = char(c[i].unicode());
    }
    void appendByteString(const char* data, qsizetype n) {
        head(2, quint64(n));
        out_->append(data, n);
    }
    void appendNull() { out_->append(char(0xf6)); }

    // Containers of a known size take no end mark; those of unknown size end with 0xff.
    void startArray(quint64 n) { open(4, n); }
    void startMap(quint64 n) { open(5, n); }
    void startMap() {
        out_->append(char(0xbf));
        push(true);
    }
    void endArray() { close(); }
    void endMap() { close(); }

private:
    void head(int major, quint64 v) {
        uchar b[9];
        const uchar m = uchar(major << 5);
        qsizetype n;
        if (v < 24) {
            b[0] = uchar(m | v);
            n = 1;
        } else if (v <= 0xff) {
            b[0] = m | 24;
            b[1] = uchar(v);
            n = 2;
        } else if (v <= 0xffff) {
            b[0] = m | 25;
            qToBigEndian(quint16(v), b + 1);
            n = 3;
        } else if (v <= 0xffffffffu) {
            b[0] = m | 26;
            qToBigEndian(quint32(v), b + 1);
            n = 5;
        } else {
            b[0] = m | 27;
            qToBigEndian(v, b + 1);
            n = 9;
        }
        out_->append(reinterpret_cast<const char*>(b), n);
    }
    void text(const char* s, qsizetype n) {
        head(3, quint64(n));
        out_->append(s, n);
    }
    void open(int major, quint64 n) {
        head(major, n);
        push(false);
    }
    // Which open containers are of unknown size, one bit each (messages nest a few deep).
    void push(bool indefinite) {
        Q_ASSERT(depth_ < 64);
        indefinite_ = (indefinite_ << 1) | quint64(indefinite);
        ++depth_;
    }
    void close() {
        if (depth_ == 0) return;
        if (indefinite_ & 1) out_->append(char(0xff));
        indefinite_ >>= 1;
        --depth_;
    }

    QByteArray* out_;
    quint64 indefinite_ = 0;
    int depth_ = 0;
};

} // namespace wire
