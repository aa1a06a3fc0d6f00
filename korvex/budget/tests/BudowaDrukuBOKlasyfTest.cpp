// The prints by budget classification (kinds 0-3, 8, 9) built and opened on a seeded database.
//
// Units A and B, both under the parent unit P. Tasks (valid 2001-2080): 1 "ZD" revenue, 2 "T1"
// current, 3 "T2" property. Acts of 2024 (adopted): 1 plan 15 Jan, 2 change 1 Mar.
// Overall version 1 (act 1) holds vA1 and vB1, version 2 (act 2) holds vA2.
//   vA1: D 756 75615 031 ZD 1000 (sources Z1 600, Z2 400), D 758 75801 292 ZD 500,
//        W 750 75023 421 T1 300, W 600 60016 605 T2 700 (source Z3 700)
//   vB1: D 756 75615 031 ZD 200, W 750 75023 430 T1 100
//   vA2: D 756 75615 031 ZD 50, W 750 75023 421 T1 -40, W 600 60016 605 T2 90
// Act 3 (adopted plan of 2023) holds a version of A for 2023: D 756 75615 031 ZD 999.
// Paragraph groups of kind 0: GD1 {031}, GD2 {292}, GW1 {421, 430}, GW2 {605}; of kind 2 (dotation)
// "d1Pr" {430}.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "korvex/budget/BudowaDrukuBO.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/sys/Currency.h"
#include "platform/report/Report.h"

namespace {

using Sumy = QMap<QString, double>;

class DrukKlasyf : public kxtest::BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    sql(QStringLiteral("DELETE FROM KX_GRUPY_PAR"));
    sql(QStringLiteral("DELETE FROM KX_S_GRUPY_PAR_X"));
    p = jednostka(QStringLiteral("P"));
    a = jednostka(QStringLiteral("A"));
    b = jednostka(QStringLiteral("B"));
    sql(QStringLiteral("UPDATE KX_S_JB SET ID_PARENT = :P"), {{QStringLiteral("P"), p}});
    for (int t = 1; t <= 3; ++t)
      zf[t] = DB().value(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA, ID_TYP) "
                                        "VALUES (0, :F, :K, :K, :K, 1) RETURNING ID_ZRFIN"),
                         {{QStringLiteral("K"), QStringLiteral("Z%1").arg(t)},
                          {QStringLiteral("F"), t < 3 ? QStringLiteral("D") : QStringLiteral("Z")}})
                  .toInt();
    DB().commit();
    zadanie(1, "ZD", "D");
    zadanie(2, "T1", "W");
    zadanie(3, "T2", "W");
    akt(1, "KX", QDate(2024, 1, 15), 1);
    akt(2, "KP", QDate(2024, 3, 1), 100);
    akt(3, "KX", QDate(2023, 1, 10), 1, "2023");
    const int vA1 = plan(a, 1), vB1 = plan(b, 1), vA2 = plan(a, 2);
    linia(plan(a, 3, "2023"), "D", "756", "75615", "031", 999, 1);
    const int d031 = linia(vA1, "D", "756", "75615", "031", 1000, 1);
    linia(vA1, "D", "758", "75801", "292", 500, 1);
    linia(vA1, "W", "750", "75023", "421", 300, 2);
    const int w605 = linia(vA1, "W", "600", "60016", "605", 700, 3);
    linia(vB1, "D", "756", "75615", "031", 200, 1);
    linia(vB1, "W", "750", "75023", "430", 100, 2);
    linia(vA2, "D", "756", "75615", "031", 50, 1);
    linia(vA2, "W", "750", "75023", "421", -40, 2);
    linia(vA2, "W", "600", "60016", "605", 90, 3);
    zrodlo(1, 1, d031, 600);
    zrodlo(1, 2, d031, 400);
    zrodlo(3, 3, w605, 700);
    for (auto [o, v, jb] : {std::tuple{1, vA1, a}, std::tuple{1, vB1, b}, std::tuple{2, vA2, a}})
      sql(QStringLiteral("INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) VALUES (:O, '2024', :V, :JB)"),
          {{QStringLiteral("O"), o}, {QStringLiteral("V"), v}, {QStringLiteral("JB"), jb}});
    grupa(11, "D", "GD1", "GD1", 0, {"031"});
    grupa(12, "D", "GD2", "GD2", 0, {"292"});
    grupa(21, "W", "GW1", "GW1", 0, {"421", "430"});
    grupa(22, "W", "GW2", "GW2", 0, {"605"});
    grupa(31, "W", "DOT", "d1Pr", 2, {"430"});
    R = std::make_unique<TdtmBudzetODruk>(DB());
    B = std::make_unique<TBudowaDrukuBO>(DB(), *R);
  }
  void TearDown() override {
    B.reset();
    R.reset();
    BudzetJDbTest::TearDown();
  }
  void zadanie(int id, const char* kod, const char* przeplyw) {
    zasiew().zadanie({.id = id,
                      .jb = a,
                      .kod = QString::fromLatin1(kod),
                      .przeplyw = QString::fromLatin1(przeplyw),
                      .rodzaj = QStringLiteral("B"),
                      .typPG = QStringLiteral("G"),
                      .rodzic = 0});
    DB().commit();
  }
  void zrodlo(int zad, int z, int idd, double kwota) {
    sql(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ROKB, ID_ZF, KWOTA, RODZAJ, IDD, ID_UCHWALY) VALUES "
                       "(:Z, '2024', '2024', :ZF, :K, 'P', :IDD, 1)"),
        {{QStringLiteral("Z"), zad}, {QStringLiteral("ZF"), zf[z]}, {QStringLiteral("K"), kwota}, {QStringLiteral("IDD"), idd}});
  }
  void grupa(int id, const char* przeplyw, const char* kod, const char* kod0, int rodzaj, std::initializer_list<const char*> pary) {
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, RODZAJ, ROK_OD, ROK_DO, "
                       "DATA_OD, DATA_DO, PAR4GSET) VALUES (:ID, :F, :K, :K, :K0, :R, '2000', '2080', '2000-01-01', "
                       "'2080-12-31', '0123456789')"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("F"), QString::fromLatin1(przeplyw)},
         {QStringLiteral("K"), QString::fromLatin1(kod)}, {QStringLiteral("K0"), QString::fromLatin1(kod0)},
         {QStringLiteral("R"), rodzaj}});
    for (const char* par : pary)
      sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :ID, '2000-01-01', "
                         "'2080-12-31', 0)"),
          {{QStringLiteral("P"), QString::fromLatin1(par)}, {QStringLiteral("ID"), id}});
  }
  // The options of a run of the kind on act 1 (plan) or 2 (change).
  TOpcjeDrukuBO opcje(int rodzaj, const char* param, int uchwala) {
    TOpcjeDrukuBO o;
    o.rodzaj = rodzaj;
    o.param = QString::fromUtf8(param);
    o.rokB = 2024;
    o.dataU = o.dataUOD = uchwala == 1 ? QDate(2024, 1, 15) : QDate(2024, 3, 1);
    o.kolejU = uchwala == 1 ? 1 : 100;
    o.idUchwaly = uchwala;
    o.idSpraw = uchwala;
    o.typSpr = uchwala == 1 ? QStringLiteral("KX") : QStringLiteral("KP");
    o.poziom = QStringLiteral("dział, rozdział, paragraf");
    o.poziomIndeks = 2;
    return o;
  }
  // Builds the kind and opens what the run opens.
  void buduj(const TOpcjeDrukuBO& o) {
    B->O = o;
    B->Przygotuj();
    B->BudujRodzaj();
    B->PoBudowie();
  }
  // Sum of the field per value of the key field ("" when no key).
  // Only rows of the given flows count when they are given (the main dataset's filter).
  static Sumy sumy(db::Dataset& q, const char* klucz, const char* pole, const QString& przeplywy = {}) {
    Sumy m;
    for (q.first(); !q.eof(); q.next())
      if (przeplywy.isEmpty() || przeplywy.contains(q.fieldByName(QStringLiteral("PRZEPLYW")).asString().trimmed()))
      m[klucz ? q.fieldByName(QString::fromLatin1(klucz)).asString().trimmed() : QString()] +=
          q.fieldByName(QString::fromLatin1(pole)).asFloat();
    return m;
  }

  int p = 0, a = 0, b = 0;
  int zf[4] = {};
  std::unique_ptr<TdtmBudzetODruk> R;
  std::unique_ptr<TBudowaDrukuBO> B;
};

// kind x letters -> sums of the main rows per key field
TEST_F(DrukKlasyf, MainRowsByKindAndLetters) {
  struct TPrzypadek {
    const char* opis;
    int rodzaj;
    const char* param;
    int uchwala;
    int zmW, jbZm;
    bool jbParent;
    const char* klucz;
    Sumy oczekiwane;
  };
  const TPrzypadek przypadki[] = {
      {"0 plan", 0, "", 1, 0, 0, false, "DZIAL", {{"756", 1200}, {"758", 500}}},
      {"0 change, changed rows", 0, "", 2, 0, 0, false, "DZIAL", {{"756", 50}}},
      {"0 change, all rows", 0, "", 2, 1, 0, false, "DZIAL", {{"756", 1250}, {"758", 500}}},
      {"0 change, all rows of the changed units", 0, "", 2, 1, 1, false, "KOD_JB", {{"A", 1550}}},
      {"0 plan with R and 4", 0, "R4", 1, 0, 0, false, "PAR", {{"031", 1200}, {"292", 500}}},
      {"2 plan", 2, "", 1, 0, 0, false, "PAR", {{"421", 300}, {"430", 100}, {"605", 700}}},
      {"2 change, changed rows", 2, "", 2, 0, 0, false, "PAR", {{"421", -40}, {"605", 90}}},
      {"2 change, all rows", 2, "", 2, 1, 0, false, "PAR", {{"421", 260}, {"430", 100}, {"605", 790}}},
      {"2 plan with e: dotation paragraphs only", 2, "e", 1, 0, 0, false, "RODZAJ", {{"1", 100}}},
      {"8 plan by unit", 8, "", 1, 0, 0, false, "KOD_JB", {{"A", 1500}, {"B", 200}}},
      {"8 plan by parent unit", 8, "", 1, 0, 0, true, "KOD_JB", {{"P", 1700}}},
      {"9 plan by unit", 9, "", 1, 0, 0, false, "KOD_JB", {{"A", 1000}, {"B", 100}}},
      // kinds 1 and 3 after 9 on the same run: the group queries of the earlier print stay closed
      {"1 plan", 1, "", 1, 0, 0, false, "PAR", {{"031", 1200}, {"292", 500}}},
      {"3 plan", 3, "", 1, 0, 0, false, "PAR", {{"421", 300}, {"430", 100}, {"605", 700}}},
      {"3 change, all rows", 3, "", 2, 1, 0, false, "DZIAL", {{"750", 360}, {"600", 790}}},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.opis);
    TOpcjeDrukuBO o = opcje(c.rodzaj, c.param, c.uchwala);
    o.zmW = c.zmW;
    o.jbZm = c.jbZm;
    o.jbParent = c.jbParent;
    ASSERT_NO_THROW(buduj(o));
    ASSERT_TRUE(B->qryBO.isActive());
    const QString przeplywy = c.rodzaj == 8                   ? QStringLiteral("D S")
                              : c.rodzaj == 0 || c.rodzaj == 1 ? QStringLiteral("D")
                                                               : QStringLiteral("W");
    EXPECT_EQ(sumy(B->qryBO, c.klucz, "WARTOSC", przeplywy), c.oczekiwane);
  }
  // the executive arrangement to act 1: the changed rows and those of the arrangement's act
  for (int rodzaj : {0, 2}) {
    SCOPED_TRACE(rodzaj);
    TOpcjeDrukuBO o = opcje(rodzaj, "g", 2);
    o.ukladWyk = true;
    o.idUchwUW = 1;
    o.dataUW = o.dataUODUW = QDate(2024, 1, 15);
    o.kolejUW = 1;
    ASSERT_NO_THROW(buduj(o));
    EXPECT_EQ(sumy(B->qryBO, "DZIAL", "WARTOSC", rodzaj == 0 ? QStringLiteral("D") : QStringLiteral("W")),
              rodzaj == 0 ? (Sumy{{"756", 1250}, {"758", 500}}) : (Sumy{{"600", 790}, {"750", 360}}));
  }
}

// kinds 1 and 3: paragraph groups without F, financing sources with F
TEST_F(DrukKlasyf, ParagraphGroupsAndSources) {
  struct TPrzypadek {
    const char* opis;
    int rodzaj;
    const char* param;
    int uchwala;
    const char* zbior;  // report dataset
    const char* klucz;
    const char* pole;
    Sumy oczekiwane;
  };
  const TPrzypadek przypadki[] = {
      {"0 groups", 0, "", 1, "frDBDataSet2", "KOD_GRPAR", "WARTOSC", {{"GD1", 1200}, {"GD2", 500}}},
      {"2 groups", 2, "", 1, "frDBDataSet2", "KOD_GRPAR", "WARTOSC", {{"GW1", 400}, {"GW2", 700}}},
      {"2 task kinds in the groups", 2, "", 1, "frDBDataSet3", "DZIAL", "WARTOSC", {{"750", 400}, {"600", 700}}},
      {"2 task kinds in the groups of a change", 2, "K", 2, "frDBDataSet3", "KOD_GRPAR", "PlanPoZ",
       {{"GW1", 400}, {"GW2", 700}}},
      {"0 sources by division", 0, "F", 1, "frxDsZrFin", "DZIAL", "KWOTA", {{"756", 1000}}},
      {"2 sources by division", 2, "F", 1, "frxDsZrFin", "DZIAL", "KWOTA", {{"600", 700}}},
      {"8 sources by unit", 8, "F", 1, "frxDsZrFin", "KOD_JB", "KWOTA", {{"A", 1000}}},
      {"1 groups", 1, "", 1, "frDBDataSet2", "KOD_GRPAR", "WARTOSC", {{"GD1", 1200}, {"GD2", 500}}},
      {"3 groups", 3, "", 1, "frDBDataSet2", "KOD_GRPAR", "WARTOSC", {{"GW1", 400}, {"GW2", 700}}},
      {"1 sources", 1, "F", 1, "frxDsZrFin", "KOD_ZRFIN", "KWOTA", {{"Z1", 600}, {"Z2", 400}}},
      {"3 sources", 3, "F", 1, "frxDsZrFin", "KOD_ZRFIN", "KWOTA", {{"Z3", 700}}},
      {"3 sources of a change: the plan before it", 3, "F", 2, "frxDsZrFin", "KOD_ZRFIN", "PlanPoZ", {{"Z3", 700}}},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.opis);
    TOpcjeDrukuBO o = opcje(c.rodzaj, c.param, c.uchwala);
    o.poziom = QStringLiteral("dział, rozdział, grupa");
    ASSERT_NO_THROW(buduj(o));
    db::Dataset* z = B->Zbiory.value(QString::fromLatin1(c.zbior));
    ASSERT_TRUE(z);
    ASSERT_TRUE(z->isActive());
    z->setMasterSource(nullptr);  // every row, not those of the master's current row
    // the rows by source follow the main rows, whose flow the main dataset's filter keeps
    const QString przeplywy = c.rodzaj == 0 || c.rodzaj == 8 ? QStringLiteral("D S") : QStringLiteral("W");
    EXPECT_EQ(sumy(*z, c.klucz, c.pole, z->findField(QStringLiteral("DZIAL")) ? przeplywy : QString()), c.oczekiwane);
  }
  // the sources of a change by unit: the versions of the change have no source shares, the plan
  // before it by source is read beside
  {
    TOpcjeDrukuBO o = opcje(9, "F", 2);
    o.poziom = QStringLiteral("dział, rozdział, paragraf");
    ASSERT_NO_THROW(buduj(o));
    ASSERT_TRUE(B->qryBOPoZZrF.isActive());
    B->qryBOPoZZrF.setMasterSource(nullptr);
    EXPECT_EQ(sumy(B->qryBOPoZZrF, "PAR", "PlanPoZ", QStringLiteral("W")), (Sumy{{"605", 700}}));
  }
  buduj(opcje(3, "F", 2));
  // the flow totals count every position of the flow, with or without a source
  ASSERT_TRUE(B->qryBOZrFSum.isActive());
  EXPECT_EQ(sumy(B->qryBOZrFSum, "PRZEPLYW", "KWOTA"), (Sumy{{"W", 1150}}));
  EXPECT_FALSE(B->fGlowny);
}

// With last year's data the adopted versions of the year before print with the value 0; by
// financing source the value is the source share.
TEST_F(DrukKlasyf, LastYearsDataPrintsWithZero) {
  const int typ = DB().value(QStringLiteral("INSERT INTO KX_S_TYPY_ZRFIN (ID_TYP, KOD, NAZWA) VALUES (0, 'T', 'T') RETURNING ID_TYP"))
                      .toInt();
  DB().commit();
  sql(QStringLiteral("UPDATE KX_S_ZRFIN SET ID_TYP = :T"), {{QStringLiteral("T"), typ}});
  for (const char* param : {"g", "gf"}) {
    SCOPED_TRACE(param);
    TOpcjeDrukuBO o = opcje(0, param, 1);
    o.daneUbR = true;
    ASSERT_NO_THROW(buduj(o));
    int wiersze = 0, zerowe = 0;
    for (B->qryBO.first(); !B->qryBO.eof(); B->qryBO.next()) {
      if (B->qryBO.fieldByName(QStringLiteral("PRZEPLYW")).asString().trimmed() != QLatin1String("D")) continue;
      ++wiersze;
      if (B->qryBO.fieldByName(QStringLiteral("WARTOSC")).asFloat() == 0) ++zerowe;
    }
    if (QLatin1String(param) == QLatin1String("g")) {
      EXPECT_EQ(sumy(B->qryBO, "DZIAL", "WARTOSC", QStringLiteral("D")), (Sumy{{"756", 1200}, {"758", 500}}));
      EXPECT_EQ(wiersze, 4);
      EXPECT_EQ(zerowe, 1);
    } else {
      // only positions with source shares; the row carries the source type
      EXPECT_EQ(sumy(B->qryBO, "ID_UCHWALY", "WARTOSC", QStringLiteral("D")), (Sumy{{QString::number(typ), 1000}}));
      EXPECT_EQ(wiersze, 2);
    }
  }
}

// The chosen chapters restrict the rows and the paragraph groups, with or without their box.
TEST_F(DrukKlasyf, ChosenChaptersRestrictRowsAndGroups) {
  for (bool wKwotach : {false, true}) {
    SCOPED_TRACE(wKwotach);
    TOpcjeDrukuBO o = opcje(0, "g", 1);
    o.rozdzialy.wybrane = true;
    o.rozdzialy.wKwotach = wKwotach;
    o.rozdzialy.lista.klucze = {QStringLiteral("75615")};
    ASSERT_NO_THROW(buduj(o));
    EXPECT_EQ(sumy(B->qryBO, "DZIAL", "WARTOSC", QStringLiteral("D")), (Sumy{{"756", 1200}}));
    ASSERT_TRUE(B->qryBOx.isActive());
    B->qryBOx.setMasterSource(nullptr);
    EXPECT_EQ(sumy(B->qryBOx, "KOD_GRPAR", "WARTOSC"), (Sumy{{"GD1", 1200}}));
  }
}

// The plan after changes by division: the whole budget or per unit, with the task-kind (K) or
// county-part (M) columns; K and M together give only the county part.
TEST_F(DrukKlasyf, PlanAfterChangesColumns) {
  const int grz = DB().value(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, NAZWA, DATA_OD, DATA_DO, KOD_0, PRZEPLYW) "
                                            "VALUES (0, 'G100', 'G100', '2000-01-01', '2080-12-31', '100', 'D') RETURNING ID_GRZ"))
                      .toInt();
  DB().commit();
  sql(QStringLiteral("UPDATE KX_ZADANIA SET GRUPA_WZP = :G WHERE ID_ZADANIA = 1"), {{QStringLiteral("G"), grz}});
  struct TPrzypadek {
    const char* opis;
    int rodzaj;
    const char* param;
    bool jbParent;
    const char* pole;
    bool jest;  // the column is there
    Sumy oczekiwane;  // "ID_JB:DZIAL" (unit 0 for the whole budget)
  };
  const QString A = QString::number(a), Bj = QString::number(b), P = QString::number(p);
  const TPrzypadek przypadki[] = {
      {"0 plan before the change", 0, "g", false, "PlanPoZ", true, {{"0:756", 1200}, {"0:758", 500}}},
      {"0 task kinds", 0, "gK", false, "PlanPoZ_100", true, {{"0:756", 1200}, {"0:758", 500}}},
      {"0 county part", 0, "gM", false, "PlanPoZ_P", true, {{"0:756", 0}, {"0:758", 0}}},
      {"0 task kinds and county part", 0, "gKM", false, "PlanPoZ_100", false, {}},
      {"8 per unit", 8, "g", false, "PlanPoZ", true, {{A + ":756", 1000}, {A + ":758", 500}, {Bj + ":756", 200}}},
      {"8 per parent unit", 8, "g", true, "PlanPoZ", true, {{P + ":756", 1200}, {P + ":758", 500}}},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.opis);
    TOpcjeDrukuBO o = opcje(c.rodzaj, c.param, 2);
    o.jbParent = c.jbParent;
    ASSERT_NO_THROW(buduj(o));
    db::Dataset& d = B->qryBOPoZD;
    ASSERT_TRUE(d.isActive());
    d.setMasterSource(nullptr);
    ASSERT_EQ(d.findField(QString::fromLatin1(c.pole)) != nullptr, c.jest);
    if (!c.jest) continue;
    Sumy got;
    for (d.first(); !d.eof(); d.next())
      if (d.fieldByName(QStringLiteral("PRZEPLYW")).asString().trimmed() == QLatin1String("D"))
        got[d.fieldByName(QStringLiteral("ID_JB")).asString() + u':' + d.fieldByName(QStringLiteral("DZIAL")).asString().trimmed()] +=
            d.fieldByName(QString::fromLatin1(c.pole)).asFloat();
    EXPECT_EQ(got, c.oczekiwane);
  }
  // K with d: the dotation columns instead of the task kinds
  ASSERT_NO_THROW(buduj(opcje(2, "gKd", 2)));
  EXPECT_TRUE(B->qryBOPoZD.findField(QStringLiteral("PlanPoZ_D1Pr")));
  EXPECT_TRUE(B->qryBOPoZSum.findField(QStringLiteral("PlanPoZ_D2C")));
  EXPECT_FALSE(B->qryBOPoZD.findField(QStringLiteral("PlanPoZ_100")));
  // by task code at the task level (Z), per unit or for the whole budget
  for (int rodzaj : {0, 8}) {
    SCOPED_TRACE(rodzaj);
    ASSERT_NO_THROW(buduj(opcje(rodzaj, "gZ", 2)));
    db::Dataset& k = B->qryBOPoZKodZ;
    ASSERT_TRUE(k.isActive());
    k.setMasterSource(nullptr);
    EXPECT_EQ(sumy(k, "ID_JB", "PlanPoZ", QStringLiteral("D")),
              rodzaj == 0 ? (Sumy{{"0", 1700}}) : (Sumy{{A, 1500}, {Bj, 200}}));
    EXPECT_EQ(B->klucze.value(QStringLiteral("PlanKodZ")),
              rodzaj == 0 ? QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;KOD_Z") : QStringLiteral("ID_JB;PRZEPLYW;DZIAL;ROZDZIAL;KOD_Z"));
  }
}

// The column layout sums the positions per key and unit; grouped by expressions, never by names.
TEST_F(DrukKlasyf, ColumnLayout) {
  for (const char* param : {"C", "CR"}) {
    SCOPED_TRACE(param);
    TOpcjeDrukuBO o = opcje(2, param, 2);
    o.zmW = 1;
    o.zadaniaNadrz = true;
    ASSERT_NO_THROW(buduj(o));
    EXPECT_EQ(sumy(B->qryBO, "PAR", "WARTOSC"), (Sumy{{"421", 260}, {"430", 100}, {"605", 790}}));
    EXPECT_EQ(B->qryBO.recordCount(), 3);
  }
}

// The page total of that name (the value of its one object).
double sumaStron(const report::PreparedReport& r, const QString& nazwa) {
  double suma = 0;
  int ile = 0;
  for (const auto& s : r.pages)
    for (const report::PageObject* o : s.find(nazwa)) {
      suma += o->value.userType() == qMetaTypeId<Currency>() ? o->value.value<Currency>().toDouble() : o->value.toDouble();
      ++ile;
    }
  EXPECT_EQ(ile, 1) << nazwa.toStdString();
  return suma;
}

// Every template prepares on the fixture and its totals equal the sums of the dataset it prints.
TEST_F(DrukKlasyf, TemplatesTotalsEqualDatasets) {
  struct TPrzypadek {
    const char* szablon;
    int rodzaj;
    const char* param;
    int uchwala;
    const char* zbior;
    const char* pole;    // summed field of the dataset
    const char* suma;    // name of the total in the template
    double oczekiwana;
  };
  const TPrzypadek przypadki[] = {
      {"BO/Dochody", 0, "1gd", 1, "frDBDataSet1", "WARTOSC", "Ogolem2", 1700},
      {"BO/Dochody", 0, "g", 2, "frDBDataSet1", "WARTOSC", "Ogolem0", 50},
      // d keeps the positions on the dotation paragraphs
      {"BO/Wydatki", 2, "1gd", 1, "frDBDataSet1", "WARTOSC", "Ogolem2", 100},
      {"BO/Wydatki", 2, "1g", 1, "frDBDataSet1", "WARTOSC", "Ogolem2", 1100},
      {"BO/Wydatki", 2, "g", 2, "frDBDataSet1", "WARTOSC", "Ogolem2", 50},
      {"BO/Wydatki", 2, "ge", 1, "frDBDataSet1", "WARTOSC", "Ogolem2", 100},
      {"BO/DochodyJedn", 8, "g", 1, "frDBDataSet1", "WARTOSC", "Ogolem2", 1700},
      {"BO/WydatkiJedn", 9, "gW", 1, "frDBDataSet1", "WARTOSC", "Ogolem2", 1100},
      {"BO/DochodyPar", 1, "g", 1, "frDBDataSet1", "WARTOSC", "Ogolem2", 1700},
      {"BO/WydatkiPar", 3, "g", 2, "frDBDataSet1", "WARTOSC", "Ogolem2", 50},
      {"BO/DochodyZrodla", 1, "gF", 1, "frxDsZrFin", "KWOTA", "Ogolem3", 1000},
      {"BO/WydatkiZrodla", 3, "gF", 2, "frxDsZrFin", "PlanPoZ", "Ogolem0", 700},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(std::string(c.szablon) + " " + c.param + " act " + std::to_string(c.uchwala));
    const TOpcjeDrukuBO o = opcje(c.rodzaj, c.param, c.uchwala);
    ASSERT_NO_THROW(buduj(o));
    const QString przeplywy = c.rodzaj == 8 ? QStringLiteral("D S") : c.rodzaj == 0 || c.rodzaj == 1 ? QStringLiteral("D") : QStringLiteral("W");
    report::Report r;
    r.load(kxtest::korvexSourceDir() + QStringLiteral("/reports/"), QString::fromLatin1(c.szablon));
    B->Przypisz(r);
    r.setVariable(QStringLiteral("Korekta"), !o.Plan());
    r.setVariable(QStringLiteral("RokB"), o.rokB);
    r.setVariable(QStringLiteral("Przeplyw"), przeplywy);
    r.setVariable(QStringLiteral("UkryjPozZerowe"), false);
    r.setVariable(QStringLiteral("PgFtNum_Start"), 1);
    r.setVariable(QStringLiteral("Nag1"), QStringLiteral("na rok 2024"));
    ASSERT_NO_THROW(r.prepare());
    db::Dataset* z = B->Zbiory.value(QString::fromLatin1(c.zbior));
    ASSERT_TRUE(z && z->isActive());
    double zbioru = 0;
    for (double v : sumy(*z, nullptr, c.pole, c.zbior == QLatin1String("frDBDataSet1") ? przeplywy : QString())) zbioru += v;
    const double strony = sumaStron(r.prepared(), QString::fromLatin1(c.suma));
    // an increase column sums only the positive amounts
    EXPECT_DOUBLE_EQ(strony, c.oczekiwana);
    if (QString::fromLatin1(c.suma) != QLatin1String("Ogolem0") || c.zbior != QLatin1String("frDBDataSet1")) {
      EXPECT_DOUBLE_EQ(strony, zbioru);
    }
    // the paragraph-group rows of the paragraph prints
    if (QString::fromLatin1(c.szablon).endsWith(QLatin1String("Par"))) {
      double grupy = 0, zbioruGrup = 0;
      for (const auto& s : r.prepared().pages)
        for (const report::PageObject* g : s.find(QStringLiteral("Grupa"))) grupy += g->value.toDouble();
      for (double v : sumy(*B->Zbiory.value(QStringLiteral("frDBDataSet2")), nullptr, "WARTOSC")) zbioruGrup += v;
      EXPECT_NE(zbioruGrup, 0);
      EXPECT_DOUBLE_EQ(grupy, zbioruGrup);
    }
  }
}

QString uruchom(const QString& program, const QStringList& argumenty) {
  QProcess p;
  p.start(program, argumenty);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The values of the objects of that name, in print order.
QList<double> wartosciStron(const report::PreparedReport& r, const QString& nazwa) {
  QList<double> w;
  for (const auto& s : r.pages)
    for (const report::PageObject* o : s.find(nazwa))
      w << (o->value.userType() == qMetaTypeId<Currency>() ? o->value.value<Currency>().toDouble() : o->value.toDouble());
  return w;
}

// The template filled from the run as the print run fills it.
void wypelnij(report::Report& r, const TBudowaDrukuBO& b, const char* szablon, bool korekta, const QString& przeplyw) {
  r.load(kxtest::korvexSourceDir() + QStringLiteral("/reports/"), QString::fromLatin1(szablon));
  b.Przypisz(r);
  r.setVariable(QStringLiteral("Korekta"), korekta);
  r.setVariable(QStringLiteral("Przeplyw"), przeplyw);
  r.setVariable(QStringLiteral("UkryjPozZerowe"), false);
  r.setVariable(QStringLiteral("PgFtNum_Start"), 1);
}

// For a correction the totals of chapter, division, unit and the whole show the plan before it
// (the plan of the earlier acts) and after it; after the positions one line per paragraph group.
TEST_F(DrukKlasyf, TemplatesPlanBeforeAfterAndGroups) {
  const QString folder = kxtest::testDir() + QStringLiteral("/klasyfikacja-plan-przed-po");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  struct TPrzypadek {
    const char* szablon;
    int rodzaj;
    int uchwala;
    QList<double> rozdzialPrzed, rozdzialPo, dzialPrzed, dzialPo, jednostkaPrzed, jednostkaPo;
    double ogolemPrzed, ogolemPo;
    Sumy grupy;  // code -> plan (plan act) or plan after the change (correction)
  };
  const TPrzypadek przypadki[] = {
      {"BO/Dochody", 0, 2, {1200}, {1250}, {1200}, {1250}, {}, {}, 1700, 1750, {{"GD1", 1250}, {"GD2", 500}}},
      {"BO/Wydatki", 2, 2, {700, 400}, {790, 360}, {700, 400}, {790, 360}, {}, {}, 1100, 1150,
       {{"GW1", 360}, {"GW2", 790}}},
      // per unit: the unit's plan before; the whole budget's in the total
      {"BO/DochodyJedn", 8, 2, {1000}, {1050}, {1000}, {1050}, {1500}, {1550}, 1700, 1750,
       {{"GD1", 1250}, {"GD2", 500}}},
      {"BO/WydatkiJedn", 9, 2, {700, 300}, {790, 260}, {700, 300}, {790, 260}, {1000}, {1050}, 1100, 1150,
       {{"GW1", 360}, {"GW2", 790}}},
      // the plan act keeps its layout: no plan before or after
      {"BO/Dochody", 0, 1, {}, {}, {}, {}, {}, {}, 0, 0, {{"GD1", 1200}, {"GD2", 500}}},
      {"BO/WydatkiJedn", 9, 1, {}, {}, {}, {}, {}, {}, 0, 0, {{"GW1", 400}, {"GW2", 700}}},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(std::string(c.szablon) + " act " + std::to_string(c.uchwala));
    const TOpcjeDrukuBO o = opcje(c.rodzaj, "g", c.uchwala);
    ASSERT_NO_THROW(buduj(o));
    report::Report r;
    wypelnij(r, *B, c.szablon, !o.Plan(), c.rodzaj == 0 || c.rodzaj == 8 ? QStringLiteral("D") : QStringLiteral("W"));
    ASSERT_NO_THROW(r.prepare());
    const report::PreparedReport& s = r.prepared();
    EXPECT_EQ(wartosciStron(s, QStringLiteral("SumaRozdzialPrzed")), c.rozdzialPrzed);
    EXPECT_EQ(wartosciStron(s, QStringLiteral("SumaRozdzialPo")), c.rozdzialPo);
    EXPECT_EQ(wartosciStron(s, QStringLiteral("SumaDzialPrzed")), c.dzialPrzed);
    EXPECT_EQ(wartosciStron(s, QStringLiteral("SumaDzialPo")), c.dzialPo);
    EXPECT_EQ(wartosciStron(s, QStringLiteral("SumaJednostkaPrzed")), c.jednostkaPrzed);
    EXPECT_EQ(wartosciStron(s, QStringLiteral("SumaJednostkaPo")), c.jednostkaPo);
    if (o.Plan()) {
      EXPECT_TRUE(wartosciStron(s, QStringLiteral("OgolemPrzed")).isEmpty());
      EXPECT_TRUE(wartosciStron(s, QStringLiteral("OgolemPo")).isEmpty());
    } else {
      EXPECT_EQ(wartosciStron(s, QStringLiteral("OgolemPrzed")), QList<double>{c.ogolemPrzed});
      EXPECT_EQ(wartosciStron(s, QStringLiteral("OgolemPo")), QList<double>{c.ogolemPo});
      // after = before + the change of the same total
      const QList<double> przed = wartosciStron(s, QStringLiteral("SumaRozdzialPrzed")),
                          zmiana = wartosciStron(s, QStringLiteral("SumaRozdzial2"));
      ASSERT_EQ(zmiana.size(), przed.size());
      for (int i = 0; i < przed.size(); ++i) EXPECT_DOUBLE_EQ(c.rozdzialPo[i], przed[i] + zmiana[i]);
    }
    // the groups: one line each, the sum of the group's rows of frxDS5
    Sumy grupy;
    QStringList kody;
    for (const auto& st : s.pages)
      for (const report::PageObject* k : st.find(QStringLiteral("GrupaKod"))) kody << k->text.trimmed();
    const QList<double> kwoty = wartosciStron(s, QStringLiteral("Grupa"));
    ASSERT_EQ(kody.size(), kwoty.size());
    for (int i = 0; i < kody.size(); ++i) grupy[kody[i]] += kwoty[i];
    EXPECT_EQ(kody.size(), grupy.size()) << kody.join(u',').toStdString();
    EXPECT_EQ(grupy, c.grupy);
    db::Dataset* ds5 = B->Zbiory.value(QStringLiteral("frxDS5"));
    ASSERT_TRUE(ds5 && ds5->isActive());
    EXPECT_EQ(grupy, sumy(*ds5, "KOD_GRPAR", "WARTOSC"));
    // the captions read back from the PDF
    const QString pdf = folder + QStringLiteral("/%1-%2.pdf").arg(QString::fromLatin1(c.szablon).mid(3)).arg(c.uchwala);
    r.exportTo(report::ExportFormat::Pdf, pdf);
    const QString tekst = uruchom(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(tekst.contains(QStringLiteral("Plan według grup paragrafów"))) << tekst.toStdString();
    EXPECT_EQ(tekst.contains(QStringLiteral("Plan przed")), !o.Plan()) << tekst.toStdString();
  }
}

// The revenues per unit print the start-of-year state too: the unit's and the whole's plan before
// a correction add the plan of both flows.
TEST_F(DrukKlasyf, UnitRevenuesPlanBeforeOfBothFlows) {
  const auto wersja = [&](int uchwala) {
    return DB().value(QStringLiteral("SELECT IDSPRAW FROM KX_BUDZET_J WHERE ID_JB = :JB AND ID_UCHWALY = :U"),
                      {{QStringLiteral("JB"), a}, {QStringLiteral("U"), uchwala}})
        .toInt();
  };
  linia(wersja(1), "S", "994", "99400", "950", 300, 1);
  linia(wersja(2), "S", "994", "99400", "950", 20, 1);
  const TOpcjeDrukuBO o = opcje(8, "g", 2);
  ASSERT_NO_THROW(buduj(o));
  report::Report r;
  wypelnij(r, *B, "BO/DochodyJedn", true, QStringLiteral("D S"));
  ASSERT_NO_THROW(r.prepare());
  const report::PreparedReport& s = r.prepared();
  // unit A: revenues 1500 and state 300 before, +50 and +20
  EXPECT_EQ(wartosciStron(s, QStringLiteral("SumaJednostkaPrzed")), QList<double>{1800});
  EXPECT_EQ(wartosciStron(s, QStringLiteral("SumaJednostkaPo")), QList<double>{1870});
  EXPECT_EQ(wartosciStron(s, QStringLiteral("SumaDzialPrzed")), (QList<double>{1000, 300}));
  EXPECT_EQ(wartosciStron(s, QStringLiteral("SumaDzialPo")), (QList<double>{1050, 320}));
  EXPECT_EQ(wartosciStron(s, QStringLiteral("OgolemPrzed")), QList<double>{2000});
  EXPECT_EQ(wartosciStron(s, QStringLiteral("OgolemPo")), QList<double>{2070});
}

// The four prints prepare with the letters a budget officer combines, for the plan and a correction.
TEST_F(DrukKlasyf, TemplatesPrepareWithLetters) {
  const std::pair<const char*, int> szablony[] = {
      {"BO/Dochody", 0}, {"BO/Wydatki", 2}, {"BO/DochodyJedn", 8}, {"BO/WydatkiJedn", 9}};
  for (const auto& [szablon, rodzaj] : szablony)
    for (const char* param : {"g", "gL", "g1", "g2", "gF", "gZ", "gK", "gM", "gR", "ge", "gd", "gx", "gr"})
      for (int uchwala : {1, 2}) {
        SCOPED_TRACE(std::string(szablon) + " " + param + " act " + std::to_string(uchwala));
        const TOpcjeDrukuBO o = opcje(rodzaj, param, uchwala);
        ASSERT_NO_THROW(buduj(o));
        report::Report r;
        wypelnij(r, *B, szablon, !o.Plan(),
                 rodzaj == 8 ? QStringLiteral("D S") : rodzaj == 0 ? QStringLiteral("D") : QStringLiteral("W"));
        try {
          r.prepare();
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
        }
      }
}

// The revenues and expenses by classification read back from their PDF.
TEST_F(DrukKlasyf, PdfOfRevenuesAndExpenses) {
  const QString folder = kxtest::testDir() + QStringLiteral("/klasyfikacja-pdf");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  struct TPrzypadek {
    const char* szablon;
    int rodzaj;
    int uchwala;
    QStringList sa;
  };
  const TPrzypadek przypadki[] = {
      {"BO/Dochody", 0, 1, {"Dochody w układzie", "razem dział 756", "1 200,00", "Ogółem", "1 700,00", "0310"}},
      {"BO/Dochody", 0, 2, {"Zwiększenie", "Zmniejszenie", "Zmiana", "50,00"}},
      {"BO/Wydatki", 2, 1, {"Wydatki w układzie", "razem rozdział 75023", "400,00", "1 100,00", "T2"}},
      {"BO/Wydatki", 2, 2, {"Zwiększenie", "90,00", "40,00", "50,00"}},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(std::string(c.szablon) + " act " + std::to_string(c.uchwala));
    const TOpcjeDrukuBO o = opcje(c.rodzaj, "g", c.uchwala);
    ASSERT_NO_THROW(buduj(o));
    report::Report r;
    r.load(kxtest::korvexSourceDir() + QStringLiteral("/reports/"), QString::fromLatin1(c.szablon));
    B->Przypisz(r);
    r.setVariable(QStringLiteral("Korekta"), !o.Plan());
    r.setVariable(QStringLiteral("Przeplyw"), c.rodzaj == 0 ? QStringLiteral("D") : QStringLiteral("W"));
    r.setVariable(QStringLiteral("UkryjPozZerowe"), false);
    r.setVariable(QStringLiteral("PgFtNum_Start"), 1);
    r.prepare();
    const QString pdf = folder + QStringLiteral("/%1-%2.pdf").arg(QString::fromLatin1(c.szablon).mid(3)).arg(c.uchwala);
    r.exportTo(report::ExportFormat::Pdf, pdf);
    const QString tekst = uruchom(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString& t : c.sa) EXPECT_TRUE(tekst.contains(t)) << t.toStdString() << "\n" << tekst.toStdString();
    // the other flow's rows are not printed
    EXPECT_FALSE(tekst.contains(c.rodzaj == 0 ? QStringLiteral("razem dział 750") : QStringLiteral("razem dział 756")));
  }
}

}  // namespace
