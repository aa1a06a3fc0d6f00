// "Drukuj" of the overall budget's print page: the kinds printed in this version, the report
// variables of the controls, header placeholders replaced in the print and restored after it
// (also when the run fails), a missing template named in the error.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "korvex/budget/BudzetODrukWykonanie.h"
#include "korvex/budget/BudzetODrukZadania.h"
#include "korvex/budget/Wejscia.h"
#include "korvex/budget/dtmBudzetO.h"
#include "korvex/budget/fmBudzetO.h"
#include "korvex/budget/fmBudzetODruk.h"
#include "korvex/budget/tests/StronaDrukuBOTestowa.h"
#include "korvex/budget/tests/UchwalyTestowe.h"
#include "korvex/shell/PodgladWydruku.h"
#include "korvex/shell/Sesja.h"
#include "platform/report/Report.h"

namespace {

// Fixture with a temporary folder that holds FRM_O.ini and the report templates; the session's
// FrmPath points at it, and a preview hook collects the printed text instead of showing a window.
class DrukujStrona : public kxtest::UchwalyDbTest {
 protected:
  void SetUp() override {
    UchwalyDbTest::SetUp();
    ASSERT_TRUE(katalog.isValid());
    // Templates are named relative to this folder, for example "BO/Zadania", so the BO subfolder
    // is made first.
    ASSERT_TRUE(QDir(katalog.path()).mkpath(QStringLiteral("BO")));
    // The real Zadania template is copied from the source tree, so kind 5 has a template that
    // prints.
    ASSERT_TRUE(QFile::copy(kxtest::korvexSourceDir() + QStringLiteral("/reports/BO/Zadania.xml"),
                            katalog.filePath(QStringLiteral("BO/Zadania.xml"))));
    // Zly.xml holds an element unknown inside a page; kind 13 points at it and must fail with
    // "Błąd w szablonie" after the headers were already replaced.
    QFile zly(katalog.filePath(QStringLiteral("BO/Zly.xml")));
    ASSERT_TRUE(zly.open(QIODevice::WriteOnly));
    zly.write("<report><page><nieznany/></page></report>");
    zly.close();
    QFile f(katalog.filePath(QStringLiteral("FRM_O.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Section zF<kind> lists the formats of that kind: FrfN is the template path, with Frf_oN and
    // Frf_pN beside it. Kind 2 names BO/W2 and kind 7 BO/Brak, neither written to the folder; kind
    // 5 has two formats, the second with "g_FR"; kind 13 names Zly.
    f.write("[zF2]\nFrf0=BO/W2\nFrf_o0=Wydatki\nFrf_p0=g\n[zF5]\nFrf0=BO/Zadania\nFrf_o0=Zadania\nFrf_p0=gW\nFrf1=BO/Zadania\nFrf_o1=Zadania FR\nFrf_p1=g_FR\n"
            "[zF7]\nFrf0=BO/Brak\nFrf_o0=WPI\nFrf_p0=g\n[zF13]\nFrf0=BO/Zly\nFrf_o0=Inwestycje\nFrf_p0=g\n");
    f.close();
    // The window reads FRM_O.ini and the templates from this folder for the rest of the test.
    Sesja().FrmPath = katalog.path() + u'/';
    a = jednostka(QStringLiteral("A"));
    // Act 2 "KP" is dated 2024-03-01; that date comes back printed as "stan 2024-03-01" in the
    // trace test.
    uchwala(2, "KP", QDate(2024, 3, 1), 100, 3);
    // One plan of unit A, which the organ version of act 2 then includes.
    const int plan = wersja(a, 2, 0, 1, 250);
    wersjaO(2, 1, 1, {plan});
    // Rights without P_Oper, enough to open the print page.
    zalogujZPrawami({QStringLiteral("P_BO"), QStringLiteral("P_BO1")});
    // The preview hook walks every object on every prepared page and appends its text to pokazane,
    // so tests search the printed text as a plain list.
    PodgladWydruku::UstawPokaz([this](report::Report& r, bool, bool) {
      for (const auto& s : r.prepared().pages)
        for (const auto& o : s.objects) pokazane << o.text;
    });
  }
  void TearDown() override {
    // The hooks are cleared so no later test calls a lambda that captured this fixture.
    PodgladWydruku::UstawPokaz({});
    fmBudzetO::PokazTestowy() = nullptr;
    UchwalyDbTest::TearDown();
  }
  // Makes act 2 current and runs the steps on the print page of the opened window.
  void strona(const std::function<void(TfrmBudzetO&, TfrmBudzetODruk&)>& kroki) {
    biezaca(2);
    kxtest::PokazStroneDruku(kroki);
  }
  QTemporaryDir katalog;
  QStringList pokazane;
  int a = 0;
};

TEST_F(DrukujStrona, KindsHeadersAndTemplateErrors) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    // Kind 5 with its first format prints: the header marker <NR_U> appears as "U/2" in the
    // printed text, while Nag1 shows the marker again after the run and no message was shown.
    s.rgDruk->setItemIndex(5);
    s.Nag1->setPlainText(QStringLiteral("Zmiana <NR_U>"));
    s.btnDruk->click();
    EXPECT_TRUE(pokazane.join(u'|').contains(QStringLiteral("Zmiana U/2"))) << pokazane.join(u'|').toStdString();
    EXPECT_EQ(s.Nag1->toPlainText(), QStringLiteral("Zmiana <NR_U>"));
    EXPECT_TRUE(boxes.shown().empty());

    struct TPrzypadek {
      int rodzaj;
      const char* poczatek;
    };
    // Every case ends in a message whose beginning is checked; the header edit must read its
    // original text after each, including kind 13, which fails only after the replacement.
    const TPrzypadek przypadki[] = {
        {2, "Brak szablonu wydruku „BO/W2”"},  // every kind prints now; its template is missing
        {5, "Tej formatki nie można wydrukować"},  // sources with both F and R
        {7, "Brak szablonu wydruku „BO/Brak”"},
        {13, "Błąd w szablonie"},  // fails after the headers were replaced
    };
    for (const TPrzypadek& p : przypadki) {
      s.rgDruk->setItemIndex(p.rodzaj);
      // For kind 5, row 1 is the second format with "g_FR", which is refused with its own message.
      if (p.rodzaj == 5) s.ExDBGrid1->setCurrentCell(1, 0);
      s.Nag1->setPlainText(QStringLiteral("Zmiana <NR_U>"));
      // One Ok answer is queued per click because each case shows a message.
      boxes.answer(gui::MsgButton::Ok);
      s.btnDruk->click();
      ASSERT_FALSE(boxes.shown().empty()) << p.rodzaj;
      EXPECT_TRUE(boxes.shown().back().text.startsWith(QString::fromUtf8(p.poczatek)))
          << p.rodzaj << " " << boxes.shown().back().text.toStdString();
      EXPECT_EQ(s.Nag1->toPlainText(), QStringLiteral("Zmiana <NR_U>")) << p.rodzaj;
    }
  });
}

TEST_F(DrukujStrona, ReportVariablesFromTheControls) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    // Kind 5 is chosen so ParFRF and Przeplyw come from its first format and its flow letters.
    s.rgDruk->setItemIndex(5);
    s.cbZadN->setChecked(true);
    s.cbGrosze->setChecked(false);
    s.rgZmW->setItemIndex(1);
    s.edParDataStan->setDate(QDate(2024, 2, 29));
    s.edRezGrZ->setText(QStringLiteral("REZ"));
    // Item index 2 yields both PgFtNum_IsNum true and PgFtNum_Format 2.
    s.rgPgFtNumFormat->setItemIndex(2);
    // With sposob 0 the expected map takes D_W1Po from the d1Po list, not from the "421" set
    // directly under D_W1Po, while D_D1Po keeps its own list; EXPECT_NE at the end makes sure the
    // two differ.
    s.FDotacje.sposob = 0;
    s.FDotacje.paragrafy[QStringLiteral("d1Po")] = QStringList{QStringLiteral("258")};
    s.FDotacje.paragrafy[QStringLiteral("D_W1Po")] = QStringList{QStringLiteral("421")};
    s.FDotacje.paragrafy[QStringLiteral("D_D1Po")] = QStringList{QStringLiteral("097")};
    const QVariantMap v = BudzetODrukWykonanie::ZmienneRaportu(s);
    // ParFRF "gW" is the Frf_p0 of zF5, and Przeplyw "W" is the flow letter kind 5 also shows in
    // the kind-choice test.
    const QVariantMap oczekiwane{{QStringLiteral("IsZadN"), true},
                                 {QStringLiteral("Grosze"), false},
                                 {QStringLiteral("TylkoZmiany"), true},
                                 {QStringLiteral("dataParStan"), QDate(2024, 2, 29)},
                                 {QStringLiteral("RezGrZ"), QStringLiteral("REZ")},
                                 {QStringLiteral("PgFtNum_IsNum"), true},
                                 {QStringLiteral("PgFtNum_Format"), 2},
                                 {QStringLiteral("IsDotOpis"), true},
                                 {QStringLiteral("ParFRF"), QStringLiteral("gW")},
                                 {QStringLiteral("Przeplyw"), QStringLiteral("W")},
                                 // "Automatycznie": the standard group for expenses, the chosen one for revenues
                                 {QStringLiteral("D_W1Po"), s.FDotacje.Lista(QStringLiteral("d1Po"))},
                                 {QStringLiteral("D_D1Po"), s.FDotacje.Lista(QStringLiteral("D_D1Po"))}};
    // Only the listed keys are compared; v may hold other variables as well.
    for (auto it = oczekiwane.begin(); it != oczekiwane.end(); ++it)
      EXPECT_EQ(v.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_NE(v.value(QStringLiteral("D_W1Po")), v.value(QStringLiteral("D_D1Po")));
  });
}

// Group lists, standard-task prefixes, the plan page's level and the task-kind choice of the kind.
TEST_F(DrukujStrona, ReportVariablesOfGroupsLevelAndTaskKinds) {
  // The standard-task prefixes are stored and committed before the window opens; the test compares
  // them trimmed, so padding in the returned value does not matter.
  sql(QStringLiteral("UPDATE OR INSERT INTO CONF (KOD, IDPAR, PARSTR) VALUES ('pzM', 0, 'SM_') MATCHING (KOD)"));
  sql(QStringLiteral("UPDATE OR INSERT INTO CONF (KOD, IDPAR, PARSTR) VALUES ('pzB', 0, 'SB_') MATCHING (KOD)"));
  DB().commit();
  strona([&](TfrmBudzetO& f, TfrmBudzetODruk& s) {
    // Sets list GrPWa1 with text "INW" and ids "  7, 8"; GrPListWa1 must carry the ids exactly,
    // leading spaces included.
    s.SetGrPDLists(QStringLiteral("GrPWa1"), QStringLiteral("INW"), QStringLiteral("  7, 8"));
    s.rgGrZDWD->setItemIndex(1);
    s.rgGrZDW->setItemIndex(0);
    s.rgRodzZ->setItemIndex(1);
    struct TPrzypadek {
      int rodzaj;
      QRadioButton* poziom;
      const char* litera;
      QVariant grupaZ;  // invalid: not given
    };
    // For each kind the checked level button of window f gives the letter in Poziom; IsGrupaZ is
    // expected 1 for kinds 0, 8 and 12, 0 for kinds 2 and 9, and missing (invalid QVariant) for
    // kind 5.
    const TPrzypadek przypadki[] = {
        {0, f.rbZ, "Z", 1}, {8, f.rbD, "D", 1}, {2, f.rbR, "R", 0},
        {9, f.rbP, "P", 0}, {12, f.rbP, "P", 1}, {5, f.rbZ, "Z", QVariant()},
    };
    for (const TPrzypadek& p : przypadki) {
      // FRodzajWydruku is set directly, so the page's controls are not switched by the kind here.
      s.FRodzajWydruku = p.rodzaj;
      p.poziom->setChecked(true);
      // Passing the window lets ZmienneRaportu read the level; the call below without it has no
      // Poziom key.
      const QVariantMap v = BudzetODrukWykonanie::ZmienneRaportu(s, &f);
      EXPECT_EQ(v.value(QStringLiteral("Poziom")).toString(), QString::fromLatin1(p.litera)) << p.rodzaj;
      EXPECT_EQ(v.value(QStringLiteral("IsGrupaZ")), p.grupaZ) << p.rodzaj;
      EXPECT_EQ(v.value(QStringLiteral("GrPListWa1")).toString(), QStringLiteral("  7, 8")) << p.rodzaj;
      // GrPListD is present but empty because no revenue list was set.
      EXPECT_TRUE(v.contains(QStringLiteral("GrPListD")) && v.value(QStringLiteral("GrPListD")).toString().isEmpty());
      EXPECT_EQ(v.value(QStringLiteral("PrefixStdM")).toString().trimmed(), QStringLiteral("SM_"));
      EXPECT_EQ(v.value(QStringLiteral("PrefixStdB")).toString().trimmed(), QStringLiteral("SB_"));
    }
    // without the window the level stays unset
    EXPECT_FALSE(BudzetODrukWykonanie::ZmienneRaportu(s).contains(QStringLiteral("Poziom")));
  });
}

// The task list's own options: shown for kind 5 (investment-plan tasks up to 2010 only) and read
// by the run.
TEST_F(DrukujStrona, TaskListOptionsShownAndRead) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    struct TWidok {
      int rodzaj;
      bool biez, rok1, wpi;
    };
    // Only kind 5 shows cbBiez and cb1Rok; cbWPI stays hidden for all three kinds because the act
    // is of 2024.
    const TWidok widoki[] = {{5, true, true, false}, {7, false, false, false}, {13, false, false, false}};
    for (const TWidok& p : widoki) {
      s.rgDruk->setItemIndex(p.rodzaj);
      EXPECT_EQ(!s.cbBiez->isHidden(), p.biez) << p.rodzaj;
      EXPECT_EQ(!s.cb1Rok->isHidden(), p.rok1) << p.rodzaj;
      EXPECT_EQ(!s.cbWPI->isHidden(), p.wpi) << p.rodzaj;  // the act is of 2024
    }
    struct TOdczyt {
      int rokB;
      bool wpi, biez, rok1;
      bool oWpi;
    };
    // Traced cases: for rokB 2010, o.wpi follows the cbWPI box; for 2024 it is true although the
    // box is unchecked. biezace and jednoroczne follow their boxes in every case.
    const TOdczyt odczyty[] = {
        {2010, false, false, false, false}, {2010, true, true, false, true},
        {2010, false, false, true, false},  {2024, false, true, true, true},
    };
    for (const TOdczyt& p : odczyty) {
      s.cbWPI->setChecked(p.wpi);
      s.cbBiez->setChecked(p.biez);
      s.cb1Rok->setChecked(p.rok1);
      // Each read starts from a fresh TOpcjeZadan, so no value carries over from the previous
      // case.
      TOpcjeZadan o;
      o.rokB = p.rokB;
      BudzetODrukWykonanie::OpcjeStrony(o, s);
      EXPECT_EQ(o.wpi, p.oWpi) << p.rokB << p.wpi;
      EXPECT_EQ(o.biezace, p.biez) << p.rokB;
      EXPECT_EQ(o.jednoroczne, p.rok1) << p.rokB;
    }
  });
}

// The kind chosen on the page: its flow letters and the task options it shows; the run then
// uses its own letters (kind 8 keeps D and S apart).
TEST_F(DrukujStrona, KindChoiceFlowsAndTaskOptions) {
  strona([&](TfrmBudzetO&, TfrmBudzetODruk& s) {
    struct TPrzypadek {
      int rodzaj;
      const char* wybor;
      const char* run;
      bool zadania;
    };
    // wybor is FPrzeplywy after choosing the kind and run the letters PrzeplywyRunu returns for
    // it; they differ only for kind 8, "DS" against "D S". The task tab shows only for kinds 5 and
    // 13.
    const TPrzypadek przypadki[] = {{0, "D", "D", false},    {4, "PR", "PR", false}, {5, "W", "W", true},
                                    {6, "DWS", "DWS", false}, {7, "W", "W", false},   {8, "DS", "D S", false},
                                    {13, "W", "W", true},     {14, "DWSPR", "DWSPR", false}};
    for (const TPrzypadek& p : przypadki) {
      s.rgDruk->setItemIndex(p.rodzaj);
      EXPECT_EQ(s.FPrzeplywy, QString::fromLatin1(p.wybor)) << p.rodzaj;
      EXPECT_EQ(BudzetODrukWykonanie::PrzeplywyRunu(p.rodzaj, 1, s.FPrzeplywy), QString::fromLatin1(p.run)) << p.rodzaj;
      EXPECT_EQ(s.pgPar->isTabVisible(s.pgPar->indexOf(s.tabZadania)), p.zadania) << p.rodzaj;
    }
  });
}

// "Drukuj" for a classification kind from the page: the trace lines of the run in the window's
// memo with "trace" ticked (none without), the print parameters reach the template, a kind whose
// main query stays the incomplete default still previews, and a list that cannot be read builds
// nothing.
TEST_F(DrukujStrona, ClassificationKindTraceLinesAndRefusedLists) {
  // Proba.xml has one data band on dataset frxDSparDr printing its "dataStan" field after the word
  // "stan", so a print parameter reaching the template can be seen in pokazane.
  QFile t(katalog.filePath(QStringLiteral("BO/Proba.xml")));
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("<report title=\"Proba\"><page paper=\"A4\" margins=\"10\">"
          "<data name=\"Par\" dataset=\"frxDSparDr\"><row height=\"5\">"
          "<text left=\"0\" top=\"0\" width=\"100\" height=\"5\">stan [frxDSparDr.\"dataStan\"]</text></row></data>"
          "</page></report>");
  t.close();
  QFile f(katalog.filePath(QStringLiteral("FRM_O.ini")));
  // Truncate replaces the fixture's file, so kind 2 now has only the Proba format.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("[zF2]\nFrf0=BO/Proba\nFrf_o0=Wydatki\nFrf_p0=g\n");
  f.close();
  strona([&](TfrmBudzetO& okno, TfrmBudzetODruk& s) {
    s.rgDruk->setItemIndex(2);
    // Stops the test here if kind 2 is not printable, rather than judging the clicks below.
    ASSERT_TRUE(BudzetODrukWykonanie::RodzajDostepny(2));
    // Runs the same print with the trace box off and on; the memo and the collected text are
    // cleared before each run so each is judged alone.
    for (bool slad : {false, true}) {
      SCOPED_TRACE(slad);
      okno.cbTrace->setChecked(slad);
      okno.Memo2->clear();
      pokazane.clear();
      s.btnDruk->click();
      EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().back().text.toStdString();
      // the template shows the print parameters; a kind that builds no main query still previews
      EXPECT_TRUE(pokazane.contains(QStringLiteral("stan 2024-03-01"))) << pokazane.join(u'|').toStdString();
      const QString memo = okno.Memo2->toPlainText();
      if (!slad) {
        EXPECT_TRUE(memo.isEmpty()) << memo.toStdString();
        continue;
      }
      // Each label must be found after the previous one; a missing label gives indexOf -1, which
      // fails EXPECT_GT even for the first, since poprzedni starts at -1.
      int poprzedni = -1;
      for (const char* etykieta : {"START PRINT.........", "CASE sequence.......", "qryBOPoZ", "SQL sequence........",
                                   "after CASE sequence.", "ShowReport sequence.", "T O T A L...........", "END PRINT"}) {
        const int i = memo.indexOf(QString::fromLatin1(etykieta));
        EXPECT_GT(i, poprzedni) << etykieta << "\n" << memo.toStdString();
        poprzedni = i;
      }
      // The trace also holds a line of 70 dashes and a DURATION entry.
      EXPECT_TRUE(memo.contains(QString(70, u'-')));
      EXPECT_TRUE(memo.contains(QStringLiteral(" DURATION: ")));
    }

    // a chapter the dictionary does not know: its message, nothing built or shown
    okno.cbTrace->setChecked(false);
    // Chapter selection by list, with id 99999 that the dictionary does not know.
    s.rgRozdzSel->setItemIndex(1);
    s.FRozdzSel = QStringLiteral(" 99999, ");
    pokazane.clear();
    boxes.answer(gui::MsgButton::Ok);
    s.btnDruk->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The only message must be exactly the error ListaWybranych(12) reports, and nothing reaches
    // the preview.
    EXPECT_EQ(boxes.shown().back().text, s.ListaWybranych(12).blad);
    EXPECT_TRUE(pokazane.isEmpty());
  });
}

}  // namespace
