// "Nowe wykonanie" for 300 units of about 70 adopted plan lines each (with their financing
// sources) at 100 % of the plan, through the expected-execution data module, against an
// INSERT ... SELECT of the same unit documents, positions and sources through db::Statement.
// Prints both times and their ratio (target: under 30 s, with progress shown).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/BazaKorvexa.h"
#include "korvex/budget/dmPrzewidWykon.h"
#include "korvex/budget/dtmPrzewidWykon.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/shell/Sesja.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

// 300 units × 70 lines give 21,000 adopted plan lines.
constexpr int kJednostki = 300;
constexpr int kLinie = 70;

// One resolution of 10 January 2024 with an adopted version of every unit; every fourth line a
// revenue line with one source, the others expenditure lines with two.
void zasiejPlan(db::Connection& c) {
  c.execute(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2024')"));
  c.execute(QStringLiteral("UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('U', 'Urząd') MATCHING (TYP_JB)"));
  c.execute(QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, DATA_UOD, KOLEJ_U, "
                           "NR_U) VALUES (1, '2024', 9, 'KX', 0, '2024-01-10', '2024-01-10', 1, '1/2024')"));
  const int zf1 = c.value(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, ID_TYP) VALUES "
                                         "(0, 'W', 'A', 'A', 1) RETURNING ID_ZRFIN"))
                      .toInt();
  const int zf2 = c.value(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, ID_TYP) VALUES "
                                         "(0, 'W', 'B', 'B', 1) RETURNING ID_ZRFIN"))
                      .toInt();
  // Prepared once and reused for every row. ID 0 is passed, and the generated key comes back
  // through RETURNING.
  db::Statement jednostka(c, QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, DPOCZ, DKON, ID_PARENT) "
                                            "VALUES (0, :K, 'U', :K, '2001-01-01', '2080-12-31', 0) RETURNING ID_JB"));
  db::Statement wersja(c, QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                                         "VALUES (0, :JB, '2024', 9, 1, 1) RETURNING IDSPRAW"));
  db::Statement linia(c, QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, "
                                        "PAR4, WARTOSC, PRZEPLYW) VALUES (0, :S, 0, :DZ, :RO, :PAR, '0', :K, :P) "
                                        "RETURNING IDD"));
  db::Statement zrodlo(c, QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ, ROKB, IDD) "
                                         "VALUES (0, '2024', :ZF, :K, 'W', '2024', :IDD)"));
  // Executes, reads the first column of the single returned row, and closes the statement so it
  // can run again with new parameters.
  auto jeden = [](db::Statement& s) {
    s.execute();
    s.next();
    const int v = s.value(0).toInt();
    s.close();
    return v;
  };
  for (int j = 0; j < kJednostki; ++j) {
    // Unit codes are J0000 to J0299, zero-padded to four digits.
    jednostka.setParam(QStringLiteral("K"), QStringLiteral("J%1").arg(j, 4, 10, QLatin1Char('0')));
    const int jb = jeden(jednostka);
    wersja.setParam(QStringLiteral("JB"), jb);
    const int v = jeden(wersja);
    for (int i = 0; i < kLinie; ++i) {
      const bool dochod = i % 4 == 0;
      // Example: line i = 5 of unit j = 2 has 1000 + 50 + 2 = 1052.
      const double kwota = 1000.0 + 10 * i + j;
      linia.setParam(QStringLiteral("S"), v);
      // DZIAL runs from 600 to 606 and PAR from 400 to 429. ROZDZIAL is 60000 + i, so it is
      // distinct for every line of a version.
      linia.setParam(QStringLiteral("DZ"), QString::number(600 + i / 10));
      linia.setParam(QStringLiteral("RO"), QString::number(60000 + i));
      linia.setParam(QStringLiteral("PAR"), QString::number(400 + i % 30));
      linia.setParam(QStringLiteral("K"), kwota);
      linia.setParam(QStringLiteral("P"), dochod ? QStringLiteral("D") : QStringLiteral("W"));
      const int idd = jeden(linia);
      zrodlo.setParam(QStringLiteral("IDD"), idd);
      zrodlo.setParam(QStringLiteral("ZF"), zf1);
      // An expenditure line splits as (value − 100) on zf1 plus 100 on zf2, so its sources add up
      // to the line value. A revenue line's only source holds the whole value.
      zrodlo.setParam(QStringLiteral("K"), dochod ? kwota : kwota - 100);
      zrodlo.execute();
      if (!dochod) {
        zrodlo.setParam(QStringLiteral("ZF"), zf2);
        zrodlo.setParam(QStringLiteral("K"), 100.0);
        zrodlo.execute();
      }
    }
  }
  // The whole plan is committed at once.
  c.commit();
}

// The same documents under a second header in three INSERT ... SELECT statements.
void wstawSelectem(db::Connection& c) {
  // The header's key comes back through RETURNING and is passed as :H to the three inserts.
  const int h = c.value(QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK, STATUS, TYP_WYK) VALUES (0, '2024', "
                                       "'2024-06-29', 1, 1) RETURNING ID_PWYK"))
                    .toInt();
  const QVariantMap p{{QStringLiteral("H"), h}};
  // One unit document per row of KX_S_JB, whether or not the unit has an adopted version.
  c.execute(QStringLiteral("INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_JB, ROK, ID_PWYK, STATUS) SELECT 0, ID_JB, '2024', :H, 1 "
                           "FROM KX_S_JB ORDER BY KOD_JB"),
            p);
  // Only positions of adopted versions (STATUS 9) are copied, each under its unit's document of
  // header :H.
  c.execute(QStringLiteral("INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, ROZDZIAL, PAR, PAR4, "
                           "ID_ZADANIA, WARTOSC) SELECT 0, j.ID_PWYK_J, bp.PRZEPLYW, bp.DZIAL, bp.ROZDZIAL, bp.PAR, bp.PAR4, "
                           "bp.ID_ZADANIA, bp.WARTOSC FROM KX_BUDZET_J_POZ bp JOIN KX_BUDZET_J bj ON bj.IDSPRAW = bp.IDSPRAW "
                           "JOIN KX_PWYK_J j ON j.ID_JB = bj.ID_JB AND j.ID_PWYK = :H WHERE bj.STATUS = 9"),
            p);
  // A source is moved to the position that matches its plan line on every key column. ROZDZIAL is
  // distinct per seeded line, so each source finds one position under :H.
  c.execute(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, RODZAJ, ROKB, IDD) SELECT zk.ID_ZADANIA, "
                           "zk.ROK, zk.ID_ZF, zk.KWOTA, zk.RODZAJ, zk.ROKB, wp.ID_PWYK_J_POZ FROM KX_ZADANIA_K zk "
                           "JOIN KX_BUDZET_J_POZ bp ON zk.IDD = bp.IDD JOIN KX_BUDZET_J bj ON bj.IDSPRAW = bp.IDSPRAW "
                           "JOIN KX_PWYK_J j ON j.ID_JB = bj.ID_JB AND j.ID_PWYK = :H "
                           "JOIN KX_PWYK_J_POZ wp ON wp.ID_PWYK_J = j.ID_PWYK_J AND wp.DZIAL = bp.DZIAL AND "
                           "wp.ROZDZIAL = bp.ROZDZIAL AND wp.PAR = bp.PAR AND wp.PAR4 = bp.PAR4 AND "
                           "wp.ID_ZADANIA = bp.ID_ZADANIA AND wp.PRZEPLYW = bp.PRZEPLYW WHERE bj.STATUS = 9"),
            p);
  c.commit();
}

void noweWykonanie(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("przewidwykon.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    TdtmMain dm;
    bench::OtworzZaktualizowana(dm, sciezka);
    // Seeding is timed separately and only printed.
    const double siew = bench::Czas([&] { zasiejPlan(dm.DB); });
    // The session runs as ADM. The rights query is reopened for that user before the unit rights
    // are loaded.
    Sesja().UserID = dm.DB.value(QStringLiteral("select ID from USER_ where USERID = 'ADM'")).toInt();
    dm.qryUserRights.close();
    dm.qryUserRights.setParam(QStringLiteral("ID"), Sesja().UserID);
    dm.qryUserRights.open();
    dmMain::WczytajUprawnieniaJednostek(Sesja().UserID);
    // memMain receives one row with ROKB 2024, followed by UstawRok, which sets the working year
    // the modules read.
    dm.memMain.open();
    dm.memMain.append();
    dm.memMain.fieldByName(QStringLiteral("ROKB")).setValue(QStringLiteral("2024"));
    dm.memMain.post();
    dm.qryLata.open();
    dm.qryUchwaly.open();
    dm.UstawRok(QStringLiteral("2024"));
    {
      dmSlwB::Trzymanie slowniki;
      // On failure the iteration is marked skipped and break leaves the state loop.
      if (!dmPrzewidWykon::OtworzDtmPrzewidWykon()) {
        state.SkipWithError("the execution module did not open");
        break;
      }
      TdtmPrzewidWykon& m = *dtmPrzewidWykon();
      m.FFiltrujJednostki = true;
      // Headers are opened with filtering by units switched on, before the operation creates its
      // new one.
      m.OtworzNaglowki(0);
      int kroki = 0;
      const double modul = bench::Czas([&] {
        // Runs for 30 June 2024 at 100 %. The callback only counts progress steps; its two
        // arguments are ignored.
        m.NoweWykonanie(1, QDate(2024, 6, 30), 100, false, 0, {}, [&](int, int) { ++kroki; });
      });
      // one unit's positions and sources as the window loads them
      m.OtworzPoziom(1);
      // Level 1 is opened and moved to the last unit document, so the timed level-2 open loads the
      // positions of one unit.
      m.qryKX_PWYK_J.last();
      const double poziom2 = bench::Czas([&] { m.OtworzPoziom(2); });
      std::printf("one unit's positions with their plan and sources loaded in %.1f ms\n", poziom2 * 1000);
      dmPrzewidWykon::ZwolnijDtmPrzewidWykon();
      // The raw insert runs on the same database after the module, adding a second header next to
      // the module's.
      const double bazowe = bench::Czas([&] { wstawSelectem(dm.DB); });
      // Both headers hold the positions, so halving the total gives one run's count; the same is
      // done for the sources below.
      const int pozycje = dm.DB.value(QStringLiteral("select count(*) from KX_PWYK_J_POZ")).toInt() / 2;
      const int zrodla =
          dm.DB.value(QStringLiteral("select count(*) from KX_ZADANIA_K where IDD in (select ID_PWYK_J_POZ from "
                                     "KX_PWYK_J_POZ)"))
              .toInt() /
          2;
      // Only the module's time is reported as the iteration time.
      state.SetIterationTime(modul);
      std::printf("%d units, %d adopted plan lines each (seeded in %.1f s)\n", kJednostki, kLinie, siew);
      std::printf("\"Nowe wykonanie\" at 100 %%: %7.2f s (%d progress steps, %d positions, %d sources); "
                  "INSERT ... SELECT %7.2f s; ratio %.1f (target: under 30 s)\n",
                  modul, kroki, pozycje, zrodla, bazowe, modul / bazowe);
    }
    dm.DB.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

// One iteration with manual time: each iteration seeds a new base.
BENCHMARK(noweWykonanie)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
