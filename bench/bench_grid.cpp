// Grid speed on a 50,000 x 41 mixed table: decoding the table alone against decoding, loading
// and attaching it to a shown grid up to its first paint (the ratio is the figure that
// matters), then a header filter and sorts over all rows, each from cold caches.
#include "platform/dataset/dataset.h"
#include "platform/grid/gridview.h"
#include "wire/codec.h"

#include <QApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kRows = 50000;

// 10 integer, 15 float and 15 text columns of stock data, plus a unique part code.
ColumnStore mixedTable(int rows) {
    ColumnStore t;
    for (int i = 0; i < 10; ++i)
        t.addColumn(QStringLiteral("I%1").arg(i), FieldType::Integer);
    for (int i = 0; i < 15; ++i)
        t.addColumn(QStringLiteral("F%1").arg(i), FieldType::Float);
    for (int i = 0; i < 15; ++i)
        t.addColumn(QStringLiteral("T%1").arg(i), FieldType::Text, 50);
    t.addColumn(QStringLiteral("CODE"), FieldType::Text, 20);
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
        t.columns[40].appendText(QStringLiteral("P-%1").arg(rng.bounded(100000000), 8, 10, QLatin1Char('0')));
    }
    t.rowCount = rows;
    return t;
}

const QByteArray& frame() {
    static const QByteArray f = [] {
        wire::Message m;
        m.op = wire::Op::Result;
        m.result = std::make_shared<ColumnStore>(mixedTable(kRows));
        return wire::encodeMessage(m);
    }();
    return f;
}

ColumnStore decode() {
    wire::Message m = wire::decodeMessage(frame());
    return std::move(*std::get<wire::TablePtr>(m.result));
}

QList<GridColumn> columnsFor(const ColumnStore& t) {
    QList<GridColumn> cols;
    for (const ColumnData& c : t.columns)
        cols.append({.field = c.name,
                     .kind = c.type == FieldType::Float     ? ColumnKind::Money
                             : c.type == FieldType::Integer ? ColumnKind::Number
                                                            : ColumnKind::Text});
    return cols;
}

struct ShownGrid {
    Dataset ds;
    GridView grid;
    ShownGrid() {
        ColumnStore t = decode();
        grid.setColumns(columnsFor(t));
        grid.setFooterSummary({.column = "F0", .kind = SummaryKind::Sum});
        grid.setDataset(&ds);
        grid.resize(1280, 800);
        grid.show();
        ds.load(std::move(t));
        QApplication::processEvents();
    }
    // Reloads the same rows: every cache the grid keeps is cold again.
    void reload() {
        grid.detach();
        grid.attach();
    }
};

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_DecodeOnly(benchmark::State& state) {
    for (auto _ : state) {
        ColumnStore t = decode();
        benchmark::DoNotOptimize(t.rowCount);
    }
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

// Decode, then load and attach to a visible grid: "ready" once its layout pass is done (paints
// held back), "painted" after the first paint, whose cost depends on the window, not the rows.
void BM_DecodeToFirstPaint(benchmark::State& state) {
    ShownGrid g;
    double decodeMs = 0, readyMs = 0, paintedMs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        ColumnStore t = decode();
        decodeMs += msSince(t0);
        g.grid.setUpdatesEnabled(false);
        g.grid.detach();
        g.ds.load(std::move(t));
        g.grid.attach();
        QApplication::processEvents(); // delayed layout of the view, no paint
        readyMs += msSince(t0);
        g.grid.setUpdatesEnabled(true);
        QApplication::processEvents(); // the first paint of the offscreen window
        const double total = msSince(t0);
        paintedMs += total;
        state.SetIterationTime(total / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["decode_ms"] = decodeMs / n;
    state.counters["ready_ms"] = readyMs / n;
    state.counters["painted_ms"] = paintedMs / n;
    state.counters["ready_ratio"] = readyMs / decodeMs;
    state.counters["painted_ratio"] = paintedMs / decodeMs;
}
BENCHMARK(BM_DecodeToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime();

// Opening a text column's filter list (distinct values) and applying a filter of three values.
void BM_HeaderFilter(benchmark::State& state) {
    ShownGrid g;
    for (auto _ : state) {
        state.PauseTiming();
        g.grid.clearFilters();
        g.reload();
        state.ResumeTiming();
        const QStringList values = g.grid.filterValues("T3");
        g.grid.setFilter("T3", values.mid(2, 3));
        benchmark::DoNotOptimize(g.grid.footerText("F0"));
    }
    state.counters["rows_shown"] = g.grid.rowCount();
}
BENCHMARK(BM_HeaderFilter)->Unit(benchmark::kMillisecond);

// Sorting by a column from cold caches: 0 float, 1 text of few values, 2 unique text codes.
void BM_Sort(benchmark::State& state) {
    static const char* keys[] = {"F4", "T5", "CODE"};
    const QString key = QLatin1String(keys[state.range(0)]);
    ShownGrid g;
    for (auto _ : state) {
        state.PauseTiming();
        g.grid.clearSort();
        g.reload();
        state.ResumeTiming();
        g.grid.sortBy(key, Qt::DescendingOrder);
        benchmark::DoNotOptimize(g.grid.focusedRecord());
    }
    state.SetLabel(key.toStdString());
}
BENCHMARK(BM_Sort)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
