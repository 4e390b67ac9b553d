// kolvera-sunucu: the reference application server.
#include "server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kolvera-sunucu"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Kolvera B2B uygulama sunucusu"));
    p.addHelpOption();
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Dinlenecek TCP kapısı (9090)."),
                               QStringLiteral("kapı"), QStringLiteral("9090"));
    QCommandLineOption bindOpt(QStringLiteral("bind"), QStringLiteral("Dinlenecek adres (127.0.0.1)."),
                               QStringLiteral("adres"), QStringLiteral("127.0.0.1"));
    QCommandLineOption quietOpt(QStringLiteral("quiet"), QStringLiteral("Çağrı günlüğünü yazma."));
    p.addOptions({portOpt, bindOpt, quietOpt});
    p.process(app);

    ServerOptions o;
    bool ok = false;
    const int port = p.value(portOpt).toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        std::fprintf(stderr, "Geçersiz kapı: %s\n", qPrintable(p.value(portOpt)));
        return 2;
    }
    o.port = quint16(port);
    if (!o.bind.setAddress(p.value(bindOpt))) {
        std::fprintf(stderr, "Geçersiz adres: %s\n", qPrintable(p.value(bindOpt)));
        return 2;
    }
    o.log = !p.isSet(quietOpt);

    ReferenceServer server(std::make_shared<ServerContext>(o));
    if (!server.start()) {
        std::fprintf(stderr, "Dinlenemiyor: %s\n", qPrintable(server.error()));
        return 1;
    }
    std::fprintf(stderr, "kolvera-sunucu %s:%u adresinde dinliyor\n", qPrintable(o.bind.toString()), server.port());
    // A signal only sets a flag; the event loop looks at it (quitting from a handler is unsafe).
    static volatile std::sig_atomic_t stopRequested = 0;
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (stopRequested) QCoreApplication::quit();
    });
    poll.start(200);
    const int rc = app.exec();
    server.stop();
    return rc;
}
