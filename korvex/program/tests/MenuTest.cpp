// The main window's commands: which are enabled in which state, and the dispatcher holding the
// dictionaries around every command.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "common/dmUzytkownicy.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/program/Polecenia.h"
#include "korvex/program/frmAbout.h"
#include "korvex/shell/Main.h"
#include "korvex/shell/MainMenu.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/testing/KonfiguracjaTestowa.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "korvex/testing/Zasiew.h"
#include "platform/db/Statement.h"
#include "platform/gui/DbGrid.h"
#include "platform/sys/AppError.h"
#include "platform/sys/IniFile.h"

using gui::MsgButton;

namespace {

// Every test in this fixture starts with budget year 2010 in the settings, the years 2010 and 2011
// in KX_LATA, and ADM holding every right. The window lives in okno.
class Menu : public kxtest::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // 2011 is inserted as well so that tests can switch to it later.
    ustaw(QStringLiteral("Settings"), QStringLiteral("ROKB"), QStringLiteral("2010"));
    auto c = baza->connect();
    c->execute(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2010')"));
    c->execute(QStringLiteral("INSERT INTO KX_LATA (ROKB) VALUES ('2011')"));
    c->commit();
    // An empty code takes no right away.
    pelnePrawa(*c, QString());
  }
  void TearDown() override {
    // The window is destroyed first, while the base fixture's database still exists.
    // TrybDokumentow is a static and would otherwise carry over into the next test.
    okno.reset();
    dmMain::TrybDokumentow = 0;
    ProgramTest::TearDown();
  }

  // ADM's own rows get every right but the one named; his group gives nothing extra.
  void pelnePrawa(db::Connection& c, const QString& bezKodu) {
    const int id = c.value(QStringLiteral("SELECT ID FROM USER_ WHERE USERID = 'ADM'")).toInt();
    // This is the byte length of the longest stored rights string. Filling that many 0xFF bytes
    // sets every bit of that width.
    const int dl = c.value(QStringLiteral("SELECT MAX(OCTET_LENGTH(RIGHTS_R)) FROM S_SEC_R")).toInt();
    QByteArray prawa(dl, char(0xFF));
    if (!bezKodu.isEmpty()) {
      // Finds the bit of the named menu code and clears only that bit. For example, S_Dec turns
      // off "dec" while "kontr" stays on.
      const int bit = c.value(QStringLiteral("SELECT BIT_POZ FROM S_SEC_MENU WHERE KOD_POZ = :K"),
                              {{QStringLiteral("K"), bezKodu}})
                          .toInt();
      dmUzytkownicy::UstawBit(prawa, bit, false);
    }
    c.execute(QStringLiteral("UPDATE USER_ SET GRUPA = NULL WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
    // The same bits are written to both the read and the write rights, and only in ADM's row with
    // TYP 0 and HIST 0.
    c.execute(QStringLiteral("UPDATE S_SEC_R SET RIGHTS_R = :R, RIGHTS_W = :R WHERE USERID = :ID AND TYP = 0 AND HIST = 0"),
              {{QStringLiteral("R"), dmUzytkownicy::TekstPraw(prawa)}, {QStringLiteral("ID"), id}});
    c.commit();
  }

  // Starts the main window; the login step logs ADM in without the dialog.
  void start(bool zaloguj = true) {
    okno = std::make_unique<TMainForm>();
    Polecenia::Zarejestruj(*okno);
    // Replaces the login dialog. With zaloguj false it still returns true but sets no user, so the
    // window comes up with nobody logged in. With true it sets ADM's id and login and reopens
    // qryUserRights with that id, so his rights are read. It keeps a raw pointer to the window,
    // which is valid while okno holds it.
    okno->Zaloguj = [zaloguj, f = okno.get()](const QString&) {
      if (!zaloguj) return true;
      TdtmMain& dm = *f->dm();
      f->UserID = dm.DB.value(QStringLiteral("SELECT ID FROM USER_ WHERE USERID = 'ADM'")).toInt();
      f->UserLogin = QStringLiteral("ADM");
      f->PokazUzytkownika(f->UserLogin);
      dm.qryUserRights.close();
      dm.qryUserRights.setParam(QStringLiteral("ID"), f->UserID);
      dm.qryUserRights.open();
      return true;
    };
    okno->FormCreate();
    // An ASSERT fails only this helper; the calling test keeps running with the failure recorded.
    ASSERT_NE(okno->Stopped, 1);
  }

  // Goes through the rights table and returns the suffixes whose bMb_ button is enabled. For each
  // row it also checks that both the button and the MMb_ action exist, and that they agree on
  // enabled wherever the action is visible.
  QStringList wlaczone() const {
    QStringList out;
    for (const auto& u : MainMenu::TabelaUprawnien()) {
      QAbstractButton* b = okno->Przyciski.value(QStringLiteral("bMb_") + u.sufiks);
      QAction* a = okno->PozycjeMenu.value(QStringLiteral("MMb_") + u.sufiks);
      EXPECT_TRUE(b && a) << u.sufiks.toStdString();
      if (b && a) {
        if (a->isVisible()) {
          EXPECT_EQ(b->isEnabled(), a->isEnabled()) << u.sufiks.toStdString();
        }
        if (b->isEnabled()) out << u.sufiks;
      }
    }
    return out;
  }

  std::unique_ptr<TMainForm> okno;
};

// These commands stay disabled until the year has both a unit and a resolution.
const QStringList kPotrzebujaUchwalIJednostek = {"jed",     "harm_jed", "WPI",  "org",
                                                 "harm_org", "zapotrz", "przelewy", "pWyk"};

}  // namespace

TEST_F(Menu, NobodyLoggedInLeavesOnlyAbout) {
  start(false);
  EXPECT_EQ(wlaczone(), QStringList({QStringLiteral("about")}));
  // the commands outside the rights table too
  EXPECT_FALSE(okno->PozycjeMenu.value(QStringLiteral("MMb_Hrm_eksport"))->isEnabled());
  EXPECT_FALSE(okno->PozycjeMenu.value(QStringLiteral("MMb_RejZ"))->isEnabled());
}

TEST_F(Menu, RightsAndDataDecideTheCommands) {
  start();
  // no units, no resolutions in 2010
  QStringList w = wlaczone();
  for (const QString& s : kPotrzebujaUchwalIJednostek) EXPECT_FALSE(w.contains(s)) << s.toStdString();
  EXPECT_FALSE(w.contains(QStringLiteral("zad")));
  EXPECT_TRUE(w.contains(QStringLiteral("dec")));
  EXPECT_TRUE(w.contains(QStringLiteral("oper")));
  EXPECT_TRUE(w.contains(QStringLiteral("pass")));
  EXPECT_TRUE(okno->PozycjeMenu.value(QStringLiteral("MMb_RejZ"))->isEnabled());
  // a unit and a resolution of the year enable the rest
  db::Connection& c = okno->dm()->DB;
  // The unit is its own parent, and the resolution is dated before its year 2010. The window sees
  // the new rows only after qryUchwaly is refreshed and UstawUzytkownika recomputes the states.
  kxtest::Zasiew(c)
      .jednostka({.id = 11, .kod = QStringLiteral("UG"), .nazwa = QStringLiteral("Urząd"), .rodzic = 11})
      .akt({.data = QDate(2009, 12, 20), .rok = QStringLiteral("2010"), .podtyp = 0, .dataUod = QVariant()});
  c.commit();
  okno->dm()->qryUchwaly.refresh();
  okno->UstawUzytkownika(okno->UserLogin);
  w = wlaczone();
  for (const QString& s : kPotrzebujaUchwalIJednostek) EXPECT_TRUE(w.contains(s)) << s.toStdString();
  EXPECT_TRUE(w.contains(QStringLiteral("zad")));
  // from 2011 on the undertakings need a forecast resolution
  okno->dm()->UstawRok(QStringLiteral("2011"));
  okno->rlcRokChange();
  EXPECT_FALSE(wlaczone().contains(QStringLiteral("WPI")));
  EXPECT_EQ(okno->PozycjeMenu.value(QStringLiteral("MMb_WPI"))->text(), QStringLiteral("Przedsięwzięcia"));
}

TEST_F(Menu, AMissingRightDisablesItsCommand) {
  {
    auto c = baza->connect();
    pelnePrawa(*c, QStringLiteral("S_Dec"));
  }
  start();
  const QStringList w = wlaczone();
  EXPECT_FALSE(w.contains(QStringLiteral("dec")));
  EXPECT_TRUE(w.contains(QStringLiteral("kontr")));
}

TEST_F(Menu, WithoutBudgetYearsOnlyTheYearsCommand) {
  {
    auto c = baza->connect();
    c->execute(QStringLiteral("DELETE FROM KX_LATA"));
    c->commit();
  }
  start();
  // With KX_LATA empty, only the years dictionary is left to fill it.
  EXPECT_EQ(wlaczone(), QStringList({QStringLiteral("LataB")}));
}

TEST_F(Menu, EveryCommandOfTheMenuHasItsActionAndRunsWithTheDictionariesHeld) {
  start();
  // every item and button of the menu tables leads to a registered action
  for (const auto& u : MainMenu::TabelaUprawnien()) {
    // These two rows have no registered action.
    if (u.sufiks == QLatin1String("InterfO") || u.sufiks == QLatin1String("limityWPF")) continue;  // no action
    EXPECT_TRUE(okno->Polecenia.count(QStringLiteral("MMb_") + u.sufiks)) << u.sufiks.toStdString();
  }
  for (const QString& s : {QStringLiteral("Hrm_eksport"), QStringLiteral("Hrm_import"), QStringLiteral("ProgWPF_eksport"),
                           QStringLiteral("ProgWPF_import"), QStringLiteral("Wn_WPF_eksport"),
                           QStringLiteral("Wn_WPF_import"), QStringLiteral("RejZ")})
    EXPECT_TRUE(okno->Polecenia.count(QStringLiteral("MMb_") + s)) << s.toStdString();
  // the dispatcher holds the dictionaries around each (the windows themselves are not opened here)
  for (auto& [klucz, akcja] : okno->Polecenia) {
    int trzymane = -1;
    akcja = [&trzymane] { trzymane = dmSlwB::LicznikUzyc(); };
    okno->ItemClick(klucz);
    EXPECT_EQ(trzymane, MainMenu::BezSlownikow(klucz) ? 0 : 1) << klucz.toStdString();
    EXPECT_EQ(dmSlwB::LicznikUzyc(), 0) << klucz.toStdString();
  }
  // a key of no command still holds and gives back the dictionaries
  okno->ItemClick(QStringLiteral("MMb_nic"));
  EXPECT_EQ(dmSlwB::LicznikUzyc(), 0);
  // a window of a later version answers that it is not there and changes nothing
  Polecenia::Zarejestruj(*okno);
  boxes.answer(MsgButton::Ok);
  // A single queued Ok answers the single box this command shows.
  okno->ItemClick(QStringLiteral("MMb_harm_org"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Funkcja niedostępna w tej wersji programu."));
  // the menu item runs the command of its own name
  boxes.answer(MsgButton::Ok);
  // Triggering the menu item goes through the same dispatch, so exactly one more box is shown.
  okno->PozycjeMenu.value(QStringLiteral("MMb_bil_wnios"))->trigger();
  EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(Menu, AFailingCommandStillGivesTheDictionariesBackAndIsLogged) {
  start();
  // The dispatcher catches the error, shows its text in a box, writes except.log into the test
  // directory and still gives the dictionaries back.
  okno->Polecenia[QStringLiteral("MMb_dec")] = [] { throw AppError(QStringLiteral("awaria okna")); };
  boxes.answer(MsgButton::Ok);
  okno->ItemClick(QStringLiteral("MMb_dec"));
  EXPECT_EQ(dmSlwB::LicznikUzyc(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("awaria okna")));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("except.log"))));
  // dictionaries that cannot be opened: the command does not run
  bool uruchomione = false;
  okno->Polecenia[QStringLiteral("MMb_dec")] = [&] { uruchomione = true; };
  // When opening the dictionaries fails, the command is skipped.
  okno->OtworzSlowniki = [] { return false; };
  okno->ItemClick(QStringLiteral("MMb_dec"));
  EXPECT_FALSE(uruchomione);
}

TEST_F(Menu, TemporaryPlanResolutionIsMadeOnce) {
  {
    auto c = baza->connect();
    // With UchTmp set to 1, opening plan_pr creates a temporary resolution. Each click has its own
    // Ok queued, but only one row with STATUS 2 and PODTYP 8 may exist for 2010 afterwards.
    c->execute(QStringLiteral("UPDATE CONF SET PARNUM = 1 WHERE KOD = 'UchTmp'"));
    c->commit();
  }
  start();
  for (int i = 0; i < 2; ++i) {
    boxes.answer(MsgButton::Ok);
    okno->ItemClick(QStringLiteral("MMb_plan_pr"));
  }
  EXPECT_EQ(okno->dm()->DB.value(QStringLiteral("SELECT COUNT(*) FROM KX_UCHWALY WHERE ROKB = '2010' AND TYPSPR = 'KX' "
                                                 "AND STATUS = 2 AND PODTYP = 8"))
                .toInt(),
            1);
  EXPECT_EQ(okno->dm()->qryUchwaly.fieldByName(QStringLiteral("DATA_U")).asDate(), QDate(2009, 11, 15));
}

TEST_F(Menu, EveryNavigationButtonRunsTheCommandOfItsNameAsItsMenuItemDoes) {
  start();
  QStringList uruchomione;
  // Each action records its own key; k takes a copy of the key for the lambda.
  for (auto& [klucz, akcja] : okno->Polecenia) akcja = [&uruchomione, k = klucz] { uruchomione << k; };
  int przyciskow[3] = {0, 0, 0};
  const QStringList przedrostki = {QStringLiteral("bMb_"), QStringLiteral("JBMb_"), QStringLiteral("oMb_")};
  for (QAbstractButton* b : okno->Przyciski) {
    const QString nazwa = b->objectName();
    // The prefix runs up to and including the first underscore. For example, "JBMb_zad" gives
    // "JBMb_" and the suffix "zad".
    const QString przedrostek = nazwa.left(nazwa.indexOf(u'_') + 1);
    const QString sufiks = nazwa.mid(przedrostek.size());
    // the layout switch and the hidden limits have no command
    if (sufiks == QLatin1String("InterfO") || sufiks == QLatin1String("limityWPF")) continue;
    SCOPED_TRACE(nazwa.toStdString());
    ASSERT_TRUE(przedrostki.contains(przedrostek));
    ++przyciskow[przedrostki.indexOf(przedrostek)];
    const QString klucz = QStringLiteral("MMb_") + sufiks;
    EXPECT_TRUE(okno->Polecenia.count(klucz));
    uruchomione.clear();
    b->setEnabled(true);  // whatever the rights say: here only the key counts
    b->click();
    EXPECT_EQ(uruchomione, QStringList{klucz});
    // The button's command is replaced, so no box may appear.
    EXPECT_TRUE(boxes.shown().empty());
    if (QAction* a = okno->PozycjeMenu.value(klucz)) {
      uruchomione.clear();
      a->setEnabled(true);
      a->trigger();
      // an item without a click handler runs nothing; the others run what the button runs
      bool obsluga = true;
      // The last matching item in MenuGlowne decides. A suffix that is not found counts as having
      // a handler.
      for (const auto& m : MainMenu::MenuGlowne())
        for (const auto& p : m.pozycje)
          if (p.sufiks == sufiks) obsluga = p.zObsluga;
      EXPECT_EQ(uruchomione, obsluga ? QStringList{klucz} : QStringList());
    }
  }
  // These counts pin the number of buttons on each layout, so adding or removing a button means
  // changing them.
  EXPECT_EQ(przyciskow[0], 53);  // the full page, without InterfO and limityWPF
  EXPECT_EQ(przyciskow[1], 17);  // the unit page
  EXPECT_EQ(przyciskow[2], 7);   // the descriptive-reports panel
  EXPECT_EQ(dmSlwB::LicznikUzyc(), 0);
}

TEST_F(Menu, TheUnitPageAndThePanelHaveTheirOperatorButtonYearBoxAndLogout) {
  start();
  // While ADM is logged in, the operator buttons of all three layouts are checked.
  for (QToolButton* b : {okno->SetUser, okno->SpeedButton1, okno->SetUserO}) EXPECT_TRUE(b->isChecked());
  for (QPushButton* b : {okno->bMb_logout, okno->JBMb_logout, okno->oMb_logout})
    EXPECT_EQ(b->text(), QStringLiteral("Wyloguj ADM"));
  EXPECT_EQ(okno->ActiveUserJ->text(), QStringLiteral("ADM"));
  EXPECT_EQ(okno->ActiveUserO->text(), QStringLiteral("ADM"));
  // the year chosen on the unit page is the year of the whole window
  const int i = okno->rlcRokJ->findText(QStringLiteral("2011"));
  ASSERT_GE(i, 0);
  okno->rlcRokJ->setCurrentIndex(i);
  // activated is emitted by hand because setCurrentIndex alone emits only currentIndexChanged.
  emit okno->rlcRokJ->activated(i);
  EXPECT_EQ(okno->dm()->RokBiezacy(), QStringLiteral("2011"));
  EXPECT_EQ(okno->rlcRok->currentText(), QStringLiteral("2011"));
  EXPECT_EQ(okno->rlcRokO->currentText(), QStringLiteral("2011"));

  // the panel's operator button logs out: every layout follows
  okno->SetUserO->click();
  EXPECT_EQ(okno->UserID, 0);
  for (QToolButton* b : {okno->SetUser, okno->SpeedButton1, okno->SetUserO}) EXPECT_FALSE(b->isChecked());
  for (QPushButton* b : {okno->bMb_logout, okno->JBMb_logout, okno->oMb_logout})
    EXPECT_EQ(b->text(), QStringLiteral("Zaloguj"));
  for (QComboBox* c : {okno->rlcRok, okno->rlcRokJ, okno->rlcRokO}) EXPECT_FALSE(c->isEnabled());
  EXPECT_TRUE(okno->ActiveUserJ->text().isEmpty());
  // "Zaloguj" of the unit page logs in again
  okno->JBMb_logout->click();
  EXPECT_GT(okno->UserID, 0);
  for (QToolButton* b : {okno->SetUser, okno->SpeedButton1, okno->SetUserO}) EXPECT_TRUE(b->isChecked());
  EXPECT_EQ(okno->oMb_logout->text(), QStringLiteral("Wyloguj ADM"));
  // and the panel's "Wyloguj" logs out
  okno->oMb_logout->click();
  EXPECT_EQ(okno->UserID, 0);
  EXPECT_EQ(okno->bMb_logout->text(), QStringLiteral("Zaloguj"));
}

TEST_F(Menu, TheDecisionsModeNamesTheActsDecisions) {
  {
    auto c = baza->connect();
    // Setting TypB to 1 switches the labels of the acts from resolutions to decisions. The texts
    // are checked while the window is shown.
    c->execute(QStringLiteral("UPDATE CONF SET PARNUM = 1 WHERE KOD = 'TypB'"));
    c->commit();
  }
  start();
  okno->show();
  EXPECT_EQ(okno->Przyciski.value(QStringLiteral("bMb_uchw"))->text(), QStringLiteral("Decyzje"));
  EXPECT_EQ(okno->Przyciski.value(QStringLiteral("bMb_UchwWPF"))->text(), QStringLiteral("Decyzje"));
  EXPECT_EQ(okno->PozycjeMenu.value(QStringLiteral("MMb_uchw"))->text(), QStringLiteral("Decyzje budżetowe"));
  EXPECT_EQ(okno->PozycjeMenu.value(QStringLiteral("MMb_UchwWPF"))->text(), QStringLiteral("Decyzje"));
  // Columns 3 and 4 are the act's number and its date in both grids.
  for (gui::DbGrid* g : {okno->gridU, okno->gridWPF}) {
    EXPECT_EQ(g->columns()[3].title, QStringLiteral("Numer decyzji"));
    EXPECT_EQ(g->columns()[4].title, QStringLiteral("Data decyzji"));
  }
  EXPECT_EQ(okno->bandUchwWPF->title(), QStringLiteral("Decyzje WPF"));
  okno->hide();
}

TEST_F(Menu, NobodyLoggedInShowsZalogujOnBothLogoutButtons) {
  start(false);
  okno->show();
  EXPECT_EQ(okno->bMb_logout->text(), QStringLiteral("Zaloguj"));
  EXPECT_EQ(okno->oMb_logout->text(), QStringLiteral("Zaloguj"));
  okno->hide();
}

TEST_F(Menu, AboutShowsTheProgramAndDatabaseVersions) {
  start();
  // The version is read straight from CONF and must be non-empty, so that the label comparison
  // below actually checks something.
  const QString verDB = baza->connect()->value(QStringLiteral("SELECT PARSTR FROM CONF WHERE KOD = 'VerDB'")).toString();
  ASSERT_FALSE(verDB.isEmpty());
  TfmAbout f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("O programie ..."));
  EXPECT_EQ(f.lblWersja->text(),
            QStringLiteral("wersja: ") + Main::WersjaProgramu() + QStringLiteral("  (") + Main::DataWersji() + u')');
  // Neither part of the version may contain a '?'.
  EXPECT_FALSE(f.lblWersja->text().contains(u'?')) << f.lblWersja->text().toStdString();
  EXPECT_EQ(f.lblBaza->text(), QStringLiteral("baza: ") + verDB);
}

TEST(OpisWersji, ATestBuildIsMarked) {
  // An empty third argument adds no marker. "RC1" appends two spaces and "TESTOWA: RC1".
  EXPECT_EQ(Main::OpisWersji(QStringLiteral("1.2.8"), QStringLiteral("13.12.2026"), QString()),
            QStringLiteral("wersja: 1.2.8  (13.12.2026)"));
  EXPECT_EQ(Main::OpisWersji(QStringLiteral("1.2.8"), QStringLiteral("13.12.2026"), QStringLiteral("RC1")),
            QStringLiteral("wersja: 1.2.8  (13.12.2026)  TESTOWA: RC1"));
}
