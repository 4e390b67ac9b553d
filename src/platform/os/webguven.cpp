/*
 * Turns an administrator's CA file and SHA-256 fingerprint into a WebGuven and applies it to https
 * traffic in three stages. GuvenUygula sets a request's TLS configuration before it is sent:
 * either only the given CAs with peer verification, or no library verification when a fingerprint
 * is pinned or hata is set. GuvenIzle then hooks the reply's encrypted signal and aborts the reply
 * when the certificate does not match or the trust is unreadable, keeping the reason in a dynamic
 * property. GuvenHatasi, on the finished reply, reports that stored reason first, then handshake
 * failures, then repeats the pin check for connections reused without a new handshake.
 */
#include "webguven.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QUrl>

namespace {

// Set on a reply that was aborted for its certificate: the reason the user is told.
constexpr const char* kGuvenHatasi = "kolvera_guven_hatasi";

// The scheme is compared case-insensitively, so an "HTTPS:" URL is treated the same way; every
// entry point below does nothing when this is false.
bool https(const QUrl& u) {
    return u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// Host and port for the user's messages; a URL with host h and no explicit port gives "h:443".
QString yer(const QUrl& u) {
    return QStringLiteral("%1:%2").arg(u.host()).arg(u.port(443));
}

} // namespace

// Keeps only 0-9 and a-f after lowering, so colons, spaces and other characters vanish: "AA:bb:0C"
// becomes "aabb0c". A non-hex letter such as 'g' is dropped silently, and only the length check in
// oku catches the result.
QByteArray ParmakiziDuzelt(const QString& metin) {
    QByteArray hex;
    for (QChar c : metin) {
        const char16_t u = c.toLower().unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')) hex += char(u);
    }
    return hex;
}

WebGuven WebGuven::oku(const QString& caDosyasi, const QString& parmakizi) {
    WebGuven g;
    g.parmakizi = ParmakiziDuzelt(parmakizi);
    // A fingerprint that does not reduce to 64 hex digits (32 SHA-256 bytes) sets hata, but the
    // short value stays in parmakizi, so both may be set.
    if (!parmakizi.trimmed().isEmpty() && g.parmakizi.size() != 64)
        g.hata = QStringLiteral("Web sunucusunun sertifika parmak izi geçersiz: %1").arg(parmakizi.trimmed());
    // Any fingerprint, even a malformed one, wins over the CA file, which is then not read;
    // whitespace-only inputs count as absent.
    if (g.parmakizi.isEmpty() && !caDosyasi.trimmed().isEmpty()) {
        g.ca = QSslCertificate::fromPath(caDosyasi.trimmed(), QSsl::Pem);
        // A missing file and a file with no parsable PEM certificate both leave the list empty and
        // so set hata.
        if (g.ca.isEmpty())
            g.hata = QStringLiteral("Web sunucusunun sertifikasını doğrulayacak CA dosyası okunamadı: %1")
                         .arg(caDosyasi.trimmed());
    }
    return g;
}

bool WebGuven::parmakiziUyar(const QSslCertificate& c) const {
    // toHex yields lower case, which is the same form that ParmakiziDuzelt produces; an empty pin
    // or a null certificate never matches.
    return !parmakizi.isEmpty() && !c.isNull() && c.digest(QCryptographicHash::Sha256).toHex() == parmakizi;
}

QString GuvenliBaglantiKurulamadi(const QUrl& adres, const QString& neden) {
    return QStringLiteral("Web sunucusuyla güvenli bağlantı kurulamadı (%1): %2").arg(yer(adres), neden);
}

QString BeklenenSertifikaDegil(const QUrl& adres) {
    return QStringLiteral("Web sunucusunun sertifikası beklenen sertifika değil (%1): parmak izi uyuşmuyor")
        .arg(yer(adres));
}

// Starts from the application's default configuration, so only the verify mode and the CA list
// differ from it.
void GuvenUygula(QNetworkRequest& istek, const WebGuven& guven) {
    if (!https(istek.url()) || guven.sistemin()) return;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // hata also turns verification off here, so the connection is refused after the handshake by
    // GuvenIzle with hata as its reason, not by a library error.
    if (!guven.parmakizi.isEmpty() || !guven.hata.isEmpty()) {
        // The certificate itself is compared when the handshake completes.
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    } else {
        conf.setCaCertificates(guven.ca); // only these: not the system's
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    }
    istek.setSslConfiguration(conf);
}

// With only CAs configured there is nothing to watch, because VerifyPeer already rejects a bad
// chain.
void GuvenIzle(QNetworkReply* yanit, const WebGuven& guven) {
    if (!https(yanit->url()) || (guven.parmakizi.isEmpty() && guven.hata.isEmpty())) return;
    // The lambda holds its own copy of guven, so the caller's object need not outlive the reply;
    // with yanit as context, the connection ends when the reply is destroyed.
    QObject::connect(yanit, &QNetworkReply::encrypted, yanit, [yanit, guven] {
        QString neden = guven.hata;
        if (neden.isEmpty() && !guven.parmakiziUyar(yanit->sslConfiguration().peerCertificate()))
            neden = BeklenenSertifikaDegil(yanit->url());
        if (neden.isEmpty()) return;
        // The reason is stored before abort so that GuvenHatasi, run on the aborted reply, returns
        // it instead of the generic cancellation error.
        yanit->setProperty(kGuvenHatasi, neden);
        yanit->abort();
    });
}

// The order matters: a reason stored by GuvenIzle beats everything else, then non-https replies
// count as trusted.
QString GuvenHatasi(QNetworkReply* yanit, const WebGuven& guven) {
    const QString kayitli = yanit->property(kGuvenHatasi).toString();
    if (!kayitli.isEmpty()) return kayitli;
    if (!https(yanit->url())) return {};
    // Handshake failures carry the library's own error text; any other network error is not a
    // trust problem and yields empty.
    if (yanit->error() == QNetworkReply::SslHandshakeFailedError)
        return GuvenliBaglantiKurulamadi(yanit->url(), yanit->errorString());
    if (yanit->error() != QNetworkReply::NoError) return {};
    // A connection kept from an earlier request brings no new handshake: its certificate is
    // compared here as well.
    if (!guven.hata.isEmpty()) return guven.hata;
    // Reached only on a successful reply, so a certificate that does not match the pin still turns
    // a success into an error.
    if (!guven.parmakizi.isEmpty() && !guven.parmakiziUyar(yanit->sslConfiguration().peerCertificate()))
        return BeklenenSertifikaDegil(yanit->url());
    return {};
}
