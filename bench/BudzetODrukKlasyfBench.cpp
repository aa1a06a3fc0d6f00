// "Wydatki w układzie klasyfikacji budżetowej" (kind 2) with the letters 1, M and R for a county:
// 250 units, the budget act and an open correction, about 250,000 positions in the year, twelve
// paragraph groups (the current-spending group among them). Times building and opening the print
// datasets (every row read, lookups included) against the same statements with the same values read
// through db::Statement, and prints both times and their ratio (aim: within 1.5). Then times the
// preview: the report "BO/Wydatki" laid out whole over those datasets.
#include <benchmark/benchmark.h>

#include <QFile>
#include <cstdio>

#include "bench/BazaBudzetu.h"
#include "bench/BazaKorvexa.h"
#include "korvex/budget/BudowaDrukuBO.h"
#include "korvex/budget/BudzetODrukWykonanie.h"
#include "korvex/shell/dtmMain.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/report/Report.h"

namespace {

constexpr int kJednostki = 250;
constexpr int kZadaniaJednostki = 20;
constexpr int kPozycjePlanu = 800;    // per unit in the budget act
constexpr int kPozycjeZmiany = 200;   // per unit in the correction
constexpr int kGrupy = 12;
constexpr int kPowtorzenia = 3;

// Units and tasks (every tenth in the county part), paragraph groups 600..629 in twelve groups
// (group 1 is the current-spending group 'B000'), the budget act 1 (adopted) and the open
// correction 2 with one unit-plan version per unit, and the overall version of act 2. Returns its key.
int zasiej(db::Connection& c) {
  bench::RokIJednostki2024(c, kJednostki);
  c.execute(QStringLiteral(
                "INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, TYP_PG, DATA_OD, DATA_DO, "
                "DATAH_OD, DATAH_DO, ID_UCHWALY, ZAD_PARENT, RODZAJ, STATUS_WPI) "
                "WITH RECURSIVE n AS (SELECT 1 AS i FROM RDB$DATABASE UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "SELECT jb.ID_JB * 100 + n.i, 0, jb.ID_JB, 'Z' || jb.ID_JB || '.' || n.i, 'Zadanie ' || n.i, 'W', "
                "CASE WHEN MOD(n.i, 10) = 0 THEN 'P' ELSE 'G' END, '2024-01-01', '2024-12-31', '2001-01-01', "
                "'2080-12-31', 0, 0, 'B', 0 FROM KX_S_JB jb CROSS JOIN n")
                .arg(kZadaniaJednostki));
  for (int g = 1; g <= kGrupy; ++g) {
    c.execute(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_R, LEVEL_GRP, KOD_0, "
                             "RODZAJ, ROK_OD, ROK_DO, DATA_OD, DATA_DO, PAR4GSET) VALUES (:ID, 'W', :K, :N, :K, 1, :K0, 0, "
                             "'2000', '2080', '2000-01-01', '2080-12-31', '0123456789')"),
              {{QStringLiteral("ID"), 900 + g},
               {QStringLiteral("K"), QStringLiteral("G%1").arg(g, 2, 10, QLatin1Char('0'))},
               {QStringLiteral("N"), QStringLiteral("Grupa %1").arg(g)},
               {QStringLiteral("K0"), g == 1 ? QStringLiteral("B000") : QStringLiteral("X%1").arg(g)}});
    for (int p = 600 + (g - 1) * 30 / kGrupy; p < 600 + g * 30 / kGrupy; ++p)
      c.execute(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :ID, "
                               "'2000-01-01', '2080-12-31', 0)"),
                {{QStringLiteral("P"), QString::number(p)}, {QStringLiteral("ID"), 900 + g}});
  }
  bench::AktIKorekta2024(c);
  for (int u = 1; u <= 2; ++u) {
    c.execute(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                             "PRZEPLYW) WITH RECURSIVE n AS (SELECT 1 AS i FROM RDB$DATABASE UNION ALL SELECT i + 1 FROM n "
                             "WHERE i < %1) SELECT 0, bj.IDSPRAW, bj.ID_JB * 100 + 1 + MOD(n.i, %2), 600 + MOD(n.i, 12), "
                             "60000 + MOD(n.i, 12) * 100 + MOD(n.i, 7), 600 + MOD(n.i, 30), MOD(n.i, 3), "
                             "CASE WHEN :U = 2 AND MOD(n.i, 4) = 0 THEN -1 ELSE 1 END * (100 + n.i + bj.ID_JB / 100.0), "
                             "'W' FROM KX_BUDZET_J bj CROSS JOIN n WHERE bj.ID_UCHWALY = :U")
                  .arg(u == 1 ? kPozycjePlanu : kPozycjeZmiany)
                  .arg(kZadaniaJednostki),
              {{QStringLiteral("U"), u}});
  }
  return bench::WersjaOrganuKorekty2024(c, QStringLiteral("WHERE ID_UCHWALY = 2"));
}

void opcje(TBudowaDrukuBO& b, int wersja) {
  TOpcjeDrukuBO& o = b.O;
  o.rodzaj = 2;
  o.param = QStringLiteral("g1MR");
  o.rokB = 2024;
  o.dataU = o.dataUOD = QDate(2024, 6, 1);
  o.kolejU = 100;
  o.idUchwaly = 2;
  o.typSpr = QStringLiteral("KP");
  o.podtyp = 2;
  o.idSpraw = wersja;
  o.poziom = QStringLiteral("dział, rozdział, grupa paragrafów, paragraf");
  o.poziomIndeks = 3;
}

void buduj(TBudowaDrukuBO& b, int wersja) {
  opcje(b, wersja);
  b.Przygotuj();
  b.BudujRodzaj();
  b.PoBudowie();
}

// Every open query of the run, lookups and reference queries included.
QList<db::SqlQuery*> otwarte(TBudowaDrukuBO& b) {
  QList<db::SqlQuery*> l;
  for (db::SqlQuery* q : std::initializer_list<db::SqlQuery*>{
           &b.qryBO, &b.qryBOPR, &b.qryBOx, &b.qryBOx1, &b.qryBOxz, &b.qryBOxGrP, &b.qryBOxGrP0, &b.qryBOxGrPSum,
           &b.qryBOxGrPSumU, &b.qryBOr, &b.qryBOZrF, &b.qryBOZrFSum, &b.qryBOPoZ, &b.qryBOPoZD, &b.qryBOPoZR,
           &b.qryBOPoZRZ, &b.qryBOPoZP, &b.qryBOPoZPJB, &b.qryBOPoZJB, &b.qryBOPoZSum, &b.qryBOPoZKodZ,
           &b.qryBOPoZKodZN, &b.R.qryBOxU, &b.R.qryBOxPWyk, &b.R.qryBOUbR, &b.R.qryBOPWyk})
    if (q->isActive()) l << q;
  return l;
}

// Built, opened and every row of the main query read with its lookup fields.
int przezModul(TBudowaDrukuBO& b, int wersja) {
  buduj(b, wersja);
  int wiersze = 0;
  for (b.qryBO.first(); !b.qryBO.eof(); b.qryBO.next()) {
    for (int i = 0; i < b.qryBO.fieldCount(); ++i) (void)b.qryBO.field(i).value();
    ++wiersze;
  }
  for (db::SqlQuery* q : otwarte(b))
    if (q != &b.qryBO)
      for (q->first(); !q->eof(); q->next()) ++wiersze;
  return wiersze;
}

// The statements the run opened, with its values, read through db::Statement.
int surowo(db::Connection& c, TBudowaDrukuBO& b) {
  int wiersze = 0;
  for (db::SqlQuery* q : otwarte(b)) {
    db::Statement s(c, q->workingSql());
    for (const QString& p : s.paramNames()) s.setParam(p, q->param(p));
    s.execute();
    while (s.next()) ++wiersze;
  }
  c.commit();
  return wiersze;
}

int podglad(TBudowaDrukuBO& b, int wersja, int& strony) {
  buduj(b, wersja);
  report::Report r;
  r.load(bench::Zrodla() + QStringLiteral("/reports/"), QStringLiteral("BO/Wydatki"));
  r.setVariable(QStringLiteral("Korekta"), true);
  r.setVariable(QStringLiteral("RokB"), 2024);
  r.setVariable(QStringLiteral("UkryjPozZerowe"), false);
  r.setVariable(QStringLiteral("PgFtNum_Start"), 1);
  b.Przypisz(r);
  BudzetODrukWykonanie::RejestrujFunkcje(r, {});
  const report::PreparedReport& p = r.prepare();
  strony = p.pageCount();
  return p.pages.empty() ? 0 : int(p.pages.front().objects.size());
}

void wydatkiKlasyfikacja(benchmark::State& state) {
  for (auto _ : state) {
    const QString sciezka = bench::NowaBazaBazowa(QStringLiteral("budzetodrukklasyf.fdb"));
    bench::OdpowiedzTak odpowiedzi;
    gui::MessageBoxScope zakres(odpowiedzi);
    TdtmMain dm;
    bench::OtworzZaktualizowana(dm, sciezka);
    int wersja = 0;
    const double siew = bench::Czas([&] { wersja = zasiej(dm.DB); });
    const int pozycje = dm.DB.value(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ")).toInt();
    TdtmBudzetODruk ref(dm.DB);
    TBudowaDrukuBO b(dm.DB, ref);
    przezModul(b, wersja);  // both sides then read a warm page cache
    double modul = 1e9, bazowe = 1e9;
    int wierszeModulu = 0, wierszeSurowe = 0;
    for (int i = 0; i < kPowtorzenia; ++i) {
      modul = std::min(modul, bench::Czas([&] { wierszeModulu = przezModul(b, wersja); }));
      bazowe = std::min(bazowe, bench::Czas([&] { wierszeSurowe = surowo(dm.DB, b); }));
    }
    state.SetIterationTime(modul);
    std::printf("%d units, %d positions in the year (seeded in %.1f s)\n", kJednostki, pozycje, siew);
    std::printf("kind 2 with 1, M, R: datasets %7.1f ms (%d rows), db::Statement %7.1f ms (%d rows), ratio %.2f\n",
                modul * 1000, wierszeModulu, bazowe * 1000, wierszeSurowe, modul / bazowe);
    int strony = 0, obiekty = 0;
    const double druk = bench::Czas([&] { obiekty = podglad(b, wersja, strony); });
    std::printf("preview of \"BO/Wydatki\": datasets built and %d pages laid out in %.1f ms, first page %d objects\n",
                strony, druk * 1000, obiekty);
    dm.DB.close();
    QFile::remove(sciezka);
  }
}

}  // namespace

BENCHMARK(wydatkiKlasyfikacja)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

int main(int argc, char** argv) { return bench::UruchomBenchmarki(argc, argv); }
