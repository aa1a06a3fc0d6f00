// The reference-year plan and expected-execution queries of the overall budget prints on a seeded
// database: sums at each level with the option letters, the dates and documents of memParDr, and
// the level without the chapter.
//
// Budget year 2024 (current resolution 1, a plan dated 15 Jan 2024); reference year 2023:
//   act 11 project (PODTYP 8) 15 Nov 2022:   W 75023 421/0  100
//   act 12 budget  (PODTYP 0) 10 Jan 2023:   W 75023 421/0 1000 (sources: type 1 700, type 2 300)
//                                            W 75023 605/0  500 task 50 (county part P)
//                                            D 75023 097/0  300
//   act 13 change 1 Jun 2023:                W 75095 421/0  200, W 75023 421/0 -50
//   a working 2023 version (never counts):   W 75023 421/0 7777
//   2024 under act 1:                        W 75023 421/0   10
// Groups of kind 0: B000 holds 421, M000 holds 605 (expenses).
// Expected execution (adopted): P1 20 Dec 2022: W 421/0 40; P2 15 Oct 2023: W 421/0 600, W 421/1 30,
// W 605/0 250 task 50; P3 30 Nov 2023 not adopted: W 421/0 9999.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "korvex/budget/dtmBudzetODruk.h"
#include "korvex/budget/tests/BudzetJTestowe.h"

namespace {

// Fixture that seeds one unit's reference-year data, builds the print module on DB() and fills its
// context. Each test then sets option letters in K().param and rebuilds the queries it reads.
class ZapytaniaOdniesienia : public kxtest::BudzetJDbTest {
 protected:
  // The seed is committed before the module is made, and the context is filled last. So every test
  // starts from one state: budget year 2024, with 2023 as the reference year.
  void SetUp() override {
    BudzetJDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    // Both group tables are emptied so only the two groups made below exist: 421 in B000, 605 in
    // M000, and revenue paragraph 097 in none. The R-option check relies on this.
    sql(QStringLiteral("DELETE FROM KX_GRUPY_PAR"));
    sql(QStringLiteral("DELETE FROM KX_S_GRUPY_PAR_X"));
    grupa(901, "B000", "421");
    grupa(902, "M000", "605");
    // Task 50 has part P; the 605 plan line (500) and the 605 execution row (250) point at it.
    // That is why letter M yields 500 and 250.
    sql(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, TYP_PG, DATA_OD, "
                       "DATA_DO, DATAH_OD, DATAH_DO, ID_UCHWALY) VALUES (50, 0, :JB, 'ZP', 'Powiat', 'W', 'P', "
                       "'2001-01-01', '2080-12-31', '2001-01-01', '2080-12-31', 0)"),
        {{QStringLiteral("JB"), a}});
    // One financing source is made for each of types 1 and 2; zf is indexed by the type, so zf[0]
    // stays unused.
    for (int t = 1; t <= 2; ++t)
      zf[t] = DB().value(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, PRZEPLYW, KOD_ZRFIN, SKROT, NAZWA, ID_TYP) "
                                        "VALUES (0, 'W', :K, :K, :K, :T) RETURNING ID_ZRFIN"),
                         {{QStringLiteral("K"), QStringLiteral("Z%1").arg(t)}, {QStringLiteral("T"), t}})
                  .toInt();
    akt(11, "KX", 8, QDate(2022, 11, 15), "2023");
    akt(12, "KX", 0, QDate(2023, 1, 10), "2023");
    akt(13, "KP", 2, QDate(2023, 6, 1), "2023");
    uchwala(1, "KX", QDate(2024, 1, 15), 1, 0);
    // None of the 2023 totals takes the status-1 version (7777), and the 2024 line (10) shows only
    // under option 2. For example, PlanPoZ 1750 = 100 + 1000 + 500 + 200 - 50.
    linia(plan(11, 9, "2023"), "W", "75023", "421", "0", 100);
    const int v12 = plan(12, 9, "2023");
    const int idd = linia(v12, "W", "75023", "421", "0", 1000);
    // The two source rows (700 + 300) split the 1000 line that they name by IDD.
    zrodlo(idd, 1, 700);
    zrodlo(idd, 2, 300);
    linia(v12, "W", "75023", "605", "0", 500, 50);
    linia(v12, "D", "75023", "097", "0", 300);
    const int v13 = plan(13, 9, "2023");
    linia(v13, "W", "75095", "421", "0", 200);
    linia(v13, "W", "75023", "421", "0", -50);
    linia(plan(13, 1, "2023"), "W", "75023", "421", "0", 7777);
    linia(plan(1, 9, "2024"), "W", "75023", "421", "0", 10);
    // Headers with status 9 count as adopted; the third one, at status 1, carries 9999, which
    // appears in no expected total.
    p1 = wykonanie(QDate(2022, 12, 20), 9);
    wyk(p1, "421", "0", 40);
    p2 = wykonanie(QDate(2023, 10, 15), 9);
    wyk(p2, "421", "0", 600);
    wyk(p2, "421", "1", 30);
    wyk(p2, "605", "0", 250, 50);
    wyk(wykonanie(QDate(2023, 11, 30), 1), "421", "0", 9999);
    DB().commit();

    // The dates below choose the documents. parDataWyk 2023-09-30 lets p1 (2022-12-20) in but not
    // p2 (2023-10-15); parDataPWyk 2023-11-01 lets p2 in but not the 2023-11-30 one.
    modul = std::make_unique<TdtmBudzetODruk>(DB());
    K().rokB = 2024;
    K().dataU = K().dataUOD = QDate(2024, 1, 15);
    K().kolejU = 1;
    K().idUchwaly = 1;
    K().typSpr = QStringLiteral("KX");
    K().rodzaj = 2;
    K().poziom = QStringLiteral("dział, rozdział, paragraf");
    K().idPWyk = p2;
    K().dataPWyk = QDate(2023, 10, 15);
    K().parDataStan = QDate(2023, 12, 31);
    K().parDataWyk = QDate(2023, 9, 30);
    K().parDataPWyk = QDate(2023, 11, 1);
  }

  void TearDown() override {
    // The module is dropped before the base teardown, as it was built on DB().
    modul.reset();
    BudzetJDbTest::TearDown();
  }
  // The context belongs to the module, so it is usable only between SetUp and TearDown.
  TKontekstDrukuO& K() { return modul->K; }
  // Every act is committed at once, each with order 1 and number N.
  void akt(int id, const char* typ, int podtyp, const QDate& d, const char* rok) {
    zasiew().akt({.id = id,
                  .typ = QString::fromLatin1(typ),
                  .data = d,
                  .rok = QString::fromLatin1(rok),
                  .podtyp = podtyp,
                  .kolej = 1,
                  .nr = QStringLiteral("N")});
    DB().commit();
  }
  // Makes a kind-0 group whose code is also its KOD_0, with one paragraph member. Both rows span
  // 2000–2080, so they hold on every date used here.
  void grupa(int id, const char* kod0, const char* par) {
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, RODZAJ, ROK_OD, ROK_DO, "
                       "DATA_OD, DATA_DO, PAR4GSET) VALUES (:ID, 'W', :K, :K, :K, 0, '2000', '2080', '2000-01-01', "
                       "'2080-12-31', '0123456789')"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("K"), QString::fromLatin1(kod0)}});
    sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :ID, '2000-01-01', "
                       "'2080-12-31', 0)"),
        {{QStringLiteral("P"), QString::fromLatin1(par)}, {QStringLiteral("ID"), id}});
  }
  // Returns the new version's id for unit a; uchw is the act's id.
  int plan(int uchw, int status, const char* rok) {
    return zasiew().plan({.jb = a, .uchwala = uchw, .rok = QString::fromLatin1(rok), .status = status}).idSpraw();
  }
  // zad 0 leaves the line without a task.
  int linia(int v, const char* f, const char* rozdz, const char* par, const char* par4, double kwota, int zad = 0) {
    return linia750(v, f, rozdz, par, par4, kwota, zad);
  }
  // Adds one source share of position idd for 2023. typ must be 1 or 2 so that zf holds a created
  // source id.
  void zrodlo(int idd, int typ, double kwota) {
    DB().execute(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ROKB, ID_ZF, KWOTA, RODZAJ, IDD) VALUES (0, '2023', '2023', "
                                ":ZF, :K, 'W', :IDD)"),
                 {{QStringLiteral("ZF"), zf[typ]}, {QStringLiteral("K"), kwota}, {QStringLiteral("IDD"), idd}});
  }
  // Creates the header and unit a's document with the same status, and stores the document id in
  // wj under the header id. That is how wyk finds it.
  int wykonanie(const QDate& d, int status) {
    const int id = DB().value(QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK, STATUS) VALUES (0, '2023', :D, :S) "
                                             "RETURNING ID_PWYK"),
                              {{QStringLiteral("D"), d}, {QStringLiteral("S"), status}})
                       .toInt();
    wj[id] = DB().value(QStringLiteral("INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_JB, ROK, ID_PWYK, STATUS) VALUES (0, :JB, "
                                       "'2023', :P, :S) RETURNING ID_PWYK_J"),
                        {{QStringLiteral("JB"), a}, {QStringLiteral("P"), id}, {QStringLiteral("S"), status}})
                 .toInt();
    return id;
  }
  // Every row is an expense of chapter 75023; p must come from wykonanie, or wj yields 0.
  void wyk(int p, const char* par, const char* par4, double kwota, int zad = 0) {
    DB().execute(QStringLiteral("INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, ROZDZIAL, PAR, PAR4, "
                                "ID_ZADANIA, WARTOSC) VALUES (0, :J, 'W', '750', '75023', :P, :P4, :Z, :K)"),
                 {{QStringLiteral("J"), wj[p]}, {QStringLiteral("P"), QString::fromLatin1(par)},
                  {QStringLiteral("P4"), QString::fromLatin1(par4)}, {QStringLiteral("Z"), zad}, {QStringLiteral("K"), kwota}});
  }
  // The field of the row whose fields equal the given values (trimmed text); NaN when none.
  double wartosc(db::SqlQuery& q, const QVariantMap& klucz, const char* pole) {
    // Scans from the first row and returns on the first match. Keys compare as text, so numeric
    // keys are passed as strings (see ID_UCHWALY below).
    for (q.first(); !q.eof(); q.next()) {
      bool ten = true;
      for (auto it = klucz.begin(); it != klucz.end(); ++it)
        ten = ten && q.fieldByName(it.key()).asString().trimmed() == it.value().toString();
      if (ten) return q.fieldByName(QString::fromLatin1(pole)).asFloat();
    }
    return std::nan("");
  }
  double w(db::SqlQuery& q, const char* pole) { return wartosc(q, {{QStringLiteral("PRZEPLYW"), QStringLiteral("W")}}, pole); }
  // The expense total of a field over all rows of a level query.
  double sumaW(db::SqlQuery& q, const char* pole) {
    // Adds the field over every expense row, so a level query can be checked against the sum row.
    double s = 0;
    for (q.first(); !q.eof(); q.next())
      if (q.fieldByName(QStringLiteral("PRZEPLYW")).asString() == QLatin1String("W"))
        s += q.fieldByName(QString::fromLatin1(pole)).asFloat();
    return s;
  }
  // One case: the option letters, the column read and its expected expense total.
  struct TOpcja {
    const char* param;
    const char* pole;
    double suma;
  };
  // Per case: the sum query, and the level queries adding up to the same.
  void sprawdzOpcje(bool wykonanie, const std::vector<TOpcja>& przypadki) {
    // Each case rebuilds memParDr and the reference queries, plus the execution queries when
    // asked. It then checks that the sum row, the per-division rows and the per-unit rows give the
    // same total.
    TdtmBudzetODruk& m = *modul;
    for (const TOpcja& p : przypadki) {
      K().param = QString::fromLatin1(p.param);
      m.SetmemParDr();
      m.SetQryBOUbR();
      if (wykonanie) m.SetQryBOPWyk();
      // The cast gives both branches of ?: one type, so a single reference can hold either sum
      // query.
      db::SqlQuery& suma = wykonanie ? static_cast<db::SqlQuery&>(m.qryBOPWykSum) : m.qryBOUbRSum;
      EXPECT_EQ(w(suma, p.pole), p.suma) << p.param << " " << p.pole;
      EXPECT_EQ(sumaW(wykonanie ? m.qryBOPWykD : m.qryBOUbRD, p.pole), p.suma) << p.param << " " << p.pole << " by division";
      EXPECT_EQ(sumaW(wykonanie ? m.qryBOPWykJB : m.qryBOUbRJB, p.pole), p.suma) << p.param << " " << p.pole << " by unit";
    }
  }

  // a is the unit; p1 and p2 are the adopted execution headers of 2022-12-20 and 2023-10-15.
  int a = 0, p1 = 0, p2 = 0;
  int zf[3] = {};
  // Maps an execution header id to unit a's document id.
  QHash<int, int> wj;
  std::unique_ptr<TdtmBudzetODruk> modul;
};

TEST_F(ZapytaniaOdniesienia, ReferenceYearPlanByOptions) {
  TdtmBudzetODruk& m = *modul;
  // R fills the B column with the 421 lines, 100 + 1000 + 200 - 50 = 1250; with no letter it stays
  // 0. M gives the task-50 line, 500. 1MR gives 0 because 605 is in M000, not B000. Plan_UPoZzw
  // 1800 and Plan_UPoZzm 50 split the same 1750 into its increases and its one decrease.
  sprawdzOpcje(false, {
      {"", "PlanPoZ", 1750},       {"", "PlanPoZ_B", 0},         {"R", "PlanPoZ", 1750},
      {"R", "PlanPoZ_B", 1250},    {"M", "PlanPoZ_P", 500},      {"2", "PlanPoZ", 10},
      {"1", "Plan_UPoZ", 1750},    {"1", "Plan_UPoZzw", 1800},   {"1", "Plan_UPoZzm", 50},
      {"1", "Plan_UUchw", 1600},   {"1", "Plan_UProj", 100},     {"1R", "Plan_UUchw_B", 1100},
      {"1M", "Plan_UUchw_P", 500}, {"1MR", "Plan_UPoZ_P_B", 0},  {"1MR", "PlanPoZ", 1750},
  });
  // the revenue line has no group of the current part: the split leaves it out
  K().param = QStringLiteral("R");
  m.SetQryBOUbR();
  EXPECT_TRUE(std::isnan(wartosc(m.qryBOUbRSum, {{QStringLiteral("PRZEPLYW"), QStringLiteral("D")}}, "PlanPoZ")));
  K().param.clear();
  m.SetQryBOUbR();
  EXPECT_EQ(wartosc(m.qryBOUbRSum, {{QStringLiteral("PRZEPLYW"), QStringLiteral("D")}}, "PlanPoZ"), 300);
}

TEST_F(ZapytaniaOdniesienia, LevelWithoutChapterDropsIt) {
  TdtmBudzetODruk& m = *modul;
  m.SetQryBOUbR();
  const QVariantMap r421{{QStringLiteral("PRZEPLYW"), QStringLiteral("W")}, {QStringLiteral("ROZDZIAL"), QStringLiteral("75023")},
                         {QStringLiteral("PAR"), QStringLiteral("421")}};
  // At the chapter level, 421 in 75023 sums 100 + 1000 - 50 = 1050; the 200 in 75095 is a row of
  // its own.
  EXPECT_EQ(wartosc(m.qryBOUbRP, r421, "PlanPoZ"), 1050);
  EXPECT_EQ(m.Klucze(m.qryBOUbRP), QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4"));

  // Without the chapter, the 421 row takes the 75095 line too: 1050 + 200 = 1250.
  K().poziom = QStringLiteral("dział, paragraf");
  m.SetQryBOUbR();
  EXPECT_TRUE(m.FBezRozdzialu);
  EXPECT_FALSE(m.qryBOUbRP.sql().contains(QStringLiteral("ROZDZIAL")));
  EXPECT_EQ(m.Klucze(m.qryBOUbRP), QStringLiteral("PRZEPLYW;DZIAL;PAR;PAR4"));
  EXPECT_EQ(wartosc(m.qryBOUbRP, {{QStringLiteral("PRZEPLYW"), QStringLiteral("W")}, {QStringLiteral("PAR"), QStringLiteral("421")}}, "PlanPoZ"),
            1250);
  m.SetQryBOPWyk();
  EXPECT_EQ(m.Klucze(m.qryBOPWykP), QStringLiteral("PRZEPLYW;DZIAL;PAR;PAR4"));

  // Hand-made lines show the rewrite. The chapter column is cut from the SELECT, GROUP BY and
  // ORDER BY lines, including the ;ROZDZIAL key text, while the WHERE line keeps it. The key list
  // loses ;ROZDZIAL.
  QStringList linie{QStringLiteral(" SELECT poz.DZIAL, poz.ROZDZIAL, poz.PAR"), QStringLiteral(" FROM X poz WHERE poz.ROZDZIAL, "),
                    QStringLiteral(" GROUP BY poz.DZIAL, poz.ROZDZIAL, poz.PAR"), QStringLiteral(" ORDER BY poz.ROZDZIAL, x;ROZDZIAL")};
  QString klucze = QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL");
  m.BezRozdzialu(linie, klucze);
  EXPECT_EQ(linie, (QStringList{QStringLiteral(" SELECT poz.DZIAL,  poz.PAR"), QStringLiteral(" FROM X poz WHERE poz.ROZDZIAL, "),
                                QStringLiteral(" GROUP BY poz.DZIAL,  poz.PAR"), QStringLiteral(" ORDER BY  x")}));
  EXPECT_EQ(klucze, QStringLiteral("PRZEPLYW;DZIAL"));
}

TEST_F(ZapytaniaOdniesienia, SourceTypesCountThePositionOncePerSource) {
  TdtmBudzetODruk& m = *modul;
  // Letter f splits by source type, carried in the ID_UCHWALY column. Each type's row shows the
  // whole 1000 of the sourced line, not its 700 or 300 share.
  K().param = QStringLiteral("f");
  m.SetQryBOUbR();
  const QVariantMap r{{QStringLiteral("PRZEPLYW"), QStringLiteral("W")}, {QStringLiteral("ROZDZIAL"), QStringLiteral("75023")}};
  auto typ = [&](int t) {
    QVariantMap k = r;
    k.insert(QStringLiteral("ID_UCHWALY"), QString::number(t));
    return wartosc(m.qryBOUbRR, k, "PlanPoZ");
  };
  EXPECT_EQ(typ(1), 1000);
  EXPECT_EQ(typ(2), 1000);
  EXPECT_EQ(m.Klucze(m.qryBOUbRR), QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;ID_UCHWALY"));
  // with the breakdown by source, the current-part split gets the groups' join and the source type its grouping
  K().param = QStringLiteral("FRf");
  m.SetQryBOUbR();
  ASSERT_TRUE(m.qryBOUbRZrF.isActive());
  // Under FRf the Z1 source row shows its own share, 700, in the B column, since 421 is in B000.
  EXPECT_EQ(wartosc(m.qryBOUbRZrF, {{QStringLiteral("KOD_ZRFIN"), QStringLiteral("Z1")}}, "PlanPoZ_B"), 700);
}

TEST_F(ZapytaniaOdniesienia, DatesAndDocumentsOfThePrint) {
  TdtmBudzetODruk& m = *modul;
  K().param.clear();
  m.SetmemParDr();
  // Without letter 1 the state day is the context's dataU, and no reference-year execution or
  // budget act is picked.
  EXPECT_EQ(m.memParDr.dataStan, QDate(2024, 1, 15));
  EXPECT_EQ(m.memParDr.idPWyk, p2);
  EXPECT_EQ(m.memParDr.idWykUbR, 0);
  EXPECT_FALSE(m.memParDr.dataUchwB.isValid());

  // Letter 1 takes the state day from parDataStan and the 2023 budget act 12 and project act 11.
  // It takes p1 for parDataWyk and p2 for parDataPWyk.
  K().param = QStringLiteral("1");
  m.SetmemParDr();
  const TParDr& p = m.memParDr;
  EXPECT_EQ(p.dataStan, QDate(2023, 12, 31));
  EXPECT_EQ(p.dataUchwB, QDate(2023, 1, 10));
  EXPECT_EQ(p.dataProj, QDate(2022, 11, 15));
  EXPECT_EQ(p.idWykUbR, p1);
  EXPECT_EQ(p.idWykNaDz, p1);
  EXPECT_EQ(p.idPWyk, p2);
  EXPECT_EQ(p.dataWykUbR, QDate(2022, 12, 20));
  EXPECT_EQ(p.dataPWyk, QDate(2023, 10, 15));
  EXPECT_EQ(MemoParDr(p, 0),
            (QStringList{QStringLiteral("Stan na dzień:            2023-12-31"), QStringLiteral("Uchwała budżetowa z dnia: 2023-01-10"),
                         QStringLiteral("Projekt z dnia:           2022-11-15"),
                         QStringLiteral("Wykonanie za ub. rok: z dnia     2022-12-20"),
                         QStringLiteral("Wykonanie na dzień:              2022-12-20"),
                         QStringLiteral("Przewidywane wykonanie na dzień: 2023-10-15")}));
  // a change resolution looks in the budget year: its budget resolution, no project
  K().typSpr = QStringLiteral("KP");
  // A day before every execution document leaves the expected-execution line without a date.
  K().parDataPWyk = QDate(2020, 1, 1);
  m.SetmemParDr();
  const QStringList memo = MemoParDr(m.memParDr, 1);
  EXPECT_EQ(memo[1], QStringLiteral("Decyzja budżetowa z dnia: 2024-01-15"));
  EXPECT_EQ(memo[2], QStringLiteral("Projekt z dnia:           BRAK"));
  EXPECT_EQ(memo[5], QStringLiteral("Przewidywane wykonanie na dzień: brak"));
}

TEST_F(ZapytaniaOdniesienia, ExpectedExecutionByOptions) {
  TdtmBudzetODruk& m = *modul;
  // p2 gives 600 + 30 + 250 = 880, and letter 1 adds p1's 40 for 920. The 4 columns keep PAR4 0
  // only, 600 + 250 = 850, and R keeps 421, 600 + 30 = 630. The status-1 9999 never counts.
  sprawdzOpcje(true, {
      {"", "PlanWyk", 880},       {"R", "PlanWyk_B", 630},     {"1", "PlanWyk", 920},
      {"1", "Wyk_UbR", 40},       {"1", "Wyk_NaDz", 40},       {"1", "Wyk_PWyk", 880},
      {"14", "Wyk_PWyk4", 850},   {"14", "Wyk_PWyk_B4", 600},  {"14", "Wyk_UbR_B4", 40},
      {"1R", "Wyk_PWyk_B", 630},  {"1M", "Wyk_PWyk_P", 250},   {"1MR", "Wyk_PWyk_P_B", 0},
  });
  // The loop's last case has letter 1, so the sum query still includes p1: 920.
  EXPECT_EQ(w(m.qryBOPWykSum, "PlanWyk"), 920);
  EXPECT_FALSE(m.qryBOPWyk.sql().contains(QString::number(p2)));  // the documents are bound
}

TEST_F(ZapytaniaOdniesienia, ExecutionByParagraphGroupAndTrace) {
  TdtmBudzetODruk& m = *modul;
  K().rodzaj = 2;
  K().param = QStringLiteral("1");
  m.Trace = true;
  m.SetmemParDr();
  // B000 sums every expense row of 421: 600 + 30 + 40 = 670. Of this, p2 gives 630 and p1 the 40
  // of Wyk_UbR.
  m.SetQryBOxPWyk(u'W');
  const QVariantMap b{{QStringLiteral("KOD_GRPAR"), QStringLiteral("B000")}};
  EXPECT_EQ(wartosc(m.qryBOxGrPSumPWyk, b, "WARTOSC"), 670);
  EXPECT_EQ(wartosc(m.qryBOxGrPSumPWyk, b, "Wyk_PWyk"), 630);
  EXPECT_EQ(m.Klucze(m.qryBOxPWyk), QStringLiteral(" PRZEPLYW; DZIAL; ROZDZIAL; KOD_GRPAR"));
  // Trace records exactly one line, for the group sum query, whose two rows are B000 and M000.
  ASSERT_EQ(m.TraceLinie.size(), 1);
  EXPECT_TRUE(m.TraceLinie[0].startsWith(QStringLiteral("  qryBOxGrPSumPWyk START: ")));
  EXPECT_TRUE(m.TraceLinie[0].endsWith(QStringLiteral(" Records: 2              ")));
  // The per-position query is read only after it is opened here.
  m.qryBOxPWyk.open();
  EXPECT_EQ(wartosc(m.qryBOxPWyk, b, "Wyk_UbR"), 40);
}

TEST_F(ZapytaniaOdniesienia, ParagraphGroupConditionBindsTheGroups) {
  // The condition takes its group from parameter GRP0. Binding 902 (M000) keeps only paragraph
  // 605, whose one row is p2's 250.
  const QString warunek = TdtmBudzetODruk::WarunekGrupParagrafow(1);
  db::ReadOnlySqlQuery q(DB());
  q.setSql(QStringLiteral("SELECT SUM(poz.WARTOSC) AS S FROM KX_PWYK_J_POZ poz WHERE 1=1 ") + warunek);
  q.setParam(QStringLiteral("GRP0"), 902);
  q.open();
  EXPECT_EQ(q.fieldByName(QStringLiteral("S")).asFloat(), 250);
}

}  // namespace
