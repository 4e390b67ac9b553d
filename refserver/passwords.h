#pragma once
// Passwords at rest: salted Argon2id hashes (libsodium's crypto_pwhash_str), never the
// password itself. The hash text carries its own salt and cost, so hashes of different costs
// verify alike.

#include <QString>

namespace passwords {

// How much work one hash costs: the stored accounts of a live server use Moderate; demo and
// test databases use Interactive so that making them stays quick.
enum class Cost { Interactive, Moderate };

// The hash text of `password` (about 100 ASCII characters). Raises wire::ServerError when the
// library cannot hash (out of memory).
QString hash(const QString& password, Cost cost = Cost::Moderate);
// True when `password` is the one `stored` was made from. A stored text that is not a hash
// never verifies.
bool verify(const QString& stored, const QString& password);
// True when `stored` looks like a hash made by hash() (and not a password kept in clear).
bool isHash(const QString& stored);

} // namespace passwords
