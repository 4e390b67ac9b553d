// Memory overhead of the in-memory dataset: bytes it holds for a realistic result table
// against the bytes of the values themselves (4 per int, 8 per double, UTF-8 length per text).

#include "platform/dataset/dataset.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <random>

namespace {

// 40 columns × 50,000 rows give 2,000,000 cells, the divisor of the per-cell counters.
constexpr int kRows = 50000;
constexpr int kIntCols = 10;
constexpr int kFloatCols = 15;
constexpr int kTextCols = 15;

// `rawBytes` sums the values' own sizes as they are appended: 4 per int, 8 per double, the UTF-8
// length per text.
struct Table {
    ColumnStore store;
    double rawBytes = 0;
};

// Short strings of 4-30 characters, the kind a parts list carries (codes, names, brands).
QString partText(std::mt19937& rng) {
    static const QStringList words = {
        QStringLiteral("Fren"), QStringLiteral("balatası"), QStringLiteral("ön"),
        QStringLiteral("arka"), QStringLiteral("Yağ"),      QStringLiteral("filtresi"),
        QStringLiteral("Buji"), QStringLiteral("takımı"),   QStringLiteral("Amortisör"),
        QStringLiteral("sol"),  QStringLiteral("sağ"),      QStringLiteral("Debriyaj"),
        QStringLiteral("seti"), QStringLiteral("Bosch"),    QStringLiteral("Valeo"),
        QStringLiteral("4'lü"),
    };
    std::uniform_int_distribution<int> len(4, 30);
    std::uniform_int_distribution<int> pick(0, int(words.size()) - 1);
    const int target = len(rng);
    QString s;
    while (s.size() < target) {
        if (!s.isEmpty()) s += u' ';
        s += words[pick(rng)];
    }
    s.truncate(target);
    return s;
}

const Table& table() {
    // Built once; the fixed seed gives the same table on every run.
    static const Table t = [] {
        Table t;
        std::mt19937 rng(20240315);
        std::uniform_int_distribution<int> ints(0, 2000000);
        std::uniform_real_distribution<double> prices(0.5, 25000.0);
        for (int c = 0; c < kIntCols; ++c)
            t.store.addColumn(QStringLiteral("I%1").arg(c), FieldType::Integer);
        for (int c = 0; c < kFloatCols; ++c)
            t.store.addColumn(QStringLiteral("F%1").arg(c), FieldType::Float);
        for (int c = 0; c < kTextCols; ++c)
            t.store.addColumn(QStringLiteral("T%1").arg(c), FieldType::Text);
        for (int r = 0; r < kRows; ++r) {
            // `c` runs across all three groups, so the integer, float and text values go into
            // columns 0-9, 10-24 and 25-39.
            int c = 0;
            for (int i = 0; i < kIntCols; ++i, ++c) {
                t.store.columns[size_t(c)].appendInt32(ints(rng));
                t.rawBytes += 4;
            }
            for (int i = 0; i < kFloatCols; ++i, ++c) {
                t.store.columns[size_t(c)].appendDouble(prices(rng));
                t.rawBytes += 8;
            }
            for (int i = 0; i < kTextCols; ++i, ++c) {
                const QByteArray utf8 = partText(rng).toUtf8();
                t.store.columns[size_t(c)].appendBytes(utf8);
                // Counts UTF-8 bytes, so letters such as "ğ" or "ö" add 2 each.
                t.rawBytes += double(utf8.size());
            }
        }
        t.store.rowCount = kRows;
        return t;
    }();
    return t;
}

void BM_DatasetBytesPerRawByte(benchmark::State& state) {
    const Table& t = table();
    Dataset ds;
    for (auto _ : state) {
        ColumnStore copy = t.store; // implicitly shared arrays: no cell copy
        ds.load(std::move(copy));
        benchmark::DoNotOptimize(ds.recordCount());
    }
    const double cells = double(kRows) * (kIntCols + kFloatCols + kTextCols);
    // Taken from the dataset of the last iteration, after the loop.
    state.counters["bytes_per_raw_byte"] = double(ds.byteSize()) / t.rawBytes;
    state.counters["dataset_bytes_per_cell"] = double(ds.byteSize()) / cells;
    state.counters["raw_bytes_per_cell"] = t.rawBytes / cells;
}
BENCHMARK(BM_DatasetBytesPerRawByte)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
