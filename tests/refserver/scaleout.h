#pragma once
// Several kolvera-sunucu processes on one PostgreSQL database behind haproxy, for the scale-out
// test and the benchmarks: each program started on its own free port and stopped (or killed) by
// its owner.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// Waits until something accepts connections on 127.0.0.1:port (or `p` ended). False on time-out.
bool waitForPort(quint16 port, const QProcess* p, int timeoutMs = 60000);

class SunucuProcess {
public:
    ~SunucuProcess() { stop(); }
    // kolvera-sunucu --db DB --port PORT --web-port 0 --quiet EXTRA..., listening when it returns.
    bool start(const QString& db, quint16 port, const QStringList& extra, QString* error);
    void kill(); // SIGKILL: as a crash would
    void stop(); // SIGTERM, then SIGKILL after a while
    quint16 port() const { return port_; }
    // KOLVERA_SUNUCU, else kolvera-sunucu in the build folder of the calling program.
    static QString program();

private:
    std::unique_ptr<QProcess> p_;
    quint16 port_ = 0;
};

class Haproxy {
public:
    ~Haproxy() { stop(); }
    // A TCP balancer on 127.0.0.1:front over the servers on `backends`, with health checks.
    bool start(const QString& folder, quint16 front, const QList<quint16>& backends, QString* error);
    void stop();
    quint16 port() const { return port_; }
    // The configuration it runs with (also the example of the documentation).
    static QString config(quint16 front, const QList<quint16>& backends);

private:
    std::unique_ptr<QProcess> p_;
    quint16 port_ = 0;
};
