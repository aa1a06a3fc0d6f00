// A plan version of 2,000 expenditure positions: loading the flow into the window's memory table
// (with the plan before changes, the footers and the calculated columns) and saving 200 changed
// rows, each against the raw reads and writes of the same rows through db::Statement. Prints both
// times and their ratios (targets: each under 2 s).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/BazaBudzetu.h"
#include "bench/BazaKorvexa.h"
#include "korvex/budget/BudzetJPozycje.h"
#include "korvex/budget/dmBudzetJ.h"
#include "korvex/budget/dtmBudzetJ.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

// The expenditure lines span divisions 600–609, chapters 60000–60099 and paragraphs 400–419 (i /
// 200, i / 20 and i % 20).
constexpr int kPozycje = 2000;
// ZmienCoDziesiatyWiersz changes rows 0, 10, …, 1990, so 200 changes reach exactly the end of the
// 2,000 rows.
constexpr int kZmienione = 200;
constexpr int kJednostka = 1000;
// Each measured step is added up over five repetitions and divided by this count.
constexpr int kPowtorzenia = 5;

// One correction resolution of 2024 and a working version of the unit with 2,000 expenditure
// lines; the key of the version.
int zasiej(db::Connection& c) {
  // Only one correction resolution, with status 1, is seeded, and the version under it is a
  // working one.
  kxtest::Zasiew z = bench::UrzadGminy2024(c, kJednostka);
  const int id = z.akt({.id = 1,
                        .typ = QStringLiteral("KP"),
                        .data = QDate(2024, 3, 1),
                        .status = 1,
                        .podtyp = 2,
                        .kolej = 1,
                        .nr = QStringLiteral("1/2024")})
                     .plan({.status = 1})
                     .idSpraw();
  // Every third line, starting with the first, is negative: i = 0 gives −1000, i = 1 gives 1001
  // and i = 3 gives −1003.
  bench::PozycjeWydatkow(c, id, kPozycje, [](int i) { return (i % 3 == 0 ? -1 : 1) * (1000.0 + i); });
  c.commit();
  return id;
}

void pozycjeWersji(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("budzetjpoz.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    TdtmMain dm;
    bench::OtworzZaktualizowana(dm, sciezka);
    const int wersja = zasiej(dm.DB);
    bench::ZalogujWRoku(dm, QStringLiteral("2024"));
    // The seeded resolution is made current in the main module's list before the unit-plan module
    // is opened.
    dm.qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), 1);
    if (!dmBudzetJ::OtworzDtmBudzetJ(0)) {
      state.SkipWithError("the unit-plan module did not open");
      break;
    }
    {
      TdtmBudzetJ& m = *dtmBudzetJ();
      m.qryJB.locate(QStringLiteral("ID_JB"), kJednostka);
      m.qryBudzetJ.locate(QStringLiteral("IDSPRAW"), wersja);
      // The window's positions are set up for change mode on the expenditure flow of this version,
      // with the unit-plan module's dictionaries for tasks, contractors and funding sources.
      TPozycjeBudzetuJ poz(dm.DB);
      poz.U.TrybZmian = true;
      poz.FPrzeplyw = QStringLiteral("W");
      poz.FIdSpraw = wersja;
      poz.UstawSlowniki(&m.tblZadania, &m.tblKontr, &m.tblZrFin);
      double wczytanie = 0, odczyt = 0, zapis = 0, surowyZapis = 0, podstawa = 0;
      int wiersze = 0;
      for (int i = 0; i < kPowtorzenia; ++i) {
        // The timed load covers the whole path a window takes: the plan before changes, the
        // reopened positions of flow "W", their copy into memBudzet_J_POZ and the refreshed base
        // columns.
        wczytanie += bench::Czas([&] {
          m.UstawParametryPlanuPoZ(true);
          m.OtworzPlanPrzedZmianami();
          m.qryBudzetJ_Poz.close();
          m.qryBudzetJ_Poz.setParam(QStringLiteral("IDSPRAW"), wersja);
          m.qryBudzetJ_Poz.setParam(QStringLiteral("PRZEPLYW"), QStringLiteral("W"));
          m.qryBudzetJ_Poz.open();
          poz.Wczytaj(m.qryBudzetJ_Poz);
          poz.OdswiezPodstawy(&m);
        });
        wiersze = poz.memBudzet_J_POZ.recordCount();
        odczyt += bench::Czas([&] {
          // the same two reads: the flow's positions and the plan before changes
          db::Statement s(dm.DB, QStringLiteral("select * from KX_BUDZET_J_POZ where IDSPRAW=:S and PRZEPLYW='W' "
                                                "order by IDD"));
          s.setParam(QStringLiteral("S"), wersja);
          s.execute();
          double suma = 0;
          while (s.next())
            for (int k = 0; k < s.columnCount(); ++k) suma += s.value(k).toString().size();
          s.close();
          // The second raw read takes the query text and parameter values that qryPlanPoZ holds
          // after the load, so both sides read the same rows.
          db::Statement b(dm.DB, m.qryPlanPoZ.workingSql());
          for (const QString& p : m.qryPlanPoZ.paramNames()) b.setParam(p, m.qryPlanPoZ.param(p));
          b.execute();
          while (b.next()) suma += b.value(0).toString().size();
          benchmark::DoNotOptimize(suma);
          dm.DB.commit();
        });
        // This times the plan-before-changes step alone; it is reported as a part of the load, not
        // added to it.
        podstawa += bench::Czas([&] {
          m.UstawParametryPlanuPoZ(true);
          m.OtworzPlanPrzedZmianami();
        });

        // 200 rows changed in memory, then one save
        const QVariantList klucze = bench::ZmienCoDziesiatyWiersz(poz.memBudzet_J_POZ, kZmienione, i);
        zapis += bench::Czas([&] {
          // A failed save marks the run but does not stop the remaining repetitions.
          if (!poz.Zapisz()) state.SkipWithError("the save failed");
        });
        surowyZapis += bench::Czas([&] {
          bench::ZapiszPozycjeSurowo(dm.DB, klucze, wersja, i);
          // The rollback is inside the timed span. It leaves the rows as Zapisz stored them for
          // the next repetition.
          dm.DB.rollback();  // the same writes, not kept
        });
      }
      wczytanie /= kPowtorzenia;
      podstawa /= kPowtorzenia;
      odczyt /= kPowtorzenia;
      zapis /= kPowtorzenia;
      surowyZapis /= kPowtorzenia;
      // The reported time is the average load plus the average save.
      state.SetIterationTime(wczytanie + zapis);
      std::printf("a version of %d expenditure positions (%d loaded)\n", kPozycje, wiersze);
      std::printf("load into the window's table: %7.1f ms, db::Statement read %7.1f ms, ratio %.2f (target: under 2 s)\n",
                  wczytanie * 1000, odczyt * 1000, wczytanie / odczyt);
      std::printf("  of which the plan before changes opened by the data module: %7.1f ms\n", podstawa * 1000);
      std::printf("save of %d changed rows:     %7.1f ms, db::Statement writes %7.1f ms, ratio %.2f (target: under 2 s)\n",
                  kZmienione, zapis * 1000, surowyZapis * 1000, zapis / surowyZapis);
    }
    dmBudzetJ::ZwolnijDtmBudzetJ();
    dm.DB.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

BENCHMARK(pozycjeWersji)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
