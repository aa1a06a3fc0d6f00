// The unit plan of one unit with 2,000 positions over 30 resolutions, each earlier resolution
// with an adopted version: opening the current version with the plan after changes (the
// positions and the plan in force before the resolution through the unit-plan data module)
// against the same two statements read through db::Statement. Prints both times and their
// ratio (targets: under 0.5 s, at most twice the raw reads).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/BazaBudzetu.h"
#include "bench/BazaKorvexa.h"
#include "korvex/budget/dmBudzetJ.h"
#include "korvex/budget/dtmBudzetJ.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

constexpr int kUchwaly = 30;
constexpr int kPozycje = 2000;
constexpr int kJednostka = 1000;
constexpr int kPowtorzenia = 5;

// Resolutions 1..30 of 2024 (one a fortnight); every one but the last with an adopted version
// of the unit, the last with a working one; each version with the same 2,000 budget lines.
// Returns the key of the working version.
int zasiej(db::Connection& c) {
  kxtest::Zasiew z = bench::UrzadGminy2024(c, kJednostka);
  db::Statement pozycja(c, QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, "
                                          "PAR4, WARTOSC, PRZEPLYW) VALUES (0, :S, 0, :DZ, :RO, :PAR, '0', :K, :P)"));
  int robocza = 0;
  for (int u = 1; u <= kUchwaly; ++u) {
    const int id = z.akt({.id = u,
                          .typ = QStringLiteral("KP"),
                          .data = QDate(2024, 1, 2).addDays(14 * (u - 1)),
                          .podtyp = 2,
                          .kolej = 1,
                          .nr = QStringLiteral("%1/2024").arg(u)})
                       .plan({.status = u == kUchwaly ? 1 : 9})
                       .idSpraw();
    if (u == kUchwaly) robocza = id;
    for (int i = 0; i < kPozycje; ++i) {
      pozycja.setParam(QStringLiteral("S"), id);
      pozycja.setParam(QStringLiteral("DZ"), QString::number(600 + i / 200));
      pozycja.setParam(QStringLiteral("RO"), QString::number(60000 + i / 20));
      pozycja.setParam(QStringLiteral("PAR"), QString::number(400 + i % 20));
      pozycja.setParam(QStringLiteral("K"), 1000.0 + i + u);
      pozycja.setParam(QStringLiteral("P"), i % 4 == 0 ? QStringLiteral("D") : QStringLiteral("W"));
      pozycja.execute();
    }
  }
  c.commit();
  return robocza;
}

// The query's text with the values it ran with, read through the bare statement layer.
double surowo(db::Connection& c, const db::SqlQuery& q, const QVariantMap& zMastera) {
  const auto t0 = std::chrono::steady_clock::now();
  db::Statement s(c, q.workingSql());
  for (const QString& p : q.paramNames()) s.setParam(p, zMastera.contains(p) ? zMastera.value(p) : q.param(p));
  s.execute();
  double suma = 0;
  while (s.next())
    for (int k = 0; k < s.columnCount(); ++k) suma += s.value(k).toString().size();
  benchmark::DoNotOptimize(suma);
  c.commit();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void planJednostki(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("budzetj.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    TdtmMain dm;
    bench::OtworzZaktualizowana(dm, sciezka);
    const int robocza = zasiej(dm.DB);
    bench::ZalogujWRoku(dm, QStringLiteral("2024"));
    dm.qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), kUchwaly);
    double otwarcieModulu = 0;
    {
      bool otwarty = false;
      otwarcieModulu = bench::Czas([&] { otwarty = dmBudzetJ::OtworzDtmBudzetJ(0); });
      if (!otwarty) {
        state.SkipWithError("the unit-plan module did not open");
        break;
      }
      TdtmBudzetJ& m = *dtmBudzetJ();
      m.qryJB.locate(QStringLiteral("ID_JB"), kJednostka);
      m.qryBudzetJ.locate(QStringLiteral("IDSPRAW"), robocza);
      double modul = 0, bazowe = 0;
      int pozycje = 0, plan = 0;
      for (int i = 0; i < kPowtorzenia; ++i) {
        modul += bench::Czas([&] {
          m.qryBudzetJ_Poz.close();
          m.qryBudzetJ_Poz.setParam(QStringLiteral("IDSPRAW"), robocza);
          m.qryBudzetJ_Poz.setParam(QStringLiteral("PRZEPLYW"), QStringLiteral("a"));
          m.qryBudzetJ_Poz.open();
          m.UstawParametryPlanuPoZ(false);
          m.OtworzPlanPrzedZmianami();
        });
        pozycje = m.qryBudzetJ_Poz.recordCount();
        plan = m.qryPlanPoZ.recordCount();
        bazowe += surowo(dm.DB, m.qryBudzetJ_Poz, {}) +
                  surowo(dm.DB, m.qryPlanPoZ, {{QStringLiteral("ID_JB"), kJednostka}});
      }
      modul /= kPowtorzenia;
      bazowe /= kPowtorzenia;
      state.SetIterationTime(modul);
      std::printf("%d positions a version over %d resolutions of one unit\n", kPozycje, kUchwaly);
      std::printf("module opened (units, dictionaries, versions): %7.1f ms\n", otwarcieModulu * 1000);
      std::printf("current version with the plan after changes: %7.1f ms (%d positions, %d base rows), "
                  "db::Statement %7.1f ms, ratio %.2f (targets: under 500 ms, ratio at most 2)\n",
                  modul * 1000, pozycje, plan, bazowe * 1000, modul / bazowe);
      dmBudzetJ::ZwolnijDtmBudzetJ();
    }
    dm.DB.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

BENCHMARK(planJednostki)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
