#pragma once
// The reference application server: a TCP listener on its own thread and one blocking
// session per connection on a pool thread. Usable in-process (tests) and by kolvera-sunucu.

#include "connectionlogin.h"
#include "dispatcher.h"

#include "wire/codec.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <atomic>
#include <memory>

class ListenerThread;
class QThreadPool;

struct ServerOptions {
    QHostAddress bind = QHostAddress::LocalHost;
    quint16 port = 9090; // 0 = any free port
    qint64 maxFrame = 64ll * 1024 * 1024;
    int idleTimeoutMs = 10 * 60 * 1000; // a silent connection is closed after this
    int maxConnections = 512;
    bool log = true; // one line per call on standard error
    // TLS: with a certificate every connection must first complete a TLS handshake; without
    // one the server speaks plain TCP.
    QSslCertificate tlsCertificate;
    QList<QSslCertificate> tlsChain; // intermediate certificates sent with it
    QSslKey tlsKey;
};

// What every session of one server shares: the method table and its settings.
class ServerContext {
public:
    explicit ServerContext(ServerOptions o)
        : options(std::move(o)) {}
    virtual ~ServerContext() = default;
    // Checks the credentials of a connection's hello into `login`. An error text refuses the
    // connection; wrong credentials only leave it unverified.
    virtual QString acceptHello(const wire::Message& hello, ConnectionLogin& login) {
        (void)hello;
        (void)login;
        return {};
    }
    ServerOptions options;
    Dispatcher dispatcher;
    std::atomic<qint64> calls{0};
    std::atomic<int> openConnections{0};
    std::atomic<bool> stopping{false};
};

class ReferenceServer {
public:
    explicit ReferenceServer(std::shared_ptr<ServerContext> context);
    ~ReferenceServer();
    ReferenceServer(const ReferenceServer&) = delete;
    ReferenceServer& operator=(const ReferenceServer&) = delete;

    // Starts listening; returns false with the reason in error() when the port cannot be had.
    bool start();
    void stop();
    quint16 port() const { return port_; }
    QString error() const { return error_; }
    ServerContext& context() { return *context_; }

private:
    std::shared_ptr<ServerContext> context_;
    std::unique_ptr<ListenerThread> thread_;
    std::unique_ptr<QThreadPool> pool_;
    quint16 port_ = 0;
    QString error_;
};

// Serves one accepted connection until it closes (runs on a pool thread).
void serveConnection(qintptr socketDescriptor, std::shared_ptr<ServerContext> context);
