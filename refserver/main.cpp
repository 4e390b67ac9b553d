// kolvera-sunucu: the reference application server and the distributor's web host.
#include "app.h"
#include "auth.h"
#include "demo.h"
#include "rules.h"
#include "web/webhost.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

// Every message goes to stderr, converted by qPrintable to the local 8-bit encoding.
void say(const QString& s) {
    std::fprintf(stderr, "%s\n", qPrintable(s));
}

// Parses one integer option and checks it against the inclusive range lo..hi. On a bad value it
// reports the option's first name and the raw text, returns false and leaves *out untouched.
// Callers return exit code 2.
bool intOption(const QCommandLineParser& p, const QCommandLineOption& o, int lo, int hi, int* out) {
    bool ok = false;
    const int v = p.value(o).toInt(&ok);
    if (!ok || v < lo || v > hi) {
        say(QStringLiteral("Geçersiz değer --%1: %2").arg(o.names().first(), p.value(o)));
        return false;
    }
    *out = v;
    return true;
}

// --bind-identity ID=USER: binds a computer identity to a user name (a representative's computer).
bool bindIdentity(Database& db, const QString& binding) {
    // Splits at the last '=', so an identity may itself contain '=': "PC=1=ali" gives identity
    // "PC=1" and user "ALI". eq <= 0 rejects an empty identity or a missing '='. eq at the last
    // index rejects an empty user.
    const int eq = binding.lastIndexOf(QLatin1Char('='));
    if (eq <= 0 || eq == binding.size() - 1) {
        say(QStringLiteral("--bind-identity KİMLİK=KULLANICI biçiminde olmalı: %1").arg(binding));
        return false;
    }
    // The user name is upper-cased before the lookup. The identity keeps its case and is only
    // trimmed.
    const QString id = binding.left(eq).trimmed(), user = binding.mid(eq + 1).trimmed().toUpper();
    try {
        bool found = false;
        // Delete and insert run in one write transaction, so an identity ends up bound to exactly
        // one user, replacing any earlier binding.
        db.transaction(Database::Mode::Write, [&](Sql& sql) {
            const QVariant no =
                sql.scalar(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = ?"), {user});
            // An unknown user returns before the delete, so the identity's existing binding stays.
            if (!no.isValid()) return;
            found = true;
            sql.exec(QStringLiteral("DELETE FROM bilgisayarlar WHERE bilgisayarid = ?"), {id});
            sql.exec(
                QStringLiteral(
                    "INSERT INTO bilgisayarlar (bilgisayarid, kullanici, kayit_tarihi) VALUES (?, ?, ?)"),
                {id, no, rules::oleNow()});
        });
        if (!found)
            say(QStringLiteral("Kullanıcı bulunamadı: %1").arg(user));
        else
            say(QStringLiteral("%1 kimliği %2 kullanıcısına bağlandı").arg(id, user));
        return found;
    } catch (const wire::Error& e) {
        say(e.message());
        return false;
    }
}

// Reads a certificate (with any intermediates after it) and its key (RSA or EC), both PEM.
bool readTls(const QString& certPath, const QString& keyPath, QSslCertificate* cert,
             QList<QSslCertificate>* chain, QSslKey* key) {
    // The first certificate in the file is the server's own; any after it become the chain sent
    // with it.
    const QList<QSslCertificate> all = QSslCertificate::fromPath(certPath, QSsl::Pem);
    if (all.isEmpty()) {
        say(QStringLiteral("TLS sertifikası okunamadı: %1").arg(certPath));
        return false;
    }
    QFile keyFile(keyPath);
    if (!keyFile.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("TLS anahtarı okunamadı: %1").arg(keyPath));
        return false;
    }
    const QByteArray pem = keyFile.readAll();
    // The key's algorithm is not given, so RSA is tried first, then EC. The first parse that is
    // not null wins. Only an unencrypted PEM key can parse, since no passphrase is passed.
    for (QSsl::KeyAlgorithm a : {QSsl::Rsa, QSsl::Ec}) {
        *key = QSslKey(pem, a, QSsl::Pem);
        if (!key->isNull()) break;
    }
    // Reached when neither algorithm parsed the key, so key stays null.
    if (key->isNull()) {
        say(QStringLiteral("TLS anahtarı okunamadı: %1").arg(keyPath));
        return false;
    }
    *cert = all.first();
    *chain = all.mid(1);
    return true;
}

} // namespace

// Steps run in a fixed order: parse and check options, open and prepare the database, run the
// one-off tasks (demo data, identity bindings, password hashing or setting), then start the
// servers and the event loop. Exit code 2 means bad input, 1 a runtime failure.
int main(int argc, char** argv) {
    // The pictures and reports are drawn with Qt's fonts, which need a GUI application; the
    // server shows no window, so the offscreen platform serves on machines without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before the parser runs, since process() takes the application.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kolvera-sunucu"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Kolvera B2B uygulama sunucusu ve web sunucusu"));
    p.addHelpOption();
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Dinlenecek TCP kapısı (9090)."),
                               QStringLiteral("kapı"), QStringLiteral("9090"));
    QCommandLineOption bindOpt(QStringLiteral("bind"), QStringLiteral("Dinlenecek adres (127.0.0.1)."),
                               QStringLiteral("adres"), QStringLiteral("127.0.0.1"));
    QCommandLineOption quietOpt(QStringLiteral("quiet"), QStringLiteral("Çağrı günlüğünü yazma."));
    QCommandLineOption dbOpt(QStringLiteral("db"),
                             QStringLiteral("SQLite veritabanı dosyası (kolvera.db) ya da PostgreSQL adresi "
                                            "(postgresql://kullanıcı@sunucu:kapı/veritabanı; PG* "
                                            "değişkenleri de okunur)."),
                             QStringLiteral("dosya|adres"), QStringLiteral("kolvera.db"));
    QCommandLineOption demoOpt(QStringLiteral("demo"),
                               QStringLiteral("Veritabanı yeni ya da boşsa tanıtım verisiyle doldur."));
    QCommandLineOption stockOpt(QStringLiteral("stock"),
                                QStringLiteral("Tanıtım verisindeki stok sayısı (3000)."),
                                QStringLiteral("sayı"), QStringLiteral("3000"));
    QCommandLineOption strictOpt(
        QStringLiteral("demo-strict"),
        QStringLiteral("Tanıtım veritabanında tanınmayan bilgisayarları bayiye bağlama."));
    QCommandLineOption versionOpt(
        QStringLiteral("version"),
        QStringLiteral("Yayımlanan program sürümü (5); farklıysa istemci günceller."),
        QStringLiteral("sürüm"), QStringLiteral("5"));
    QCommandLineOption webOpt(QStringLiteral("web-port"),
                              QStringLiteral("Web sunucusunun kapısı (8080; 0 kapalı)."),
                              QStringLiteral("kapı"), QStringLiteral("8080"));
    QCommandLineOption setupOpt(QStringLiteral("setup-file"),
                                QStringLiteral("/exe/KolveraSetup.exe olarak yayımlanan kurulum dosyası."),
                                QStringLiteral("dosya"));
    QCommandLineOption bindIdOpt(
        QStringLiteral("bind-identity"),
        QStringLiteral("Bir bilgisayar kimliğini kullanıcıya bağla (KİMLİK=KULLANICI; "
                       "birden çok kez verilebilir)."),
        QStringLiteral("kimlik=kullanıcı"));
    // Limits of the application server (docs/protocol.md, "Limits and time-outs").
    QCommandLineOption maxConnOpt(QStringLiteral("max-connections"),
                                  QStringLiteral("Aynı anda açık bağlantı sınırı (512)."),
                                  QStringLiteral("sayı"), QStringLiteral("512"));
    QCommandLineOption perAddressOpt(QStringLiteral("max-per-address"),
                                     QStringLiteral("Bir adresten aynı anda açık bağlantı sınırı (64)."),
                                     QStringLiteral("sayı"), QStringLiteral("64"));
    QCommandLineOption workersOpt(
        QStringLiteral("workers"),
        QStringLiteral("Şifresiz bağlantılara hizmet eden iş parçacığı sayısı (0: işlemci çekirdeğinin dört "
                       "katı, en az 16)."),
        QStringLiteral("sayı"), QStringLiteral("0"));
    QCommandLineOption budgetOpt(
        QStringLiteral("memory-budget"),
        QStringLiteral("Alınan büyük çerçevelerle gönderilen büyük yanıtların birlikte tutabileceği bellek, "
                       "MiB (256)."),
        QStringLiteral("MiB"), QStringLiteral("256"));
    QCommandLineOption helloOpt(QStringLiteral("hello-timeout"),
                                QStringLiteral("Hello iletisinin tümü için süre, saniye (5)."),
                                QStringLiteral("saniye"), QStringLiteral("5"));
    QCommandLineOption frameOpt(QStringLiteral("frame-timeout"),
                                QStringLiteral("Bir çerçevenin tümü için süre, saniye (120)."),
                                QStringLiteral("saniye"), QStringLiteral("120"));
    QCommandLineOption writeOpt(
        QStringLiteral("write-timeout"),
        QStringLiteral("Bir yanıtın istemciye gitmesi için en uzun bekleme, saniye (30)."),
        QStringLiteral("saniye"), QStringLiteral("30"));
    QCommandLineOption idleOpt(QStringLiteral("idle-timeout"),
                               QStringLiteral("Çağrısız bekleyen bağlantının kapanma süresi, saniye (600)."),
                               QStringLiteral("saniye"), QStringLiteral("600"));
    QCommandLineOption passwordOpt(
        QStringLiteral("set-password"),
        QStringLiteral("Kullanıcının şifresini değiştir ve çık (şifre KOLVERA_SIFRE ortam değişkeninden, "
                       "yoksa standart girdinin ilk satırından okunur)."),
        QStringLiteral("kullanıcı"));
    QCommandLineOption certOpt(QStringLiteral("tls-cert"),
                               QStringLiteral("TLS sertifikası (PEM; ardından ara sertifikalar gelebilir)."),
                               QStringLiteral("dosya"));
    QCommandLineOption keyOpt(QStringLiteral("tls-key"), QStringLiteral("TLS özel anahtarı (PEM)."),
                              QStringLiteral("dosya"));
    QCommandLineOption webCertOpt(
        QStringLiteral("web-tls-cert"),
        QStringLiteral("Web sunucusunun TLS sertifikası (PEM); verilmezse --tls-cert kullanılır."),
        QStringLiteral("dosya"));
    QCommandLineOption webKeyOpt(
        QStringLiteral("web-tls-key"),
        QStringLiteral("Web sunucusunun TLS özel anahtarı (PEM); verilmezse --tls-key."),
        QStringLiteral("dosya"));
    QCommandLineOption openOpt(
        QStringLiteral("allow-unauthenticated"),
        QStringLiteral("Kimlik bilgisi göndermeyen bağlantılara her metodu aç (eski istemciler için; "
                       "güvensiz, kapalı ağ dışında kullanmayın)."));
    p.addOptions({portOpt,    bindOpt,   quietOpt, dbOpt,     demoOpt,     stockOpt,      strictOpt,
                  versionOpt, webOpt,    setupOpt, bindIdOpt, maxConnOpt,  perAddressOpt, budgetOpt,
                  helloOpt,   frameOpt,  writeOpt, idleOpt,   passwordOpt, certOpt,       keyOpt,
                  webCertOpt, webKeyOpt, openOpt,  workersOpt});
    // Handles --help itself and ends the process on an unknown option.
    p.process(app);

    ServerOptions o;
    int port = 0, webPort = 0, stock = 0, version = 0;
    // A port of 0 passes the range check. For the main port it asks the system for any free port,
    // which server.port() later reports. A web port of 0 turns the web host off.
    if (!intOption(p, portOpt, 0, 65535, &port) || !intOption(p, webOpt, 0, 65535, &webPort) ||
        !intOption(p, stockOpt, 1, 5000000, &stock) || !intOption(p, versionOpt, 1, 1000000, &version))
        return 2;
    int maxConn = 0, perAddress = 0, budget = 0, helloS = 0, frameS = 0, writeS = 0, idleS = 0, workers = 0;
    if (!intOption(p, maxConnOpt, 1, 100000, &maxConn) || !intOption(p, workersOpt, 0, 1024, &workers) ||
        !intOption(p, perAddressOpt, 1, 100000, &perAddress) ||
        !intOption(p, budgetOpt, 1, 1 << 20, &budget) || !intOption(p, helloOpt, 1, 3600, &helloS) ||
        !intOption(p, frameOpt, 1, 86400, &frameS) || !intOption(p, writeOpt, 1, 86400, &writeS) ||
        !intOption(p, idleOpt, 1, 86400, &idleS))
        return 2;
    o.maxConnections = maxConn;
    o.maxConnectionsPerAddress = perAddress;
    o.workers = workers;
    // Widened to qint64 before multiplying: the largest budget, 1 << 20 MiB, is 2^40 bytes and
    // would overflow int.
    o.memoryBudget = qint64(budget) * 1024 * 1024;
    // The second limits keep these products in int: 86400 s becomes 86400000 ms.
    o.helloTimeoutMs = helloS * 1000;
    o.frameTimeoutMs = frameS * 1000;
    o.writeTimeoutMs = writeS * 1000;
    o.idleTimeoutMs = idleS * 1000;
    o.port = quint16(port);
    // setAddress takes only a literal IPv4 or IPv6 address. A host name is rejected here.
    if (!o.bind.setAddress(p.value(bindOpt))) {
        say(QStringLiteral("Geçersiz adres: %1").arg(p.value(bindOpt)));
        return 2;
    }
    o.log = !p.isSet(quietOpt);
    // Each certificate needs its key, checked in pairs before any file is read.
    if (p.isSet(certOpt) != p.isSet(keyOpt) || p.isSet(webCertOpt) != p.isSet(webKeyOpt)) {
        say(QStringLiteral("--tls-cert ile --tls-key, --web-tls-cert ile --web-tls-key birlikte verilir"));
        return 2;
    }
    if (p.isSet(certOpt) &&
        !readTls(p.value(certOpt), p.value(keyOpt), &o.tlsCertificate, &o.tlsChain, &o.tlsKey))
        return 2;
    // The web host serves TLS with its own certificate, else with the application server's.
    WebHostOptions wo;
    if (p.isSet(webCertOpt)) {
        if (!readTls(p.value(webCertOpt), p.value(webKeyOpt), &wo.tlsCertificate, &wo.tlsChain, &wo.tlsKey))
            return 2;
    } else {
        // With no web certificate and no application certificate these stay null, and the web host
        // serves plain http.
        wo.tlsCertificate = o.tlsCertificate;
        wo.tlsChain = o.tlsChain;
        wo.tlsKey = o.tlsKey;
    }

    QString error;
    const auto spec = DatabaseOptions::fromSpec(p.value(dbOpt), &error);
    if (!spec) {
        say(error);
        return 2;
    }
    DatabaseOptions dbo = *spec;
    // A SQLite path is resolved against the current working directory once here. A PostgreSQL
    // address is left as given.
    if (!dbo.isPostgres()) dbo.path = QFileInfo(dbo.path).absoluteFilePath();
    AppSettings s;
    s.version = version;
    s.demoStrict = p.isSet(strictOpt);
    s.setupFile = p.value(setupOpt);
    s.openAccess = p.isSet(openOpt);
    // Shared because the web host's callbacks below keep a raw pointer to it. web is declared
    // after ctx, so it is destroyed first, and it is stopped explicitly before that.
    auto ctx = std::make_shared<AppContext>(o, dbo, s);

    // The schema must exist before demo filling, identity binding or password handling touch the
    // tables.
    if (!ctx->db.ensureSchema(&error)) {
        say(QStringLiteral("Veritabanı hazırlanamadı: %1").arg(error));
        return 1;
    }
    if (p.isSet(demoOpt)) {
        // Demo data is written only into an empty database. Otherwise a notice is printed and
        // startup goes on.
        if (ctx->db.isEmpty()) {
            DemoOptions d;
            d.stockCount = stock;
            say(QStringLiteral("Tanıtım verisi oluşturuluyor (%1 stok)...").arg(stock));
            if (!fillDemoDatabase(ctx->db, d, &error)) {
                say(QStringLiteral("Tanıtım verisi oluşturulamadı: %1").arg(error));
                return 1;
            }
        } else {
            say(QStringLiteral("Veritabanında veri var; tanıtım verisi yeniden oluşturulmadı."));
        }
    }
    // Bindings are applied in the order given. The first failure ends startup with 2, but bindings
    // already applied stay committed.
    for (const QString& binding : p.values(bindIdOpt))
        if (!bindIdentity(ctx->db, binding)) return 2;
    try {
        // Passwords of an older database are stored in clear: from now on only their hashes.
        if (const int n = hashClearPasswords(ctx->db); n > 0)
            say(QStringLiteral("%1 kullanıcının şifresi özetlenerek saklandı").arg(n));
        if (p.isSet(passwordOpt)) {
            const QString user = p.value(passwordOpt).trimmed().toUpper();
            QString password = qEnvironmentVariable("KOLVERA_SIFRE");
            // An environment variable that is set but empty still counts as given. stdin is not
            // read, and the empty-password check below ends with 2.
            if (!qEnvironmentVariableIsSet("KOLVERA_SIFRE")) {
                QTextStream in(stdin);
                password = in.readLine();
            }
            if (password.isEmpty()) {
                say(QStringLiteral("Şifre verilmedi"));
                return 2;
            }
            if (!setPassword(ctx->db, user, password)) {
                say(QStringLiteral("Kullanıcı bulunamadı: %1").arg(user));
                return 2;
            }
            say(QStringLiteral("%1 kullanıcısının şifresi değiştirildi").arg(user));
            // Setting a password is a one-off task: the process exits without starting any server.
            return 0;
        }
    } catch (const wire::Error& e) {
        say(e.message());
        return 1;
    }

    ReferenceServer server(ctx);
    // A failed start, such as a port in use, leaves nothing listening, and startup ends with 1.
    if (!server.start()) {
        say(QStringLiteral("Dinlenemiyor: %1").arg(server.error()));
        return 1;
    }
    // server.port() is the port actually bound, which differs from o.port when 0 was asked for.
    say(QStringLiteral("kolvera-sunucu %1:%2 adresinde dinliyor (veritabanı %3)")
            .arg(o.bind.toString())
            .arg(server.port())
            .arg(dbo.describe()));

    if (s.openAccess) {
        say(QStringLiteral("UYARI: --allow-unauthenticated açık. Kimlik bilgisi göndermeyen her bağlantı her "
                           "metodu çağırabilir; müşteri numarasını bilen herkes o müşterinin sepetini, "
                           "siparişlerini, ekstresini ve bakiyesini okuyup değiştirebilir. Yalnız güvenilen "
                           "kapalı bir ağda kullanın."));
    }
    // A null certificate means --tls-cert was not given.
    if (o.tlsCertificate.isNull())
        say(QStringLiteral("UYARI: uygulama sunucusu TLS olmadan çalışıyor; şifreler ağda açık gider."));

    std::unique_ptr<WebHost> web;
    // The web host shares the application server's bind address.
    if (webPort != 0) {
        wo.bind = o.bind;
        wo.port = quint16(webPort);
        wo.setupFile = s.setupFile;
        WebHostData wd;
        AppContext* appCtx = ctx.get();
        // A wire::Error while making a picture becomes an empty optional instead of escaping into
        // the web host.
        wd.picture = [appCtx](int stokNo) -> std::optional<QByteArray> {
            try {
                return stockPicture(*appCtx, stokNo);
            } catch (const wire::Error&) {
                return std::nullopt;
            }
        };
        wd.storeForm = [appCtx](const QString& kind, const QList<QPair<QString, QString>>& fields,
                                const QString& peer) { return storeWebForm(*appCtx, kind, fields, peer); };
        // The callbacks call into the application context by pointer, so the web host must not
        // outlive ctx.
        web = std::make_unique<WebHost>(wo, wd);
        if (!web->start()) {
            say(QStringLiteral("Web sunucusu dinleyemiyor: %1").arg(web->error()));
            return 1;
        }
        say(QStringLiteral("web sunucusu %1:%2 adresinde dinliyor (%3)")
                .arg(o.bind.toString())
                .arg(web->port())
                .arg(wo.tlsCertificate.isNull() ? QStringLiteral("http") : QStringLiteral("https")));
    }

    // A signal only sets a flag; the event loop looks at it (quitting from a handler is unsafe).
    static volatile std::sig_atomic_t stopRequested = 0;
    // Lambdas without captures convert to the plain function pointers std::signal needs. They only
    // write the sig_atomic_t flag.
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (stopRequested) QCoreApplication::quit();
    });
    // The flag is checked every 200 ms, so a stop takes up to that long to end the loop.
    poll.start(200);
    const int rc = app.exec();
    // After the loop ends, the web host is stopped before the application server. main returns the
    // loop's exit code.
    if (web) web->stop();
    server.stop();
    return rc;
}
