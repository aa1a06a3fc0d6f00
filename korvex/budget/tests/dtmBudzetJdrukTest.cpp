// The unit-plan print data on a seeded database: a plan resolution (KX) with its adopted version
// and a correction (KP) with a working version; the datasets each variant binds, their rows and
// sums.
#include <gtest/gtest.h>

#include "korvex/budget/dtmBudzetJdruk.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

using namespace kxtest;

namespace {

class BudzetJdrukTest : public BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    jb = jednostka(QStringLiteral("JB1"));
    uchwala(1, "KX", QDate(2024, 1, 10), 1);
    uchwala(2, "KP", QDate(2024, 3, 1), 2);
    plan = wersja(jb, 1, 9, 1, 1000);
    pozycjaD(plan, 5000);
    korekta = wersja(jb, 2, 1, 1, -200);
    pozycja(korekta, 300, QStringLiteral("430"));
    DB().commit();
    // one paragraph group holding 421
    grupa = DB().value(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, DATA_DO, "
                                      "PARENT, KOD_R, LEVEL_GRP, KOD_0, ROK_OD, ROK_DO, RODZAJ, PAR4G, PAR4GSET, WPF) VALUES "
                                      "(0, 'W', 'G1', 'Zakupy', '2001-01-01', '2080-12-31', 0, 'G1', 0, 'B100', '2001', "
                                      "'2080', 0, 0, '0123456789', 'N') RETURNING ID_GRPAR"))
                .toInt();
    sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES ('421', :G, '2001-01-01', "
                       "'2080-12-31', 0)"),
        {{QStringLiteral("G"), grupa}});
  }
  void TearDown() override {
    while (dtmBudzetJdruk()) dmBudzetJdruk::ZwolnijDtmBudzetJdruk();
    BudzetJDbTest::TearDown();
  }
  void pozycjaD(int idSpraw, double kwota) {
    DB().execute(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, "
                                "WARTOSC, PRZEPLYW) VALUES (0, :S, 0, '756', '75615', '031', '0', :K, 'D')"),
                 {{QStringLiteral("S"), idSpraw}, {QStringLiteral("K"), kwota}});
  }
  TdtmBudzetJdruk& druk(bool zKorekty) {
    biezaca(zKorekty ? 2 : 1);
    if (!dmBudzetJdruk::OtworzDtmBudzetJdruk(zKorekty ? korekta : plan, jb)) throw std::runtime_error("not opened");
    return *dtmBudzetJdruk();
  }
  // The module opened on the plan or the correction with the variant built.
  TdtmBudzetJdruk& wariant(bool zKorekty, int wydruk, const char* param) {
    TdtmBudzetJdruk& m = druk(zKorekty);
    TWyborDrukuJ w;
    w.Wydruk = wydruk;
    w.Param = QString::fromLatin1(param);
    m.Otworz(w);
    return m;
  }
  static double suma(db::Dataset& ds, const char* pole) {
    double s = 0;
    for (ds.first(); !ds.eof(); ds.next()) s += ds.fieldByName(QString::fromLatin1(pole)).asFloat();
    return s;
  }
  static QString kolumny(db::Dataset& ds, const char* pole) {
    QString s;
    for (ds.first(); !ds.eof(); ds.next()) s += ds.fieldByName(QString::fromLatin1(pole)).asString().trimmed();
    return s;
  }
  int jb = 0, plan = 0, korekta = 0, grupa = 0;
};

// The page model of each variant: rows and sums of the bound datasets.
TEST_F(BudzetJdrukTest, VariantsBindTheirDatasetsWithRowsAndSums) {
  struct Przypadek {
    bool korekta;
    int wydruk;
    const char* param;
    bool wszystkie;
    int wierszePoz;    // frDBDataSet1 (positions) rows, -1: not bound
    double wartosc;    // their WARTOSC sum
    double planPrzed;  // their Plan sum
    double zw, zm;
    const char* kolumnyGrup;  // "Column" letters of frDBDataSet2 (groups) without "x"
    double grupaWartosc;      // WARTOSC of the groups
  };
  const Przypadek przypadki[] = {
      // plan: one row per position, Plan = WARTOSC, one '0' row per group
      {false, 1, "", true, 1, 1000, 1000, 1000, 0, "0", 1000},
      {false, 0, "", true, 1, 5000, 5000, 5000, 0, "", 0},
      // correction: changes only; Plan is the plan before; groups M and S (no increase in the group)
      {true, 1, "", false, 2, 100, 1000, 300, 200, "MS", 800},
      // "Wszystkie ": the earlier adopted version joins, without changes of its own
      {true, 1, "", true, 3, 1100, 2000, 300, 200, "MS", 800},
      // "x": each group row carries its change columns; WARTOSC is the plan after changes
      {true, 1, "x", false, 2, 100, 1000, 300, 200, "", 800},
      {true, 3, "", false, 2, 100, 1000, 300, 200, "MS", 800},
      {true, 7, "", true, 4, 6100, 7000, 300, 200, "MS", 800},
      {true, 2, "", true, 0, 0, 0, 0, 0, "", 0},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(QStringLiteral("%1 wydruk %2 param %3").arg(p.korekta).arg(p.wydruk).arg(QLatin1String(p.param)).toStdString());
    TdtmBudzetJdruk& m = druk(p.korekta);
    TWyborDrukuJ w;
    w.Wydruk = p.wydruk;
    w.Param = QString::fromLatin1(p.param);
    w.Wszystkie = p.wszystkie;
    m.Otworz(w);
    db::Dataset* poz = nullptr;
    db::Dataset* grp = nullptr;
    for (const auto& [n, ds] : m.ZbioryRaportu(p.wydruk)) {
      if (n == QLatin1String("frDBDataSet1")) poz = ds;
      if (n == QLatin1String("frDBDataSet2")) grp = ds;
    }
    ASSERT_NE(poz, nullptr);
    EXPECT_EQ(poz->recordCount(), p.wierszePoz);
    EXPECT_DOUBLE_EQ(suma(*poz, "WARTOSC"), p.wartosc);
    EXPECT_DOUBLE_EQ(suma(*poz, "Plan"), p.planPrzed);
    EXPECT_DOUBLE_EQ(suma(*poz, "Zwiekszenie"), p.zw);
    EXPECT_DOUBLE_EQ(suma(*poz, "Zmniejszenie"), p.zm);
    if (p.wydruk != 2) {
      ASSERT_NE(grp, nullptr);
      if (w.Litera('x')) {
        EXPECT_DOUBLE_EQ(suma(*grp, "WARTOSC"), p.grupaWartosc);
        EXPECT_DOUBLE_EQ(suma(*grp, "PlanPoZ"), 1000);
        EXPECT_DOUBLE_EQ(suma(*grp, "Zmniejszenie"), -200);
      } else {
        EXPECT_EQ(kolumny(*grp, "Column"), QString::fromLatin1(p.kolumnyGrup));
        EXPECT_DOUBLE_EQ(suma(*grp, "WARTOSC"), p.grupaWartosc);
      }
    }
    dmBudzetJdruk::ZwolnijDtmBudzetJdruk();
  }
}

// Format letters: "s" opens the group totals, "F" the financing sources, "1" the state columns.
TEST_F(BudzetJdrukTest, FormatLettersShapeTheData) {
  struct Przypadek {
    const char* param;
    bool sumy, zrodla, stan;
  };
  const Przypadek przypadki[] = {
      {"", false, false, false}, {"s", true, false, false}, {"F", false, true, false}, {"1", false, false, true}, {"xs1F", true, true, true}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.param);
    TdtmBudzetJdruk& m = wariant(false, 1, p.param);
    EXPECT_EQ(m.qryBOxGrPSum.isActive(), p.sumy);
    if (p.sumy) {
      EXPECT_DOUBLE_EQ(suma(m.qryBOxGrPSum, "WARTOSC"), 1000);
    }
    EXPECT_EQ(m.qryBOZrF.isActive(), p.zrodla);
    bool zrodlaZwiazane = false;
    for (const auto& pr : m.ZbioryRaportu(1)) zrodlaZwiazane |= pr.first == QLatin1String("frxDsZrFin");
    EXPECT_EQ(zrodlaZwiazane, p.zrodla);
    EXPECT_EQ(m.qryBOxU.isActive() && m.qryBOxU.findField(QStringLiteral("Plan_UPoZ")) != nullptr, p.stan);
    dmBudzetJdruk::ZwolnijDtmBudzetJdruk();
  }
}

// Levels: without a chapter ROZDZIAL leaves sort and groupings; level 8 brings the task code.
TEST_F(BudzetJdrukTest, LevelsShapeSortGroupingsAndKeys) {
  struct Przypadek {
    int poziom;
    bool rozdzial, kodZ;
  };
  const Przypadek przypadki[] = {{1, true, false}, {3, false, false}, {6, false, false}, {8, true, true}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.poziom);
    TdtmBudzetJdruk& m = druk(true);
    TWyborDrukuJ w;
    w.Wydruk = 1;
    w.PoziomK = p.poziom;
    m.Otworz(w);
    const QString order = m.qryBO.sql().section(QStringLiteral("ORDER BY"), 1).toUpper();
    EXPECT_EQ(order.contains(QStringLiteral("ROZDZIAL")), p.rozdzial);
    EXPECT_EQ(m.qryBOx.sql().section(QStringLiteral("GROUP BY"), 1).section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("ROZDZIAL")),
              p.rozdzial);
    EXPECT_EQ(m.qryBOPoZP.sql().contains(QStringLiteral("ROZDZIAL")), p.rozdzial);
    EXPECT_EQ(m.qryBOPoZP.sql().contains(QStringLiteral("KOD_Z")), p.kodZ);
    EXPECT_EQ(m.qryBO.recordCount(), 2);
    dmBudzetJdruk::ZwolnijDtmBudzetJdruk();
  }
}

// Chosen paragraph groups and task groups are bound values; the group limits the positions.
TEST_F(BudzetJdrukTest, ChosenGroupsAreBoundAndLimitThePrint) {
  TdtmBudzetJdruk& m = druk(true);
  TWyborDrukuJ w;
  w.Wydruk = 1;
  w.GrupyPar = {grupa};
  m.Otworz(w);
  EXPECT_EQ(m.qryBO.recordCount(), 1);
  EXPECT_FALSE(m.qryBO.sql().contains(QString::number(grupa)));
  EXPECT_FALSE(m.qryBO.sql().contains(QString::number(jb) + QLatin1Char(' ')));
  w.GrupyPar = {grupa + 1000};
  m.Otworz(w);
  EXPECT_EQ(m.qryBO.recordCount(), 0);
}

// A report dataset the variant does not fill is unbound: a template asking for it fails instead
// of reading the previous print's rows.
TEST_F(BudzetJdrukTest, DatasetsOfAnEarlierVariantAreUnbound) {
  TdtmBudzetJdruk& m = druk(true);
  report::Report r;
  r.loadXml(QStringLiteral("<report><page name=\"S\"><data name=\"G\" dataset=\"frDBDataSet2\"><row height=\"5\">"
                           "<text left=\"0\" top=\"0\" width=\"20\" height=\"5\">[frDBDataSet2.\"WARTOSC\"]</text>"
                           "</row></data></page></report>"),
            QStringLiteral("t"));
  TWyborDrukuJ w;
  w.Wydruk = 1;
  m.Przygotuj(w, r);
  EXPECT_NO_THROW(r.prepare());
  w.Wydruk = 2;
  m.Przygotuj(w, r);
  EXPECT_THROW(r.prepare(), report::ReportError);
}

// The previous year's execution is the last document up to 31 December of the year before the
// budget year (not two years before).
TEST_F(BudzetJdrukTest, PreviousYearExecutionIsTakenAtTheEndOfThePreviousYear) {
  auto dokument = [&](const QDate& d) {
    const int id = DB().value(QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK, STATUS, TYP_WYK) VALUES "
                                             "(0, :R, :D, 9, 3) RETURNING ID_PWYK"),
                              {{QStringLiteral("R"), QString::number(d.year())}, {QStringLiteral("D"), d}})
                       .toInt();
    DB().execute(QStringLiteral("INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_JB, ROK, ID_PWYK, STATUS) VALUES (0, :JB, :R, :P, 9)"),
                 {{QStringLiteral("JB"), jb}, {QStringLiteral("R"), QString::number(d.year())}, {QStringLiteral("P"), id}});
    DB().commit();
    return id;
  };
  dokument(QDate(2022, 12, 31));
  const int ubr = dokument(QDate(2023, 12, 31));
  TdtmBudzetJdruk& m = druk(false);
  TWyborDrukuJ w;
  w.Param = QStringLiteral("1");
  const TParametryDrukuJ p = m.ParametryDruku(w);
  EXPECT_EQ(p.idWykUbR, ubr);
  EXPECT_EQ(p.dataWykUbR, QDate(2023, 12, 31));
  EXPECT_EQ(p.idWykNaDz, 0);
}

// The previous year's adopted plan and the latest execution document reach each position.
TEST_F(BudzetJdrukTest, PreviousYearPlanAndExecutionReachThePositions) {
  sql(QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, DATA_UOD, KOLEJ_U, NR_U) "
                     "VALUES (9, '2023', 1, 'KX', 2, '2023-01-10', '2023-01-10', 1, 'U/9')"));
  wersja(jb, 9, 9, 1, 700, {}, QStringLiteral("KX_BUDZET_J"), QStringLiteral("2023"));
  const int pwyk = DB().value(QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK, STATUS, TYP_WYK) VALUES "
                                             "(0, '2023', '2023-12-31', 9, 3) RETURNING ID_PWYK"))
                       .toInt();
  const int j = DB().value(QStringLiteral("INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_JB, ROK, ID_PWYK, STATUS) VALUES "
                                          "(0, :JB, '2023', :P, 9) RETURNING ID_PWYK_J"),
                           {{QStringLiteral("JB"), jb}, {QStringLiteral("P"), pwyk}})
                    .toInt();
  DB().execute(QStringLiteral("INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, ROZDZIAL, PAR, PAR4, "
                              "ID_ZADANIA, WARTOSC) VALUES (0, :J, 'W', '750', '75023', '421', '0', 0, 650)"),
               {{QStringLiteral("J"), j}});
  DB().commit();
  const struct {
    const char* param;
    double ubr, wyk;
  } przypadki[] = {{"", 700, 650}, {"1", 700, 650}};
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.param);
    TdtmBudzetJdruk& m = wariant(false, 1, c.param);
    EXPECT_DOUBLE_EQ(suma(m.qryBO, "PlanUbR"), c.ubr);
    EXPECT_DOUBLE_EQ(suma(m.qryBO, "PlanWyk"), c.wyk);
    EXPECT_DOUBLE_EQ(suma(m.qryBOUbRSum, "PLANPOZ"), c.ubr);
    EXPECT_FALSE(m.qryBOPWyk.sql().contains(QString::number(pwyk)));
    dmBudzetJdruk::ZwolnijDtmBudzetJdruk();
  }
}

// Execution per paragraph group: the latest execution document's amounts of the group's
// paragraphs reach each group row (by division) and the group totals, for a plan only.
TEST_F(BudzetJdrukTest, ExecutionPerParagraphGroupReachesTheGroups) {
  const int pwyk = DB().value(QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK, STATUS, TYP_WYK) VALUES "
                                             "(0, '2023', '2023-12-31', 9, 3) RETURNING ID_PWYK"))
                       .toInt();
  const int j = DB().value(QStringLiteral("INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_JB, ROK, ID_PWYK, STATUS) VALUES "
                                          "(0, :JB, '2023', :P, 9) RETURNING ID_PWYK_J"),
                           {{QStringLiteral("JB"), jb}, {QStringLiteral("P"), pwyk}})
                    .toInt();
  // 421 belongs to the group, 430 does not
  for (const auto& [par, kwota] : {std::pair{"421", 650.0}, std::pair{"430", 99.0}})
    DB().execute(QStringLiteral("INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, ROZDZIAL, PAR, PAR4, "
                                "ID_ZADANIA, WARTOSC) VALUES (0, :J, 'W', '750', '75023', :P, '0', 0, :K)"),
                 {{QStringLiteral("J"), j}, {QStringLiteral("P"), QString::fromLatin1(par)}, {QStringLiteral("K"), kwota}});
  DB().commit();
  struct Przypadek {
    bool korekta;
    const char* param;
    int poziom;
    bool otwarte;         // the execution by group is opened
    double grupy, sumy;   // PlanWyk of frDBDataSet2 and of the group totals
  };
  const Przypadek przypadki[] = {
      {false, "", 1, true, 650, 0},    {false, "s", 1, true, 650, 650}, {false, "x", 3, true, 650, 0},
      {false, "1s", 1, true, 650, 650}, {true, "s", 1, false, 0, 0},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(p.korekta).arg(QLatin1String(p.param)).arg(p.poziom).toStdString());
    TdtmBudzetJdruk& m = druk(p.korekta);
    TWyborDrukuJ w;
    w.Wydruk = 1;
    w.Param = QString::fromLatin1(p.param);
    w.PoziomK = p.poziom;
    m.Otworz(w);
    EXPECT_EQ(m.qryBOxPWyk.isActive(), p.otwarte);
    EXPECT_DOUBLE_EQ(suma(m.qryBOx, "PlanWyk"), p.grupy);
    if (w.Litera('s')) {
      EXPECT_EQ(m.qryBOxGrPSumPWyk.isActive(), true);
      EXPECT_DOUBLE_EQ(suma(m.qryBOxGrPSum, "PlanWyk"), p.sumy);
    }
    // the document and the unit are bound, not written into the text
    EXPECT_FALSE(m.qryBOxPWyk.sql().contains(QString::number(pwyk)));
    EXPECT_FALSE(m.qryBOxGrPSumPWyk.sql().contains(QString::number(pwyk)));
    dmBudzetJdruk::ZwolnijDtmBudzetJdruk();
  }
}

// Financing sources: a correction's rows carry the plan per source before the printed resolution
// and after it; a plan's rows carry their amount as the plan after.
TEST_F(BudzetJdrukTest, SourcesShowThePlanBeforeAndAfterTheCorrection) {
  sql(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, ID_TYP, PRZEPLYW, KOD_ZRFIN, NAZWA) VALUES (1, 0, 'W', 'B', "
                     "'Budżet')"));
  auto idd = [&](int wersja, const char* par) {
    return DB().value(QStringLiteral("SELECT IDD FROM KX_BUDZET_J_POZ WHERE IDSPRAW = :S AND PAR = :P"),
                      {{QStringLiteral("S"), wersja}, {QStringLiteral("P"), QString::fromLatin1(par)}})
        .toInt();
  };
  const struct {
    int wersja;
    const char* par;
    double kwota;
    int uchwala;
  } zrodla[] = {{plan, "421", 1000, 1}, {korekta, "421", -200, 2}, {korekta, "430", 300, 2}};
  for (const auto& z : zrodla)
    sql(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, IDD, ID_UCHWALY, KWOTA, RODZAJ) VALUES "
                       "(0, '2024', '2024', 1, :IDD, :U, :K, 'P')"),
        {{QStringLiteral("IDD"), idd(z.wersja, z.par)}, {QStringLiteral("U"), z.uchwala}, {QStringLiteral("K"), z.kwota}});
  DB().commit();
  struct Przypadek {
    bool korekta;
    int poziom;
    bool wszystkie;
    int wiersze;
    double kwota, planPrzed, poZmianach;
  };
  const Przypadek przypadki[] = {
      {false, 1, false, 1, 1000, 0, 1000},
      // 421: 1000 before, 800 after; 430: none before, 300 after
      {true, 1, false, 2, 100, 1000, 1100},
      {true, 3, false, 2, 100, 1000, 1100},
      // the earlier version printed too: its amount is no change
      {true, 1, true, 2, 1100, 1000, 1100},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(p.korekta).arg(p.poziom).arg(p.wszystkie).toStdString());
    TdtmBudzetJdruk& m = druk(p.korekta);
    TWyborDrukuJ w;
    w.Wydruk = 1;
    w.Param = QStringLiteral("F");
    w.PoziomK = p.poziom;
    w.Wszystkie = p.wszystkie;
    m.Otworz(w);
    EXPECT_EQ(m.qryBOPoZZrF.isActive(), p.korekta);
    EXPECT_EQ(m.qryBOZrF.recordCount(), p.wiersze);
    EXPECT_DOUBLE_EQ(suma(m.qryBOZrF, "KWOTA"), p.kwota);
    EXPECT_DOUBLE_EQ(suma(m.qryBOZrF, "PlanPoZ"), p.planPrzed);
    EXPECT_DOUBLE_EQ(suma(m.qryBOZrF, "PoZmianach"), p.poZmianach);
    dmBudzetJdruk::ZwolnijDtmBudzetJdruk();
  }
}

}  // namespace

// "M" adds the county part and "K" the plan per task-group kind beside the paragraph groups;
// neither changes the groups' own sums.
TEST_F(BudzetJdrukTest, CountyAndTaskKindLettersAddTheirColumns) {
  struct Przypadek {
    const char* param;
    bool powiat, rodzaje;
  };
  const Przypadek przypadki[] = {{"", false, false}, {"M", true, false}, {"K", false, true}, {"MK", true, true}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.param);
    TdtmBudzetJdruk& m = wariant(false, 1, p.param);
    ASSERT_TRUE(m.qryBOx.isActive());
    EXPECT_EQ(m.qryBOx.findField(QStringLiteral("WARTOSC_P")) != nullptr, p.powiat);
    for (const char* k : {"PlanPoZ_100", "PlanPoZ_200", "PlanPoZ_300", "PlanPoZ_400", "PlanPoZ_600"})
      EXPECT_EQ(m.qryBOx.findField(QString::fromLatin1(k)) != nullptr, p.rodzaje) << k;
    EXPECT_DOUBLE_EQ(suma(m.qryBOx, "WARTOSC"), 1000);
    dmBudzetJdruk::ZwolnijDtmBudzetJdruk();
  }
}

// The administrator's viewer reaches the module's own statements only, by name in any case, and
// lists the parameters the statement has with their values.
TEST_F(BudzetJdrukTest, SqlViewerShowsOnlyTheModulesStatements) {
  TdtmBudzetJdruk& m = wariant(true, 1, "");
  const QStringList lista = TdtmBudzetJdruk::NazwyZapytanSQL();
  ASSERT_EQ(lista.size(), 12);
  for (const QString& n : lista) EXPECT_NE(m.Zapytanie(n), nullptr) << n.toStdString();
  struct Przypadek {
    const char* nazwa;
    const db::SqlQuery* zapytanie;
  };
  const Przypadek przypadki[] = {{"qryBO", &m.qryBO},   {" QRYBOX1 ", &m.qryBOx1}, {"tblZrFin", &m.tblZrFin},
                                 {"qryRob", nullptr},  {"", nullptr},             {"DB", nullptr}};
  for (const Przypadek& p : przypadki) EXPECT_EQ(m.Zapytanie(QString::fromLatin1(p.nazwa)), p.zapytanie) << p.nazwa;

  const QString t = TdtmBudzetJdruk::TekstSQL(m.qryBO);
  EXPECT_TRUE(t.startsWith(m.qryBO.sql() + QStringLiteral("\n/*\n--------------------\n\n")));
  EXPECT_TRUE(t.endsWith(QStringLiteral("*/")));
  ASSERT_TRUE(m.qryBO.hasParam(QStringLiteral("IDSPRAW")));
  EXPECT_TRUE(t.contains(QStringLiteral("\nIDSPRAW:=%1\n").arg(korekta)));
  // a parameter the statement lacks is not listed
  EXPECT_EQ(t.contains(QStringLiteral("ID_PWYK:=")), m.qryBO.hasParam(QStringLiteral("ID_PWYK")));
}
