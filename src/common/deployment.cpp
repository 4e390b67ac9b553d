#include "deployment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {

// QSettings splits an unquoted value at commas; an address written without quotes must
// still come back whole.
QString textValue(const QVariant& v) {
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

} // namespace

Deployment loadDeployment(const QString& iniPath) {
    Deployment d;
    if (!QFileInfo(iniPath).isFile()) return d;

    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("dagitim"));
    const auto take = [&ini](const char* key, QString& into) {
        if (ini.contains(QLatin1String(key))) into = textValue(ini.value(QLatin1String(key)));
    };
    take("sunucu", d.serverHost);
    take("web", d.webHost);
    take("www", d.siteHost);
    take("ipadresi", d.ipEchoUrl);
    take("guncelleme", d.updateHost);
    take("adres", d.addressLabel);
    take("diskseri", d.substitutedDiskSerial);
    take("sabitid", d.substituteId);
    take("tls_ca", d.serverTlsCaFile);
    take("tls_parmakizi", d.serverTlsFingerprint);
    if (ini.contains(QStringLiteral("tls")))
        d.serverTls = textValue(ini.value(QStringLiteral("tls"))).trimmed() == QLatin1String("1");
    d.webTlsCaFile = d.serverTlsCaFile;
    d.webTlsFingerprint = d.serverTlsFingerprint;
    take("web_tls_ca", d.webTlsCaFile);
    take("web_tls_parmakizi", d.webTlsFingerprint);
    if (ini.contains(QStringLiteral("web_tls")))
        d.webTls = textValue(ini.value(QStringLiteral("web_tls"))).trimmed() == QLatin1String("1");
    // The web names are host[:port]; a scheme written before one is taken off, and "https"
    // turns HTTPS on for all of them (never off: one name cannot send the others to http).
    for (QString* host : {&d.webHost, &d.siteHost, &d.updateHost}) {
        *host = host->trimmed();
        for (const QLatin1String scheme : {QLatin1String("https://"), QLatin1String("http://")})
            if (host->startsWith(scheme, Qt::CaseInsensitive)) {
                if (scheme == QLatin1String("https://")) d.webTls = true;
                host->remove(0, scheme.size());
            }
        while (host->endsWith(QLatin1Char('/')))
            host->chop(1);
    }
    // An IP echo on one of these hosts is asked over HTTPS too.
    if (d.webTls && d.ipEchoUrl.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) {
        const QString echoHost = d.ipEchoUrl.mid(7).section(QLatin1Char('/'), 0, 0);
        for (const QString& host : {d.webHost, QStringLiteral("www.") + d.siteHost, d.updateHost})
            if (echoHost.compare(host, Qt::CaseInsensitive) == 0) {
                d.ipEchoUrl.replace(0, 7, QStringLiteral("https://"));
                break;
            }
    }
    if (ini.contains(QStringLiteral("port"))) {
        bool ok = false;
        const int port = textValue(ini.value(QStringLiteral("port"))).trimmed().toInt(&ok);
        if (ok && port > 0 && port <= 65535)
            d.serverPort = port;
        else
            qWarning("%s: port is not a port number, keeping %d", qPrintable(iniPath), d.serverPort);
    }
    return d;
}

const Deployment& deployment() {
    // A function-local static: initialised once, and safely when two threads ask first.
    static const Deployment d = [] {
        if (!QCoreApplication::instance()) return Deployment{};
        return loadDeployment(
            QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kDagitimDosyasi)));
    }();
    return d;
}
