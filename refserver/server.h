#pragma once
// The reference application server: a TCP listener on its own thread; plain connections served
// by a fixed set of worker threads (sessionloop.h), TLS connections each by a blocking session
// on a pool thread. Usable in-process (tests) and by kolvera-sunucu.

#include "connectionlogin.h"
#include "dispatcher.h"

#include "wire/codec.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class ListenerThread;
class QThreadPool;
class SessionLoop;

struct ServerOptions {
    QHostAddress bind = QHostAddress::LocalHost;
    quint16 port = 9090; // 0 = any free port
    qint64 maxFrame = 64ll * 1024 * 1024;
    int idleTimeoutMs = 10 * 60 * 1000; // a silent connection is closed after this
    int helloTimeoutMs = 5000;          // the whole hello must arrive within this
    int frameTimeoutMs = 120 * 1000;    // the whole of a frame, once its first byte is in
    int writeTimeoutMs = 30 * 1000;     // longest wait for an answer to drain
    int maxConnections = 512;
    int maxConnectionsPerAddress = 64;
    // Threads serving the plain connections; 0: four times the processor cores, at least 16.
    int workers = 0;
    // What frames being received and answers being sent may hold together, across all
    // connections. A frame over kLargeFrame reserves kFrameCost times its length.
    qint64 memoryBudget = 256ll * 1024 * 1024;
    bool log = true; // one line per call on standard error
    // TLS: with a certificate every connection must first complete a TLS handshake; without
    // one the server speaks plain TCP.
    QSslCertificate tlsCertificate;
    QList<QSslCertificate> tlsChain; // intermediate certificates sent with it
    QSslKey tlsKey;
};

// Frames up to this size are served without reserving from the memory budget.
inline constexpr qint64 kLargeFrame = 64 * 1024;
// A large call frame costs the frame, its decoded text (UTF-16, twice the bytes) and the
// encoded answer while the answer is made.
inline constexpr int kFrameCost = 4;

// Bytes that large frames and answers hold across all connections of one server.
class MemoryBudget {
public:
    explicit MemoryBudget(qint64 total)
        : total_(total) {}
    qint64 total() const { return total_; }
    qint64 inUse() const;
    // Takes n bytes, waiting until they are free; false when the deadline passes or `stop`
    // is set first.
    bool acquire(qint64 n, QDeadlineTimer deadline, const std::atomic<bool>& stop);
    // Takes n bytes whether or not they are free: for memory already in use.
    void charge(qint64 n);
    void release(qint64 n);

private:
    mutable QMutex mutex_;
    QWaitCondition freed_;
    const qint64 total_;
    qint64 used_ = 0;
};

// What every session of one server shares: the method table and its settings.
class ServerContext {
public:
    explicit ServerContext(ServerOptions o)
        : options(std::move(o))
        , budget(options.memoryBudget) {}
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
    MemoryBudget budget;
    std::atomic<qint64> calls{0};
    std::atomic<int> openConnections{0};
    std::atomic<bool> stopping{false};

    // Open connections per peer address: taken when a connection is accepted, given back
    // when it ends. False when the address already holds its share or the server is full.
    bool admit(const QString& address);
    void leave(const QString& address);

private:
    QMutex addressesMutex_;
    QHash<QString, int> perAddress_;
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
    // The threads serving plain connections (0 when stopped or serving TLS).
    int workers() const;

private:
    std::shared_ptr<ServerContext> context_;
    std::unique_ptr<ListenerThread> thread_;
    std::unique_ptr<SessionLoop> loop_; // plain connections
    std::unique_ptr<QThreadPool> pool_; // TLS connections, a thread each
    quint16 port_ = 0;
    QString error_;
};

// Serves one accepted TLS connection until it closes (runs on a pool thread). `address` is the
// peer address the connection was admitted under; it is given back at the end.
void serveTlsConnection(qintptr socketDescriptor, std::shared_ptr<ServerContext> context, QString address);
