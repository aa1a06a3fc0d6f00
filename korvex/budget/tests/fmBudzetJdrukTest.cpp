// The unit-plan print window: the format file, the choices it hands the data module, and every
// format of FRM_J.ini prepared on a seeded plan and correction.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QAbstractButton>
#include <QTemporaryDir>

#include "common/Profile.h"
#include "korvex/budget/fmBudzetJdruk.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "korvex/shell/PodgladWydruku.h"
#include "platform/db/Field.h"
#include "platform/gui/MessageBox.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

using namespace kxtest;
using namespace BudzetJdruk;

namespace {

// Tests the unit-plan print window and the free functions behind it. zapiszIni writes the given
// bytes to FRM_J.ini in a temporary folder and returns its path, so the format readers can be
// checked without the shipped file. The window fixtures seed a plan, a correction, tasks and
// paragraph groups in the test database. They then drive TfrmBudzetJdruk through its radio groups,
// check boxes and print button. A preview hook installed in SetUp records each report's name,
// request flag, page count and every printed text instead of opening a window, and TearDown
// removes it. Each window test picks the current version with biezaca before building the window
// and checks Otwarte before clicking.
QString zapiszIni(const QTemporaryDir& dir, const QByteArray& tresc) {
  const QString p = dir.filePath(QStringLiteral("FRM_J.ini"));
  QFile f(p);
  f.open(QIODevice::WriteOnly);
  f.write(tresc);
  return p;
}

TEST(BudzetJdrukFormaty, SectionByResolutionKind) {
  QTemporaryDir dir;
  // KX reads section F0 and KP reads zF0, as the expected lists show. In zF0 the gap at Frf1 keeps
  // Frf2 out of the result, so reading stops at the first missing index. Kind UU yields an empty
  // list.
  const QString p = zapiszIni(dir, "[F0]\nFrf0=BJ/Plan0\nFrf_o0=a\nFrf_p0=xg\nFrf1=BJ/Plan0x\n\n[zF0]\nFrf0=BJ/Zmiany0\n"
                                    "Frf2=skipped\n[F3]\nFrf0=\nFrf1=never\n");
  struct Przypadek {
    const char* typ;
    QStringList fmt;
  };
  const Przypadek przypadki[] = {{"KX", {QStringLiteral("BJ/Plan0"), QStringLiteral("BJ/Plan0x")}},
                                 {"KP", {QStringLiteral("BJ/Zmiany0")}},
                                 {"UU", {}}};
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.typ);
    QStringList fmt;
    for (const TFormatDruku& f : CzytajFormaty(p, QString::fromLatin1(c.typ))) fmt << f.Fmt;
    EXPECT_EQ(fmt, c.fmt);
  }
  // Frf_p0 of the section becomes the Param of the first format: "xg" here.
  EXPECT_EQ(CzytajFormaty(p, QStringLiteral("KX")).value(0).Param, QStringLiteral("xg"));
}

TEST(BudzetJdrukFormaty, MissingFooterCountIsWrittenAsZero) {
  QTemporaryDir dir;
  const QString p = zapiszIni(dir, "[F0]\nFrf0=BJ/Plan0\n");
  // With no FootVer section the list is empty, yet the reader writes FootVerNo=0 back into the
  // file, which the profile read just below confirms.
  EXPECT_TRUE(CzytajWersjeStopki(p).isEmpty());
  TProfile ini;
  ini.setFileName(p);
  ini.setSection(QStringLiteral("FootVer"));
  ini.setEntry(QStringLiteral("FootVerNo"));
  EXPECT_EQ(ini.Text(), QStringLiteral("0"));
  // zapiszIni always uses the name FRM_J.ini, so this overwrites the first file; FootVerNo=2
  // yields FootVer0 and FootVer1 in order.
  const QString q = zapiszIni(dir, "[FootVer]\nFootVerNo=2\nFootVer0=A\nFootVer1=B\n");
  EXPECT_EQ(CzytajWersjeStopki(q), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(BudzetJdrukFormaty, CountyFormatsOnlyForKindM) {
  const struct {
    const char* param;
    const char* typJST;
    bool widoczny;
  } przypadki[] = {{"Mg", "M", true}, {"Mg", "G", false}, {"Mg", "", false}, {"xg", "G", true}};
  // Only the Fmt and Param fields matter to the check; the other fields are left at zero or empty.
  for (const auto& c : przypadki)
    EXPECT_EQ(FormatWidoczny(TFormatDruku{0, 0, QStringLiteral("f"), {}, QString::fromLatin1(c.param)},
                             QString::fromLatin1(c.typJST)),
              c.widoczny)
        << c.param << " " << c.typJST;
}

TEST(BudzetJdrukFormaty, GroupChoice) {
  QString w;
  // Toggling 12 and then 3 appends each id in turn, giving " 12,  3, ". Toggling 12 again removes
  // it and leaves " 3, ", and toggling 3 empties the string.
  PrzelaczGrupe(w, 12);
  PrzelaczGrupe(w, 3);
  EXPECT_EQ(w, QStringLiteral(" 12,  3, "));
  EXPECT_TRUE(GrupaWybrana(w, 3));
  EXPECT_FALSE(GrupaWybrana(w, 2));
  PrzelaczGrupe(w, 12);
  EXPECT_EQ(w, QStringLiteral(" 3, "));
  PrzelaczGrupe(w, 3);
  EXPECT_TRUE(w.isEmpty());
  const struct {
    bool wybrane;
    const char* grupy;
    int biezacy;
    QList<int> wynik;
  } przypadki[] = {{false, " 4, ", 7, {}}, {true, " 4,  5, ", 7, {4, 5}}, {true, "", 7, {7}}, {true, "", 0, {}}};
  for (const auto& c : przypadki)
    EXPECT_EQ(GrupyDoDruku(c.wybrane, QString::fromLatin1(c.grupy), c.biezacy), c.wynik) << c.grupy;
  const struct {
    const char* kod;
    bool stara, nowa;
  } kody[] = {{"B100", true, false}, {"B1401", false, true}, {"B000", true, true}, {"B10", false, false}, {"M1630", false, true}};
  for (const auto& k : kody) {
    EXPECT_EQ(KodStarejKlasyfikacji(QString::fromLatin1(k.kod)), k.stara) << k.kod;
    EXPECT_EQ(KodNowejKlasyfikacji(QString::fromLatin1(k.kod)), k.nowa) << k.kod;
  }
}

TEST(BudzetJdrukFormaty, InitialChoiceOfChangedOrAllPositions) {
  const struct {
    const char* typ;
    int podtyp;
    int pozycja;
    bool wlaczony;
  } przypadki[] = {{"KX", 2, 1, false}, {"KX", 8, 0, false}, {"KP", 2, 0, true}};
  for (const auto& c : przypadki) {
    bool wl = false;
    EXPECT_EQ(PoczatekZmW(QString::fromLatin1(c.typ), c.podtyp, &wl), c.pozycja) << c.typ << c.podtyp;
    EXPECT_EQ(wl, c.wlaczony);
  }
}

// Fixture with a unit JB1, a KX resolution of 10 Jan 2024 and a KP resolution of 1 Mar 2024. It
// adds a plan version on the first and a correction on the second, the correction holding one
// position of 300 on paragraph 430.
class BudzetJdrukOknoTest : public BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    // Formats and templates are loaded from the source tree's reports folder, so the real
    // FRM_J.ini and its templates are exercised.
    sesja->s().FrmPath = kxtest::korvexSourceDir() + QStringLiteral("/reports/");
    jb = jednostka(QStringLiteral("JB1"));
    uchwala(1, "KX", QDate(2024, 1, 10), 1);
    uchwala(2, "KP", QDate(2024, 3, 1), 2);
    plan = wersja(jb, 1, 9, 1, 1000);
    korekta = wersja(jb, 2, 1, 1, -200);
    pozycja(korekta, 300, QStringLiteral("430"));
    // Committed so the window's own queries see the seeded rows.
    DB().commit();
    // The hook replaces the preview. It appends the report name and the request flag, and keeps
    // the page count. teksty is cleared on each show, so it holds only the texts of the last
    // print.
    PodgladWydruku::UstawPokaz([this](report::Report& r, bool zadana, bool) {
      pokazane << r.name();
      zadane << zadana;
      strony = r.prepared().pageCount();
      teksty.clear();
      for (const auto& s : r.prepared().pages)
        for (const auto& o : s.objects) teksty << o.text;
    });
  }
  void TearDown() override {
    // The hook captures this, so it must be cleared before the fixture goes away.
    PodgladWydruku::UstawPokaz({});
    BudzetJDbTest::TearDown();
  }
  // Scripted answers replace modal message boxes; a test queues its answer before the dialog would
  // appear.
  gui::ScriptedMessageBoxes boxes;
  // jb, plan and korekta hold the seeded ids; strony holds the page count of the last shown
  // report.
  int jb = 0, plan = 0, korekta = 0, strony = 0;
  QStringList pokazane, teksty;
  QList<bool> zadane;
};

// Every format of every variant prepares and shows its pages, with the sums and page numbers.
TEST_F(BudzetJdrukOknoTest, EveryFormatOfPlanAndCorrectionPrints) {
  // Runs once on the plan, current resolution 1, and once on the correction, current resolution 2.
  for (const bool zKorekty : {false, true}) {
    biezaca(zKorekty ? 2 : 1);
    TfrmBudzetJdruk okno(zKorekty ? korekta : plan, jb);
    ASSERT_TRUE(okno.Otwarte());
    // The third choice in both numbering groups gives the "Strona: 1 / n" footer that the checks
    // below look for.
    okno.Numeracja.rgPgFtNumFormat->button(2)->setChecked(true);
    okno.Numeracja.rgPgFtNumText->button(2)->setChecked(true);
    // rgDrukClick refills ExDBGrid1 with the formats of the chosen variant, so every variant must
    // offer at least one.
    for (int n = 0; n < 8; ++n) {
      okno.rgDruk->button(n)->setChecked(true);
      okno.rgDrukClick();
      ASSERT_GT(okno.ExDBGrid1->count(), 0) << n;
      for (int k = 0; k < okno.ExDBGrid1->count(); ++k) {
        SCOPED_TRACE(QStringLiteral("%1 wariant %2 format %3").arg(zKorekty).arg(n).arg(k).toStdString());
        okno.ExDBGrid1->setCurrentRow(k);
        // Cleared so each print is shown exactly once and nothing is carried over.
        pokazane.clear();
        ASSERT_NO_THROW(okno.btnDrukClick());
        ASSERT_EQ(pokazane.size(), 1);
        EXPECT_GT(strony, 0);
        EXPECT_TRUE(teksty.contains(QStringLiteral("Strona: 1 / %1").arg(strony)));
        // The title carries the resolution number and its date written out in Polish, for example
        // "1 marca 2024 r." for the correction.
        EXPECT_TRUE(teksty.contains(QStringLiteral("Uchwała nr U/%1 z dnia %2").arg(zKorekty ? 2 : 1).arg(
            zKorekty ? QStringLiteral("1 marca 2024 r.") : QStringLiteral("10 stycznia 2024 r."))));
        // Variants 1, 3 and 7 must print the division 750 total line.
        if (n == 1 || n == 3 || n == 7) {
          EXPECT_TRUE(teksty.contains(QStringLiteral("Razem dział 750"))) << teksty.join('|').toStdString();
        }
      }
    }
  }
}

// The window's starting choices by the printed resolution's kind, and the chosen groups.
TEST_F(BudzetJdrukOknoTest, StartingChoicesAndGroupsHandedToTheData) {
  const struct {
    bool korekta;
    bool wszystkie, wlaczony;
  } przypadki[] = {{false, true, false}, {true, false, true}};
  for (const auto& c : przypadki) {
    SCOPED_TRACE(c.korekta);
    biezaca(c.korekta ? 2 : 1);
    TfrmBudzetJdruk okno(c.korekta ? korekta : plan, jb);
    ASSERT_TRUE(okno.Otwarte());
    EXPECT_EQ(okno.Wybor().Wszystkie, c.wszystkie);
    EXPECT_EQ(okno.rgZmWBox->isEnabled(), c.wlaczony);
    // The flows start as "D", and choosing variant 3 widens them to "DWS".
    EXPECT_EQ(okno.FPrzeplywy, QStringLiteral("D"));
    okno.rgDruk->button(3)->setChecked(true);
    okno.rgDrukClick();
    EXPECT_EQ(okno.FPrzeplywy, QStringLiteral("DWS"));
    // The state date is the date of the printed version's resolution.
    EXPECT_EQ(okno.Wybor().DataStan, c.korekta ? QDate(2024, 3, 1) : QDate(2024, 1, 10));
    // variant 1 shows the paragraph tab: its chosen groups reach the data as bound values
    okno.rgDruk->button(1)->setChecked(true);
    okno.rgDrukClick();
    okno.rgGrParSel->button(1)->setChecked(true);
    // FWybraneGrupy is set directly, in the same padded form that PrzelaczGrupe builds.
    okno.FWybraneGrupy = QStringLiteral(" 5,  7, ");
    EXPECT_EQ(okno.Wybor().GrupyPar, (QList<int>{5, 7}));
    // Unchecking the group choice empties GrupyPar, as GrupyDoDruku does when nothing is chosen.
    okno.rgGrParSel->button(0)->setChecked(true);
    EXPECT_TRUE(okno.Wybor().GrupyPar.isEmpty());
  }
}

// Double clicks on the printer arm the designer only for the administrator; a user's next print
// shows the preview.
TEST_F(BudzetJdrukOknoTest, DoubleClicksOfAUserDoNotOpenTheDesigner) {
  biezaca(2);
  TfrmBudzetJdruk okno(korekta, jb);
  ASSERT_TRUE(okno.Otwarte());
  // Four double clicks on the printer image by a non-administrator session; none of them shows a
  // report.
  for (int i = 0; i < 4; ++i) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(okno.Image1, &e);
  }
  EXPECT_TRUE(pokazane.isEmpty());
  // The next print is shown with the request flag false, so the double clicks left nothing armed.
  okno.btnDrukClick();
  ASSERT_EQ(zadane.size(), 1);
  EXPECT_FALSE(zadane[0]);
}

// A format naming a template outside the reports folder, or a missing one, shows no preview.
TEST_F(BudzetJdrukOknoTest, BadTemplateNameOpensNoPreview) {
  biezaca(2);
  TfrmBudzetJdruk okno(korekta, jb);
  ASSERT_TRUE(okno.Otwarte());
  // One path leaves the reports folder and one names no existing template; both must raise
  // ReportError.
  for (const char* fmt : {"../../etc/passwd", "BJ/NieMa"}) {
    // memFmt is replaced by this single format, and rgDrukClick lists it as the only row.
    okno.memFmt = {TFormatDruku{0, 0, QString::fromLatin1(fmt), QStringLiteral("zły"), {}}};
    okno.rgDruk->button(0)->setChecked(true);
    okno.rgDrukClick();
    EXPECT_THROW(okno.btnDrukClick(), report::ReportError) << fmt;
  }
  EXPECT_TRUE(pokazane.isEmpty());
}

// No version and no adopted earlier one: the warning, and the window does not stay open.
TEST_F(BudzetJdrukOknoTest, NothingToPrint) {
  biezaca(1);
  // The Ok answer is queued first because the warning comes up inside the constructor.
  boxes.answer(gui::MsgButton::Ok);
  // Version id 0 with no adopted earlier version leaves the window closed after the warning.
  TfrmBudzetJdruk okno(0, jb);
  EXPECT_FALSE(okno.Otwarte());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral(" Nie ma nic do drukowania !!! "));
}

}  // namespace

// The SQL viewer stays hidden outside the administrator mode; it shows a statement read-only and
// whether it is open, and an unknown name clears it.
TEST_F(BudzetJdrukOknoTest, SqlViewerIsHiddenAndReadOnly) {
  biezaca(2);
  TfrmBudzetJdruk okno(korekta, jb);
  ASSERT_TRUE(okno.Otwarte());
  // The test session is not the administrator, so the SQL band starts hidden.
  EXPECT_TRUE(okno.scrlMaxSQL->isHidden());
  EXPECT_TRUE(okno.Memo1->isReadOnly());
  // The statement list offers twelve names.
  EXPECT_EQ(okno.cbqq->count(), 12);
  okno.PokazSQL(QStringLiteral("qryMain"));
  // The memo begins with the statement text, and the label shows ACTIVE while qryMain is open.
  EXPECT_TRUE(okno.Memo1->toPlainText().startsWith(dtmBudzetJdruk()->qryMain.sql()));
  EXPECT_EQ(okno.Label51->text(), QStringLiteral("ACTIVE"));
  // qryBOr is not open at this point, so its label stays empty.
  okno.PokazSQL(QStringLiteral("qryBOr"));
  EXPECT_EQ(okno.Label51->text(), QString());
  // An unknown name clears both the memo and the label.
  okno.PokazSQL(QStringLiteral("nieznane"));
  EXPECT_TRUE(okno.Memo1->toPlainText().isEmpty());
  EXPECT_EQ(okno.Label51->text(), QString());
}

// "Sumuj wg. grup paragrafów" decides whether the pages end with the paragraph-group sums.
TEST_F(BudzetJdrukOknoTest, GroupSumsPrintOnlyWhenChosen) {
  const QString naglowek = QStringLiteral("Sumy według grup paragrafów");
  // one paragraph group holding the plan's and the correction's paragraphs
  const int grupa = DB().value(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, "
                                              "DATA_DO, PARENT, KOD_R, LEVEL_GRP, KOD_0, ROK_OD, ROK_DO, RODZAJ, PAR4G, "
                                              "PAR4GSET, WPF) VALUES (0, 'W', 'G1', 'Zakupy', '2001-01-01', '2080-12-31', 0, "
                                              "'G1', 0, 'B100', '2001', '2080', 0, 0, '0123456789', 'N') RETURNING ID_GRPAR"))
                        .toInt();
  for (const char* par : {"421", "430"})
    sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :G, '2001-01-01', "
                       "'2080-12-31', 0)"),
        {{QStringLiteral("P"), QString::fromLatin1(par)}, {QStringLiteral("G"), grupa}});
  // Committed so the print queries see the group.
  DB().commit();
  for (const bool zKorekty : {false, true}) {
    biezaca(zKorekty ? 2 : 1);
    TfrmBudzetJdruk okno(zKorekty ? korekta : plan, jb);
    ASSERT_TRUE(okno.Otwarte());
    // Variant 1 is the one whose formats carry the group sums.
    okno.rgDruk->button(1)->setChecked(true);
    okno.rgDrukClick();
    for (int k = 0; k < okno.ExDBGrid1->count(); ++k)
      for (const bool sumy : {true, false}) {
        SCOPED_TRACE(QStringLiteral("%1 format %2 sumy %3").arg(zKorekty).arg(k).arg(sumy).toStdString());
        okno.ExDBGrid1->setCurrentRow(k);
        // Each format is printed with and without cbSumGrP, and the heading must appear exactly
        // when it is checked.
        okno.cbSumGrP->setChecked(sumy);
        pokazane.clear();
        ASSERT_NO_THROW(okno.btnDrukClick());
        ASSERT_EQ(pokazane.size(), 1);
        EXPECT_EQ(teksty.contains(naglowek), sumy) << teksty.join('|').toStdString();
      }
  }
}

// A format with "M" adds the county part under each paragraph group and its division total.
TEST_F(BudzetJdrukOknoTest, CountyFormatsPrintTheCountyPartOfTheGroups) {
  // one paragraph group holding the plan's and the correction's paragraphs
  const int grupa = DB().value(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, "
                                              "DATA_DO, PARENT, KOD_R, LEVEL_GRP, KOD_0, ROK_OD, ROK_DO, RODZAJ, PAR4G, "
                                              "PAR4GSET, WPF) VALUES (0, 'W', 'G1', 'Zakupy', '2001-01-01', '2080-12-31', 0, "
                                              "'G1', 0, 'B100', '2001', '2080', 0, 0, '0123456789', 'N') RETURNING ID_GRPAR"))
                        .toInt();
  for (const char* par : {"421", "430"})
    sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :G, '2001-01-01', "
                       "'2080-12-31', 0)"),
        {{QStringLiteral("P"), QString::fromLatin1(par)}, {QStringLiteral("G"), grupa}});
  DB().commit();
  // TypJST is global, so it is saved here and restored at the end for the other tests.
  const QString typ = dmMain::TypJST;
  dmMain::TypJST = QStringLiteral("M");
  for (const bool zKorekty : {false, true}) {
    biezaca(zKorekty ? 2 : 1);
    TfrmBudzetJdruk okno(zKorekty ? korekta : plan, jb);
    ASSERT_TRUE(okno.Otwarte());
    okno.rgDruk->button(1)->setChecked(true);
    okno.rgDrukClick();
    // Only variant 1 formats are collected. Their count must equal the grid's, so with kind "M"
    // every one of them is listed.
    QList<TFormatDruku> widoczne;
    for (const TFormatDruku& f : okno.memFmt)
      if (f.IdPos == 1) widoczne << f;
    ASSERT_EQ(widoczne.size(), okno.ExDBGrid1->count());
    bool bylPowiat = false;
    QString litery;
    for (int k = 0; k < widoczne.size(); ++k) {
      SCOPED_TRACE(QStringLiteral("%1 format %2").arg(zKorekty).arg(k).toStdString());
      okno.ExDBGrid1->setCurrentRow(k);
      pokazane.clear();
      ASSERT_NO_THROW(okno.btnDrukClick());
      ASSERT_EQ(pokazane.size(), 1);
      // the x and F layouts with "M" print the county part too
      const bool powiat = widoczne[k].Param.contains(QLatin1Char('M'));
      // At least two occurrences are required: one under the group and one under the division
      // total.
      EXPECT_EQ(teksty.count(QStringLiteral("w tym część powiatowa")) >= 2, powiat) << teksty.join('|').toStdString();
      bylPowiat |= powiat;
      if (powiat) litery += widoczne[k].Param;
    }
    EXPECT_TRUE(bylPowiat);
    // Across the county formats, both an "x" layout and an "F" layout must have been printed.
    EXPECT_TRUE(litery.contains(QLatin1Char('x')) && litery.contains(QLatin1Char('F'))) << litery.toStdString();
  }
  dmMain::TypJST = typ;
}

// Expanded, the administrator's SQL band lies over the window from the top; collapsed, it is a
// strip at the bottom with nothing but its title.
TEST_F(BudzetJdrukOknoTest, SqlBandExpandsOverTheWindowAndCollapsesToAStrip) {
  biezaca(2);
  TfrmBudzetJdruk okno(korekta, jb);
  ASSERT_TRUE(okno.Otwarte());
  // In its collapsed starting state the band sits at the bottom as a narrow strip, with the memo
  // hidden.
  EXPECT_EQ(okno.scrlMaxSQL->geometry().top(), 458);
  EXPECT_EQ(okno.scrlMaxSQL->width(), 90);
  EXPECT_TRUE(okno.Memo1->isHidden());
  // Checking the band expands it from near the top across the window and shows the memo and the
  // statement list.
  okno.scrlMaxSQL->setChecked(true);
  EXPECT_EQ(okno.scrlMaxSQL->geometry().top(), 12);
  EXPECT_EQ(okno.scrlMaxSQL->width(), 720);
  EXPECT_FALSE(okno.Memo1->isHidden());
  EXPECT_FALSE(okno.cbqq->isHidden());
  // Unchecking returns it to exactly the collapsed geometry.
  okno.scrlMaxSQL->setChecked(false);
  EXPECT_EQ(okno.scrlMaxSQL->geometry().top(), 458);
  EXPECT_EQ(okno.scrlMaxSQL->width(), 90);
  EXPECT_TRUE(okno.Memo1->isHidden());
}

// The plan holds, beside 4210 without a task, a task of kind 100 and a standard task (the code
// starts with the prefix "SB_" of the CONF row pzB); one paragraph group holds all three.
class BudzetJdrukZadaniaTest : public BudzetJdrukOknoTest {
 protected:
  // Adds the task group "100" Oświata and two tasks with their plan positions in 750/75023. Z1 in
  // that group takes 200 on 430, and SB_1 with no group takes 50 on 441. The plan total therefore
  // becomes 1000 + 200 + 50 = 1 250.
  void SetUp() override {
    BudzetJdrukOknoTest::SetUp();
    const int grz = DB().value(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, NAZWA, DATA_OD, DATA_DO, KOD_0, PRZEPLYW, "
                                              "TYP_GR) VALUES (0, '100', 'Oświata', '2001-01-01', '2080-12-31', '100', 'W', 1) "
                                              "RETURNING ID_GRZ"))
                        .toInt();
    const struct {
      int id;
      const char* kod;
      const char* nazwa;
      int grupa;
      const char* par;
      double kwota;
    } zadania[] = {{501, "Z1", "Remont szkoły", grz, "430", 200}, {502, "SB_1", "Obsługa urzędu", 0, "441", 50}};
    for (const auto& z : zadania) {
      sql(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO, "
                         "DATAH_OD, DATAH_DO, ID_UCHWALY, GRUPA_WZP) VALUES (:ID, 1, :JB, :K, :N, 'W', '2001-01-01', "
                         "'2080-12-31', '2001-01-01', '2080-12-31', 0, :G)"),
          {{QStringLiteral("ID"), z.id},
           {QStringLiteral("JB"), jb},
           {QStringLiteral("K"), QString::fromLatin1(z.kod)},
           {QStringLiteral("N"), QString::fromUtf8(z.nazwa)},
           {QStringLiteral("G"), z.grupa}});
      sql(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                         "PRZEPLYW) VALUES (0, :S, :Z, '750', '75023', :P, '0', :K, 'W')"),
          {{QStringLiteral("S"), plan},
           {QStringLiteral("Z"), z.id},
           {QStringLiteral("P"), QString::fromLatin1(z.par)},
           {QStringLiteral("K"), z.kwota}});
    }
    // Paragraph group G1 covers 421, 430 and 441, so the untasked position and both tasks fall
    // into one group.
    const int grupa = DB().value(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, DATA_OD, "
                                                "DATA_DO, PARENT, KOD_R, LEVEL_GRP, KOD_0, ROK_OD, ROK_DO, RODZAJ, PAR4G, "
                                                "PAR4GSET, WPF) VALUES (0, 'W', 'G1', 'Zakupy', '2001-01-01', '2080-12-31', 0, "
                                                "'G1', 0, 'B100', '2001', '2080', 0, 0, '0123456789', 'N') RETURNING ID_GRPAR"))
                          .toInt();
    for (const char* par : {"421", "430", "441"})
      sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :G, '2001-01-01', "
                         "'2080-12-31', 0)"),
          {{QStringLiteral("P"), QString::fromLatin1(par)}, {QStringLiteral("G"), grupa}});
  }
  // The expenditure format with these letters, printed; false when the variant has no such format.
  bool drukuj(TfrmBudzetJdruk& okno, const QString& param) {
    // Selects variant 1 and walks memFmt in order.
    okno.rgDruk->button(1)->setChecked(true);
    okno.rgDrukClick();
    int k = 0;
    // k counts only the visible formats of variant 1, the same ones the grid lists, so it is the
    // grid row of the match.
    for (const TFormatDruku& f : okno.memFmt)
      if (f.IdPos == 1 && FormatWidoczny(f, dmMain::TypJST)) {
        if (f.Param == param) {
          okno.ExDBGrid1->setCurrentRow(k);
          pokazane.clear();
          okno.btnDrukClick();
          return pokazane.size() == 1;
        }
        ++k;
      }
    return false;
  }
};

// At a level with tasks each position is followed by its task; a position without a task only
// with "Drukuj zadania nieokreślone (jako inne)", a standard task only with "Drukuj zadania
// standardowe".
TEST_F(BudzetJdrukZadaniaTest, TaskLinesFollowTheLevelAndTheirSwitches) {
  const QString zwykle = QStringLiteral("zadanie Z1 Remont szkoły");
  const QString standardowe = QStringLiteral("zadanie SB_1 Obsługa urzędu");
  const QString inne = QStringLiteral("zadania inne");
  const struct {
    int poziom;
    bool nieokreslone, standardowe;
    bool zZwyklym, zInnymi, zeStandardowym;
  } przypadki[] = {
      {1, true, true, false, false, false},  {5, false, false, true, false, false}, {5, true, false, true, true, false},
      {5, false, true, true, false, true},   {8, true, true, true, true, true},     {4, false, false, true, false, false},
  };
  biezaca(1);
  TfrmBudzetJdruk okno(plan, jb);
  ASSERT_TRUE(okno.Otwarte());
  for (const auto& c : przypadki) {
    SCOPED_TRACE(QStringLiteral("poziom %1 inne %2 std %3").arg(c.poziom).arg(c.nieokreslone).arg(c.standardowe).toStdString());
    okno.rgPoziomK->button(c.poziom)->setChecked(true);
    okno.cbDrZad0->setChecked(c.nieokreslone);
    okno.cbDrukZadStd->setChecked(c.standardowe);
    ASSERT_TRUE(drukuj(okno, QStringLiteral("g")));
    EXPECT_EQ(teksty.contains(zwykle), c.zZwyklym) << teksty.join('|').toStdString();
    EXPECT_EQ(teksty.contains(inne), c.zInnymi);
    EXPECT_EQ(teksty.contains(standardowe), c.zeStandardowym);
    // the amounts stay on the positions: the plan total is the same
    EXPECT_TRUE(teksty.contains(QStringLiteral("1 250")));
  }
}

// "Sumuj wg. rodzajów zadań" ends the pages with the plan per task kind: the kind's rows and the
// positions without a kind as "inne"; a correction shows its decreases and increases there.
TEST_F(BudzetJdrukZadaniaTest, TaskKindSumsPrintOnlyWhenChosen) {
  const QString naglowek = QStringLiteral("Sumy według rodzajów zadań");
  const struct {
    bool korekta, sumuj;
    QStringList teksty;
  } przypadki[] = {
      {false, true, {QStringLiteral("Oświata"), QStringLiteral("200"), QStringLiteral("inne"), QStringLiteral("1 050")}},
      {false, false, {}},
      {true, true, {QStringLiteral("inne"), QStringLiteral("zmniejszenia"), QStringLiteral("zwiększenia")}},
      {true, false, {}},
  };
  for (const auto& c : przypadki) {
    SCOPED_TRACE(QStringLiteral("korekta %1 sumuj %2").arg(c.korekta).arg(c.sumuj).toStdString());
    biezaca(c.korekta ? 2 : 1);
    TfrmBudzetJdruk okno(c.korekta ? korekta : plan, jb);
    ASSERT_TRUE(okno.Otwarte());
    okno.cbSumRZ->setChecked(c.sumuj);
    // Group sums are switched off so the section after the heading comes from the task-kind sums.
    okno.cbSumGrP->setChecked(false);
    ASSERT_TRUE(drukuj(okno, QStringLiteral("g")));
    const int i = teksty.indexOf(naglowek);
    EXPECT_EQ(i >= 0, c.sumuj) << teksty.join('|').toStdString();
    // Only texts from the heading onward are searched, so amounts from the body cannot satisfy the
    // checks.
    const QStringList sekcja = i >= 0 ? teksty.mid(i) : QStringList();
    for (const QString& t : c.teksty) EXPECT_TRUE(sekcja.contains(t)) << t.toStdString() << " | " << sekcja.join('|').toStdString();
  }
}

// The format with "K" splits each paragraph group by the task kinds 100 to 600.
TEST_F(BudzetJdrukZadaniaTest, TaskKindColumnsOfTheGroups) {
  for (const bool zKorekty : {false, true}) {
    SCOPED_TRACE(zKorekty);
    biezaca(zKorekty ? 2 : 1);
    TfrmBudzetJdruk okno(zKorekty ? korekta : plan, jb);
    ASSERT_TRUE(okno.Otwarte());
    ASSERT_TRUE(drukuj(okno, QStringLiteral("Kg")));
    const int i = teksty.indexOf(QStringLiteral("Sumy według grup paragrafów"));
    ASSERT_GE(i, 0);
    const QStringList sekcja = teksty.mid(i);
    // The group section must carry a column line for each of kinds 100, 200, 300, 400 and 600.
    for (const char* k : {"100", "200", "300", "400", "600"})
      EXPECT_TRUE(sekcja.contains(QStringLiteral("w tym zadania %1").arg(QLatin1String(k))));
    const int g = sekcja.indexOf(QStringLiteral("Zakupy"));
    ASSERT_GE(g, 0);
    if (!zKorekty) {
      // the group: 200 of kind 100, nothing of the other kinds, 1 250 in all
      EXPECT_EQ(sekcja.mid(g + 1, 6), (QStringList{QStringLiteral("200"), QStringLiteral("0"), QStringLiteral("0"),
                                                   QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1 250")}));
    } else {
      // the state before the correction carries the task of kind 100
      EXPECT_TRUE(sekcja.contains(QStringLiteral("plan przed")));
      EXPECT_TRUE(sekcja.contains(QStringLiteral("200")));
    }
  }
}

// A format with "1" prints the execution of the three documents (the previous year's, the one on
// the chosen day, the expected one) in their own columns, never their sum.
TEST_F(BudzetJdrukZadaniaTest, ExecutionDocumentsOfAFormatWithOnePrintApart) {
  // Inserts one execution document dated d, with its unit row and a single position on 421 of
  // 750/75023 worth kwota, and commits it.
  auto dokument = [&](const QDate& d, double kwota) {
    const int id = DB().value(QStringLiteral("INSERT INTO KX_PWYK (ID_PWYK, ROKB, DATA_PWYK, STATUS, TYP_WYK) VALUES "
                                             "(0, :R, :D, 9, 2) RETURNING ID_PWYK"),
                              {{QStringLiteral("R"), QString::number(d.year())}, {QStringLiteral("D"), d}})
                       .toInt();
    const int j = DB().value(QStringLiteral("INSERT INTO KX_PWYK_J (ID_PWYK_J, ID_JB, ROK, ID_PWYK, STATUS) VALUES "
                                            "(0, :JB, :R, :P, 9) RETURNING ID_PWYK_J"),
                             {{QStringLiteral("JB"), jb}, {QStringLiteral("R"), QString::number(d.year())}, {QStringLiteral("P"), id}})
                      .toInt();
    DB().execute(QStringLiteral("INSERT INTO KX_PWYK_J_POZ (ID_PWYK_J_POZ, ID_PWYK_J, PRZEPLYW, DZIAL, ROZDZIAL, PAR, PAR4, "
                                "ID_ZADANIA, WARTOSC) VALUES (0, :J, 'W', '750', '75023', '421', '0', 0, :K)"),
                 {{QStringLiteral("J"), j}, {QStringLiteral("K"), kwota}});
    DB().commit();
  };
  // One document of 650 in the previous year and one of 110 on the day chosen below.
  dokument(QDate(2023, 12, 31), 650);
  dokument(QDate(2024, 2, 1), 110);
  biezaca(1);
  TfrmBudzetJdruk okno(plan, jb);
  ASSERT_TRUE(okno.Otwarte());
  // The chosen day matches the second document, so 110 counts as the execution on that day.
  okno.edParDataWyk->setDate(QDate(2024, 2, 1));
  ASSERT_TRUE(drukuj(okno, QStringLiteral("xs1g")));
  for (const char* t : {"Wykonanie za ub. rok", "Wykonanie na dzień", "Przewidywane wykonanie", "650", "110"})
    EXPECT_TRUE(teksty.contains(QString::fromUtf8(t))) << t;
  // 760 = 650 + 110 must not be printed anywhere; the two documents stay in separate columns.
  EXPECT_FALSE(teksty.contains(QStringLiteral("760"))) << teksty.join('|').toStdString();
  // the execution statement still sums the documents, as its amount column always did
  EXPECT_DOUBLE_EQ(dtmBudzetJdruk()->qryBOPWykSum.fieldByName(QStringLiteral("PLANWYK")).asFloat(), 760);
  double ubr = 0, naDzien = 0;
  // Walking all rows of qryBOx and summing the two columns must give 650 for the previous year and
  // 110 for the chosen day.
  for (dtmBudzetJdruk()->qryBOx.first(); !dtmBudzetJdruk()->qryBOx.eof(); dtmBudzetJdruk()->qryBOx.next()) {
    ubr += dtmBudzetJdruk()->qryBOx.fieldByName(QStringLiteral("Wyk_UbR")).asFloat();
    naDzien += dtmBudzetJdruk()->qryBOx.fieldByName(QStringLiteral("Wyk_NaDz")).asFloat();
  }
  EXPECT_DOUBLE_EQ(ubr, 650);
  EXPECT_DOUBLE_EQ(naDzien, 110);
}
