#pragma once
// A throwaway PostgreSQL cluster for tests and benchmarks: initdb into a new folder under a
// parent folder (the build folder), the server started with pg_ctl on a free port with its unix
// socket in that folder, stopped and removed at the end. As root (CI) the folder is given to the
// postgres user and the programs run through `runuser -u postgres`, since PostgreSQL refuses
// to run as root.

#include "database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class PgCluster {
public:
    PgCluster() = default;
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // Creates and starts the cluster. `parent` empty: the current folder. False with the reason.
    bool start(const QString& parent, QString* error, const QStringList& serverSettings = {});
    // Stops the server (immediate: as a crash would) and starts it again on the same port.
    bool stopServer(QString* error = nullptr);
    bool startServer(QString* error = nullptr);
    // Stops the server and removes the folder.
    void stop();

    bool createDatabase(const QString& name, QString* error);
    DatabaseOptions options(const QString& database) const;
    // postgresql://postgres@/NAME?host=SOCKETDIR&port=PORT, as kolvera-sunucu --db takes it.
    QString url(const QString& database) const;
    quint16 port() const { return port_; }
    QString socketDir() const { return dir_ ? dir_->path() : QString(); }

    // The folder of initdb and pg_ctl: KOLVERA_PG_BIN, else the newest /usr/lib/postgresql/*/bin.
    static QString binDir();
    // A TCP port nobody listens on right now.
    static quint16 freePort();

private:
    bool run(const QString& program, const QStringList& args, QString* error, int timeoutMs = 60000);

    std::unique_ptr<QTemporaryDir> dir_;
    QStringList settings_;
    quint16 port_ = 0;
    bool running_ = false;
    bool asRoot_ = false;
};
