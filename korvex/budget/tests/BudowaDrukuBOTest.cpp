// The build state of an overall budget print run on a seeded database: the plan-after-changes
// lookups of the main query, the option lines and the default texts.
//
// Unit A, task 50 "Z1" (task kind 7, parent 90, county part P). Unit-plan versions (status 9
// unless said otherwise), every position W 750 with paragraph 421/0:
//   2023: act 21 plan 10 Jan 2023:            75023 1000 (task 50)
//         act 22 change 1 Jun 2023:           75023 -100, 75095 50
//         act 22, a working version (status 1): 75023 7777 (never counts)
//   2024: act 1 plan 15 Jan 2024 (order 1):   75023 500
//         act 2 change 1 Mar 2024 (order 5):  75023 40 (the overall version 2 holds it)
//         act 3 change 1 Mar 2024 (order 3):  75023 7
//         act 4 change 1 Mar 2024 (order 9):  75023 100000
//         act 5 change 1 Apr 2024:            75023 20000
// The overall version 1 holds the version of act 1.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "korvex/budget/BudowaDrukuBO.h"
#include "korvex/budget/tests/BudzetJTestowe.h"

namespace {

class BudowaDruku : public kxtest::BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    sql(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, TYP_PG, DATA_OD, "
                       "DATA_DO, DATAH_OD, DATAH_DO, ID_UCHWALY, ZAD_PARENT, GRUPA_WZP) VALUES (50, 0, :JB, 'Z1', 'Z1', "
                       "'W', 'P', '2001-01-01', '2080-12-31', '2001-01-01', '2080-12-31', 0, 90, 7)"),
        {{QStringLiteral("JB"), a}});
    akt(21, "KX", QDate(2023, 1, 10), 1, "2023");
    akt(22, "KP", QDate(2023, 6, 1), 1, "2023");
    akt(1, "KX", QDate(2024, 1, 15), 1, "2024");
    akt(2, "KP", QDate(2024, 3, 1), 5, "2024");
    akt(3, "KP", QDate(2024, 3, 1), 3, "2024");
    akt(4, "KP", QDate(2024, 3, 1), 9, "2024");
    akt(5, "KP", QDate(2024, 4, 1), 1, "2024");
    linia(plan(21, 9, "2023"), "75023", 1000, 50);
    const int v22 = plan(22, 9, "2023");
    linia(v22, "75023", -100);
    linia(v22, "75095", 50);
    linia(plan(22, 1, "2023"), "75023", 7777);
    const int v1 = plan(1, 9, "2024");
    linia(v1, "75023", 500);
    const int v2 = plan(2, 9, "2024");
    linia(v2, "75023", 40);
    linia(plan(3, 9, "2024"), "75023", 7);
    linia(plan(4, 9, "2024"), "75023", 100000);
    linia(plan(5, 9, "2024"), "75023", 20000);
    for (auto [o, v] : {std::pair{1, v1}, std::pair{2, v2}})
      sql(QStringLiteral("INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) VALUES (:O, '2024', :V, :JB)"),
          {{QStringLiteral("O"), o}, {QStringLiteral("V"), v}, {QStringLiteral("JB"), a}});
    ref = std::make_unique<TdtmBudzetODruk>(DB());
    b = std::make_unique<TBudowaDrukuBO>(DB(), *ref);
    b->O.rokB = 2024;
    b->O.poziom = QStringLiteral("dział, rozdział, paragraf");
    b->O.poziomIndeks = 2;
    biezacaUchwala(2);
  }
  void TearDown() override {
    b.reset();
    ref.reset();
    BudzetJDbTest::TearDown();
  }
  // The current resolution: 1 (the plan, overall version 1) or 2 (a change, overall version 2).
  void biezacaUchwala(int id) {
    TOpcjeDrukuBO& o = b->O;
    o.idUchwaly = id;
    o.typSpr = id == 1 ? QStringLiteral("KX") : QStringLiteral("KP");
    o.dataU = o.dataUOD = id == 1 ? QDate(2024, 1, 15) : QDate(2024, 3, 1);
    o.kolejU = id == 1 ? 1 : 5;
    o.idSpraw = id;
  }
  void akt(int id, const char* typ, const QDate& d, int kolej, const char* rok) {
    sql(QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, DATA_UOD, KOLEJ_U, NR_U) "
                       "VALUES (:ID, :R, 9, :T, 0, :D, :D, :K, 'N')"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("R"), QString::fromLatin1(rok)},
         {QStringLiteral("T"), QString::fromLatin1(typ)}, {QStringLiteral("D"), d}, {QStringLiteral("K"), kolej}});
  }
  int plan(int uchw, int status, const char* rok) {
    const int v = DB().value(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                                            "VALUES (0, :JB, :R, :S, 1, :U) RETURNING IDSPRAW"),
                             {{QStringLiteral("JB"), a}, {QStringLiteral("R"), QString::fromLatin1(rok)},
                              {QStringLiteral("S"), status}, {QStringLiteral("U"), uchw}})
                      .toInt();
    DB().commit();
    return v;
  }
  void linia(int v, const char* rozdz, double kwota, int zad = 0) {
    sql(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                       "PRZEPLYW) VALUES (0, :S, :Z, '750', :R, '421', '0', :K, 'W')"),
        {{QStringLiteral("S"), v}, {QStringLiteral("Z"), zad}, {QStringLiteral("R"), QString::fromLatin1(rozdz)},
         {QStringLiteral("K"), kwota}});
  }
  // What a kind's builder writes: the rows of the current overall version in chapter order.
  void glowne() {
    TTekstBO& t = b->T(b->qryBO);
    t.Wyczysc();
    t.Dodaj(QStringList{
        QStringLiteral(" SELECT bj.ID_UCHWALY, poz.WARTOSC, poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, "),
        QStringLiteral(" poz.IDD, zad.KOD_Z, zad.GRUPA_WZP, poz.ID_ZADANIA, bj.ID_JB "),
        QStringLiteral(" FROM KX_BUDZET_J_POZ poz "), QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
        QStringLiteral(" JOIN KX_S_JB jb ON jb.ID_JB=bj.ID_JB "),
        QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "),
        QStringLiteral(" and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) "),
        QStringLiteral(" WHERE bj.IDSPRAW IN ( "),
        QStringLiteral(" SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) ")});
  }
  void zbuduj(const std::function<void()>& opcje = {}) {
    b->Przygotuj();
    glowne();
    if (opcje) opcje();
    b->PoBudowie();
  }
  double pole(const char* nazwa) { return b->qryBO.fieldByName(QString::fromLatin1(nazwa)).asFloat(); }

  std::unique_ptr<TdtmBudzetODruk> ref;
  std::unique_ptr<TBudowaDrukuBO> b;
  int a = 0;
};

// The plan after changes as the lookups see it, whole-result or re-read per row ("~", "j-y").
TEST_F(BudowaDruku, LookupsReadEarlierAdoptedVersionsOnly) {
  struct Przypadek {
    int uchwala;
    const char* param;
    bool jy;
    double planR, planD, planSum;
  };
  // A correction: the plan act and the same-day act with a lower order count; the act itself,
  // the same-day act with a higher order and a later act do not. The plan act: the previous year
  // after all its changes (the working version never counts).
  const Przypadek przypadki[] = {
      {2, "", false, 507, 507, 507},      {2, "~", false, 507, 507, 507},      {2, "", true, 507, 507, 507},
      {1, "", false, 900, 950, 950},      {1, "~", false, 900, 950, 950},      {1, "", true, 900, 950, 950},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(QStringLiteral("act %1 letters '%2' j-y %3").arg(p.uchwala).arg(QLatin1String(p.param)).arg(p.jy).toStdString());
    biezacaUchwala(p.uchwala);
    b->O.param = QString::fromLatin1(p.param);
    b->O.jy = p.jy;
    zbuduj();
    ASSERT_TRUE(b->qryBO.isActive());
    ASSERT_EQ(b->qryBO.recordCount(), 1);
    EXPECT_DOUBLE_EQ(pole("PlanR"), p.planR);
    EXPECT_DOUBLE_EQ(pole("PlanD"), p.planD);
    EXPECT_DOUBLE_EQ(pole("PlanSum"), p.planSum);
    EXPECT_DOUBLE_EQ(pole("PlanP"), p.planR);
    EXPECT_DOUBLE_EQ(pole("PlanJB"), p.planSum);
    EXPECT_EQ(b->qryBOPoZD.masterSource() != nullptr, p.jy || QLatin1String(p.param) == QLatin1String("~"));
    if (p.uchwala == 1) {
      EXPECT_EQ(b->refRok, QStringLiteral("2023"));
      EXPECT_EQ(b->refId, -1);
      EXPECT_EQ(b->refData, QDate(2024, 12, 31));
    }
  }
}

}  // namespace
