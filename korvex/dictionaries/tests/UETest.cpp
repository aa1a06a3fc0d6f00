// EU projects on the real database: the task list by rights, the limits before and after the
// current resolution, the change edits, "Pobierz dane z planu" and the project checks.
#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>
#include <memory>

#include "korvex/dictionaries/FundStruktDane.h"
#include "korvex/dictionaries/dtmUE.h"
#include "korvex/dictionaries/UEOkno.h"
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include "platform/gui/DbLineEdit.h"
#include "korvex/dictionaries/tests/UETestowe.h"
#include "platform/db/DbError.h"
#include "platform/sys/SilentAbort.h"

namespace {

using gui::MsgButton;

// A project on a measure, a unit with a task of 2023-2026 in it, two sources, the budget
// resolution of 2024 (1) and a correction (2).
class UE : public kxtest::UEDbTest {
 protected:
  // The classification chain T > P > D keeps its leaf in klas, so projects hang on the lowest
  // item. Task Z1 runs 2023-2026 with WARTOSC_K 1000, the total the sums test subtracts from.
  // Resolution 1 (KX, 10 January 2024) and resolution 2 (KP, 1 March 2024) both belong to budget
  // year 2024. The data modules are built only after all of this is seeded.
  void SetUp() override {
    UEDbTest::SetUp();
    const int top = pozycja(0, QStringLiteral("T"), 1);
    klas = pozycja(pozycja(top, QStringLiteral("P"), 2), QStringLiteral("D"), 3);
    ue = projekt(QStringLiteral("PR1"), klas);
    jb = jednostka(QStringLiteral("UG"));
    zad = zadanie(jb, ue, QStringLiteral("Z1"), QDate(2023, 1, 1), QDate(2026, 12, 31), 1000);
    zf1 = zrodlo(QStringLiteral("ZF1"), 1);
    zf2 = zrodlo(QStringLiteral("ZF2"), 2);
    uchwala(1, QStringLiteral("KX"), QDate(2024, 1, 10));
    uchwala(2, QStringLiteral("KP"), QDate(2024, 3, 1));
    fs = std::make_unique<TdtmFundStrukt>(DB());
    m = std::make_unique<TdtmUE>(DB(), *fs);
  }
  void TearDown() override {
    // m goes before fs because m was built on *fs, and both go before the base fixture tears the
    // database down.
    m.reset();
    fs.reset();
    UEDbTest::TearDown();
  }
  // Opens the shared dictionaries module only when dtmSlwB() has none yet, so a second call does
  // not open it again.
  void otworz() {
    if (!dtmSlwB()) otworzSlowniki();
  }
  // Declaring otworz in this class hides the base class's otworz, so a qualified call is needed to
  // reach it.
  void otworzSlowniki() { SlownikiDbTest::otworz(); }
  // The current resolution is set before any set opens. The task row is located before OtworzKwoty
  // so that the amounts opened are those of zad. If the task is not listed, the ASSERT fails the
  // test and returns from this helper before the amounts are opened.
  void otworz(int uchwalaBiezaca) {
    ustawUchwale(uchwalaBiezaca);
    m->OtworzZbiory();
    ASSERT_TRUE(m->qryZadaniaUE.locate(QStringLiteral("ID_ZADANIA"), zad));
    m->OtworzKwoty();
  }
  // The limit list as "ROK|ID_ZF|KWOTA|C_PRZED|C_PO|ID_UCHWALY".
  QStringList limity() {
    // Source keys are written as 1 for zf1 and 2 for anything else, so rows read the same whatever
    // keys the database gave. For example, a 2025 ZF1 row with no change and 500 before reads
    // 2025|1|0|500|500|0.
    QStringList w;
    db::Dataset& q = m->qryZadaniaKUE;
    for (q.first(); !q.isEmpty() && !q.eof(); q.next())
      w << QStringLiteral("%1|%2|%3|%4|%5|%6")
               .arg(q.fieldByName(QStringLiteral("ROK")).asString(), QString::number(q.fieldByName(QStringLiteral("ID_ZF")).asInteger() == zf1 ? 1 : 2))
               .arg(q.fieldByName(QStringLiteral("KWOTA")).asFloat())
               .arg(q.fieldByName(QStringLiteral("C_PRZED")).asFloat())
               .arg(q.fieldByName(QStringLiteral("C_PO")).asFloat())
               .arg(q.fieldByName(QStringLiteral("ID_UCHWALY")).asInteger());
    return w;
  }
  // Reads the stored rows of zad straight from KX_ZADANIA_K as ROK|ID_UCHWALY|IDD|RODZAJ|KWOTA,
  // not through the data module. gdzie, such as ID_UCHWALY = 2, is pasted in as an extra
  // condition.
  QStringList wiersze2(const QString& gdzie) {
    return kxtest::rows(DB(), QStringLiteral("select ROK, ID_UCHWALY, IDD, RODZAJ, KWOTA from KX_ZADANIA_K where "
                                             "ID_ZADANIA = %1 and %2 order by ROK, ID_UCHWALY, ID_ZF")
                                  .arg(zad)
                                  .arg(gdzie));
  }

  // Keys of the rows seeded in SetUp; zad is the task every amount test works on.
  int klas = 0, ue = 0, jb = 0, zad = 0, zf1 = 0, zf2 = 0;
  std::unique_ptr<TdtmFundStrukt> fs;
  std::unique_ptr<TdtmUE> m;
};

// One case of PrawaPrzepuszczaja: the user's iJbRw setting, the right level on the unit, and
// whether the task is listed.
struct PrawaZadania {
  int iJbRw, jednostka;
  bool widoczne;
};

TEST_F(UE, TheTaskListFollowsTheProjectAndTheUnitRights) {
  // By these cases, under iJbRw 1 a unit above level 1 passes; under iJbRw 5 only level 5 passes;
  // under iJbRw 3 level 5 passes and level 3 does not.
  const PrawaZadania przypadki[] = {{1, 1, false}, {1, 2, true}, {1, 5, true}, {5, 1, false},
                                    {5, 2, false}, {5, 5, true}, {3, 3, false}, {3, 5, true}};
  for (const PrawaZadania& p : przypadki)
    EXPECT_EQ(TdtmUE::PrawaPrzepuszczaja(p.iJbRw, p.jednostka), p.widoczne) << p.iJbRw << " " << p.jednostka;

  const int jb2 = jednostka(QStringLiteral("SP"));
  const int zad2 = zadanie(jb2, ue, QStringLiteral("Z2"), QDate(2024, 1, 1), QDate(2024, 12, 31));
  const int obcy = zadanie(jb, projekt(QStringLiteral("PR2"), klas), QStringLiteral("Z3"), QDate(2024, 1, 1),
                           QDate(2024, 12, 31));
  // UG gets right 5 and SP right 2. Every other unit falls back to 1, which none of the cases
  // above lets through.
  QMap<int, int> poziomy{{jb, 5}, {jb2, 2}};
  int iJbRw = 1;
  // Both hooks capture by reference, so later changes to poziomy or iJbRw take effect at the next
  // refilter without setting the hooks again.
  m->UprawnienieDoJednostki = [&](int id) { return poziomy.value(id, 1); };
  m->UprawnienieIJbRw = [&] { return iJbRw; };
  // The window hook is replaced by an empty function, as no window exists in this test.
  m->Okno.PrzeliczSumy = [] {};
  ustawUchwale(1);
  m->OtworzZbiory();
  ASSERT_TRUE(m->qryProjektyUE.locate(QStringLiteral("ID_UE"), ue));
  // Re-applies the filter with the hooks' current answers and returns the listed keys sorted, so
  // row order does not matter.
  const auto widoczne = [&] {
    QList<int> w;
    m->qryZadaniaUE.refilter();
    for (m->qryZadaniaUE.first(); !m->qryZadaniaUE.eof() && !m->qryZadaniaUE.isEmpty(); m->qryZadaniaUE.next())
      w << m->qryZadaniaUE.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger();
    std::sort(w.begin(), w.end());
    return w;
  };
  // Under iJbRw 1 both UG (5) and SP (2) pass. obcy belongs to PR2, not to the located PR1.
  EXPECT_EQ(widoczne(), (QList<int>{zad, zad2}));
  iJbRw = 5;
  EXPECT_EQ(widoczne(), QList<int>{zad});
  // With TylkoBiezacyRok on, zad2, which now ends on 31 December 2023, drops out of budget year
  // 2024, while zad (2023-2026) stays.
  bool tylkoRok = true;
  m->Okno.TylkoBiezacyRok = [&] { return tylkoRok; };
  iJbRw = 1;
  sql(QStringLiteral("update KX_ZADANIA set DATA_DO = '2023-12-31' where ID_ZADANIA = %1").arg(zad2));
  // The update bypassed the data module, so the set is refreshed before it is filtered again.
  m->qryZadaniaUE.refresh();
  EXPECT_EQ(widoczne(), QList<int>{zad});
  EXPECT_FALSE(widoczne().contains(obcy));
}

TEST_F(UE, ALimitUntouchedByTheResolutionShowsWithZeroAndChangesAppendRowsOfIt) {
  kwota(zad, QStringLiteral("2024"), QStringLiteral("2025"), zf1, 500, QStringLiteral("P"), 1);
  kwota(zad, QStringLiteral("2024"), QStringLiteral("2023"), zf1, 70, QStringLiteral("U"), 1);
  otworz(2);
  // With resolution 2 current, the 2025 limit shows a change of 0, 500 before and after, and
  // resolution 0, as resolution 2 has no row of its own yet. The 2023 outlay is not among the
  // limits.
  EXPECT_EQ(limity(), QStringList{QStringLiteral("2025|1|0|500|500|0")});

  // Each change acts on the current limit row, so the 2025 row is located before every call.
  ASSERT_TRUE(m->qryZadaniaKUE.locate(QStringLiteral("ROK"), QStringLiteral("2025")));
  m->ZastosujZmiane(TdtmUE::TEdycja::Zwiekszenie, 100);
  EXPECT_EQ(wiersze2(QStringLiteral("ID_UCHWALY = 2")), QStringList{QStringLiteral("2025|2|0|Z|100")});
  // After the increase the row reads 500 + 100 = 600 after, under resolution 2.
  EXPECT_EQ(limity(), QStringList{QStringLiteral("2025|1|100|500|600|2")});
  DB().rollback();  // committed already
  EXPECT_EQ(wiersze2(QStringLiteral("ID_UCHWALY = 2")).size(), 1);

  // Roznica is WARTOSC_K less outlays less the amount after: 1000 - 70 - 600 = 330.
  const TdtmUE::TSumy s = m->PoliczSumy();
  EXPECT_DOUBLE_EQ(s.Naklady, 70);
  EXPECT_DOUBLE_EQ(s.Limity, 100);
  EXPECT_DOUBLE_EQ(s.Przed, 500);
  EXPECT_DOUBLE_EQ(s.Po, 600);
  EXPECT_DOUBLE_EQ(s.Roznica, 1000 - 70 - 600);

  // the amount after the change equal to before stores a change of 0
  ASSERT_TRUE(m->qryZadaniaKUE.locate(QStringLiteral("ROK"), QStringLiteral("2025")));
  m->ZastosujZmiane(TdtmUE::TEdycja::PoZmianie, 500);
  // The existing row of resolution 2 is rewritten; no second row is added.
  EXPECT_EQ(wiersze2(QStringLiteral("ID_UCHWALY = 2")), QStringList{QStringLiteral("2025|2|0|Z|0")});
  ASSERT_TRUE(m->qryZadaniaKUE.locate(QStringLiteral("ROK"), QStringLiteral("2025")));
  m->ZastosujZmiane(TdtmUE::TEdycja::Zmniejszenie, 30);
  // A decrease of 30 leaves -30 as the change, so the amount after is 500 - 30 = 470.
  EXPECT_EQ(limity(), QStringList{QStringLiteral("2025|1|-30|500|470|2")});
}

// One case of a new amount row: the resolution made current, whether the row goes to the outlays
// set rather than the limits, and the kind and resolution the stored row must get.
struct NowyWiersz {
  const char* opis;
  int uchwala;
  bool naklad;
  const char* rodzaj;
  int uchwalaWiersza;
};

TEST_F(UE, NewAmountRowsTakeTheirKindFromTheResolution) {
  // Resolution 3 lies between 1 and 2. This shows that the outlay goes to the first resolution of
  // the year, 1, and not to the one just before the current.
  uchwala(3, QStringLiteral("KP"), QDate(2024, 2, 1));
  const NowyWiersz przypadki[] = {{"a limit under the budget resolution", 1, false, "P", 1},
                                  {"a limit under a correction", 2, false, "Z", 2},
                                  {"an outlay, under the first resolution of the year", 2, true, "U", 1}};
  // The limit cases take 2025 and then 2026, so no case meets an earlier case's row. The outlay
  // uses 2023.
  int rok = 2024;
  for (const NowyWiersz& p : przypadki) {
    SCOPED_TRACE(p.opis);
    otworz(p.uchwala);
    // Only ROK, ID_ZF and KWOTA are set, so the kind, resolution and IDD read back are filled in
    // by the data module.
    db::SqlQuery& q = p.naklad ? m->qryZadaniaKUEu : m->qryZadaniaKUE;
    q.append();
    const QString r = QString::number(p.naklad ? 2023 : ++rok);
    q.fieldByName(QStringLiteral("ROK")).setValue(r);
    q.fieldByName(QStringLiteral("ID_ZF")).setValue(zf2);
    q.fieldByName(QStringLiteral("KWOTA")).setValue(10.0);
    q.post();
    EXPECT_EQ(wiersze2(QStringLiteral("ROK = '%1' and ID_ZF = %2").arg(r).arg(zf2)),
              QStringList{QStringLiteral("%1|%2|0|%3|10").arg(r).arg(p.uchwalaWiersza).arg(QLatin1String(p.rodzaj))});
    // A fresh data module for the next case, so its sets open under the next resolution with
    // nothing left from this one.
    m = std::make_unique<TdtmUE>(DB(), *fs);
  }
}

TEST_F(UE, TakingLimitsFromThePlanReplacesThemInOneTransaction) {
  // Plan 101 of the unit for 2024 has positions 7001 and 7002 for zad. Rows tied to them give ZF1
  // 120 + 80 and ZF2 100. Resolution 2's hand-entered rows hold 999 for 2024 and 55 for 2025.
  sql(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) VALUES (101, %1, '2024', "
                     "1, 1, 2)")
          .arg(jb));
  for (const int idd : {7001, 7002})
    sql(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, WARTOSC, PRZEPLYW) VALUES (%1, 101, %2, 0, "
                       "'W')")
            .arg(idd)
            .arg(zad));
  kwota(zad, QStringLiteral("2024"), QStringLiteral("2024"), zf1, 120, QStringLiteral("P"), 0, 7001);
  kwota(zad, QStringLiteral("2024"), QStringLiteral("2024"), zf1, 80, QStringLiteral("P"), 0, 7002);
  kwota(zad, QStringLiteral("2024"), QStringLiteral("2024"), zf2, 100, QStringLiteral("P"), 0, 7001);
  kwota(zad, QStringLiteral("2024"), QStringLiteral("2024"), zf2, 999, QStringLiteral("Z"), 2);
  kwota(zad, QStringLiteral("2024"), QStringLiteral("2025"), zf2, 55, QStringLiteral("Z"), 2);
  const QString wlasne = QStringLiteral("IDD = 0 and ID_UCHWALY = 2");
  const QStringList przed = wiersze2(wlasne);
  otworz(2);

  // a failure halfway leaves the hand-entered limits as they were
  sql(QStringLiteral("CREATE EXCEPTION EX_UE_TEST 'awaria'"));
  // The trigger rejects any insert of 100, the ZF2 amount the plan gives, so the action fails on
  // one of its inserts. The comparison with przed then shows that its other steps were undone.
  sql(QStringLiteral("CREATE TRIGGER T_UE_TEST FOR KX_ZADANIA_K BEFORE INSERT AS BEGIN IF (NEW.KWOTA = 100) THEN "
                     "EXCEPTION EX_UE_TEST; END"));
  EXPECT_THROW(m->PobierzDaneZPlanu(), db::DbError);
  EXPECT_EQ(wiersze2(wlasne), przed);

  sql(QStringLiteral("DROP TRIGGER T_UE_TEST"));
  // Without the trigger the 2024 rows become the plan's sums per source: ZF1 120 + 80 = 200, and
  // ZF2 100 in place of 999. The 2025 row of 55 lies outside the plan's year and stays. The
  // rollback shows the result was committed.
  m->PobierzDaneZPlanu();
  DB().rollback();
  EXPECT_EQ(wiersze2(wlasne), (QStringList{QStringLiteral("2024|2|0|Z|200"), QStringLiteral("2024|2|0|Z|100"),
                                           QStringLiteral("2025|2|0|Z|55")}));
}

TEST_F(UE, ProjectChecks) {
  // A new project with only KOD set lacks a classification item. post shows the message (answered
  // with Ok), throws SilentAbort and leaves the row in edit.
  ustawUchwale(1);
  m->OtworzZbiory();
  db::SqlQuery& p = m->qryProjektyUE;
  p.append();
  p.fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("PR9"));
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(p.post(), SilentAbort);
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Należy podać pozycję klasyfikacji funduszy strukturalnych!"));
  EXPECT_TRUE(p.isEditing());
  // With the item set, post succeeds; the rollback after it shows the row was committed.
  p.fieldByName(QStringLiteral("ID_KLAS_UE")).setValue(klas);
  p.post();  // without a category
  DB().rollback();
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select DATA_OD, DATA_DO, ID_KAT from KX_ZADANIA_UE where KOD = 'PR9'")),
            QStringList{QStringLiteral("2024-01-01|2080-12-31|<null>")});
  // its classification path, from the item up
  ASSERT_TRUE(p.locate(QStringLiteral("KOD"), QStringLiteral("PR9")));
  QStringList sciezka;
  // memKlas lists the chain top first, T, P, D, as built in SetUp.
  for (m->memKlas.first(); !m->memKlas.eof(); m->memKlas.next())
    sciezka << m->memKlas.fieldByName(QStringLiteral("KOD")).asString();
  EXPECT_EQ(sciezka, (QStringList{QStringLiteral("T"), QStringLiteral("P"), QStringLiteral("D")}));
}

}  // namespace

namespace {

TEST_F(UE, TheWindowLeavesTheListOnlyWithATaskAndTypedChangesBecomeRowsOfTheResolution) {
  kwota(zad, QStringLiteral("2024"), QStringLiteral("2025"), zf1, 500, QStringLiteral("P"), 1);
  // PR0 has no tasks and is used to check that the amounts page is refused.
  const int pusty = projekt(QStringLiteral("PR0"), klas);
  ustawUchwale(2);
  otworz();
  m.reset();  // the window opens its own
  {
    // The braces destroy this window before the next one is built, so only one window exists when
    // dtmUE() is read.
    TfrmUE zamykane(*fs);
    zamykane.show();
    EXPECT_TRUE(zamykane.close()) << "a window that showed no amounts closes";
  }
  TfrmUE okno(*fs);
  okno.show();
  ASSERT_TRUE(dtmUE());
  TdtmUE& d = *dtmUE();

  ASSERT_TRUE(d.qryProjektyUE.locate(QStringLiteral("ID_UE"), pusty));
  // The amounts page is refused for a project with no tasks, and the page index stays 0.
  okno.pgUE->setCurrentIndex(1);
  EXPECT_EQ(okno.pgUE->currentIndex(), 0) << "a project without tasks keeps the list";

  ASSERT_TRUE(d.qryProjektyUE.locate(QStringLiteral("ID_UE"), ue));
  ASSERT_TRUE(d.qryZadaniaUE.locate(QStringLiteral("ID_ZADANIA"), zad));
  okno.pgUE->setCurrentIndex(1);
  ASSERT_EQ(okno.pgUE->currentIndex(), 1);
  // The titles split the task's span at budget year 2024: outlays cover 2023 to 2023, and limits
  // run from 2024 to the task's end in 2026.
  EXPECT_TRUE(okno.NakladyWidoczne) << "the task started in 2023";
  EXPECT_EQ(okno.lblNakladyTytul->text(), QStringLiteral("Nakłady poniesione w latach 2023 - 2023"));
  EXPECT_EQ(okno.lblLimityTytul->text(), QStringLiteral("Planowane limity finansowe na lata 2024 - 2026"));
  EXPECT_TRUE(okno.edKwota->isHidden()) << "a correction edits changes";

  ASSERT_TRUE(d.qryZadaniaKUE.locate(QStringLiteral("ROK"), QStringLiteral("2025")));
  // The typed 100 counts only when EdycjaKwoty is set. The first call writes nothing; the second
  // stores 100 under resolution 2. The total after becomes 500 + 100, shown with a decimal comma
  // as 600,00.
  okno.ZwCalcEdit->setText(QStringLiteral("100"));
  okno.ZakonczEdycjeKwoty(1);  // leaving without typing changes nothing
  EXPECT_TRUE(wiersze2(QStringLiteral("ID_UCHWALY = 2")).isEmpty());
  okno.EdycjaKwoty = true;
  okno.ZakonczEdycjeKwoty(1);
  EXPECT_EQ(wiersze2(QStringLiteral("ID_UCHWALY = 2")), QStringList{QStringLiteral("2025|2|0|Z|100")});
  EXPECT_EQ(okno.lblRazemPo->text(), QStringLiteral("600,00"));
  okno.close();
}

}  // namespace
