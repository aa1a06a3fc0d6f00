// The exchange file on a large table: writing it and reading it back, against reading the same
// bytes plainly.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "korvex/exchange/XMLDataset.h"
#include "platform/db/MemTable.h"

namespace {

// Defines six columns and appends one record per row. Only every third row (i % 3 == 0) gets the
// two-line memo with CRLF; the others leave it null. For example, i = 4 gives "Z4", 5.0 and
// 2024-01-05.
void wypelnij(db::MemTable& t, int wiersze) {
  t.addField(QStringLiteral("ID"), db::FieldType::Integer);
  t.addField(QStringLiteral("KOD"), db::FieldType::String, 15);
  t.addField(QStringLiteral("NAZWA"), db::FieldType::String, 250);
  t.addField(QStringLiteral("KWOTA"), db::FieldType::Float);
  t.addField(QStringLiteral("DATA_OD"), db::FieldType::Date);
  t.addField(QStringLiteral("OPIS"), db::FieldType::Memo);
  t.open();
  for (int i = 0; i < wiersze; ++i)
    t.appendRecord({i, QStringLiteral("Z%1").arg(i), QStringLiteral("Zadanie inwestycyjne numer %1").arg(i), i * 1.25,
                    QDate(2024, 1, 1).addDays(i % 365), i % 3 ? QVariant() : QVariant(QStringLiteral("Opis\r\nw dwóch liniach"))});
}

// The table is filled once outside the loop; each iteration writes the whole table over the same
// file, and throughput is counted in rows.
void BM_Zapis(benchmark::State& state) {
  QTemporaryDir dir;
  db::MemTable t;
  wypelnij(t, int(state.range(0)));
  TXMLDataset x;
  x.SetDataSet(0, &t, QStringLiteral("ZADANIA"));
  for (auto _ : state) x.SaveToFile(dir.filePath(QStringLiteral("plik.xml")));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The file is written once by a separate table, which is destroyed when its block ends; only
// LoadFromFile into cel is inside the loop.
void BM_Odczyt(benchmark::State& state) {
  QTemporaryDir dir;
  const QString plik = dir.filePath(QStringLiteral("plik.xml"));
  {
    db::MemTable t;
    wypelnij(t, int(state.range(0)));
    TXMLDataset x;
    x.SetDataSet(0, &t, QStringLiteral("ZADANIA"));
    x.SaveToFile(plik);
  }
  db::MemTable cel;
  TXMLDataset y;
  y.SetDataSet(0, &cel);
  for (auto _ : state) y.LoadFromFile(plik);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: the file's bytes read at once.
void BM_OdczytSurowy(benchmark::State& state) {
  QTemporaryDir dir;
  const QString plik = dir.filePath(QStringLiteral("plik.xml"));
  {
    db::MemTable t;
    wypelnij(t, int(state.range(0)));
    TXMLDataset x;
    x.SetDataSet(0, &t, QStringLiteral("ZADANIA"));
    x.SaveToFile(plik);
  }
  // Each pass opens the file, reads it whole and counts newlines; DoNotOptimize keeps the count so
  // the read cannot be dropped. No item count is set, so this one reports time only.
  for (auto _ : state) {
    QFile f(plik);
    f.open(QIODevice::ReadOnly);
    benchmark::DoNotOptimize(f.readAll().count('\n'));
  }
}

// All three benchmarks work on the same 50,000-row table.
BENCHMARK(BM_Zapis)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Odczyt)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OdczytSurowy)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // A Qt application object exists for the whole run, before any benchmark starts.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
