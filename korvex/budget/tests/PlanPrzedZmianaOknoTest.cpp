// The unit-plan window driven as a user drives it, on two units, a correction and requests of
// different dates: the plan before the change of positions and of their financing sources, the
// tasks offered for the unit chosen, the version buttons by the version's state, and the sources
// offered for the flow shown. Units, requests and versions are chosen in the grids after the
// window opened; amounts are typed into the edits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "korvex/budget/BudzetJWersje.h"
#include "korvex/budget/fmBudzetJ.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "korvex/shell/ParamsKX.h"
#include "platform/db/MemTable.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"

namespace {

using kxtest::BudzetJDbTest;

// Units A and B (B second in the list). Resolutions of 2024:
//   1 "KX" 10 Jan, adopted versions: A 700, B 5000 (source 1: 5000)
//   2 "KP" dated 31 Mar, in force from 2 Apr: the correction being edited
//   4 "KP" 1 Apr (before 2 Apr, after 31 Mar), adopted: B +200
//   3 "KP" 10 May, adopted: B +1000
// Every position is W 750 75023 421 0 without a task.
class OknoPlanuPrzed : public BudzetJDbTest {
 protected:
  // Installs the workstation parameters from an ini file in the test's temporary directory, so the
  // parameters a test changes, such as ZadaniaWszystkich, are the test's own.
  void SetUp() override {
    BudzetJDbTest::SetUp();
    UstawParamsKX(std::make_unique<TParamsKX>(katalog.filePath(QStringLiteral("Korvex.ini"))));
    // Two financing sources: 1 with flow 'Z', and 2 with flow 'D', named "Dochody własne". The
    // revenue test expects only source 1 offered on expenditure and only source 2 on revenue.
    sql(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, ID_TYP, PRZEPLYW, KOD_ZRFIN, NAZWA) VALUES (1, 0, 'Z', 'B', "
                       "'Budżet')"));
    sql(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, ID_TYP, PRZEPLYW, KOD_ZRFIN, NAZWA) VALUES (2, 0, 'D', 'DW', "
                       "'Dochody własne')"));
    a = jednostka(QStringLiteral("A"));
    b = jednostka(QStringLiteral("B"));
    uchwala(1, "KX", QDate(2024, 1, 10), 1, 8);
    uchwala(2, "KP", QDate(2024, 3, 31), 1, 2);
    // Resolution 2 is dated 31 Mar but in force from 2 Apr. Resolution 4, dated 1 Apr, falls
    // between the two dates, so the plan before the correction depends on which date is compared.
    sql(QStringLiteral("UPDATE KX_UCHWALY SET DATA_UOD='2024-04-02' WHERE ID_UCHWALY=2"));
    uchwala(4, "KP", QDate(2024, 4, 1), 1, 2);
    uchwala(3, "KP", QDate(2024, 5, 10), 1, 2);
    // B's adopted plan adds up to 5000 + 200 + 1000 = 6200 over resolutions 1, 4 and 3. Only the
    // version of resolution 1 has a source split, 5000 on source 1.
    wersja(a, 1, 9, 1, 700);
    const int vb = wersja(b, 1, 9, 1, 5000);
    zrodlo(idd(vb), 1, 5000);
    wersja(b, 4, 9, 1, 200);
    wersja(b, 3, 9, 1, 1000);
    // The seed is committed before any test adds rows or opens the window.
    DB().commit();
  }
  void TearDown() override {
    // The window is destroyed first, while the parameters it was opened with are still installed.
    okno.reset();
    UstawParamsKX(nullptr);
    BudzetJDbTest::TearDown();
  }

  // Key of the lowest position of a version. Each seeded version has one position, so this is that
  // position. A version with no positions gives NULL, which toInt turns into 0.
  int idd(int idSpraw) {
    return DB().value(QStringLiteral("SELECT MIN(IDD) FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S"), {{QStringLiteral("S"), idSpraw}})
        .toInt();
  }
  // Attaches an amount of source idZf to a plan position for 2024, as a split with task 0 and
  // resolution 0.
  void zrodlo(int iddPoz, int idZf, double kwota) {
    sql(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, ROKB, IDD, ID_UCHWALY, RODZAJ) VALUES "
                       "(0, '2024', :ZF, :K, '2024', :I, 0, 'P')"),
        {{QStringLiteral("ZF"), idZf}, {QStringLiteral("K"), kwota}, {QStringLiteral("I"), iddPoz}});
  }
  // A request of unit jb for 2024, with status 1 and subtype 2. Its own version is stored in
  // KX_WNIOSEK_J and has one position, W 750 75023 421 0, with the given amount and no source.
  // Returns the request's key so a test can tie it to a resolution.
  int wniosek(int jb, const QString& nr, const QDate& data, double kwota) {
    const int id = DB().value(QStringLiteral("INSERT INTO KX_WNIOSKI (ID_WNIOSKU, ID_JB, ROKB, STATUS, PODTYP, NR_W, DATA_W) "
                                             "VALUES (0, :JB, '2024', 1, 2, :NR, :D) RETURNING ID_WNIOSKU"),
                              {{QStringLiteral("JB"), jb}, {QStringLiteral("NR"), nr}, {QStringLiteral("D"), data}})
                       .toInt();
    const int v = wersja(jb, id, 1, 1, 0, {}, QStringLiteral("KX_WNIOSEK_J"));
    sql(QStringLiteral("INSERT INTO KX_WNIOSEK_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                       "PRZEPLYW, ID_ZRFIN, ID_KONTR, STAT_KONTR) VALUES (0, :S, 0, '750', '75023', '421', '0', :K, "
                       "'W', 0, 0, '')"),
        {{QStringLiteral("S"), v}, {QStringLiteral("K"), kwota}});
    return id;
  }
  // Mode 1 is the one the request tests use, with grids GridJB and GridWnioski. Mode 0 is used by
  // the plan tests, with dbgrdJB and RxDBGrid3. Events are processed after show so the grids are
  // filled before the test reads them.
  TfrmBudzetJ& otworzOkno(int tryb) {
    okno = fmBudzetJ::UtworzOkno(tryb, 0);
    okno->show();
    QApplication::processEvents();
    return *okno;
  }
  // A click on the row of the grid, as the user chooses a unit, request or version.
  static void wybierz(gui::DbGrid* g, int wiersz) {
    // Stops the test when the row is not there, rather than clicking empty space and going on with
    // the previous row still current.
    ASSERT_LT(wiersz, g->model()->rowCount());
    // The click lands on the centre of the row's first cell, so the grid's own selection handling
    // runs as it does for a user.
    const QRect r = g->visualRect(g->model()->index(wiersz, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QApplication::processEvents();
  }
  // Returns whether the page actually became current, so a test can assert that a tab can be
  // reached instead of reading widgets of another page.
  bool nastrone(QWidget* strona) {
    okno->pgBudzetJ->setCurrentWidget(strona);
    QApplication::processEvents();
    return okno->pgBudzetJ->currentWidget() == strona;
  }
  // Typed into the edit, confirmed with Enter.
  static void wpisz(QLineEdit* e, const QString& tekst) {
    e->setFocus();
    // Selecting all first makes the typed text replace the edit's content rather than add to it.
    e->selectAll();
    QTest::keyClicks(e, tekst);
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();
  }
  static QPushButton* przycisk(QWidget* w, const char* nazwa) {
    return w->findChild<QPushButton*>(QString::fromLatin1(nazwa));
  }
  // The texts of the message boxes recorded so far, in order; an empty list means no message was
  // shown.
  QStringList pokazane() {
    QStringList out;
    for (const auto& x : boxes.shown()) out << x.text;
    return out;
  }
  Currency pole(db::Dataset& ds, const char* n) { return ds.fieldByName(QString::fromLatin1(n)).asCurrency(); }

  QTemporaryDir katalog;
  std::unique_ptr<TfrmBudzetJ> okno;
  int a = 0, b = 0;
};

// Rights codes for the plan tests; each test logs in with these before opening the window in mode
// 0.
const QStringList kPrawaPlanu = {QStringLiteral("P_BJ"),  QStringLiteral("P_BJn"), QStringLiteral("P_BJz"),
                                 QStringLiteral("P_BJw"), QStringLiteral("P_BJd"), QStringLiteral("P_BJa"),
                                 QStringLiteral("I_JB")};

TEST_F(OknoPlanuPrzed, ARequestChosenAfterOpeningTakesThePlanBeforeItsOwnDate) {
  zalogujZKodami({QStringLiteral("P_W"), QStringLiteral("P_Wn"), QStringLiteral("P_Wz"), QStringLiteral("P_Ww"),
                  QStringLiteral("I_JB")});
  // Resolution 2, the correction, is made current. The requests below are dated before and after
  // its date and its day in force.
  biezaca(2);
  wniosek(a, QStringLiteral("A/1"), QDate(2024, 2, 1), -100);
  wniosek(b, QStringLiteral("B/1"), QDate(2024, 2, 1), -300);
  wniosek(b, QStringLiteral("B/2"), QDate(2024, 6, 1), -300);
  TfrmBudzetJ& o = otworzOkno(1);
  wybierz(o.GridJB, 1);
  // Only B's two requests are listed; A's request belongs to the unit not chosen.
  ASSERT_EQ(o.qryWnioski.recordCount(), 2);
  db::MemTable& t = o.Pozycje->memBudzet_J_POZ;
  struct Przypadek {
    int wiersz;  // of the requests grid
    const char* nr;
    int przed;  // adopted plan dated up to the request's date
  };
  // the later request first: what the window bound when it opened must not stay
  for (const Przypadek& p : {Przypadek{1, "B/2", 6200}, Przypadek{0, "B/1", 5000}}) {
    SCOPED_TRACE(p.nr);
    ASSERT_TRUE(nastrone(o.tabWnioski));
    wybierz(o.GridWnioski, p.wiersz);
    ASSERT_EQ(o.qryWnioski.fieldByName(QStringLiteral("NR_W")).asString().trimmed(), QString::fromLatin1(p.nr));
    ASSERT_TRUE(nastrone(o.tabBJPoz));
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(pole(t, "PlanPoZm"), Currency::fromInt(p.przed));
    EXPECT_EQ(pole(t, "PlanNowy"), Currency::fromInt(p.przed - 300));
  }
  // a bigger decrease typed in: within the plan, so no warning and the row is posted
  ASSERT_TRUE(o.edZm->isEnabled());
  // The decrease is typed as a positive 4000 on the last request chosen, B/1. The new plan becomes
  // 5000 − 4000 = 1000, still not below zero.
  wpisz(o.edZm, QStringLiteral("4000"));
  przycisk(o.DBNavigatorEdit, "post")->click();
  EXPECT_EQ(pokazane(), QStringList{});
  EXPECT_FALSE(t.isEditing());
  EXPECT_EQ(pole(t, "PlanNowy"), Currency::fromInt(1000));
  // the footers follow the posted row
  EXPECT_EQ(o.dbgrBJPoz->footerText(o.dbgrBJPoz->columnOf(QStringLiteral("PlanNowy"))), QStringLiteral("1 000,00"));
  EXPECT_EQ(o.dbgrBJPoz->footerText(o.dbgrBJPoz->columnOf(QStringLiteral("ZMIANA_M"))), QStringLiteral("4 000,00"));
}

TEST_F(OknoPlanuPrzed, ACorrectionShowsThePlanBeforeOfPositionsAndSourcesOfTheSecondUnit) {
  zalogujZKodami(kPrawaPlanu);
  biezaca(2);
  // Versions of the correction for both units. B's version carries a −1000 split on source 1.
  wersja(a, 2, 1, 1, -50);
  const int v = wersja(b, 2, 1, 1, -1000);
  zrodlo(idd(v), 1, -1000);
  TfrmBudzetJ& o = otworzOkno(0);
  wybierz(o.dbgrdJB, 1);
  // The versions grid lists only B's version of the correction; the assertion below checks that it
  // is v.
  wybierz(o.RxDBGrid3, 0);
  ASSERT_EQ(o.RxDBGrid3->dataset()->fieldByName(QStringLiteral("IDSPRAW")).asInteger(), v);
  ASSERT_TRUE(nastrone(o.tabBJPoz));
  db::MemTable& t = o.Pozycje->memBudzet_J_POZ;
  ASSERT_EQ(t.recordCount(), 1);
  // the adopted versions dated before the day in force (2 Apr), the one of 1 Apr included
  EXPECT_EQ(pole(t, "PlanPoZm"), Currency::fromInt(5200));
  EXPECT_EQ(pole(t, "PlanNowy"), Currency::fromInt(4200));
  // Opens the source-split panel of the current position.
  o.chkEdZadK->click();
  ASSERT_TRUE(o.pnlEdZadK->isVisible());
  db::MemTable& z = o.Pozycje->kbmZadaniaK;
  ASSERT_EQ(z.recordCount(), 1);
  // Source 1's plan before is only resolution 1's 5000, because the later versions have no splits.
  // The stored −1000 shows as a decrease of 1000, leaving 4000.
  EXPECT_EQ(pole(z, "PLAN"), Currency::fromInt(5000));
  EXPECT_EQ(pole(z, "ZMIANA_M"), Currency::fromInt(1000));
  EXPECT_EQ(pole(z, "PlanNowy"), Currency::fromInt(4000));
  // the decrease typed again and posted: within the source's plan, no warning
  ASSERT_TRUE(o.DBZmianaM->isEnabled());
  // A decrease of 1500 leaves 5000 − 1500 = 3500. The source's plan before stays 5000.
  wpisz(o.DBZmianaM, QStringLiteral("1500"));
  przycisk(o.pnlEdZadK, "zr_post")->click();
  EXPECT_EQ(pokazane(), QStringList{});
  EXPECT_EQ(pole(z, "PLAN"), Currency::fromInt(5000));
  EXPECT_EQ(pole(z, "PlanNowy"), Currency::fromInt(3500));
}

TEST_F(OknoPlanuPrzed, TheTasksOfferedFollowTheUnitChosenAndTheBox) {
  zalogujZKodami(kPrawaPlanu);
  // With this parameter set, the "own unit's tasks" box is shown; the assertion after opening
  // checks that.
  ParamsKX().ZadaniaWszystkich = true;
  biezaca(2);
  wersja(a, 2, 1, 1, -50);
  wersja(b, 2, 1, 1, -1000);
  int id = 500;
  // Tasks ZA of unit A and ZB of unit B, both expenditure tasks. They are dated from 1 Jan 2024,
  // so they are valid for the budget year.
  for (auto [jb, kod] : {std::pair{a, "ZA"}, std::pair{b, "ZB"}})
    sql(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, TYP_RF, LEVEL_NO, "
                       "DATAH_OD, DATAH_DO, ID_UCHWALY) VALUES (:ID, 0, :JB, :K, :K, 'W', 'R', 0, '2024-01-01', "
                       "'2080-12-31', 0)"),
        {{QStringLiteral("ID"), ++id}, {QStringLiteral("JB"), jb}, {QStringLiteral("K"), QString::fromLatin1(kod)}});
  TfrmBudzetJ& o = otworzOkno(0);
  ASSERT_TRUE(o.chkZadaniaJednostek->isVisible());
  // The first word of each non-blank entry of the task lookup, which is the task's code.
  auto zadania = [&o] {
    QStringList out;
    for (int i = 0; i < o.lcZadanie->count(); ++i)
      if (!o.lcZadanie->itemText(i).trimmed().isEmpty()) out << o.lcZadanie->itemText(i).section(QLatin1Char(' '), 0, 0);
    return out;
  };
  struct Przypadek {
    int wiersz;
    bool tylkoJednostki;
    QStringList oczekiwane;
  };
  // With the box checked, only the chosen unit's task is offered; unchecked, both are offered. The
  // last case repeats the first, to check that checking the box again narrows the list back.
  const Przypadek przypadki[] = {{1, true, {QStringLiteral("ZB")}},
                                 {0, true, {QStringLiteral("ZA")}},
                                 {1, false, {QStringLiteral("ZA"), QStringLiteral("ZB")}},
                                 {1, true, {QStringLiteral("ZB")}}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(QStringLiteral("unit row %1, own tasks %2").arg(p.wiersz).arg(p.tylkoJednostki).toStdString());
    ASSERT_TRUE(nastrone(o.tabPlany));
    wybierz(o.dbgrdJB, p.wiersz);
    // Clicked only when the box differs from the case, so each click toggles it into the wanted
    // state.
    if (o.chkZadaniaJednostek->isChecked() != p.tylkoJednostki) o.chkZadaniaJednostek->click();
    ASSERT_TRUE(nastrone(o.tabBJPoz));
    EXPECT_EQ(zadania(), p.oczekiwane);
  }
}

TEST_F(OknoPlanuPrzed, TheVersionButtonsAndTheComparedVersionFollowTheVersionsState) {
  zalogujZKodami(kPrawaPlanu);
  biezaca(2);
  struct Przypadek {
    const char* opis;
    int status;
    bool zatwierdzona;
    bool zatwierdz, ostateczna, archiwum, porownanie;
  };
  // Columns after the status and approval: whether Approve, Make final and Archive are enabled,
  // and whether the compared version can be typed.
  const Przypadek przypadki[] = {
      {"working", 1, false, true, true, true, true},
      {"working, approved", 1, true, false, true, true, false},
      {"final", 0, false, true, false, true, false},
      {"adopted", 9, false, false, false, false, false},
      {"archived", 10, false, false, false, false, false},
  };
  int nr = 0;
  for (const Przypadek& p : przypadki) {
    // Versions 1 to 5 of B for the correction, one per case, each worth 10. Their order in the
    // grid follows the version number, as the assertion on WERSJA checks.
    const int v = wersja(b, 2, p.status, ++nr, 10);
    if (p.zatwierdzona)
      sql(QStringLiteral("UPDATE KX_BUDZET_J SET DATAZATW='2024-04-05' WHERE IDSPRAW=:S"), {{QStringLiteral("S"), v}});
  }
  TfrmBudzetJ& o = otworzOkno(0);
  // Archived versions are shown too, so all five rows are in the grid.
  o.chkArch->setChecked(true);
  wybierz(o.dbgrdJB, 1);
  ASSERT_EQ(o.RxDBGrid3->model()->rowCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const Przypadek& p = przypadki[i];
    SCOPED_TRACE(p.opis);
    wybierz(o.RxDBGrid3, i);
    ASSERT_EQ(o.RxDBGrid3->dataset()->fieldByName(QStringLiteral("WERSJA")).asInteger(), i + 1);
    EXPECT_EQ(o.BtnZatw->isEnabled(), p.zatwierdz);
    EXPECT_EQ(o.btnWersjaOst->isEnabled(), p.ostateczna);
    EXPECT_EQ(o.BtnArch->isEnabled(), p.archiwum);
    EXPECT_EQ(o.edID_COMPARE->isReadOnly(), !p.porownanie);
    // typing a compared version where it may not be chosen stores nothing
    wpisz(o.edID_COMPARE, QStringLiteral("3"));
    const QVariant zapisana = DB().value(QStringLiteral("SELECT ID_COMPARE FROM KX_BUDZET_J WHERE ID_UCHWALY=2 AND ID_JB=:B "
                                                        "AND WERSJA=:W"),
                                         {{QStringLiteral("B"), b}, {QStringLiteral("W"), i + 1}});
    // A NULL read back counts as nothing stored.
    EXPECT_EQ(zapisana.isNull() ? 0 : zapisana.toInt(), p.porownanie ? 3 : 0);
  }
}

TEST_F(OknoPlanuPrzed, AnAdoptedVersionIsNeverMadeFinal) {
  // The only version of resolution 3 is B's adopted one from the seed; it has status 9.
  const int przyjeta = DB().value(QStringLiteral("SELECT IDSPRAW FROM KX_BUDZET_J WHERE ID_UCHWALY=3")).toInt();
  // A working version 2 of resolution 3, status 1, beside the adopted one.
  const int robocza = wersja(b, 3, 1, 2, 10);
  struct Przypadek {
    const char* opis;
    int idSpraw;
    bool wolno;
    int status;  // afterwards
  };
  for (const Przypadek& p : {Przypadek{"adopted", przyjeta, false, 9}, Przypadek{"working", robocza, true, 0}}) {
    SCOPED_TRACE(p.opis);
    // The returned value tells whether the version was made final. Only the working one turns to
    // status 0.
    EXPECT_EQ(BudzetJWersje::UstawOstateczna(DB(), 0, p.idSpraw), p.wolno);
    EXPECT_EQ(DB().value(QStringLiteral("SELECT STATUS FROM KX_BUDZET_J WHERE IDSPRAW=:S"), {{QStringLiteral("S"), p.idSpraw}})
                  .toInt(),
              p.status);
  }
  // the adopted one still counts in the plan in force
  EXPECT_EQ(DB().value(QStringLiteral("SELECT STATUS FROM KX_BUDZET_J WHERE IDSPRAW=:S"), {{QStringLiteral("S"), przyjeta}})
                .toInt(),
            9);
}

TEST_F(OknoPlanuPrzed, ARevenuePositionIsOfferedAndTakesRevenueSourcesOnly) {
  zalogujZKodami(kPrawaPlanu);
  biezaca(2);
  // B's expenditure version of the correction. A revenue position with paragraph 097 and 400 on
  // source 2 is added to it below.
  const int v = wersja(b, 2, 1, 1, -1000);
  const int dochod =
      DB().value(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, "
                                "WARTOSC, PRZEPLYW) VALUES (0, :S, 0, '750', '75023', '097', '0', 400, 'D') RETURNING IDD"),
                 {{QStringLiteral("S"), v}})
          .toInt();
  zrodlo(dochod, 2, 400);
  TfrmBudzetJ& o = otworzOkno(0);
  wybierz(o.dbgrdJB, 1);
  ASSERT_TRUE(nastrone(o.tabBJPoz));
  o.chkEdZadK->click();
  ASSERT_TRUE(o.pnlEdZadK->isVisible());
  auto oferowane = [&o] {
    QStringList out;
    for (int i = 0; i < o.DBZrFin->count(); ++i)
      if (!o.DBZrFin->itemText(i).trimmed().isEmpty()) out << o.DBZrFin->itemText(i).section(QLatin1Char(' '), 0, 0);
    return out;
  };
  // On the expenditure flow shown first, only source 1 is offered.
  EXPECT_EQ(oferowane(), QStringList{QStringLiteral("Budżet")});
  // Switching to revenue changes the flow of the position set, and the split panel stays open.
  o.rbDochody->click();
  ASSERT_EQ(o.Pozycje->FPrzeplyw, QStringLiteral("D"));
  ASSERT_TRUE(o.pnlEdZadK->isVisible());
  // The first word of "Dochody własne": only source 2 is offered now.
  EXPECT_EQ(oferowane(), QStringList{QStringLiteral("Dochody")});
  db::MemTable& z = o.Pozycje->kbmZadaniaK;
  ASSERT_EQ(z.recordCount(), 1);
  EXPECT_EQ(z.fieldByName(QStringLiteral("ZrFin")).asString(), QStringLiteral("Dochody własne"));
  // an expenditure source on the revenue position is refused and the split stays unposted
  z.append();
  z.fieldByName(QStringLiteral("ID_ZF")).setValue(1);
  z.fieldByName(QStringLiteral("ZMIANA_P")).setAsCurrency(Currency::fromInt(50));
  // The message box is answered Ok in advance; otherwise it would wait for a user.
  boxes.answer(gui::MsgButton::Ok);
  przycisk(o.pnlEdZadK, "zr_post")->click();
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Wybrane źródło nie jest źródłem dochodów. Pozycja dochodów "
                                                   "przyjmuje tylko źródła dochodów.")});
  EXPECT_TRUE(z.isEditing());
  // Cancelling drops the appended split, leaving only the stored one.
  z.cancel();
  EXPECT_EQ(z.recordCount(), 1);
}

TEST_F(OknoPlanuPrzed, TheWindowSaysWhatIsMissingAndWhichResolutionARequestChanges) {
  // The request rights are added so the same account can open the window in mode 1 at the end.
  zalogujZKodami(kPrawaPlanu + QStringList{QStringLiteral("P_W"), QStringLiteral("P_Wn")});
  jednostka(QStringLiteral("C"));
  struct Przypadek {
    int uchwala;
    bool poprzedniRok;
  };
  // Resolution 1 is the year's first resolution, and the previous-year menu is expected only with
  // it. Resolution 2, the correction, hides the menu.
  for (const Przypadek& p : {Przypadek{1, true}, Przypadek{2, false}}) {
    SCOPED_TRACE(p.uchwala);
    biezaca(p.uchwala);
    TfrmBudzetJ& o = otworzOkno(0);
    EXPECT_EQ(o.mnuPoprzedniRok->isVisible(), p.poprzedniRok);
    if (p.uchwala == 1) {
      // unit C has no version of the budget plan: nothing to print, and the window says so
      wybierz(o.dbgrdJB, 2);
      ASSERT_TRUE(o.RxDBGrid3->dataset()->isEmpty());
      boxes.answer(gui::MsgButton::Ok);
      o.btnPrint->click();
      EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Brak zainicjowanych budżetów jednostkowych.")});
    }
    // Closing must be accepted, and the window is destroyed before the next case opens one.
    EXPECT_TRUE(o.FormClose());
    okno.reset();
  }
  // a request of unit B taken into the correction, and one not yet taken into any
  biezaca(2);
  const int wzietyDo = wniosek(b, QStringLiteral("B/1"), QDate(2024, 2, 1), -300);
  // Ties B/1 to the correction. B/2 stays tied to no resolution, so its column is blank.
  sql(QStringLiteral("UPDATE KX_WNIOSKI SET ID_UCHWALY=2 WHERE ID_WNIOSKU=:W"), {{QStringLiteral("W"), wzietyDo}});
  wniosek(b, QStringLiteral("B/2"), QDate(2024, 6, 1), -300);
  TfrmBudzetJ& o = otworzOkno(1);
  wybierz(o.GridJB, 1);
  const int kolumna = o.GridWnioski->columnOf(QStringLiteral("LU_UCHWALA"));
  ASSERT_GE(kolumna, 0);
  QAbstractItemModel* m = o.GridWnioski->model();
  EXPECT_EQ(m->headerData(kolumna, Qt::Horizontal).toString(), QStringLiteral("Uchwała"));
  // Row 0 is B/1, the request tied to resolution 2, whose column shows that resolution's number.
  EXPECT_EQ(m->index(0, kolumna).data().toString().trimmed(), QStringLiteral("U/2"));
  EXPECT_EQ(m->index(1, kolumna).data().toString().trimmed(), QString());
  wybierz(o.GridWnioski, 0);
  // The label joins the request's number and date, the status text from C_STATUS, and the
  // resolution it changes with that resolution's date and kind.
  EXPECT_EQ(o.lblWniosek->text(), QStringLiteral("wniosek nr B/1 z dnia 2024-02-01  status: ") +
                                       o.qryWnioski.fieldByName(QStringLiteral("C_STATUS")).asString() +
                                       QStringLiteral("  zmienia uchwałę nr U/2 z dnia 2024-03-31 (korekta)"));
  // The status is shown through its text, not as the stored code 1.
  EXPECT_FALSE(o.lblWniosek->text().contains(QStringLiteral("status: 1")));
}

TEST_F(OknoPlanuPrzed, TheTasksPageCreatesOnlyWithTheWriteRightOfTasks) {
  // With WnZad set to 1 in CONF, the tasks page is asserted to be shown once a request is chosen.
  sql(QStringLiteral("UPDATE OR INSERT INTO CONF (KOD, IDPAR, PARNUM) VALUES ('WnZad', 0, 1) MATCHING (KOD)"));
  biezaca(2);
  wniosek(b, QStringLiteral("B/1"), QDate(2024, 2, 1), -300);
  struct Przypadek {
    const char* opis;
    bool zapis;  // "P_WZad" for writing too
  };
  for (const Przypadek& p : {Przypadek{"read only", false}, Przypadek{"read and write", true}}) {
    SCOPED_TRACE(p.opis);
    // Read rights are the four codes. The write rights copy them and lose P_WZad in the read-only
    // case.
    QByteArray odczyt = uConstSlw::PustePrawa();
    for (const char* k : {"P_W", "P_Wn", "P_WZad", "I_JB"})
      dmUzytkownicy::UstawBit(odczyt, uzyt::BitFunkcji(QString::fromLatin1(k)), true);
    QByteArray zapis = odczyt;
    if (!p.zapis) dmUzytkownicy::UstawBit(zapis, uzyt::BitFunkcji(QStringLiteral("P_WZad")), false);
    uzyt::Konto k;
    // A separate login per case, since each case adds a new account.
    k.login = QStringLiteral("Z%1").arg(p.zapis);
    konto = uzyt::DodajKonto(DB(), k);
    uzyt::UstawPrawa(DB(), konto, odczyt, zapis);
    // The session is switched to the new account, and its rights and unit rights are reloaded
    // before the window opens, so the window sees them.
    sesja->s().UserID = konto;
    dm().qryUserRights.close();
    dm().qryUserRights.setParam(QStringLiteral("ID"), konto);
    dm().qryUserRights.open();
    dmMain::WczytajUprawnieniaJednostek(konto);
    TfrmBudzetJ& o = otworzOkno(1);
    wybierz(o.GridJB, 1);
    wybierz(o.GridWnioski, 0);
    ASSERT_TRUE(o.pgBudzetJ->isTabVisible(o.pgBudzetJ->indexOf(o.tabZadania)));
    ASSERT_TRUE(nastrone(o.tabZadania));
    EXPECT_EQ(o.btnNewZadLevel->isEnabled(), p.zapis);
    EXPECT_EQ(o.btnNowaWerZad->isEnabled(), p.zapis);
    // The same edit button reads "Zmień" when tasks may be written and "Podgląd" when they may
    // only be read.
    EXPECT_EQ(o.btnEdycjaZad->text(), p.zapis ? QStringLiteral("Zmień") : QStringLiteral("Podgląd"));
    EXPECT_TRUE(o.FormClose());
    okno.reset();
  }
}

}  // namespace
