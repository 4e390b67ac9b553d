// The reference server's contract, through the real proxy over loopback, against a small demo
// database made for this run: the columns each screen relies on, the basket arithmetic, orders
// from marked lines, balance edits, whole streams, logins, console scopes, refused input that
// writes nothing, and concurrent writers. With KOLVERA_TEST_DB=postgresql the same contract runs
// on a PostgreSQL cluster the test starts for itself.
#include "app.h"
#include "basket/hesap.h"
#include "demo.h"
#include "pgcluster.h"
#include "rules.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QCryptographicHash>
#include <QImage>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>
#include <random>

#include "support/yuvarlamaornekleri.h"

namespace {

// A fixed "today" for the demo data and every date range below, so generated dates and the
// year-long report windows do not depend on the day the test runs.
const QDate kToday(2024, 9, 15);

// The user name of a demo identity ("DEMO-BAYI" logs in as BAYI).
QString demoUser(const QString& identity) {
    // remove() drops every "DEMO-" in the text, not only a prefix; "YENI-BILGISAYAR" comes back
    // unchanged.
    return QString(identity).remove(QStringLiteral("DEMO-"));
}

// Sets the credentials a connection's hello carries.
void setLogin(Connection& c, const QString& identity, const QString& user, const QString& password) {
    // Only the parameter map changes; the server sees the new credentials at the connection's next
    // open().
    c.params()[QLatin1String(Connection::kIdentity)] = identity;
    c.params()[QLatin1String(Connection::kAuthUser)] = user;
    c.params()[QLatin1String(Connection::kAuthPassword)] = password;
}

// A connection logged in as the demo user of `identity` (the manager when not given).
std::unique_ptr<Connection> connectTo(quint16 port,
                                      const QString& identity = QLatin1String(demo::kManagerIdentity),
                                      const QString& password = QLatin1String(demo::kPassword),
                                      const QString& user = {}) {
    // Each call opens a connection of its own, so a test can hold several logins without touching
    // the shared one.
    auto c = std::make_unique<Connection>();
    c->params()[QLatin1String(Connection::kHostName)] = QStringLiteral("127.0.0.1");
    c->params()[QLatin1String(Connection::kPort)] = QString::number(port);
    // An empty user falls back to the name taken from the identity, so login_data can pass another
    // user for the same identity.
    setLogin(*c, identity, user.isEmpty() ? demoUser(identity) : user, password);
    c->setReadTimeout(30000);
    // The hello's answer waits for the server's slow password hash: on a machine busy with other
    // builds that can take longer than a client's usual connect time-out.
    c->setConnectTimeout(30000);
    c->open();
    return c;
}

int col(const wire::TablePtr& t, const char* name) {
    return t->indexOf(QString::fromUtf8(name));
}

double num(const wire::TablePtr& t, qsizetype row, const char* name) {
    const ColumnData& c = t->columns.at(size_t(col(t, name)));
    // Integer columns are read as int32 and every other type through doubleAt, so callers compare
    // a single double whatever the column's numeric type.
    return c.type == FieldType::Integer ? c.int32At(row) : c.doubleAt(row);
}

QString text(const wire::TablePtr& t, qsizetype row, const char* name) {
    return t->columns.at(size_t(col(t, name))).textAt(row);
}

// The row whose column `name` holds `value`, or -1.
qsizetype rowWith(const wire::TablePtr& t, const char* name, double value) {
    // The first match in row order, by exact equality; it is used with whole numbers such as line
    // and movement numbers, which compare exactly.
    for (qsizetype r = 0; r < t->rowCount; ++r)
        if (num(t, r, name) == value) return r;
    return -1;
}

QByteArray readAll(QIODevice& d) {
    QByteArray all;
    char buf[1024];
    // Reads 1024-byte chunks until read() returns 0 or -1, so the whole stream is collected even
    // when its length is not known beforehand.
    for (qint64 n; (n = d.read(buf, sizeof buf)) > 0;)
        all.append(buf, n);
    return all;
}

} // namespace

// One server, one database and one logged-in connection are shared by every test. Members are
// built in declaration order, so onPostgres is read from the environment before anything uses it.
class TestRefServer : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    const bool onPostgres = qEnvironmentVariable("KOLVERA_TEST_DB") == QLatin1String("postgresql");
    std::unique_ptr<PgCluster> pg;
    DatabaseOptions fixtureDb;
    // Built by the first row of searchMatchesTheRule and reused by its later rows.
    std::unique_ptr<DatabaseOptions> searchDb; // a larger catalogue, made on first use
    std::shared_ptr<AppContext> app;
    std::unique_ptr<ReferenceServer> server;
    std::unique_ptr<Connection> conn;
    std::unique_ptr<TServerMethods1Client> p;

    // Records which identity the shared connection is logged in as, so as() can skip a reconnect.
    QString loggedInAs = QLatin1String(demo::kManagerIdentity);

    // Opens the shared connection again, logged in as the demo user of `identity`, unless it
    // already is: the calls that follow act as that user.
    void as(const char* identity) {
        // Reconnects also when the identity matches but the connection has closed.
        if (loggedInAs == QLatin1String(identity) && conn->isOpen()) return;
        setLogin(*conn, QLatin1String(identity), demoUser(QLatin1String(identity)),
                 QLatin1String(demo::kPassword));
        conn->open();
        loggedInAs = QLatin1String(identity);
    }
    // The session record the login gives to a demo identity; the shared connection is then
    // logged in as that user.
    std::unique_ptr<TSonucBilgisi> login(const char* identity) {
        as(identity);
        auto s = p->BuyukGetir(QLatin1String(identity));
        // qFatal ends the whole run, since every caller needs a record to go on.
        if (!s) qFatal("no session record");
        return s;
    }
    std::unique_ptr<TSonucBilgisi> sessionFor(const char* identity, int carino) {
        auto s = login(identity);
        // CARINO on the record names the customer the logged-in user acts for.
        s->SetCARINO(carino);
        return s;
    }
    qint64 count(const QString& sql) {
        qint64 n = -1;
        // A read transaction yielding the first value of the query as a 64-bit integer.
        app->db.transaction(Database::Mode::Read, [&](Sql& s) { n = s.scalar(sql).toLongLong(); });
        return n;
    }
    // Row counts of six tables plus the order lines' summed remaining quantity times 100, all
    // joined by blanks; two equal snapshots show none of these changed. Multiplying before the
    // cast keeps a change of 0.01 visible: a sum of 12.34 becomes 1234.
    QByteArray snapshot() {
        QByteArray all;
        for (const char* t :
             {"sepet", "siparisler", "siparis_satirlari", "denetim", "giden_kutusu", "bilgisayarlar"})
            all +=
                QByteArray::number(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)))) +
                ' ';
        all += QByteArray::number(
            count(QStringLiteral("SELECT CAST(SUM(kalan) * 100 AS BIGINT) FROM siparis_satirlari")));
        return all;
    }

    // A new demo database named `name` (a file beside the fixture, or a database in the cluster).
    DatabaseOptions demoDatabase(const QString& name, DemoOptions o = DemoOptions::small()) {
        // Both backends generate with the same day, so the two paths yield the same data.
        o.today = kToday;
        QString error;
        DatabaseOptions dbo;
        // On PostgreSQL an empty database is made in the cluster, given the schema and filled;
        // otherwise createDemoDatabase writes a new file in the test's temporary folder. Any
        // failure ends the run, since no test can go on without its data.
        if (onPostgres) {
            if (!pg->createDatabase(name, &error)) qFatal("%s", qPrintable(error));
            dbo = pg->options(name);
            Database db(dbo);
            if (!db.ensureSchema(&error) || !fillDemoDatabase(db, o, &error)) qFatal("%s", qPrintable(error));
        } else {
            dbo.path = dir.filePath(name + QStringLiteral(".db"));
            if (!createDemoDatabase(dbo.path, o, &error)) qFatal("%s", qPrintable(error));
        }
        return dbo;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        if (onPostgres) {
            pg = std::make_unique<PgCluster>();
            QString error;
            // fsync=off lets the throwaway cluster skip flushing to disk.
            QVERIFY2(pg->start(QString(), &error, {QStringLiteral("fsync=off")}), qPrintable(error));
        }
        fixtureDb = demoDatabase(QStringLiteral("fixture"));
        ServerOptions so;
        // Port 0 leaves the choice to the server; server->port() reports the port it got.
        so.port = 0;
        so.log = false;
        app = std::make_shared<AppContext>(so, fixtureDb, AppSettings{});
        // One item priced for the arithmetic below.
        app->db.transaction(Database::Mode::Write, [](Sql& s) {
            s.exec(QStringLiteral("UPDATE stoklar SET listefiyat = 100, kdv = 18 WHERE stokno = 10001"));
        });
        server = std::make_unique<ReferenceServer>(app);
        QVERIFY2(server->start(), qPrintable(server->error()));
        // The shared connection logs in as the manager, which matches the starting value of
        // loggedInAs.
        conn = connectTo(server->port());
        p = std::make_unique<TServerMethods1Client>(conn.get());
    }

    // Each test starts as the manager, who may act for every customer.
    void init() { as(demo::kManagerIdentity); }

    void cleanupTestCase() {
        // Torn down in dependency order: the client uses the connection, the connection talks to
        // the server, and the server holds the app context and its database. The cluster stops
        // last, once nothing is connected to it.
        p.reset();
        conn.reset();
        server.reset();
        app.reset();
        if (pg) pg->stop();
    }

    void demoDataIsDeterministic() {
        // Builds a new database under the given name and hashes every value of seven tables, each
        // read in first-column order so that storage order cannot change the digest.
        auto digest = [&](const QString& name) {
            Database db(demoDatabase(name));
            QCryptographicHash h(QCryptographicHash::Sha256);
            db.transaction(Database::Mode::Read, [&](Sql& s) {
                for (const char* t : {"stoklar", "cariler", "sepet", "siparis_satirlari", "cari_hareketler",
                                      "tahsilat_satirlari", "dosyalar"}) {
                    QSqlQuery q = s.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QLatin1String(t)));
                    while (q.next())
                        for (int i = 0; i < q.record().count(); ++i)
                            h.addData(q.value(i).toString().toUtf8());
                }
            });
            return h.result();
        };
        // Two databases made with the same options must hash alike; the counts then pin the small
        // fixture at 60 items and 6 customers.
        QCOMPARE(digest(QStringLiteral("a")), digest(QStringLiteral("b")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM stoklar")), 60);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cariler")), 6);
    }

    void columnsEachScreenReliesOn_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("columns"); // NAME:type, I integer, F float, T text, D date
        const QStringList stock = {"DURUM:I",
                                   "OEM1:T",
                                   "OEM2:T",
                                   "OEM3:T",
                                   "BARKOD:T",
                                   "FINISHKOD:T",
                                   "ARAMA:T",
                                   "URETICIKODU:T",
                                   "ADI:T",
                                   "OEM4:T",
                                   "STOK_STOKNO:I",
                                   "RESIM:I",
                                   "BARKOD_BARKODNO:T",
                                   "DIGERADI:T",
                                   "DPKOD:T",
                                   "OEMNO:T",
                                   "BIRIM:T",
                                   "MARKA:T",
                                   "MODEL:T",
                                   "ANAGRUP:T",
                                   "OZELKOD:T",
                                   "KALAN:F",
                                   "PKOD:T",
                                   "KDV:F",
                                   "ALINANSIPARIS:F",
                                   "VERILENSIPARIS:F",
                                   "LISTEFIYAT1:F",
                                   "KAMPFIYAT:F",
                                   "FIYAT:F",
                                   "Y:I",
                                   "K:I",
                                   "INDIRIMYAZI:T",
                                   "NETFIYAT:F",
                                   "KDVDAHIL:F",
                                   "IND1:F",
                                   "IND2:F",
                                   "IND3:F",
                                   "IND4:F",
                                   "INDIRIM:F",
                                   "ESKIFIYAT:F"};
        // The three stock lists share one column set.
        QTest::newRow("StokAraGetir") << "StokAraGetir" << stock;
        QTest::newRow("YenilerVer2") << "YenilerVer2" << stock;
        QTest::newRow("KampanyaliVer2") << "KampanyaliVer2" << stock;
        QTest::newRow("SepetVer2")
            << "SepetVer2"
            << QStringList{"SEC:I",           "VERILISTARIHI:D", "SIRANO:I",        "SIPARISNO:I",
                           "CARINO:I",        "TARIH:D",         "AKTAR:I",         "STOKNO:I",
                           "BARKOD:T",        "URETICIKODU:T",   "FINISHKOD:T",     "OEMNO:T",
                           "STOKADI:T",       "MIKTAR:F",        "BIRIMFIYAT:F",    "TUTAR:F",
                           "INDIRIMYAZI:T",   "INDIRIMORANI1:F", "INDIRIMORANI2:F", "INDIRIMORANI3:F",
                           "INDIRIMORANI4:F", "INDIRIMTUTAR:F",  "NETBIRIMFIYAT:F", "KDV:F",
                           "VERGITUTARI:F",   "NETTUTAR:F",      "KUR:T",           "KURTL:F",
                           "VERENIDNO:I",     "SAAT:T",          "TESLIMID:I",      "KARGOID:I",
                           "ACIKLAMA:T",      "IDNO:I",          "VERENSIRANO:I",   "VEREN:T",
                           "CARIKOD:T",       "CARIADI:T",       "OEM1:T",          "OEM4:T",
                           "STOK_STOKNO:I",   "DIGERADI:T",      "DPKOD:T",         "PKOD:T",
                           "MARKA:T",         "MODEL:T",         "ANAGRUP:T",       "OZELKOD:T",
                           "DURUM:I",         "KALAN:F"};
        QTest::newRow("OncekiSiparisler")
            << "OncekiSiparisler"
            << QStringList{"CARINO:I",   "IDNO:I",   "TARIH:D", "KUR:T",      "KURTL:F",       "VERENIDNO:I",
                           "KARGO:T",    "TESLIM:T", "VEREN:T", "CARIKOD:T",  "CARIADI:T",     "VERGI:F",
                           "NETTUTAR:F", "TUTAR:F",  "DURUM:T", "KARGOADI:T", "VERENINNOTU:T", "ALANNOTU:T"};
        const QStringList lines = {
            "VERILISTARIHI:D", "SIRANO:I",        "SIPARISNO:I",   "TARIH:D",       "STOKNO:I",
            "BARKOD:T",        "FINISHKOD:T",     "OEMNO:T",       "STOKADI:T",     "MIKTAR:F",
            "BIRIMFIYAT:F",    "ILKFIYAT:F",      "TUTAR:F",       "INDIRIMYAZI:T", "INDIRIMORANI1:F",
            "INDIRIMTUTAR:F",  "NETBIRIMFIYAT:F", "KDV:F",         "VERGITUTARI:F", "NETTUTAR:F",
            "IDNO:I",          "VEREN:T",         "STOK_STOKNO:I", "TESLIM:T",      "KARGO:T",
            "TESLIMEDILEN:F",  "KALAN:F",         "STOKHAR_NO:I",  "ELDEKI:T",      "DURUM:I",
            "ALINANSIPARIS:F", "VERILENSIPARIS:F"};
        QTest::newRow("SiparisAyrintisi2") << "SiparisAyrintisi2" << lines;
        QTest::newRow("BakiyelerVer2") << "BakiyelerVer2" << lines;
        QTest::newRow("TumSiparislerVer") << "TumSiparislerVer" << lines;
        QTest::newRow("CariEkstreVer")
            << "CariEkstreVer"
            << QStringList{"CARINO:I", "TARIH:D",  "TURADI:T", "EVRAK:T", "BORC:F",    "ALACAK:F",
                           "KUR:T",    "BAKIYE:F", "D:T",      "IDNO:I",  "ACIKLAMA:T"};
        QTest::newRow("FaturaGetir") << "FaturaGetir"
                                     << QStringList{"OEMNO:T",
                                                    "STOKADI:T",
                                                    "FINISHKOD:T",
                                                    "STOKHAR_HAREKETTARIHI:D",
                                                    "STOKHAR_HAREKETTIPI2:T",
                                                    "EVRAKNO:T",
                                                    "STOKHAR_MIKTAR:F",
                                                    "STOKHAR_TLBIRIMFIYATI:F",
                                                    "STOKHAR_TLTUTAR:F",
                                                    "STOKHAR_INDIRIM1:F",
                                                    "STOKHAR_INDIRIM8:F",
                                                    "KDV:F",
                                                    "STOKHAR_TOPLAMINDIRIM:F",
                                                    "STOKHAR_NETTLTUTAR:F",
                                                    "STOKHAR_VADE:I",
                                                    "SATICIADI:T",
                                                    "IDNO:I"};
        QTest::newRow("FaturaAltGetir")
            << "FaturaAltGetir"
            << QStringList{"TOPLAM:F", "TOPLAMINDIRIM:F", "MATRAH:F", "KDVTUTAR:F", "KDVDAHIL:F"};
        QTest::newRow("Tahsilat") << "Tahsilat"
                                  << QStringList{"Tarih:D",    "Türü:T",        "Cins:T", "EvrakNo:T",
                                                 "Vade:D",     "Tutar:F",       "Kur:T",  "KurTL:F",
                                                 "Açıklama:T", "Döviz Tutar:F", "Ref:T",  "Saat:T"};
        QTest::newRow("TeslimVer") << "TeslimVer" << QStringList{"SIRANO:I", "ADI:T"};
        QTest::newRow("KargoVer") << "KargoVer" << QStringList{"SIRANO:I", "ADI:T"};
        QTest::newRow("KargolarVer") << "KargolarVer" << QStringList{"ADI:T", "SIRANO:I", "UYARI:T"};
        const QStringList customers = {"CARINO:I",
                                       "CARIKOD:T",
                                       "CARIADI:T",
                                       "SATICISI:T",
                                       "TLBAKIYE:F",
                                       "DURUM:T",
                                       "OZELKOD:T",
                                       "KOD1:T",
                                       "KOD5:T",
                                       "TEL1:T",
                                       "TEL2:T",
                                       "ILCE:T",
                                       "IL:T",
                                       "GSM:T",
                                       "SEPET:I",
                                       "YETKILI:T",
                                       "INDIRIM:F",
                                       "VADE:I",
                                       "VADEKONTROLGUN:I",
                                       "VADEKONTROLAY:I",
                                       "VERGIDAIRESI:T",
                                       "VERGINO:T",
                                       "ADRES1:T",
                                       "ADRES2:T",
                                       "ANAGRUP:T",
                                       "ALTGRUP:T",
                                       "FAX1:T",
                                       "FAX2:T",
                                       "EMAIL:T",
                                       "ALINDI:I",
                                       "ONAYLANDI:I",
                                       "GORULDU:I",
                                       "HAZIRLANDI:I",
                                       "PARCALIHAZIRLANDI:I"};
        QTest::newRow("CariAra") << "CariAra" << customers;
        QTest::newRow("CariSepetVer") << "CariSepetVer" << customers;
        QTest::newRow("RaporAlinanSiparisler")
            << "RaporAlinanSiparisler"
            << QStringList{"SATICIADI:T", "TARIH:D",   "IDNO:F",    "VERGI:F",     "NETTUTAR:F", "TUTAR:F",
                           "CARINO:I",    "KUR:T",     "KURTL:F",   "VERENIDNO:I", "KARGO:T",    "TESLIM:T",
                           "VEREN:T",     "CARIKOD:T", "CARIADI:T", "DURUM:T",     "KARGOADI:T"};
        QTest::newRow("RaporEnCokSatilanStoklar")
            << "RaporEnCokSatilanStoklar" << QStringList{"BARKOD:T", "KOD:T",      "ADI:T",     "DEPARTMAN:T",
                                                         "MIKTAR:F", "NETTUTAR:F", "TLVERGI:F", "TUTAR:F"};
        QTest::newRow("BalonGetir") << "BalonGetir"
                                    << QStringList{"SEPET:I", "YENISTOK:I", "KAMPANYALI:I", "DUYURU:I",
                                                   "BAKIYE:F"};
        QTest::newRow("DosyaListesi2")
            << "DosyaListesi2" << QStringList{"SIRANO:I", "ACIKLAMA:T", "DOSYAYOL:T", "TUR:I", "ILERI:I"};
    }

    void columnsEachScreenReliesOn() {
        QFETCH(QString, method);
        QFETCH(QStringList, columns);
        // 1001 is the dealer's own account, as login_data shows.
        const int customer = 1001;
        // OLE dates covering the year up to kToday, for the two reports.
        const double from = rules::oleDate(kToday.addDays(-365)), to = rules::oleDate(kToday);
        // The IDNO of the first statement row whose TURADI equals kind, or 0 when none does.
        auto firstOf = [&](const wire::TablePtr& t, const char* kind) {
            for (qsizetype r = 0; r < t->rowCount; ++r)
                if (text(t, r, "TURADI") == QString::fromUtf8(kind)) return qint32(num(t, r, "IDNO"));
            return 0;
        };
        // Each method name maps to a call. Some build their argument from another answer: the
        // first order's IDNO, or the first sales invoice or collection found in customer 1001's
        // statement. at() throws for a name that has no entry here.
        const std::map<QString, std::function<wire::TablePtr()>> call = {
            {"StokAraGetir",
             [&] { return p->StokAraGetir(QString(), sessionFor(demo::kDealerIdentity, customer)); }},
            {"YenilerVer2", [&] { return p->YenilerVer2(customer); }},
            {"KampanyaliVer2", [&] { return p->KampanyaliVer2(customer, 3); }},
            {"SepetVer2", [&] { return p->SepetVer2(customer); }},
            {"OncekiSiparisler", [&] { return p->OncekiSiparisler(customer); }},
            {"SiparisAyrintisi2",
             [&] {
                 return p->SiparisAyrintisi2(customer, qint32(num(p->OncekiSiparisler(customer), 0, "IDNO")));
             }},
            {"BakiyelerVer2", [&] { return p->BakiyelerVer2(customer); }},
            {"TumSiparislerVer", [&] { return p->TumSiparislerVer(customer, 0); }},
            {"CariEkstreVer", [&] { return p->CariEkstreVer(customer); }},
            {"FaturaGetir",
             [&] { return p->FaturaGetir(customer, firstOf(p->CariEkstreVer(customer), "Satış Faturası")); }},
            {"FaturaAltGetir",
             [&] { return p->FaturaAltGetir(firstOf(p->CariEkstreVer(customer), "Satış Faturası")); }},
            {"Tahsilat", [&] { return p->Tahsilat(firstOf(p->CariEkstreVer(customer), "Tahsilat")); }},
            {"TeslimVer", [&] { return p->TeslimVer(); }},
            {"KargoVer", [&] { return p->KargoVer(); }},
            {"KargolarVer", [&] { return p->KargolarVer(1); }},
            {"CariAra", [&] { return p->CariAra(login(demo::kManagerIdentity), QString()); }},
            {"CariSepetVer", [&] { return p->CariSepetVer(login(demo::kManagerIdentity), 1); }},
            {"RaporAlinanSiparisler",
             [&] { return p->RaporAlinanSiparisler(login(demo::kManagerIdentity), from, to); }},
            {"RaporEnCokSatilanStoklar",
             [&] { return p->RaporEnCokSatilanStoklar(login(demo::kManagerIdentity), from, to); }},
            {"BalonGetir", [&] { return p->BalonGetir(sessionFor(demo::kDealerIdentity, customer)); }},
            {"DosyaListesi2", [&] { return p->DosyaListesi2(); }},
        };
        const wire::TablePtr t = call.at(method)();
        QVERIFY(t);
        // Requiring rows means the fixture has data behind every screen, not only a header.
        QVERIFY2(t->rowCount > 0, "the fixture has rows for every screen");
        // validate() gives an empty text when the table's parts agree.
        QVERIFY(t->validate().isEmpty());
        const QHash<QChar, FieldType> types = {{u'I', FieldType::Integer},
                                               {u'F', FieldType::Float},
                                               {u'T', FieldType::Text},
                                               {u'D', FieldType::Date}};
        for (const QString& c : columns) {
            // The name is the text before the first colon; the type letter is the spec's last
            // character.
            const QString name = c.section(QLatin1Char(':'), 0, 0);
            const int i = t->indexOf(name);
            QVERIFY2(i >= 0, qPrintable(QStringLiteral("%1 has no %2").arg(method, name)));
            // On failure the message names the type actually sent.
            QVERIFY2(
                t->columns[size_t(i)].type == types.value(c.back()),
                qPrintable(QStringLiteral("%1.%2 is %3")
                               .arg(method, name, QLatin1String(fieldTypeName(t->columns[size_t(i)].type)))));
        }
    }

    void stockSearchFoldsTurkishLettersAndPricesPerCustomer() {
        auto s = [&](const QString& q) {
            return p->StokAraGetir(q, sessionFor(demo::kDealerIdentity, 1001));
        };
        // Folding makes "ğ" match "G" and the dotted "İ" match "I", so both spellings must return
        // the same rows.
        const auto a = s(QStringLiteral("yağ filtresi")), b = s(QStringLiteral("YAG FILTRESI"));
        QVERIFY(a->rowCount > 0);
        QCOMPARE(a->rowCount, b->rowCount);
        for (qsizetype r = 0; r < a->rowCount; ++r)
            QVERIFY(text(a, r, "ADI").startsWith(QStringLiteral("YAĞ FİLTRESİ")));
        // Every word must match; an OEM number is found without its blanks.
        QCOMPARE(s(QStringLiteral("FILTRE XYZNOTHING"))->rowCount, 0);
        // OEM1 of the first hit, searched with its blanks removed, must still find at least that
        // item.
        const QString oem = text(a, 0, "OEM1");
        QVERIFY(s(QString(oem).remove(QLatin1Char(' ')))->rowCount >= 1);
        // The empty text lists the catalogue, highest state first.
        const auto all = s(QString());
        // The empty search returns all 60 items, and DURUM never rises down the list.
        QCOMPARE(all->rowCount, 60);
        for (qsizetype r = 1; r < all->rowCount; ++r)
            QVERIFY(num(all, r - 1, "DURUM") >= num(all, r, "DURUM"));
        // Customer 1001 has 10 and 5, the filter group 8: a cascade, VAT on the net.
        QCOMPARE(text(a, 0, "INDIRIMYAZI").left(6), QStringLiteral("10+5+8"));
        // Worked example with FIYAT 100 and IND4 0: 100 × 0.9 = 90, × 0.95 = 85.5, × 0.92 = 78.66,
        // the NETFIYAT; 78.66 × 1.2 = 94.392, rounded to 94.39 for KDVDAHIL. The fourth factor of
        // 0.95 applies only when IND4 is positive.
        const double list = num(a, 0, "FIYAT");
        const double net = rules::round2(list * 0.9 * 0.95 * 0.92 * (num(a, 0, "IND4") > 0 ? 0.95 : 1));
        QCOMPARE(num(a, 0, "NETFIYAT"), net);
        QCOMPARE(num(a, 0, "KDVDAHIL"), rules::round2(net * 1.2));
        // The campaign list shows the campaign price with the list price beside it.
        const auto k = p->KampanyaliVer2(1001, 3);
        QVERIFY(k->rowCount > 0);
        // The campaign price must be below ESKIFIYAT, and K is 1 on that row.
        QVERIFY(num(k, 0, "FIYAT") < num(k, 0, "ESKIFIYAT"));
        QCOMPARE(num(k, 0, "K"), 1.0);
    }

    // The rows come from YuvarlamaOrnekleriEkle, with the columns value and expected.
    void round2_data() { YuvarlamaOrnekleriEkle(); }

    void round2() {
        QFETCH(double, value);
        QFETCH(double, expected);
        // An exact comparison: the rounding must hit the same double, not a near one.
        QCOMPARE(rules::round2(value), expected);
    }

    // Seeded random lines priced by the add-to-basket dialog's preview and stored by the server
    // through the proxy: net, net unit price and VAT-inclusive price agree to the cent.
    void dialogAndServerAgreeOnEveryLine() {
        const int customer = 1005;
        const QList<int> vats{1, 8, 10, 18, 20};
        // Customer 1005's basket is emptied and items 10020 to 10024 get one VAT rate each, so a
        // line's VAT follows from its item.
        app->db.transaction(Database::Mode::Write, [&](Sql& s) {
            s.exec(QStringLiteral("DELETE FROM sepet WHERE carino = ?"), {customer});
            for (int i = 0; i < vats.size(); ++i)
                s.exec(QStringLiteral("UPDATE stoklar SET kdv = ? WHERE stokno = ?"), {vats[i], 10020 + i});
        });
        // A fixed seed gives the same 2000 lines on every run, so a failing line can be
        // reproduced.
        std::mt19937 rng(20261212);
        // upTo(n) gives a value from 0 to n − 1.
        auto upTo = [&](int n) { return int(rng() % unsigned(n)); };
        struct Line {
            double price, qty;
            std::array<double, 4> rates;
            int vat;
        };
        QList<Line> lines;
        auto manager = login(demo::kManagerIdentity);
        for (int i = 0; i < 2000; ++i) {
            Line l{};
            // Cents from 100 to 100000, divided into 1.00 to 1000.00.
            l.price = (100 + upTo(99901)) / 100.0; // 1.00 .. 1000.00
            l.qty = 1 + upTo(12);
            // From zero to four rates; the unused ones stay 0 from the value-initialised Line.
            const int nRates = upTo(5);
            for (int k = 0; k < nRates; ++k)
                l.rates[size_t(k)] = upTo(5001) / 100.0; // 0 .. 50.00 percent
            const int item = upTo(vats.size());
            l.vat = vats[item];
            // Each call gets a fresh copy of the manager's record, keeping the original for the
            // next call, and every add must answer 1.
            QCOMPARE(p->SepetEkle2(manager->Kopya(), customer, 10020 + item, QString(), QString(), l.qty,
                                   l.vat, l.price, l.rates[0], 2, 0, l.rates[1], l.rates[2], l.rates[3]),
                     1);
            lines << l;
        }
        // The comparison pairs basket row r with line r, so it relies on SepetVer2 listing the
        // lines in the order they were added.
        const auto t = p->SepetVer2(customer);
        QCOMPARE(t->rowCount, qsizetype(lines.size()));
        int differing = 0;
        for (qsizetype r = 0; r < t->rowCount; ++r) {
            const Line& l = lines[r];
            // The dialog's preview, computed locally, with the quantity passed as text as the
            // dialog has it.
            const SatirOnizleme o = Hesapla(l.price, QString::number(l.qty), l.rates, l.vat);
            const double net = num(t, r, "NETTUTAR"), unit = num(t, r, "NETBIRIMFIYAT");
            // Exact equality with no tolerance: any difference, even under a cent, counts.
            if (o.net != net || o.netBirim != unit || o.kdvDahilBirim != rules::vatInclusive(unit, l.vat)) {
                // Only the first five differences are printed, with 17 significant digits so the
                // exact doubles show; every difference is counted.
                if (++differing <= 5)
                    qWarning("line %lld: %.17g x %g %g/%g/%g/%g VAT %d: dialog %.17g %.17g %.17g, server "
                             "%.17g %.17g",
                             qlonglong(r), l.price, l.qty, l.rates[0], l.rates[1], l.rates[2], l.rates[3],
                             l.vat, o.net, o.netBirim, o.kdvDahilBirim, net, unit);
            }
        }
        QCOMPARE(differing, 0);
        // The basket is emptied again, so later tests on customer 1005 start from an empty basket.
        app->db.transaction(Database::Mode::Write, [&](Sql& s) {
            s.exec(QStringLiteral("DELETE FROM sepet WHERE carino = ?"), {customer});
        });
    }

    // The search through the index gives what the plain rule gives: every folded word somewhere
    // in the folded key, highest state first, then by code, at most 1000 items, also for items
    // written after the index was built (moved to the top of the list, a key changed in place, a
    // new item, a removed one). On SQLite once with the index deciding, once with a limit so low
    // that common words walk the list order; on PostgreSQL with blocks of 16 items, so that
    // common words read many blocks.
    void searchMatchesTheRule_data() {
        // The texts cover the empty search, single letters, Turkish letters in both cases,
        // repeated blanks, and '%', '_', '"' and '\', which the rule below treats as plain
        // characters.
        QTest::addColumn<QString>("text");
        for (const char* t : {"",
                              "F",
                              "FI",
                              "ZZ",
                              "LT",
                              "9 f",
                              "-",
                              "bo ön",
                              "filtre 1",
                              "FIL",
                              "filtre",
                              "yağ filtresi",
                              "YAG FILTRESI",
                              "ön fren",
                              "FREN DİSKİ",
                              "BRE",
                              "BOSCH",
                              "0 986",
                              "0986",
                              "W 7",
                              "XQZW",
                              "filtre xyznothing",
                              "%",
                              "_",
                              "!",
                              "\"",
                              "a b c",
                              "ADET",
                              "SET",
                              "BALATA ARKA",
                              "  çift   boşluk  ",
                              "A",
                              "ON",
                              "XQ",
                              "ZZTOP",
                              "ÖN FREN BALATASI",
                              "BRE100000",
                              "FİLTRE ZZ",
                              "F%_\\\"LTRE"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void searchMatchesTheRule() {
        QFETCH(QString, text);
        // The first row builds the 2500-item database. On PostgreSQL the search table is first
        // rebuilt in blocks of 16, so the edits below come after the index.
        if (!searchDb) {
            DemoOptions o = DemoOptions::small();
            o.stockCount = 2500;
            searchDb = std::make_unique<DatabaseOptions>(demoDatabase(QStringLiteral("search"), o));
            Database db(*searchDb);
            db.transaction(Database::Mode::Write, [&](Sql& s) {
                if (onPostgres) s.exec(QStringLiteral("SELECT stok_arama_yenile(16)"));
                // Item 10002 rises to state 5 with a code that sorts first, so it moves to the
                // top.
                s.exec(QStringLiteral(
                    "UPDATE stoklar SET durum = 5, finishkod = 'AAA000001' WHERE stokno = 10002"));
                // 10003 and 12000 get ZZTOP added to their key in place.
                s.exec(QStringLiteral("UPDATE stoklar SET arama_anahtari = arama_anahtari || 'ZZTOP ' "
                                      "WHERE stokno IN (10003, 12000)"));
                // A new item, 99999, is copied from 10004 with state 3, code MID000001 and ' XQ'
                // before its key.
                s.exec(QStringLiteral(
                    "INSERT INTO stoklar SELECT 99999, 'MID000001', barkod, barkodno, oem1, oem2, oem3, "
                    "oem4, "
                    "oemno, arama, ureticikodu, adi, digeradi, dpkod, pkod, birim, marka, model, anagrup, "
                    "altgrup, departman, ozelkod, kdv, listefiyat, kampfiyat, ekiskonto, yeni, kampanya, "
                    "resim, 3, kalan, alinansiparis, verilensiparis, ' XQ' || arama_anahtari FROM stoklar "
                    "WHERE stokno = 10004"));
                // One removed item balances the one added, keeping 2500 rows.
                s.exec(QStringLiteral("DELETE FROM stoklar WHERE stokno = 10005"));
            });
        }
        struct Item {
            int stokno, durum;
            QString code, key;
        };
        std::vector<Item> items;
        {
            Database db(*searchDb);
            db.transaction(Database::Mode::Read, [&](Sql& s) {
                // Every item with its state, code and key, read straight from the database after
                // the edits.
                QSqlQuery q =
                    s.exec(QStringLiteral("SELECT stokno, durum, finishkod, arama_anahtari FROM stoklar"));
                while (q.next())
                    items.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                                     q.value(3).toString()});
            });
        }
        QVERIFY(items.size() == 2500);
        // The expected list applies the rule by hand: every folded word is a substring of the key,
        // state descending, then code ascending, and at most 1000 items.
        const QStringList words = rules::searchWords(text);
        std::vector<const Item*> expected;
        for (const Item& it : items)
            if (std::all_of(words.begin(), words.end(), [&](const QString& w) { return it.key.contains(w); }))
                expected.push_back(&it);
        std::sort(expected.begin(), expected.end(), [](const Item* a, const Item* b) {
            return a->durum != b->durum ? a->durum > b->durum : a->code < b->code;
        });
        if (expected.size() > 1000) expected.resize(1000);
        QList<int> want;
        for (const Item* it : expected)
            want << it->stokno;

        // PostgreSQL runs once with limit 0; otherwise two servers run over the same file, one
        // with limit 20000 and one with 20. Each answer must equal want item for item, order
        // included.
        for (int limit : onPostgres ? QList<int>{0} : QList<int>{20000, 20}) {
            ServerOptions so;
            so.port = 0;
            so.log = false;
            DatabaseOptions dbo = *searchDb;
            dbo.indexedSearchLimit = limit;
            // A server of its own on a free port for each limit, so the shared server's options
            // stay untouched.
            ReferenceServer srv(std::make_shared<AppContext>(so, dbo, AppSettings{}));
            QVERIFY(srv.start());
            auto c = connectTo(srv.port(), QLatin1String(demo::kDealerIdentity));
            TServerMethods1Client sp(c.get());
            auto who = sp.BuyukGetir(QLatin1String(demo::kDealerIdentity));
            const auto t = sp.StokAraGetir(text, std::move(who));
            QList<int> got;
            for (qsizetype r = 0; r < t->rowCount; ++r)
                got << int(num(t, r, "STOK_STOKNO"));
            QCOMPARE(got, want);
        }
    }

    // PostgreSQL: a database made before the search table existed gets it at the next start,
    // filled from the catalogue and kept from then on.
    void olderDatabaseGetsTheSearchTable() {
        if (!onPostgres) QSKIP("the search table is PostgreSQL's own");
        Database db(demoDatabase(QStringLiteral("older")));
        // Runs one statement in a write transaction; a failure throws sqlError out of it, which
        // stops the test.
        auto run = [&](const char* statement) {
            db.transaction(Database::Mode::Write, [&](Sql& s) {
                QSqlQuery q(s.db());
                if (!q.exec(QLatin1String(statement))) throw sqlError(q.lastError());
            });
        };
        // Dropping the trigger and the table recreates a database from before the search table;
        // ensureSchema must bring both back.
        run("DROP TRIGGER stoklar_arama ON stoklar");
        run("DROP TABLE stok_arama");
        QString error;
        QVERIFY2(db.ensureSchema(&error), qPrintable(error));
        // A delete and an update after ensureSchema show that the trigger keeps the table current,
        // not only the first fill.
        run("DELETE FROM stoklar WHERE stokno = 10001");
        run("UPDATE stoklar SET durum = 5, arama_anahtari = ' YENI ' WHERE stokno = 10002");
        qint64 items = 0, same = 0;
        db.transaction(Database::Mode::Read, [&](Sql& s) {
            items = s.scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar")).toLongLong();
            same = s.scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar t JOIN stok_arama a USING (stokno) "
                                           "WHERE a.durum = t.durum AND a.finishkod = t.finishkod AND "
                                           "a.anahtar = t.arama_anahtari"))
                       .toLongLong();
            // The row counts are equal, and the join matching state, code and key gives the same
            // count, so every item has an exact search row.
            QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM stok_arama")).toLongLong(), items);
        });
        QCOMPARE(same, items);
    }

    void basketArithmetic() {
        const int customer = 1001;
        auto rep = [&] { return sessionFor(demo::kRepresentativeIdentity, customer); };
        // Worked example: 2 × 100 = 200; rates 10 then 5 cascade to 200 × 0.9 × 0.95 = 171, so the
        // discount is 29. VAT 18% of 171 is 30.78, and the net unit price is 171 / 2 = 85.5. The
        // new line is the basket's last row.
        QCOMPARE(p->SepetEkle2(rep(), customer, 10001, QStringLiteral("X"), QStringLiteral("Y"), 2, 18, 100,
                               10, 1, 0, 5, 0, 0),
                 1);
        auto t = p->SepetVer2(customer);
        qsizetype r = t->rowCount - 1;
        QCOMPARE(num(t, r, "STOKNO"), 10001.0);
        QCOMPARE(num(t, r, "TUTAR"), 200.0);
        QCOMPARE(num(t, r, "INDIRIMTUTAR"), 29.0);
        QCOMPARE(num(t, r, "NETTUTAR"), 171.0);
        QCOMPARE(num(t, r, "VERGITUTARI"), 30.78);
        QCOMPARE(num(t, r, "NETBIRIMFIYAT"), 85.5);
        QCOMPARE(text(t, r, "INDIRIMYAZI"), QStringLiteral("10+5"));
        QCOMPARE(num(t, r, "SEC"), 1.0);
        const qint32 line = qint32(num(t, r, "SIRANO"));

        // A change keeps the rates as sent; only the quantity moves.
        QCOMPARE(
            p->SepetGuncelle2(rep(), customer, 0, QString(), QString(), 3, 18, 100, 10, 1, line, 5, 0, 0), 1);
        // With quantity 3: 300 × 0.9 × 0.95 = 256.5, and 18% of it is 46.17. The line is looked up
        // by SIRANO rather than by position.
        t = p->SepetVer2(customer);
        r = rowWith(t, "SIRANO", line);
        QCOMPARE(num(t, r, "TUTAR"), 300.0);
        QCOMPARE(num(t, r, "NETTUTAR"), 256.5);
        QCOMPARE(num(t, r, "VERGITUTARI"), 46.17);

        // A dealer gets the catalogue's price and its own rates, whatever it sends.
        QCOMPARE(p->SepetEkle2(sessionFor(demo::kDealerIdentity, customer), customer, 10001, QString(),
                               QString(), 1, 0, 1, 99, 3, 0, 99, 99, 99),
                 1);
        // The dealer sent price 1 and rates of 99; the server stored the catalogue's 100 and the
        // dealer's own 10+5+5.
        t = p->SepetVer2(customer);
        QCOMPARE(num(t, t->rowCount - 1, "BIRIMFIYAT"), 100.0);
        QCOMPARE(text(t, t->rowCount - 1, "INDIRIMYAZI"), QStringLiteral("10+5+5"));

        // Unmarks the representative's line; row r is where it was found before the dealer's line
        // went to the end.
        p->SepetSecimGuncelle(line, 0);
        QCOMPARE(num(p->SepetVer2(customer), r, "SEC"), 0.0);
        // An unknown line number raises a server error.
        QVERIFY_THROWS_EXCEPTION(wire::ServerError, p->SepetSecimGuncelle(99999999, 1));
        const qint64 audits = count(QStringLiteral("SELECT COUNT(*) FROM denetim"));
        // A second delete of the same line answers 0, and only one audit row is added, so only an
        // actual removal is audited.
        QCOMPARE(p->SepetSatirSil(rep(), line, QStringLiteral("ABC-1-FILTRE")), 1);
        QCOMPARE(p->SepetSatirSil(rep(), line, QStringLiteral("ABC-1-FILTRE")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM denetim")), audits + 1);
        QCOMPARE(rowWith(p->SepetVer2(customer), "SIRANO", line), -1);
    }

    // A line whose item left the catalogue still shows, with the item's columns empty (null),
    // and the lines around it keep theirs.
    void basketLineOfARemovedItem() {
        const int customer = 1006;
        // Three lines are inserted directly, bypassing the server's checks; the middle one points
        // at 999999, an item not in the catalogue, and the others at 10001 and 10003.
        app->db.transaction(Database::Mode::Write, [](Sql& s) {
            s.exec(QStringLiteral("DELETE FROM sepet WHERE carino = 1006"));
            for (int i = 0; i < 3; ++i)
                s.exec(QStringLiteral(
                           "INSERT INTO sepet (sirano, carino, stokno, barkod, stokadi, miktar, "
                           "birimfiyat, kdv, ind1, ind2, ind3, ind4, tutar, indirimtutar, nettutar, "
                           "vergitutari, netbirimfiyat, kampanya, sec, tarih, saat, veren_sirano, veren, "
                           "aciklama) VALUES (?, 1006, ?, 'B', 'ESKİ', 1, 10, 20, 12.5, 0, 0, 0, 10, 1.25, "
                           "8.75, 1.75, 8.75, 0, 1, 45000, '10:00:00', 2, 'MUDUR', '')"),
                       {900001 + i, i == 1 ? 999999 : 10001 + i});
        });
        const auto t = p->SepetVer2(customer);
        QCOMPARE(t->rowCount, 3);
        const ColumnData& code = t->columns.at(size_t(col(t, "FINISHKOD")));
        const ColumnData& state = t->columns.at(size_t(col(t, "DURUM")));
        // Only row 1's catalogue columns are null; STOKADI is stored on the line itself, so it
        // keeps "ESKİ".
        QVERIFY(code.isNull(1) && state.isNull(1));
        QVERIFY(!code.isNull(0) && !code.isNull(2) && !state.isNull(2));
        QVERIFY(!text(t, 2, "FINISHKOD").isEmpty());
        QCOMPARE(text(t, 1, "STOKADI"), QStringLiteral("ESKİ"));
        // 12.5 shows as "12,5" with a comma, and the net 8.75 is the stored 10 minus 1.25.
        QCOMPARE(text(t, 1, "INDIRIMYAZI"), QStringLiteral("12,5"));
        QCOMPARE(num(t, 1, "NETTUTAR"), 8.75);
        app->db.transaction(Database::Mode::Write,
                            [](Sql& s) { s.exec(QStringLiteral("DELETE FROM sepet WHERE carino = 1006")); });
    }

    void orderFromMarkedLines() {
        const int customer = 1002; // the workshop's account
        auto usta = [&] { return login(demo::kWorkshopIdentity); };
        // Empties the basket of the workshop's own account before three lines of two each are
        // added.
        p->SepetHepsiniSil(usta());
        QCOMPARE(p->SepetVer2(customer)->rowCount, 0);
        for (int stok : {10002, 10003, 10004})
            QCOMPARE(p->SepetEkle2(usta(), customer, stok, QString(), QString(), 2, 20, 0, 0, 4, 0, 0, 0, 0),
                     1);
        auto basket = p->SepetVer2(customer);
        // The third line is unmarked, so an order takes only the first two.
        const qint32 kept = qint32(num(basket, 2, "SIRANO"));
        p->SepetSecimGuncelle(kept, 0);
        const qint64 ordersBefore = p->OncekiSiparisler(customer)->rowCount;

        // A company of another cargo type is refused and nothing moves.
        QVERIFY(!p->SiparisKaydet(usta(), customer, 1, 1, QStringLiteral("x"), 4, 4));
        // The refused call left all three lines in place.
        QCOMPARE(p->SepetVer2(customer)->rowCount, 3);

        // The message, with CR LF and Turkish letters, must come back unchanged in the order
        // summary below.
        QVERIFY(p->SiparisKaydet(usta(), customer, 1, 2, QStringLiteral("iki\r\nsatır"), 4, 4));
        basket = p->SepetVer2(customer);
        // Only the unmarked line stays in the basket.
        QCOMPARE(basket->rowCount, 1);
        QCOMPARE(num(basket, 0, "SIRANO"), double(kept));
        const auto orders = p->OncekiSiparisler(customer);
        QCOMPARE(orders->rowCount, ordersBefore + 1);
        // The newest order is row 0, in the state "Alındı".
        QCOMPARE(text(orders, 0, "DURUM"), QStringLiteral("Alındı"));
        const qint32 idno = qint32(num(orders, 0, "IDNO"));
        const auto lines = p->SiparisAyrintisi2(customer, idno);
        QCOMPARE(lines->rowCount, 2);
        for (qsizetype r = 0; r < 2; ++r) {
            // A new order has delivered nothing, so the remaining quantity equals the ordered one
            // on both lines.
            QCOMPARE(num(lines, r, "KALAN"), num(lines, r, "MIKTAR"));
            QCOMPARE(num(lines, r, "TESLIMEDILEN"), 0.0);
        }
        auto dip = p->SiparisAytintisiDip(0, idno);
        QVERIFY(dip);
        QCOMPARE(dip->Durumu(), QStringLiteral("Alındı"));
        QCOMPARE(dip->KargoCinsi(), QStringLiteral("Ambar"));
        QCOMPARE(dip->SizinMesaj(), QStringLiteral("iki\r\nsatır"));

        // Nothing marked: no order.
        QVERIFY(!p->SiparisKaydet(usta(), customer, 1, 2, QString(), 4, 4));
        // The failed call made no order.
        QCOMPARE(p->OncekiSiparisler(customer)->rowCount, ordersBefore + 1);
    }

    void balanceEdits() {
        const int customer = 1001;
        auto mgr = [&] { return sessionFor(demo::kManagerIdentity, customer); };
        auto t = p->BakiyelerVer2(customer);
        QVERIFY(t->rowCount >= 2);
        // The first open balance line, identified by its line and movement numbers, which the
        // later edits and lookups reuse.
        const qint32 sirano = qint32(num(t, 0, "SIRANO")), har = qint32(num(t, 0, "STOKHAR_NO"));
        const double delivered = num(t, 0, "TESLIMEDILEN");
        // Setting the remaining quantity to 2 also moves the ordered quantity to what was
        // delivered plus 2.
        QCOMPARE(p->BakiyeDegistir(mgr(), qint32(num(t, 0, "STOK_STOKNO")), sirano, har, 2, 2, QString()), 1);
        t = p->BakiyelerVer2(customer);
        qsizetype r = rowWith(t, "STOKHAR_NO", har);
        QCOMPARE(num(t, r, "KALAN"), 2.0);
        QCOMPARE(num(t, r, "MIKTAR"), delivered + 2);

        // The manager changes the price to 50 and the first rate to 10; the same change from the
        // dealer raises.
        QCOMPARE(p->BakiyeFiyatDegistir(mgr(), 0, sirano, har, 2, 2, QString(), 50, 10), 1);
        t = p->BakiyelerVer2(customer);
        r = rowWith(t, "STOKHAR_NO", har);
        QCOMPARE(num(t, r, "BIRIMFIYAT"), 50.0);
        QCOMPARE(num(t, r, "INDIRIMORANI1"), 10.0);
        QVERIFY_THROWS_EXCEPTION(wire::ServerError,
                                 p->BakiyeFiyatDegistir(sessionFor(demo::kDealerIdentity, customer), 0,
                                                        sirano, har, 2, 2, QString(), 1, 0));

        const qsizetype before = t->rowCount;
        // With the same numbers BakiyeDuzenle removes the balance line: one row fewer, no longer
        // found by movement number, and a repeat answers 0.
        QCOMPARE(p->BakiyeDuzenle(mgr(), 0, sirano, har, 2, 2, QString()), 1);
        t = p->BakiyelerVer2(customer);
        QCOMPARE(t->rowCount, before - 1);
        QCOMPARE(rowWith(t, "STOKHAR_NO", har), -1);
        QCOMPARE(p->BakiyeDuzenle(mgr(), 0, sirano, har, 2, 2, QString()), 0);
    }

    void streamsArriveWhole_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QByteArray>("magic"); // leading bytes; "JPEG" = must decode
        QTest::newRow("picture") << "ResimVer5" << QByteArray("JPEG");
        QTest::newRow("header banner") << "BannerResimVer" << QByteArray("GIF89a");
        QTest::newRow("upper banner") << "BannerResimVer2" << QByteArray("GIF89a");
        QTest::newRow("lower banner") << "BannerResimVer3" << QByteArray("BM");
        QTest::newRow("receipt") << "SAnalPosPdfVer" << QByteArray("%PDF");
        QTest::newRow("customer summary") << "RaporGetir6" << QByteArray("%PDF");
        QTest::newRow("receivables") << "RaporGetir6all" << QByteArray("%PDF");
        QTest::newRow("buy sell table") << "RaporGetir7" << QByteArray("%PDF");
        QTest::newRow("price list") << "BelgeIndir1" << QByteArray("%PDF");
        QTest::newRow("workbook") << "BelgeIndir2" << QByteArray("PK\x03\x04");
        QTest::newRow("cover") << "BelgeIndir3" << QByteArray("\x89PNG");
    }

    // Each row calls one stream method; the announced size must be positive and equal to the
    // number of bytes read, so the stream arrives whole.
    void streamsArriveWhole() {
        QFETCH(QString, what);
        QFETCH(QByteArray, magic);
        qint64 size = -1;
        QString name;
        const double day = rules::oleDate(kToday);
        std::unique_ptr<QIODevice> s;
        if (what == QLatin1String("ResimVer5")) {
            qint64 none = -1;
            auto empty = p->ResimVer5(10008, none); // item 8 of every 10 has no picture
            // A missing picture is reported as size 0.
            QCOMPARE(none, 0);
            s = p->ResimVer5(10001, size);
        } else if (what == QLatin1String("BannerResimVer"))
            s = p->BannerResimVer(size);
        else if (what == QLatin1String("BannerResimVer2"))
            s = p->BannerResimVer2(size);
        else if (what == QLatin1String("BannerResimVer3"))
            s = p->BannerResimVer3(size);
        else if (what == QLatin1String("SAnalPosPdfVer")) {
            const auto st = p->CariEkstreVer(1001);
            qint32 receipt = 0;
            // Walks customer 1001's statement for collections, stopping at the first one with a
            // nonzero receipt number.
            for (qsizetype r = 0; r < st->rowCount && receipt == 0; ++r)
                if (text(st, r, "TURADI") == QLatin1String("Tahsilat"))
                    receipt = p->SanalposSiranoVer(qint32(num(st, r, "IDNO")));
            QVERIFY(receipt > 0);
            qint64 none = -1;
            // An unknown receipt answers with size 0.
            p->SAnalPosPdfVer(999999, none);
            QCOMPARE(none, 0);
            s = p->SAnalPosPdfVer(receipt, size);
        } else if (what == QLatin1String("RaporGetir6")) {
            // A single-day window for the two summary reports, and a year up to kToday for the buy
            // and sell table.
            s = p->RaporGetir(6, 6, 1, 1001, QStringLiteral("AHMET YILMAZ"), day, day, size);
        } else if (what == QLatin1String("RaporGetir6all")) {
            s = p->RaporGetir(6, 6, 2, 0, QStringLiteral("."), day, day, size);
        } else if (what == QLatin1String("RaporGetir7")) {
            s = p->RaporGetir(7, 7, 1, 1001, QStringLiteral("AHMET YILMAZ"), day - 365, day, size);
        } else {
            // The document number is the method name's last character, so BelgeIndir2 asks for
            // document 2; the returned name must be a bare file name.
            s = p->BelgeIndir(what.right(1).toInt(), size, name);
            QVERIFY(!name.isEmpty() && !name.contains(QLatin1Char('/')));
        }
        QVERIFY(s);
        QVERIFY(size > 0);
        const QByteArray bytes = readAll(*s);
        QCOMPARE(bytes.size(), size);
        // JPEG data is checked by decoding it, every other kind by its leading bytes.
        if (magic == "JPEG")
            QVERIFY(!QImage::fromData(bytes, "JPEG").isNull());
        else
            QVERIFY(bytes.startsWith(magic));
    }

    void promotionalContent() {
        // Five opening adverts, indexes 0 to 4; index 5 raises.
        QCOMPARE(p->AcilisReklamAdet(), 5);
        QStringList keywords;
        for (int i = 0; i < 5; ++i) {
            auto e = p->AcilisREklamVer(i);
            QVERIFY(e);
            // The picture travels as upper-case hex text that must decode to a JPEG.
            QVERIFY(e->Resim() == e->Resim().toUpper());
            QVERIFY(!QImage::fromData(QByteArray::fromHex(e->Resim().toLatin1()), "JPEG").isNull());
            keywords << e->Arama();
        }
        // The keywords include both tags and one empty keyword.
        QVERIFY(keywords.contains(QStringLiteral("#KAMPANYA#")) &&
                keywords.contains(QStringLiteral("#YENİ#")) && keywords.contains(QString()));
        QVERIFY_THROWS_EXCEPTION(wire::ServerError, p->AcilisREklamVer(5));
        auto news = p->AcilisEkranlarVer2();
        QCOMPARE(news->Ekranlar().size(), size_t(3));
        QCOMPARE(news->Ekranlar()[0].Arama(), QStringLiteral("#KAMPANYA#"));
        QVERIFY(p->KayanYaziGetir().contains(QStringLiteral("<b>")));
        const auto b = p->BalonGetir(sessionFor(demo::kDealerIdentity, 1001));
        // A single balloon row whose counts follow the live data: SEPET equals customer 1001's
        // basket lines and BAKIYE its balance lines.
        QCOMPARE(b->rowCount, 1);
        QCOMPARE(num(b, 0, "DUYURU"), 3.0);
        QCOMPARE(num(b, 0, "SEPET"), double(p->SepetVer2(1001)->rowCount));
        QCOMPARE(num(b, 0, "BAKIYE"), double(p->BakiyelerVer2(1001)->rowCount));
        bool ok = false;
        // CariDurumVer must answer with text that parses as a number.
        p->CariDurumVer(1001).toDouble(&ok);
        QVERIFY(ok);
        auto m = p->MobilCariBilgisiGetir(0, QLatin1String(demo::kDealerIdentity));
        QCOMPARE(m->CARINO(), 1001);
        QVERIFY(!m->CARIADI().isEmpty() && !m->ADRES1().isEmpty());
        // Each of the two mails adds exactly one row to giden_kutusu.
        const qint64 out = count(QStringLiteral("SELECT COUNT(*) FROM giden_kutusu"));
        QCOMPARE(p->MailGonserCariNormal(QLatin1String(demo::kDealerIdentity), QStringLiteral("Konu"),
                                         m->CARIADI(), {}, {}, {}, {}, {}, {}, {}, {}, {},
                                         QStringLiteral("BAYI"), {}, {}, {},
                                         QStringLiteral("Merhaba,\"İyi günler\"")),
                 1);
        QCOMPARE(p->MailGonserCari(QLatin1String(demo::kDealerIdentity),
                                   QStringLiteral("Şifre Değiştirme İsteği"), m->CARIADI(), {}, {}, {}, {},
                                   {}, {}, {}, {}, QStringLiteral("ALİ"), QStringLiteral("BAYI"),
                                   QStringLiteral("YENI"), QStringLiteral("a@b.c"), {}),
                 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM giden_kutusu")), out + 2);
        QVERIFY(p->CariVadeGunGecmismiBul(1001).startsWith(QStringLiteral("Vadesi ")));
    }

    void login_data() {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("carino");
        // type is MusteriTipi: 3 for the dealer, 1 for the representative, 2 for the manager and 4
        // for the workshop. The representative and the manager carry carino 0, the others their
        // account.
        QTest::newRow("dealer") << "DEMO-BAYI" << true << "BAYI" << 3 << 1 << 1001;
        QTest::newRow("representative") << "DEMO-TEMSILCI" << true << "TEMSILCI" << 1 << 1 << 0;
        QTest::newRow("manager") << "DEMO-MUDUR" << true << "MUDUR" << 2 << 1 << 0;
        QTest::newRow("workshop") << "DEMO-USTA" << true << "USTA" << 4 << 1 << 1002;
        QTest::newRow("inactive") << "DEMO-PASIF" << true << "PASIF" << 3 << 0 << 1003;
        // An unknown computer logging in with the dealer's user is accepted and bound to the
        // dealer's account, 1001.
        QTest::newRow("unknown, bound to the dealer")
            << "YENI-BILGISAYAR" << true << "BAYI" << 3 << 1 << 1001;
        // An empty identity is not known: type 1, inactive, with no account.
        QTest::newRow("empty") << "" << false << "" << 1 << 0 << 0;
    }

    void login() {
        QFETCH(QString, identity);
        QFETCH(bool, known);
        QFETCH(QString, user);
        QFETCH(int, type);
        QFETCH(int, active);
        QFETCH(int, carino);
        // Each row logs in on a connection of its own with the row's user, leaving the shared one
        // alone.
        auto c = connectTo(server->port(), identity, QLatin1String(demo::kPassword), user);
        auto s = TServerMethods1Client(c.get()).BuyukGetir(identity);
        QVERIFY(s);
        QCOMPARE(s->Varmi(), known);
        // 5 unless the settings say otherwise; strictDemoBindsNothing sets 7.
        QCOMPARE(s->Version(), 5);
        QCOMPARE(s->ADI(), user);
        QCOMPARE(s->MusteriTipi(), type);
        QCOMPARE(s->AKTIF(), active);
        QCOMPARE(s->CARINO(), carino);
        // The password comes back only to the connection that logged in with it, and only
        // for an active account: the stored one is never given out.
        QCOMPARE(s->SIFRE(), known && active == 1 ? QStringLiteral("1234") : QString());
        if (known) {
            QVERIFY(!s->SaticiAdi().isEmpty());
            QVERIFY(s->Sirano() > 0);
        }
    }

    void strictDemoBindsNothing() {
        ServerOptions so;
        so.port = 0;
        so.log = false;
        // The same fixture database behind a new server in strict demo mode with version 7.
        const DatabaseOptions dbo = fixtureDb;
        AppSettings st;
        st.demoStrict = true;
        st.version = 7;
        ReferenceServer strict(std::make_shared<AppContext>(so, dbo, st));
        QVERIFY(strict.start());
        auto c = connectTo(strict.port());
        TServerMethods1Client sp(c.get());
        // A snapshot is taken before and after the unknown login: strict mode writes nothing for
        // it, while the known dealer still logs in.
        const QByteArray before = snapshot();
        auto s = sp.BuyukGetir(QStringLiteral("BASKA-BILGISAYAR"));
        QVERIFY(!s->Varmi());
        QCOMPARE(s->Version(), 7);
        QCOMPARE(snapshot(), before);
        QVERIFY(sp.BuyukGetir(QLatin1String(demo::kDealerIdentity))->Varmi());
    }

    void consoleScopes() {
        const auto all = p->CariAra(login(demo::kManagerIdentity), QString());
        // The manager sees all 6 customers, and the representative only the 4 with that seller.
        QCOMPARE(all->rowCount, 6);
        const auto own = p->CariAra(login(demo::kRepresentativeIdentity), QString());
        QCOMPARE(own->rowCount, 4); // customers 1003 and 1006 are the manager's
        for (qsizetype r = 0; r < own->rowCount; ++r)
            QCOMPARE(text(own, r, "SATICISI"), QStringLiteral("AHMET YILMAZ"));
        // "yıldız", with the dotless ı, and "YILDIZ" must match alike, and one hit's name must
        // start with YILDIZ.
        const auto folded = p->CariAra(login(demo::kManagerIdentity), QStringLiteral("yıldız"));
        QVERIFY(folded->rowCount >= 1);
        QCOMPARE(folded->rowCount,
                 p->CariAra(login(demo::kManagerIdentity), QStringLiteral("YILDIZ"))->rowCount);
        bool named = false;
        for (qsizetype r = 0; r < folded->rowCount; ++r)
            named = named || text(folded, r, "CARIADI").startsWith(QStringLiteral("YILDIZ"));
        QVERIFY(named);
        // Two words together narrow the result to exactly one customer.
        QCOMPARE(p->CariAra(login(demo::kManagerIdentity), QStringLiteral("istanbul yildiz"))->rowCount, 1);
        // A dealer may not search customers.
        QVERIFY_THROWS_EXCEPTION(wire::ServerError, p->CariAra(login(demo::kDealerIdentity), QString()));
        // The representative may not act for the manager's customers.
        QVERIFY_THROWS_EXCEPTION(wire::ServerError,
                                 p->StokAraGetir(QString(), sessionFor(demo::kRepresentativeIdentity, 1003)));

        auto counters = p->TusSonuclariVer(login(demo::kManagerIdentity));
        QVERIFY(counters->Alindi() > 0 && counters->SevkEdildi() > 0);
        // fields[n − 2] is the column CariSepetVer(n) filters on: n = 2 gives ALINDI and n = 7
        // gives SEVKEDILDI, and every returned row must have it positive.
        const char* const fields[] = {"ALINDI",     "ONAYLANDI", "GORULDU", "PARCALIHAZIRLANDI",
                                      "HAZIRLANDI", "SEVKEDILDI"};
        for (int n = 2; n <= 7; ++n) {
            const auto t = p->CariSepetVer(login(demo::kManagerIdentity), n);
            QVERIFY(t->rowCount > 0);
            for (qsizetype r = 0; r < t->rowCount; ++r)
                QVERIFY(num(t, r, fields[n - 2]) > 0);
        }
        // View 1, customers with a basket, must agree with SepetSayisi; view 8 does not exist and
        // raises.
        const auto withBasket = p->CariSepetVer(login(demo::kManagerIdentity), 1);
        QCOMPARE(qint32(withBasket->rowCount), p->SepetSayisi(login(demo::kManagerIdentity)));
        QVERIFY_THROWS_EXCEPTION(wire::ServerError, p->CariSepetVer(login(demo::kManagerIdentity), 8));
    }

    void badInputChangesNothing_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("raises"); // otherwise: answers 0 / false
        QTest::newRow("unknown customer") << 0 << true;
        QTest::newRow("quantity -1") << 1 << false;
        QTest::newRow("quantity 20000") << 2 << false;
        QTest::newRow("unknown stock") << 3 << false;
        QTest::newRow("over-long description") << 4 << true;
        QTest::newRow("over-long line note") << 5 << true;
        QTest::newRow("over-long order message") << 6 << true;
        QTest::newRow("over-long mail subject") << 7 << true;
        QTest::newRow("another dealer's account") << 8 << true;
        QTest::newRow("record claims another user") << 9 << true;
        QTest::newRow("mark 7") << 10 << true;
        QTest::newRow("balance 0") << 11 << false;
        QTest::newRow("unknown order") << 12 << true;
        QTest::newRow("no session record") << 13 << true;
        QTest::newRow("inactive user") << 14 << true;
    }

    void badInputChangesNothing() {
        QFETCH(int, which);
        QFETCH(bool, raises);
        auto dealer = [&] { return login(demo::kDealerIdentity); };
        // One character over a thousand, used for every over-long field.
        const QString tooLong(1001, QLatin1Char('x'));
        const auto bal = p->BakiyelerVer2(1001);
        // Taken after the read above, so only what the bad call writes could change it.
        const QByteArray before = snapshot();
        qint64 answer = -1;
        bool threw = false;
        try {
            switch (which) {
            case 0:
                // 999 is no customer.
                answer = p->SepetEkle2(dealer(), 999, 10001, {}, {}, 1, 20, 1, 0, 3, 0, 0, 0, 0);
                break;
            case 1:
                // Quantities of -1 and of 20000 are refused with 0, not an error.
                answer = p->SepetEkle2(dealer(), 1001, 10001, {}, {}, -1, 20, 1, 0, 3, 0, 0, 0, 0);
                break;
            case 2:
                answer = p->SepetEkle2(dealer(), 1001, 10001, {}, {}, 20000, 20, 1, 0, 3, 0, 0, 0, 0);
                break;
            case 3:
                // 555 is no item.
                answer = p->SepetEkle2(dealer(), 1001, 555, {}, {}, 1, 20, 1, 0, 3, 0, 0, 0, 0);
                break;
            case 4:
                answer = p->SepetEkle2(dealer(), 1001, 10001, {}, tooLong, 1, 20, 1, 0, 3, 0, 0, 0, 0);
                break;
            case 5:
                answer = p->SepetSatirSil(dealer(), 1, tooLong);
                break;
            case 6:
                answer = p->SiparisKaydet(dealer(), 1001, 1, 1, tooLong, 3, 1);
                break;
            case 7:
                answer = p->MailGonserCariNormal({}, tooLong, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                 {}, {}, QStringLiteral("x"));
                break;
            case 8:
                // 1002 is the workshop's account, not the dealer's 1001.
                answer = p->SepetEkle2(dealer(), 1002, 10001, {}, {}, 1, 20, 1, 0, 3, 0, 0, 0, 0);
                break;
            case 9: {
                auto s = dealer();
                s->SetSirano(2); // the manager's number from the dealer's computer
                answer = p->SepetHepsiniSil(std::move(s));
                break;
            }
            case 10:
                // A mark of 7, neither 0 nor 1, raises.
                p->SepetSecimGuncelle(1, 7);
                break;
            case 11:
                // Quantities of 0 are refused with 0.
                answer = p->BakiyeDegistir(sessionFor(demo::kManagerIdentity, 1001), 0,
                                           qint32(num(bal, 0, "SIRANO")), qint32(num(bal, 0, "STOKHAR_NO")),
                                           0, 0, {});
                break;
            case 12:
                // 987654 is no order.
                p->SiparisAyrintisi2(1001, 987654);
                break;
            case 13:
                // No session record at all.
                answer = p->SepetHepsiniSil(nullptr);
                break;
            case 14:
                // The inactive account's record.
                answer = p->SepetHepsiniSil(login(demo::kInactiveIdentity));
                break;
            }
        } catch (const wire::ServerError& e) {
            threw = true;
            QVERIFY(!e.message().isEmpty());
        }
        QCOMPARE(threw, raises);
        // answer keeps -1 only in rows that raise, so the 0 check runs only where a value came
        // back.
        if (!raises) QCOMPARE(answer, 0);
        QCOMPARE(snapshot(), before);
        // After a server error the same connection must still answer and return the accented text
        // unchanged.
        QCOMPARE(p->EchoString(QStringLiteral("hâlâ")), QStringLiteral("hâlâ")); // the connection goes on
    }

    void concurrentBasketAdds() {
        // 20 threads × 25 adds = 500 new lines for customer 1005, whose basket
        // dialogAndServerAgreeOnEveryLine, run earlier in declaration order, left empty.
        const int customer = 1005, threads = 20, each = 25;
        auto session = login(demo::kManagerIdentity);
        session->SetCARINO(customer);
        const quint16 port = server->port();
        std::atomic<int> failures{0};
        std::vector<std::unique_ptr<QThread>> workers;
        for (int t = 0; t < threads; ++t) {
            // The reference captures stay valid because every thread is waited for before the slot
            // returns; t is copied. Each worker opens its own connection, and item 10001 + (t × 25
            // + i) mod 60 cycles over 60 items.
            workers.push_back(std::unique_ptr<QThread>(QThread::create([&, t] {
                try {
                    auto c = connectTo(port);
                    TServerMethods1Client wp(c.get());
                    for (int i = 0; i < each; ++i)
                        if (wp.SepetEkle2(session->Kopya(), customer, 10001 + (t * each + i) % 60, {}, {}, 1,
                                          20, 10, 0, 2, 0, 0, 0, 0) != 1)
                            ++failures;
                } catch (const wire::Error&) {
                    ++failures;
                }
            })));
        }
        // Every thread is created before any starts, so the adds overlap.
        for (auto& w : workers)
            w->start();
        for (auto& w : workers)
            w->wait();
        QCOMPARE(failures.load(), 0);
        const auto t = p->SepetVer2(customer);
        QCOMPARE(t->rowCount, threads * each);
        QSet<int> numbers;
        for (qsizetype r = 0; r < t->rowCount; ++r)
            numbers.insert(int(num(t, r, "SIRANO")));
        // 500 distinct SIRANO values: no two concurrent adds got the same line number.
        QCOMPARE(numbers.size(), threads * each);
    }
};

// Builds the application object and runs every private slot of TestRefServer.
QTEST_MAIN(TestRefServer)
#include "test_refserver.moc"
