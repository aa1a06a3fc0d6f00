// The organ's plan beside what came before it: the plan before an act is taken by the date the
// act was passed, not the date it is in force from, and the change sums count the act's own
// unit-plan versions once, those the plan counts, never an archived version beside them.
#include <gtest/gtest.h>

#include <QDate>

#include "korvex/budget/dmBudzetO.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/tests/UchwalyTestowe.h"

namespace {

// Unit A. Act 1, the budget of 10 Jan, adopted: 1000. Act 2, a correction passed on 15 Mar,
// adopted: +300. Act 3, the open correction under work: passed on 1 Mar but in force from
// 1 Apr, so act 2 lies between its two dates; its versions of A: 1 archived (+70), 2 working
// (+250 on 421, and 5 on 430 in a current-expenditure group).
class PlanPrzedO : public kxtest::UchwalyDbTest {
 protected:
  void SetUp() override {
    UchwalyDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    uchwala(1, "KX", QDate(2024, 1, 10), 1, 0);
    uchwala(2, "KP", QDate(2024, 3, 15), 100, 3);
    uchwala(3, "KP", QDate(2024, 3, 1), 100, 3);
    sql(QStringLiteral("UPDATE KX_UCHWALY SET STATUS = 9 WHERE ID_UCHWALY IN (1, 2)"));
    sql(QStringLiteral("UPDATE KX_UCHWALY SET DATA_UOD = '2024-04-01' WHERE ID_UCHWALY = 3"));
    wersja(a, 1, 9, 1, 1000);
    wersja(a, 2, 9, 1, 300);
    archiwalna = wersja(a, 3, 10, 1, 70);
    robocza = wersja(a, 3, 1, 2, 250);
    pozycja(robocza, 5, QStringLiteral("430"));
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, DATA_OD, DATA_DO, KOD_0, RODZAJ) "
                       "VALUES (1, 'W', 'B', '2001-01-01', '2080-12-31', 'B000', 0)"));
    sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES ('430', 1, NULL, NULL, 0)"));
    wersjaO(3, 1, 1, {robocza});
  }
  void TearDown() override {
    while (dtmBudzetO()) dmBudzetO::ZwolnijDtmBudzetO();
    UchwalyDbTest::TearDown();
  }
  TdtmBudzetO& planOrganu() {
    biezaca(3);
    if (!dmBudzetO::OtworzDtmBudzetO()) throw std::runtime_error("the overall budget module did not open");
    TdtmBudzetO& m = *dtmBudzetO();
    m.WczytajPlanyJ();
    m.FPrzeplyw = QStringLiteral("W");
    m.OtworzPlanOrganu();
    return m;
  }
  int a = 0, archiwalna = 0, robocza = 0;
};

TEST_F(PlanPrzedO, ThePlanBeforeTheActEndsAtTheDateTheActWasPassed) {
  TdtmBudzetO& m = planOrganu();
  EXPECT_EQ(m.WybranePlany(), QVariantList{robocza});  // the included version is marked
  struct Przypadek {
    const char* opis;
    db::Dataset* zbior;
    const char* pole;
    const char* wartosc;
    double plan;
  } przypadki[] = {
      // act 2 was passed after act 3 (15 Mar against 1 Mar): its +300 is no plan before act 3
      {"position 421", &m.qryBOrg0, "PAR", "421", 1000},
      {"paragraph 421", &m.qryBOrgPar, "PAR", "421", 1000},
      {"chapter", &m.qryBOrgRozdz, "ROZDZIAL", "75023", 1000},
      {"division", &m.qryBOrgDzial, "DZIAL", "750", 1000},
  };
  for (const Przypadek& p : przypadki) {
    ASSERT_TRUE(p.zbior->locate(QString::fromLatin1(p.pole), QString::fromLatin1(p.wartosc))) << p.opis;
    EXPECT_DOUBLE_EQ(p.zbior->fieldByName(QStringLiteral("Plan")).asFloat(), p.plan) << p.opis;
  }
}

TEST_F(PlanPrzedO, TheChangeSumsCountTheVersionsThePlanCountsNotTheArchivedOne) {
  TdtmBudzetO& m = planOrganu();
  ASSERT_TRUE(m.qryBOsumy.locate(QStringLiteral("TYP"), QStringLiteral("Z")));
  // version 2 alone: 250 + 5, of which 5 is current expenditure; the archived +70 is not counted
  EXPECT_DOUBLE_EQ(m.qryBOsumy.fieldByName(QStringLiteral("WARTOSC")).asFloat(), 255);
  EXPECT_DOUBLE_EQ(m.qryBOsumy.fieldByName(QStringLiteral("WARTOSC_B")).asFloat(), 5);
  // the plan of the earlier acts, passed before the date act 3 is in force from
  ASSERT_TRUE(m.qryBOsumy.locate(QStringLiteral("TYP"), QStringLiteral("P")));
  EXPECT_DOUBLE_EQ(m.qryBOsumy.fieldByName(QStringLiteral("WARTOSC")).asFloat(), 1300);
}

}  // namespace
