// The page "Raporty i wydruki" of the overall budget window: formats and their tabs, marks and
// presets, a user's own profile restoring the options, the "?" memo and "Drukuj".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTemporaryDir>

#include "korvex/budget/Wejscia.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/fmBudzetO.h"
#include "korvex/budget/fmBudzetODruk.h"
#include "korvex/budget/tests/StronaDrukuBOTestowa.h"
#include "korvex/budget/tests/UchwalyTestowe.h"
#include "korvex/shell/Sesja.h"

namespace {

using BudzetODruk::TSiatkaWyboru;
using kxtest::UchwalyDbTest;

// Fixture with FRM_O.ini in a temporary folder, expense group 9901 "GB", act 2 with one plan of
// unit A, and rights without P_Oper; no template file is written, so any run fails on a missing
// template.
class StronaWydrukow : public UchwalyDbTest {
 protected:
  void SetUp() override {
    UchwalyDbTest::SetUp();
    ASSERT_TRUE(katalog.isValid());
    QFile f(katalog.filePath(QStringLiteral("FRM_O.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // zF2 lists BO/W2 with "1Rd", BO/W2U with "U" and BO/W2K with "Kd"; zF14 lists BO/I1 with "01"
    // and BO/I4 with "04". The tests below rely on these parameter strings to pick tabs and bands.
    f.write("[zF2]\nFrf0=BO/W2\nFrf_o0=Wydatki\nFrf_p0=1Rd\nFrf1=BO/W2U\nFrf_o1=Wydatki wyk.\nFrf_p1=U\nFrf2=BO/W2K\n"
            "Frf_o2=Dotacje\nFrf_p2=Kd\n[zF14]\nFrf0=BO/I1\nFrf_o0=Inne 1\nFrf_p0=01\nFrf1=BO/I4\nFrf_o1=Inne 4\nFrf_p1=04\n");
    f.close();
    Sesja().FrmPath = katalog.path() + u'/';
    a = jednostka(QStringLiteral("A"));
    // Group 9901 "GB" has flow W and years 2000 to 2080, so it is listed as an expense group for
    // act 2.
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, RODZAJ, ROK_OD, ROK_DO) "
                       "VALUES (9901, 'W', 'GB', 'Bieżące', 'B000', 0, '2000', '2080')"));
    uchwala(2, "KP", QDate(2024, 3, 1), 100, 3);
    const int plan = wersja(a, 2, 0, 1, 250);
    wersjaO(2, 1, 1, {plan});
    zalogujZPrawami({QStringLiteral("P_BO"), QStringLiteral("P_BO1")});
  }
  void TearDown() override {
    // Clears the test hook so a later test does not reuse a window display set here.
    fmBudzetO::PokazTestowy() = nullptr;
    UchwalyDbTest::TearDown();
  }
  // Opens the window on act 2, computes the plan and shows the print page.
  void strona(const std::function<void(TfrmBudzetO&, TfrmBudzetODruk&)>& kroki) {
    biezaca(2);
    kxtest::PokazStroneDruku(kroki);
  }
  // Column 2 of the format grid holds the template path, so the list reads for example "BO/W2",
  // "BO/W2K".
  QStringList formaty(TfrmBudzetODruk& s) {
    QStringList l;
    for (int r = 0; r < s.ExDBGrid1->rowCount(); ++r) l << s.ExDBGrid1->item(r, 2)->text();
    return l;
  }
  // Visibility is asked by the widget's index in pgPar, so a tab hidden but still present reads
  // false.
  bool widoczna(TfrmBudzetODruk& s, QWidget* t) { return s.pgPar->isTabVisible(s.pgPar->indexOf(t)); }
  QTemporaryDir katalog;
  int a = 0;
};

TEST_F(StronaWydrukow, FormatsOfTheKindAndTheirTabs) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    // Kind 0 has no zF0 section, so its grid is empty.
    EXPECT_TRUE(formaty(s).isEmpty());  // kind 0 has no format in the file
    s.rgDruk->setItemIndex(2);
    // Only W2 and W2K are listed; W2U with "U" is left out until cbUklWyk is ticked.
    EXPECT_EQ(formaty(s), (QStringList{"BO/W2", "BO/W2K"}));
    EXPECT_TRUE(widoczna(s, s.tabWydatki));
    EXPECT_FALSE(widoczna(s, s.tabDochody));
    EXPECT_EQ(s.pgPar->currentWidget(), s.tabWydatki);
    EXPECT_FALSE(s.scrlParF->isHidden());
    EXPECT_TRUE(s.pgSubPgWyd->isTabVisible(s.pgSubPgWyd->indexOf(s.tabDotW)));
    // Ticked, the grid shows the "U" format alone and scrlParF hides; the second click restores
    // the list before kind 14.
    s.cbUklWyk->click();
    EXPECT_EQ(formaty(s), QStringList{"BO/W2U"});
    EXPECT_TRUE(s.scrlParF->isHidden());
    s.cbUklWyk->click();
    s.rgDruk->setItemIndex(14);
    ASSERT_EQ(formaty(s), (QStringList{"BO/I1", "BO/I4"}));
    // Row 1 of kind 14 is BO/I4 "04": it shows tabWybor and panelPoziomK1 instead of rgPoziomK;
    // row 0, "01", hides both again.
    s.ExDBGrid1->setCurrentCell(1, 0);
    EXPECT_TRUE(widoczna(s, s.tabWybor));
    EXPECT_FALSE(s.panelPoziomK1->isHidden());
    EXPECT_TRUE(s.rgPoziomK->isHidden());
    s.ExDBGrid1->setCurrentCell(0, 0);
    EXPECT_FALSE(widoczna(s, s.tabWybor));
    EXPECT_TRUE(s.panelPoziomK1->isHidden());
  });
}

TEST_F(StronaWydrukow, DrukujIsNotAvailableAndDotationFormatsWithoutDatesAreRefused) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(2);
    // Each click shows a message, so one Ok is queued before each; shown() keeps them in the order
    // of the clicks.
    boxes.answer(gui::MsgButton::Ok);
    s.btnDruk->click();
    s.ExDBGrid1->setCurrentCell(1, 0);  // "Kd" without "1"
    boxes.answer(gui::MsgButton::Ok);
    s.btnDruk->click();
    ASSERT_EQ(boxes.shown().size(), 2u);
    // every kind prints now; this format's template is not in the folder
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Brak szablonu wydruku „BO/W2”")));
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("Tej formatki nie można wydrukować")));
  });
}

TEST_F(StronaWydrukow, OwnProfileIsListedForItsOwnerAndRestoresTheOptions) {
  // The owner's account is kept before the second login at the end, which the test treats as
  // another user.
  const int wlasciciel = konto;
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(2);
    s.cbHidePosZero->setChecked(false);
    s.rgGrParSel->setItemIndex(1);
    s.gridGrParSel->setCurrentCell(0, 0);
    // Przelacz(0) marks row 0 of the group grid, which fills FGrParSel; the list is saved to
    // compare after the profile is read back.
    s.gridGrParSel->Przelacz(0);
    const QString lista = s.FGrParSel;
    ASSERT_FALSE(lista.isEmpty());
    s.Nag1->setPlainText(QStringLiteral("nr <NR_U>"));
    s.btnNewProfClick();
    s.Ed_KodProf->setText(QStringLiteral("moje"));
    s.Ed_NazwaProf->setText(QStringLiteral("Mój profil"));
    // Unchecked Ed_DostProf makes the profile the user's own: USER_ID equals the owner's account,
    // and KLASA_W is "BOZ".
    s.Ed_DostProf->setChecked(false);
    s.btnSaveProfClick();
    ASSERT_EQ(s.gridProf->rowCount(), 1);
    EXPECT_EQ(jedna(QStringLiteral("SELECT USER_ID FROM KX_DRUK WHERE KOD = 'moje'")).toInt(), wlasciciel);
    EXPECT_EQ(jedna(QStringLiteral("SELECT KLASA_W FROM KX_DRUK WHERE KOD = 'moje'")).toString(), QStringLiteral("BOZ"));

    // back to the defaults, then the profile
    s.rgDruk->setItemIndex(0);
    s.cbHidePosZero->setChecked(true);
    s.rgGrParSel->setItemIndex(0);
    s.FGrParSel.clear();
    s.btnReadProfClick();
    EXPECT_EQ(s.FRodzajWydruku, 2);
    EXPECT_FALSE(s.cbHidePosZero->isChecked());
    EXPECT_EQ(s.rgGrParSel->ItemIndex(), 1);
    EXPECT_EQ(s.FGrParSel, lista);
    EXPECT_EQ(s.Nag1->toPlainText(), QStringLiteral("nr <NR_U>"));
    // ZamienZnaczniki replaces <NR_U> with the act's "U/2" without changing the edit.
    EXPECT_EQ(s.ZamienZnaczniki(s.Nag1->toPlainText()), QStringLiteral("nr U/2"));
  });
  // another user does not see it
  zalogujZPrawami({QStringLiteral("P_BO"), QStringLiteral("P_BO1")});
  // The grid lists no profile for the other login.
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) { EXPECT_EQ(s.gridProf->rowCount(), 0); });
}

TEST_F(StronaWydrukow, ChapterAndParentTaskChoicesListTheIncludedPlans) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(2);
    // Chapter selection by list shows the chapters of the plans the version includes: one row,
    // 75023, and the tab switches to the chapter choice.
    s.rgRozdzSel->setItemIndex(1);
    ASSERT_EQ(s.gridRozdzSel->Wierszy(), 1);
    EXPECT_EQ(s.gridRozdzSel->Pole(0, QStringLiteral("ROZDZIAL")).toString(), QStringLiteral("75023"));
    EXPECT_EQ(s.pgParSel->currentWidget(), s.tabSelRozdz);
    s.rgZadNSel->setItemIndex(1);
    // The subtask list is empty because the plan has no subtasks, yet its tab is still made
    // current.
    EXPECT_EQ(s.gridZadNSel->Wierszy(), 0);  // the plan has no subtasks
    EXPECT_EQ(s.pgParSel->currentWidget(), s.tabSelZadN);
  });
}

TEST_F(StronaWydrukow, ALetterTypedInTheGridSearchesAndSpaceMarks) {
  // Group 9902 "ZZ" comes last by code, so typing "z" has to move the cursor from row 0 to it.
  sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, RODZAJ, ROK_OD, ROK_DO) "
                     "VALUES (9902, 'W', 'ZZ', 'Ostatnia', '', 0, '2000', '2080')"));
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(2);
    s.rgGrParSel->setItemIndex(1);
    TSiatkaWyboru* g = s.gridGrParSel;
    g->setCurrentCell(0, 0);
    auto klawisz = [g](int k, const QString& t) {
      QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, t);
      QApplication::sendEvent(g, &e);
    };
    klawisz(Qt::Key_Z, QStringLiteral("z"));
    EXPECT_EQ(g->Biezacy(QStringLiteral("KOD_GRPAR")).toString(), QStringLiteral("ZZ"));
    // Space marks the current row; the marked list is kept as " id, ", here " 9902, ".
    klawisz(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(s.FGrParSel, QStringLiteral(" 9902, "));
  });
}

TEST_F(StronaWydrukow, ReferenceDatesMemo) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    // Format "1Rd" has reference dates, so the "?" button shows them in the memo.
    s.rgDruk->setItemIndex(2);  // format "1Rd"
    s.edParDataStan->setDate(QDate(2024, 2, 1));
    s.btnParDr->click();
    ASSERT_FALSE(s.memParDrMemo->isHidden());
    const QStringList l = s.memParDrMemo->toPlainText().split(u'\n');
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[0], QStringLiteral("Stan na dzień:            2024-02-01"));
    EXPECT_EQ(l[4], QStringLiteral("Wykonanie na dzień:              brak"));
    // A second click hides the memo again.
    s.btnParDr->click();
    EXPECT_TRUE(s.memParDrMemo->isHidden());
  });
}

TEST_F(StronaWydrukow, PrzypiszFillsTheGroupListsAndDeleteClearsThem) {
  // Two revenue groups, flow D, so the revenue page of the group grid has rows to pick.
  sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, RODZAJ, ROK_OD, ROK_DO) "
                     "VALUES (9903, 'D', 'DA', 'Dotacje A', '', 0, '2000', '2080')"));
  sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, RODZAJ, ROK_OD, ROK_DO) "
                     "VALUES (9904, 'D', 'DB', 'Dotacje B', '', 0, '2000', '2080')"));
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(6);
    ASSERT_TRUE(widoczna(s, s.tabParametry));
    TSiatkaWyboru* g = s.gridGrPd;
    auto wiersz = [g](const char* kod) {
      for (int r = 0; r < g->Wierszy(); ++r)
        if (g->Pole(r, QStringLiteral("KOD_GRPAR")).toString() == QLatin1String(kod)) return r;
      return -1;
    };
    // the revenue page lists the revenue groups only
    EXPECT_FALSE(g->isRowHidden(wiersz("DA")));
    EXPECT_TRUE(g->isRowHidden(wiersz("GB")));
    struct Przypadek {
      const char* kod;
      QStringList zaznaczone;  // in selection order; empty: the cursor on DA alone
      QString tekst, ids;
    } przypadki[] = {
        {"GrPDa", {}, QStringLiteral("DA"), QStringLiteral("9903")},
        {"GrPDc", {"DB", "DA"}, QStringLiteral("  DB, DA"), QStringLiteral("  9904, 9903")},
    };
    for (const Przypadek& p : przypadki) {
      g->clearSelection();
      // The cursor is put on DA first; for a case with listed rows the selection is cleared again
      // so only those rows are selected, in the listed order.
      g->setCurrentCell(wiersz("DA"), 0);
      if (!p.zaznaczone.isEmpty()) {
        g->clearSelection();
        for (const QString& k : p.zaznaczone)
          g->selectionModel()->select(g->model()->index(wiersz(k.toLatin1().constData()), 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
      s.btnGrP.value(QString::fromLatin1(p.kod))->click();
      EXPECT_EQ(s.edGrP.value(QString::fromLatin1(p.kod))->text(), p.tekst) << p.kod;
      // ZmiennaGrupListy gives the report variable of an entry, for example GrPDa to GrPListDa, as
      // the Delete checks below show.
      EXPECT_EQ(s.ZmienneGrupList().value(BudzetODruk::ZmiennaGrupListy(QString::fromLatin1(p.kod))), p.ids) << p.kod;
    }
    // Delete in the edit empties the entry; the other keeps its groups
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Delete in GrPDa empties its text and its variable; GrPDc keeps "  9904, 9903".
    QApplication::sendEvent(s.edGrP.value(QStringLiteral("GrPDa")), &del);
    EXPECT_TRUE(s.edGrP.value(QStringLiteral("GrPDa"))->text().isEmpty());
    EXPECT_TRUE(s.ZmienneGrupList().value(QStringLiteral("GrPListDa")).isEmpty());
    EXPECT_EQ(s.ZmienneGrupList().value(QStringLiteral("GrPListDc")), QStringLiteral("  9904, 9903"));
    // the expense page lists the expense groups
    s.pgGrP->setCurrentWidget(s.tabGrPW);
    EXPECT_TRUE(g->isRowHidden(wiersz("DA")));
    EXPECT_FALSE(g->isRowHidden(wiersz("GB")));
    // the administrator's double-click on the sub-version reads the groups again
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, RODZAJ, ROK_OD, ROK_DO) "
                       "VALUES (9905, 'W', 'WN', 'Nowa', '', 0, '2000', '2080')"));
    const int przed = g->Wierszy();
    QMouseEvent dwa(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.DBEdit16, &dwa);
    // One more row after the double-click, and WN is shown because the expense page is still
    // current.
    EXPECT_EQ(g->Wierszy(), przed + 1);
    EXPECT_FALSE(g->isRowHidden(wiersz("WN")));
    // kind 12 has only the first and the last revenue list
    s.rgDruk->setItemIndex(12);
    EXPECT_TRUE(s.edGrP.value(QStringLiteral("GrPDa"))->isHidden());
    EXPECT_TRUE(s.btnGrP.value(QStringLiteral("GrPDb"))->isHidden());
    EXPECT_FALSE(s.edGrP.value(QStringLiteral("GrPDc"))->isHidden());
    EXPECT_FALSE(s.pgGrP->isTabVisible(s.pgGrP->indexOf(s.tabGrPW)));
    EXPECT_EQ(s.edGrPD->contextMenuPolicy(), Qt::CustomContextMenu);
    s.rgDruk->setItemIndex(6);
    EXPECT_NE(s.edGrPD->contextMenuPolicy(), Qt::CustomContextMenu);
  });
}

TEST_F(StronaWydrukow, GeneralOrOwnIsChosenOnlyWhileAProfileIsNewOrEdited) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    // Ed_DostProf is enabled only while a profile is new or edited.
    EXPECT_FALSE(s.Ed_DostProf->isEnabled());
    s.btnNewProfClick();
    EXPECT_TRUE(s.Ed_DostProf->isEnabled());
    s.Ed_KodProf->setText(QStringLiteral("ogolny"));
    // Saved without unchecking the box, the profile is general: USER_ID 0, and the box is disabled
    // again.
    s.btnSaveProfClick();
    EXPECT_FALSE(s.Ed_DostProf->isEnabled());
    EXPECT_EQ(jedna(QStringLiteral("SELECT USER_ID FROM KX_DRUK WHERE KOD = 'ogolny'")).toInt(), 0);
    // Typing in the name edit counts as editing and enables the box.
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(s.Ed_NazwaProf, &x);
    EXPECT_TRUE(s.Ed_DostProf->isEnabled());
  });
}

TEST_F(StronaWydrukow, BMarksTheBudgetTypesAsTheDictionaryShowsThem) {
  // Type P has BUDZET 1, type N no BUDZET value.
  sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, BUDZET) VALUES ('P', 'Pozabudżetowa', 1)"));
  sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('N', 'Bez oznaczenia')"));
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgTypyJ->setItemIndex(1);
    // FTypyJ is set by hand to " P, ", the same " id, " form as the group lists.
    s.FTypyJ = QStringLiteral(" P, ");  // marked by hand
    // The first click leaves P marked and marks N too; the second returns to the hand-marked " P,
    // ".
    s.btn1gridTypyJ->click();
    EXPECT_TRUE(BudzetODruk::Zaznaczony(s.FTypyJ, QStringLiteral("N")));
    EXPECT_TRUE(BudzetODruk::Zaznaczony(s.FTypyJ, QStringLiteral("P")));
    s.btn1gridTypyJ->click();
    EXPECT_EQ(s.FTypyJ, QStringLiteral(" P, "));
  });
}

TEST_F(StronaWydrukow, AStoredRevenueGroupListThatDoesNotParseIsNotRead) {
  // A stored revenue list "DA" whose ids do not parse; the message appears while the page opens,
  // so its answer is queued before strona.
  sql(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, OPIS, PARSTR) VALUES ('DrO12d', 0, 'DA', '1) OR (1=1')"));
  boxes.answer(gui::MsgButton::Ok);
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    // The list is not read: the edit and GrPListD stay empty, and exactly one message containing
    // "niepoprawna" was shown.
    EXPECT_TRUE(s.edGrPD->text().isEmpty());
    EXPECT_TRUE(s.ZmienneGrupList().value(QStringLiteral("GrPListD")).isEmpty());
  });
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("niepoprawna")));
}

TEST_F(StronaWydrukow, ConvertNagBracketsAPrint) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(2);
    // The lower-case "<nr_u>" is not a marker and must stay as written.
    const QString nag0 = QStringLiteral("nr <NR_U> z <DATA_U>\n<nr_u> zostaje");
    const QString nag1 = QStringLiteral("wersja <WERSJA> zatw. <DATA_ZATW>");
    const QString stopka = QStringLiteral("<NR_U>");
    s.Nag0->setPlainText(nag0);
    s.Nag1->setPlainText(nag1);
    s.Nag2->clear();
    s.Nag0f->setPlainText(stopka);
    // ConvertNag(0) replaces the markers of kind 2's texts and edits; DATA_ZATW gives "-" because
    // the version is not approved, and nag0_o keeps the original.
    s.ConvertNag(0);
    // n is a reference into memNag, so it shows the effect of both ConvertNag calls.
    const TfrmBudzetODruk::TNaglowekDruku& n = s.memNag[2];
    EXPECT_EQ(n.nag0, QStringLiteral("nr U/2 z 2024-03-01\n<nr_u> zostaje"));
    EXPECT_EQ(n.nag1, QStringLiteral("wersja 1 zatw. -"));  // not approved
    EXPECT_EQ(n.nag0f, QStringLiteral("U/2"));
    EXPECT_EQ(s.Nag0->toPlainText(), n.nag0);
    EXPECT_EQ(n.nag0_o, nag0);
    // ConvertNag(1) puts the original texts back into both memNag and the edits.
    s.ConvertNag(1);
    EXPECT_EQ(n.nag0, nag0);
    EXPECT_EQ(n.nag1, nag1);
    EXPECT_EQ(n.nag0f, stopka);
    EXPECT_EQ(s.Nag1->toPlainText(), nag1);
    // other kinds keep their own texts
    EXPECT_NE(s.memNag[0].nag1, nag1);
  });
}

TEST_F(StronaWydrukow, EachKindReturnsToItsLastTab) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    struct Krok {
      int rodzaj;
      // Steps: a kind with its own tab always opens it; kind 1 has none, so it opens its record's
      // last tab, header at start, then the format tab the user picked.
      QWidget* wybrana;  // the tab the user then picks, or none
      QWidget* aktywna;  // the tab active after choosing the kind
    } kroki[] = {
        {2, nullptr, s.tabWydatki},            // the kind's own tab
        {1, s.tabFormatka, s.tabNaglowek},     // a kind without one: its record's tab (1 at start)
        {2, s.tabNaglowek, s.tabWydatki},      // the kind's own tab wins
        {1, nullptr, s.tabFormatka},           // what the user picked last with kind 1
        {3, nullptr, s.tabNaglowek},
    };
    for (const Krok& k : kroki) {
      s.rgDruk->setItemIndex(k.rodzaj);
      EXPECT_EQ(s.pgPar->currentWidget(), k.aktywna) << k.rodzaj;
      if (k.wybrana) {
        s.pgPar->setCurrentWidget(k.wybrana);
        // Picking a tab records its index as lastTab of the current kind.
        EXPECT_EQ(s.memNag[k.rodzaj].lastTab, s.pgPar->indexOf(k.wybrana));
      }
    }
  });
}

TEST_F(StronaWydrukow, BandsCollapseAndTheProfileBandIsAStrip) {
  strona([&](TfrmBudzetO& f, TfrmBudzetODruk& s) {
    // profiles: closed and a strip beside the options when the page is prepared
    EXPECT_FALSE(s.scmBandProfW->Rozwiniety());
    EXPECT_EQ(s.pnlBandProfW->maximumWidth(), 310);
    EXPECT_FALSE(s.rgDruk->isHidden());
    s.scmBandProfW->Rozwin(true);
    EXPECT_TRUE(s.rgDruk->isHidden());  // open over the whole page
    EXPECT_GT(s.pnlBandProfW->maximumWidth(), 310);
    // Reading with no profile applies nothing, and the band remains usable below.
    s.btnReadProfClick();  // no profile: nothing applied
    s.scmBandProfW->Rozwin(true);
    s.btnInfoProf->click();
    EXPECT_FALSE(s.scrlInfoProf->isHidden());
    s.btnInfoProf->click();
    EXPECT_TRUE(s.scrlInfoProf->isHidden());
    s.scmBandProfW->Rozwin(false);
    EXPECT_FALSE(s.rgDruk->isHidden());
    EXPECT_EQ(s.pnlBandProfW->maximumWidth(), 310);

    // classification level: closed at start, opens to what it shows, closes on a tab change
    s.rgDruk->setItemIndex(2);
    // The level band is closed at start; opened for kind 2 it is 250 high and raPoziomK at most
    // 252 wide.
    EXPECT_FALSE(s.raPoziomKB1->Rozwiniety());
    s.raPoziomKB1->Rozwin(true);
    EXPECT_EQ(s.raPoziomKB1->wysokoscRozwinieta, 250);
    EXPECT_EQ(s.raPoziomK->maximumWidth(), 252);
    // A tab change closes the band, and so does a page change of the window; the window is then
    // returned to the print page.
    s.pgPar->setCurrentWidget(s.tabNaglowek);
    EXPECT_FALSE(s.raPoziomKB1->Rozwiniety());
    // and on a page change of the window
    s.raPoziomKB1->Rozwin(true);
    f.pgCtrl0->setCurrentWidget(f.tabPlanO);
    EXPECT_FALSE(s.raPoziomKB1->Rozwiniety());
    f.pgCtrl0->setCurrentWidget(f.tabDruk);
    // the format with dates opens its band
    s.pgPar->setCurrentWidget(s.tabFormatka);
    s.ExDBGrid1->setCurrentCell(0, 0);  // "1Rd"
    // Row 0 is format "1Rd", which opens the date band.
    EXPECT_TRUE(s.pasekParF->Rozwiniety());
    // kind 14, sub-version 4: the level with units
    s.rgDruk->setItemIndex(14);
    s.ExDBGrid1->setCurrentCell(1, 0);
    s.cbPoziomK1_J->click();
    s.raPoziomKB1->Rozwin(true);
    // Kind 14 row 1 with units ticked: the band's height follows panelPoziomK1's size hint plus
    // 25, and the level width becomes 264.
    EXPECT_EQ(s.raPoziomKB1->wysokoscRozwinieta, s.panelPoziomK1->sizeHint().height() + 25);
    EXPECT_EQ(s.raPoziomK->maximumWidth(), 264);
    EXPECT_EQ(s.rgPoziomK1->TekstWybranej(), QStringLiteral("dział, rozdział, jednostka, paragraf"));
  });
}

TEST_F(StronaWydrukow, ClearButtonsEmptyTheirLists) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    // Each clear button is found by object name and paired with the list it must empty; ASSERT_NE
    // stops a case whose button is not found.
    const std::pair<const char*, QString*> przyciski[] = {
        {"btn0gridGrZ", &s.FGrZ},           {"btn0gridGrZW", &s.FGrZW},       {"btn0gridGrParSel", &s.FGrParSel},
        {"btn0gridGrP0", &s.FGrP0},         {"btn0gridGrP", &s.FGrP},         {"btn0gridParDSel", &s.FGrParDSel},
        {"btn0gridRozdzSel", &s.FRozdzSel}, {"btn0gridZadNSel", &s.FZadNSel}};
    for (const auto& [nazwa, lista] : przyciski) {
      *lista = QStringLiteral(" 9901,  5, ");
      auto* b = s.findChild<QPushButton*>(QString::fromLatin1(nazwa));
      ASSERT_NE(b, nullptr) << nazwa;
      b->click();
      EXPECT_TRUE(lista->isEmpty()) << nazwa;
    }
    // FTypyJ has no button in the list, so it stays a null QString.
    EXPECT_EQ(s.FTypyJ, QString());  // untouched
  });
}

}  // namespace
