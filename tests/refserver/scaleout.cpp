/*
 * Starts and watches the external processes of the scale-out setup: server instances and a haproxy
 * balancer. Each one is owned through a QProcess and counts as ready only once its port accepts a
 * connection, which waitForPort checks. SunucuProcess::start finds the program, launches it with
 * the database and port, then waits. Haproxy::start first writes the configuration built by
 * config() to a file named after the front port, then runs haproxy on it in the foreground.
 * Stopping sends SIGTERM and falls back to SIGKILL, SunucuProcess::kill sends SIGKILL at once, and
 * without a started process both return immediately.
 */
#include "scaleout.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

bool waitForPort(quint16 port, const QProcess* p, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    // Tries until timeoutMs has passed; each try uses a new socket with up to 500 ms to connect,
    // followed by a 50 ms pause.
    while (t.elapsed() < timeoutMs) {
        // Ends early once the watched process has exited, since nothing will listen then; a null p
        // watches only the port.
        if (p && p->state() == QProcess::NotRunning) return false;
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        if (s.waitForConnected(500)) return true;
        QThread::msleep(50);
    }
    return false;
}

QString SunucuProcess::program() {
    const QString env = qEnvironmentVariable("KOLVERA_SUNUCU");
    if (!env.isEmpty()) return env;
    const QDir here(QCoreApplication::applicationDirPath());
    // Looked up relative to the running program's folder, one and then two levels up.
    for (const char* up : {"../refserver/kolvera-sunucu", "../../refserver/kolvera-sunucu"})
        if (QFile::exists(here.filePath(QLatin1String(up)))) return here.filePath(QLatin1String(up));
    // A bare name, so QProcess searches PATH for it.
    return QStringLiteral("kolvera-sunucu");
}

bool SunucuProcess::start(const QString& db, quint16 port, const QStringList& extra, QString* error) {
    p_ = std::make_unique<QProcess>();
    // The server's error output goes to the test's own; its standard output stays inside the
    // QProcess.
    p_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    port_ = port;
    p_->start(program(),
              QStringList{QStringLiteral("--db"), db, QStringLiteral("--port"), QString::number(port),
                          QStringLiteral("--web-port"), QStringLiteral("0"), QStringLiteral("--quiet")} +
                  extra);
    // waitForStarted covers only the launch; readiness is the port accepting, allowed up to 300000
    // ms, five minutes.
    if (!p_->waitForStarted(10000) || !waitForPort(port, p_.get(), 300000)) {
        if (error) *error = QStringLiteral("kolvera-sunucu did not start on port %1").arg(port);
        return false;
    }
    return true;
}

void SunucuProcess::kill() {
    if (!p_) return;
    p_->kill();
    p_->waitForFinished(10000);
}

void SunucuProcess::stop() {
    if (!p_ || p_->state() == QProcess::NotRunning) return;
    p_->terminate();
    if (!p_->waitForFinished(10000)) kill();
}

QString Haproxy::config(quint16 front, const QList<quint16>& backends) {
    QString c = QStringLiteral("global\n"
                               "    maxconn 4000\n"
                               "defaults\n"
                               "    mode tcp\n"
                               "    timeout connect 2s\n"
                               "    timeout client 1h\n"
                               "    timeout server 1h\n"
                               "    retries 2\n"
                               "    option redispatch\n"
                               "listen kolvera\n"
                               "    bind 127.0.0.1:%1\n"
                               "    balance roundrobin\n")
                    .arg(front);
    for (int i = 0; i < backends.size(); ++i)
        c += QStringLiteral("    server sunucu%1 127.0.0.1:%2 check inter 500 fall 2 rise 2\n")
                 .arg(i + 1)
                 .arg(backends[i]);
    return c;
}

bool Haproxy::start(const QString& folder, quint16 front, const QList<quint16>& backends, QString* error) {
    // The file name carries the front port, so several balancers sharing one folder keep separate
    // files.
    const QString path = QDir(folder).filePath(QStringLiteral("haproxy-%1.cfg").arg(front));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(config(front, backends).toUtf8()) < 0) {
        if (error) *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    f.close();
    p_ = std::make_unique<QProcess>();
    p_->setProcessChannelMode(QProcess::ForwardedChannels);
    port_ = front;
    // -db: in the foreground, without forking.
    p_->start(QStringLiteral("haproxy"),
              {QStringLiteral("-db"), QStringLiteral("-q"), QStringLiteral("-f"), path});
    // haproxy gets 30 seconds to accept on the front port.
    if (!p_->waitForStarted(10000) || !waitForPort(front, p_.get(), 30000)) {
        if (error) *error = QStringLiteral("haproxy did not start (Debian package haproxy)");
        return false;
    }
    return true;
}

void Haproxy::stop() {
    if (!p_ || p_->state() == QProcess::NotRunning) return;
    p_->terminate();
    // SIGKILL after 10 seconds without an exit, then up to 5 more seconds to end.
    if (!p_->waitForFinished(10000)) {
        p_->kill();
        p_->waitForFinished(5000);
    }
}
