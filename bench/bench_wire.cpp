// Wire speed: one small call's round trip against the floor of a plain blocking-socket echo
// written in C, and decoding a 50,000 x 40 mixed table against parsing the same table as JSON text.
#include "benchsupport.h"
#include "platform/dataset/dataset.h"
#include "server.h"
#include "server/connection.h"
#include "server/proxy.h"
#include "wire/codec.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

quint16 freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// One small call, the same EchoString frame each time, in one run:
// - the floor: a lean blocking client against the C echo server (its own process);
// - the reference server (its own process) with the same lean client, and with the project's
//   client (connection and proxy);
// - system calls per call of each server, counted by strace.
// Each is measured where the scheduler puts the processes and again in two fixed placements
// (one_cpu_, two_cpus_), since the floor itself differs several times between placements.
// Goals: the server's round trip at most 2x the floor; the project's client within 10 us of
// the lean one.
void BM_SmallCallFloor(benchmark::State& state) {
    const int calls = 20000;
    QTemporaryDir dir;
    bench::ServerProcess echo;
    // KOLVERA_BENCH_WORKERS sets the server's workers (its default otherwise).
    QStringList options;
    if (const QString w = qEnvironmentVariable("KOLVERA_BENCH_WORKERS"); !w.isEmpty())
        options << QStringLiteral("--workers") << w;
    bench::ServerProcess server(dir.filePath(QStringLiteral("bench.db")), freePort(), options);
    const QByteArray frame = bench::echoCallFrame();
    auto project = std::make_unique<Connection>();
    project->params()[QLatin1String(Connection::kHostName)] = QStringLiteral("127.0.0.1");
    project->params()[QLatin1String(Connection::kPort)] = QString::number(server.port);
    for (int i = 0; i < 100; ++i) {
        try {
            project->open();
            break;
        } catch (const wire::Error&) {
            QThread::msleep(100);
        }
    }
    bench::LeanClient floorClient(echo.port), leanClient(server.port);
    if (!echo.port || !floorClient.ok() || !leanClient.ok() || !leanClient.hello() || !project->isOpen()) {
        state.SkipWithError("the servers could not be reached");
        return;
    }
    TServerMethods1Client proxy(project.get());
    const QString text = QStringLiteral("Merhaba");
    // The three clients in interleaved slices, so that a change of machine load touches all
    // three alike; round trips in microseconds (median).
    struct Medians {
        double floor, lean, client;
    };
    auto measure = [&] {
        std::vector<qint64> floorT, leanT, clientT;
        for (int slice = 0; slice < 10; ++slice) {
            auto f = bench::roundTrips(calls / 10, [&] { floorClient.call(frame); });
            auto l = bench::roundTrips(calls / 10, [&] { leanClient.call(frame); });
            auto c = bench::roundTrips(calls / 10, [&] { benchmark::DoNotOptimize(proxy.EchoString(text)); });
            floorT.insert(floorT.end(), f.begin(), f.end());
            leanT.insert(leanT.end(), l.begin(), l.end());
            clientT.insert(clientT.end(), c.begin(), c.end());
        }
        return Medians{bench::p50(floorT), bench::p50(leanT), bench::p50(clientT)};
    };
    auto report = [&](const std::string& prefix, const Medians& m) {
        state.counters[prefix + "c_echo_p50_us"] = m.floor;
        state.counters[prefix + "server_lean_p50_us"] = m.lean;
        state.counters[prefix + "server_client_p50_us"] = m.client;
        state.counters[prefix + "server_vs_c_echo"] = m.lean / m.floor;     // goal <= 2
        state.counters[prefix + "client_over_lean_us"] = m.client - m.lean; // goal <= 10
    };
    for (auto _ : state) {
        // Where the scheduler puts them, then all on one processor, then the client on one and
        // the servers on another (see bench::Placement).
        report("", measure());
        {
            bench::Placement one(0, 0, {echo.pid(), server.pid()});
            if (one.ok()) report("one_cpu_", measure());
        }
        if (bench::Placement::twoProcessors()) {
            bench::Placement two(0, 1, {echo.pid(), server.pid()});
            if (two.ok()) report("two_cpus_", measure());
        }
        state.counters["c_echo_syscalls_per_call"] =
            bench::syscallsPerCall(echo.pid(), 5000, [&] { floorClient.call(frame); });
        state.counters["server_syscalls_per_call"] =
            bench::syscallsPerCall(server.pid(), 5000, [&] { leanClient.call(frame); });
    }
}
BENCHMARK(BM_SmallCallFloor)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// 50,000 rows: 10 integer, 15 float, 15 text columns of realistic stock data.
ColumnStore mixedTable(int rows) {
    ColumnStore t;
    for (int i = 0; i < 10; ++i)
        t.addColumn(QStringLiteral("I%1").arg(i), FieldType::Integer);
    for (int i = 0; i < 15; ++i)
        t.addColumn(QStringLiteral("F%1").arg(i), FieldType::Float);
    for (int i = 0; i < 15; ++i)
        t.addColumn(QStringLiteral("T%1").arg(i), FieldType::Text, 50);
    static const char* words[] = {"FREN BALATASI",    "YAG FILTRESI", "BOSCH",           "TOYOTA COROLLA",
                                  "AMORTISOR ON SAG", "04465-02220",  "RENAULT CLIO IV", "VALEO",
                                  "DEBRIYAJ SETI",    "MANN"};
    QRandomGenerator rng(7);
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < 10; ++i)
            t.columns[size_t(i)].appendInt32(qint32(rng.bounded(100000)));
        for (int i = 0; i < 15; ++i)
            t.columns[size_t(10 + i)].appendDouble(rng.bounded(100000) / 100.0);
        for (int i = 0; i < 15; ++i)
            t.columns[size_t(25 + i)].appendText(QLatin1String(words[rng.bounded(10)]));
    }
    t.rowCount = rows;
    return t;
}

QByteArray tableFrame(const ColumnStore& t) {
    wire::Message m;
    m.op = wire::Op::Result;
    m.result = std::make_shared<ColumnStore>(t);
    return wire::encodeMessage(m);
}

QByteArray tableJson(const ColumnStore& t) {
    QByteArray out = "{\"rows\":[";
    for (qsizetype r = 0; r < t.rowCount; ++r) {
        out += r ? ",[" : "[";
        for (size_t c = 0; c < t.columns.size(); ++c) {
            if (c) out += ',';
            const auto& col = t.columns[c];
            if (col.type == FieldType::Integer)
                out += QByteArray::number(col.int32At(r));
            else if (col.type == FieldType::Float)
                out += QByteArray::number(col.doubleAt(r), 'g', 17);
            else
                out += '"' + col.bytesAt(r).toByteArray() + '"';
        }
        out += ']';
    }
    out += "]}";
    return out;
}

void BM_DecodeTableCbor(benchmark::State& state) {
    const QByteArray frame = tableFrame(mixedTable(50000));
    for (auto _ : state) {
        auto m = wire::decodeMessage(frame);
        benchmark::DoNotOptimize(m.result);
    }
    state.SetBytesProcessed(state.iterations() * frame.size());
}
BENCHMARK(BM_DecodeTableCbor)->Unit(benchmark::kMillisecond);

// The whole way from the last byte received to a dataset holding the table.
void BM_DecodeTableIntoDataset(benchmark::State& state) {
    const QByteArray frame = tableFrame(mixedTable(50000));
    Dataset ds;
    for (auto _ : state) {
        auto m = wire::decodeMessage(frame);
        ds.load(std::move(*std::get<wire::TablePtr>(m.result)));
        benchmark::DoNotOptimize(ds.recordCount());
    }
}
BENCHMARK(BM_DecodeTableIntoDataset)->Unit(benchmark::kMillisecond);

void BM_ParseTableJson(benchmark::State& state) {
    const QByteArray json = tableJson(mixedTable(50000));
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(json));
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_ParseTableJson)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
