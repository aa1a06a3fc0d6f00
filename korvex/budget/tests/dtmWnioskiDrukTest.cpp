// The request print data on a seeded database (WnioskiDrukTestowe.h): the datasets each variant
// and format letter builds, their rows and sums beside the plan before the change, and the
// standard header texts.
#include <gtest/gtest.h>

#include "korvex/budget/dtmWnioskiDruk.h"
#include "korvex/budget/tests/WnioskiDrukTestowe.h"
#include "platform/db/Field.h"

using namespace kxtest;

namespace {

class WnioskiDrukTest : public WnioskiDrukDbTest {
 protected:
  void TearDown() override {
    while (dtmWnioskiDruk()) dmWnioskiDruk::ZwolnijDtmWnioskiDruk();
    WnioskiDrukDbTest::TearDown();
  }
  TdtmWnioskiDruk& modul() {
    if (!dtmWnioskiDruk() && !dmWnioskiDruk::OtworzDtmWnioskiDruk(wn, jb)) throw std::runtime_error("not opened");
    return *dtmWnioskiDruk();
  }
  static db::Dataset* zbior(TdtmWnioskiDruk& m, const char* nazwa) {
    for (const auto& [n, ds] : m.ZbioryRaportu())
      if (n == QLatin1String(nazwa)) return ds;
    return nullptr;
  }
  static double suma(db::Dataset& ds, const char* pole) {
    double s = 0;
    for (ds.first(); !ds.eof(); ds.next()) s += ds.fieldByName(QString::fromLatin1(pole)).asFloat();
    return s;
  }
  static QString kolumna(db::Dataset& ds, const char* pole) {
    QStringList s;
    for (ds.first(); !ds.eof(); ds.next()) s << ds.fieldByName(QString::fromLatin1(pole)).asString().trimmed();
    return s.join(QLatin1Char(','));
  }
};

// Letters and variants: the positions, their increases, decreases and plan before the change.
TEST_F(WnioskiDrukTest, LettersAndVariantsBuildTheirRowsAndSums) {
  struct Przypadek {
    int wydruk;
    const char* param;
    const char* pary;  // PAR of frDBDataSet1 in print order
    double zw, zm, plan;
    const char* planPole;  // the plan column of the rows
  };
  const Przypadek przypadki[] = {
      // the position of a task ended before the request's date is never printed
      {1, "", "421,421,430", 170, 300, 1600, "Plan"},
      {1, "r", "421,421,430", 170, 300, 1600, "Plan"},
      // task code before the paragraph: the rows without a task first
      {1, "Z", "421,430,421", 170, 300, 1600, "Plan"},
      // only groups among the 26 codes: 430 (group B000) is left out
      {1, "G", "421,421", 70, 300, 1200, "Plan"},
      // under paragraph groups: B000 before B1100
      {1, "P", "430,421,421", 170, 300, 1600, "PlanP"},
      {0, "", "031", 250, 0, 5000, "Plan"},
      {2, "", "", 0, 0, 0, "Plan"},
      {3, "", "031,421,421,430", 420, 300, 6600, "Plan"},
      {4, "", "950", 10, 0, 0, "Plan"},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(QStringLiteral("wydruk %1 param %2").arg(p.wydruk).arg(QLatin1String(p.param)).toStdString());
    TdtmWnioskiDruk& m = modul();
    m.Otworz({p.wydruk, QString::fromLatin1(p.param), {}});
    db::Dataset* poz = zbior(m, "frDBDataSet1");
    ASSERT_NE(poz, nullptr);
    EXPECT_EQ(kolumna(*poz, "PAR"), QString::fromLatin1(p.pary));
    EXPECT_DOUBLE_EQ(suma(*poz, "Zwiekszenie"), p.zw);
    EXPECT_DOUBLE_EQ(suma(*poz, "Zmniejszenie"), p.zm);
    EXPECT_DOUBLE_EQ(suma(*poz, p.planPole), p.plan);
    EXPECT_NE(zbior(m, "frDBDataSet5"), nullptr);
    EXPECT_EQ(zbior(m, "frDBDataSet3") != nullptr, false);
    dmWnioskiDruk::ZwolnijDtmWnioskiDruk();
  }
}

// "X" sums the request per group beside the group's plan; "F" the financing sources.
TEST_F(WnioskiDrukTest, GroupSumsAndSourcesComeWithTheirPlan) {
  TdtmWnioskiDruk& m = modul();
  m.Otworz({1, QStringLiteral("X"), {}});
  db::Dataset* grupy = zbior(m, "frDBDataSet3");
  ASSERT_NE(grupy, nullptr);
  EXPECT_EQ(kolumna(*grupy, "KOD_GRPAR"), QStringLiteral("B000,B1100"));
  // the group sums take every position of the version, as the group print does not test tasks
  EXPECT_DOUBLE_EQ(suma(*grupy, "WARTOSC"), 869);
  EXPECT_DOUBLE_EQ(suma(*grupy, "Zmniejszenie"), -300);
  EXPECT_DOUBLE_EQ(suma(*grupy, "PlanPoZ"), 1600);
  EXPECT_EQ(zbior(m, "frxDsZrFin"), nullptr);

  m.Otworz({1, QStringLiteral("F"), {}});
  db::Dataset* zrodla = zbior(m, "frxDsZrFin");
  ASSERT_NE(zrodla, nullptr);
  EXPECT_EQ(zrodla->recordCount(), 2);
  EXPECT_EQ(kolumna(*zrodla, "KOD_ZRFIN"), QStringLiteral("ZF1,ZF2"));
  EXPECT_DOUBLE_EQ(suma(*zrodla, "Zmniejszenie"), 300);
  EXPECT_DOUBLE_EQ(suma(*zrodla, "KWOTA"), -300);
  // the plan by source of the adopted plan, its task version taken on the request's date
  EXPECT_EQ(kolumna(*zrodla, "PlanPoZ"), QStringLiteral("800,200"));
}

// An open request compares with every adopted version dated up to its date; an accepted one
// leaves out the resolution that took it in.
TEST_F(WnioskiDrukTest, AcceptedRequestComparesWithoutItsAcceptingResolution) {
  struct Przypadek {
    int status;
    QVariant uchwala;
    double plan421, planW;
  };
  const Przypadek przypadki[] = {{1, QVariant(), 1200, 1600}, {9, 2, 1000, 1400}, {11, 2, 1200, 1600}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.status);
    sql(QStringLiteral("UPDATE KX_WNIOSKI SET STATUS = :S, ID_UCHWALY = :U WHERE ID_WNIOSKU = :W"),
        {{QStringLiteral("S"), p.status}, {QStringLiteral("U"), p.uchwala}, {QStringLiteral("W"), idWniosku}});
    TdtmWnioskiDruk& m = modul();
    m.Otworz({1, QString(), {}});
    ASSERT_TRUE(m.qryBO.locate(QStringLiteral("PAR;ID_ZADANIA"), {QStringLiteral("421"), 0}));
    EXPECT_DOUBLE_EQ(m.qryBO.fieldByName(QStringLiteral("Plan")).asFloat(), p.plan421);
    EXPECT_DOUBLE_EQ(m.qryBO.fieldByName(QStringLiteral("PlanJB")).asFloat(), p.planW);
    EXPECT_DOUBLE_EQ(m.qryBOPoZPsum.fieldByName(QStringLiteral("W_PlanPoZ")).asFloat(), p.planW);
    dmWnioskiDruk::ZwolnijDtmWnioskiDruk();
  }
}

// The part of the budget is bound: only the county part's task remains.
TEST_F(WnioskiDrukTest, PartOfTheBudgetLimitsPositionsAndPlan) {
  sql(QStringLiteral("UPDATE KX_ZADANIA SET TYP_PG = 'P' WHERE ID_ZADANIA = 500"));
  TdtmWnioskiDruk& m = modul();
  m.Otworz({1, QString(), QStringLiteral("P")});
  EXPECT_EQ(kolumna(*zbior(m, "frDBDataSet1"), "KOD_Z"), QStringLiteral("T1"));
  m.Otworz({1, QString(), QStringLiteral("G")});
  EXPECT_EQ(zbior(m, "frDBDataSet1")->recordCount(), 0);
}

// Standard texts of group "Wn": one row per code, read back; a missing code gives nothing.
TEST_F(WnioskiDrukTest, StandardTextsKeepOneRowPerCode) {
  TdtmWnioskiDruk& m = modul();
  m.ZapiszTekstStd(0, 2, QStringLiteral("Wniosek <NR_W>"));
  m.ZapiszTekstStd(0, 2, QStringLiteral("Wniosek nr <NR_W>\nz dnia <DATA_W>"));
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_S_STD_T WHERE KOD_GRP='Wn' AND KOD_STD='Nag0_2'")).toInt(), 1);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT NAZWA_STD FROM KX_S_STD_T WHERE KOD_STD='Nag0_2'")).toString(),
            QStringLiteral("standardowa treść nagłówka część 0. wersja 2"));
  dmWnioskiDruk::ZwolnijDtmWnioskiDruk();
  TdtmWnioskiDruk& n = modul();
  EXPECT_EQ(n.CzytajTekstStd(0, 2).value_or(QString()), QStringLiteral("Wniosek nr <NR_W>\nz dnia <DATA_W>"));
  EXPECT_FALSE(n.CzytajTekstStd(1, 2).has_value());
  EXPECT_FALSE(n.CzytajTekstStd(0, 1).has_value());
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_S_STD_T")).toInt(), 1);
}

}  // namespace
