// The paragraph-group queries of the classification prints and the notes on positions, built and
// opened on a seeded database.
//
// Budget year 2024, division 750, units A and B (B's parent is A). Expense groups of kind 0:
//   G1 (KOD_0 B000) holds 421 with the fourth digits "01"; G2 (M000) holds 421 and 605 with "0";
//   G3 holds 430 with "0"; so 421/0 counts in G1 and G2, 421/1 in G1 only, 421/5 in none.
//   E1 is a group of kind 2 (dotations) holding 605; D1 a revenue group holding 097.
// Tasks: 50 "REZWYN1" (county part P), 51 "ZAD" (commune part G).
// Resolutions of 2024: 1 plan (15 Jan), 2 change (1 Feb), 3 change (1 Mar, the current one of the
// change tests), 4 change (1 Apr, later); all adopted. 2023: 10 plan (10 Jan), 11 change (1 Jun).
//   res 1, A:  W 75023 421/0 1000 t51 (sources Z1 700, Z2 300), 421/1 200 t50, 421/5 30; W 75095 605/0 400 t50; D 75023 097/0 300
//   res 1, B:  W 75023 421/0 100 t51, 430/0 10
//   res 2, A:  W 75023 421/0 50 (a working version beside it: 421/0 7777, never counts)
//   res 3, A:  W 75023 421/0 -80, 421/0 30 t51; W 75095 605/0 -100 t50
//   res 4, A:  W 75023 421/0 999
//   2023: res 10, A: W 75023 421/0 700; res 11, A: W 75023 421/0 -50
// Overall versions: 500 (res 1: A and B), 600 (res 3: A).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "korvex/budget/BudowaDrukuBO.h"
#include "korvex/budget/tests/BudzetJTestowe.h"

namespace {

class GrupyParagrafow : public kxtest::BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    b = jednostka(QStringLiteral("B"));
    sql(QStringLiteral("UPDATE KX_S_JB SET ID_PARENT = ID_JB"));
    sql(QStringLiteral("UPDATE KX_S_JB SET ID_PARENT = :A WHERE ID_JB = :B"), {{QStringLiteral("A"), a}, {QStringLiteral("B"), b}});
    sql(QStringLiteral("DELETE FROM KX_GRUPY_PAR"));
    sql(QStringLiteral("DELETE FROM KX_S_GRUPY_PAR_X"));
    grupa(901, "W", "G1", "B000", 0, "01", {"421"});
    grupa(902, "W", "G2", "M000", 0, "0", {"421", "605"});
    grupa(903, "W", "G3", "M000", 0, "0", {"430"});
    grupa(904, "W", "E1", "d1Pr", 2, "0123456789", {"605"});
    grupa(905, "D", "D1", "DB00", 0, "0", {"097"});
    zadanie(50, "REZWYN1", "P");
    zadanie(51, "ZAD", "G");
    if (DB().value(QStringLiteral("SELECT COUNT(*) FROM S_DZIAL WHERE DZIAL = '750'")).toInt() == 0)
      sql(QStringLiteral("INSERT INTO S_DZIAL (DZIAL, HISTORIA, NAZWA, DPOCZ, DKON) VALUES ('750', 0, 'Administracja', "
                         "'2000-01-01', '2080-12-31')"));

    akt(1, "KX", QDate(2024, 1, 15), "2024");
    akt(2, "KP", QDate(2024, 2, 1), "2024");
    akt(3, "KP", QDate(2024, 3, 1), "2024");
    akt(4, "KP", QDate(2024, 4, 1), "2024");
    akt(10, "KX", QDate(2023, 1, 10), "2023");
    akt(11, "KP", QDate(2023, 6, 1), "2023");
    const int v1a = plan(a, 1, 9, "2024");
    idd1a = linia(v1a, "W", "75023", "421", "0", 1000, 51);
    linia(v1a, "W", "75023", "421", "1", 200, 50);
    linia(v1a, "W", "75023", "421", "5", 30);
    linia(v1a, "W", "75095", "605", "0", 400, 50);
    linia(v1a, "D", "75023", "097", "0", 300);
    const int v1b = plan(b, 1, 9, "2024");
    idd1b = linia(v1b, "W", "75023", "421", "0", 100, 51);
    linia(v1b, "W", "75023", "430", "0", 10);
    idd2a = linia(plan(a, 2, 9, "2024"), "W", "75023", "421", "0", 50);
    iddRob = linia(plan(a, 2, 1, "2024"), "W", "75023", "421", "0", 7777);
    const int v3a = plan(a, 3, 0, "2024");
    idd3a = linia(v3a, "W", "75023", "421", "0", -80);
    linia(v3a, "W", "75023", "421", "0", 30, 51);
    linia(v3a, "W", "75095", "605", "0", -100, 50);
    idd4a = linia(plan(a, 4, 9, "2024"), "W", "75023", "421", "0", 999);
    idd10 = linia(plan(a, 10, 9, "2023"), "W", "75023", "421", "0", 700);
    linia(plan(a, 11, 9, "2023"), "W", "75023", "421", "0", -50);
    for (int i = 1; i <= 2; ++i)
      zf[i] = DB().value(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA, ID_TYP) "
                                        "VALUES (0, 'W', :K, :K, :K, :T) RETURNING ID_ZRFIN"),
                         {{QStringLiteral("K"), QStringLiteral("Z%1").arg(i)}, {QStringLiteral("T"), i}})
                  .toInt();
    zrodlo(idd1a, zf[1], 700);
    zrodlo(idd1a, zf[2], 300);
    budzetO(500, {v1a, v1b});
    budzetO(600, {v3a});
    DB().commit();

    ref = std::make_unique<TdtmBudzetODruk>(DB());
    bud = std::make_unique<TBudowaDrukuBO>(DB(), *ref);
  }
  void TearDown() override {
    bud.reset();
    ref.reset();
    BudzetJDbTest::TearDown();
  }

  void akt(int id, const char* typ, const QDate& d, const char* rok) {
    zasiew().akt({.id = id,
                  .typ = QString::fromLatin1(typ),
                  .data = d,
                  .rok = QString::fromLatin1(rok),
                  .podtyp = 2,
                  .kolej = 1,
                  .nr = QStringLiteral("N")});
    DB().commit();
  }
  void grupa(int id, const char* przeplyw, const char* kod, const char* kod0, int rodzaj, const char* par4,
             std::initializer_list<const char*> paragrafy) {
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_R, LEVEL_GRP, KOD_0, RODZAJ, "
                       "ROK_OD, ROK_DO, DATA_OD, DATA_DO, PAR4GSET) VALUES (:ID, :F, :K, :K, :K, 1, :K0, :R, '2000', '2080', "
                       "'2000-01-01', '2080-12-31', :P4)"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("F"), QString::fromLatin1(przeplyw)}, {QStringLiteral("K"), QString::fromLatin1(kod)},
         {QStringLiteral("K0"), QString::fromLatin1(kod0)}, {QStringLiteral("R"), rodzaj}, {QStringLiteral("P4"), QString::fromLatin1(par4)}});
    for (const char* p : paragrafy)
      sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :ID, '2000-01-01', "
                         "'2080-12-31', 0)"),
          {{QStringLiteral("P"), QString::fromLatin1(p)}, {QStringLiteral("ID"), id}});
  }
  void zadanie(int id, const char* kod, const char* czesc) {
    zasiew().zadanie({.id = id, .jb = a, .kod = QString::fromLatin1(kod), .typPG = QString::fromLatin1(czesc)});
    DB().commit();
  }
  int plan(int jb, int uchw, int status, const char* rok) {
    return zasiew().plan({.jb = jb, .uchwala = uchw, .rok = QString::fromLatin1(rok), .status = status}).idSpraw();
  }
  int linia(int v, const char* f, const char* rozdz, const char* par, const char* par4, double kwota, int zad = 0) {
    return linia750(v, f, rozdz, par, par4, kwota, zad);
  }
  void budzetO(int idSpraw, std::initializer_list<int> wersje) {
    for (int v : wersje)
      sql(QStringLiteral("INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) SELECT :O, ROK, IDSPRAW, ID_JB FROM "
                         "KX_BUDZET_J WHERE IDSPRAW = :V"),
          {{QStringLiteral("O"), idSpraw}, {QStringLiteral("V"), v}});
  }
  void zrodlo(int idd, int idZf, double kwota) {
    DB().execute(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ROKB, ID_ZF, KWOTA, RODZAJ, IDD) VALUES (51, '2024', "
                                "'2024', :ZF, :K, 'P', :IDD)"),
                 {{QStringLiteral("ZF"), idZf}, {QStringLiteral("K"), kwota}, {QStringLiteral("IDD"), idd}});
  }
  void uwaga(int idd, const char* tekst) {
    sql(QStringLiteral("INSERT INTO KX_UWAGI (IDD, IDSPRAW, KOD, PRZEPLYW, UWAGI) SELECT IDD, IDSPRAW, 'POZB', PRZEPLYW, :T "
                       "FROM KX_BUDZET_J_POZ WHERE IDD = :I"),
        {{QStringLiteral("I"), idd}, {QStringLiteral("T"), QString::fromUtf8(tekst)}});
  }

  // The run as far as the family: the kind, the letters and the resolution (1 plan, 3 change).
  TBudowaDrukuBO& buduj(int rodzaj, const QString& param, int uchwala, const QString& poziom = QStringLiteral("dział, rozdział, grupa")) {
    TOpcjeDrukuBO& o = bud->O;
    o.rodzaj = rodzaj;
    o.param = param;
    o.rokB = 2024;
    o.idUchwaly = uchwala;
    o.kolejU = 1;
    o.dataU = o.dataUOD = uchwala == 1 ? QDate(2024, 1, 15) : QDate(2024, 3, 1);
    o.typSpr = uchwala == 1 ? QStringLiteral("KX") : QStringLiteral("KP");
    o.idSpraw = uchwala == 1 ? 500 : 600;
    o.poziom = poziom;
    bud->Przygotuj();
    ref->memParDr.dataStan = QDate(2023, 3, 1);
    ref->memParDr.dataUchwB = QDate(2023, 1, 10);
    ref->memParDr.dataProj = QDate();
    const QChar przeplyw = (rodzaj == 0 || rodzaj == 8) ? u'D' : u'W';
    bud->BazaQryBOx(przeplyw);
    bud->SetQryGrPar(przeplyw, (rodzaj == 8 || rodzaj == 9) ? 1 : 2);
    return *bud;
  }
  // Every row of the query, whatever its master (opened when the family left it closed).
  static std::vector<QVariantMap> wiersze(db::SqlQuery& q) {
    q.setMasterSource(nullptr);
    if (!q.isActive()) q.open();
    std::vector<QVariantMap> w;
    for (q.first(); !q.eof(); q.next()) {
      QVariantMap m;
      for (int i = 0; i < q.fieldCount(); ++i) m.insert(q.field(i).name().toUpper(), q.field(i).value());
      w.push_back(m);
    }
    return w;
  }
  // The sum of a field over the rows ("#": their number) whose fields equal the given texts (trimmed).
  static double suma(db::SqlQuery& q, const QVariantMap& klucz, const char* pole) {
    double s = 0;
    for (const QVariantMap& w : wiersze(q)) {
      bool ten = true;
      for (auto it = klucz.begin(); it != klucz.end(); ++it)
        ten = ten && w.value(it.key()).toString().trimmed() == it.value().toString();
      if (ten) s += qstrcmp(pole, "#") == 0 ? 1 : w.value(QString::fromLatin1(pole)).toDouble();
    }
    return s;
  }
  static std::string opis(const QVariantMap& m) {
    QStringList l;
    for (auto it = m.begin(); it != m.end(); ++it) l << it.key() + u'=' + it.value().toString();
    return l.join(u' ').toStdString();
  }
  static QVariantMap K(std::initializer_list<std::pair<const char*, const char*>> l) {
    QVariantMap m;
    for (const auto& [k, v] : l) m.insert(QString::fromLatin1(k), QString::fromLatin1(v));
    return m;
  }

  int a = 0, b = 0;
  int zf[3] = {};
  int idd1a = 0, idd1b = 0, idd2a = 0, iddRob = 0, idd3a = 0, idd4a = 0, idd10 = 0;
  std::unique_ptr<TdtmBudzetODruk> ref;
  std::unique_ptr<TBudowaDrukuBO> bud;
};

// A paragraph in two groups counts in both; a fourth digit in no group counts nowhere.
TEST_F(GrupyParagrafow, PlanLayoutSumsByGroup) {
  TBudowaDrukuBO& r = buduj(2, QStringLiteral("M1"), 1);
  EXPECT_TRUE(r.qryBOxGrP.isActive());
  EXPECT_TRUE(r.qryBOxGrPSum.isActive());
  EXPECT_TRUE(r.qryBOxGrPSumU.isActive());
  EXPECT_FALSE(r.qryBOx.isActive());
  EXPECT_EQ(r.Zbiory.value(QStringLiteral("frDBDataSet2")), &r.qryBOx);
  EXPECT_EQ(r.Zbiory.value(QStringLiteral("frDBDataSet4")), &r.qryBOxGrP);
  EXPECT_EQ(r.Zbiory.value(QStringLiteral("frxDS5")), &r.qryBOxGrPSum);
  EXPECT_EQ(r.qryBOxGrPSumU.masterSource(), &r.qryBOxGrPSum);
  EXPECT_EQ(r.qryBOxGrP.masterSource(), &r.qryBO);
  EXPECT_EQ(r.qryBOx.masterSource(), &r.qryBO);
  EXPECT_EQ(ref->qryBOxU.masterSource(), &r.qryBOx);
  // the main query opens after the building: the division rows follow it from then on
  r.qryBO.setSql(QStringLiteral("SELECT CAST('750' AS CHAR(3)) AS DZIAL, CAST('75095' AS CHAR(5)) AS ROZDZIAL FROM RDB$DATABASE"));
  r.qryBO.open();
  EXPECT_EQ(r.qryBOxGrP.recordCount(), 3);
  r.qryBOx.open();
  EXPECT_EQ(r.qryBOx.recordCount(), 1);
  ref->qryBOxU.open();
  EXPECT_EQ(ref->qryBOxU.recordCount(), 0);
  r.qryBO.close();

  struct {
    db::SqlQuery* q;
    QVariantMap klucz;
    const char* pole;
    double oczekiwana;
  } przypadki[] = {
      {&r.qryBOx, K({{"ROZDZIAL", "75023"}, {"KOD_GRPAR", "G1"}}), "WARTOSC", 1300},
      {&r.qryBOx, K({{"ROZDZIAL", "75023"}, {"KOD_GRPAR", "G2"}}), "WARTOSC", 1100},
      {&r.qryBOx, K({{"ROZDZIAL", "75095"}, {"KOD_GRPAR", "G2"}}), "WARTOSC", 400},
      {&r.qryBOx, K({{"ROZDZIAL", "75023"}, {"KOD_GRPAR", "G3"}}), "WARTOSC", 10},
      {&r.qryBOx, K({{"ROZDZIAL", "75023"}, {"KOD_GRPAR", "G1"}}), "PLAN_P40", 1100},
      {&r.qryBOx, K({{"ROZDZIAL", "75023"}, {"KOD_GRPAR", "G1"}}), "PLAN_REZWYN", 200},
      {&r.qryBOx, K({{"ROZDZIAL", "75023"}, {"KOD_GRPAR", "G1"}}), "WARTOSC_P", 200},
      {&r.qryBOx, K({{"COLUMN", "0"}}), "WARTOSC", 2810},
      {&r.qryBOxGrP, K({{"DZIAL", "750"}, {"KOD_GRPAR", "G1"}}), "WARTOSC", 1300},
      {&r.qryBOxGrP, K({{"DZIAL", "750"}, {"KOD_GRPAR", "G2"}}), "WARTOSC", 1500},
      {&r.qryBOxGrP, K({{"KOD_GRPAR", "G2"}}), "WARTOSC_P", 400},
      {&r.qryBOxGrPSum, K({{"KOD_GRPAR", "G2"}}), "WARTOSC", 1500},
      {&r.qryBOxGrPSum, K({{"KOD_GRPAR", "G2"}}), "PLAN_REZWYN", 400},
      {&r.qryBOxGrPSum, K({}), "WARTOSC", 2810},
      // the previous year, adopted, up to the resolution's date; on the dates of memParDr
      {&ref->qryBOxU, K({{"KOD_GRPAR", "G1"}}), "WARTOSC", 650},
      {&ref->qryBOxU, K({{"KOD_GRPAR", "G1"}}), "PLAN_UPOZ", 700},
      {&ref->qryBOxU, K({{"KOD_GRPAR", "G1"}}), "PLAN_UUCHW", 700},
      {&ref->qryBOxU, K({{"KOD_GRPAR", "G1"}}), "PLAN_UPROJ", 0},
      {&r.qryBOxGrPSumU, K({{"KOD_GRPAR", "G2"}}), "WARTOSC", 650},
      {&r.qryBOxGrPSumU, K({{"KOD_GRPAR", "G2"}}), "PLAN_UPOZ", 700},
  };
  for (auto& p : przypadki)
    EXPECT_EQ(suma(*p.q, p.klucz, p.pole), p.oczekiwana) << p.q->name().toStdString() << " " << p.pole << " " << opis(p.klucz);
  for (const QVariantMap& w : wiersze(r.qryBOxGrPSum)) {
    if (w.value(QStringLiteral("KOD_GRPAR")).toString().trimmed() == QLatin1String("G1")) {
      EXPECT_EQ(w.value(QStringLiteral("KOD_0")).toString().trimmed(), QStringLiteral("B000"));
    }
  }
}

// Letters and page choices of the plan layout: one row of expected sums per case.
TEST_F(GrupyParagrafow, PlanLayoutVariants) {
  struct {
    int rodzaj;
    const char* param;
    const char* poziom;
    bool jbParent;
    const char* rezWyn;
    db::ReadOnlySqlQuery TBudowaDrukuBO::*q;
    QVariantMap klucz;
    const char* pole;
    double oczekiwana;
  } przypadki[] = {
      // without the chapter the division carries both chapters
      {2, "", "dział, grupa", false, "REZWYN%", &TBudowaDrukuBO::qryBOx, K({{"KOD_GRPAR", "G2"}}), "WARTOSC", 1500},
      // by unit, and by the parent unit
      {9, "", "dział, rozdział, grupa", false, "REZWYN%", &TBudowaDrukuBO::qryBOx, K({{"KOD_JB", "A"}, {"KOD_GRPAR", "G1"}}), "WARTOSC", 1200},
      {9, "", "dział, rozdział, grupa", false, "REZWYN%", &TBudowaDrukuBO::qryBOx, K({{"KOD_JB", "B"}, {"KOD_GRPAR", "G1"}}), "WARTOSC", 100},
      {9, "", "dział, rozdział, grupa", true, "REZWYN%", &TBudowaDrukuBO::qryBOx, K({{"KOD_JB", "A"}, {"KOD_GRPAR", "G1"}}), "WARTOSC", 1300},
      {9, "1", "dział, grupa", true, "REZWYN%", &TBudowaDrukuBO::qryBOxGrP, K({{"KOD_GRPAR", "G1"}}), "WARTOSC", 1300},
      // the current year for comparison
      {2, "2", "dział, rozdział, grupa", false, "REZWYN%", &TBudowaDrukuBO::qryBOxGrPSumU, K({{"KOD_GRPAR", "G1"}}), "WARTOSC", 1300},
      // an empty pattern: only tasks whose code is empty; another pattern
      {2, "", "dział, rozdział, grupa", false, "", &TBudowaDrukuBO::qryBOxGrPSum, K({}), "PLAN_REZWYN", 0},
      {2, "", "dział, rozdział, grupa", false, "ZAD%", &TBudowaDrukuBO::qryBOxGrPSum, K({{"KOD_GRPAR", "G1"}}), "PLAN_REZWYN", 1100},
      // a pattern with a quote is a value like any other
      {2, "", "dział, rozdział, grupa", false, "X' OR '1'='1", &TBudowaDrukuBO::qryBOxGrPSum, K({}), "PLAN_REZWYN", 0},
      // dotation groups of kind 2
      {2, "e", "dział, rozdział, grupa", false, "REZWYN%", &TBudowaDrukuBO::qryBOxGrPSum, K({{"KOD_GRPAR", "E1"}}), "WARTOSC", 400},
      {2, "e", "dział, rozdział, grupa", false, "REZWYN%", &TBudowaDrukuBO::qryBOxGrPSum, K({}), "WARTOSC", 400},
      // by financing source: the shares of the one position with sources, each counted once
      {2, "f", "dział, rozdział, grupa", false, "REZWYN%", &TBudowaDrukuBO::qryBOxGrPSum, K({{"KOD_GRPAR", "G1"}}), "WARTOSC", 1000},
      {2, "f", "dział, rozdział, grupa", false, "REZWYN%", &TBudowaDrukuBO::qryBOx, K({{"KOD_GRPAR", "G2"}}), "PLAN_P40", 1000},
      // task kinds within the sums
      {2, "r", "dział, rozdział, grupa", false, "REZWYN%", &TBudowaDrukuBO::qryBOxGrPSum, K({{"KOD_GRPAR", "G1"}}), "WARTOSC", 1300},
      // revenues, whole and by unit
      {0, "M1", "dział, rozdział, grupa", false, "REZWYN%", &TBudowaDrukuBO::qryBOx, K({{"KOD_GRPAR", "D1"}}), "WARTOSC", 300},
      {8, "", "dział, rozdział, grupa", false, "REZWYN%", &TBudowaDrukuBO::qryBOx, K({{"KOD_JB", "A"}, {"KOD_GRPAR", "D1"}}), "WARTOSC", 300},
  };
  for (auto& p : przypadki) {
    bud->O.jbParent = p.jbParent;
    bud->O.rezWyn = QString::fromLatin1(p.rezWyn);
    TBudowaDrukuBO& r = buduj(p.rodzaj, QString::fromLatin1(p.param), 1, QString::fromUtf8(p.poziom));
    EXPECT_EQ(suma(r.*p.q, p.klucz, p.pole), p.oczekiwana)
        << p.rodzaj << " " << p.param << " " << p.poziom << " " << (r.*p.q).name().toStdString() << " " << p.pole;
    if (!QString::fromUtf8(p.poziom).contains(QStringLiteral("rozdział"))) {
      EXPECT_FALSE(wiersze(r.qryBOx).front().contains(QStringLiteral("ROZDZIAL")));
    }
  }
}

// A change: decreases (M) are negative, increases (P) not, and the state before it (S) holds only
// the adopted versions of the earlier resolutions of the year.
TEST_F(GrupyParagrafow, ChangeLayout) {
  struct {
    const char* param;
    int zmW, jbZm, rodzaj;
    bool jbParent;
    db::ReadOnlySqlQuery TBudowaDrukuBO::*q;
    QVariantMap klucz;
    const char* pole;
    double oczekiwana;
  } przypadki[] = {
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOx, K({{"COLUMN", "M"}, {"ROZDZIAL", "75023"}, {"KOD_GRPAR", "G1"}}), "WARTOSC", -80},
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOx, K({{"COLUMN", "M"}, {"ROZDZIAL", "75095"}, {"KOD_GRPAR", "G2"}}), "WARTOSC", -100},
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOx, K({{"COLUMN", "P"}, {"ROZDZIAL", "75023"}, {"KOD_GRPAR", "G2"}}), "WARTOSC", 30},
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOx, K({{"COLUMN", "S"}, {"ROZDZIAL", "75023"}, {"KOD_GRPAR", "G1"}}), "WARTOSC", 1350},
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOx, K({{"COLUMN", "S"}}), "WARTOSC", 2910},
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrP, K({{"COLUMN", "M"}, {"KOD_GRPAR", "G2"}}), "WARTOSC", -180},
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrP, K({{"COLUMN", "S"}, {"KOD_GRPAR", "G2"}}), "WARTOSC", 1550},
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrP, K({{"COLUMN", "S"}, {"KOD_GRPAR", "G2"}}), "PLAN_REZWYN", 400},
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrPSum, K({{"COLUMN", "P"}, {"KOD_GRPAR", "G1"}}), "WARTOSC", 30},
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOx1, K({{"ROZDZIAL", "75023"}, {"KOD_GRPAR", "G1"}}), "ZWIEKSZENIE", 30},
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOx1, K({{"ROZDZIAL", "75023"}, {"KOD_GRPAR", "G1"}}), "ZMNIEJSZENIE", 80},
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOx1, K({{"ROZDZIAL", "75095"}, {"KOD_GRPAR", "G2"}}), "ZMNIEJSZENIE", 100},
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOx1, K({{"ROZDZIAL", "75023"}, {"KOD_GRPAR", "G1"}}), "PLANPOZ", 1350},
      {"M", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrP, K({{"COLUMN", "M"}, {"KOD_GRPAR", "G2"}}), "WARTOSC_P", -100},
      // amounts as columns
      {"x", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrP, K({{"KOD_GRPAR", "G2"}}), "WARTOSC", 1400},
      {"x", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrP, K({{"KOD_GRPAR", "G2"}}), "ZWIEKSZENIE", 30},
      {"x", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrP, K({{"KOD_GRPAR", "G2"}}), "ZMNIEJSZENIE", 180},
      {"x", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrP, K({{"KOD_GRPAR", "G2"}}), "PLANPOZ", 1550},
      {"xr", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrPSum, K({{"KOD_GRPAR", "G1"}, {"GRUPA_WZP", ""}}), "WARTOSC", 1300},
      {"r", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrPSum, K({{"COLUMN", "S"}, {"KOD_GRPAR", "G1"}}), "WARTOSC", 1350},
      // the divisions and groups: of the changed versions, or of all with "Wszystkie ", limited by "Tylko ze zmianmi"
      {"", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrP0, K({}), "#", 2},
      {"", 1, 0, 2, false, &TBudowaDrukuBO::qryBOxGrP0, K({{"KOD_GRPAR", "G3"}}), "#", 1},
      {"", 1, 1, 2, false, &TBudowaDrukuBO::qryBOxGrP0, K({}), "#", 2},
      // by unit and by its parent, with the comparison of the previous year
      {"1", 0, 0, 9, false, &TBudowaDrukuBO::qryBOx, K({{"COLUMN", "S"}, {"KOD_JB", "B"}, {"KOD_GRPAR", "G1"}}), "WARTOSC", 100},
      {"1", 0, 0, 9, true, &TBudowaDrukuBO::qryBOx, K({{"COLUMN", "S"}, {"KOD_JB", "A"}, {"KOD_GRPAR", "G1"}}), "WARTOSC", 1350},
      {"1", 0, 0, 9, true, &TBudowaDrukuBO::qryBOxGrPSumU, K({{"KOD_GRPAR", "G1"}}), "WARTOSC", 650},
      // revenues by unit, and as columns
      {"", 0, 0, 8, false, &TBudowaDrukuBO::qryBOx, K({{"COLUMN", "S"}, {"KOD_JB", "A"}, {"KOD_GRPAR", "D1"}}), "WARTOSC", 300},
      {"x", 0, 0, 0, false, &TBudowaDrukuBO::qryBOxGrP, K({{"KOD_GRPAR", "D1"}}), "PLANPOZ", 300},
      {"1M", 0, 0, 2, false, &TBudowaDrukuBO::qryBOxGrPSumU, K({{"KOD_GRPAR", "G1"}}), "PLAN_UPOZ", 700},
  };
  for (auto& p : przypadki) {
    bud->O.zmW = p.zmW;
    bud->O.jbZm = p.jbZm;
    bud->O.jbParent = p.jbParent;
    TBudowaDrukuBO& r = buduj(p.rodzaj, QString::fromLatin1(p.param), 3);
    EXPECT_EQ(suma(r.*p.q, p.klucz, p.pole), p.oczekiwana)
        << p.param << " " << p.zmW << p.jbZm << " " << (r.*p.q).name().toStdString() << " " << p.pole << " " << opis(p.klucz);
  }
  TBudowaDrukuBO& r = buduj(2, QStringLiteral("1"), 3);
  for (const QVariantMap& w : wiersze(r.qryBOx)) {
    const QString k = w.value(QStringLiteral("COLUMN")).toString();
    const double v = w.value(QStringLiteral("WARTOSC")).toDouble();
    EXPECT_TRUE(k == QLatin1String("M") ? v < 0 : v >= 0) << k.toStdString() << " " << v;
  }
  EXPECT_EQ(r.Zbiory.value(QStringLiteral("frxDGrPar")), &r.qryBOxGrP);
  EXPECT_EQ(r.Zbiory.value(QStringLiteral("frxDGrPar0")), &r.qryBOxGrP0);
  EXPECT_EQ(r.Zbiory.value(QStringLiteral("frDBDataSet4")), &r.qryBOx1);
  EXPECT_EQ(r.qryBOxGrP.masterSource(), &r.qryBOxGrP0);
  // without letter 1 the comparison stays without text
  TBudowaDrukuBO& bez = buduj(2, QString(), 3);
  EXPECT_TRUE(ref->qryBOxU.sql().isEmpty());
  EXPECT_FALSE(bez.qryBOxGrPSumU.isActive());
}

// The notes of the positions the print covers: the overall version, with "Wszystkie " the earlier
// adopted versions (only of units with a change under "Tylko ze zmianmi"), with the previous year
// its adopted versions; never a later or a working version.
TEST_F(GrupyParagrafow, NotesOfCoveredVersions) {
  uwaga(idd3a, "bieżąca");
  uwaga(idd1a, "A wcześniej");
  uwaga(idd1b, "B wcześniej");
  uwaga(idd2a, "A zmiana");
  uwaga(idd4a, "później");
  uwaga(iddRob, "robocza");
  uwaga(idd10, "ubiegły rok");
  struct {
    int uchwala, zmW, jbZm;
    bool daneUbR;
    QList<int> idd;
  } przypadki[] = {
      {3, 0, 0, false, {idd3a}},
      {3, 1, 0, false, {idd3a, idd1a, idd1b, idd2a}},
      {3, 1, 1, false, {idd3a, idd1a, idd2a}},
      {3, 0, 0, true, {idd3a, idd10}},
      {1, 1, 0, false, {idd1a, idd1b}},
  };
  for (const auto& p : przypadki) {
    TOpcjeDrukuBO& o = bud->O;
    o.rodzaj = 2;
    o.param = QStringLiteral("u");
    o.rokB = 2024;
    o.idUchwaly = p.uchwala;
    o.kolejU = 1;
    o.dataU = o.dataUOD = p.uchwala == 1 ? QDate(2024, 1, 15) : QDate(2024, 3, 1);
    o.typSpr = p.uchwala == 1 ? QStringLiteral("KX") : QStringLiteral("KP");
    o.idSpraw = p.uchwala == 1 ? 500 : 600;
    o.zmW = p.zmW;
    o.jbZm = p.jbZm;
    o.daneUbR = p.daneUbR;
    bud->Przygotuj();
    bud->SetQryUwPozycje();
    QList<int> idd;
    for (const QVariantMap& w : wiersze(bud->qryUwPozycje)) idd << w.value(QStringLiteral("IDD")).toInt();
    std::sort(idd.begin(), idd.end());
    QList<int> oczekiwane = p.idd;
    std::sort(oczekiwane.begin(), oczekiwane.end());
    EXPECT_EQ(idd, oczekiwane) << p.uchwala << " " << p.zmW << p.jbZm << p.daneUbR;
  }
}

}  // namespace
