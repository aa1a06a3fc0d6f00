// The forecast's formula engine and automatic sums on large row sets: loading the formulas of a
// ladder in which every row reads the two rows after it (every path through it walked once, so
// loading grows with the rows, not with the paths), evaluating them, and summing a deep
// hierarchy (children found by their parent, not by a scan per parent).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "korvex/forecast/Autosumowania.h"
#include "korvex/forecast/WPFdmInterpsum.h"
#include "platform/db/MemTable.h"

namespace {

const QStringList kLata = {QStringLiteral("2025"), QStringLiteral("2026"), QStringLiteral("2027")};

void tabela(db::MemTable& t) {
  using db::FieldType;
  t.addField(QStringLiteral("ID"), FieldType::String, 8);
  t.addField(QStringLiteral("ID_ALIAS"), FieldType::String, 8);
  t.addField(QStringLiteral("AUTOSUMA"), FieldType::Memo);
  t.addField(QStringLiteral("KOLEJ"), FieldType::Integer);
  t.addField(QStringLiteral("PARENT"), FieldType::Integer);
  t.addField(QStringLiteral("SUMA"), FieldType::Integer);
  for (const QString& r : kLata) t.addField(r, FieldType::Currency);
  t.open();
}

// Row i reads rows i+1 and i+2; the last two are typed.
void BM_LoadAndComputeLadder(benchmark::State& state) {
  const int n = int(state.range(0));
  db::MemTable t;
  tabela(t);
  for (int i = 0; i < n; ++i) {
    const QString kod = QStringLiteral("R%1").arg(i);
    const QString wzor = i < n - 2 ? QStringLiteral("R%1+R%2").arg(i + 1).arg(i + 2) : QString();
    t.appendRecord({kod, kod, wzor, i, 0, 3, QVariant::fromValue(Currency::fromInt(1)),
                    QVariant::fromValue(Currency::fromInt(1)), QVariant::fromValue(Currency::fromInt(1))});
  }
  TWPFdmInterpsum s;
  s.Zbior = &t;
  for (const QString& r : kLata) s.DodajPole(r);
  for (auto _ : state) {
    if (!s.WczytajWzory(2025, 2027) || !s.Oblicz(QString())) state.SkipWithError("formulas failed");
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_LoadAndComputeLadder)->RangeMultiplier(2)->Range(64, 1024)->Complexity();

// A hierarchy ten levels deep with 2^10 leaves under each of 8 top rows.
void BM_AutoSums(benchmark::State& state) {
  const int liscie = int(state.range(0));
  db::MemTable t, slownik;
  tabela(t);
  slownik.addField(QStringLiteral("KOLEJ"), db::FieldType::Integer);
  slownik.addField(QStringLiteral("PARENT"), db::FieldType::Integer);
  slownik.addField(QStringLiteral("SUMA"), db::FieldType::Integer);
  slownik.open();
  int klucz = 1;
  auto wiersz = [&](int rodzic, int suma) {
    const int k = klucz++;
    slownik.appendRecord({k, rodzic, suma});
    t.appendRecord({QString::number(k), QString::number(k), QString(), k, rodzic, suma,
                    QVariant::fromValue(Currency::fromInt(1)), QVariant::fromValue(Currency::fromInt(1)),
                    QVariant::fromValue(Currency::fromInt(1))});
    return k;
  };
  for (int g = 0; g < 8; ++g) {
    int rodzic = wiersz(0, 2);
    for (int p = 0; p < 9; ++p) rodzic = wiersz(rodzic, 2);
    for (int l = 0; l < liscie; ++l) wiersz(rodzic, 1);
  }
  TAutosumowaniaWPF a;
  a.Zbior = &t;
  a.PoleId = a.PoleSlownika = a.PoleKluczaSlownika = QStringLiteral("KOLEJ");
  a.PoleRodzicaSlownika = QStringLiteral("PARENT");
  a.Slownik = &slownik;
  for (const QString& r : kLata) a.DodajPole(r);
  a.ParentyWczytaj(true);
  for (auto _ : state) {
    if (!a.AutoSumuj()) state.SkipWithError("sums failed");
  }
  state.SetComplexityN(t.recordCount());
}
BENCHMARK(BM_AutoSums)->RangeMultiplier(4)->Range(16, 1024)->Complexity();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
