// "Zestawienie zadań ze źródłami finansowania" (kind 5 with "_", by parent task) of the overall
// budget for a county: 300 units, the budget act and an open correction, 20,000 positions of
// property tasks in the overall version of the correction, two financing sources per task. Times
// building and opening the print datasets (every row read) against the same statements with the
// same values read through db::Statement, and prints both times and their ratio. Then times the
// preview's first page: the report "BO/ZadaniaZrodla" laid out whole over those datasets, as the
// preview does before it shows page 1 (detail bands find their master's rows through an index).
#include <benchmark/benchmark.h>

#include <QFile>
#include <cstdio>

#include "bench/BazaBudzetu.h"
#include "bench/BazaKorvexa.h"
#include "korvex/budget/BudzetODrukWykonanie.h"
#include "korvex/budget/BudzetODrukZadania.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/report/Report.h"

namespace {

constexpr int kJednostki = 300;
constexpr int kZadaniaJednostki = 20;
constexpr int kPozycjeJednostki = 67;  // about 20,000 in the version
constexpr int kPowtorzenia = 3;

// Units, their tasks (property, each with a parent task of the unit), the budget act 1 and the
// open correction 2 with one unit-plan version per unit each, the task sources and the overall
// version of act 2. Returns the key of that version.
int zasiej(db::Connection& c) {
  bench::RokIJednostki2024(c, kJednostki);
  const QString zadanie = QStringLiteral(
      "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, TYP_PG, DATA_OD, DATA_DO, DATAH_OD, "
      "DATAH_DO, ID_UCHWALY, ZAD_PARENT, RODZAJ, STATUS_WPI) ");
  c.execute(zadanie + QStringLiteral("SELECT 1000000 + ID_JB, 0, ID_JB, 'N' || ID_JB, 'Zadanie nadrzędne ' || ID_JB, 'W', "
                                     "'P', '2001-01-01', '2080-12-31', '2001-01-01', '2080-12-31', 0, 0, 'M', 0 FROM KX_S_JB"));
  c.execute(zadanie + QStringLiteral("WITH RECURSIVE n AS (SELECT 1 AS i FROM RDB$DATABASE UNION ALL SELECT i + 1 FROM n "
                                     "WHERE i < %1) SELECT jb.ID_JB * 100 + n.i, 0, jb.ID_JB, 'Z' || jb.ID_JB || '.' || "
                                     "n.i, 'Zadanie ' || n.i || ' jednostki ' || jb.ID_JB, 'W', 'P', '2024-01-01', "
                                     "'2024-12-31', '2001-01-01', '2080-12-31', 0, 1000000 + jb.ID_JB, 'M', 0 FROM KX_S_JB "
                                     "jb CROSS JOIN n")
                .arg(kZadaniaJednostki));
  for (int t = 1; t <= 2; ++t)
    c.execute(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA, ID_TYP) VALUES (0, 'W', "
                             ":K, :K, :K, 1)"),
              {{QStringLiteral("K"), QStringLiteral("Z%1").arg(t)}});
  c.execute(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ROKB, ID_ZF, KWOTA, RODZAJ, IDD, ID_UCHWALY) "
                           "SELECT z.ID_ZADANIA, '2024', '2024', zr.ID_ZRFIN, 1000 + MOD(z.ID_ZADANIA, 97), 'P', 0, 1 "
                           "FROM KX_ZADANIA z CROSS JOIN KX_S_ZRFIN zr WHERE z.ZAD_PARENT > 0"));
  bench::AktIKorekta2024(c);
  for (int u = 1; u <= 2; ++u) {
    c.execute(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                             "PRZEPLYW) WITH RECURSIVE n AS (SELECT 1 AS i FROM RDB$DATABASE UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < %1) SELECT 0, bj.IDSPRAW, bj.ID_JB * 100 + 1 + MOD(n.i, %2), 600 + MOD(n.i, 12), "
                             "60000 + MOD(n.i, 12) * 100 + MOD(n.i, 7), 600 + MOD(n.i, 30), '0', 100 + n.i + bj.ID_JB / "
                             "100.0, 'W' FROM KX_BUDZET_J bj CROSS JOIN n WHERE bj.ID_UCHWALY = :U")
                  .arg(u == 1 ? kPozycjeJednostki : kPozycjeJednostki / 3)
                  .arg(kZadaniaJednostki),
              {{QStringLiteral("U"), u}});
  }
  return bench::WersjaOrganuKorekty2024(c);
}

TOpcjeZadan opcje(int wersja) {
  TOpcjeZadan o;
  o.rodzaj = 5;
  o.param = QStringLiteral("g_");
  o.rokB = 2024;
  o.dataUOD = QDate(2024, 6, 1);
  o.kolejU = 100;
  o.idUchwaly = 2;
  o.idSpraw = wersja;
  o.zmiana = true;
  o.zmienione = false;
  o.zadaniaNadrz = true;
  o.wpi = true;
  return o;
}

db::ReadOnlySqlQuery* const* zbiory(TBudzetODrukZadania& d) {
  static db::ReadOnlySqlQuery* l[6];
  l[0] = &d.qryBOZad;
  l[1] = &d.qryBOZadN;
  l[2] = &d.qryBOZrF;
  l[3] = &d.qryBOZrFN;
  l[4] = &d.qryBOZrFSum;
  l[5] = &d.qryBOPoZZad;
  return l;
}

// The template laid out over the datasets of the last build, as the preview opens it.
int podglad(TBudzetODrukZadania& d, int wersja, int& strony) {
  d.Buduj(opcje(wersja));
  report::Report r;
  r.load(bench::Zrodla() + QStringLiteral("/reports/"), QStringLiteral("BO/ZadaniaZrodla"));
  r.setVariable(QStringLiteral("Korekta"), true);
  r.setVariable(QStringLiteral("RokB"), 2024);
  r.setVariable(QStringLiteral("IsZadN"), true);
  r.setVariable(QStringLiteral("UkryjPozZerowe"), false);
  r.setVariable(QStringLiteral("PgFtNum_Start"), 1);
  d.Przypisz(r);
  BudzetODrukWykonanie::RejestrujFunkcje(r, {});
  const report::PreparedReport& p = r.prepare();
  strony = p.pageCount();
  return p.pages.empty() ? 0 : int(p.pages.front().objects.size());
}

// Built, opened and every row read.
int przezModul(TBudzetODrukZadania& d, int wersja) {
  d.Buduj(opcje(wersja));
  int wiersze = 0;
  for (int i = 0; i < 6; ++i) {
    db::ReadOnlySqlQuery& q = *zbiory(d)[i];
    for (q.first(); !q.eof(); q.next()) ++wiersze;
  }
  return wiersze;
}

// The statements the module ran, with its values, read through db::Statement.
int surowo(db::Connection& c, TBudzetODrukZadania& d) {
  int wiersze = 0;
  for (int i = 0; i < 6; ++i) {
    db::ReadOnlySqlQuery& q = *zbiory(d)[i];
    db::Statement s(c, q.workingSql());
    for (const QString& p : s.paramNames()) s.setParam(p, q.param(p));
    s.execute();
    while (s.next()) ++wiersze;
  }
  c.commit();
  return wiersze;
}

void zestawienieZadan(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("budzetodruk.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    TdtmMain dm;
    bench::OtworzZaktualizowana(dm, sciezka);
    int wersja = 0;
    const double siew = bench::Czas([&] { wersja = zasiej(dm.DB); });
    const int pozycje = dm.DB.value(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ")).toInt();
    TBudzetODrukZadania d(dm.DB);
    przezModul(d, wersja);  // both sides then read a warm page cache
    double modul = 1e9, bazowe = 1e9;
    int wierszeModulu = 0, wierszeSurowe = 0;
    for (int i = 0; i < kPowtorzenia; ++i) {
      modul = std::min(modul, bench::Czas([&] { wierszeModulu = przezModul(d, wersja); }));
      bazowe = std::min(bazowe, bench::Czas([&] { wierszeSurowe = surowo(dm.DB, d); }));
    }
    state.SetIterationTime(modul);
    std::printf("%d units, %d positions in the year (seeded in %.1f s)\n", kJednostki, pozycje, siew);
    std::printf("kind 5 with sources by parent task: datasets %7.1f ms (%d rows), db::Statement %7.1f ms (%d rows), "
                "ratio %.2f\n",
                modul * 1000, wierszeModulu, bazowe * 1000, wierszeSurowe, modul / bazowe);
    int strony = 0, obiekty = 0;
    const double druk = bench::Czas([&] { obiekty = podglad(d, wersja, strony); });
    std::printf("preview of \"BO/ZadaniaZrodla\": datasets built and %d pages laid out in %.1f ms, first page %d "
                "objects\n",
                strony, druk * 1000, obiekty);
    dm.DB.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

BENCHMARK(zestawienieZadan)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
