#pragma once
// The little HTTP/1.1 the web host speaks: one request per connection, bodies by
// Content-Length only, the connection closed after the answer.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

namespace http {

using Fields = QList<QPair<QString, QString>>;

constexpr qsizetype kMaxHead = 16 * 1024;  // request line and headers
constexpr qsizetype kMaxTarget = 8 * 1024; // the request line's address
constexpr qint64 kMaxBody = 1024 * 1024;   // posted forms are small
constexpr int kMaxHeaders = 100;

struct Request {
    QByteArray method;
    QByteArray target;                            // as sent
    QString path;                                 // percent-decoded, runs of slashes made one ("//a" is "/a")
    Fields query;                                 // decoded
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
    qint64 contentLength = 0;
    QByteArray body;

    QByteArray header(QByteArrayView lowerName) const;
};

struct Answer {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // beyond the usual ones
    QString file;                                 // sent instead of body when set: streamed, not read whole
    qint64 fileSize = 0;
};

// Offset just past the blank line that ends the head, or -1 while it is incomplete.
// Empty lines before the request line are skipped, as the standard allows.
qsizetype headEnd(QByteArrayView bytes);

// False as soon as the first bytes cannot begin a request (control bytes, a method that is
// not a word), so that garbage is answered without waiting for a blank line that never comes.
bool plausibleStart(QByteArrayView bytes);

// Reads the head into r; 0 when it is well formed, otherwise the status to answer with
// (400, 413, 414, 431, 501 or 505).
int parseHead(QByteArrayView head, Request& r);

// application/x-www-form-urlencoded, UTF-8: query strings and posted forms.
Fields parseForm(QByteArrayView bytes);
// The first value named so (case-insensitive, as the Windows host treated names), or empty.
QString value(const Fields& fields, const char* name);

QString htmlEscape(const QString& text);
QByteArray reason(int status);
// Status line and headers up to and with the blank line; always Connection: close.
QByteArray head(const Answer& a, qint64 contentLength);

} // namespace http
