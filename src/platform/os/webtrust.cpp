/*
 * Builds a WebTrust from a CA file and a SHA-256 pin and enforces it on https requests and
 * replies. applyTrust configures a request before sending: verification against the given CAs
 * only, or library verification switched off when a pin is set or error is set. watchTrust
 * connects to the reply's encrypted signal and aborts it on a pin mismatch or unreadable trust,
 * storing the reason as a property. trustError reads the finished reply: stored reason first, then
 * handshake failure, then a repeated pin check for reused connections.
 */
#include "webtrust.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>

namespace {

// Set on a reply that was aborted for its certificate: the reason the user is told.
constexpr const char* kTrustError = "kolvera_trust_error";

// Scheme match ignores case; every function below leaves non-https traffic untouched.
bool https(const QUrl& u) {
    return u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// For messages: a URL with host h and no port gives "h:443".
QString hostPort(const QUrl& u) {
    return QStringLiteral("%1:%2").arg(u.host()).arg(u.port(443));
}

} // namespace

// Lower-cases and keeps only hex digits: "AA:bb:0C" becomes "aabb0c". Other letters are dropped
// without error, so only read's length check catches them.
QByteArray normalizedFingerprint(const QString& text) {
    QByteArray hex;
    for (QChar c : text) {
        const char16_t u = c.toLower().unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')) hex += char(u);
    }
    return hex;
}

WebTrust WebTrust::read(const QString& caFile, const QString& pin) {
    WebTrust t;
    t.pin = normalizedFingerprint(pin);
    // Anything other than 64 hex digits (32 SHA-256 bytes) sets error, while the short value stays
    // in pin, so both may be non-empty.
    if (!pin.trimmed().isEmpty() && t.pin.size() != 64)
        t.error = QStringLiteral("Web sunucusunun sertifika parmak izi geçersiz: %1").arg(pin.trimmed());
    // Any pin, valid or not, takes precedence and the CA file is then ignored; whitespace-only
    // inputs count as absent.
    if (t.pin.isEmpty() && !caFile.trimmed().isEmpty()) {
        t.ca = QSslCertificate::fromPath(caFile.trimmed(), QSsl::Pem);
        // An unreadable file and a file without a PEM certificate both give an empty list and
        // hence error.
        if (t.ca.isEmpty())
            t.error = QStringLiteral("Web sunucusunun sertifikasını doğrulayacak CA dosyası okunamadı: %1")
                          .arg(caFile.trimmed());
    }
    return t;
}

// toHex gives lower case, matching normalizedFingerprint; an empty pin or a null certificate never
// matches.
bool WebTrust::matchesPin(const QSslCertificate& c) const {
    return !pin.isEmpty() && !c.isNull() && c.digest(QCryptographicHash::Sha256).toHex() == pin;
}

QString secureConnectionFailed(const QUrl& url, const QString& reason) {
    return QStringLiteral("Web sunucusuyla güvenli bağlantı kurulamadı (%1): %2").arg(hostPort(url), reason);
}

QString unexpectedCertificate(const QUrl& url) {
    return QStringLiteral("Web sunucusunun sertifikası beklenen sertifika değil (%1): parmak izi uyuşmuyor")
        .arg(hostPort(url));
}

// Only the verify mode and CA list are changed from the application default configuration.
void applyTrust(QNetworkRequest& request, const WebTrust& trust) {
    if (!https(request.url()) || trust.systemOnly()) return;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // An error also disables verification: the refusal then comes from watchTrust after the
    // handshake, carrying error as its text.
    if (!trust.pin.isEmpty() || !trust.error.isEmpty()) {
        // The certificate itself is compared when the handshake completes.
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    } else {
        conf.setCaCertificates(trust.ca); // only these: not the system's
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    }
    request.setSslConfiguration(conf);
}

// With CAs alone, VerifyPeer already rejects bad chains, so no hook is needed.
void watchTrust(QNetworkReply* reply, const WebTrust& trust) {
    if (!https(reply->url()) || (trust.pin.isEmpty() && trust.error.isEmpty())) return;
    // trust is captured by value, so it need not outlive the call; reply as context disconnects
    // the hook when the reply is deleted.
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [reply, trust] {
        QString reason = trust.error;
        if (reason.isEmpty() && !trust.matchesPin(reply->sslConfiguration().peerCertificate()))
            reason = unexpectedCertificate(reply->url());
        if (reason.isEmpty()) return;
        // Setting the property before abort lets trustError report this reason instead of the
        // plain cancellation error.
        reply->setProperty(kTrustError, reason);
        reply->abort();
    });
}

// A reason stored by watchTrust wins; after it, non-https replies are trusted.
QString trustError(QNetworkReply* reply, const WebTrust& trust) {
    const QString stored = reply->property(kTrustError).toString();
    if (!stored.isEmpty()) return stored;
    if (!https(reply->url())) return {};
    // A handshake failure uses the library's error text; any other network error yields empty, as
    // it is not about trust.
    if (reply->error() == QNetworkReply::SslHandshakeFailedError)
        return secureConnectionFailed(reply->url(), reply->errorString());
    if (reply->error() != QNetworkReply::NoError) return {};
    // A connection kept from an earlier request brings no new handshake: its certificate is
    // compared here as well.
    if (!trust.error.isEmpty()) return trust.error;
    // Only successful replies get here, so a mismatching pinned certificate still turns success
    // into an error.
    if (!trust.pin.isEmpty() && !trust.matchesPin(reply->sslConfiguration().peerCertificate()))
        return unexpectedCertificate(reply->url());
    return {};
}
