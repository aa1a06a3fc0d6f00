// The task prints of the overall budget (kinds 5, 7 and 13) on a seeded database.
//
// Unit A (type U), sources Z1 and Z2. Tasks (valid 2001-2080): 80 "M1" property, investment-plan
// flag 1, parent 90 "N1"; 81 "M2" property, flag 0, parent 90; 82 "B1" current, flag 0.
// Acts of 2024: 1 plan 15 Jan; 2 change 1 Mar. Overall version 1 holds v1, version 2 holds v2.
//   v1 (act 1): W 600 60095 605 M1 1000 (source share Z1 1000), W 600 60095 605 M2 300,
//               W 750 75023 421 B1 50
//   v2 (act 2): W 600 60095 605 M2 200
// Task sources (own entries, IDD 0, act 1): M1 Z1 P 2024 700, M1 Z2 P 2025 300, M1 Z1 U 2023 100,
// M2 Z2 P 2024 500.
// 2010: plan act 3 of 10 Jan 2010, overall version 3 holding v3: W 605 M1 10, W 605 M2 20.
#include <gtest/gtest.h>

#include <cmath>

#include "korvex/budget/BudzetODrukZadania.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/report/Report.h"

namespace {

// Seeds the data of the file header once per test. Each helper commits its own inserts except
// zrodlo and sql, and druk is built only after all seeding.
class DrukZadan : public kxtest::BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    // Source ids come back through RETURNING into zf[1] and zf[2]; zf[0] is never set and stays 0.
    for (int t = 1; t <= 2; ++t)
      zf[t] = DB().value(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA, ID_TYP) "
                                        "VALUES (0, 'W', :K, :K, :K, 1) RETURNING ID_ZRFIN"),
                         {{QStringLiteral("K"), QStringLiteral("Z%1").arg(t)}})
                  .toInt();
    DB().commit();
    // Task 90 is seeded before 80 and 81, which name it as parent. The last argument becomes
    // STATUS_WPI, set to 1 only on 80.
    zadanie(90, "N1", 0, "M", 0);
    zadanie(80, "M1", 90, "M", 1);
    zadanie(81, "M2", 90, "M", 0);
    zadanie(82, "B1", 0, "B", 0);
    akt(1, "KX", QDate(2024, 1, 15), 1, "2024");
    akt(2, "KP", QDate(2024, 3, 1), 100, "2024");
    // Act 3 lies in 2010, so the kind 7 and 13 prints can be checked before 2011.
    akt(3, "KX", QDate(2010, 1, 10), 1, "2010");
    const int v1 = plan(1, "2024");
    // i1 is kept to tie M1's 1000 source share to this exact position.
    const int i1 = linia(v1, "600", "60095", "605", 1000, 80);
    linia(v1, "600", "60095", "605", 300, 81);
    linia(v1, "750", "75023", "421", 50, 82);
    const int v2 = plan(2, "2024");
    linia(v2, "600", "60095", "605", 200, 81);
    const int v3 = plan(3, "2010");
    linia(v3, "600", "60095", "605", 10, 80);
    linia(v3, "600", "60095", "605", 20, 81);
    zrodlo(80, 1, "P", "2024", 0, 700);
    zrodlo(80, 2, "P", "2025", 0, 300);
    zrodlo(80, 1, "U", "2023", 0, 100);
    zrodlo(81, 2, "P", "2024", 0, 500);
    // This is the only source row with a position id; the KWOTA_POZ and qryBOx1 columns show its
    // 1000.
    zrodlo(80, 1, "P", "2024", i1, 1000);
    // Overall versions 1 to 3 each hold one unit version and are numbered like their acts, which
    // opcje relies on when it sets idSpraw to the act id.
    for (auto [o, v] : {std::pair{1, v1}, std::pair{2, v2}, std::pair{3, v3}})
      sql(QStringLiteral("INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) VALUES (:O, '2024', :V, :JB)"),
          {{QStringLiteral("O"), o}, {QStringLiteral("V"), v}, {QStringLiteral("JB"), a}});
    druk = std::make_unique<TBudzetODrukZadania>(DB());
  }
  void TearDown() override {
    // The print object is dropped before the base fixture tears the database down.
    druk.reset();
    BudzetJDbTest::TearDown();
  }
  void zadanie(int id, const char* kod, int rodzic, const char* rodzaj, int wpi) {
    zasiew().zadanie({.id = id,
                      .jb = a,
                      .kod = QString::fromLatin1(kod),
                      .rodzaj = QString::fromLatin1(rodzaj),
                      .typPG = QStringLiteral("G"),
                      .rodzic = rodzic,
                      .inne = {{QStringLiteral("STATUS_WPI"), wpi}}});
    DB().commit();
  }
  int plan(int uchw, const char* rok) {
    const int v = zasiew().plan({.jb = a, .uchwala = uchw, .rok = QString::fromLatin1(rok)}).idSpraw();
    DB().commit();
    return v;
  }
  int linia(int v, const char* dzial, const char* rozdz, const char* par, double kwota, int zad) {
    const int idd = zasiew()
                        .linia({.plan = v,
                                .zadanie = zad,
                                .dzial = QString::fromLatin1(dzial),
                                .rozdzial = QString::fromLatin1(rozdz),
                                .par = QString::fromLatin1(par),
                                .wartosc = kwota})
                        .idd();
    DB().commit();
    return idd;
  }
  void zrodlo(int zad, int z, const char* rodzaj, const char* rok, int idd, double kwota) {
    // Inserts without a commit. Every source row names act 1 and budget year 2024, whatever its
    // own year.
    sql(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ROKB, ID_ZF, KWOTA, RODZAJ, IDD, ID_UCHWALY) VALUES "
                       "(:Z, :R, '2024', :ZF, :K, :RZ, :IDD, 1)"),
        {{QStringLiteral("Z"), zad}, {QStringLiteral("R"), QString::fromLatin1(rok)}, {QStringLiteral("ZF"), zf[z]},
         {QStringLiteral("K"), kwota}, {QStringLiteral("RZ"), QString::fromLatin1(rodzaj)},
         {QStringLiteral("IDD"), idd}});
  }
  // Maps act 1, 2 or 3 to the budget year, date and order seeded for it. Only act 2 is a change,
  // and only it gets order 100.
  TOpcjeZadan opcje(int rodzaj, const char* param, int uchwala) {
    TOpcjeZadan o;
    o.rodzaj = rodzaj;
    o.param = QString::fromLatin1(param);
    o.rokB = uchwala == 3 ? 2010 : 2024;
    o.dataUOD = uchwala == 1 ? QDate(2024, 1, 15) : uchwala == 2 ? QDate(2024, 3, 1) : QDate(2010, 1, 10);
    o.kolejU = uchwala == 2 ? 100 : 1;
    o.idUchwaly = uchwala;
    o.idSpraw = uchwala;
    o.zmiana = uchwala == 2;
    return o;
  }
  // "code:field" -> value of every row, summed per code
  static QMap<QString, double> wiersze(db::Dataset& q, const char* kod, const char* pole) {
    QMap<QString, double> m;
    for (q.first(); !q.eof(); q.next())
      m[q.fieldByName(QString::fromLatin1(kod)).asString().trimmed()] += q.fieldByName(QString::fromLatin1(pole)).asFloat();
    return m;
  }

  int a = 0;
  int zf[3] = {};
  std::unique_ptr<TBudzetODrukZadania> druk;
};

using SumyZadan = QMap<QString, double>;

// Kind 5 with "gW" lists expense positions by task; wpi and zmienione choose whether flagged tasks
// and unchanged tasks show.
TEST_F(DrukZadan, TaskListByUnit) {
  struct TPrzypadek {
    const char* opis;
    int uchwala;
    bool wpi, zmienione;
    const char* pole;
    SumyZadan oczekiwane;
  };
  // Without wpi, M1 (the only task with flag 1) drops out. For act 2, "Zmienione" leaves only M2's
  // increase of 200. With all positions, M2 shows 300 + 200 = 500 in WARTOSC and 300 in Plan, the
  // plan before.
  const TPrzypadek przypadki[] = {
      {"plan without investment-plan tasks", 1, false, true, "WARTOSC", {{"M2", 300}, {"B1", 50}}},
      {"plan with them", 1, true, true, "WARTOSC", {{"M1", 1000}, {"M2", 300}, {"B1", 50}}},
      {"change, changed only", 2, true, true, "Zwiekszenie", {{"M2", 200}}},
      {"change, all positions", 2, true, false, "WARTOSC", {{"M1", 1000}, {"M2", 500}, {"B1", 50}}},
      {"change, all positions: plan before", 2, true, false, "Plan", {{"M1", 1000}, {"M2", 300}, {"B1", 50}}},
  };
  for (const TPrzypadek& p : przypadki) {
    TOpcjeZadan o = opcje(5, "gW", p.uchwala);
    o.wpi = p.wpi;
    o.zmienione = p.zmienione;
    druk->Buduj(o);
    EXPECT_EQ(wiersze(druk->qryBOZad, "KOD_Z", p.pole), p.oczekiwane) << p.opis;
  }
  // chosen unit types are bound keys: an unknown type leaves nothing
  TOpcjeZadan o = opcje(5, "gW", 1);
  // Unit A is type U, so a chosen type X matches no unit and the list is empty rather than
  // unfiltered.
  o.typyJ.klucze = {QStringLiteral("X")};
  druk->Buduj(o);
  EXPECT_TRUE(wiersze(druk->qryBOZad, "KOD_Z", "WARTOSC").isEmpty());
}

// With "g_" and wpi only the property tasks M1 and M2 appear; B1 waits for biezace.
TEST_F(DrukZadan, TaskListWithSources) {
  TOpcjeZadan o = opcje(5, "g_", 1);
  o.wpi = true;
  druk->Buduj(o);
  EXPECT_EQ(wiersze(druk->qryBOZad, "KOD_Z", "WARTOSC"), (SumyZadan{{"M1", 1000}, {"M2", 300}}));
  auto zrodla = [&](db::Dataset& q, const char* pole) {
    SumyZadan m;
    for (q.first(); !q.eof(); q.next())
      m[q.fieldByName(QStringLiteral("KOD_ZRFIN")).asString().trimmed() + u'/' +
        (q.findField(QStringLiteral("KOD_Z")) ? q.fieldByName(QStringLiteral("KOD_Z")).asString().trimmed() : QString())] +=
          q.fieldByName(QString::fromLatin1(pole)).asFloat();
    return m;
  };
  // KWOTA_P0 takes only the P amounts of 2024, so Z2/M1 (whose 300 is for 2025) shows 0. KWOTA_P1
  // adds 2025 and gives 300. KWOTA_POZ holds only the position-tied 1000. The sum rows give Z2 =
  // 300 + 500 = 800.
  EXPECT_EQ(zrodla(druk->qryBOZrF, "KWOTA_P0"), (SumyZadan{{"Z1/M1", 700}, {"Z2/M1", 0}, {"Z2/M2", 500}}));
  EXPECT_EQ(zrodla(druk->qryBOZrF, "KWOTA_P1"), (SumyZadan{{"Z1/M1", 700}, {"Z2/M1", 300}, {"Z2/M2", 500}}));
  EXPECT_EQ(zrodla(druk->qryBOZrF, "KWOTA_POZ"), (SumyZadan{{"Z1/M1", 1000}, {"Z2/M1", 0}, {"Z2/M2", 0}}));
  EXPECT_EQ(zrodla(druk->qryBOZrFSum, "KWOTA_P1"), (SumyZadan{{"Z1/", 700}, {"Z2/", 800}}));
  // current tasks too; by parent task the parent's sources run, per division and chapter
  o.biezace = true;
  o.zadaniaNadrz = true;
  druk->Buduj(o);
  EXPECT_EQ(wiersze(druk->qryBOZad, "KOD_Z", "WARTOSC"), (SumyZadan{{"M1", 1000}, {"M2", 300}, {"B1", 50}}));
  // (the current task without a parent sums into an empty parent no task links to)
  EXPECT_EQ(wiersze(druk->qryBOZadN, "KOD_Z", "WARTOSC"), (SumyZadan{{"N1", 1300}, {"", 50}}));
  EXPECT_EQ(zrodla(druk->qryBOZrFN, "KWOTA_P1"), (SumyZadan{{"Z1/N1", 700}, {"Z2/N1", 800}}));
  // "Zmienione" on a change keeps only the tasks changed by it
  o = opcje(5, "g_", 2);
  o.wpi = true;
  druk->Buduj(o);
  EXPECT_EQ(wiersze(druk->qryBOZad, "KOD_Z", "Zwiekszenie"), (SumyZadan{{"M2", 200}}));
  // Plan shows M2 before the change, 300, beside its increase of 200.
  EXPECT_EQ(wiersze(druk->qryBOZad, "KOD_Z", "Plan"), (SumyZadan{{"M2", 300}}));
}

// A task with two positions in one chapter still counts each of its source amounts once.
TEST_F(DrukZadan, SourcesOfATaskWithSeveralPositionsCountOnce) {
  // v1 is looked up by its act because SetUp keeps no member for it.
  const int v1 = DB().value(QStringLiteral("SELECT IDSPRAW FROM KX_BUDZET_J WHERE ID_UCHWALY = 1")).toInt();
  // A second M1 position of 400, in the same division and chapter but on paragraph 606.
  linia(v1, "600", "60095", "606", 400, 80);
  auto zrodla = [](db::Dataset& q, const char* pole) {
    SumyZadan m;
    for (q.first(); !q.eof(); q.next())
      m[q.fieldByName(QStringLiteral("KOD_ZRFIN")).asString().trimmed() + u'/' +
        (q.findField(QStringLiteral("KOD_Z")) ? q.fieldByName(QStringLiteral("KOD_Z")).asString().trimmed() : QString())] +=
          q.fieldByName(QString::fromLatin1(pole)).asFloat();
    return m;
  };
  struct TPrzypadek {
    db::Dataset* zbior;
    const char* pole;
    SumyZadan oczekiwane;
  };
  TOpcjeZadan o = opcje(5, "g_", 1);
  o.wpi = true;
  o.biezace = true;
  o.zadaniaNadrz = true;
  druk->Buduj(o);
  // Source amounts stay as they were without the extra position, not doubled. KWOTA_P for Z1/M1 is
  // 700 for 2024 plus the position-tied 1000 = 1700, and KWOTA_U keeps the single 2023 amount of
  // 100. Only qryBOZad sums positions: M1 = 1000 + 400 = 1400.
  const TPrzypadek przypadki[] = {
      {&druk->qryBOZrF, "KWOTA_U", {{"Z1/M1", 100}, {"Z2/M1", 0}, {"Z2/M2", 0}}},
      {&druk->qryBOZrF, "KWOTA_P", {{"Z1/M1", 1700}, {"Z2/M1", 300}, {"Z2/M2", 500}}},
      {&druk->qryBOZrF, "KWOTA_P0", {{"Z1/M1", 700}, {"Z2/M1", 0}, {"Z2/M2", 500}}},
      {&druk->qryBOZrF, "KWOTA_Pn", {{"Z1/M1", 0}, {"Z2/M1", 0}, {"Z2/M2", 0}}},
      {&druk->qryBOZrF, "KWOTA_POZ", {{"Z1/M1", 1000}, {"Z2/M1", 0}, {"Z2/M2", 0}}},
      {&druk->qryBOZrFN, "KWOTA_P1", {{"Z1/N1", 700}, {"Z2/N1", 800}}},
      {&druk->qryBOZrFN, "KWOTA_U", {{"Z1/N1", 100}, {"Z2/N1", 0}}},
      {&druk->qryBOZrFSum, "KWOTA_P1", {{"Z1/", 700}, {"Z2/", 800}}},
      {&druk->qryBOZrFSum, "KWOTA_P", {{"Z1/", 1700}, {"Z2/", 800}}},
      {&druk->qryBOZrFSum, "KWOTA_POZ", {{"Z1/", 1000}, {"Z2/", 0}}},
  };
  for (const TPrzypadek& p : przypadki) EXPECT_EQ(zrodla(*p.zbior, p.pole), p.oczekiwane) << p.pole;
  EXPECT_EQ(wiersze(druk->qryBOZad, "KOD_Z", "WARTOSC"), (SumyZadan{{"M1", 1400}, {"M2", 300}, {"B1", 50}}));
}

// In 2024 both kinds list M1 and M2. For act 3 in 2010, kind 7 keeps only M1, which has flag 1,
// and kind 13 keeps only M2, which has flag 0.
TEST_F(DrukZadan, InvestmentTasks) {
  struct TPrzypadek {
    const char* opis;
    int rodzaj;
    const char* param;
    int uchwala;
    const char* pole;
    SumyZadan oczekiwane;
  };
  // KWOTA_P1 of M1 is 700 + 300 over 2024 and 2025; KWOTA_RAZEM also adds the 2023 U amount,
  // giving 1100.
  const TPrzypadek przypadki[] = {
      {"sources by year", 7, "g", 1, "KWOTA_P0", {{"M1", 700}, {"M2", 500}}},
      {"sources by year", 7, "g", 1, "KWOTA_P1", {{"M1", 1000}, {"M2", 500}}},
      {"sources by year", 7, "g", 1, "KWOTA_U", {{"M1", 100}, {"M2", 0}}},
      {"from 2011 the same tasks", 13, "g", 1, "KWOTA_RAZEM", {{"M1", 1100}, {"M2", 500}}},
      {"plan of the tasks", 7, "g_", 1, "WARTOSC", {{"M1", 1000}, {"M2", 300}}},
      {"plan of the tasks", 13, "g_", 1, "WARTOSC", {{"M1", 1000}, {"M2", 300}}},
      {"before 2011 the flag splits", 7, "g_", 3, "WARTOSC", {{"M1", 10}}},
      {"before 2011 the flag splits", 13, "g_", 3, "WARTOSC", {{"M2", 20}}},
  };
  for (const TPrzypadek& p : przypadki) {
    druk->Buduj(opcje(p.rodzaj, p.param, p.uchwala));
    EXPECT_EQ(wiersze(druk->qryBOr, "KOD_Z", p.pole), p.oczekiwane) << p.opis << " " << p.rodzaj << " " << p.pole;
  }
  druk->Buduj(opcje(7, "g", 1));
  // Z2 sums M1's 300 for 2025 and M2's 500.
  EXPECT_EQ(wiersze(druk->qryBOZrF, "KOD_ZRFIN", "KWOTA_P"), (SumyZadan{{"Z1", 700}, {"Z2", 800}}));
  EXPECT_EQ(wiersze(druk->qryBO, "KOD_Z", "WARTOSC"), (SumyZadan{{"M1", 1000}, {"M2", 300}}));
  druk->Buduj(opcje(13, "g_", 1));
  // Only Z1's position-tied share of 1000 reaches qryBOx1.
  EXPECT_EQ(wiersze(druk->qryBOx1, "KOD_ZRFIN", "KWOTA"), (SumyZadan{{"Z1", 1000}}));
  // After the kind 13 run, Zbiory maps the template dataset names to qryBOr and qryBOx.
  EXPECT_EQ(druk->Zbiory.value(QStringLiteral("frDBDataSet3")), &druk->qryBOr);
  EXPECT_EQ(druk->Zbiory.value(QStringLiteral("frDBDataSet2")), &druk->qryBOx);
}

// Every template of the task prints on the fixture: the tasks and sums on the pages, change
// columns for a correction only.
TEST_F(DrukZadan, TemplatesPrintTheTasksAndSums) {
  struct TPrzypadek {
    const char* szablon;
    int rodzaj;
    const char* param;
    int uchwala;
    bool nadrz;
    std::vector<const char*> sa, brak;
    bool wszystkie = false;  // "Pokaż pozycje planu": "Wszystkie " instead of "Zmienione"
  };
  // "350,00" is M2 300 + B1 50. In the parent run, "1 300,00" is N1's sum and "800,00" is Z2's
  // sources. For kind 7, "1 100,00" is M1's 700 + 300 + 100 and "1 600,00" adds M2's 500.
  const TPrzypadek przypadki[] = {
      {"BO/Zadania", 5, "gW", 1, false, {"M2", "B1", "300,00", "350,00", "Plan"}, {"Zwiększenie", "M1"}},
      // "Zmienione": the act's rows only, yet the plan before and after it come from the earlier acts
      {"BO/Zadania", 5, "gW", 2, false, {"M2", "Zwiększenie", "200,00", "Plan po zmianach", "300,00", "500,00"}, {"B1"}},
      {"BO/ZadaniaZrodla", 5, "g_", 1, true,
       {"M1", "Zadania nadrzędne", "N1", "1 300,00", "Z1", "Razem według źródeł finansowania", "plan do 2025", "800,00"},
       {}},
      {"BO/ZadaniaZrodla", 5, "g_", 1, false, {"M2", "Z2 Z2"}, {"N1", "M1"}},
      // with the sources the rows always hold the earlier acts too: the plan before and after
      // are right with either setting
      {"BO/ZadaniaZrodla", 5, "g_", 2, false,
       {"M2", "Plan przed zmianą", "300,00", "Zwiększenie", "200,00", "Plan po zmianach", "500,00"}, {"B1"}},
      {"BO/ZadaniaZrodla", 5, "g_", 2, false,
       {"M2", "Plan przed zmianą", "300,00", "Zwiększenie", "200,00", "Plan po zmianach", "500,00"}, {"B1"}, true},
      {"BO/ZadaniaInw", 7, "g", 1, false, {"M1", "M2", "plan do 2025", "1 100,00", "1 600,00", "Z2"}, {"B1"}},
      {"BO/ZadaniaInwZrodla", 13, "g_", 1, false, {"M1", "600 60095 6050", "w tym źródło Z1", "1 000,00", "1 300,00"}, {"B1"}},
  };
  for (const TPrzypadek& p : przypadki) {
    TOpcjeZadan o = opcje(p.rodzaj, p.param, p.uchwala);
    o.zadaniaNadrz = p.nadrz;
    // Flagged tasks are kept for kinds 7 and 13 and for parent-task runs, while plain kind-5 runs
    // leave M1 out, as the first case expects.
    o.wpi = p.rodzaj != 5 || p.nadrz;
    o.zmienione = !p.wszystkie;
    druk->Buduj(o);
    report::Report r;
    r.load(kxtest::korvexSourceDir() + QStringLiteral("/reports/"), QString::fromLatin1(p.szablon));
    druk->Przypisz(r);
    // The variables are set after Przypisz binds the datasets and before prepare lays out the
    // pages.
    r.setVariable(QStringLiteral("Korekta"), o.zmiana);
    r.setVariable(QStringLiteral("TylkoZmiany"), !o.zmienione);
    r.setVariable(QStringLiteral("RokB"), o.rokB);
    r.setVariable(QStringLiteral("IsZadN"), p.nadrz);
    r.setVariable(QStringLiteral("UkryjPozZerowe"), false);
    r.setVariable(QStringLiteral("PgFtNum_Start"), 1);
    r.prepare();
    QStringList teksty;
    for (const auto& s : r.prepared().pages)
      for (const auto& ob : s.objects) teksty << ob.text;
    // Texts are joined with '|', so "Z2 Z2" must stand inside one printed object.
    const QString calosc = teksty.join(u'|');
    for (const char* t : p.sa) EXPECT_TRUE(calosc.contains(QString::fromUtf8(t))) << p.szablon << " " << p.uchwala << " lacks " << t;
    // Every run without parent tasks must also lack their section heading.
    if (!p.nadrz) {
      EXPECT_FALSE(calosc.contains(QStringLiteral("Zadania nadrzędne"))) << p.szablon;
    }
    for (const char* t : p.brak) EXPECT_FALSE(calosc.contains(QString::fromUtf8(t))) << p.szablon << " " << p.uchwala << " has " << t;
  }
}

}  // namespace
