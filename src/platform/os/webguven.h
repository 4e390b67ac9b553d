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

struct WebGuven {
    QList<QSslCertificate> ca; // only these CAs; empty: the system's
    QByteArray parmakizi;      // lower-case hex of the certificate's SHA-256, no colons; empty: none
    // Set when the trust could not be read (a CA file that is missing or holds no certificate):
    // every https connection is then refused with this text.
    QString hata;

    // A CA file and a fingerprint as an administrator writes them ("AA:BB:...", any case).
    static WebGuven oku(const QString& caDosyasi, const QString& parmakizi);
    // Whether the system's CAs decide alone.
    bool sistemin() const { return ca.isEmpty() && parmakizi.isEmpty() && hata.isEmpty(); }
    // Whether the certificate is the pinned one.
    bool parmakiziUyar(const QSslCertificate& c) const;
};

// Fingerprint text in the form WebGuven keeps: hex digits only, lower case.
QByteArray ParmakiziDuzelt(const QString& metin);

// Gives an https request the trust's TLS configuration (CA certificates, or no verification
// by the library when the certificate is pinned or the trust could not be read: the reply is
// then checked by GuvenIzle). Call before the request is sent; other requests stay as they are.
void GuvenUygula(QNetworkRequest& istek, const WebGuven& guven);
// Checks the reply's certificate when its handshake completes, before anything is sent: a
// certificate that is not the pinned one (or a trust that could not be read) aborts it.
void GuvenIzle(QNetworkReply* yanit, const WebGuven& guven);
// Why a finished reply cannot be trusted: the handshake failed, the certificate is not the
// pinned one, or the trust could not be read. Empty when the reply is trusted (or not https).
QString GuvenHatasi(QNetworkReply* yanit, const WebGuven& guven);

// The texts the user reads.
QString GuvenliBaglantiKurulamadi(const QUrl& adres, const QString& neden);
QString BeklenenSertifikaDegil(const QUrl& adres);
