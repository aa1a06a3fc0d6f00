// Opening 100,000 rows into a query dataset against reading them through db::Statement, keyed
// locate on two fields, and a grid model over the rows. Prints the ratios (targets: opening
// within 2x of the plain read; keyed locate O(log n) or better).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Statement.h"
#include "platform/gui/DatasetModel.h"

namespace {

constexpr int kRows = 100000;
const QString kSelect = QStringLiteral("SELECT ID, GRUPA, NR, KOD, NAZWA, KWOTA, DATA_U FROM B_DS WHERE ID < :N ORDER BY ID");

std::unique_ptr<db::Connection> gConn;
QString gPath;
double gRaw = 0, gOpen = 0, gModel = 0;

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void createDatabase() {
  const QString dir = QDir::tempPath() + QStringLiteral("/kx-bench");
  QDir().mkpath(dir);
  gPath = dir + QStringLiteral("/datasets.fdb");
  QFile::remove(gPath);
  db::ConnectParams p;
  p.path = gPath;
  db::Connection::createDatabase(p);
  gConn = std::make_unique<db::Connection>();
  gConn->open(p);
  gConn->execute(QStringLiteral("CREATE TABLE B_DS (ID INTEGER NOT NULL PRIMARY KEY, GRUPA INTEGER, NR INTEGER, "
                                "KOD CHAR(15), NAZWA VARCHAR(60), KWOTA NUMERIC(18,2), DATA_U DATE)"));
  gConn->commit();
  gConn->execute(QStringLiteral(
                     "EXECUTE BLOCK (N INTEGER = :N) AS DECLARE I INTEGER = 0; BEGIN "
                     "WHILE (I < N) DO BEGIN "
                     "INSERT INTO B_DS VALUES (:I, :I / 1000, MOD(:I, 1000), 'K' || :I, 'Pozycja planu nr ' || :I, "
                     ":I * 1.25, DATEADD(MOD(:I, 365) DAY TO DATE '2026-01-01')); I = I + 1; END END"),
                 {{QStringLiteral("N"), kRows}});
  gConn->commit();
}

void dropDatabase() {
  gConn->close();
  gConn.reset();
  QFile::remove(gPath);
}

// A query over the first n rows.
void prepare(db::SqlQuery& q, int n) {
  q.setSql(kSelect);
  q.setParam(QStringLiteral("N"), n);
}

// The same rows read through the access layer alone, every column of every row taken.
void BM_RawRead(benchmark::State& state) {
  db::Statement st(*gConn, kSelect);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    st.setParam(QStringLiteral("N"), kRows);
    st.execute();
    qint64 n = 0;
    while (st.next())
      for (int i = 0; i < st.columnCount(); ++i) {
        QVariant v = st.value(i);
        benchmark::DoNotOptimize(v);
        ++n;
      }
    st.close();
    gRaw = gRaw == 0 ? seconds(t0) : std::min(gRaw, seconds(t0));
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenQuery(benchmark::State& state) {
  db::SqlQuery q(*gConn);
  prepare(q, kRows);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    q.open();
    gOpen = gOpen == 0 ? seconds(t0) : std::min(gOpen, seconds(t0));
    state.PauseTiming();
    if (q.recordCount() != kRows) state.SkipWithError("rows missing");
    q.close();
    state.ResumeTiming();
  }
  if (gRaw > 0) state.counters["open_to_raw"] = gOpen / gRaw;
}
BENCHMARK(BM_OpenQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

// 10,000 locates on GRUPA;NR in a query of n rows; the search index is built before timing.
void BM_Locate2Fields(benchmark::State& state) {
  const int n = int(state.range(0));
  db::SqlQuery q(*gConn);
  prepare(q, n);
  q.open();
  q.locate(QStringLiteral("GRUPA;NR"), {0, 0});
  quint32 seed = 12345;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      seed = seed * 1103515245u + 12345u;
      const int id = int(seed % quint32(n));
      if (!q.locate(QStringLiteral("GRUPA;NR"), {id / 1000, id % 1000})) state.SkipWithError("key not found");
    }
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_Locate2Fields)->RangeMultiplier(2)->Range(kRows / 8, kRows)->Unit(benchmark::kMillisecond)->Complexity();

// What the user waits for before a grid shows: open, attach the model, read the first screen.
void BM_OpenIntoModel(benchmark::State& state) {
  db::SqlQuery q(*gConn);
  prepare(q, kRows);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    q.open();
    gui::DatasetModel model;
    model.setDataset(&q);
    for (int r = 0; r < 50; ++r)
      for (int c = 0; c < model.columnCount(); ++c) {
        QVariant v = model.data(model.index(r, c), Qt::DisplayRole);
        benchmark::DoNotOptimize(v);
      }
    gModel = gModel == 0 ? seconds(t0) : std::min(gModel, seconds(t0));
    state.PauseTiming();
    q.close();
    state.ResumeTiming();
  }
  if (gRaw > 0) state.counters["model_to_raw"] = gModel / gRaw;
}
BENCHMARK(BM_OpenIntoModel)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every cell's display text once (scrolling through all rows, copying the grid).
void BM_ModelEveryCell(benchmark::State& state) {
  db::SqlQuery q(*gConn);
  prepare(q, kRows);
  q.open();
  gui::DatasetModel model;
  model.setDataset(&q);
  for (auto _ : state) {
    for (int r = 0; r < model.rowCount(); ++r)
      for (int c = 0; c < model.columnCount(); ++c) {
        QVariant v = model.data(model.index(r, c), Qt::DisplayRole);
        benchmark::DoNotOptimize(v);
      }
  }
  state.SetItemsProcessed(state.iterations() * qint64(kRows));
}
BENCHMARK(BM_ModelEveryCell)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  createDatabase();
  benchmark::RunSpecifiedBenchmarks();
  if (gRaw > 0 && gOpen > 0)
    std::printf("open into a dataset / plain read = %.2f (target <= 2.00)\n", gOpen / gRaw);
  if (gRaw > 0 && gModel > 0)
    std::printf("open into a grid model / plain read = %.2f\n", gModel / gRaw);
  benchmark::Shutdown();
  dropDatabase();
  db::shutdownClient();
  return 0;
}
