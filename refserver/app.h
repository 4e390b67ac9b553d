#pragma once
// The Kolvera application on top of the server skeleton: the data store, the settings a
// distributor runs with, and every method the desktop client calls.

#include "database.h"
#include "server.h"
#include "throttle.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

struct AppSettings {
    int version = 5;         // the program version published in BuyukGetir (FVersion)
    bool demoStrict = false; // with a demo database: do not bind unknown computers
    QString setupFile;       // published by the web host as /exe/KolveraSetup.exe
    // Connections that bring no credentials may call everything, trusted on the session record
    // they send, as before logins existed. Off unless the distributor asks for it.
    bool openAccess = false;
};

class AppContext : public ServerContext {
public:
    AppContext(ServerOptions o, DatabaseOptions dbo, AppSettings s);
    AppSettings settings;
    Database db;
    LoginThrottle throttle;
    RecentLogins recentLogins;

    // Checks the hello's identity, user name and password (auth.cpp).
    QString acceptHello(const wire::Message& hello, ConnectionLogin& login) override;
};

// Registers the handlers of all methods the client calls.
void registerKolveraMethods(Dispatcher& d);

// One area's registration each (methods_*.cpp).
void registerSessionMethods(Dispatcher& d);
void registerStockMethods(Dispatcher& d);
void registerBasketMethods(Dispatcher& d);
void registerOrderMethods(Dispatcher& d);
void registerAccountMethods(Dispatcher& d);
void registerConsoleMethods(Dispatcher& d);
void registerContentMethods(Dispatcher& d);
void registerFileMethods(Dispatcher& d);

// Stored pictures for the web host: the JPEG of a stock item with a picture (made once and
// kept), or nothing.
std::optional<QByteArray> stockPicture(AppContext& app, int stokNo);
// Stores a web form in the outbox.
bool storeWebForm(AppContext& app, const QString& kind, const QList<QPair<QString, QString>>& fields,
                  const QString& peer);
