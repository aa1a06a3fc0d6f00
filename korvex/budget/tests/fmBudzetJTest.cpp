// The unit-plan window offscreen on a seeded database: the entry's refusals, both modes, the
// rights that enable its controls, the positions page and its keys, and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QDate>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include "common/dmUzytkownicy.h"
#include "korvex/budget/BudzetJWersje.h"
#include "korvex/budget/fmBudzetJ.h"
#include "korvex/budget/fmSzacowanie.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "korvex/shell/MainProcedury.h"
#include "korvex/shell/RichEdytor.h"
#include "korvex/shell/fmDBRichEditor.h"
#include "korvex/shell/ParamsKX.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/MemTable.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLookupCombo.h"

namespace {

using kxtest::BudzetJDbTest;

// Fixture for the unit-plan window. Each test gets its own temporary directory for the settings
// file, the window it opened (held in okno), and in `a` the id of unit A once przygotuj has run.
class OknoBJ : public BudzetJDbTest {
 protected:
  // The settings object is installed only after the base fixture has set up the database, and it
  // points at Korvex.ini inside this test's temporary directory, so settings a test writes stay
  // with that test.
  void SetUp() override {
    BudzetJDbTest::SetUp();
    UstawParamsKX(std::make_unique<TParamsKX>(katalog.filePath(QStringLiteral("Korvex.ini"))));
  }
  // The window is destroyed first, while the settings and the database it may touch on destruction
  // still exist; only then are the settings cleared and the base fixture torn down.
  void TearDown() override {
    okno.reset();
    UstawParamsKX(nullptr);
    BudzetJDbTest::TearDown();
  }
  // A logged account with the listed codes granted for reading and writing.
  void prawa(const QStringList& kody) { zalogujZKodami(kody); }
  // Assigning to okno destroys any window opened earlier in the same test, so table-driven loops
  // can call this again. processEvents lets work queued while the window is shown run before the
  // test inspects it. The returned reference is owned by the fixture.
  TfrmBudzetJ& otworzOkno(int tryb) {
    okno = fmBudzetJ::UtworzOkno(tryb, 0);
    okno->show();
    QApplication::processEvents();
    return *okno;
  }
  // Returns false when the tab widget does not end up on the requested page, for example a hidden
  // tab. Callers assert on it so later checks never run against the wrong page.
  bool nastrone(QWidget* strona) {
    okno->pgBudzetJ->setCurrentWidget(strona);
    QApplication::processEvents();
    return okno->pgBudzetJ->currentWidget() == strona;
  }
  // Texts of the message boxes recorded by `boxes` since its last clear, in the order they were
  // shown.
  QStringList pokazane() {
    QStringList out;
    for (const auto& b : boxes.shown()) out << b.text;
    return out;
  }
  // A unit, a resolution and a working version with one expenditure position.
  int przygotuj(int podtyp = 8, int status = 1, const char* typ = "KX") {
    a = jednostka(QStringLiteral("A"));
    uchwala(1, typ, QDate(2024, 1, 10), 1, podtyp);
    // There is no WHERE clause, so every resolution gets the status. Only the one just added
    // exists, because tests clear KX_UCHWALY before calling this again.
    sql(QStringLiteral("UPDATE KX_UCHWALY SET STATUS=:S"), {{QStringLiteral("S"), status}});
    const int v = wersja(a, 1, 1, 1, 1500);
    biezaca(1);
    return v;
  }

  QTemporaryDir katalog;
  std::unique_ptr<TfrmBudzetJ> okno;
  int a = 0;
};

// Rights granted in most tests: the "P_BJ" family plus "I_JB".
const QStringList kPrawaPlanu = {QStringLiteral("P_BJ"),  QStringLiteral("P_BJn"), QStringLiteral("P_BJz"),
                                 QStringLiteral("P_BJw"), QStringLiteral("P_BJd"), QStringLiteral("P_BJa"),
                                 QStringLiteral("I_JB")};

// MoznaOtworzyc is the entry guard. It shows at most one message and returns false in that case.
// Plan mode (0) needs both a unit and a resolution; request mode (1) opens without a resolution.
TEST_F(OknoBJ, TheEntryRefusesWithoutUnitsOrAResolution) {
  struct Przypadek {
    const char* opis;
    bool jednostka, uchwala;
    int tryb;
    const char* komunikat;  // nullptr: the window may open
  };
  const Przypadek przypadki[] = {
      {"no unit", false, true, 0, "Brak zainicjowanych jednostek w systemie!"},
      {"plan mode without a resolution", true, false, 0, "Brak zainicjowanych uchwał dla aktywnego okresu w systemie!"},
      {"request mode without a resolution", true, false, 1, nullptr},
      {"plan mode", true, true, 0, nullptr},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Each case starts from empty units and resolutions, so a row seeded by an earlier case cannot
    // satisfy this one.
    sql(QStringLiteral("DELETE FROM KX_S_JB"));
    sql(QStringLiteral("DELETE FROM KX_UCHWALY"));
    if (p.jednostka) jednostka(QStringLiteral("A"), QDate(2024, 7, 1));  // from July: counted, yet not listed
    if (p.uchwala) uchwala(1, "KX", QDate(2024, 1, 10), 1, 8);
    // qryUchwaly is closed and reopened so it holds the rows just written before the guard looks
    // at it.
    dm().qryUchwaly.close();
    dm().qryUchwaly.open();
    // Cleared so pokazane() lists only this case's messages. Ok is queued as the answer only when
    // a message is expected.
    boxes.clear();
    if (p.komunikat) boxes.answer(gui::MsgButton::Ok);
    EXPECT_EQ(fmBudzetJ::MoznaOtworzyc(p.tryb), p.komunikat == nullptr);
    EXPECT_EQ(pokazane(), p.komunikat ? QStringList{QString::fromUtf8(p.komunikat)} : QStringList{});
  }
}

// For each mode this checks the title, the page shown first, and that the other mode's tab is
// hidden. It also checks that the one unit is listed. After closing, both the global window
// pointer and the data-module counter must be back to nothing and zero, so the next iteration
// starts clean.
TEST_F(OknoBJ, BothModesOpenOffscreen) {
  prawa(kPrawaPlanu);
  przygotuj();
  struct Przypadek {
    int tryb;
    const char* tytul;
    // Pointers to members let one case table name each mode's shown and hidden tabs.
    QWidget* TfrmBudzetJ::*strona;
    QWidget* TfrmBudzetJ::*ukryta;
  };
  const Przypadek przypadki[] = {{0, "Budżet jednostki", &TfrmBudzetJ::tabPlany, &TfrmBudzetJ::tabWnioski},
                                 {1, "Wnioski", &TfrmBudzetJ::tabWnioski, &TfrmBudzetJ::tabPlany}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.tytul);
    TfrmBudzetJ& o = otworzOkno(p.tryb);
    EXPECT_EQ(o.windowTitle(), QString::fromUtf8(p.tytul));
    EXPECT_EQ(o.pgBudzetJ->currentWidget(), o.*p.strona);
    EXPECT_FALSE(o.pgBudzetJ->isTabVisible(o.pgBudzetJ->indexOf(o.*p.ukryta)));
    EXPECT_EQ(o.dbgrdJB->model()->rowCount(), 1);
    EXPECT_EQ(fmBudzetJ::frmBudzetJ(), &o);
    // FormClose returns true when the window agrees to close. The window is then destroyed by
    // resetting okno, which is what clears the global pointer checked next.
    EXPECT_TRUE(o.FormClose());
    okno.reset();
    EXPECT_EQ(fmBudzetJ::frmBudzetJ(), nullptr);
    EXPECT_EQ(dmBudzetJ::LicznikDtmBudzetJ(), 0);
  }
}

// With resolution status 1, the plan rights enable the new and approve buttons and the positions
// panel. With status 2, only the project rights ("P_W" family) do. Subtype 0 is the summary view
// and is read only whatever the rights.
TEST_F(OknoBJ, RightsEnableTheControls) {
  struct Przypadek {
    const char* opis;
    QStringList kody;
    int podtyp, status;
    bool nowa, zatwierdz, pozycje;
  };
  const QStringList prawaProjektu = {QStringLiteral("P_W"),  QStringLiteral("P_Wn"), QStringLiteral("P_Wz"),
                                     QStringLiteral("P_Ww"), QStringLiteral("I_JB")};
  const Przypadek przypadki[] = {
      {"version view with the plan rights", kPrawaPlanu, 2, 1, true, true, true},
      {"version view without rights", {QStringLiteral("I_JB")}, 2, 1, false, false, false},
      {"a project resolution reads its own column", kPrawaPlanu, 8, 2, false, false, false},
      {"a project resolution with its rights", prawaProjektu, 8, 2, true, true, true},
      {"the summary view is read only", kPrawaPlanu, 0, 1, false, false, false},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    sql(QStringLiteral("DELETE FROM KX_S_JB"));
    sql(QStringLiteral("DELETE FROM KX_UCHWALY"));
    // Rights and data are reset for each case before the window opens, because the controls take
    // their state when the window is created.
    prawa(p.kody);
    przygotuj(p.podtyp, p.status);
    TfrmBudzetJ& o = otworzOkno(0);
    EXPECT_EQ(o.BtnNew->isEnabled(), p.nowa);
    EXPECT_EQ(o.BtnZatw->isEnabled(), p.zatwierdz);
    // Any nonzero subtype counts as the version view; only 0 is the summary.
    EXPECT_EQ(o.WidokWersji(), p.podtyp != 0);
    ASSERT_TRUE(nastrone(o.tabBJPoz));
    EXPECT_EQ(o.PanelDWEdit->isEnabled(), p.pozycje);
    // The read-only state of the positions table follows the same rule as the panel, so no edit
    // can get in through the grid either.
    EXPECT_EQ(o.Pozycje->memBudzet_J_POZ.isReadOnly(), !p.pozycje);
    // the summary holds only versions the resolution's overall budget takes: none here
    EXPECT_EQ(o.Pozycje->memBudzet_J_POZ.recordCount(), p.podtyp != 0 ? 1 : 0);
    EXPECT_TRUE(o.FormClose());
    okno.reset();
  }
}

// Request mode with "P_W" and "P_Wn" only: creating a request is allowed, but approving and
// including are not.
TEST_F(OknoBJ, RequestModeEnablesItsOwnButtons) {
  prawa({QStringLiteral("P_W"), QStringLiteral("P_Wn"), QStringLiteral("I_JB")});
  przygotuj();
  // the edit panel needs an open request besides the right
  sql(QStringLiteral("INSERT INTO KX_WNIOSKI (ID_WNIOSKU, ID_JB, ROKB, STATUS, NR_W) VALUES (0, :JB, '2024', 1, '1')"),
      {{QStringLiteral("JB"), a}});
  TfrmBudzetJ& o = otworzOkno(1);
  EXPECT_TRUE(o.ScrollNewW->isEnabled());
  EXPECT_FALSE(o.BtZatwWniosek->isEnabled());
  EXPECT_FALSE(o.BtIncludeW->isEnabled());
  EXPECT_TRUE(o.FlowPanelEditWn->isEnabled());
}

// Without "P_BJ" the new button follows the rights stored for the unit in the current row. A is
// stored with (true, true) and B with (true, false), and only A enables it. Visiting A again after
// B shows the button is recomputed on every row change and does not keep an earlier state.
TEST_F(OknoBJ, WithoutTheGeneralRightEachUnitGivesItsOwnLevel) {
  prawa({QStringLiteral("P_BJn")});  // no "P_BJ", no "I_JB"
  a = jednostka(QStringLiteral("A"));
  const int b = jednostka(QStringLiteral("B"));
  uzyt::UstawPrawaJednostki(DB(), konto, a, true, true);
  uzyt::UstawPrawaJednostki(DB(), konto, b, true, false);
  // Reloaded after the rights are written so the account's per-unit rights include them when the
  // window opens.
  dmMain::WczytajUprawnieniaJednostek(konto);
  uchwala(1, "KX", QDate(2024, 1, 10), 1, 8);
  wersja(a, 1, 1, 1, 10);
  wersja(b, 1, 1, 1, 10);
  biezaca(1);
  TfrmBudzetJ& o = otworzOkno(0);
  TdtmBudzetJ& m = *dtmBudzetJ();
  struct Przypadek {
    const char* kod;
    bool nowa;
  };
  for (const Przypadek& p : {Przypadek{"A", true}, Przypadek{"B", false}, Przypadek{"A", true}}) {
    SCOPED_TRACE(p.kod);
    ASSERT_TRUE(m.qryJB.locate(QStringLiteral("KOD_JB"), QString::fromLatin1(p.kod)));
    // Lets the row-change handling that sets the button run before it is checked.
    QApplication::processEvents();
    EXPECT_EQ(o.BtnNew->isEnabled(), p.nowa);
  }
}

// The working version's one row plans 1500. Down on the last row opens an inserted row that copies
// division 750. Closing is refused while that row is edited. The save button then stores it, so
// the version sums to 1500 + 250 = 1750, which the footer shows formatted as "1 750,00".
TEST_F(OknoBJ, DownOnTheLastRowAppendsAndTheSaveButtonStoresTheRow) {
  prawa(kPrawaPlanu);
  const int v = przygotuj();
  TfrmBudzetJ& o = otworzOkno(0);
  ASSERT_TRUE(nastrone(o.tabBJPoz));
  db::MemTable& t = o.Pozycje->memBudzet_J_POZ;
  ASSERT_EQ(t.recordCount(), 1);
  t.last();
  // Down on the last row of a working version appends a row that takes over the division
  EXPECT_TRUE(o.FormKeyDown(Qt::Key_Down, Qt::NoModifier));
  // ASSERT, because the field writes below only make sense on a row in Insert state.
  ASSERT_EQ(t.state(), db::DatasetState::Insert);
  EXPECT_EQ(t.fieldByName(QStringLiteral("DZIAL")).asString(), QStringLiteral("750"));
  t.fieldByName(QStringLiteral("PAR")).setValue(QStringLiteral("430"));
  t.fieldByName(QStringLiteral("PAR4")).setValue(QStringLiteral("0"));
  t.fieldByName(QStringLiteral("PLAN")).setText(QStringLiteral("250"));
  // closing while a row is edited is refused
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(o.FormClose());
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Przed wyjściem należy zapisać albo anulować zmiany w planie.")});
  o.btnZatwiedzPoz->click();
  EXPECT_EQ(DB().value(QStringLiteral("SELECT SUM(WARTOSC) FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S"),
                       {{QStringLiteral("S"), v}})
                .toDouble(),
            1750.0);
  // The footer of the PLAN column carries the total, and the KodZadania column carries its label.
  EXPECT_EQ(o.dbgrBJPoz->footerText(o.dbgrBJPoz->columnOf(QStringLiteral("PLAN"))), QStringLiteral("1 750,00"));
  EXPECT_EQ(o.dbgrBJPoz->footerText(o.dbgrBJPoz->columnOf(QStringLiteral("KodZadania"))), QStringLiteral("OGÓŁEM:"));
  // the hot keys never reach the grid
  EXPECT_TRUE(o.FormKeyDown(Qt::Key_Insert, Qt::ControlModifier));
  EXPECT_TRUE(o.FormKeyDown(Qt::Key_Delete, Qt::ControlModifier));
  EXPECT_EQ(t.recordCount(), 2);
}

// A version with STATUS 9: Down on its last row starts no edit, and the positions panel stays
// disabled.
TEST_F(OknoBJ, AnAdoptedVersionTakesNoNewRow) {
  prawa(kPrawaPlanu);
  const int v = przygotuj();
  sql(QStringLiteral("UPDATE KX_BUDZET_J SET STATUS=9 WHERE IDSPRAW=:S"), {{QStringLiteral("S"), v}});
  TfrmBudzetJ& o = otworzOkno(0);
  o.chkZamk->setChecked(true);
  ASSERT_TRUE(nastrone(o.tabBJPoz));
  db::MemTable& t = o.Pozycje->memBudzet_J_POZ;
  t.last();
  o.FormKeyDown(Qt::Key_Down, Qt::NoModifier);
  EXPECT_FALSE(t.isEditing());
  EXPECT_FALSE(o.PanelDWEdit->isEnabled());
}

// Three rows: 1500, then 30 on the same classification line, then -40 on paragraph 430. Only the
// second row of the repeated line gets the red background; the first stays plain. Only the
// negative plan gets a red font. Each row renders as "text background font", with "-" where the
// role returns nothing.
TEST_F(OknoBJ, RowsOfOneKeyAreRedAndANegativePlanHasARedFont) {
  prawa(kPrawaPlanu);
  const int v = przygotuj();
  pozycja(v, 30);          // the same line again: told apart by its number
  pozycja(v, -40, "430");  // a negative plan
  // Committed so the added positions are stored before the window opens and reads them.
  DB().commit();
  TfrmBudzetJ& o = otworzOkno(0);
  ASSERT_TRUE(nastrone(o.tabBJPoz));
  db::MemTable& t = o.Pozycje->memBudzet_J_POZ;
  ASSERT_EQ(t.recordCount(), 3);
  // Colours are read from the grid model's roles, which is how the grid paints them.
  QAbstractItemModel* m = o.dbgrBJPoz->model();
  const int kol = o.dbgrBJPoz->columnOf(QStringLiteral("PLAN"));
  QStringList wiersze;
  for (int r = 0; r < m->rowCount(); ++r) {
    const QModelIndex i = m->index(r, kol);
    const QVariant tlo = i.data(Qt::BackgroundRole), pismo = i.data(Qt::ForegroundRole);
    wiersze << QStringLiteral("%1 %2 %3")
                   .arg(i.data().toString(),
                        tlo.isValid() ? tlo.value<QBrush>().color().name() : QStringLiteral("-"),
                        pismo.isValid() ? pismo.value<QBrush>().color().name() : QStringLiteral("-"));
  }
  EXPECT_EQ(wiersze, (QStringList{QStringLiteral("1 500,00 - -"), QStringLiteral("30,00 #ff0000 -"),
                                  QStringLiteral("-40,00 - #ff0000")}));
}

// Plan 1500 is changed to 1600 in memory only. Switching to income saves it before loading the
// income rows, of which there are none. Switching back reloads the one expenditure row, and
// leaving the page and returning reads 1600 back from the database.
TEST_F(OknoBJ, SwitchingTheFlowSavesAndLoadsTheOtherFlow) {
  prawa(kPrawaPlanu);
  const int v = przygotuj();
  TfrmBudzetJ& o = otworzOkno(0);
  ASSERT_TRUE(nastrone(o.tabBJPoz));
  db::MemTable& t = o.Pozycje->memBudzet_J_POZ;
  t.edit();
  t.fieldByName(QStringLiteral("PLAN")).setText(QStringLiteral("1600"));
  t.post();
  o.rbDochody->click();
  // FPrzeplyw holds the flow the page shows; the radio buttons set it.
  EXPECT_EQ(o.Pozycje->FPrzeplyw, QStringLiteral("D"));
  EXPECT_EQ(t.recordCount(), 0);
  EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("SELECT WARTOSC FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S"),
                              {{QStringLiteral("S"), v}})
                       .toDouble(),
                   1600.0);
  o.rbWydatki->click();
  EXPECT_EQ(t.recordCount(), 1);
  // leaving the page for the versions and coming back reads the rows again
  ASSERT_TRUE(nastrone(o.tabPlany));
  ASSERT_TRUE(nastrone(o.tabBJPoz));
  EXPECT_EQ(t.fieldByName(QStringLiteral("PLAN")).asCurrency(), Currency::fromInt(1600));
}

// Usun only marks the row in memory. With FZapiszPrzyZamknieciu off, closing does not save, so the
// stored row count stays at 1.
TEST_F(OknoBJ, ClosingWithoutSavingDropsAQueuedDeletion) {
  prawa(kPrawaPlanu);
  const int v = przygotuj();
  TfrmBudzetJ& o = otworzOkno(0);
  ASSERT_TRUE(nastrone(o.tabBJPoz));
  o.Pozycje->Usun();
  o.FZapiszPrzyZamknieciu = false;
  EXPECT_TRUE(o.FormClose());
  okno.reset();
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S"),
                       {{QStringLiteral("S"), v}})
                .toInt(),
            1);
}

}  // namespace

namespace {

// Each question is answered in advance with Yes. A new version becomes WERSJA 2 with STATUS 1 and
// is selected in RxDBGrid3, so the following buttons act on it: approve sets DATAZATW, making it
// final sets STATUS 0, and archiving sets STATUS 10. A No answer then leaves two versions.
TEST_F(OknoBJ, VersionButtonsCreateApproveMakeFinalAndArchive) {
  prawa(kPrawaPlanu);
  const int v1 = przygotuj();
  TfrmBudzetJ& o = otworzOkno(0);
  ASSERT_TRUE(nastrone(o.tabPlany));
  // Reads a column of the WERSJA=2 row, so it is only meaningful after the new version exists.
  auto stan = [this](const char* pole) {
    return DB().value(QStringLiteral("SELECT %1 FROM KX_BUDZET_J WHERE WERSJA=2").arg(QLatin1String(pole)));
  };
  boxes.answer(gui::MsgButton::Yes);
  o.mnuNowaWersja->trigger();
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Czy chcesz utworzyć nową wersję projektu?")});
  EXPECT_EQ(stan("STATUS").toInt(), 1);
  EXPECT_EQ(o.RxDBGrid3->dataset()->fieldByName(QStringLiteral("WERSJA")).asInteger(), 2);
  boxes.answer(gui::MsgButton::Yes);
  o.BtnZatw->click();
  EXPECT_FALSE(stan("DATAZATW").isNull());
  boxes.answer(gui::MsgButton::Yes);
  o.btnWersjaOst->click();
  EXPECT_EQ(stan("STATUS").toInt(), 0);
  boxes.answer(gui::MsgButton::Yes);
  o.BtnArch->click();
  EXPECT_EQ(stan("STATUS").toInt(), 10);
  // a cancelled question changes nothing
  boxes.answer(gui::MsgButton::No);
  o.mnuNowaWersja->trigger();
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J")).toInt(), 2);
  // Checks only that przygotuj returned an id.
  EXPECT_GT(v1, 0);
}

// Both buttons open the rich-text editor on the selected version's notes and store what it saves.
// The title must be the same for both.
TEST_F(OknoBJ, BothEditButtonsStoreTheNotesOfTheSelectedVersion) {
  prawa(kPrawaPlanu);
  const int v = przygotuj();
  TfrmBudzetJ& o = otworzOkno(0);
  ASSERT_TRUE(nastrone(o.tabPlany));
  ASSERT_EQ(o.SpeedButton1->parentWidget(), o.tabWersionInfo);
  EXPECT_EQ(o.SpeedButton1->text(), QStringLiteral("Edytuj"));
  for (QPushButton* b : {o.btnEdPodstP, o.SpeedButton1}) {
    const QString tekst = QStringLiteral("Uwagi z przycisku ") + b->objectName();
    QString tytul;
    // Queued before the click, this runs while the editor is open: it fills in the text and
    // presses save, which lets the click return. If no editor is open when it runs, ASSERT_NE
    // fails inside it.
    QTimer::singleShot(0, [&] {
      TfrmRichEditor* e = fmDBRichEditor::frmRichEditor();
      ASSERT_NE(e, nullptr);
      tytul = e->windowTitle();
      e->rtfDBEdit->Tresc->setPlainText(tekst);
      e->btnZapisz->click();
    });
    b->click();
    EXPECT_EQ(tytul, QStringLiteral("Edycja uwag do wersji projektu"));
    // The stored value is checked with contains, so extra content the editor saves around the text
    // does not fail it.
    EXPECT_TRUE(DB().value(QStringLiteral("SELECT UWAGI FROM KX_BUDZET_J WHERE IDSPRAW=:S"), {{QStringLiteral("S"), v}})
                    .toString()
                    .contains(tekst))
        << b->objectName().toStdString();
  }
}

// The task window is replaced by a lambda. Called with mode 1 and status "N", it inserts task 77
// tied to the request by ID_UCHWALY = -idDok and commits. The tasks page then shows it as
// "Nowe-wniosek". Approving turns it into "Nowe-zatwierdzone", and unapproving turns it back.
// Ticking the finance kind lists nothing.
TEST_F(OknoBJ, ATaskProposedThroughTheDictionaryIsApprovedAndUnapprovedOnTheTasksPage) {
  prawa({QStringLiteral("P_W"), QStringLiteral("P_Wn"), QStringLiteral("P_WZad"), QStringLiteral("P_WZadZ"),
         QStringLiteral("I_JB")});
  przygotuj();
  // Set before the window opens so the window reads it when it is created.
  ParamsKX().WnZad = true;
  sql(QStringLiteral("INSERT INTO KX_WNIOSKI (ID_WNIOSKU, ID_JB, ROKB, STATUS, NR_W, DATA_W) VALUES (0, :JB, '2024', 1, "
                     "'1', '2024-06-01')"),
      {{QStringLiteral("JB"), a}});
  // The request's plan row takes the request's id in ID_UCHWALY.
  sql(QStringLiteral("INSERT INTO KX_WNIOSEK_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) SELECT 0, ID_JB, "
                     "'2024', 0, 1, ID_WNIOSKU FROM KX_WNIOSKI"));
  const auto dawne = fmBudzetJ::OknoZadan();
  // The destructor restores the previous task window when the test leaves this scope, including
  // after a failed ASSERT, so later tests get the real one back.
  struct Przywroc {
    decltype(dawne) f;
    ~Przywroc() { fmBudzetJ::OknoZadan() = f; }
  } przywroc{dawne};
  int wywolan = 0;
  fmBudzetJ::OknoZadan() = [&](int tryb, int, int, int idDok, int idJB, const QString& rf, const QString& st, int) {
    ++wywolan;
    EXPECT_EQ(tryb, 1);
    EXPECT_EQ(st, QStringLiteral("N"));
    DB().execute(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, TYP_RF, "
                                "DATAH_OD, DATAH_DO, ID_UCHWALY) VALUES (77, 0, :JB, 'N77', 'Nowe', 'W', :RF, "
                                "'2024-01-01', '2080-12-31', :U)"),
                 {{QStringLiteral("JB"), idJB}, {QStringLiteral("RF"), rf}, {QStringLiteral("U"), -idDok}});
    DB().commit();
    return 77;
  };
  TfrmBudzetJ& o = otworzOkno(1);
  ASSERT_TRUE(nastrone(o.tabZadania));
  // An empty result means the grid has no row; otherwise it is the trimmed SSTATUS of the current
  // row.
  auto status = [&] {
    return o.RxDBGrid2->dataset()->isEmpty()
               ? QString()
               : o.RxDBGrid2->dataset()->fieldByName(QStringLiteral("SSTATUS")).asString().trimmed();
  };
  EXPECT_EQ(status(), QString());
  ASSERT_TRUE(o.btnNewZadLevel->isEnabled());
  o.mnuLevelZ->actions().first()->trigger();
  EXPECT_EQ(wywolan, 1);
  EXPECT_EQ(status(), QStringLiteral("Nowe-wniosek"));
  ASSERT_TRUE(o.btnZatwierdzZad->isEnabled());
  o.btnZatwierdzZad->click();
  EXPECT_EQ(status(), QStringLiteral("Nowe-zatwierdzone"));
  // After the only task is approved, approve-all is disabled.
  EXPECT_FALSE(o.btnZatwierdzZadWszystkie->isEnabled());
  ASSERT_TRUE(o.btnOdtwierdzZad->isEnabled());
  boxes.answer(gui::MsgButton::Yes);
  o.btnOdtwierdzZad->click();
  EXPECT_EQ(status(), QStringLiteral("Nowe-wniosek"));
  // the finance kind lists nothing
  o.rgRF_F->setChecked(true);
  EXPECT_EQ(status(), QString());
}

// A request is created through the band and gets STATUS 1. It receives a 1000 position and is
// approved and verified. Including it sets STATUS 9 and raises the plan from 1500 to 2500.
// Excluding it sets STATUS 1 and brings the plan back to 1500, and archiving sets STATUS 10.
TEST_F(OknoBJ, ARequestGoesFromNewThroughApprovalIntoThePlanAndOutAgain) {
  prawa({QStringLiteral("P_W"), QStringLiteral("P_Wn"), QStringLiteral("P_Wz"), QStringLiteral("P_WwU"),
         QStringLiteral("P_WuU"), QStringLiteral("P_Wod"), QStringLiteral("I_JB")});
  const int v = przygotuj();
  TfrmBudzetJ& o = otworzOkno(1);
  ASSERT_TRUE(nastrone(o.tabWnioski));
  auto planu = [&] {
    return DB().value(QStringLiteral("SELECT SUM(WARTOSC) FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S"), {{QStringLiteral("S"), v}})
        .toDouble();
  };
  auto wniosku = [&](const char* pole) {
    return DB().value(QStringLiteral("SELECT %1 FROM KX_WNIOSKI WHERE NR_W='1/2024'").arg(QLatin1String(pole)));
  };
  o.ScrollNewW->click();
  ASSERT_TRUE(o.BandNewW->isVisible());
  o.Ed_Numer_NEW->setText(QStringLiteral("1/2024"));
  o.BtNewWniosek->click();
  ASSERT_EQ(wniosku("STATUS").toInt(), 1);
  EXPECT_FALSE(o.BandNewW->isVisible());
  EXPECT_EQ(o.qryWnioski.fieldByName(QStringLiteral("NR_W")).asString().trimmed(), QStringLiteral("1/2024"));
  // The only KX_WNIOSEK_J row is the one created with the request, so this gives that request a
  // single 1000 expenditure position.
  DB().execute(QStringLiteral("INSERT INTO KX_WNIOSEK_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, "
                              "WARTOSC, PRZEPLYW, ID_ZRFIN, ID_KONTR, STAT_KONTR) SELECT 0, IDSPRAW, 0, '750', '75023', "
                              "'421', '0', 1000, 'W', 0, 0, '' FROM KX_WNIOSEK_J"));
  DB().commit();
  // Excluding is disabled before the request has been included.
  EXPECT_FALSE(o.BtExcludeW->isEnabled());
  boxes.answer(gui::MsgButton::Yes);
  o.BtZatwWniosek->click();
  EXPECT_FALSE(wniosku("DATAZATW").isNull());
  EXPECT_FALSE(o.BtZatwWniosek->isEnabled());
  EXPECT_EQ(o.qryWnioski.fieldByName(QStringLiteral("C_STATUS")).asString(), QStringLiteral("zatwierdzony"));
  EXPECT_EQ(o.qryWnioski.fieldByName(QStringLiteral("C_PODTYP")).asString(), QStringLiteral("uchwała"));
  boxes.answer(gui::MsgButton::Yes);
  o.BtWeryfW->click();
  EXPECT_FALSE(wniosku("DATAWERYF").isNull());
  boxes.answer(gui::MsgButton::Yes);
  o.BtIncludeW->click();
  EXPECT_EQ(wniosku("STATUS").toInt(), 9);
  EXPECT_EQ(planu(), 2500.0);
  ASSERT_TRUE(o.BtExcludeW->isEnabled());
  EXPECT_FALSE(o.BtIncludeW->isEnabled());
  boxes.answer(gui::MsgButton::Yes);
  o.BtExcludeW->click();
  EXPECT_EQ(wniosku("STATUS").toInt(), 1);
  EXPECT_EQ(planu(), 1500.0);
  // archived, it leaves the list until "archiwalne" (or "Wszystkie") is ticked
  boxes.answer(gui::MsgButton::Yes);
  o.BtArchiveW->click();
  EXPECT_EQ(wniosku("STATUS").toInt(), 10);
  EXPECT_TRUE(o.qryWnioski.isEmpty());
  // Ticking CBAllW ticks all seven status filters. Unticking one unticks CBAllW but leaves the
  // others. The archived request stays listed until CBArchiveW itself is unticked.
  o.CBAllW->setChecked(true);
  for (QCheckBox* b : {o.CBArchiveW, o.CBRobW, o.CBZatwW, o.CBWeryfW, o.CBAcceptedW, o.CBRejectedW, o.CBSentW})
    EXPECT_TRUE(b->isChecked()) << b->objectName().toStdString();
  EXPECT_EQ(o.qryWnioski.recordCount(), 1);
  o.CBRobW->setChecked(false);
  EXPECT_FALSE(o.CBAllW->isChecked());
  EXPECT_EQ(o.qryWnioski.recordCount(), 1);
  o.CBArchiveW->setChecked(false);
  EXPECT_TRUE(o.qryWnioski.isEmpty());
}

}  // namespace

namespace {

// Two sources are seeded: 1 of kind "Z" and 2 of kind "D". A split of 1000 against a plan of 1500
// shows the difference 1000 - 1500 = -500,00. The sum button copies 1000 into the plan and hides
// the difference. Saving stores the split as KWOTA 1000.
TEST_F(OknoBJ, TheSourcesPanelShowsTheSumAndTheDifferenceAndCopiesTheSum) {
  prawa(kPrawaPlanu);
  sql(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, ID_TYP, PRZEPLYW, KOD_ZRFIN, NAZWA) VALUES (1, 0, 'Z', 'B', "
                     "'Budżet')"));
  sql(QStringLiteral("INSERT INTO KX_S_ZRFIN (ID_ZRFIN, ID_TYP, PRZEPLYW, KOD_ZRFIN, NAZWA) VALUES (2, 0, 'D', 'A', "
                     "'Dochody')"));
  const int v = przygotuj();
  TfrmBudzetJ& o = otworzOkno(0);
  ASSERT_TRUE(nastrone(o.tabBJPoz));
  // Opens the sources panel; its picker and labels are checked below.
  o.chkEdZadK->click();
  ASSERT_TRUE(o.pnlEdZadK->isVisible());
  // an expenditure position offers only the sources of kind "Z"
  EXPECT_EQ(o.DBZrFin->count(), 1);
  db::MemTable& z = o.Pozycje->kbmZadaniaK;
  z.append();
  z.fieldByName(QStringLiteral("ID_ZF")).setValue(1);
  z.fieldByName(QStringLiteral("PLAN")).setText(QStringLiteral("1000"));
  z.post();
  EXPECT_EQ(o.lblSumaZadaniaK->text(), QStringLiteral("1 000,00"));
  EXPECT_EQ(o.lblWartoscPlanu->text(), QStringLiteral("1 500,00"));
  EXPECT_FALSE(o.lblRoznicaPlanu->isHidden());
  EXPECT_EQ(o.lblRoznicaPlanu->text(), QStringLiteral("-500,00"));
  o.ButtonSumaZrFin->click();
  EXPECT_TRUE(o.lblRoznicaPlanu->isHidden());
  EXPECT_EQ(o.lblWartoscPlanu->text(), QStringLiteral("1 000,00"));
  // ASSERT, because the query below only finds the split once the positions are stored.
  ASSERT_TRUE(o.ZapiszPozycje());
  EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("SELECT SUM(z.KWOTA) FROM KX_ZADANIA_K z JOIN KX_BUDZET_J_POZ p ON "
                                             "p.IDD=z.IDD WHERE p.IDSPRAW=:S"),
                              {{QStringLiteral("S"), v}})
                       .toDouble(),
                   1000.0);
  // the sort preference of the picker is remembered
  o.mniSWN->trigger();
  EXPECT_TRUE(o.mniSWN->isChecked());
  EXPECT_FALSE(o.mniSWK->isChecked());
  EXPECT_EQ(Main::WartoscIni(QStringLiteral("Settings"), QStringLiteral("DBZrFinSort")).toString(), QStringLiteral("NAZWA"));
  // Triggering the checked item again leaves it checked, so the sort items act as a choice rather
  // than a toggle.
  o.mniSWN->trigger();
  EXPECT_TRUE(o.mniSWN->isChecked());
}

}  // namespace

namespace {

// A 2023 version of unit A plans 1000, with a 1000 split in KX_ZADANIA_K. With the recalculation
// replaced by a 10% rise, copying last year creates 2024 version 2 with 1000 * 1.1 = 1100. The
// split stays 1000, and the new version is selected in the grid.
TEST_F(OknoBJ, ThePreviousYearCopyRunsTheRecalculationAndKeepsLastYearsSplits) {
  prawa(kPrawaPlanu);
  przygotuj();
  const int stara = wersja(a, 77, 9, 1, 1000, {}, QStringLiteral("KX_BUDZET_J"), QStringLiteral("2023"));
  const int idd = DB().value(QStringLiteral("SELECT IDD FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S"), {{QStringLiteral("S"), stara}})
                      .toInt();
  sql(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, ROKB, IDD, ID_UCHWALY, RODZAJ) VALUES "
                     "(0, '2023', 1, 1000, '2023', :I, 0, 'P')"),
      {{QStringLiteral("I"), idd}});
  // the recalculation window scales the amounts by 10%
  int przeliczenia = 0;
  // Held by reference so the assignment below replaces the hook the window calls. The old value is
  // kept in dawne and put back right after the copy, before any assert can end the test.
  auto& przelicz = BudzetJWersje::PrzeliczeniePlanuPoprzedniegoRoku();
  const auto dawne = przelicz;
  przelicz = [&przeliczenia](db::MemTable& t) {
    ++przeliczenia;
    for (t.first(); !t.eof(); t.next()) {
      t.edit();
      t.fieldByName(QStringLiteral("WARTOSC")).setValue(t.fieldByName(QStringLiteral("WARTOSC")).asFloat() * 1.1);
      t.post();
    }
  };
  TfrmBudzetJ& o = otworzOkno(0);
  ASSERT_TRUE(nastrone(o.tabPlany));
  boxes.answer(gui::MsgButton::Yes);
  o.mnuPoprzedniRok->trigger();
  przelicz = dawne;
  EXPECT_EQ(przeliczenia, 1);
  const int nowa = DB().value(QStringLiteral("SELECT IDSPRAW FROM KX_BUDZET_J WHERE ROK='2024' AND WERSJA=2")).toInt();
  ASSERT_GT(nowa, 0);
  EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("SELECT WARTOSC FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S"),
                              {{QStringLiteral("S"), nowa}})
                       .toDouble(),
                   1100.0);
  EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("SELECT z.KWOTA FROM KX_ZADANIA_K z JOIN KX_BUDZET_J_POZ p ON p.IDD=z.IDD "
                                             "WHERE p.IDSPRAW=:S"),
                              {{QStringLiteral("S"), nowa}})
                       .toDouble(),
                   1000.0);
  EXPECT_EQ(o.RxDBGrid3->dataset()->fieldByName(QStringLiteral("IDSPRAW")).asInteger(), nowa);
}

// Here the recalculation hook is left in place, and it shows the expected-execution dialog once.
// The answer sets 50 and recalculates, so the copied 1000 becomes 500. The answer is removed after
// the copy.
TEST_F(OknoBJ, ThePreviousYearCopyShowsTheRecalculationDialogOverTheCopiedRows) {
  prawa(kPrawaPlanu);
  przygotuj();
  wersja(a, 77, 9, 1, 1000, {}, QStringLiteral("KX_BUDZET_J"), QStringLiteral("2023"));
  // the dialog of the expected execution, answered: half of the plan
  int pokazane = 0;
  fmSzacowanie::UstawOdpowiedz([&pokazane](TfrmSzacowanie& f) {
    ++pokazane;
    f.sedtPrzelPon->setValue(50);
    f.btnPrzeliczPonClick();
    return 1;
  });
  TfrmBudzetJ& o = otworzOkno(0);
  ASSERT_TRUE(nastrone(o.tabPlany));
  boxes.answer(gui::MsgButton::Yes);
  o.mnuPoprzedniRok->trigger();
  fmSzacowanie::UstawOdpowiedz({});
  EXPECT_EQ(pokazane, 1);
  const int nowa = DB().value(QStringLiteral("SELECT IDSPRAW FROM KX_BUDZET_J WHERE ROK='2024' AND WERSJA=2")).toInt();
  ASSERT_GT(nowa, 0);
  EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("SELECT WARTOSC FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S"),
                              {{QStringLiteral("S"), nowa}})
                       .toDouble(),
                   500.0);
}

// A resolution of type "KP" with subtype 2: the copy is refused with the message and no version is
// added.
TEST_F(OknoBJ, ThePreviousYearCopyOnlyForTheBudgetPlan) {
  prawa(kPrawaPlanu);
  przygotuj(2, 1, "KP");
  TfrmBudzetJ& o = otworzOkno(0);
  ASSERT_TRUE(nastrone(o.tabPlany));
  boxes.answer(gui::MsgButton::Ok);
  o.mnuPoprzedniRok->trigger();
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Przepisanie danych z poprzedniego roku jest możliwe tylko dla "
                                                   "projektu budżetu! Operacja anulowana!")});
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J")).toInt(), 1);
}

}  // namespace
