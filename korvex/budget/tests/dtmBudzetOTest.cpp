// The overall budget data module on a seeded database: the unit-plan list and its summary, the
// plan page at four levels with its lookups, the sums per unit type and the dictionaries' day.
#include <gtest/gtest.h>

#include <QDate>
#include <cmath>

#include "korvex/budget/dmBudzetO.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/tests/UchwalyTestowe.h"

namespace {

using kxtest::UchwalyDbTest;

// Four units A..D; act 1 (the budget, adopted, 10 Jan) with adopted plans; act 2 (an open
// correction in force from 15 Jan) with its own versions; last year's adopted plans; one
// expected-execution document of 2024.
class BudzetO : public UchwalyDbTest {
 protected:
  // Act 1 is set to status 9 after it is made. Act 2 stays open and dates from 15 Jan, the day the
  // dictionaries are judged by.
  void SetUp() override {
    UchwalyDbTest::SetUp();
    for (const char* k : {"A", "B", "C", "D"}) jb << jednostka(QString::fromLatin1(k));
    uchwala(1, "KX", QDate(2024, 1, 10), 1, 0);
    sql(QStringLiteral("UPDATE KX_UCHWALY SET STATUS = 9 WHERE ID_UCHWALY = 1"));
    uchwala(2, "KP", QDate(2024, 1, 15), 100, 3);
    // adopted plan of act 1: 1000 on 421 for A, more paragraphs for the others
    planA = wersja(jb[0], 1, 9, 1, 1000);
    // Units B, C and D each get twelve positions of 10 to 21 on paragraphs 310 to 321, which is
    // 186 per unit. So act 1's plan totals 1000 + 3 × 186 = 1558.
    for (int i = 1; i < 4; ++i) {
      const int v = wersja(jb[i], 1, 9, 1, 0);
      for (int p = 0; p < 12; ++p) pozycja(v, 10 + p, QStringLiteral("3%1").arg(10 + p));
      DB().commit();
    }
    // act 2: A final with 250 on 421 and -500 on 430; working versions 2 and 3; B final only
    korA = wersja(jb[0], 2, 0, 1, 250);
    pozycja(korA, -500, QStringLiteral("430"));
    DB().commit();
    wersja(jb[0], 2, 1, 2, 1);
    wersja(jb[0], 2, 1, 3, 1);
    korB = wersja(jb[1], 2, 0, 1, 40);
    wersja(jb[2], 2, 1, 1, 5);
    // last year's adopted plan of A: 2000 on 421
    wersja(jb[0], 1, 9, 1, 2000, {}, QStringLiteral("KX_BUDZET_J"), QStringLiteral("2023"));
    // the expected execution of 2024 (the correction's year): 800 on 421
    const int pw = DB().value(QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK) VALUES (0, '2024', "
                                             "'2024-01-05') RETURNING ID_PWYK"))
                       .toInt();
    const int pj = DB().value(QStringLiteral("INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_JB, ROK, ID_PWYK) VALUES (0, :JB, "
                                             "'2024', :P) RETURNING ID_PWYK_J"),
                              {{QStringLiteral("JB"), jb[0]}, {QStringLiteral("P"), pw}})
                       .toInt();
    sql(QStringLiteral("INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, ROZDZIAL, PAR, PAR4, "
                       "ID_ZADANIA, WARTOSC) VALUES (0, :J, 'W', '750', '75023', '421', '0', 0, 800)"),
        {{QStringLiteral("J"), pj}});
  }
  // Holds are counted, so releasing repeats until the module is gone.
  void TearDown() override {
    while (dtmBudzetO()) dmBudzetO::ZwolnijDtmBudzetO();
    UchwalyDbTest::TearDown();
  }
  // Makes the act current before opening; a failed open throws and ends the test.
  TdtmBudzetO& otworzO(int idUchwaly) {
    biezaca(idUchwaly);
    if (!dmBudzetO::OtworzDtmBudzetO()) throw std::runtime_error("the overall budget module did not open");
    return *dtmBudzetO();
  }
  // Writes the wybrany flag on every listed plan: true only for the given IDSPRAW.
  void zaznacz(TdtmBudzetO& m, const QList<int>& plany) {
    for (m.memPlanyJ.first(); !m.memPlanyJ.eof(); m.memPlanyJ.next()) {
      m.memPlanyJ.edit();
      m.memPlanyJ.fieldByName(QStringLiteral("wybrany"))
          .setValue(plany.contains(m.memPlanyJ.fieldByName(QStringLiteral("IDSPRAW")).asInteger()));
      m.memPlanyJ.post();
    }
  }
  QList<int> jb;
  int planA = 0, korA = 0, korB = 0;
};

// Act 2 covers three units, since D has none. A shows the final tick and working version 3, B has
// only a final, and C only working version 1. The five listed plans are korA, A's versions 2 and
// 3, korB and C's version.
TEST_F(BudzetO, UnitSummaryShowsTheFinalTickAndTheHighestWorkingVersion) {
  TdtmBudzetO& m = otworzO(2);
  m.WczytajPlanyJ();
  struct Przypadek {
    const char* kod;
    QString ostat;
    const char* robVer;
  };
  const QString tick(QChar(252));
  const Przypadek przypadki[] = {{"A", tick, "3"}, {"B", tick, "-"}, {"C", QString(), "1"}};
  EXPECT_EQ(m.memOJ_Sum.recordCount(), 3);
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.kod);
    ASSERT_TRUE(m.memOJ_Sum.locate(QStringLiteral("KOD_JB"), QString::fromLatin1(p.kod)));
    EXPECT_EQ(m.memOJ_Sum.fieldByName(QStringLiteral("Ostat")).asString(), p.ostat);
    EXPECT_EQ(m.memOJ_Sum.fieldByName(QStringLiteral("RobVer")).asString(), QString::fromLatin1(p.robVer));
  }
  EXPECT_EQ(m.FLiczbaJednostek, 3);
  EXPECT_EQ(m.FLiczbaWybranych, 0);  // no version yet: the act's plans unmarked
  EXPECT_EQ(m.memPlanyJ.recordCount(), 5);
}

TEST_F(BudzetO, ArchivedOrApprovedVersionListsExactlyItsPlans) {
  dmBudzetO::TOknoBudzetuO okno;  // the window's boxes would show every status
  okno.FStatusyWersji = {0, 1, 9, 10};
  dmBudzetO::UstawOkno(&okno);
  struct Przypadek {
    const char* opis;
    int status;
    bool zatwierdzona;
    int wierszy;
  };
  // A working version lists all five act-2 plans. An archived or approved one lists just the two
  // it holds, korA and korB, which are marked either way.
  const Przypadek przypadki[] = {{"working", 1, false, 5}, {"archived", 10, false, 2}, {"approved", 1, true, 2}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    sql(QStringLiteral("DELETE FROM KX_BUDZET_O_J"));
    sql(QStringLiteral("DELETE FROM KX_BUDZET_O"));
    const int o = wersjaO(2, p.status, 1, {korA, korB});
    if (p.zatwierdzona) sql(QStringLiteral("UPDATE KX_BUDZET_O SET DATAZATW = CURRENT_DATE WHERE IDSPRAW = :O"), {{QStringLiteral("O"), o}});
    TdtmBudzetO& m = otworzO(2);
    m.qryBudzetO.close();
    m.qryBudzetO.open();
    m.WczytajPlanyJ();
    m.memPlanyJ.refilter();
    EXPECT_EQ(m.memPlanyJ.recordCount(), p.wierszy);
    EXPECT_EQ(m.FLiczbaWybranych, 2);
    // Released each pass so the next pass opens a fresh module for its own version.
    dmBudzetO::ZwolnijDtmBudzetO();
  }
  dmBudzetO::UstawOkno(nullptr);
}

TEST_F(BudzetO, PlanPageLevelsWithPlanBeforePreviousYearAndExpectedExecution) {
  TdtmBudzetO& m = otworzO(2);
  m.WczytajPlanyJ();
  zaznacz(m, {korA});
  m.FPrzeplyw = QStringLiteral("W");
  m.OtworzPlanOrganu();
  struct Przypadek {
    const char* opis;
    db::Dataset* zbior;
    const char* pole;
    const char* wartosc;
    double kwota, plan, zp, planUb, ub, planWyk, wykP, zwiekszenie, zmniejszenie;
  };
  // NaN expects a null field, as where there is no plan to divide by.
  const double brak = NAN;
  const Przypadek przypadki[] = {
      // 250 against a plan of 1000: 25 %; last year 2000, so (1000+250)/2000; executed 800
      {"position 421", &m.qryBOrg0, "PAR", "421", 250, 1000, 25, 2000, 62.5, 800, 156.25, 250, 0},
      {"paragraph 421", &m.qryBOrgPar, "PAR", "421", 250, 1000, 25, 2000, 62.5, 800, 156.25, 250, 0},
      // no plan before and none last year: no ratios; a decrease of 500
      {"position 430", &m.qryBOrg0, "PAR", "430", -500, 0, brak, 0, brak, 0, brak, 0, 500},
      {"paragraph 430", &m.qryBOrgPar, "PAR", "430", -500, 0, brak, 0, brak, 0, brak, 0, 500},
      // the division and the chapter sum both paragraphs; their plan before holds every unit
      {"division 750", &m.qryBOrgDzial, "DZIAL", "750", -250, 1558, 250.0 / 1558 * 100, 2000,
       (1558 - 250) / 2000.0 * 100, 800, (1558 - 250) / 800.0 * 100, 0, 250},
      {"chapter 75023", &m.qryBOrgRozdz, "ROZDZIAL", "75023", -250, 1558, 250.0 / 1558 * 100, 2000,
       (1558 - 250) / 2000.0 * 100, 800, (1558 - 250) / 800.0 * 100, 0, 250},
  };
  // The tolerance of 0.005 suits the percentages, e.g. Wyk_P = 1250 / 800 × 100 = 156.25.
  auto sprawdz = [](db::Dataset& ds, const char* pole, double oczekiwana) {
    const db::Field& f = ds.fieldByName(QString::fromLatin1(pole));
    if (std::isnan(oczekiwana))
      EXPECT_TRUE(f.isNull()) << pole << " = " << f.asFloat();
    else
      EXPECT_NEAR(f.asFloat(), oczekiwana, 0.005) << pole;
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    ASSERT_TRUE(p.zbior->locate(QString::fromLatin1(p.pole), QString::fromLatin1(p.wartosc)));
    sprawdz(*p.zbior, "WARTOSC", p.kwota);
    sprawdz(*p.zbior, "Plan", p.plan);
    sprawdz(*p.zbior, "Z_P", p.zp);
    sprawdz(*p.zbior, "PlanUb", p.planUb);
    sprawdz(*p.zbior, "U_B", p.ub);
    sprawdz(*p.zbior, "PlanWyk", p.planWyk);
    sprawdz(*p.zbior, "Wyk_P", p.wykP);
    sprawdz(*p.zbior, "Zwiekszenie", p.zwiekszenie);
    sprawdz(*p.zbior, "Zmniejszenie", p.zmniejszenie);
  }
  // the flow letter hides the other flow
  m.FPrzeplyw = QStringLiteral("D");
  m.qryBOrg0.refilter();
  EXPECT_EQ(m.qryBOrg0.recordCount(), 0);
}

TEST_F(BudzetO, PlanPageTakesMoreChosenPlansThanOneInList) {
  TdtmBudzetO& m = otworzO(2);
  m.WczytajPlanyJ();
  QList<int> plany{korA};
  // Adds 1600 more working versions of unit D under act 2, numbered from 10 upward; only the last
  // gets a position, 7.
  for (int i = 0; i < 1600; ++i)
    plany << DB().value(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                                       "VALUES (0, :JB, '2024', 1, :W, 2) RETURNING IDSPRAW"),
                        {{QStringLiteral("JB"), jb[3]}, {QStringLiteral("W"), 10 + i}})
                 .toInt();
  pozycja(plany.last(), 7);
  DB().commit();
  m.WczytajPlanyJ();
  zaznacz(m, plany);
  EXPECT_EQ(m.WybranePlany().size(), 1601);
  m.FPrzeplyw = QStringLiteral("W");
  m.OtworzPlanOrganu();
  ASSERT_TRUE(m.qryBOrgPar.locate(QStringLiteral("PAR"), QStringLiteral("421")));
  // 257 is korA's 250 plus the last extra plan's 7, so every one of the 1601 marked plans reaches
  // the page.
  EXPECT_DOUBLE_EQ(m.qryBOrgPar.fieldByName(QStringLiteral("WARTOSC")).asFloat(), 257);
}

TEST_F(BudzetO, SumsPerUnitTypeCountAParagraphInTwoGroupsOnce) {
  // 421 belongs to two groups of current expenditures; 430 to none
  for (int g : {1, 2}) {
    // Both groups are kind 0 with KOD_0 B000, and their membership rows carry no dates.
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, DATA_OD, DATA_DO, KOD_0, RODZAJ) "
                       "VALUES (:G, 'W', :G, '2001-01-01', '2080-12-31', 'B000', 0)"),
        {{QStringLiteral("G"), g}});
    sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES ('421', :G, NULL, "
                       "NULL, 0)"),
        {{QStringLiteral("G"), g}});
  }
  TdtmBudzetO& m = otworzO(2);
  m.WczytajPlanyJ();
  zaznacz(m, {korA});
  m.OtworzPlanOrganu();
  struct Przypadek {
    const char* typ;
    double wartosc, wartoscB;
  };
  // Z: the marked version of act 2 (250-500), not its other versions; P: the adopted plans of act 1
  const Przypadek przypadki[] = {{"Z", -250, 250}, {"P", 1000 + 3 * 186, 1000}};
  // Z counts 250 - 500 = -250, and its B column counts 421 once, 250, though 421 is in two groups.
  // P counts 1000 + 3 × 186, and only A's 421 falls in B.
  ASSERT_EQ(m.qryBOsumy.recordCount(), 2);
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.typ);
    ASSERT_TRUE(m.qryBOsumy.locate(QStringLiteral("TYP"), QString::fromLatin1(p.typ)));
    EXPECT_DOUBLE_EQ(m.qryBOsumy.fieldByName(QStringLiteral("WARTOSC")).asFloat(), p.wartosc);
    EXPECT_DOUBLE_EQ(m.qryBOsumy.fieldByName(QStringLiteral("WARTOSC_B")).asFloat(), p.wartoscB);
  }
}

TEST_F(BudzetO, DictionariesShowRowsValidOnTheDayTheActIsInForce) {
  struct Przypadek {
    const char* dzial;
    QDate od, doDnia;
    bool widoczny;
  };
  // Act 2 is in force on 2024-01-15. 020 starts after that day and 030 ended before it, so both
  // are hidden; 040 is valid on that day only, so it shows.
  const Przypadek przypadki[] = {{"010", QDate(2001, 1, 1), QDate(2080, 12, 31), true},
                                 {"020", QDate(2024, 2, 1), QDate(2080, 12, 31), false},
                                 {"030", QDate(2001, 1, 1), QDate(2023, 12, 31), false},
                                 {"040", QDate(2024, 1, 15), QDate(2024, 1, 15), true}};
  for (const Przypadek& p : przypadki)
    sql(QStringLiteral("INSERT INTO S_DZIAL (DZIAL, HISTORIA, NAZWA, DPOCZ, DKON) VALUES (:D, 0, :D, :OD, :DO)"),
        {{QStringLiteral("D"), QString::fromLatin1(p.dzial)}, {QStringLiteral("OD"), p.od}, {QStringLiteral("DO"), p.doDnia}});
  TdtmBudzetO& m = otworzO(2);
  EXPECT_EQ(m.DzienKlasyfikacji(), QDate(2024, 1, 15));
  // the acts with their status and kind names
  ASSERT_TRUE(m.tblUchwaly.locate(QStringLiteral("ID_UCHWALY"), 1));
  EXPECT_EQ(m.tblUchwaly.fieldByName(QStringLiteral("s_STATUS")).asString(), QStringLiteral("uchwalona"));
  EXPECT_EQ(m.tblUchwaly.fieldByName(QStringLiteral("s_TYP")).asString(), QStringLiteral("uchwała budżetowa"));
  ASSERT_TRUE(m.tblUchwaly.locate(QStringLiteral("ID_UCHWALY"), 2));
  EXPECT_EQ(m.tblUchwaly.fieldByName(QStringLiteral("s_STATUS")).asString(), QStringLiteral("otwarty"));
  for (const Przypadek& p : przypadki)
    EXPECT_EQ(m.tblDzial.locate(QStringLiteral("DZIAL"), QString::fromLatin1(p.dzial)), p.widoczny) << p.dzial;
}

TEST_F(BudzetO, HoldsAreCountedAndVersionsFollowTheAct) {
  // Two act-2 versions: status 0 with korA, and status 1 with korA and korB.
  wersjaO(2, 0, 1, {korA});
  wersjaO(2, 1, 1, {korA, korB});
  // This open and the one in otworzO are two holds, so two releases are needed before the module
  // is gone.
  EXPECT_TRUE(dmBudzetO::OtworzDtmBudzetO());
  TdtmBudzetO& m = otworzO(2);
  EXPECT_EQ(dmBudzetO::LicznikDtmBudzetO(), 2);
  EXPECT_EQ(m.qryBudzetO.recordCount(), 2);
  // The current row is the status-0 version, which holds the single plan korA.
  EXPECT_EQ(m.qryBudzetO.fieldByName(QStringLiteral("c_status")).asString(), QStringLiteral("ostateczna"));
  EXPECT_EQ(m.TekstZawiera(), QStringLiteral("Zawiera: 1 budżet jednostki "));
  EXPECT_EQ(m.NajwyzszaWersja(2), 1);
  // Removing that version's plans drops its count to 0.
  m.UsunPlanyWersji(m.qryBudzetO.fieldByName(QStringLiteral("IDSPRAW")).asInteger());
  DB().commit();
  EXPECT_EQ(m.TekstZawiera(), QStringLiteral("Zawiera: 0 budżetów jednostek "));
  dmBudzetO::ZwolnijDtmBudzetO();
  EXPECT_NE(dtmBudzetO(), nullptr);
  dmBudzetO::ZwolnijDtmBudzetO();
  EXPECT_EQ(dtmBudzetO(), nullptr);
}

}  // namespace
