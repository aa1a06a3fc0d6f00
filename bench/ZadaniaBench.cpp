// The tasks dictionary on 20,000 task versions over 300 units: opening the list (the window's
// list statement through the dictionaries module, with the unit-rights filter) and a filter
// change (one unit chosen), each against the same statement read through db::Statement. Prints
// both times and their ratios (targets: the list opens in under 1 s, a filter change under
// 300 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/BazaBudzetu.h"
#include "bench/BazaKorvexa.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/fmZadania.h"
#include "korvex/dictionaries/fmZadaniaDane.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

// Units get IDs 1000 to 1299 and codes J000 to J299. Tasks are dealt out by z % kJednostki, so
// with 5000 tasks (5000 = 300 * 16 + 200) units 1000 to 1199 hold 17 tasks each and units 1200 to
// 1299 hold 16.
constexpr int kJednostki = 300;
constexpr int kZadania = 5000;
constexpr int kWersje = 4;  // kZadania * kWersje task versions
constexpr int kPowtorzenia = 5;


// Seeds one year, the unit type, one resolution and one task group, then 300 units and 20,000 task
// rows, and commits once at the end. The units and the group go in before the tasks, whose ID_JB
// and GRUPA_WZP point at them.
void zasiejZadania(db::Connection& c) {
  // Builds one statement for the SQL and executes it n times; before each run the callback binds
  // the parameters of row i.
  auto wiele = [&](const QString& sql, int n, const std::function<void(db::Statement&, int)>& ustaw) {
    db::Statement s(c, sql);
    for (int i = 0; i < n; ++i) {
      ustaw(s, i);
      s.execute();
    }
  };
  c.execute(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2024')"));
  // UPDATE OR INSERT matching on TYP_JB works whether or not the base database already holds the
  // type 'U'.
  c.execute(QStringLiteral("UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('U', 'Urząd') MATCHING (TYP_JB)"));
  c.execute(QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, DATA_UOD) VALUES "
                           "(500, '2024', 1, 'KX', 0, '2024-01-15', '2024-02-01')"));
  c.execute(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, KOD_0, NAZWA, PRZEPLYW, TYP_GR, DATA_OD, DATA_DO) "
                           "VALUES (7100, '100', '100', 'Wydatki bieżące', 'W', 1, '2001-01-01', '2080-12-31')"));
  wiele(QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, DPOCZ, DKON, ID_PARENT) VALUES (:ID, :KOD, "
                       "'U', :NAZWA, '2001-01-01', '2080-12-31', 0)"),
        kJednostki, [](db::Statement& s, int i) {
          s.setParam(QStringLiteral("ID"), 1000 + i);
          s.setParam(QStringLiteral("KOD"), QStringLiteral("J%1").arg(i, 3, 10, QLatin1Char('0')));
          s.setParam(QStringLiteral("NAZWA"), QStringLiteral("Jednostka budżetowa nr %1").arg(i));
        });
  // each task in four consecutive versions; the third is valid on the history day
  wiele(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, ZAD_PARENT, KOD_Z, NAZWA, PRZEPLYW, "
                       "RODZAJ, TYP_RF, TYP_PG, ZAD_LEVEL, LEVEL_NO, GRUPA_WZP, DATA_OD, DATA_DO, DATAH_OD, DATAH_DO, "
                       "ID_UCHWALY) VALUES (:ID, :H, :JB, 0, :KOD, :NAZWA, :P, 'B', 'R', 'G', 1, 0, 7100, "
                       "'2015-01-01', '2080-12-31', :OD, :DO, 0)"),
        kZadania * kWersje, [](db::Statement& s, int i) {
          // Row i is version h of task z. For i = 13: z = 3, h = 1, ID 10003, unit 1003, code
          // Z00003, flow 'D' since 3 % 3 == 0, valid from 2022-01-01 to 2022-12-31.
          const int z = i / kWersje, h = i % kWersje;
          s.setParam(QStringLiteral("ID"), 10000 + z);
          s.setParam(QStringLiteral("H"), h);
          s.setParam(QStringLiteral("JB"), 1000 + z % kJednostki);
          s.setParam(QStringLiteral("KOD"), QStringLiteral("Z%1").arg(z, 5, 10, QLatin1Char('0')));
          s.setParam(QStringLiteral("NAZWA"), QStringLiteral("Zadanie nr %1 w wersji %2").arg(z).arg(h));
          s.setParam(QStringLiteral("P"), z % 3 == 0 ? QStringLiteral("D") : QStringLiteral("W"));
          s.setParam(QStringLiteral("OD"), QDate(2021 + h, 1, 1));
          // Versions 0 to 2 end on 31 December of 2021, 2022 and 2023; the last version runs from
          // 2024-01-01 to 2080-12-31.
          s.setParam(QStringLiteral("DO"), h == kWersje - 1 ? QDate(2080, 12, 31) : QDate(2021 + h, 12, 31));
        });
  c.commit();
}

// The list statement and its values read through the bare statement layer.
double surowo(db::Connection& c, const db::SqlQuery& q) {
  const auto t0 = std::chrono::steady_clock::now();
  // The query's working SQL and every one of its parameters are copied, so the bare path runs the
  // same text with the same values the refresh just used.
  db::Statement s(c, q.workingSql());
  for (const QString& p : q.paramNames()) s.setParam(p, q.param(p));
  s.execute();
  qint64 suma = 0;
  int wiersze = 0;
  while (s.next()) {
    // Each column of each row is turned into text and its length is summed, so the bare path pays
    // for reading every value; DoNotOptimize keeps the sum from being dropped.
    for (int k = 0; k < s.columnCount(); ++k) suma += s.value(k).toString().size();
    ++wiersze;
  }
  benchmark::DoNotOptimize(suma);
  c.commit();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void listaZadan(benchmark::State& state) {
  for (auto _ : state) {
    // Each iteration gets a fresh database file; message boxes raised while zakres lives go to
    // odpowiedzi, not to a user.
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("zadania.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    TdtmMain dm;
    bench::OtworzZaktualizowana(dm, sciezka);
    zasiejZadania(dm.DB);
    // the administrator logged in; the list's unit filter asks the real rights check
    bench::ZalogujWRoku(dm, QStringLiteral("2024"));
    {
      dmSlwB::Trzymanie trzymanie;
      TdtmSlwB& slw = *dtmSlwB();
      db::SqlQuery& lista = slw.qryKX_ZADANIA_GL;

      double otwarcie = 0, otwarcieSurowo = 0, filtr = 0, filtrSurowo = 0, okno = 0;
      int wiersze = 0, wierszeFiltru = 0;
      for (int i = 0; i < kPowtorzenia; ++i) {
        // A new TZadaniaDane is built each round, so the unit filter set further down does not
        // carry into the next opening measurement.
        TZadaniaDane dane(slw);
        dane.Wersjonowanie = true;
        dane.Przygotowane = true;
        dane.DataHistorii = QDate(2023, 6, 1);
        otwarcie += bench::Czas([&] { dane.OdswiezListeZadan(); });
        // surowo reads lista after the refresh, so it repeats whatever SQL and parameters the
        // refresh left there: unfiltered here, and with the unit filter after WybranaJB below.
        wiersze = lista.rowCount();
        otwarcieSurowo += surowo(dm.DB, lista);
        dane.FiltrJB = true;
        // Picks a different unit each round: i = 0..4 gives 1000, 1037, 1074, 1111 and 1148.
        dane.WybranaJB = 1000 + (i * 37) % kJednostki;
        filtr += bench::Czas([&] { dane.OdswiezListeZadan(); });
        wierszeFiltru = lista.rowCount();
        filtrSurowo += surowo(dm.DB, lista);
      }
      // the whole window as the menu opens it (shown, list built, closed)
      for (int i = 0; i < kPowtorzenia; ++i) {
        // The timed lambda covers building f, opening the list, showing it with one event pass,
        // hiding it, and destroying f when the lambda returns.
        okno += bench::Czas([&] {
          TfrmZadania f(slw);
          f.UstawArgumenty(0, 0, 0, 0, 0, QString(), QString(), 0);
          slw.OpenQryZadania();
          f.show();
          QApplication::processEvents();
          f.hide();
        });
      }
      otwarcie /= kPowtorzenia;
      otwarcieSurowo /= kPowtorzenia;
      filtr /= kPowtorzenia;
      filtrSurowo /= kPowtorzenia;
      okno /= kPowtorzenia;
      // Only the mean opening time goes to the framework as the iteration's time; the other
      // results are printed.
      state.SetIterationTime(otwarcie);
      std::printf("%d task versions over %d units\n", kZadania * kWersje, kJednostki);
      std::printf("list opens:     %7.1f ms (%d rows), db::Statement %7.1f ms, ratio %.2f (target under 1 s)\n",
                  otwarcie * 1000, wiersze, otwarcieSurowo * 1000, otwarcie / otwarcieSurowo);
      std::printf("filter change:  %7.1f ms (%d rows), db::Statement %7.1f ms, ratio %.2f (target under 300 ms)\n",
                  filtr * 1000, wierszeFiltru, filtrSurowo * 1000, filtr / filtrSurowo);
      std::printf("window opened from the menu (versions valid today): %7.1f ms\n", okno * 1000);
    }
    // The connection is closed before the file is removed, and the next iteration starts from a
    // new file.
    dm.DB.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

BENCHMARK(listaZadan)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
