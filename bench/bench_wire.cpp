// Wire speed: one small call's round trip against a raw TCP echo of the same size, and decoding
// a 50,000 x 40 mixed table against parsing the same table as JSON text.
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
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

// A plain TCP echo server: reads whatever arrives and writes it back.
class EchoServer : public QThread {
public:
    EchoServer() {
        listener_.listen(QHostAddress::LocalHost, 0);
        port = listener_.serverPort();
        listener_.moveToThread(this);
    }
    ~EchoServer() override {
        stop = true;
        wait();
    }
    quint16 port = 0;
    std::atomic<bool> stop{false};

protected:
    void run() override {
        if (!listener_.waitForNewConnection(10000)) return;
        std::unique_ptr<QTcpSocket> s(listener_.nextPendingConnection());
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        while (!stop && s->state() == QAbstractSocket::ConnectedState) {
            if (s->bytesAvailable() == 0 && !s->waitForReadyRead(100)) continue;
            s->write(s->readAll());
            s->waitForBytesWritten(1000);
        }
    }

private:
    QTcpServer listener_;
};

void BM_RawTcpEcho(benchmark::State& state) {
    EchoServer echo;
    echo.start();
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, echo.port);
    s.waitForConnected(2000);
    s.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The same bytes as an EchoString call frame, answered by the same number of bytes.
    wire::Message m;
    m.op = wire::Op::Call;
    m.method = QStringLiteral("TServerMethods1.EchoString");
    m.params = {QStringLiteral("Merhaba")};
    const QByteArray payload = wire::encodeMessage(m);
    for (auto _ : state) {
        wire::writeFrame(s, payload);
        s.waitForBytesWritten(1000);
        benchmark::DoNotOptimize(wire::readFrame(s, 1 << 20, 5000));
    }
    s.disconnectFromHost();
}
BENCHMARK(BM_RawTcpEcho)->UseRealTime();

void BM_EchoStringCall(benchmark::State& state) {
    ServerOptions o;
    o.port = 0;
    o.log = false;
    ReferenceServer server(std::make_shared<ServerContext>(o));
    server.start();
    Connection c;
    c.params()[QLatin1String(Connection::kHostName)] = QStringLiteral("127.0.0.1");
    c.params()[QLatin1String(Connection::kPort)] = QString::number(server.port());
    c.open();
    TServerMethods1Client p(&c);
    const QString hello = QStringLiteral("Merhaba");
    for (auto _ : state)
        benchmark::DoNotOptimize(p.EchoString(hello));
}
BENCHMARK(BM_EchoStringCall)->UseRealTime();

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
