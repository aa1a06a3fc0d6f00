// The task-kind, dotation and parent-task queries of the overall budget prints, run on a seeded
// database.
//
// Budget year 2024, unit A. Acts: 1 plan (KX) 15 Jan; 2 change 1 Mar order 100 (the current one);
// 3 change 1 Mar order 50 (same day, earlier); 4 change 1 Mar order 150 (same day, later).
// Tasks: 60 "Z60" (kind 500, dotation task group D1Po), 61 "Z61" (kind 501, group D2C), 62 "Z62"
// (no group); 60 and 61 have the parent 70 "P70".
// Dotation paragraph groups (RODZAJ 1, expenses): d1Po holds 258, d2C holds 283.
//   act 1: W 258 t60 100 (source shares +60), W 283 t61 200 (share -30), W 258 t61 40,
//          W 421 t60 7, D 097 t62 50
//   act 2: W 258 t60 30, W 283 t61 -20       act 3: W 258 t60 5       act 4: W 258 t60 1000
#include <gtest/gtest.h>

#include <cmath>

#include "korvex/budget/dmBudzetJdruk.h"
#include "korvex/budget/dtmBudzetODrukZapytania.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/db/SqlQuery.h"

namespace BudzetOZapytania {
namespace {

// Seeds the groups, tasks, acts and positions of the file header. Overall versions 1 and 2 hold
// only v1 and v2, so acts 3 and 4 reach the queries only through act order.
class ZapytaniaDotacji : public kxtest::BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    // Emptied so that the paragraph groups seeded below are the only ones.
    sql(QStringLiteral("DELETE FROM KX_GRUPY_PAR"));
    sql(QStringLiteral("DELETE FROM KX_S_GRUPY_PAR_X"));
    grupaZ(500, "R500", "");
    grupaZ(501, "R501", "");
    // Task groups 510 and 511 carry the dotation codes D1Po and D2C, while 500 and 501 serve only
    // as task kinds through GRUPA_WZP.
    grupaZ(510, "G1", "D1Po");
    grupaZ(511, "G2", "D2C");
    grupaP(901, "d1Po", "258");
    grupaP(902, "d2C", "283");
    zadanie(70, "P70", 0, 0);
    zadanie(60, "Z60", 70, 500);
    zadanie(61, "Z61", 70, 501);
    zadanie(62, "Z62", 0, 0);
    czlonek(60, 510);
    czlonek(61, 511);
    akt(1, "KX", 0, QDate(2024, 1, 15), 1);
    // Acts 2 to 4 share one date and differ only by order: 50 comes before act 2 and 150 after it.
    akt(2, "KP", 2, QDate(2024, 3, 1), 100);
    akt(3, "KP", 2, QDate(2024, 3, 1), 50);
    akt(4, "KP", 2, QDate(2024, 3, 1), 150);
    v1 = plan(1);
    const int i1 = linia(v1, "W", "258", 100, 60);
    const int i2 = linia(v1, "W", "283", 200, 61);
    linia(v1, "W", "258", 40, 61);
    linia(v1, "W", "421", 7, 60);
    linia(v1, "D", "097", 50, 62);
    // The source shares tie to positions i1 and i2: +60 on Z60's 258 and -30 on Z61's 283.
    udzial(i1, 60);
    udzial(i2, -30);
    v2 = plan(2);
    linia(v2, "W", "258", 30, 60);
    linia(v2, "W", "283", -20, 61);
    linia(plan(3), "W", "258", 5, 60);
    linia(plan(4), "W", "258", 1000, 60);
    for (auto [o, v] : {std::pair{1, v1}, std::pair{2, v2}})
      sql(QStringLiteral("INSERT INTO KX_BUDZET_O_J (IDSPRAW, ROK, ID_BUD_J, ID_JB) VALUES (:O, '2024', :V, :JB)"),
          {{QStringLiteral("O"), o}, {QStringLiteral("V"), v}, {QStringLiteral("JB"), a}});
  }

  void akt(int id, const char* typ, int podtyp, const QDate& d, int kolej) {
    zasiew().akt({.id = id,
                  .typ = QString::fromLatin1(typ),
                  .data = d,
                  .podtyp = podtyp,
                  .kolej = kolej,
                  .nr = QStringLiteral("N")});
    DB().commit();
  }
  void grupaZ(int id, const char* kod, const char* kod0) {
    sql(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, NAZWA, DATA_OD, DATA_DO, KOD_0, PRZEPLYW) VALUES (:ID, :K, "
                       ":K, '2000-01-01', '2080-12-31', :K0, 'W')"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("K"), QString::fromLatin1(kod)},
         {QStringLiteral("K0"), QString::fromLatin1(kod0)}});
  }
  // Adds a paragraph group of kind 1 and puts one paragraph in it for the whole seeded range.
  void grupaP(int id, const char* kod0, const char* par) {
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, RODZAJ, ROK_OD, ROK_DO, "
                       "DATA_OD, DATA_DO, PAR4GSET) VALUES (:ID, 'W', :K, :K, :K, 1, '2000', '2080', '2000-01-01', "
                       "'2080-12-31', '0123456789')"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("K"), QString::fromLatin1(kod0)}});
    sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :ID, '2000-01-01', "
                       "'2080-12-31', 0)"),
        {{QStringLiteral("P"), QString::fromLatin1(par)}, {QStringLiteral("ID"), id}});
  }
  void zadanie(int id, const char* kod, int rodzic, int rodzaj) {
    zasiew().zadanie({.id = id,
                      .jb = a,
                      .kod = QString::fromLatin1(kod),
                      .rodzaj = QStringLiteral("B"),
                      .typPG = QStringLiteral("G"),
                      .rodzic = rodzic,
                      .inne = {{QStringLiteral("GRUPA_WZP"), rodzaj}}});
    DB().commit();
  }
  void czlonek(int zad, int grz) {
    sql(QStringLiteral("INSERT INTO KX_GRUPY_Z (ID_ZADANIA, ID_GRZ, DATA_OD, DATA_DO) VALUES (:Z, :G, '2000-01-01', "
                       "'2080-12-31')"),
        {{QStringLiteral("Z"), zad}, {QStringLiteral("G"), grz}});
  }
  int plan(int uchw) {
    const int v = zasiew().plan({.jb = a, .uchwala = uchw}).idSpraw();
    DB().commit();
    return v;
  }
  int linia(int v, const char* f, const char* par, double kwota, int zad) {
    const int idd = zasiew()
                        .linia({.plan = v,
                                .zadanie = zad,
                                .par = QString::fromLatin1(par),
                                .wartosc = kwota,
                                .przeplyw = QString::fromLatin1(f)})
                        .idd();
    DB().commit();
    return idd;
  }
  void udzial(int idd, double kwota) {
    // Shares go under task 0 and source 1; only IDD links them to a position.
    sql(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ROKB, ID_ZF, KWOTA, RODZAJ, IDD) VALUES (0, '2024', "
                       "'2024', 1, :K, 'P', :IDD)"),
        {{QStringLiteral("K"), kwota}, {QStringLiteral("IDD"), idd}});
  }
  // The standard parameters of a print for act 2 (or the plan act 1).
  void wiaz(db::SqlQuery& q, int uchwala, const QVariantMap& dodatkowe = {}) {
    // Act 1 gets its own date and order 1, and any other act gets the change date and order 100. V
    // is always v1.
    const QVariantMap p{{QStringLiteral("DATA_U"), uchwala == 1 ? QDate(2024, 1, 15) : QDate(2024, 3, 1)},
                        {QStringLiteral("DATAH"), uchwala == 1 ? QDate(2024, 1, 15) : QDate(2024, 3, 1)},
                        {QStringLiteral("ID_UCHWALY"), uchwala},
                        {QStringLiteral("KOLEJ_U"), uchwala == 1 ? 1 : 100},
                        {QStringLiteral("ROK"), QStringLiteral("2024")},
                        {QStringLiteral("STATUSU"), 9},
                        {QStringLiteral("IDSPRAW"), uchwala},
                        {QStringLiteral("V"), v1}};
    // Only the parameters named in the statement are bound, matched in upper case. dodatkowe wins
    // over the defaults, so a generated text's own parameters take precedence.
    for (const QString& n : q.paramNames()) {
      const QString u = n.toUpper();
      if (dodatkowe.contains(u)) q.setParam(n, dodatkowe.value(u));
      else if (p.contains(u)) q.setParam(n, p.value(u));
    }
  }
  // Sums of the expense row of the dotation columns over the plan act's positions.
  double kolumna(const TTekstSql& t, bool zrodla, const QString& pole) {
    db::ReadOnlySqlQuery q(DB());
    // Reads v1's expense rows grouped into one row, with the generated columns pasted after
    // PRZEPLYW. With zrodla set, only positions holding a source share remain.
    q.setSql(QStringLiteral("SELECT poz.PRZEPLYW ") + t.tekst +
             QStringLiteral(" FROM KX_BUDZET_J_POZ poz JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "
                            "LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA AND (:DATAH between "
                            "zad.DATAH_OD and zad.DATAH_DO)) ") +
             (zrodla ? QStringLiteral(" JOIN KX_ZADANIA_K zk ON zk.IDD = poz.IDD ") : QString()) +
             QStringLiteral(" WHERE bj.IDSPRAW = :V AND poz.PRZEPLYW = 'W' GROUP BY poz.PRZEPLYW"));
    wiaz(q, 1, t.parametry);
    q.open();
    // An empty result gives NaN, which equals no expected number, so the check fails instead of
    // passing on 0.
    return q.isEmpty() ? std::nan("") : q.fieldByName(pole).asFloat();
  }

  int a = 0, v1 = 0, v2 = 0;
};

TEST_F(ZapytaniaDotacji, DotationColumnsByFlowKindAndMode) {
  TOpcjeDotacji pusta;
  TOpcjeDotacji lista = pusta;
  lista.parW[0] = QStringList{QStringLiteral("421")};
  TOpcjeDotacji dochodowa = pusta;
  dochodowa.parD[0] = QStringList{QStringLiteral("258"), QStringLiteral("421")};
  TOpcjeDotacji auto0 = pusta;
  auto0.samodzielnie = false;
  TOpcjeDotacji autoZ = auto0;
  autoZ.grupyZadan = true;
  struct TPrzypadek {
    const char* opis;
    const char* przeplyw;
    const char* rodzaj;
    const TOpcjeDotacji& o;
    const char* pole;
    double suma;
  };
  // With own selection and no lists, a row counts only when its task group and paragraph group
  // agree: D1Po is Z60's 258 (100), not Z61's 258 (40). An expense list replaces the group, so 421
  // gives 7. A revenue list serves when no expense list is set, so 258 + 421 = 107. Flow D goes by
  // task group alone: Z60 100 + 7 = 107 and Z61 200 + 40 = 240. Automatic mode without task groups
  // takes every 258 row, 100 + 40 = 140.
  const TPrzypadek przypadki[] = {
      // empty lists: the standard groups d1Po and d2C
      {"own, no lists", "W", "", pusta, "PlanPoZ_D1Po", 100},
      {"own, no lists", "W", "", pusta, "PlanPoZ_D2C", 200},
      {"own, expense list", "W", "", lista, "PlanPoZ_D1Po", 7},
      {"own, revenue list when no expense list", "W", "", dochodowa, "PlanPoZ_D1Po", 107},
      {"own, flow D: task groups only", "D", "", lista, "PlanPoZ_D1Po", 107},
      {"own, flow D: task groups only", "D", "", pusta, "PlanPoZ_D2C", 240},
      {"automatic: paragraph groups only", "W", "", auto0, "PlanPoZ_D1Po", 140},
      {"automatic with task groups", "W", "", autoZ, "PlanPoZ_D1Po", 100},
      {"automatic with task groups", "W", "", autoZ, "PlanPoZ_D2C", 200},
  };
  for (const TPrzypadek& p : przypadki) {
    // Each case generates the columns for one flow and kind, then sums them over act 1's expense
    // rows.
    const TTekstSql t = setGrZadSQL(QString::fromLatin1(p.przeplyw), QString::fromLatin1(p.rodzaj), p.o, QStringLiteral("W"));
    EXPECT_EQ(kolumna(t, false, QString::fromLatin1(p.pole)), p.suma) << p.opis << " " << p.pole;
  }
  // the execution columns name the execution version as a parameter the caller binds
  const QString wd = setGrZadSQL(QStringLiteral("W"), QStringLiteral("wd"), pusta, QStringLiteral("W")).tekst;
  // The "wd" kind adds a condition on the execution version and one Wyk_NaDz_ column per dotation
  // kind.
  EXPECT_TRUE(wd.contains(QLatin1String("(bj.ID_PWYK = :ID_WykD) AND ")));
  EXPECT_EQ(wd.count(QLatin1String(" as Wyk_NaDz_")), kRodzajeDotacji);
  // nothing of a list is pasted into the text
  const TTekstSql t = setGrZadSQL(QStringLiteral("W"), {}, lista, QStringLiteral("W"));
  EXPECT_FALSE(t.tekst.contains(QLatin1String("421")));
  EXPECT_EQ(t.parametry.value(QStringLiteral("DOT0_0")), QStringLiteral("421"));
}

TEST_F(ZapytaniaDotacji, SourceShareColumnsAndDotationCondition) {
  TOpcjeDotacji o;
  // Flow Z sums source shares. Kind P takes the positive share (60 on D1Po), kind M takes the
  // negative one with its sign turned (30 on D2C), and no kind keeps the signed amount (-30).
  EXPECT_EQ(kolumna(setGrZadSQL(QStringLiteral("Z"), QStringLiteral("P"), o, QStringLiteral("W")), true,
                    QStringLiteral("Zwiekszenie_D1Po")),
            60);
  EXPECT_EQ(kolumna(setGrZadSQL(QStringLiteral("Z"), QStringLiteral("M"), o, QStringLiteral("W")), true,
                    QStringLiteral("Zmniejszenie_D2C")),
            30);
  EXPECT_EQ(kolumna(setGrZadSQL(QStringLiteral("Z"), {}, o, QStringLiteral("W")), true, QStringLiteral("PlanPoZ_D2C")),
            -30);
  // "F" is the same in both modes and keeps the positions on dotation paragraphs
  TOpcjeDotacji automat;
  automat.samodzielnie = false;
  const TTekstSql f = setGrZadSQL(QStringLiteral("Z"), QStringLiteral("F"), o, QStringLiteral("W"));
  EXPECT_EQ(f.tekst, setGrZadSQL(QStringLiteral("Z"), QStringLiteral("F"), automat, QStringLiteral("W")).tekst);
  db::ReadOnlySqlQuery q(DB());
  // The F text is appended after a complete WHERE condition, so it must read as a further
  // condition.
  q.setSql(QStringLiteral("SELECT SUM(poz.WARTOSC) S FROM KX_BUDZET_J_POZ poz WHERE poz.IDSPRAW = :V ") + f.tekst);
  wiaz(q, 1);
  q.open();
  // 340 is v1's positions on dotation paragraphs, 100 + 40 on 258 and 200 on 283; paragraph 421
  // and revenue 097 are left out.
  EXPECT_EQ(q.fieldByName(QStringLiteral("S")).asFloat(), 340);
}

// A main query of the prints with the task kinds joined, as the run leaves it.
QStringList glownaZRodzajami() {
  // The ORDER BY on sgrz.KOD_0 comes last; setTypZadSQL must strip it, as each case checks.
  return {QStringLiteral(" SELECT bj.ID_UCHWALY, poz.WARTOSC, poz.PRZEPLYW, zad.GRUPA_WZP "),
          QStringLiteral(" FROM KX_BUDZET_J_POZ poz "),
          QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "),
          QStringLiteral(" and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) "),
          QStringLiteral(" LEFT OUTER JOIN KX_S_GRUPYZ sgrz ON sgrz.ID_GRZ=zad.GRUPA_WZP "),
          QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
          QStringLiteral(" WHERE (bj.IDSPRAW IN ( "),
          QStringLiteral(" SELECT ID_BUD_J FROM  KX_BUDZET_O_J OJ WHERE OJ.IDSPRAW=:IDSPRAW ) "),
          QStringLiteral(" ) "),
          QStringLiteral(" ORDER BY sgrz.KOD_0, poz.PRZEPLYW ")};
}

TEST_F(ZapytaniaDotacji, PlanByTaskKind) {
  struct TPrzypadek {
    int uchwala;
    int rodzaj;
    const char* pole;
    double suma;
  };
  // change act 2 with "Zmienione": earlier adopted plans are act 1 and the same-day act 3 (order
  // 50); act 4 of the same day comes later and does not count
  const TPrzypadek przypadki[] = {
      {2, 500, "Zwiekszenie", 30}, {2, 500, "PlanPoZ", 112},    {2, 500, "Plan", 142},
      {2, 501, "Zmniejszenie", 20}, {2, 501, "PlanPoZ", 240},   {2, 501, "Plan", 220},
      {1, 500, "Plan", 107},       {1, 501, "Plan", 240},
  };
  // Kind 500 is Z60: PlanPoZ 112 is act 1's 100 + 7 plus act 3's 5, Plan 142 adds act 2's increase
  // of 30, and act 4's 1000 counts nowhere. Kind 501 is Z61: 200 + 40 = 240, and act 2's -20 gives
  // 220.
  for (const TPrzypadek& p : przypadki) {
    // The second argument says whether the act is a change, and the third is the "Zmienione"
    // choice.
    const QStringList l = setTypZadSQL(glownaZRodzajami(), p.uchwala != 1, true);
    EXPECT_FALSE(l.join(u'\n').contains(QLatin1String("ORDER BY sgrz")));
    db::ReadOnlySqlQuery q(DB());
    q.setSql(l.join(u'\n'));
    wiaz(q, p.uchwala);
    q.open();
    // locate finds the row of the task kind held in GRUPA_WZP, and the test stops if it is
    // missing.
    ASSERT_TRUE(q.locate(QStringLiteral("GRUPA_WZP"), p.rodzaj)) << p.uchwala << " " << p.rodzaj;
    EXPECT_EQ(q.fieldByName(QString::fromLatin1(p.pole)).asFloat(), p.suma) << p.uchwala << " " << p.pole;
  }
  // a plan act gets no change columns; "Wszystkie " leaves the block to the main query
  EXPECT_FALSE(setTypZadSQL(glownaZRodzajami(), false, true).join(u'\n').contains(QLatin1String("Zwiekszenie")));
  EXPECT_FALSE(setTypZadSQL(glownaZRodzajami(), true, false).join(u'\n').contains(QLatin1String("KX_UCHWALY")));
}

TEST_F(ZapytaniaDotacji, PlanAfterChangesByParentTask) {
  // Sums positions per key including the task code; WhereUchwalyPrzed limits the rows to the acts
  // adopted before act 2.
  const QStringList kodZ{
      QStringLiteral(" SELECT 0 as ID_JB, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z, poz.PRZEPLYW, "
                     "SUM(poz.WARTOSC) as PlanPoZ "),
      QStringLiteral(" FROM KX_BUDZET_J_POZ poz "),
      QStringLiteral(" JOIN KX_BUDZET_J bj ON poz.IDSPRAW = bj.IDSPRAW "),
      QStringLiteral(" JOIN KX_UCHWALY u ON bj.ID_UCHWALY=u.ID_UCHWALY "),
      QStringLiteral(" LEFT OUTER JOIN KX_ZADANIA zad ON (zad.ID_ZADANIA=poz.ID_ZADANIA "),
      QStringLiteral(" and (:DATAH between zad.DATAH_OD and zad.DATAH_DO) and (zad.ID_UCHWALY>=0) ) "),
      QStringLiteral(" WHERE ") +
          dmBudzetJdruk::WhereUchwalyPrzed(QString(), QStringLiteral("u"), QStringLiteral("bj"), true),
      QStringLiteral(" GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z "),
      QStringLiteral(" ORDER BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, poz.PAR, poz.PAR4, zad.KOD_Z ")};
  db::ReadOnlySqlQuery q(DB());
  // The rewritten statement joins the parent task and keys its rows by the parent code KOD_ZN.
  q.setSql(UstawPoZZadaniaNadrzedne(kodZ).join(u'\n'));
  wiaz(q, 2);
  q.open();
  QMap<QString, double> sumy;
  for (q.first(); !q.eof(); q.next())
    sumy[q.fieldByName(QStringLiteral("KOD_ZN")).asString().trimmed() + u'/' +
         q.fieldByName(QStringLiteral("PAR")).asString().trimmed()] += q.fieldByName(QStringLiteral("PlanPoZ")).asFloat();
  // Only acts 1 and 3 count: 258 is 100 + 40 + 5 = 145, and 283 is 200 without act 2's -20. Z62
  // has no parent and drops out of the inner join, along with its revenue 50.
  const QMap<QString, double> oczekiwane{{QStringLiteral("P70/258"), 145}, {QStringLiteral("P70/283"), 200},
                                         {QStringLiteral("P70/421"), 7}};
  EXPECT_EQ(sumy, oczekiwane);
  // The key list swaps KOD_Z for KOD_ZN and keeps the other keys in order.
  EXPECT_EQ(KluczeZadanNadrzednych(QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;KOD_Z")),
            QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;PAR;PAR4;KOD_ZN"));
}

// A line with up to three leading spaces before WHERE counts as the statement's own WHERE; with
// four it does not.
TEST(ZapytaniaNadrzedne, JoinGoesBeforeTheStatementsOwnWhereOnly) {
  struct TPrzypadek {
    const char* linia;
    bool przed;
  };
  const TPrzypadek przypadki[] = {{" WHERE 1=1 ", true}, {"WHERE 1=1", true}, {"   WHERE 1=1", true}, {"    WHERE 1=1", false}};
  for (const TPrzypadek& p : przypadki) {
    const QStringList l = UstawPoZZadaniaNadrzedne(
        {QStringLiteral(" SELECT zad.KOD_Z "), QStringLiteral(" FROM X "), QString::fromLatin1(p.linia)});
    // Index 2 is right before the WHERE line.
    const int join = int(l.indexOf(QStringLiteral(" JOIN KX_ZADANIA zadN ON (zad.ZAD_PARENT=zadN.ID_ZADANIA ")));
    EXPECT_EQ(join == 2, p.przed) << p.linia;
    // The first line becomes the parent-code select in every case, whether or not the WHERE was
    // found.
    EXPECT_EQ(l.first(), QStringLiteral(" SELECT zadN.KOD_Z AS KOD_ZN ")) << p.linia;
  }
}

// Every lookup in LookupyPoZ gets a link. Missing ones take master dsBO and their keys from the
// map, while an existing link keeps its own master.
TEST(PowiazaniaPoZ, BindsLookupsWithoutMasterOnce) {
  QMap<QString, TPowiazanie> p;
  p[QStringLiteral("qryBOPoZR")] = {QStringLiteral("dsInny"), QStringLiteral("DZIAL")};
  const QMap<QString, QString> klucze{{QStringLiteral("PlanD"), QStringLiteral("PRZEPLYW;DZIAL")},
                                      {QStringLiteral("PlanR"), QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL")}};
  UstawPowiazaniaPoZ(p, klucze);
  EXPECT_EQ(p.value(QStringLiteral("qryBOPoZD")).master, QStringLiteral("dsBO"));
  EXPECT_EQ(p.value(QStringLiteral("qryBOPoZD")).pola, QStringLiteral("PRZEPLYW;DZIAL"));
  EXPECT_EQ(p.value(QStringLiteral("qryBOPoZR")).master, QStringLiteral("dsInny"));
  EXPECT_EQ(p.size(), LookupyPoZ().size());
  const auto przed = p;
  // A second call with no keys leaves each key list as it was.
  UstawPowiazaniaPoZ(p, {});
  for (auto it = przed.begin(); it != przed.end(); ++it) EXPECT_EQ(p.value(it.key()).pola, it.value().pola);
}

}  // namespace
}  // namespace BudzetOZapytania
