/*
 * Runs a private PostgreSQL server for the tests. start() finds the server programs and makes a
 * temporary folder, handed to the postgres user when running as root. It then runs initdb into the
 * folder's data subfolder, picks a free port and hands over to startServer(), which starts the
 * server with pg_ctl and puts its socket in that folder. Every external program goes through
 * run(), which adds the runuser wrapper under root and turns a time-out, crash or non-zero exit
 * into false, with the program's output as the error. stopServer() and startServer() restart on
 * the same folder and port; stop() or the destructor stops the server and deletes the folder;
 * createDatabase(), options() and url() use the socket folder and port that start() set.
 */
#include "pgcluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

// Destroying the object stops the server and removes the folder, as stop() does.
PgCluster::~PgCluster() {
    stop();
}

QString PgCluster::binDir() {
    // A set KOLVERA_PG_BIN is returned as is, without checking that initdb is there.
    const QString env = qEnvironmentVariable("KOLVERA_PG_BIN");
    if (!env.isEmpty()) return env;
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted by number, newest first: "15" comes before "9", which plain text order would reverse;
    // a name that is not a number counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    // The first version folder whose bin holds initdb wins; with none the result is empty, which
    // start() reports as an error.
    for (const QString& v : versions)
        if (QFile::exists(root.filePath(v + QStringLiteral("/bin/initdb"))))
            return root.filePath(v + QStringLiteral("/bin"));
    return QString();
}

quint16 PgCluster::freePort() {
    QTcpServer s;
    // Port 0 lets the system choose; the listener closes when s goes out of scope, so the port is
    // free again for the caller. A failed listen gives 0.
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

bool PgCluster::run(const QString& program, const QStringList& args, QString* error, int timeoutMs) {
    QProcess p;
    // Merged channels let the error text carry both the program's standard output and its error
    // output.
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString exe = binDir() + QLatin1Char('/') + program;
    // Under root each program runs as the postgres user through runuser; the executable path and
    // the arguments follow "--" unchanged.
    if (asRoot_)
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), exe} +
                    args);
    else
        p.start(exe, args);
    // A time-out, a crash or a non-zero exit all count as failure; a program still running is
    // killed and given up to 5 seconds to end, so its output can be read.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (p.state() != QProcess::NotRunning) p.kill();
        p.waitForFinished(5000);
        // Example error: "pg_ctl failed: " followed by everything the program printed.
        if (error) *error = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAll()));
        return false;
    }
    return true;
}

bool PgCluster::start(const QString& parent, QString* error, const QStringList& serverSettings) {
    // Without the server programs nothing is created.
    if (binDir().isEmpty()) {
        if (error) *error = QStringLiteral("PostgreSQL server programs not found (postgresql-15)");
        return false;
    }
    // An empty parent means the current folder.
    QString base = parent.isEmpty() ? QDir::currentPath() : parent;
    asRoot_ = ::geteuid() == 0;
    // The postgres user must reach the folder, and the socket's path must fit in 107 bytes;
    // otherwise the cluster goes to the temporary folder.
    bool reachable = !asRoot_;
    if (asRoot_) {
        reachable = true;
        // Each folder from base up to, but not including, the root must allow execute for others;
        // a single one without it makes the path unreachable for the postgres user.
        for (QDir d(base); !d.isRoot(); d.cdUp())
            if (!(QFileInfo(d.absolutePath()).permissions() & QFileDevice::ExeOther)) reachable = false;
    }
    // A base over 70 bytes also moves to the temporary folder, which leaves room for "/pg-", six
    // characters and the socket's own file name within the 107-byte limit.
    if (!reachable || base.toUtf8().size() > 70) base = QDir::tempPath();
    // Replaces any earlier QTemporaryDir; the template makes a fresh pg-XXXXXX folder each time.
    dir_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/pg-XXXXXX"));
    if (!dir_->isValid()) {
        if (error) *error = QStringLiteral("cannot create a folder in %1").arg(base);
        return false;
    }
    if (asRoot_) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw) {
            if (error) *error = QStringLiteral("no postgres user");
            return false;
        }
        // Under root the new folder is given to postgres so initdb can write the data there and
        // the server its socket and log.
        if (::chown(QFile::encodeName(dir_->path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            if (error) *error = QStringLiteral("cannot give %1 to postgres").arg(dir_->path());
            return false;
        }
    }
    const QString data = dir_->filePath(QStringLiteral("data"));
    // Trust authentication, so connections need no password; user postgres, UTF8 with the C
    // locale; --no-sync skips flushing the new files to disk.
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
              QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             error))
        return false;
    // Kept for startServer(), which a restart calls again with the same settings.
    settings_ = serverSettings;
    // The port is chosen once here; later restarts reuse it.
    port_ = freePort();
    return startServer(error);
}

bool PgCluster::startServer(QString* error) {
    // Each extra setting becomes "-c NAME=VALUE": "fsync=off" gives "-c fsync=off". All are joined
    // with blanks into the one -o argument that pg_ctl hands to the server; the socket goes to the
    // cluster folder and TCP listens only on 127.0.0.1.
    QStringList o = {QStringLiteral("-p %1").arg(port_), QStringLiteral("-k %1").arg(dir_->path()),
                     QStringLiteral("-c listen_addresses=127.0.0.1"),
                     QStringLiteral("-c max_connections=300")};
    for (const QString& s : settings_)
        o << QStringLiteral("-c %1").arg(s);
    // -w with -t 60 makes pg_ctl wait up to a minute for the server to accept connections; the
    // server's output goes to the log file in the folder.
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), dir_->filePath(QStringLiteral("data")), QStringLiteral("-l"),
              dir_->filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-t"),
              QStringLiteral("60"), QStringLiteral("-o"), o.join(QLatin1Char(' ')), QStringLiteral("start")},
             error))
        return false;
    // Set only after a successful start, so stopServer() does nothing for a server that never came
    // up.
    running_ = true;
    return true;
}

bool PgCluster::stopServer(QString* error) {
    // With no server running there is nothing to stop, and the answer is true.
    if (!running_) return true;
    // Cleared before pg_ctl runs, so even a failed stop is not tried again by a later stop().
    running_ = false;
    // Immediate mode ends the server without a clean shutdown; -w waits until it is gone.
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), dir_->filePath(QStringLiteral("data")), QStringLiteral("-m"),
                QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
               error);
}

void PgCluster::stop() {
    // No folder means start() never got that far or stop() has already run.
    if (!dir_) return;
    stopServer();
    // Resetting the QTemporaryDir deletes the folder together with the data, the log and the
    // socket.
    dir_.reset();
}

bool PgCluster::createDatabase(const QString& name, QString* error) {
    // A connection name unique to each call, so this short-lived connection never collides with
    // another one in Qt's process-wide list of connections.
    const QString conn = QStringLiteral("pgcluster-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The inner scope destroys db and the query before removeDatabase, which needs every
        // handle to the connection gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), conn);
        // A host that starts with '/' makes the driver use the unix socket in that folder instead
        // of TCP.
        db.setHostName(socketDir());
        db.setPort(port_);
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open()) {
            if (error) *error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // The name is put inside double quotes as given, so its letter case is kept.
            ok = q.exec(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
            if (!ok && error) *error = q.lastError().text();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return ok;
}

// Connection settings for the cluster's socket and port as user postgres; the database name goes
// into path.
DatabaseOptions PgCluster::options(const QString& database) const {
    DatabaseOptions o;
    o.driver = QStringLiteral("QPSQL");
    o.host = socketDir();
    o.port = port_;
    o.user = QStringLiteral("postgres");
    o.path = database;
    return o;
}

QString PgCluster::url(const QString& database) const {
    return QStringLiteral("postgresql://postgres@/%1?host=%2&port=%3").arg(database, socketDir()).arg(port_);
}
