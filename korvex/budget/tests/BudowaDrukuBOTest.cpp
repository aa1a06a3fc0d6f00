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
    b->O.rodzaj = 2;  // expenses: the print keeps the rows of its flows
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
  int plan(int uchw, int status, const char* rok) {
    const int v =
        zasiew().plan({.jb = a, .uchwala = uchw, .rok = QString::fromLatin1(rok), .status = status}).idSpraw();
    DB().commit();
    return v;
  }
  void linia(int v, const char* rozdz, double kwota, int zad = 0) {
    zasiew().linia({.plan = v, .zadanie = zad, .rozdzial = QString::fromLatin1(rozdz), .wartosc = kwota});
    DB().commit();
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
        QStringLiteral(" LEFT OUTER JOIN KX_S_GRUPYZ sgrz ON sgrz.ID_GRZ = zad.GRUPA_WZP "),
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
    // the reference-year plan for the plan act only (no letter 2): a detail of the main row
    EXPECT_EQ(b->Zbiory.value(QStringLiteral("qryBOUbRSum")), p.uchwala == 1 ? &ref->qryBOUbRSum : nullptr);
    if (p.uchwala == 1) {
      EXPECT_EQ(ref->qryBOUbRSum.masterSource(), &b->qryBO);
      ASSERT_EQ(ref->qryBOUbRSum.recordCount(), 1);
      EXPECT_EQ(ref->qryBOUbRSum.fieldByName(QStringLiteral("PRZEPLYW")).asString(), QStringLiteral("W"));
      EXPECT_EQ(b->refRok, QStringLiteral("2023"));
      EXPECT_EQ(b->refId, -1);
      EXPECT_EQ(b->refData, QDate(2024, 12, 31));
    }
  }
  // by task kind (letter r): the plan by task kind is opened beside the main query
  biezacaUchwala(2);
  b->O.param = QStringLiteral("r");
  b->O.jy = false;
  zbuduj();
  EXPECT_TRUE(b->qryBOr.isActive());
  EXPECT_DOUBLE_EQ(pole("PlanR"), 507);
  EXPECT_EQ(b->klucze.value(QStringLiteral("PlanP")), QStringLiteral("PRZEPLYW;DZIAL;ROZDZIAL;GRUPA_WZP;PAR;PAR4"));

  // the current part and the fourth digit (R, 4): every amount column of a lookup is a field
  // "<lookup field>_<column>" of the main query; 421 is in no current group here
  b->O.param = QStringLiteral("R4");
  zbuduj();
  EXPECT_DOUBLE_EQ(pole("PlanR"), 507);
  EXPECT_DOUBLE_EQ(pole("PlanR_PlanPoZ4"), 507);
  EXPECT_DOUBLE_EQ(pole("PlanR_PlanPoZB"), 0);
  EXPECT_DOUBLE_EQ(pole("PlanSum_PlanPoZB4"), 0);
  EXPECT_NE(b->qryBO.findField(QStringLiteral("PlanD_PlanPoZ4")), nullptr);

  // the lookup by financing source runs as written (its kinds only add conditions)
  EXPECT_NO_THROW(b->Otworz(b->qryBOPoZZrF));
  EXPECT_TRUE(b->qryBOPoZZrF.isActive());
}

// A kind's main query without some key fields still opens: links and lookups on the missing
// fields are left out, the others work (also as details with "~").
TEST_F(BudowaDruku, MainQueryWithoutSomeKeysStillOpens) {
  b->O.param = QStringLiteral("~u");
  b->Przygotuj();
  b->T(b->qryBO).linie = {QStringLiteral(" SELECT poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL, SUM(poz.WARTOSC) AS WARTOSC "),
                          QStringLiteral(" FROM KX_BUDZET_J_POZ poz JOIN KX_BUDZET_O_J OJ ON OJ.ID_BUD_J = poz.IDSPRAW "),
                          QStringLiteral(" WHERE OJ.IDSPRAW = :IDSPRAW GROUP BY poz.PRZEPLYW, poz.DZIAL, poz.ROZDZIAL ")};
  ASSERT_NO_THROW(b->PoBudowie());
  ASSERT_TRUE(b->qryBO.isActive());
  ASSERT_EQ(b->qryBO.recordCount(), 1);
  EXPECT_DOUBLE_EQ(pole("PlanR"), 507);
  EXPECT_EQ(b->qryBOPoZR.masterSource(), &b->qryBO);
  EXPECT_EQ(b->qryBO.findField(QStringLiteral("PlanP")), nullptr);  // no PAR in the main query
  EXPECT_EQ(b->qryBOPoZP.masterSource(), nullptr);
  EXPECT_FALSE(b->Zbiory.contains(QStringLiteral("frxDSqryGrZ")));
  EXPECT_FALSE(b->Zbiory.contains(QStringLiteral("frxDSUwagiPoz")));
}

// A kind that leaves the incomplete default main query never opens it; the lookups and the
// print parameters still stand. With the executive arrangement the lookups refer to its act.
TEST_F(BudowaDruku, DefaultMainQueryNeverOpensAndArrangementIsTheReference) {
  b->O.rodzaj = 0;
  b->O.ukladWyk = true;
  b->O.idUchwUW = 1;
  b->O.dataUW = b->O.dataUODUW = QDate(2024, 1, 15);
  b->O.kolejUW = 1;
  b->Przygotuj();
  EXPECT_EQ(b->refId, 1);
  EXPECT_EQ(b->refData, QDate(2024, 1, 15));
  EXPECT_EQ(b->refRok, QStringLiteral("2024"));
  ASSERT_TRUE(b->qryUWdet.isActive());
  QList<int> uchwaly;
  for (b->qryUWdet.first(); !b->qryUWdet.eof(); b->qryUWdet.next())
    uchwaly << b->qryUWdet.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger();
  EXPECT_EQ(uchwaly, QList<int>{1});
  EXPECT_NO_THROW(b->PoBudowie());
  EXPECT_TRUE(b->QryBODomyslne());
  EXPECT_FALSE(b->qryBO.isActive());
  ASSERT_TRUE(b->qryBOPoZSum.isActive());
  // the arrangement's act 1 is the reference: nothing of 2024 before it
  EXPECT_TRUE(b->qryBOPoZSum.isEmpty());
  db::Dataset* par = b->Zbiory.value(QStringLiteral("frxDSparDr"));
  ASSERT_NE(par, nullptr);
  ASSERT_EQ(par->recordCount(), 1);
  EXPECT_EQ(par->fieldByName(QStringLiteral("dataStan")).asDate(), QDate(2024, 3, 1));
  EXPECT_EQ(b->Zbiory.value(QStringLiteral("frDBDataSet1")), &b->qryBO);
}

// The option lines as a table: which texts each line goes to, the keys bound as parameters and
// never pasted, and the amounts of the lookups restricted only with "Uwzględnij w kwotach planu".
TEST_F(BudowaDruku, OptionLinesTargetsAndBoundKeys) {
  // task 50 belongs to the task group 4401; paragraph group 4701 holds only paragraph 999
  sql(QStringLiteral("INSERT INTO KX_GRUPY_Z (ID_ZADANIA, ID_GRZ, DATA_OD, DATA_DO) VALUES (50, 4401, '2001-01-01', "
                     "'2080-12-31')"));
  sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, RODZAJ, ROK_OD, ROK_DO, "
                     "DATA_OD, DATA_DO, PAR4GSET) VALUES (4701, 'W', 'G', 'G', 'G', 0, '2000', '2080', '2000-01-01', "
                     "'2080-12-31', '0123456789')"));
  sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES ('999', 4701, "
                     "'2000-01-01', '2080-12-31', 0)"));
  enum Cel { Glowne = 1, Grupowe = 2, Lista1 = 4, Lista2 = 8, Szesc = 16 };
  struct Przypadek {
    int n;
    char strona;
    const char* param;
    bool wybrane, wKwotach;
    int cele;
    double suma;  // the plan after changes of the previous year (qryBOPoZSum); -1 not checked
  };
  const int wszystkie = Glowne | Grupowe | Lista1 | Lista2 | Szesc;
  const Przypadek przypadki[] = {
      {1, 'W', "", true, true, 0, 950},  // sources only with letter f
      {1, 'W', "f", true, false, Glowne, -1},
      {1, 'W', "f", true, true, Glowne | Grupowe | Szesc, -1},
      {2, 'D', "", true, false, Glowne | Grupowe, 950},
      {2, 'W', "", true, true, wszystkie, 1000},
      {2, 'W', "", false, true, 0, 950},
      {3, 'W', "", true, false, Glowne, 950},
      {3, 'W', "", true, true, Glowne | Lista1 | Lista2 | Szesc, 50},
      {4, 'W', "", true, true, Glowne | Lista1 | Lista2 | Szesc, 1000},
      {5, 'D', "", true, false, Glowne | Grupowe, 950},
      {5, 'W', "", true, true, wszystkie, 1000},
      {6, 'W', "", true, false, wszystkie, 1000},
      {7, 'D', "", true, false, Glowne, 950},
      {7, 'D', "", true, true, wszystkie, 0},
      {7, 'W', "", true, false, Glowne | Grupowe | Lista2 | Szesc, 0},
      {7, 'W', "d", false, false, Glowne | Grupowe | Lista2 | Szesc, 0},  // the dotation paragraphs
      {8, 'D', "", true, true, Grupowe, 950},
      {9, 'W', "", true, false, Glowne | Grupowe, 950},
      {9, 'W', "", true, true, wszystkie, 0},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(QStringLiteral("O%1 %2 '%3' wybrane %4 w kwotach %5")
                     .arg(p.n).arg(QLatin1Char(p.strona)).arg(QLatin1String(p.param)).arg(p.wybrane).arg(p.wKwotach)
                     .toStdString());
    biezacaUchwala(1);
    TOpcjeDrukuBO& o = b->O;
    o = TOpcjeDrukuBO{};
    o.rokB = 2024;
    o.poziom = QStringLiteral("dział, rozdział, paragraf");
    biezacaUchwala(1);
    o.param = QString::fromLatin1(p.param);
    const bool D = p.strona == 'D';
    auto wybor = [&](TWyborDruku& w, const QVariantList& klucze) {
      w.wybrane = p.wybrane;
      w.wKwotach = p.wKwotach;
      w.lista.klucze = klucze;
    };
    QString wartosc;  // a key that must never stand in the text
    switch (p.n) {
      case 1: wybor(o.zrodla, {8801}); wartosc = QStringLiteral("8801"); break;
      case 2: wybor(D ? o.rodzajeZadD : o.rodzajeZadW, {7}); break;
      case 3: wybor(o.rozdzialy, {QStringLiteral("75095")}); wartosc = QStringLiteral("75095"); break;
      case 4: wybor(o.zadaniaNadrzWyb, {90}); wartosc = QStringLiteral("90"); break;
      case 5: wybor(D ? o.grupyZadD : o.grupyZadW, {4401}); wartosc = QStringLiteral("4401"); break;
      case 6: o.czesc = QStringLiteral("P"); wartosc = QStringLiteral("'P'"); break;
      case 7:
        wybor(D ? o.grupyParD : o.grupyParW, {4701});
        if (p.wybrane) wartosc = QStringLiteral("4701");
        break;
      case 8: wybor(D ? o.sumyD : o.sumyW, {4801}); wartosc = QStringLiteral("4801"); break;
      case 9: wybor(o.typyJ, {QStringLiteral("QQ")}); wartosc = QStringLiteral("QQ"); break;
    }
    b->Przygotuj();
    glowne();
    const TTekstBO linia = b->LiniaOpcji(p.n, QChar::fromLatin1(p.strona));
    EXPECT_EQ(linia.linie.isEmpty(), p.cele == 0);
    if (!wartosc.isEmpty()) {
      for (const QString& l : linia.linie) EXPECT_FALSE(l.contains(wartosc)) << l.toStdString();
    }
    for (auto it = linia.parametry.begin(); it != linia.parametry.end(); ++it)
      EXPECT_TRUE(linia.linie.join(u' ').contains(u':' + it.key(), Qt::CaseInsensitive)) << it.key().toStdString();
    if (!wartosc.isEmpty() && p.cele != 0) {
      EXPECT_FALSE(linia.parametry.isEmpty());
    }
    b->DodajOpcje(QString::number(p.n), QChar::fromLatin1(p.strona), &b->qryBO, &b->qryBOx);
    auto ma = [&](const QStringList& tekst) {
      for (const QString& l : linia.linie)
        if (!tekst.contains(l)) return false;
      return !linia.linie.isEmpty();
    };
    EXPECT_EQ(ma(b->T(b->qryBO).linie), bool(p.cele & Glowne));
    EXPECT_EQ(ma(b->T(b->qryBOx).linie), bool(p.cele & Grupowe));
    EXPECT_EQ(ma(b->lista1.linie), bool(p.cele & Lista1));
    EXPECT_EQ(ma(b->lista2.linie), bool(p.cele & Lista2));
    for (db::SqlQuery* q : b->SzescLookupow()) EXPECT_EQ(ma(b->T(*q).linie), bool(p.cele & Szesc)) << q->name().toStdString();
    if (p.cele & Glowne) {
      for (auto it = linia.parametry.begin(); it != linia.parametry.end(); ++it)
        EXPECT_EQ(b->T(b->qryBO).parametry.value(it.key()), it.value());
    }
    if (p.suma < 0) continue;
    // the lines run: the lookups, the main query and, for the plan act, the reference-year queries
    b->PoBudowie();
    ASSERT_TRUE(b->qryBOPoZSum.isActive());
    double suma = 0;
    for (b->qryBOPoZSum.first(); !b->qryBOPoZSum.eof(); b->qryBOPoZSum.next())
      suma += b->qryBOPoZSum.fieldByName(QStringLiteral("PlanPoZ")).asFloat();
    EXPECT_DOUBLE_EQ(suma, p.suma);
    EXPECT_TRUE(b->qryBO.isActive());
  }
}

}  // namespace
