// "Licz plan organu" for a county: 300 units, the budget act and six corrections of one year,
// about 250,000 unit-plan positions in the year and 20,000 in the overall version of the open
// correction. Times the overall budget data module building its four level queries with their
// twelve lookups (plan before the act, last year's plan, expected execution) and the sums per
// unit type, every row read with its looked-up amounts, against the same statements read
// through db::Statement with the lookups joined in hash tables. Prints both times and their
// ratio (target: at most 1.5).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QHash>
#include <cstdio>

#include "bench/BazaBudzetu.h"
#include "bench/BazaKorvexa.h"
#include "korvex/budget/dmBudzetO.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace {

constexpr int kJednostki = 300;
constexpr int kOtwarta = 7;  // the open correction
constexpr int kPowtorzenia = 3;

// Positions a unit plan of each act has: the budget act 400, the adopted corrections 73, the
// open one 67. Each line's division, chapter, paragraph and flow differ within a plan.
int pozycjiAktu(int akt) { return akt == 1 ? 400 : akt == kOtwarta ? 67 : 73; }

// Units, the acts 1 (budget, 10 January) to 7 (the open correction, 1 July), one unit-plan version
// of every unit for each act (adopted, the last one final) and the overall version of act 7
// including its 300 plans. Returns the key of that version.
int zasiej(db::Connection& c) {
  c.execute(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2024')"));
  c.execute(QStringLiteral("UPDATE OR INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('U', 'Urząd') MATCHING (TYP_JB)"));
  c.execute(QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, TYP_JB, NAZWA, DPOCZ, DKON, ID_PARENT) "
                           "WITH RECURSIVE n AS (SELECT 1 AS i FROM RDB$DATABASE UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT 0, 'J' || LPAD(i, 4, '0'), 'U', 'Jednostka ' || i, '2001-01-01', '2080-12-31', 0 FROM n")
                .arg(kJednostki));
  db::Statement uchwala(c, QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, "
                                          "DATA_UOD, KOLEJ_U, NR_U) VALUES (:ID, '2024', :S, :T, :P, :D, :D, :K, :NR)"));
  for (int u = 1; u <= kOtwarta; ++u) {
    uchwala.setParam(QStringLiteral("ID"), u);
    uchwala.setParam(QStringLiteral("S"), u == kOtwarta ? 1 : 9);
    uchwala.setParam(QStringLiteral("T"), u == 1 ? QStringLiteral("KX") : QStringLiteral("KP"));
    uchwala.setParam(QStringLiteral("P"), u == 1 ? 0 : 2);
    uchwala.setParam(QStringLiteral("D"), u == 1 ? QDate(2024, 1, 10) : QDate(2024, u - 1, 1));
    uchwala.setParam(QStringLiteral("K"), u == kOtwarta ? 100 : 1);
    uchwala.setParam(QStringLiteral("NR"), QStringLiteral("%1/2024").arg(u));
    uchwala.execute();
    c.execute(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                             "SELECT 0, ID_JB, '2024', :S, 1, :U FROM KX_S_JB"),
              {{QStringLiteral("S"), u == kOtwarta ? 0 : 9}, {QStringLiteral("U"), u}});
    c.execute(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                             "PRZEPLYW) WITH RECURSIVE n AS (SELECT 1 AS i FROM RDB$DATABASE UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < %1) SELECT 0, bj.IDSPRAW, 0, 600 + MOD(n.i, 12), 60000 + MOD(n.i, 12) * 100 + "
                             "MOD(n.i, 7), 400 + MOD(n.i, 30), '0', 100 + n.i + bj.ID_JB / 100.0, CASE WHEN MOD(n.i, 4) = 0 "
                             "THEN 'D' ELSE 'W' END FROM KX_BUDZET_J bj CROSS JOIN n WHERE bj.ID_UCHWALY = :U")
                  .arg(pozycjiAktu(u)),
              {{QStringLiteral("U"), u}});
  }
  const int o = c.value(QStringLiteral("INSERT INTO KX_BUDZET_O (IDSPRAW, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (0, "
                                       "'2024', 1, 1, :U) RETURNING IDSPRAW"),
                        {{QStringLiteral("U"), kOtwarta}})
                    .toInt();
  c.execute(QStringLiteral("INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) SELECT :O, '2024', IDSPRAW, ID_JB "
                           "FROM KX_BUDZET_J WHERE ID_UCHWALY = :U"),
            {{QStringLiteral("O"), o}, {QStringLiteral("U"), kOtwarta}});
  c.commit();
  return o;
}

// The module's work: the plan page built and opened, every row of the four levels read with
// the amounts its lookups give.
int przezModul(TdtmBudzetO& m) {
  m.OtworzPlanOrganu();
  int wiersze = 0;
  double suma = 0;
  for (db::Dataset* q : std::initializer_list<db::Dataset*>{&m.qryBOrg0, &m.qryBOrgPar, &m.qryBOrgDzial, &m.qryBOrgRozdz})
    for (q->first(); !q->eof(); q->next()) {
      ++wiersze;
      suma += q->fieldByName(QStringLiteral("Plan")).asFloat() + q->fieldByName(QStringLiteral("PlanUb")).asFloat() +
              q->fieldByName(QStringLiteral("PlanWyk")).asFloat() + q->fieldByName(QStringLiteral("PlanZm")).asFloat();
    }
  for (m.qryBOsumy.first(); !m.qryBOsumy.eof(); m.qryBOsumy.next())
    suma += m.qryBOsumy.fieldByName(QStringLiteral("WARTOSC")).asFloat();
  benchmark::DoNotOptimize(suma);
  return wiersze;
}

void wykonaj(db::Statement& s, const db::SqlQuery& q) {
  for (const QString& p : s.paramNames()) s.setParam(p, q.param(p));
  s.execute();
}

// A lookup statement read into a table: the key columns (all but the amount, the last) joined.
struct Odnosnik {
  QStringList kolumny;
  QHash<QString, double> kwoty;
};
Odnosnik odnosnik(db::Connection& c, const db::SqlQuery& q) {
  db::Statement s(c, q.workingSql());
  wykonaj(s, q);
  Odnosnik o;
  for (int k = 0; k + 1 < s.columnCount(); ++k) o.kolumny << s.column(k).name;
  while (s.next()) {
    QStringList klucz;
    for (int k = 0; k + 1 < s.columnCount(); ++k) klucz << s.value(k).toString();
    o.kwoty.insert(klucz.join(u'|'), s.value(s.columnCount() - 1).toDouble());
  }
  return o;
}

// The same statements with the values the module bound, read through db::Statement; each level
// row gets its three amounts from the tables.
int surowo(db::Connection& c, TdtmBudzetO& m) {
  const struct {
    db::SqlQuery *poziom, *plan, *ubr, *wyk;
  } poziomy[] = {{&m.qryBOrg0, &m.qryPlanPoZ, &m.qryUbR, &m.qryPWykZ},
                 {&m.qryBOrgPar, &m.qryPlanPar, &m.qryUbRP, &m.qryPWykP},
                 {&m.qryBOrgDzial, &m.qryPlanDzial, &m.qryUbRD, &m.qryPWykD},
                 {&m.qryBOrgRozdz, &m.qryPlanRozdz, &m.qryUbRR, &m.qryPWykR}};
  int wiersze = 0;
  double suma = 0;
  for (const auto& p : poziomy) {
    const Odnosnik odn[] = {odnosnik(c, *p.plan), odnosnik(c, *p.ubr), odnosnik(c, *p.wyk)};
    db::Statement s(c, p.poziom->workingSql());
    wykonaj(s, *p.poziom);
    const int wartosc = s.columnIndex(QStringLiteral("WARTOSC"));
    while (s.next()) {
      ++wiersze;
      suma += s.value(wartosc).toDouble();
      for (const Odnosnik& o : odn) {
        QStringList klucz;
        for (const QString& k : o.kolumny) klucz << s.value(k).toString();
        suma += o.kwoty.value(klucz.join(u'|'));
      }
    }
  }
  db::Statement sumy(c, m.qryBOsumy.workingSql());
  wykonaj(sumy, m.qryBOsumy);
  while (sumy.next()) suma += sumy.value(QStringLiteral("WARTOSC")).toDouble();
  benchmark::DoNotOptimize(suma);
  c.commit();
  return wiersze;
}

void planOrganu(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("budzeto.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    TdtmMain dm;
    bench::OtworzZaktualizowana(dm, sciezka);
    int wersja = 0;
    const double siew = bench::Czas([&] { wersja = zasiej(dm.DB); });
    const int pozycje = dm.DB.value(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ")).toInt();
    bench::ZalogujWRoku(dm, QStringLiteral("2024"));
    dm.qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), kOtwarta);
    if (!dmBudzetO::OtworzDtmBudzetO()) {
      state.SkipWithError("the overall budget module did not open");
      break;
    }
    TdtmBudzetO& m = *dtmBudzetO();
    m.qryBudzetO.locate(QStringLiteral("IDSPRAW"), wersja);
    m.WczytajPlanyJ();
    m.FPrzeplyw = QStringLiteral("W");
    przezModul(m);  // both sides then read a warm page cache
    double modul = 1e9, bazowe = 1e9;
    int wierszeModulu = 0, wierszeSurowe = 0;
    for (int i = 0; i < kPowtorzenia; ++i) {
      modul = std::min(modul, bench::Czas([&] { wierszeModulu = przezModul(m); }));
      bazowe = std::min(bazowe, bench::Czas([&] { wierszeSurowe = surowo(dm.DB, m); }));
    }
    state.SetIterationTime(modul);
    std::printf("%d units, %d acts, %d positions in the year (seeded in %.1f s), %d plans in the version\n", kJednostki,
                kOtwarta, pozycje, siew, m.FLiczbaWybranych);
    std::printf("\"Licz plan organu\": module %7.1f ms (%d rows of expenses shown), db::Statement %7.1f ms "
                "(%d rows of all flows), ratio %.2f (target: at most 1.5)\n",
                modul * 1000, wierszeModulu, bazowe * 1000, wierszeSurowe, modul / bazowe);
    dmBudzetO::ZwolnijDtmBudzetO();
    dm.DB.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

BENCHMARK(planOrganu)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
