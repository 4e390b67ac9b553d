#pragma once
// How far an https host is trusted: its certificate must chain to given CA certificates (and
// carry the host's name), or must be one certificate known by its SHA-256 fingerprint. The
// same trust serves the HTTP client's requests and the embedded browser's pages.

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

class QNetworkReply;
class QNetworkRequest;
class QUrl;

struct WebTrust {
    QList<QSslCertificate> ca; // only these CAs; empty: the system's
    QByteArray pin;            // lower-case hex of the certificate's SHA-256, no colons; empty: none
    // Set when the trust could not be read (a CA file that is missing or holds no certificate):
    // every https connection is then refused with this text.
    QString error;

    // A CA file and a fingerprint as an administrator writes them ("AA:BB:...", any case).
    static WebTrust read(const QString& caFile, const QString& pin);
    // Whether the system's CAs decide alone.
    bool systemOnly() const { return ca.isEmpty() && pin.isEmpty() && error.isEmpty(); }
    // Whether the certificate is the pinned one.
    bool matchesPin(const QSslCertificate& c) const;
};

// Fingerprint text in the form WebTrust keeps: hex digits only, lower case.
QByteArray normalizedFingerprint(const QString& text);

// Gives an https request the trust's TLS configuration (CA certificates, or no verification
// by the library when the certificate is pinned or the trust could not be read: the reply is
// then checked by watchTrust). Call before the request is sent; other requests stay as they are.
void applyTrust(QNetworkRequest& request, const WebTrust& trust);
// Checks the reply's certificate when its handshake completes, before anything is sent: a
// certificate that is not the pinned one (or a trust that could not be read) aborts it.
void watchTrust(QNetworkReply* reply, const WebTrust& trust);
// Why a finished reply cannot be trusted: the handshake failed, the certificate is not the
// pinned one, or the trust could not be read. Empty when the reply is trusted (or not https).
QString trustError(QNetworkReply* reply, const WebTrust& trust);

// The texts the user reads.
QString secureConnectionFailed(const QUrl& url, const QString& reason);
QString unexpectedCertificate(const QUrl& url);
