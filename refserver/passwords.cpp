/*
 * Stores and checks passwords as libsodium Argon2id hash strings. Each function that reaches the
 * library first runs ready(), which raises a ServerError when libsodium cannot start. hash picks
 * its opslimit and memlimit pair from Cost, and verify passes a stored text to libsodium only once
 * isHash accepts it.
 */
#include "passwords.h"

#include "wire/error.h"

#include <sodium.h>

namespace passwords {
namespace {

void ready() {
    // sodium_init is safe to call from several threads and more than once.
    if (sodium_init() < 0) throw wire::ServerError(QStringLiteral("Şifre kitaplığı başlatılamadı"));
}

} // namespace

QString hash(const QString& password, Cost cost) {
    ready();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const bool interactive = cost == Cost::Interactive;
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()),
                          interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MODERATE,
                          interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE
                                      : crypto_pwhash_MEMLIMIT_MODERATE) != 0)
        throw wire::ServerError(QStringLiteral("Şifre özeti çıkarılamadı (bellek yetersiz)"));
    return QString::fromLatin1(out);
}

bool verify(const QString& stored, const QString& password) {
    if (!isHash(stored)) return false;
    ready();
    const QByteArray h = stored.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

bool isHash(const QString& stored) {
    // Only the argon2id form counts, and the text must fit with its terminator in a
    // crypto_pwhash_STRBYTES buffer; anything else makes verify return false.
    return stored.startsWith(QLatin1String("$argon2id$")) && stored.size() < crypto_pwhash_STRBYTES;
}

} // namespace passwords
