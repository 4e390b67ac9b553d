// Who may call what, through the real proxy and the real listener: the login at the hello,
// the calls refused before it, each user type against its own and a foreign customer, the
// password that never leaves the server, and the slowing down of repeated wrong passwords.
#include "app.h"
#include "auth.h"
#include "demo.h"
#include "passwords.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QDir>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <tuple>

namespace {

// Every demo account shares this one password: the helpers below log in with it, and the password
// checks compare what comes back against it.
const QString kPw = QLatin1String(demo::kPassword);

// Fills the connection's parameters and opens it, so callers get a connection that has already
// said hello and either logged in or not. Each client built on it keeps only the raw pointer, so
// the returned object must outlive that client.
std::unique_ptr<Connection> connectAs(quint16 port, const QString& identity, const QString& user,
                                      const QString& password) {
    auto c = std::make_unique<Connection>();
    c->params()[QLatin1String(Connection::kHostName)] = QStringLiteral("127.0.0.1");
    c->params()[QLatin1String(Connection::kPort)] = QString::number(port);
    c->params()[QLatin1String(Connection::kIdentity)] = identity;
    c->params()[QLatin1String(Connection::kAuthUser)] = user;
    c->params()[QLatin1String(Connection::kAuthPassword)] = password;
    // 30000 ms keeps a slow hash check on the server from tripping the client's read timeout.
    c->setReadTimeout(30000);
    c->open();
    return c;
}

// The error text of a call, or the empty text when it went through.
template <typename F> QString errorOf(F&& f) {
    // Only wire::ServerError is turned into text. Any other exception escapes and fails the test,
    // so a broken connection is never mistaken for a refusal.
    try {
        f();
    } catch (const wire::ServerError& e) {
        return e.message();
    }
    // An empty result means the call returned normally; callers compare isEmpty() with the
    // expected permission.
    return {};
}

} // namespace

// One fixture database and one listening server are shared by all slots, so slots leave the data
// as they found it or as later slots expect it. storedPasswordsChange ends with the
// representative's password back at kPw, which mailIdentity relies on.
class TestAuth : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Shared with the server, so the tests read and write the same database and throttle that the
    // server uses.
    std::shared_ptr<AppContext> app;
    std::unique_ptr<ReferenceServer> server;
    // A fake millisecond clock for the login throttle; tests move it forward by hand instead of
    // sleeping.
    std::atomic<qint64> clockMs{1'000'000'000};

    // Runs one scalar query in a read transaction, binding values to the ? placeholders in order.
    // It returns a null QVariant when no row matches, which customerScope uses to detect a
    // customer without basket lines.
    QVariant value(const QString& sql, std::initializer_list<QVariant> values = {}) {
        QVariant v;
        app->db.transaction(Database::Mode::Read, [&](Sql& s) { v = s.scalar(sql, values); });
        return v;
    }
    // The user name is the identity with "DEMO-" removed, e.g. "DEMO-BAYI" logs in as "BAYI",
    // always with the shared demo password.
    std::unique_ptr<Connection> as(const char* identity) {
        const QString id = QLatin1String(identity);
        return connectAs(server->port(), id, QString(id).remove(QStringLiteral("DEMO-")), kPw);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // The database lives in the temporary directory and is deleted with it after the run.
        const QString path = dir.filePath(QStringLiteral("fixture.db"));
        DemoOptions o = DemoOptions::small();
        // A fixed "today" keeps the generated demo data the same on every run.
        o.today = QDate(2024, 9, 15);
        QString error;
        QVERIFY2(createDemoDatabase(path, o, &error), qPrintable(error));
        ServerOptions so;
        // Port 0 lets the system pick a free port; the tests read the chosen one back through
        // server->port().
        so.port = 0;
        so.log = false;
        DatabaseOptions dbo;
        dbo.path = path;
        AppSettings st;
        st.demoStrict = true;
        app = std::make_shared<AppContext>(so, dbo, st);
        // Must be set before the server starts handling logins, so every throttle decision uses
        // the fake clock.
        app->throttle.setClock([this] { return clockMs.load(); });
        server = std::make_unique<ReferenceServer>(app);
        QVERIFY2(server->start(), qPrintable(server->error()));
    }

    // The server is stopped before the fixture members are destroyed.
    void cleanupTestCase() { server.reset(); }

    // Reads every row of kullanicilar and checks that each stored password is a hash that verifies
    // against the demo password and not against another value.
    void storedPasswordsAreHashes() {
        app->db.transaction(Database::Mode::Read, [&](Sql& s) {
            QSqlQuery q = s.exec(QStringLiteral("SELECT sifre FROM kullanicilar"));
            int n = 0;
            while (q.next()) {
                QVERIFY(passwords::isHash(q.value(0).toString()));
                QVERIFY(passwords::verify(q.value(0).toString(), kPw));
                QVERIFY(!passwords::verify(q.value(0).toString(), QStringLiteral("1235")));
                ++n;
            }
            // The small demo database has five users; a missing or extra row fails here.
            QCOMPARE(n, 5);
        });
        // Salted: the same password hashes differently each time.
        QVERIFY(passwords::hash(kPw, passwords::Cost::Interactive) !=
                passwords::hash(kPw, passwords::Cost::Interactive));
        // A stored value equal to the typed password is rejected, so a clear-text column can never
        // let anyone in.
        QVERIFY(!passwords::verify(kPw, kPw)); // a password kept in clear never verifies
    }

    // The hellos that do not log in: the login's own record is still given (without the
    // password), every other call is refused and reveals nothing.
    void helloThatDoesNotLogIn_data() {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("no credentials") << "DEMO-BAYI"
                                        << ""
                                        << "";
        QTest::newRow("no password") << "DEMO-BAYI"
                                     << "BAYI"
                                     << "";
        QTest::newRow("wrong password") << "DEMO-BAYI"
                                        << "BAYI"
                                        << "9999";
        // The credentials are right but belong to a user tied to a different computer than the
        // identity given.
        QTest::newRow("user bound to another computer") << "DEMO-BAYI"
                                                        << "MUDUR" << kPw;
        QTest::newRow("inactive user") << "DEMO-PASIF"
                                       << "PASIF" << kPw;
        // An identity with no computer record, with otherwise valid credentials.
        QTest::newRow("unknown computer") << "BASKA-BILGISAYAR"
                                          << "BAYI" << kPw;
    }

    // For each row, the hello is accepted but the login fails. The fetch of the login's own record
    // must still work, while reads, writes and account lookups must all raise a server error.
    void helloThatDoesNotLogIn() {
        QFETCH(QString, identity);
        QFETCH(QString, user);
        QFETCH(QString, password);
        auto c = connectAs(server->port(), identity, user, password);
        TServerMethods1Client p(c.get());
        // This call is answered without a login; the test then uses its record to build a later
        // call.
        auto rec = p.BuyukGetir(identity);
        QVERIFY(rec);
        QVERIFY(rec->SIFRE().isEmpty());
        // The refusal text must start with the not-logged-in message, which distinguishes a
        // missing session from other errors.
        const QString refused = errorOf([&] { p.CariEkstreVer(1001); });
        QVERIFY2(refused.startsWith(QStringLiteral("Oturum açılmadı")), qPrintable(refused));
        QVERIFY(!errorOf([&] { p.SepetSecimGuncelle(1, 0); }).isEmpty());
        QVERIFY(!errorOf([&] { p.MobilCariBilgisiGetir(0, identity); }).isEmpty());
        // Even a harmless search, made with a copy of the session record, is refused before login.
        QVERIFY(!errorOf([&] { p.StokAraGetir(QStringLiteral("FREN"), rec->Kopya()); }).isEmpty());
        // Failures of this test are forgiven by a correct login afterwards.
        as(demo::kDealerIdentity);
    }

    // The stored value must not leak through either of the two calls that return a user record.
    void passwordNeverLeavesTheServer() {
        auto c = as(demo::kDealerIdentity);
        TServerMethods1Client p(c.get());
        // Only the connection's own typed password comes back, for its own identity.
        QCOMPARE(p.BuyukGetir(QLatin1String(demo::kDealerIdentity))->SIFRE(), kPw);
        // Asking for another identity's record on a logged-in connection still gives no password.
        QVERIFY(p.BuyukGetir(QLatin1String(demo::kManagerIdentity))->SIFRE().isEmpty());
        // The account-details call for the connection's own computer succeeds and names the user,
        // but SIFRE stays empty.
        auto m = p.MobilCariBilgisiGetir(0, QLatin1String(demo::kDealerIdentity));
        QVERIFY(m);
        QCOMPARE(m->KULLANICIADI(), QStringLiteral("BAYI"));
        QVERIFY(m->SIFRE().isEmpty());
        // Another computer's account details are not given.
        QVERIFY(
            !errorOf([&] { p.MobilCariBilgisiGetir(0, QLatin1String(demo::kManagerIdentity)); }).isEmpty());
    }

    // Each user type against its own and a foreign customer, for one read (the statement), one
    // write (a basket line's selection) and one report (the customer summary).
    void customerScope_data() {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("own"); // the representative's own customers are read from the data
        QTest::addColumn<int>("carino");
        QTest::addColumn<bool>("allowed");
        // The representative's customers are found in the data, not hard-coded. satici_no 1 is
        // taken as the representative's here, and the MIN gives one fixed customer of each kind.
        const int repOwn =
            value(QStringLiteral("SELECT MIN(carino) FROM cariler WHERE satici_no = 1")).toInt();
        const int repForeign =
            value(QStringLiteral("SELECT MIN(carino) FROM cariler WHERE satici_no <> 1")).toInt();
        // Guards the rows below: a missing customer would make MIN return null, which converts to
        // 0.
        QVERIFY(repOwn > 0 && repForeign > 0);
        QTest::newRow("dealer, own") << "DEMO-BAYI" << true << 1001 << true;
        QTest::newRow("dealer, foreign") << "DEMO-BAYI" << false << 1002 << false;
        QTest::newRow("workshop, own") << "DEMO-USTA" << true << 1002 << true;
        QTest::newRow("workshop, foreign") << "DEMO-USTA" << false << 1001 << false;
        QTest::newRow("representative, assigned") << "DEMO-TEMSILCI" << true << repOwn << true;
        QTest::newRow("representative, not assigned") << "DEMO-TEMSILCI" << false << repForeign << false;
        QTest::newRow("manager, one") << "DEMO-MUDUR" << true << 1001 << true;
        // The manager is expected to reach any customer, so both rows are allowed.
        QTest::newRow("manager, another") << "DEMO-MUDUR" << true << 1004 << true;
    }

    // Each row logs in as the given identity and checks that a read, a write and a report all
    // succeed or are refused together, as the allowed column says.
    void customerScope() {
        QFETCH(QString, identity);
        QFETCH(int, carino);
        QFETCH(bool, allowed);
        // The identity is converted back to Latin-1 because as() takes a C string.
        auto c = as(identity.toLatin1().constData());
        TServerMethods1Client p(c.get());
        auto rec = p.BuyukGetir(identity);
        // A non-empty SIFRE proves the login succeeded, so any refusal below comes from the
        // customer scope and not from the session.
        QVERIFY(rec && !rec->SIFRE().isEmpty());

        // Read.
        QCOMPARE(errorOf([&] { p.CariEkstreVer(carino); }).isEmpty(), allowed);
        QCOMPARE(errorOf([&] { p.CariDurumVer(carino); }).isEmpty(), allowed);
        // The session record's customer is checked as well as the parameter.
        auto own = rec->Kopya();
        own->SetCARINO(carino);
        QCOMPARE(errorOf([&] { p.BalonGetir(own->Kopya()); }).isEmpty(), allowed);

        // Write: a basket line of the customer (made here by the manager when it has none).
        QVariant line = value(QStringLiteral("SELECT MIN(sirano) FROM sepet WHERE carino = ?"), {carino});
        if (line.isNull()) {
            auto mc = as(demo::kManagerIdentity);
            TServerMethods1Client mp(mc.get());
            auto mrec = mp.BuyukGetir(QLatin1String(demo::kManagerIdentity));
            mrec->SetCARINO(carino);
            // The manager may write for any customer, so it creates the line. SepetEkle2 is
            // expected to return 1, and the line number is then read again.
            QCOMPARE(mp.SepetEkle2(std::move(mrec), carino, 10001, {}, {}, 1, 20, 10, 0, 2, 0, 0, 0, 0), 1);
            line = value(QStringLiteral("SELECT MIN(sirano) FROM sepet WHERE carino = ?"), {carino});
        }
        const int sirano = line.toInt();
        // The current flag is read first so every row toggles from whatever earlier rows left
        // behind.
        const int before = value(QStringLiteral("SELECT sec FROM sepet WHERE sirano = ?"), {sirano}).toInt();
        // 1 - before flips 0 to 1 and 1 to 0. With before = 0 the call asks for 1, and the flag
        // must be 1 afterwards only if allowed, otherwise still 0.
        QCOMPARE(errorOf([&] { p.SepetSecimGuncelle(sirano, 1 - before); }).isEmpty(), allowed);
        QCOMPARE(value(QStringLiteral("SELECT sec FROM sepet WHERE sirano = ?"), {sirano}).toInt(),
                 allowed ? 1 - before : before);

        // Report: the customer summary, asked in the caller's own name.
        qint64 size = 0;
        // Report 6 is asked with the caller's own Sirano as the user, so only the customer scope
        // decides.
        QString report =
            errorOf([&] { p.RaporGetir(6, 0, rec->Sirano(), carino, QString(), 45000, 45550, size); });
        QCOMPARE(report.isEmpty(), allowed);
        // A report in another user's name is refused to everyone but the manager.
        report = errorOf([&] { p.RaporGetir(6, 0, 2, 0, QString(), 45000, 45550, size); });
        // User number 2 is not the caller's own. The call is expected to succeed exactly when the
        // caller's MusteriTipi is 2.
        QCOMPARE(report.isEmpty(), rec->MusteriTipi() == 2);
    }

    // A record fetched on the manager's connection is replayed on the dealer's connection and must
    // be refused by the ownership check, not the customer scope.
    void recordOfAnotherUserIsRefused() {
        auto mc = as(demo::kManagerIdentity);
        // The manager's connection mc stays open to the end, though only its record is used
        // afterwards.
        auto manager = TServerMethods1Client(mc.get()).BuyukGetir(QLatin1String(demo::kManagerIdentity));
        auto dc = as(demo::kDealerIdentity);
        TServerMethods1Client p(dc.get());
        // 1002 is the dealer's foreign customer in customerScope. The exact refusal text shows
        // that the record's owner is checked, not the customer.
        manager->SetCARINO(1002);
        const QString e = errorOf([&] { p.SepetSayisi(manager->Kopya()); });
        QCOMPARE(e, QStringLiteral("Oturum bilgisi bu bağlantının kullanıcısına ait değil"));
    }

    // A database from before the hashes keeps working: its clear passwords are replaced by
    // hashes, and a changed password takes effect at the next login.
    void storedPasswordsChange() {
        // Uses the representative so the other slots' users keep their stored passwords.
        const QString id = QLatin1String(demo::kRepresentativeIdentity);
        // Each call opens a fresh connection, so every attempt is a new login. The lambda returns
        // the password echoed for its own identity, which is empty when the login failed.
        auto loginGives = [&](const QString& password) {
            auto c = connectAs(server->port(), id, QStringLiteral("TEMSILCI"), password);
            return TServerMethods1Client(c.get()).BuyukGetir(id)->SIFRE();
        };
        QCOMPARE(loginGives(kPw), kPw); // remembered as a recent login from here on
        // Writes a clear-text password straight into the table, as an older database would hold
        // it.
        app->db.transaction(Database::Mode::Write, [](Sql& s) {
            s.exec(QStringLiteral("UPDATE kullanicilar SET sifre = '4321' WHERE adi = 'TEMSILCI'"));
        });
        QVERIFY(loginGives(kPw).isEmpty()); // the stored text changed: the recent login is void
        QVERIFY(loginGives(QStringLiteral("4321")).isEmpty()); // a clear text never verifies
        // The first pass hashes exactly the one clear row; the second finds none, so running it
        // again changes nothing.
        QCOMPARE(hashClearPasswords(app->db, passwords::Cost::Interactive), 1);
        QCOMPARE(hashClearPasswords(app->db, passwords::Cost::Interactive), 0);
        QVERIFY(passwords::isHash(
            value(QStringLiteral("SELECT sifre FROM kullanicilar WHERE adi = 'TEMSILCI'")).toString()));
        // After hashing, the clear value typed at login verifies against the new hash.
        QCOMPARE(loginGives(QStringLiteral("4321")), QStringLiteral("4321"));
        // setPassword returns true for an existing user and false for an unknown name, leaving the
        // table unchanged.
        QVERIFY(setPassword(app->db, QStringLiteral("TEMSILCI"), kPw, passwords::Cost::Interactive));
        QVERIFY(!setPassword(app->db, QStringLiteral("YOK"), kPw, passwords::Cost::Interactive));
        QVERIFY(loginGives(QStringLiteral("4321")).isEmpty());
        // The representative ends with the demo password again, which later slots that log in with
        // kPw rely on.
        QCOMPARE(loginGives(kPw), kPw);
    }

    // The open mode is off unless asked for; on, a connection without credentials may call as
    // before logins existed, while one with wrong credentials stays refused, and no password
    // is given out either way.
    void openMode_data() {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("off, no credentials") << false << ""
                                             << "" << false;
        QTest::newRow("on, no credentials") << true << ""
                                            << "" << true;
        QTest::newRow("on, wrong password") << true << "BAYI"
                                            << "9999" << false;
    }

    // Each row starts a second server over the same database with openAccess set from the row, so
    // the shared server's settings are never changed.
    void openMode() {
        QFETCH(bool, open);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, allowed);
        // Default settings must keep open mode off; a changed default fails every row.
        QVERIFY(!AppSettings().openAccess);
        AppSettings st = app->settings;
        st.openAccess = open;
        ServerOptions so = app->options;
        so.port = 0;
        // The same database options mean both servers see the same data, and port 0 gives this
        // server its own free port.
        auto ctx = std::make_shared<AppContext>(so, app->db.options(), st);
        ReferenceServer s(ctx);
        QVERIFY(s.start());
        const QString id = QLatin1String(demo::kDealerIdentity);
        auto c = connectAs(s.port(), id, user, password);
        TServerMethods1Client p(c.get());
        // No row, allowed or not, gets a password back from the fetch that runs before login.
        QVERIFY(p.BuyukGetir(id)->SIFRE().isEmpty());
        const QString read = errorOf([&] { p.CariEkstreVer(1002); });
        QVERIFY2(read.isEmpty() == allowed, qPrintable(read));
        // A refused row must be refused as not logged in, not for customer scope.
        if (!allowed) QVERIFY(read.startsWith(QStringLiteral("Oturum açılmadı")));
        QCOMPARE(errorOf([&] { p.CariDurumVer(1002); }).isEmpty(), allowed);
        // Even with open access, the account-details call hides the password.
        if (allowed) QVERIFY(p.MobilCariBilgisiGetir(0, id)->SIFRE().isEmpty());
    }

    // A message to the distributor goes out in the name of the caller's own computer, or of
    // the computer of a customer the caller may act for.
    void mailIdentity_data() {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("idsi");
        QTest::addColumn<bool>("allowed");
        // Two more dealers' computers: one of a customer of the representative, one not.
        const int repSatici =
            value(QStringLiteral("SELECT satici_no FROM kullanicilar WHERE adi = 'TEMSILCI'")).toInt();
        // Unlike customerScope, the representative's satici_no is read from the user table here.
        const int repOwn =
            value(QStringLiteral("SELECT MIN(carino) FROM cariler WHERE satici_no = ?"), {repSatici}).toInt();
        const int repForeign =
            value(QStringLiteral("SELECT MIN(carino) FROM cariler WHERE satici_no <> ?"), {repSatici})
                .toInt();
        // Both customers must exist, otherwise the new users below would point at customer 0.
        QVERIFY(repOwn > 0 && repForeign > 0);
        // Runs once before all rows, because the rows name the computers PC-MAILA and PC-MAILB
        // created here.
        app->db.transaction(Database::Mode::Write, [&](Sql& sql) {
            // One hash is computed and shared by both new users.
            const QString h = passwords::hash(QStringLiteral("-"), passwords::Cost::Interactive);
            for (auto [no, name, carino] :
                 {std::tuple{901, "MAILA", repOwn}, std::tuple{902, "MAILB", repForeign}}) {
                // User 901 belongs to a customer of the representative and 902 to another seller's
                // customer. Both are of type 3, active, and tied to no seller.
                sql.exec(QStringLiteral("INSERT INTO kullanicilar (sirano, adi, sifre, musteritipi, aktif, "
                                        "carino, satici_no, mail) VALUES (?, ?, ?, 3, 1, ?, 0, '')"),
                         {no, QLatin1String(name), h, carino});
                // Each user gets a computer named "PC-" plus the user name, which the rows then
                // use as idsi.
                sql.exec(QStringLiteral("INSERT INTO bilgisayarlar (bilgisayarid, kullanici, kayit_tarihi) "
                                        "VALUES (?, ?, 0)"),
                         {QStringLiteral("PC-") + QLatin1String(name), no});
            }
        });
        QTest::newRow("dealer, own computer") << "DEMO-BAYI"
                                              << "DEMO-BAYI" << true;
        QTest::newRow("dealer, the workshop's computer") << "DEMO-BAYI"
                                                         << "DEMO-USTA" << false;
        QTest::newRow("dealer, the manager's computer") << "DEMO-BAYI"
                                                        << "DEMO-MUDUR" << false;
        QTest::newRow("dealer, an unknown computer") << "DEMO-BAYI"
                                                     << "BASKA-BILGISAYAR" << false;
        QTest::newRow("representative, own computer") << "DEMO-TEMSILCI"
                                                      << "DEMO-TEMSILCI" << true;
        QTest::newRow("representative, his customer's computer") << "DEMO-TEMSILCI"
                                                                 << "PC-MAILA" << true;
        QTest::newRow("representative, another's customer's computer") << "DEMO-TEMSILCI"
                                                                       << "PC-MAILB" << false;
        QTest::newRow("manager, the dealer's computer") << "DEMO-MUDUR"
                                                        << "DEMO-BAYI" << true;
        QTest::newRow("manager, the representative's computer") << "DEMO-MUDUR"
                                                                << "DEMO-TEMSILCI" << false;
    }

    // Both message calls are made for the row's computer and must succeed or fail with the same
    // text. The outbox row count is compared before and after.
    void mailIdentity() {
        QFETCH(QString, caller);
        QFETCH(QString, idsi);
        QFETCH(bool, allowed);
        auto c = as(caller.toLatin1().constData());
        TServerMethods1Client p(c.get());
        const QString f = QStringLiteral("x");
        // Counts the outbox rows addressed from idsi; the count must grow only when the calls are
        // allowed.
        auto sent = [&] {
            return value(QStringLiteral("SELECT COUNT(*) FROM giden_kutusu WHERE bilgisayarid = ?"), {idsi})
                .toInt();
        };
        const int before = sent();
        // Every field except the computer is the same dummy text, so only the identity can decide.
        const QString normal =
            errorOf([&] { p.MailGonserCariNormal(idsi, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f, f); });
        const QString request = errorOf([&] {
            p.MailGonserCari(idsi, QStringLiteral("Şifre Değiştirme İsteği"), f, f, f, f, f, f, f, f, f, f, f,
                             f, f, f);
        });
        QVERIFY2(normal.isEmpty() == allowed, qPrintable(normal));
        QCOMPARE(request, normal);
        // Two calls were made, so an allowed row adds exactly 2 rows and a refused one adds none.
        QCOMPARE(sent(), before + (allowed ? 2 : 0));
    }

    // TLS with a CA and a server certificate made here: the client checks the server against
    // the CA or a pinned fingerprint and never falls back to plain TCP.
    void tls_data() {
        QTest::addColumn<QString>("client"); // ca, pin, wrong pin, other ca, plain, tls to plain
        QTest::addColumn<QString>("error");  // start of the error text; empty = works
        QTest::newRow("CA file") << "ca"
                                 << "";
        QTest::newRow("pinned fingerprint") << "pin"
                                            << "";
        QTest::newRow("wrong fingerprint") << "wrong pin"
                                           << "Sunucunun sertifikası beklenen sertifika değil";
        QTest::newRow("certificate of another CA") << "other ca"
                                                   << "Sunucuyla güvenli bağlantı kurulamadı";
        QTest::newRow("plain TCP to the TLS port") << "plain"
                                                   << "";
        QTest::newRow("TLS to a plain port") << "tls to plain"
                                             << "Sunucuyla güvenli bağlantı kurulamadı";
    }

    // Builds the certificates once, starts a server with or without TLS as the row asks, and
    // connects with the row's client settings. The first error text, or "no login", is then
    // compared with the row's expectation.
    void tls() {
        QFETCH(QString, client);
        QFETCH(QString, error);
        const QString d = dir.filePath(QStringLiteral("tls"));
        QDir().mkpath(d);
        // Runs openssl in the TLS directory. It returns false if the process cannot start, takes
        // more than 30 s or exits with a non-zero code.
        auto openssl = [&](const QStringList& args) {
            QProcess p;
            p.setWorkingDirectory(d);
            p.start(QStringLiteral("openssl"), args);
            return p.waitForFinished(30000) && p.exitCode() == 0;
        };
        // EC keys on prime256v1, written unencrypted (-nodes) so the server can load the key
        // without a passphrase.
        const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        // The files persist in the temporary directory, so only the first row generates them and
        // later rows reuse them.
        if (!QFile::exists(d + QStringLiteral("/srv.pem"))) {
            for (const char* ca : {"ca", "other"})
                QVERIFY(
                    openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                            QStringList{QStringLiteral("-keyout"), QLatin1String(ca) + QStringLiteral(".key"),
                                        QStringLiteral("-out"), QLatin1String(ca) + QStringLiteral(".pem"),
                                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                        QStringLiteral("/CN=Kolvera Test CA ") + QLatin1String(ca)}));
            // A signing request for localhost with its own key, later signed by the "ca" authority
            // only.
            QVERIFY(openssl(QStringList{QStringLiteral("req")} + ec +
                            QStringList{QStringLiteral("-keyout"), QStringLiteral("srv.key"),
                                        QStringLiteral("-out"), QStringLiteral("srv.csr"),
                                        QStringLiteral("-subj"), QStringLiteral("/CN=localhost")}));
            QFile ext(d + QStringLiteral("/ext.cnf"));
            QVERIFY(ext.open(QIODevice::WriteOnly));
            ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n");
            ext.close();
            // Signs the server certificate with ca.pem; -CAcreateserial creates the serial file on
            // first use.
            QVERIFY(openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                             QStringLiteral("srv.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                             QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                             QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                             QStringLiteral("-extfile"), QStringLiteral("ext.cnf"), QStringLiteral("-out"),
                             QStringLiteral("srv.pem")}));
        }
        // Exactly one certificate is expected in srv.pem.
        const QList<QSslCertificate> cert = QSslCertificate::fromPath(d + QStringLiteral("/srv.pem"));
        QFile keyFile(d + QStringLiteral("/srv.key"));
        QVERIFY(cert.size() == 1 && keyFile.open(QIODevice::ReadOnly));

        ServerOptions so = app->options;
        so.port = 0;
        // Only the "tls to plain" row leaves the certificate out, so that server listens without
        // TLS.
        if (client != QLatin1String("tls to plain")) {
            so.tlsCertificate = cert.first();
            // The key was generated as EC, so it is parsed as QSsl::Ec; a wrong type leaves it
            // null, which fails the next check.
            so.tlsKey = QSslKey(keyFile.readAll(), QSsl::Ec);
            QVERIFY(!so.tlsKey.isNull());
        }
        // A separate server over the same database, so the shared fixture server keeps plain TCP.
        ReferenceServer tlsServer(std::make_shared<AppContext>(so, app->db.options(), app->settings));
        QVERIFY(tlsServer.start());

        Connection c;
        c.params()[QLatin1String(Connection::kHostName)] = QStringLiteral("127.0.0.1");
        c.params()[QLatin1String(Connection::kPort)] = QString::number(tlsServer.port());
        c.params()[QLatin1String(Connection::kIdentity)] = QLatin1String(demo::kDealerIdentity);
        c.params()[QLatin1String(Connection::kAuthUser)] = QStringLiteral("BAYI");
        c.params()[QLatin1String(Connection::kAuthPassword)] = kPw;
        if (client != QLatin1String("plain"))
            c.params()[QLatin1String(Connection::kTls)] = QStringLiteral("1");
        // The SHA-256 digest is hex with colons, and the "pin" row passes it upper-cased, so the
        // pin must match regardless of case.
        const QString fingerprint =
            QString::fromLatin1(cert.first().digest(QCryptographicHash::Sha256).toHex(':'));
        // "tls to plain" trusts the right CA but the server speaks no TLS, so the handshake itself
        // must fail.
        if (client == QLatin1String("ca") || client == QLatin1String("tls to plain"))
            c.params()[QLatin1String(Connection::kTlsCaFile)] = d + QStringLiteral("/ca.pem");
        else if (client == QLatin1String("other ca"))
            c.params()[QLatin1String(Connection::kTlsCaFile)] = d + QStringLiteral("/other.pem");
        else if (client == QLatin1String("pin"))
            c.params()[QLatin1String(Connection::kTlsFingerprint)] = fingerprint.toUpper();
        else if (client == QLatin1String("wrong pin"))
            c.params()[QLatin1String(Connection::kTlsFingerprint)] = QString(fingerprint).replace(0, 2, "00");
        // Stays empty only when the connection opens and the login echoes the demo password back.
        QString got;
        try {
            c.open();
            // A successful connection whose login failed is reported as "no login" rather than
            // passing silently.
            got = TServerMethods1Client(&c).BuyukGetir(QLatin1String(demo::kDealerIdentity))->SIFRE() == kPw
                      ? QString()
                      : QStringLiteral("no login");
        } catch (const wire::Error& e) {
            // wire::Error is caught here, wider than errorOf's ServerError, because TLS failures
            // surface from open() as well as from calls.
            got = e.message();
        }
        // The plain row only needs some failure, since the exact symptom of the server dropping a
        // plain client is not fixed.
        if (client == QLatin1String("plain"))
            QVERIFY2(!got.isEmpty(), "plain TCP must not reach a TLS server"); // the server drops it
        else if (error.isEmpty())
            QVERIFY2(got.isEmpty(), qPrintable(got));
        else
            QVERIFY2(got.startsWith(error), qPrintable(got));
    }

    // After five wrong passwords the identity is not checked for a while, even with the right
    // password; the wait grows with each further failure and passes with time.
    void wrongPasswordsSlowDown() {
        // Uses the workshop identity so the throttle state of the other identities is untouched.
        const QString id = QLatin1String(demo::kWorkshopIdentity);
        // Returns "ok" for a successful login, "wrong" for a failed one whose fetch still
        // answered, or the server's error text when the throttle refused the hello.
        auto tryLogin = [&](const QString& password) {
            auto c = connectAs(server->port(), id, QStringLiteral("USTA"), password);
            TServerMethods1Client p(c.get());
            try {
                return p.BuyukGetir(id)->SIFRE() == password ? QStringLiteral("ok") : QStringLiteral("wrong");
            } catch (const wire::ServerError& e) {
                return e.message();
            }
        };
        // These first kFreeFailures wrong attempts are all checked normally, without delay.
        for (int i = 0; i < LoginThrottle::kFreeFailures; ++i)
            QCOMPARE(tryLogin(QStringLiteral("0000")), QStringLiteral("wrong"));
        // Exactly kFreeFailures are counted for the identity.
        QCOMPARE(app->throttle.failures(id), LoginThrottle::kFreeFailures);
        QVERIFY(tryLogin(kPw).startsWith(QStringLiteral("Çok sayıda hatalı giriş denemesi")));
        // The refused attempt is neither checked nor counted, so retries during the wait cannot
        // extend it.
        QCOMPARE(app->throttle.failures(id), LoginThrottle::kFreeFailures); // not checked, not counted
        // 2100 ms is just past the first wait.
        clockMs += 2100;
        QCOMPARE(tryLogin(QStringLiteral("0000")), QStringLiteral("wrong")); // checked again: 6th failure
        clockMs += 2100;                                                     // the wait has doubled to 4 s
        // Only 2100 ms have passed since the sixth failure, short of its longer wait, so even the
        // right password is refused.
        QVERIFY(tryLogin(kPw).startsWith(QStringLiteral("Çok sayıda hatalı giriş denemesi")));
        clockMs += 2000;
        // 2100 + 2000 = 4100 ms after the sixth failure, past the 4 s wait, so the right password
        // works and the count goes back to 0.
        QCOMPARE(tryLogin(kPw), QStringLiteral("ok"));
        QCOMPARE(app->throttle.failures(id), 0);
        // The longest wait is bounded.
        for (int i = 0; i < 40; ++i)
            app->throttle.failed(id, QStringLiteral("192.0.2.1"));
        // After 40 more failures the wait is capped at kMaxDelayMs, even with an empty address, so
        // the identity's count alone reaches the cap.
        QCOMPARE(app->throttle.waitFor(id, QString()), LoginThrottle::kMaxDelayMs);
        // Reports a success, as the login at 503 did, to clear the failures just recorded.
        app->throttle.succeeded(id, QStringLiteral("192.0.2.1"));
    }
};

// Creates the application object that QTest needs, runs every private slot in declaration order,
// and returns the failure count.
QTEST_MAIN(TestAuth)
#include "test_auth.moc"
