#pragma once
// Who a connection logged in as: what its hello carried and whether the server accepted it.
// Lives as long as the connection; one thread at a time touches it (the worker serving the
// connection at that moment).

#include <QString>

struct ConnectionLogin {
    QString identity; // computer identity from the hello
    QString user;     // user name from the hello
    QString password; // password from the hello; kept only to answer the login's own comparison
    QString address;  // the peer's address, without the port
    bool verified = false;
    int sirano = 0; // the verified user
    // Why the credentials were not even checked (too many failures); empty otherwise.
    QString refusal;
};
