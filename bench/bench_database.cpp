// The reference server's data store, SQLite against PostgreSQL, as figures of one run:
// - basket writes: 100 clients each adding 100 basket lines at once, through kolvera-sunucu
//   processes on loopback: one process on SQLite, one on PostgreSQL, and two on PostgreSQL
//   behind haproxy; adds per second, the 99th percentile and the slowest call;
// - the stock search on a 200,000-item catalogue for a table of texts (common, rare, absent,
//   one to three letters, empty), timed in the handler (its transaction, no network), on both;
// - answers built at the database's pace: SepetVer2 of a 50,000-line basket and a 1000-row
//   search, against the sqlite3 command-line tool running the same SELECT on the same file.
//
// PostgreSQL runs in a throwaway cluster in the current folder (synchronous_commit=off, which
// is what SQLite's WAL with synchronous=NORMAL gives: no flush per commit). Knobs:
// KOLVERA_BENCH_STOCK (catalogue, 200000), KOLVERA_BENCH_CLIENTS (100), KOLVERA_BENCH_ADDS (100),
// KOLVERA_BENCH_INDEXED_LIMIT (SQLite: the search's choice between the index and the walk; 0 = its own).
// The SQLite catalogue is made once and kept in the temporary folder.
#include "app.h"
#include "connectionlogin.h"
#include "demo.h"
#include "pgcluster.h"
#include "rules.h"
#include "scaleout.h"
#include "server/connection.h"
#include "server/proxy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// Returns the variable only when it parses as an integer above zero; unset, non-numeric, zero and
// negative values all fall back to `otherwise`, which is how KOLVERA_BENCH_INDEXED_LIMIT=0 keeps
// the option's own value.
int envInt(const char* name, int otherwise) {
    bool ok = false;
    const int v = qEnvironmentVariable(name).toInt(&ok);
    return ok && v > 0 ? v : otherwise;
}

// Takes the values by copy so sorting leaves the caller's order alone, and picks index floor(p ×
// size) clamped to the last element: for 9 values and p = 0.5 that is index 4, the middle one; for
// 10 values it is index 5, the upper of the two middle ones. Empty input gives 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Opens a connection to the server on loopback at `port`; `open()` can throw `wire::Error`, which
// `basketLoad` catches per client thread.
std::unique_ptr<Connection> open(quint16 port) {
    auto c = std::make_unique<Connection>();
    c->params()[QLatin1String(Connection::kHostName)] = QStringLiteral("127.0.0.1");
    c->params()[QLatin1String(Connection::kPort)] = QString::number(port);
    // Logged in as the demo manager, who may write every customer's basket.
    c->params()[QLatin1String(Connection::kIdentity)] = QLatin1String(demo::kManagerIdentity);
    c->params()[QLatin1String(Connection::kAuthUser)] = QStringLiteral("MUDUR");
    c->params()[QLatin1String(Connection::kAuthPassword)] = QLatin1String(demo::kPassword);
    c->setReadTimeout(60000);
    c->open();
    return c;
}

// One cluster for the whole run, made on first use.
PgCluster& cluster() {
    // Function-local statics, so the first caller starts the cluster and every later caller gets
    // the same running one; a failed start is fatal.
    static PgCluster pg;
    static bool started = false;
    if (!started) {
        QString error;
        if (!pg.start(QString(), &error,
                      {QStringLiteral("synchronous_commit=off"), QStringLiteral("shared_buffers=256MB")}))
            qFatal("%s", qPrintable(error));
        started = true;
    }
    return pg;
}

// The outcome of one `basketLoad`: times are per call in milliseconds, and `failures` counts
// failed opens plus calls that threw or did not return 1.
struct Load {
    double addsPerSecond = 0, p99Ms = 0, maxMs = 0;
    int failures = 0;
};

// `clients` threads, each with its own connection, add `adds` basket lines each to one of the
// demo customers, all at once.
Load basketLoad(quint16 port, int clients, int adds) {
    // The manager's session is fetched once on a short-lived connection, closed at the end of the
    // block; each thread then works from its own copy of it.
    std::unique_ptr<TSonucBilgisi> manager;
    {
        auto c = open(port);
        manager = TServerMethods1Client(c.get()).BuyukGetir(QLatin1String(demo::kManagerIdentity));
    }
    // One vector per thread, and each thread writes only its own, so the timings need no locking.
    std::vector<std::vector<double>> times(static_cast<size_t>(clients));
    // `ready` counts threads that have tried to connect; `go` releases them all together so that
    // connection setup stays out of the timed part.
    std::atomic<int> ready{0}, failures{0};
    std::atomic<bool> go{false};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < clients; ++t)
        threads.push_back(std::unique_ptr<QThread>(QThread::create([&, t] {
            // 100 clients share 48 customers (1001 to 1048): threads 0, 48 and 96 all write
            // customer 1001's basket.
            const int customer = 1001 + t % 48;
            std::unique_ptr<Connection> c;
            try {
                c = open(port);
            } catch (const wire::Error&) {
                // A failed open is counted but still reaches `++ready`, so the main thread's wait
                // for every client still ends; that thread then leaves once `go` is set.
                ++failures;
            }
            ++ready;
            while (!go)
                QThread::yieldCurrentThread();
            if (!c) return;
            TServerMethods1Client p(c.get());
            // The manager's session with its CARINO switched to this thread's customer; a fresh
            // copy of it goes into each call.
            auto who = manager->Kopya();
            who->SetCARINO(customer);
            QElapsedTimer timer;
            for (int i = 0; i < adds; ++i) {
                timer.start();
                try {
                    // Stock numbers cycle over 10001 to 13000, the 3000 items the demo server is
                    // started with: for t = 1, adds = 100, i = 5 the item is 10001 + 105 = 10106.
                    if (p.SepetEkle2(who->Kopya(), customer, 10001 + (t * adds + i) % 3000, {}, {}, 1, 20, 10,
                                     0, 2, 0, 0, 0, 0) != 1)
                        ++failures;
                } catch (const wire::Error&) {
                    ++failures;
                }
                // Failed calls are timed too, so their durations count in the 99th percentile and
                // the maximum.
                times[size_t(t)].push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        })));
    for (auto& t : threads)
        t->start();
    // The wall clock starts only after every thread has connected or failed to.
    while (ready < clients)
        QThread::msleep(10);
    QElapsedTimer wall;
    wall.start();
    go = true;
    for (auto& t : threads)
        t->wait();
    // Seconds from the release to the last thread's end.
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    std::vector<double> all;
    for (auto& v : times)
        all.insert(all.end(), v.begin(), v.end());
    Load l;
    // Every recorded call counts, failed ones included: 100 clients × 100 adds = 10,000 calls in 2
    // s gives 5000 per second.
    l.addsPerSecond = double(all.size()) / seconds;
    l.p99Ms = percentile(all, 0.99);
    l.maxMs = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    l.failures = failures;
    return l;
}

// Writes the four figures of a `Load` as counters named after `prefix`, such as "sqlite_p99_ms".
void report(benchmark::State& state, const char* prefix, const Load& l) {
    state.counters[std::string(prefix) + "_adds_per_s"] = l.addsPerSecond;
    state.counters[std::string(prefix) + "_p99_ms"] = l.p99Ms;
    state.counters[std::string(prefix) + "_max_ms"] = l.maxMs;
    state.counters[std::string(prefix) + "_failures"] = l.failures;
}

void BM_BasketWrites(benchmark::State& state) {
    const int clients = envInt("KOLVERA_BENCH_CLIENTS", 100), adds = envInt("KOLVERA_BENCH_ADDS", 100);
    QTemporaryDir dir;
    // Passed only to the first two servers, so the demo data exists before the haproxy pair starts
    // on the same PostgreSQL database with no options.
    const QStringList demoArgs = {QStringLiteral("--demo"), QStringLiteral("--stock"),
                                  QStringLiteral("3000")};
    for (auto _ : state) {
        Load sqlite, pg1, pg2;
        QString error;
        {
            // Each server lives in its own block, so it has ended before the next system is
            // measured.
            SunucuProcess s;
            if (!s.start(dir.filePath(QStringLiteral("yazma.db")), PgCluster::freePort(), demoArgs, &error))
                qFatal("%s", qPrintable(error));
            sqlite = basketLoad(s.port(), clients, adds);
        }
        PgCluster& pg = cluster();
        // The same database backs the single-process run and the two-process run behind haproxy.
        if (!pg.createDatabase(QStringLiteral("yazma"), &error)) qFatal("%s", qPrintable(error));
        const QString url = pg.url(QStringLiteral("yazma"));
        {
            SunucuProcess s;
            if (!s.start(url, PgCluster::freePort(), demoArgs, &error)) qFatal("%s", qPrintable(error));
            pg1 = basketLoad(s.port(), clients, adds);
        }
        {
            SunucuProcess s1, s2;
            Haproxy lb;
            if (!s1.start(url, PgCluster::freePort(), {}, &error) ||
                !s2.start(url, PgCluster::freePort(), {}, &error) ||
                !lb.start(dir.path(), PgCluster::freePort(), {s1.port(), s2.port()}, &error))
                qFatal("%s", qPrintable(error));
            pg2 = basketLoad(lb.port(), clients, adds);
        }
        report(state, "sqlite", sqlite);
        report(state, "pg_1proc", pg1);
        report(state, "pg_2proc_haproxy", pg2);
        // Above 1 means PostgreSQL added faster than SQLite.
        state.counters["pg_2proc_vs_sqlite"] = pg2.addsPerSecond / sqlite.addsPerSecond;
        state.counters["pg_1proc_vs_sqlite"] = pg1.addsPerSecond / sqlite.addsPerSecond;
    }
}
// One iteration in wall time, because the work runs on other threads and in other processes.
BENCHMARK(BM_BasketWrites)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// A handler called as the server calls it, on the calling thread.
struct HandlerCall {
    std::shared_ptr<AppContext> app;
    QByteArray session;
    ConnectionLogin login; // as on a connection that logged in as the dealer
    // Builds a context on the given database without a listening port or logging, makes sure the
    // schema exists, then reads the dealer's sirano so that both the session JSON and the login
    // carry the same one.
    explicit HandlerCall(const DatabaseOptions& dbo) {
        ServerOptions so;
        so.port = 0;
        so.log = false;
        app = std::make_shared<AppContext>(so, dbo, AppSettings{});
        QString error;
        if (!app->db.ensureSchema(&error)) qFatal("%s", qPrintable(error));
        int sirano = 0;
        app->db.transaction(Database::Mode::Read, [&](Sql& s) {
            sirano = s.scalar(QStringLiteral("SELECT kullanici FROM bilgisayarlar WHERE bilgisayarid = ?"),
                              {QString::fromLatin1(demo::kDealerIdentity)})
                         .toInt();
        });
        TSonucBilgisi b;
        b.SetSirano(sirano);
        b.SetCARINO(1001);
        b.SetBILGISAYARID(QLatin1String(demo::kDealerIdentity));
        // This JSON is what the search calls pass as their session parameter.
        session = b.toJson();
        login.identity = QLatin1String(demo::kDealerIdentity);
        login.sirano = sirano;
        login.verified = true;
    }
    // Milliseconds of one call; the answer's rows in `rows`.
    double run(const char* method, std::vector<wire::Value> params, qsizetype* rows = nullptr) {
        const wire::Method* m = wire::findMethod(QString::fromLatin1(method));
        const Handler* h = app->dispatcher.find(*m);
        // Only the fields a call starts with; the rest keep their defaults.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_GCC("-Wmissing-field-initializers")
        ServerCall call{.method = *m, .params = std::move(params), .context = app.get(), .login = &login};
        QT_WARNING_POP
        QElapsedTimer t;
        t.start();
        (*h)(call);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (rows) *rows = std::get<wire::TablePtr>(call.result)->rowCount;
        return ms;
    }
    // One untimed warm-up call, then `n` timed ones; returns their median, while `rows` holds the
    // row count of the last call.
    double median(const char* method, const std::vector<wire::Value>& params, int n,
                  qsizetype* rows = nullptr) {
        run(method, params, rows); // warm
        std::vector<double> v;
        for (int i = 0; i < n; ++i)
            v.push_back(run(method, params, rows));
        return percentile(v, 0.5);
    }
};

// Searched in this order; each text becomes a counter label holding its median time and row count.
const char* const kTexts[] = {
    "",   "A",     "F",    "FI",  "FIL", "FILTRE", "YAĞ FİLTRESİ",    "BRE100000", "XQZW",
    "XQ", "BOSCH", "0986", "W 7", "ZZ",  "Q",      "ÖN FREN BALATASI"};

// The file name carries the catalogue size and the demo date is fixed, so the contents depend only
// on `stock`.
DatabaseOptions sqliteCatalogue(int stock) {
    DatabaseOptions dbo;
    dbo.path = QDir::temp().filePath(QStringLiteral("kolvera-bench-db-%1.db").arg(stock));
    DemoOptions o;
    o.stockCount = stock;
    o.today = QDate(2024, 9, 15);
    QString error;
    if (!createDemoDatabase(dbo.path, o, &error)) qFatal("%s", qPrintable(error));
    return dbo;
}

DatabaseOptions postgresCatalogue(int stock) {
    // The options are cached, so the "katalog" database is created and filled once per process; a
    // later call returns it whatever `stock` it is given.
    static std::optional<DatabaseOptions> made;
    if (made) return *made;
    const QString name = QStringLiteral("katalog");
    QString error;
    if (!cluster().createDatabase(name, &error)) qFatal("%s", qPrintable(error));
    made = cluster().options(name);
    Database db(*made);
    DemoOptions o;
    o.stockCount = stock;
    o.today = QDate(2024, 9, 15);
    if (!db.ensureSchema(&error) || !fillDemoDatabase(db, o, &error)) qFatal("%s", qPrintable(error));
    // As autovacuum leaves a loaded table: statistics and the visibility map.
    QSqlQuery(db.connection()).exec(QStringLiteral("VACUUM ANALYZE"));
    return *made;
}

void searchTable(benchmark::State& state, DatabaseOptions dbo) {
    // An unset or non-positive variable keeps the database's own limit.
    dbo.indexedSearchLimit = envInt("KOLVERA_BENCH_INDEXED_LIMIT", dbo.indexedSearchLimit);
    HandlerCall h(dbo);
    for (auto _ : state) {
        double worst = 0;
        for (const char* text : kTexts) {
            qsizetype rows = 0;
            const double ms =
                h.median("StokAraGetir", {QString::fromUtf8(text), wire::JsonText{h.session}}, 9, &rows);
            worst = std::max(worst, ms);
            const std::string label = std::string("ms '") + text + "' (" + std::to_string(rows) + " rows)";
            state.counters[label] = ms;
        }
        // The slowest median over all texts.
        state.counters["ms_worst"] = worst;
    }
}

void BM_SearchSqlite(benchmark::State& state) {
    searchTable(state, sqliteCatalogue(envInt("KOLVERA_BENCH_STOCK", 200000)));
}
BENCHMARK(BM_SearchSqlite)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_SearchPostgres(benchmark::State& state) {
    searchTable(state, postgresCatalogue(envInt("KOLVERA_BENCH_STOCK", 200000)));
}
BENCHMARK(BM_SearchPostgres)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The median time of `sqlite3 FILE SELECT` writing every row (to /dev/null), start included.
double sqliteTool(const QString& file, const QString& select, int n) {
    std::vector<double> v;
    // Runs the tool n + 1 times and drops the first as a warm-up; each timing includes starting
    // the process, and a failure or a run longer than 60 seconds is fatal.
    for (int i = 0; i < n + 1; ++i) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral("sqlite3"), {file, select});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) qFatal("sqlite3 failed (Debian package sqlite3)");
        if (i > 0) v.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return percentile(v, 0.5);
}

// Fills `?` marks with the values, as the tool needs them in the text.
QString withValues(QString sql, const QStringList& values) {
    // Each value replaces the first remaining `?`, so values fill the marks in order; they go in
    // as written, unquoted, so text values must carry their own quotes.
    for (const QString& v : values)
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, v);
    return sql;
}

void BM_AnswersAgainstSqliteTool(benchmark::State& state) {
    QTemporaryDir dir;
    DatabaseOptions dbo;
    dbo.path = dir.filePath(QStringLiteral("sepet.db"));
    QString error;
    if (!createDemoDatabase(dbo.path, DemoOptions::small(), &error)) qFatal("%s", qPrintable(error));
    {
        Database db(dbo);
        // In one write transaction, customer 1001's basket is replaced by 50,000 lines with
        // siranos from 1000000 upward, cycling over stock items 10001 to 10060.
        db.transaction(Database::Mode::Write, [](Sql& s) {
            s.exec(QStringLiteral("DELETE FROM sepet WHERE carino = 1001"));
            for (int i = 0; i < 50000; ++i)
                s.exec(QStringLiteral(
                           "INSERT INTO sepet SELECT ?, 1001, stokno, barkod, adi, 2, listefiyat, kdv, "
                           "10, 5, 8, 2.5, listefiyat * 2, 1, 2, 3, 4, 0, 1, 45550.5, '10:11:12', 3, "
                           "'MUDUR', 'not' FROM stoklar WHERE stokno = ?"),
                       {1000000 + i, 10001 + i % 60});
        });
    }
    const QString basketSelect = QStringLiteral(
        "SELECT s.sec, s.tarih, s.sirano, 0, s.carino, s.tarih, 0, s.stokno, s.barkod, t.ureticikodu, "
        "t.finishkod, t.oemno, s.stokadi, s.miktar, s.birimfiyat, s.tutar, '', s.ind1, s.ind2, s.ind3, "
        "s.indirimtutar, s.netbirimfiyat, s.kdv, s.vergitutari, s.nettutar, 'TL', 1, s.veren_sirano, "
        "s.saat, 0, 0, s.aciklama, s.sirano, s.veren_sirano, s.veren, c.carikod, c.cariadi, t.oem1, t.oem2, "
        "t.oem3, "
        "t.oem4, s.stokno, t.digeradi, t.dpkod, t.pkod, t.marka, t.model, t.anagrup, t.ozelkod, t.durum, "
        "t.kalan, s.ind4 FROM sepet s JOIN cariler c ON c.carino = s.carino LEFT JOIN stoklar t ON t.stokno "
        "= "
        "s.stokno WHERE s.carino = ? ORDER BY s.sirano");
    // The same catalogue file the search benchmark uses, so the handler and the tool read
    // identical data.
    const DatabaseOptions big = sqliteCatalogue(envInt("KOLVERA_BENCH_STOCK", 200000));
    const QString searchSelect = QStringLiteral(
        "SELECT durum, oem1, oem2, oem3, barkod, finishkod, arama, ureticikodu, adi, oem4, stokno, resim, "
        "barkodno, "
        "digeradi, dpkod, oemno, birim, marka, model, anagrup, altgrup, departman, ozelkod, kalan, pkod, "
        "kdv, "
        "alinansiparis, verilensiparis, listefiyat, kampfiyat, yeni, kampanya, ekiskonto FROM stoklar WHERE "
        "arama_anahtari LIKE '%FILTRE%' ORDER BY durum DESC, finishkod LIMIT 1000");
    // Two contexts, one on the 50,000-line basket file and one on the large catalogue.
    HandlerCall basket(dbo), search(big);
    for (auto _ : state) {
        qsizetype rows = 0;
        const double handler = basket.median("SepetVer2", {qint32(1001)}, 5, &rows);
        const double tool = sqliteTool(dbo.path, withValues(basketSelect, {QStringLiteral("1001")}), 5);
        state.counters["SepetVer2_rows"] = double(rows);
        state.counters["SepetVer2_ms"] = handler;
        state.counters["SepetVer2_sqlite3_ms"] = tool;
        // Above 1 means the handler took longer than the command-line tool.
        state.counters["SepetVer2_vs_sqlite3"] = handler / tool;
        const double s = search.median("StokAraGetir",
                                       {QStringLiteral("FILTRE"), wire::JsonText{search.session}}, 9, &rows);
        const double st = sqliteTool(big.path, searchSelect, 9);
        state.counters["search_rows"] = double(rows);
        state.counters["search_ms"] = s;
        state.counters["search_sqlite3_ms"] = st;
        state.counters["search_vs_sqlite3"] = s / st;
    }
}
BENCHMARK(BM_AnswersAgainstSqliteTool)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The pictures need a GUI application; none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Calling `cluster()` here starts the cluster first if no benchmark has used it.
    cluster().stop();
    return 0;
}
