#pragma once
// Who may call what. A connection logs in once, with the computer identity, user name and
// password of its hello; the password is checked against the hash of the user bound to that
// identity. A connection that has not logged in may only ask for the login's own record
// (BuyukGetir). Every other call is checked against the logged-in user: the session record it
// sends must be that user's, and every customer it names (the record's FCARINO, a carino
// parameter, or the owner of a document, order or basket line it names) must be one the user
// may act for: a dealer or workshop its own account, a representative his customers, a
// manager all of them.

#include "connectionlogin.h"
#include "handlers.h"
#include "passwords.h"

// Checks the credentials a hello carried into `login` (verified, sirano, refusal).
void verifyLogin(AppContext& app, ConnectionLogin& login);
// The same inside the caller's transaction.
void verifyLoginIn(AppContext& app, Sql& sql, ConnectionLogin& login);

// Raises a ServerError when the connection of `c` may not make this call with these parameters.
void authorise(ServerCall& c, Sql& sql);

// The password to put in the login's record for user `sirano` asked with `identity`: the
// connection's own hello password when the connection logged in as that user on that
// identity, otherwise the empty text (so the login's comparison fails).
QString loginPasswordFor(const ServerCall& c, int sirano, const QString& identity);

// Replaces every password still stored in clear (a database from before the hashes) by its
// hash. Answers how many there were.
int hashClearPasswords(Database& db, passwords::Cost cost = passwords::Cost::Moderate);
// Sets the password of the user named `user`; false when there is no such user.
bool setPassword(Database& db, const QString& user, const QString& password,
                 passwords::Cost cost = passwords::Cost::Moderate);
