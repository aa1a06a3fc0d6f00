// Lookup fields of a print's main dataset (20,000 rows) reading a plan-after-changes dataset of
// 5,000 rows on three and on five key fields, against the same values found by scanning the
// lookup rows. Prints the time per main row and the ratio (target: the lookups read through the
// key index, far below the scan and growing with log n, not n).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>

#include "platform/db/MemTable.h"

namespace {

constexpr int kGlowne = 20000;
constexpr int kLookup = 5000;

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

QVariantList klucz(int i) {
  return {QString(QChar(u'D' + i % 3)), QStringLiteral("%1").arg(700 + i % 50), QStringLiteral("%1").arg(70000 + i % 997),
          QStringLiteral("%1").arg(400 + i % 7), QString::number(i % 10)};
}

struct Dane {
  db::MemTable plan, bo;
  Dane() {
    for (const char* n : {"PRZEPLYW", "DZIAL", "ROZDZIAL", "PAR", "PAR4"}) {
      plan.addField(QString::fromLatin1(n), db::FieldType::String, 5);
      bo.addField(QString::fromLatin1(n), db::FieldType::String, 5);
    }
    plan.addField(QStringLiteral("PlanPoZ"), db::FieldType::Currency);
    bo.addLookupField(QStringLiteral("PlanR"), db::FieldType::Currency, 0, QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL"), &plan,
                      QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL"), QStringLiteral("PlanPoZ"));
    bo.addLookupField(QStringLiteral("PlanP"), db::FieldType::Currency, 0, QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4"),
                      &plan, QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4"), QStringLiteral("PlanPoZ"));
    plan.open();
    for (int i = 0; i < kLookup; ++i) plan.appendRecord(klucz(i * 3) << QString::number(i));
    bo.open();
    for (int i = 0; i < kGlowne; ++i) bo.appendRecord(klucz(i));
  }
};

double gLookup = 0, gSkan = 0;

void BM_LookupFields(benchmark::State& state) {
  Dane d;
  const db::Field& r = d.bo.fieldByName(QStringLiteral("PlanR"));
  const db::Field& p = d.bo.fieldByName(QStringLiteral("PlanP"));
  for (auto _ : state) {
    const auto t0 = Clock::now();
    double suma = 0;
    for (int i = 0; i < kGlowne; ++i) suma += d.bo.valueAt(i, r).toDouble() + d.bo.valueAt(i, p).toDouble();
    benchmark::DoNotOptimize(suma);
    gLookup = seconds(t0) / kGlowne;
  }
}
BENCHMARK(BM_LookupFields)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same values by a scan of the lookup rows (a sample of the main rows, per row).
void BM_Scan(benchmark::State& state) {
  Dane d;
  constexpr int kProba = 200;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    double suma = 0;
    for (int i = 0; i < kProba; ++i) {
      const QVariantList k = klucz(i);
      for (int w = 0; w < d.plan.rowCount(); ++w) {
        bool zgodny = true;
        for (int f = 0; zgodny && f < 5; ++f) zgodny = d.plan.valueAt(w, d.plan.field(f)) == k[f];
        if (zgodny) {
          suma += d.plan.valueAt(w, d.plan.field(5)).toDouble();
          break;
        }
      }
    }
    benchmark::DoNotOptimize(suma);
    gSkan = seconds(t0) / kProba;
  }
}
BENCHMARK(BM_Scan)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gLookup > 0 && gSkan > 0)
    std::printf("lookups per main row: %.2f us (two fields), scan per row: %.2f us, ratio scan/lookup %.1f\n",
                gLookup * 1e6, gSkan * 1e6, gSkan / gLookup);
  return 0;
}
