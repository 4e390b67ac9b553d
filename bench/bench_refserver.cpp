// Reference server speed, as ratios against baselines measured in the same run:
// - one small call's round trip (median) against the floor of a plain blocking-socket echo server
//   written in C (its own process), both driven by the same lean client;
// - small calls per second with 50 connections calling at once, against the same C echo: the
//   server in its own process with its default workers and with one worker per client, then in
//   this process with the project's client (EchoString and a real call, SepetSayisi), with the
//   resident memory before and after the load;
// - the small call and the 50 connections again with everything pinned to one processor (one_cpu_),
//   where no wake-up crosses processors and the echo's own figures stop moving between runs;
// - the server's resident memory and threads under 1,000 idle connections, against none;
// - the stock search for a common word on a 200,000-item catalogue, timed inside the server
//   (the handler with its transaction, no network).
//
// Default runs take a few seconds per load. A long run shows memory staying flat:
//   KOLVERA_BENCH_SECONDS=120 build/bench/bench_refserver --benchmark_filter=SmallCalls
// KOLVERA_BENCH_WORKERS sets the server process's workers (its default otherwise);
// KOLVERA_BENCH_STOCK sets the catalogue size of the search (default 200000); the catalogue is
// made once and kept in the temporary folder for later runs.
#include "app.h"
#include "benchsupport.h"
#include "demo.h"
#include "server/connection.h"
#include "server/proxy.h"
#include "wire/codec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kClients = 50;

double envNumber(const char* name, double otherwise) {
    bool ok = false;
    const double v = qEnvironmentVariable(name).toDouble(&ok);
    return ok && v > 0 ? v : otherwise;
}

double residentMb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return n == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// A figure of a process from /proc/<pid>/status ("Threads"; "VmRSS" in KiB); -1 when unknown.
qint64 statusOf(qint64 pid, const char* key) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(QByteArray(key) + ':'))
            return line.mid(qsizetype(strlen(key)) + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Runs `call` on kClients threads for `seconds`; returns calls per second.
template <typename Setup> double load(double seconds, Setup setup) {
    std::atomic<qint64> calls{0};
    std::atomic<bool> go{false}, done{false};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < kClients; ++i)
        threads.push_back(std::unique_ptr<QThread>(QThread::create([&] {
            auto call = setup();
            while (!go)
                QThread::yieldCurrentThread();
            qint64 n = 0;
            while (!done) {
                call();
                ++n;
            }
            calls += n;
        })));
    for (auto& t : threads)
        t->start();
    QThread::msleep(300); // every client connected
    QElapsedTimer timer;
    timer.start();
    go = true;
    QThread::msleep(qint64(seconds * 1000));
    done = true;
    for (auto& t : threads)
        t->wait();
    return double(calls) / (double(timer.nsecsElapsed()) / 1e9);
}

struct Fixture {
    QTemporaryDir dir;
    std::shared_ptr<AppContext> app;
    std::unique_ptr<ReferenceServer> server;
    explicit Fixture(const QString& db) {
        ServerOptions so;
        so.port = 0;
        so.log = false;
        // Every load comes from one address, and a load's connections may still be closing
        // when the next load opens its own.
        so.maxConnections = 4000;
        so.maxConnectionsPerAddress = 4000;
        DatabaseOptions dbo;
        dbo.path = db;
        app = std::make_shared<AppContext>(so, dbo, AppSettings{});
        server = std::make_unique<ReferenceServer>(app);
        server->start();
    }
};

// A connection logged in as the demo user of `identity` ("DEMO-MUDUR" as MUDUR).
std::unique_ptr<Connection> open(quint16 port, const char* identity = demo::kManagerIdentity) {
    auto c = std::make_unique<Connection>();
    c->params()[QLatin1String(Connection::kHostName)] = QStringLiteral("127.0.0.1");
    c->params()[QLatin1String(Connection::kPort)] = QString::number(port);
    c->params()[QLatin1String(Connection::kIdentity)] = QLatin1String(identity);
    c->params()[QLatin1String(Connection::kAuthUser)] = QLatin1String(identity).mid(5);
    c->params()[QLatin1String(Connection::kAuthPassword)] = QLatin1String(demo::kPassword);
    c->open();
    return c;
}

void BM_SmallCalls50Connections(benchmark::State& state) {
    const double seconds = envNumber("KOLVERA_BENCH_SECONDS", 2);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("bench.db"));
    createDemoDatabase(db, DemoOptions::small());
    Fixture f(db);
    const quint16 port = f.server->port();
    std::unique_ptr<TSonucBilgisi> manager;
    {
        auto c = open(port);
        manager = TServerMethods1Client(c.get()).BuyukGetir(QLatin1String(demo::kManagerIdentity));
    }
    bench::ServerProcess echo; // the C echo floor, in its own process
    // The reference server in its own process too, for the like-for-like figures: with its
    // default workers (or KOLVERA_BENCH_WORKERS), and with one worker per client.
    auto startServer = [&](const QString& name, const QString& workers) {
        QTcpServer free;
        free.listen(QHostAddress::LocalHost, 0);
        const quint16 p = free.serverPort();
        free.close();
        QStringList options{QStringLiteral("--max-per-address"), QStringLiteral("4000"),
                            QStringLiteral("--max-connections"), QStringLiteral("4000")};
        if (!workers.isEmpty()) options << QStringLiteral("--workers") << workers;
        auto server = std::make_unique<bench::ServerProcess>(dir.filePath(name), p, options);
        for (int i = 0; i < 100; ++i) {
            bench::LeanClient probe(p);
            if (probe.ok() && probe.hello()) break;
            QThread::msleep(100);
        }
        return server;
    };
    const auto serverProcess =
        startServer(QStringLiteral("process.db"), qEnvironmentVariable("KOLVERA_BENCH_WORKERS"));
    const auto manyWorkers = startServer(QStringLiteral("many.db"), QString::number(kClients));
    const QByteArray frame = bench::echoCallFrame();
    auto leanLoad = [&](quint16 to, bool hello, double secs) {
        return load(secs, [&, to, hello] {
            auto s = std::make_shared<bench::LeanClient>(to);
            if (hello) s->hello();
            return [s, &frame] { s->call(frame); };
        });
    };

    for (auto _ : state) {
        const double rssBefore = residentMb();
        // One call at a time on one connection: the round trip's median, in interleaved slices so
        // that a change of machine load touches both alike.
        auto smallCalls = [&](std::vector<qint64>& floorT, std::vector<qint64>& serverT) {
            bench::LeanClient floorClient(echo.port), serverClient(serverProcess->port);
            serverClient.hello();
            for (int slice = 0; slice < 10; ++slice) {
                auto f = bench::roundTrips(2000, [&] { floorClient.call(frame); });
                auto l = bench::roundTrips(2000, [&] { serverClient.call(frame); });
                floorT.insert(floorT.end(), f.begin(), f.end());
                serverT.insert(serverT.end(), l.begin(), l.end());
            }
        };
        std::vector<qint64> floorT, serverT;
        smallCalls(floorT, serverT);
        // The same lean client on 50 connections against the C echo and against the server, in
        // alternating rounds: the server's cost.
        double raw = 0, leanCalls = 0, leanMany = 0;
        for (int round = 0; round < 4; ++round) {
            raw += leanLoad(echo.port, false, seconds / 4) / 4;
            leanCalls += leanLoad(serverProcess->port, true, seconds / 4) / 4;
            leanMany += leanLoad(manyWorkers->port, true, seconds / 4) / 4;
        }
        // The same on one processor (clients, echo and servers pinned to it): the server's cost
        // per call against the echo's with no wake-up crossing processors (see bench::Placement).
        double oneRaw = 0, oneLean = 0;
        std::vector<qint64> oneFloorT, oneServerT;
        {
            bench::Placement one(0, 0, {echo.pid(), serverProcess->pid()});
            if (one.ok()) {
                smallCalls(oneFloorT, oneServerT);
                for (int round = 0; round < 4; ++round) {
                    oneRaw += leanLoad(echo.port, false, seconds / 4) / 4;
                    oneLean += leanLoad(serverProcess->port, true, seconds / 4) / 4;
                }
            }
        }
        const double leanInProcess = load(seconds, [&] {
            auto s = std::make_shared<bench::LeanClient>(port);
            s->hello();
            return [s, &frame] { s->call(frame); };
        });
        const double echoCalls = load(seconds, [&] {
            auto c = std::shared_ptr<Connection>(open(port));
            auto p = std::make_shared<TServerMethods1Client>(c.get());
            return [c, p] { benchmark::DoNotOptimize(p->EchoString(QStringLiteral("Merhaba"))); };
        });
        const double realCalls = load(seconds, [&] {
            auto c = std::shared_ptr<Connection>(open(port));
            auto p = std::make_shared<TServerMethods1Client>(c.get());
            auto who = std::shared_ptr<TSonucBilgisi>(manager->Kopya());
            return [c, p, who] { benchmark::DoNotOptimize(p->SepetSayisi(who->Kopya())); };
        });
        const double rssAfter = residentMb();
        state.counters["c_echo_p50_us"] = bench::p50(floorT);
        state.counters["small_call_p50_us"] = bench::p50(serverT);
        state.counters["small_call_p50_vs_c_echo"] = bench::p50(serverT) / bench::p50(floorT); // goal <= 2
        state.counters["c_echo_calls_per_s"] = raw;
        state.counters["EchoString_lean_calls_per_s"] = leanCalls;
        state.counters["EchoString_calls_per_s"] = echoCalls;
        state.counters["SepetSayisi_calls_per_s"] = realCalls;
        state.counters["EchoString_lean_vs_c_echo"] = leanCalls / raw; // goal >= 0.8
        state.counters["EchoString_lean_50_workers_vs_c_echo"] = leanMany / raw;
        state.counters["EchoString_lean_in_process_vs_c_echo"] = leanInProcess / raw;
        state.counters["EchoString_vs_c_echo"] = echoCalls / raw;
        state.counters["SepetSayisi_vs_c_echo"] = realCalls / raw;
        if (oneRaw > 0) {
            state.counters["one_cpu_c_echo_p50_us"] = bench::p50(oneFloorT);
            state.counters["one_cpu_small_call_p50_us"] = bench::p50(oneServerT);
            state.counters["one_cpu_small_call_p50_vs_c_echo"] =
                bench::p50(oneServerT) / bench::p50(oneFloorT);
            state.counters["one_cpu_c_echo_calls_per_s"] = oneRaw;
            state.counters["one_cpu_EchoString_lean_calls_per_s"] = oneLean;
            state.counters["one_cpu_EchoString_lean_vs_c_echo"] = oneLean / oneRaw; // goal >= 0.8
        }
        state.counters["rss_before_MB"] = rssBefore;
        state.counters["rss_after_MB"] = rssAfter;
    }
}
BENCHMARK(BM_SmallCalls50Connections)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// 1,000 connections that have said hello, made one call and stay idle: the resident memory and
// threads of the server (its own process) before and with them. Goal: both flat.
void BM_IdleConnections1000(benchmark::State& state) {
    QTemporaryDir dir;
    quint16 port = 0;
    {
        QTcpServer free;
        free.listen(QHostAddress::LocalHost, 0);
        port = free.serverPort();
    }
    bench::ServerProcess server(dir.filePath(QStringLiteral("idle.db")), port,
                                {QStringLiteral("--max-per-address"), QStringLiteral("4000"),
                                 QStringLiteral("--max-connections"), QStringLiteral("4000")});
    for (int i = 0; i < 100; ++i) {
        bench::LeanClient probe(port);
        if (probe.ok() && probe.hello()) break;
        QThread::msleep(100);
    }
    const QByteArray frame = bench::echoCallFrame();
    for (auto _ : state) {
        QThread::msleep(500); // the probes have gone
        const double threadsBefore = double(statusOf(server.pid(), "Threads"));
        const double rssBefore = double(statusOf(server.pid(), "VmRSS")) / 1024.0;
        std::vector<std::unique_ptr<bench::LeanClient>> idle;
        int open = 0;
        for (int i = 0; i < 1000; ++i) {
            idle.push_back(std::make_unique<bench::LeanClient>(port));
            if (idle.back()->ok() && idle.back()->hello() && idle.back()->call(frame)) ++open;
        }
        QThread::msleep(1000);
        const double threadsAfter = double(statusOf(server.pid(), "Threads"));
        const double rssAfter = double(statusOf(server.pid(), "VmRSS")) / 1024.0;
        state.counters["connections"] = open;
        state.counters["server_threads_at_0"] = threadsBefore;
        state.counters["server_threads_at_1000"] = threadsAfter;
        state.counters["server_rss_at_0_MB"] = rssBefore;
        state.counters["server_rss_at_1000_MB"] = rssAfter;
        state.counters["threads_1000_vs_0"] = threadsAfter / threadsBefore; // goal 1
        state.counters["rss_1000_vs_0"] = rssAfter / rssBefore;             // goal about 1
    }
}
BENCHMARK(BM_IdleConnections1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_StockSearchCommonWord(benchmark::State& state) {
    const int stock = int(envNumber("KOLVERA_BENCH_STOCK", 200000));
    const QString db = QDir::temp().filePath(QStringLiteral("kolvera-bench-%1.db").arg(stock));
    DemoOptions o;
    o.stockCount = stock;
    o.today = QDate(2024, 9, 15);
    if (!createDemoDatabase(db, o)) {
        state.SkipWithError("the catalogue could not be made");
        return;
    }
    Fixture f(db);
    const wire::Method* m = wire::findMethod(u"StokAraGetir");
    const Handler* h = f.app->dispatcher.find(*m);
    QByteArray session;
    // The handler runs as on a connection that logged in as the dealer.
    ConnectionLogin login;
    login.identity = QLatin1String(demo::kDealerIdentity);
    login.verified = true;
    {
        auto c = open(f.server->port(), demo::kDealerIdentity);
        auto s = TServerMethods1Client(c.get()).BuyukGetir(QLatin1String(demo::kDealerIdentity));
        session = s->toJson();
        login.sirano = s->Sirano();
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        ServerCall call{
            *m,    {QStringLiteral("FILTRE"), wire::JsonText{session}}, {}, {}, {}, {}, 0, f.app.get(), {},
            &login};
        (*h)(call);
        rows = std::get<wire::TablePtr>(call.result)->rowCount;
    }
    state.counters["catalogue"] = stock;
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_StockSearchCommonWord)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    // A thousand idle connections need two thousand descriptors here and a thousand in the server.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    // The pictures need a GUI application; none is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
