// The forecast window offscreen: new versions with the copy choices, the questions before
// leaving unsaved changes, the execution page's debt question and its two grids kept together,
// and the statement editor that stores at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include "WersjaWPFPomoc.h"
#include "korvex/forecast/Wejscia.h"
#include "korvex/forecast/dmWPF.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/forecast/fmWPFzWyk.h"
#include "platform/gui/DbGrid.h"

using gui::MsgButton;
using wpftest::kwota;

namespace {

// Subclass that reaches the window's members and switches on administrator mode, which the
// statement editor needs.
class OknoWPF : public TWPFzWykForm {
 public:
  using TWPFzWykForm::TWPFzWykForm;
  void TrybAdministratora() { admin_ = true; }
};

class OknoWPFTest : public wpftest::WersjaWPFTest {
 protected:
  // The texts of every box shown so far, in order.
  QStringList pokazane() {
    QStringList t;
    for (const auto& r : boxes.shown()) t << r.text;
    return t;
  }
  // A key typed into a grid, as the grid receives it.
  static void klawisz(QWidget* w, const QString& tekst) {
    // The key code stays Key_5 whatever the text; only the text carried by the event changes
    // between calls.
    QKeyEvent k(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, tekst);
    QApplication::sendEvent(w, &k);
  }
  // Moves the grid's current cell to the row with that alias and the column of that field. recNo
  // is one-based, while model rows are zero-based. The test stops if the alias or the column is
  // missing.
  static void naKomorke(gui::DbGrid* g, db::Dataset& t, const QString& alias, const QString& pole) {
    ASSERT_TRUE(t.locate(QStringLiteral("ID_ALIAS"), alias));
    const int wiersz = t.recNo() - 1;
    const int kolumna = g->columnOf(pole);
    ASSERT_GE(kolumna, 0) << qPrintable(pole);
    g->setCurrentIndex(g->model()->index(wiersz, kolumna));
  }
};

// Creates new versions over an adopted source and answers the question after the copy with Yes, No
// and Cancel in turn.
TEST_F(OknoWPFTest, ANewVersionOverAnAdoptedSourceFollowsTheCopyChoice) {
  // D100 takes the budget year's data by its statement
  DB().execute(QStringLiteral("update KX_S_WPF set SQL = 'select 500 as WARTOSC from RDB$DATABASE' where ID = 'D100'"));
  // The source is an adopted version of an act dated 1 February 2025, with A110 2026 at 1234.567
  // and an indicator of 123.45.
  const int zrodloweU = uchwala(QStringLiteral("PW"), QDate(2025, 2, 1), QStringLiteral("2025"), 9);
  const int zrodlo = wersja(zrodloweU, 9);
  const int a110 = pozycja(zrodlo, QStringLiteral("A110"));
  kwotaRoku(a110, 2026, "1234.567");
  wskaznik(a110, 2026, "123.45", -1);
  idUchwaly = uchwala(QStringLiteral("PW"), QDate(2025, 6, 30));
  DB().commit();
  struct Przypadek {
    const char* opis;
    MsgButton odpowiedz;
    const char* d100;  // the fetched budget year
    const char* a110;  // 2026: copied, or recomputed from the indicator over 2025's 0
  } przypadki[] = {
      {"Tak: fetched and recomputed by the indicators", MsgButton::Yes, "500", "0"},
      {"Nie: only the budget year fetched", MsgButton::No, "500", "1235"},
      {"Anuluj: the copied values stay", MsgButton::Cancel, "0", "1235"},
  };
  // Each loop creates one more version for the same act, numbered 1, 2 and 3 in turn.
  int numer = 0;
  for (const Przypadek& p : przypadki) {
    boxes.clear();
    // Module and window on the act and budget year 2025, as the menu opens them.
    TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
    OknoWPF okno(dm);
    okno.BandNewP->setChecked(true);
    // The new-version band proposes 2025 to 2028.
    EXPECT_EQ(okno.edOd->text(), QStringLiteral("2025")) << p.opis;
    EXPECT_EQ(okno.edDo->text(), QStringLiteral("2028")) << p.opis;
    okno.Ed_Numer_NEW->setText(QStringLiteral("N"));
    // Answers are used in order: the copy question, then an extra Ok after Yes, then the Ok of the
    // final message.
    boxes.answer(p.odpowiedz);
    if (p.odpowiedz == MsgButton::Yes) boxes.answer(MsgButton::Ok);
    boxes.answer(MsgButton::Ok);
    okno.btnNProgOkClick();
    // Every queued answer was used, so no expected box was skipped.
    EXPECT_EQ(boxes.pendingAnswers(), 0u) << p.opis << "\n" << qPrintable(pokazane().join(QLatin1Char('\n')));
    EXPECT_EQ(pokazane().last(), QStringLiteral("Utworzono nową prognozę")) << p.opis;
    // After creation the band closes and the name field clears.
    EXPECT_FALSE(okno.BandNewP->isChecked());
    EXPECT_TRUE(okno.Ed_Numer_NEW->text().isEmpty());
    ++numer;
    const int v = DB().value(QStringLiteral("select ID_WPF_PROG from KX_WPF_PROG where ID_UCHWALY = :U and WERSJA = :W"),
                             {{QStringLiteral("U"), idUchwaly}, {QStringLiteral("W"), numer}})
                      .toInt();
    ASSERT_GT(v, 0) << p.opis;
    // Values read after this rollback show that the window committed them.
    DB().rollback();  // everything is committed
    const QStringList s = zapisane(v);
    // Yes and No fetch D100's 500 for the budget year; Cancel leaves the copied 0.
    EXPECT_TRUE(s.contains(QStringLiteral("WART|D100|2025|") + QLatin1String(p.d100))) << p.opis << "\n" << qPrintable(s.join('\n'));
    // Yes recomputes A110 2026 from the indicator 123.45 over a 2025 amount of 0, giving 0. The
    // other answers keep the copied 1234.567, rounded to 1235.
    EXPECT_TRUE(s.contains(QStringLiteral("WART|A110|2026|") + QLatin1String(p.a110))) << p.opis << "\n" << qPrintable(s.join('\n'));
  }
}

// With no adopted source, the message after creation also reports that no previous-year forecast
// was found; No is queued for the one box shown.
TEST_F(OknoWPFTest, ANewVersionWithoutASourceOffersThePreviousYearAndIsCommitted) {
  idUchwaly = uchwala(QStringLiteral("PW"), QDate(2025, 6, 30));
  DB().commit();
  TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
  OknoWPF okno(dm);
  // The working-versions box starts unchecked; creation checks it so the new version is listed.
  okno.CBRobP->setChecked(false);
  okno.BandNewP->setChecked(true);
  okno.Ed_Numer_NEW->setText(QStringLiteral("Pierwsza"));
  okno.edDo->setText(QStringLiteral("2027"));
  boxes.answer(MsgButton::No);
  okno.btnNProgOkClick();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Utworzono nową prognozę.\r\n\r\nNie znaleziono przyjętej WPF")));
  EXPECT_TRUE(okno.CBRobP->isChecked());  // the new working version is in the list
  DB().rollback();
  // Checks the trimmed NR, WERSJA 1, the years 2025 to 2027 taken from edDo, and STATUS 1.
  EXPECT_EQ(DB().value(QStringLiteral("select trim(NR) || ' ' || WERSJA || ' ' || ROK_OD || '-' || ROK_DO || ' ' || STATUS from "
                                      "KX_WPF_PROG where ID_UCHWALY = :U"),
                       {{QStringLiteral("U"), idUchwaly}})
                .toString(),
            QStringLiteral("Pierwsza 1 2025-2027 1"));
  EXPECT_EQ(dm.qryProg.fieldByName(QStringLiteral("NR")).value().toString().trimmed(), QStringLiteral("Pierwsza"));
  // The new version is working, so approval is enabled.
  EXPECT_TRUE(okno.BtZatw->isEnabled());
}

// An unsaved change, then either closing the window or going to the versions page. Each path asks
// its own question, and Yes saves.
TEST_F(OknoWPFTest, LeavingUnsavedChangesAsksAndYesSaves) {
  const int v = wersjaWzorcowa();
  struct Przypadek {
    const char* opis;
    bool zamkniecie;  // closing the window, else turning to the versions page
    MsgButton odpowiedz;
    const char* a110;
  } przypadki[] = {
      {"closing, Tak", true, MsgButton::Yes, "4242"},
      {"closing, Nie", true, MsgButton::No, "1010"},
      {"to the versions, Tak", false, MsgButton::Yes, "4242"},
      {"to the versions, Nie", false, MsgButton::No, "1010"},
  };
  for (const Przypadek& p : przypadki) {
    boxes.clear();
    // Opening the act selects the reference version v, as checked below.
    TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
    OknoWPF okno(dm);
    okno.PageControl1->setCurrentWidget(okno.TabSheet1);
    ASSERT_EQ(dm.IdWersji(), v);
    ASSERT_TRUE(dm.UstawKwote(QStringLiteral("A110"), 2026, kwota("4242")));
    boxes.answer(p.odpowiedz);
    // done(Rejected) is the closing path; changing the page is the other.
    if (p.zamkniecie)
      okno.done(QDialog::Rejected);
    else
      okno.PageControl1->setCurrentWidget(okno.TabSheet3);
    ASSERT_EQ(boxes.shown().size(), 1u) << p.opis;
    EXPECT_EQ(boxes.shown()[0].text, p.zamkniecie ? QStringLiteral("Czy chcesz zapisać dokonane zmiany w bazie danych?")
                                                  : QStringLiteral("Przy przejściu na inną prognozę wprowadzone zmiany zostaną "
                                                                   "utracone.\r\nCzy chcesz zapisać zmiany do bazy?"))
        << p.opis;
    // The rollback shows that Yes committed.
    DB().rollback();
    EXPECT_TRUE(zapisane(v).contains(QStringLiteral("WART|A110|2026|") + QLatin1String(p.a110))) << p.opis;
    // put the stored amount back for the next case
    if (QLatin1String(p.a110) == QLatin1String("4242")) {
      TdtmWPF m(DB(), v);
      m.OtworzWersje();
      m.UstawKwote(QStringLiteral("A110"), 2026, kwota("1010"));
      m.Zapisz(false);
    }
  }
}

// On the execution page, typing into M100 asks about manual debt only from the second column on.
TEST_F(OknoWPFTest, TheExecutionDebtQuestionComesOnlyAfterTheFirstPeriod) {
  wersjaWzorcowa();
  TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
  OknoWPF okno(dm);
  okno.resize(600, 500);
  okno.PageControl1->setCurrentWidget(okno.WykonanieTabSheet);
  TWPFwykonanieDane& w = dm.Wykonanie();
  ASSERT_GE(w.Zakres.size(), 2);
  ASSERT_FALSE(w.DlugRecznie());
  // First execution column: no box.
  naKomorke(okno.WykonanieGrid, w.MemTabela, QStringLiteral("M100"), w.Zakres[0].NAZWA);
  klawisz(okno.WykonanieGrid, QStringLiteral("5"));
  EXPECT_TRUE(boxes.shown().empty());
  naKomorke(okno.WykonanieGrid, w.MemTabela, QStringLiteral("M100"), w.Zakres[1].NAZWA);
  // No keeps auto-summing on, so the next key would ask again.
  boxes.answer(MsgButton::No);
  klawisz(okno.WykonanieGrid, QStringLiteral("5"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Czy wyłączyć automatyczne sumowanie pozycji „13. Kwota długu”?"));
  // No is the default button of the question.
  EXPECT_EQ(boxes.shown()[0].defaultButton, MsgButton::No);
  EXPECT_FALSE(w.DlugRecznie());
  // Yes switches the debt to manual; the toggle button follows and the compute button is enabled.
  boxes.answer(MsgButton::Yes);
  klawisz(okno.WykonanieGrid, QStringLiteral(","));
  EXPECT_TRUE(w.DlugRecznie());
  EXPECT_TRUE(okno.ButtonKwotaDluguWykRecznie->isChecked());
  EXPECT_TRUE(okno.ButtonKwotaDluguWykObliczPrawe->isEnabled());
  klawisz(okno.WykonanieGrid, QStringLiteral("7"));  // switched: no more questions
  EXPECT_EQ(boxes.shown().size(), 2u);
  // another row never asks
  naKomorke(okno.WykonanieGrid, w.MemTabela, QStringLiteral("H100"), w.Zakres[1].NAZWA);
  klawisz(okno.WykonanieGrid, QStringLiteral("7"));
  EXPECT_EQ(boxes.shown().size(), 2u);
}

// Column widths and horizontal scrolling of the execution grid and the Art243 grid are mirrored in
// both directions.
TEST_F(OknoWPFTest, TheExecutionAndArt243GridsKeepTheSameColumnsAndWidths) {
  wersjaWzorcowa();
  TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
  OknoWPF okno(dm);
  okno.resize(500, 500);
  // Shown, with events processed, so headers and scroll bars have real sizes.
  okno.show();
  okno.PageControl1->setCurrentWidget(okno.WykonanieTabSheet);
  QApplication::processEvents();
  auto* a = okno.Art243uofpGrid;
  auto* g = okno.WykonanieGrid;
  ASSERT_EQ(a->model()->columnCount(), g->model()->columnCount());
  g->horizontalHeader()->resizeSection(3, 222);
  EXPECT_EQ(a->horizontalHeader()->sectionSize(3), 222);
  a->horizontalHeader()->resizeSection(2, 111);
  EXPECT_EQ(g->horizontalHeader()->sectionSize(2), 111);
  QApplication::processEvents();
  // A scroll range is needed, and the narrow window gives one.
  ASSERT_GT(g->horizontalScrollBar()->maximum(), 0);
  g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
  EXPECT_EQ(a->horizontalScrollBar()->value(), g->horizontalScrollBar()->value());
  a->horizontalScrollBar()->setValue(0);
  EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
  okno.hide();
}

// The cell statement editor on the execution page, in administrator mode.
TEST_F(OknoWPFTest, TheCellStatementEditorStoresAtZapiszAndRefusesAStatementWithoutSource) {
  wersjaWzorcowa();
  TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
  OknoWPF okno(dm);
  okno.TrybAdministratora();
  okno.PageControl1->setCurrentWidget(okno.WykonanieTabSheet);
  TWPFwykonanieDane& w = dm.Wykonanie();
  naKomorke(okno.WykonanieGrid, w.MemTabela, QStringLiteral("H100"), w.Zakres[1].NAZWA);
  // Opens the editor for H100's second execution column, which has no statement yet.
  okno.WykonanieSQLeditButtonClick();
  EXPECT_TRUE(okno.WykonanieSQLmemo->toPlainText().isEmpty());
  okno.WykonanieSQLmemo->setPlainText(QStringLiteral("select 1 as WARTOSC from RDB$DATABASE"));
  // Ok is queued for the missing-source message; nothing is stored.
  boxes.answer(MsgButton::Ok);
  okno.WykonanieSQLzapiszButtonClick();
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Podaj źródło danych dla wpisanego polecenia SQL!")});
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from KX_WPF_SQL")).toInt(), 0);
  // Source index 1, which the stored row shows as ZRODLO 2.
  okno.WykonanieSQLzrodlo->setCurrentIndex(1);
  okno.WykonanieSQLzapiszButtonClick();
  DB().rollback();  // stored and committed at "Zapisz"
  // The stored row is keyed by the forecast row id, the column's ID_S_KOLUM and the source.
  const int kolumna = w.Zakres[1].ID_S_KOLUM;
  EXPECT_EQ(DB().value(QStringLiteral("select ID_S_WPF || '/' || ID_S_KOLUM || '/' || ZRODLO from KX_WPF_SQL")).toString(),
            QStringLiteral("H100/%1/2").arg(kolumna));
  // the editor follows the cell, and an emptied statement is deleted
  naKomorke(okno.WykonanieGrid, w.MemTabela, QStringLiteral("H100"), w.Zakres[0].NAZWA);
  // The first column has no statement; back on the second, its text and source reload.
  EXPECT_TRUE(okno.WykonanieSQLmemo->toPlainText().isEmpty());
  naKomorke(okno.WykonanieGrid, w.MemTabela, QStringLiteral("H100"), w.Zakres[1].NAZWA);
  EXPECT_EQ(okno.WykonanieSQLmemo->toPlainText(), QStringLiteral("select 1 as WARTOSC from RDB$DATABASE"));
  EXPECT_EQ(okno.WykonanieSQLzrodlo->currentIndex(), 1);
  // Clearing the text and saving deletes the stored row.
  okno.WykonanieSQLmemo->clear();
  okno.WykonanieSQLzapiszButtonClick();
  DB().rollback();
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from KX_WPF_SQL")).toInt(), 0);
  // Leaving hides the panel and shows the edit button again.
  okno.WykonanieWyjdzButtonClick();
  EXPECT_TRUE(okno.WykonanieSQLpanel->isHidden());
  EXPECT_FALSE(okno.WykonanieSQLeditButton->isHidden());
}

}  // namespace

namespace {

// Rows whose TYPSLOWNIKA is null still appear as ordinary execution rows, while the filter hides
// rows such as control values.
TEST_F(OknoWPFTest, RowsOfADictionaryWithoutKindsAreOrdinaryExecutionRows) {
  const int v = wersjaWzorcowa();
  DB().execute(QStringLiteral("update KX_S_WPF set TYPSLOWNIKA = null where ID in ('H100', 'A110')"));
  DB().commit();
  TdtmWPF dm(DB(), v);
  dm.OtworzWersje();
  db::Dataset& t = dm.Wykonanie().MemTabela;
  // Filtered by default, unlike the dumps in the other tests.
  ASSERT_TRUE(t.isFiltered());
  for (const char* alias : {"H100", "A110", "A100"}) EXPECT_TRUE(t.locate(QStringLiteral("ID_ALIAS"), QLatin1String(alias))) << alias;
  EXPECT_FALSE(t.locate(QStringLiteral("ID_ALIAS"), QStringLiteral("W100")));  // a control value of the forecast page
  // H100's 2021 execution value of 11 loads even without a kind.
  EXPECT_EQ(dm.Wykonanie().Wartosc(QStringLiteral("H100"), QStringLiteral("2021")), kwota("11"));
}

}  // namespace

namespace {

// On the information page, the author line is built from the user id, first and last name and the
// start date. The approver shows "-" when not approved. The notes appear as text.
TEST_F(OknoWPFTest, TheInformationPageNamesTheUsersAndDatesOfTheVersion) {
  const int v = wersjaWzorcowa();
  // The ADM user must exist in the test database.
  const QVariant adm = DB().value(QStringLiteral("select first 1 ID from USER_ where USERID = 'ADM'"));
  ASSERT_FALSE(adm.isNull());
  DB().execute(QStringLiteral("update USER_ set IMIE = 'Anna', NAZWISKO = 'Nowak' where ID = :ID"), {{QStringLiteral("ID"), adm}});
  DB().execute(QStringLiteral("update KX_WPF_PROG set STARTOPER = :O, DATAROZP = '2025-01-02', UWAGI = 'Uwagi do wersji' where "
                              "ID_WPF_PROG = :W"),
               {{QStringLiteral("O"), adm}, {QStringLiteral("W"), v}});
  DB().commit();
  TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
  OknoWPF okno(dm);
  okno.PageControl1->setCurrentWidget(okno.TabSheet4);
  // Three spaces separate the name from the date.
  EXPECT_EQ(okno.lblSporzadzil->text(), QStringLiteral("ADM Anna Nowak   2025-01-02"));
  EXPECT_EQ(okno.lblZatwierdzil->text(), QStringLiteral("-"));
  EXPECT_EQ(okno.Ed_Uwagi->toPlainText(), QStringLiteral("Uwagi do wersji"));
  // notes written by the rich-text editor are shown formatted, not as their RTF
  DB().execute(QStringLiteral("update KX_WPF_PROG set UWAGI = :U where ID_WPF_PROG = :W"),
               {{QStringLiteral("U"), QStringLiteral("{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Arial;}}\\pard {\\b Pogrubione} uwagi\\par }")},
                {QStringLiteral("W"), v}});
  DB().commit();
  // Going to the versions page and refreshing the list re-reads the notes.
  okno.PageControl1->setCurrentWidget(okno.TabSheet3);
  okno.OdswiezListe(v);
  okno.PageControl1->setCurrentWidget(okno.TabSheet4);
  EXPECT_EQ(okno.Ed_Uwagi->toPlainText().trimmed(), QStringLiteral("Pogrubione uwagi"));
  // Rendering the RTF raised no box.
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace

namespace {

// Page tabs and editing buttons follow the selected version; with no versions, the data pages are
// hidden.
TEST_F(OknoWPFTest, TheExecutionPageAndDebtButtonsFollowTheSelectedVersion) {
  idUchwaly = uchwala(QStringLiteral("PW"), QDate(2025, 6, 30));
  const int otwarta = wersja(idUchwaly);
  const int zatwierdzona = wersja(idUchwaly, 1, true);
  DB().commit();
  TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
  OknoWPF okno(dm);
  struct Przypadek {
    int wersja;
    bool robocza;
  } przypadki[] = {{otwarta, true}, {zatwierdzona, false}};
  for (const Przypadek& p : przypadki) {
    // Moving the qryProg cursor alone updates the window.
    ASSERT_TRUE(dm.qryProg.locate(QStringLiteral("ID_WPF_PROG"), p.wersja));
    const int wykonanie = okno.PageControl1->indexOf(okno.WykonanieTabSheet);
    // The execution page stays the third tab and visible for both versions.
    EXPECT_EQ(wykonanie, 2);
    EXPECT_TRUE(okno.PageControl1->isTabVisible(wykonanie));
    EXPECT_EQ(okno.BtZatw->isEnabled(), p.robocza);
    for (QPushButton* b : {okno.WykonaniePobierzDaneButton, okno.ButtonKopiaWPFdlaNowegoRoku, okno.ButtonKwotaDluguWykRecznie,
                           okno.ButtonKwotaDluguRecznie, okno.btnZapisz})
      EXPECT_EQ(b->isEnabled(), p.robocza) << qPrintable(b->text()) << " " << p.wersja;
    // the following amounts only while the debt row is typed by hand
    EXPECT_FALSE(okno.ButtonKwotaDluguObliczPrawe->isEnabled());
    EXPECT_FALSE(okno.ButtonKwotaDluguWykObliczPrawe->isEnabled());
  }
  // no version at all: no data pages
  DB().execute(QStringLiteral("update KX_WPF_PROG set STATUS = 11, DATAZATW = null"));
  DB().commit();
  okno.OdswiezListe(0);
  EXPECT_TRUE(dm.qryProg.isEmpty());
  for (QWidget* s : {okno.TabSheet4, okno.WykonanieTabSheet, okno.TabSheet1, okno.TabSheet5, okno.TabSheet2})
    EXPECT_FALSE(okno.PageControl1->isTabVisible(okno.PageControl1->indexOf(s)));
  // the rejected ones come back with their box
  okno.CBRejectedP->setChecked(true);
  // The two versions return; approval stays disabled for them.
  EXPECT_EQ(dm.qryProg.rowCount(), 2);
  EXPECT_FALSE(okno.BtZatw->isEnabled());
}

// For budget years 2011 and 2012, the last-execution-year option is only enabled after 2011.
TEST_F(OknoWPFTest, TheLastExecutionYearGoesIntoThePrintOnlyAfter2011) {
  for (const char* rok : {"2011", "2012"}) {
    idUchwaly = uchwala(QStringLiteral("PW"), QDate(QString::fromLatin1(rok).toInt(), 6, 30), QLatin1String(rok));
    wersja(idUchwaly);
    DB().commit();
    TdtmWPF dm(DB(), idUchwaly, QLatin1String(rok));
    OknoWPF okno(dm);
    // Checked before the panel opens; for 2011, opening the panel unchecks and disables it.
    okno.WykonanieR_1NaWPFcheckbox->setChecked(true);
    okno.sbtnUstawWydrukClick();
    EXPECT_FALSE(okno.pnlUstDruk->isHidden());
    const bool po2011 = QLatin1String(rok) == QLatin1String("2012");
    EXPECT_EQ(okno.WykonanieR_1NaWPFcheckbox->isEnabled(), po2011) << rok;
    EXPECT_EQ(okno.WykonanieR_1NaWPFcheckbox->isChecked(), po2011) << rok;
    EXPECT_EQ(okno.OpcjeWydruku().OstatniRokZWykonania, po2011) << rok;
    // without grosze there is nothing to round
    okno.ZaokragloneBezGroszyCheckBox->setChecked(true);
    EXPECT_TRUE(okno.KwotyBezGroszy());
    // Turning off cbxKG unchecks and disables the rounding option, and OpcjeWydruku then reports
    // no rounding.
    okno.cbxKG->setChecked(false);
    EXPECT_FALSE(okno.ZaokragloneBezGroszyCheckBox->isChecked());
    EXPECT_FALSE(okno.ZaokragloneBezGroszyCheckBox->isEnabled());
    EXPECT_FALSE(okno.OpcjeWydruku().KwotyBezGroszy());
    // A second click hides the panel again.
    okno.sbtnUstawWydrukClick();
    EXPECT_TRUE(okno.pnlUstDruk->isHidden());
  }
}

}  // namespace

namespace {

// Read-only follows the current cell. The first key in an indicator marks it typed at once, and
// posting the default value turns its attribute back to 0.
TEST_F(OknoWPFTest, OnlyTypableCellsAreEditableAndATypedDefaultIndicatorIsTheDefaultAgain) {
  wersjaWzorcowa();
  TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
  OknoWPF okno(dm);
  okno.PageControl1->setCurrentWidget(okno.TabSheet1);
  struct Komorka {
    const char* alias;
    const char* rok;
    bool edytowalna;
  } prognoza[] = {{"A110", "2026", true}, {"C100", "2026", false} /* formula */,
                  {"F100", "2026", false} /* no amounts */, {"A110", "KOD", false}};
  // The KOD column is never editable.
  for (const Komorka& k : prognoza) {
    naKomorke(okno.grdPrognoza, dm.memPrognoza, QLatin1String(k.alias), QLatin1String(k.rok));
    EXPECT_EQ(okno.grdPrognoza->isReadOnly(), !k.edytowalna) << k.alias << " " << k.rok;
  }
  okno.PageControl1->setCurrentWidget(okno.TabSheet5);
  // A100 is a sum row, so its indicator cell is read-only.
  naKomorke(okno.grdWskazniki, dm.memWskazniki, QStringLiteral("A100"), QStringLiteral("2027"));
  EXPECT_TRUE(okno.grdWskazniki->isReadOnly());
  naKomorke(okno.grdWskazniki, dm.memWskazniki, QStringLiteral("A110"), QStringLiteral("2027"));
  EXPECT_FALSE(okno.grdWskazniki->isReadOnly());

  // the first keystroke marks the cell typed, before any value
  db::Dataset& t = dm.memWskazniki;
  // The keystroke puts the row into edit and sets ATTR_2027 to -1 before any value arrives.
  klawisz(okno.grdWskazniki, QStringLiteral("1"));
  EXPECT_TRUE(t.isEditing());
  EXPECT_EQ(t.fieldByName(QStringLiteral("ATTR_2027")).value().toInt(), -1);
  struct Wpis {
    const char* wartosc;
    int atrybut;
  } wpisy[] = {{"100", 0}, {"101.5", -1}};
  // 100, the default, resets the attribute to 0, and 101.5 keeps -1. When a post has ended
  // editing, the row is re-entered with -1, as the keystroke does.
  for (const Wpis& w : wpisy) {
    if (!t.isEditing()) {
      t.edit();
      t.fieldByName(QStringLiteral("ATTR_2027")).setValue(-1);
    }
    t.fieldByName(QStringLiteral("2027")).setValue(QVariant::fromValue(kwota(w.wartosc)));
    t.post();
    EXPECT_EQ(t.fieldByName(QStringLiteral("ATTR_2027")).value().toInt(), w.atrybut) << w.wartosc;
  }
  EXPECT_TRUE(dm.JestZmieniony());
  // No box was raised.
  EXPECT_TRUE(boxes.shown().empty());
}

// An approved version: the grids are read-only on every data page and saving is disabled.
TEST_F(OknoWPFTest, AVersionThatIsNotWorkingIsReadOnlyOnEveryPage) {
  idUchwaly = uchwala(QStringLiteral("PW"), QDate(2025, 6, 30));
  wersja(idUchwaly, 1, true);
  DB().commit();
  TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
  OknoWPF okno(dm);
  okno.PageControl1->setCurrentWidget(okno.TabSheet1);
  naKomorke(okno.grdPrognoza, dm.memPrognoza, QStringLiteral("A110"), QStringLiteral("2026"));
  EXPECT_TRUE(okno.grdPrognoza->isReadOnly());
  okno.PageControl1->setCurrentWidget(okno.TabSheet5);
  naKomorke(okno.grdWskazniki, dm.memWskazniki, QStringLiteral("A110"), QStringLiteral("2027"));
  EXPECT_TRUE(okno.grdWskazniki->isReadOnly());
  okno.PageControl1->setCurrentWidget(okno.WykonanieTabSheet);
  EXPECT_TRUE(okno.WykonanieGrid->isReadOnly());
  EXPECT_FALSE(okno.btnZapisz->isEnabled());
}

}  // namespace

namespace {

// Approving a changed version asks one combined question and saves before approving.
TEST_F(OknoWPFTest, ApprovingAChangedVersionSavesItFirst) {
  const int v = wersjaWzorcowa();
  TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
  OknoWPF okno(dm);
  okno.PageControl1->setCurrentWidget(okno.TabSheet1);
  ASSERT_TRUE(dm.UstawKwote(QStringLiteral("A110"), 2027, kwota("777")));
  // No on leaving the page keeps the typed amount in the module, and the approval saves it.
  boxes.answer(MsgButton::No);  // not on leaving the page
  okno.PageControl1->setCurrentWidget(okno.TabSheet3);
  boxes.answer(MsgButton::Yes);
  okno.BtZatwClick();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text,
            QStringLiteral("Czy chcesz zapisać dokonane zmiany w bazie danych i zatwierdzić wybraną prognozę?"));
  // The rollback shows that the save and the approval were committed.
  DB().rollback();
  EXPECT_TRUE(zapisane(v).contains(QStringLiteral("WART|A110|2027|777")));
  EXPECT_FALSE(DB().value(QStringLiteral("select DATAZATW from KX_WPF_PROG where ID_WPF_PROG = :W"), {{QStringLiteral("W"), v}})
                   .isNull());
  EXPECT_EQ(dm.qryProg.fieldByName(QStringLiteral("C_STATUS")).value().toString(), QStringLiteral("zatwierdzony"));
  // Once approved, approval is disabled and verification enabled.
  EXPECT_FALSE(okno.BtZatw->isEnabled());
  EXPECT_TRUE(okno.BtWeryf->isEnabled());
}

}  // namespace

namespace {

// With only a KX act, PokazWPF shows "Brak uchwał" and creates no version.
TEST_F(OknoWPFTest, WithoutAForecastResolutionTheMenuEntryOnlyTellsSo) {
  uchwala(QStringLiteral("KX"), QDate(2025, 1, 10));  // a budget act is no forecast act
  DB().commit();
  // Reopening the queries picks up the act just committed.
  if (!dm().qryLata.isActive()) dm().qryLata.open();
  dm().qryUchwalyWPF.close();
  dm().qryUchwalyWPF.open();
  boxes.answer(MsgButton::Ok);
  fmWPF::PokazWPF();
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Brak uchwał")});
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from KX_WPF_PROG")).toInt(), 0);
}

}  // namespace

namespace {

// Editing the end year on the versions page reloads the version with the new range on the next
// data page.
TEST_F(OknoWPFTest, EditingTheYearsReloadsTheVersionOnTheNextDataPage) {
  const int v = wersjaWzorcowa();
  TdtmWPF dm(DB(), idUchwaly, QStringLiteral("2025"));
  OknoWPF okno(dm);
  okno.PageControl1->setCurrentWidget(okno.TabSheet1);
  EXPECT_EQ(dm.RokDo(), 2030);
  okno.PageControl1->setCurrentWidget(okno.TabSheet3);
  okno.BandEditP->setChecked(true);
  EXPECT_EQ(okno.dbeDoEdit->text(), QStringLiteral("2030"));
  okno.dbeDoEdit->setText(QStringLiteral("2027"));
  // Button2Click stores the edited years and closes the band.
  okno.Button2Click();
  EXPECT_FALSE(okno.BandEditP->isChecked());
  EXPECT_EQ(dm.qryProg.fieldByName(QStringLiteral("ROK_DO")).value().toString().trimmed(), QStringLiteral("2027"));
  okno.PageControl1->setCurrentWidget(okno.TabSheet1);
  EXPECT_EQ(dm.RokDo(), 2027);
  // The 2028 column is gone from the grid.
  EXPECT_EQ(okno.grdPrognoza->columnOf(QStringLiteral("2028")), -1);
  EXPECT_GE(okno.grdPrognoza->columnOf(QStringLiteral("2027")), 0);
  DB().rollback();
  // After the rollback, the stored 2028 amount of 1030 is gone while 2027's 1020 remains.
  EXPECT_FALSE(zapisane(v).contains(QStringLiteral("WART|A110|2028|1030")));
  EXPECT_TRUE(zapisane(v).contains(QStringLiteral("WART|A110|2027|1020")));
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace

namespace {

// The Ministry document's dialog reads the version through the module the window has open.
TEST_F(OknoWPFTest, TheMenuEntryLendsItsModuleToTheMinistryDialogWhileTheWindowIsOpen) {
  wersjaWzorcowa();
  // Makes sure budget year 2025 exists, so qryLata can be positioned on it.
  DB().execute(QStringLiteral("UPDATE OR INSERT INTO KX_LATA (ROKB) VALUES ('2025') MATCHING (ROKB)"));
  DB().commit();
  dm().qryLata.close();
  dm().qryLata.open();
  ASSERT_TRUE(dm().qryLata.locate(QStringLiteral("ROKB"), QStringLiteral("2025")));
  dm().qryUchwalyWPF.close();
  dm().qryUchwalyWPF.open();
  ASSERT_FALSE(dm().qryUchwalyWPF.isEmpty());
  TdtmWPF* wOknie = nullptr;
  bool zamknieto = false;
  QTimer zegar;  // the window may process events before it is shown
  // Fires inside PokazWPF's modal loop. It records the module dtmWPF() returns while the window is
  // open, then closes the window once.
  QObject::connect(&zegar, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget(); w && !zamknieto) {
      wOknie = dtmWPF();
      zamknieto = true;
      w->close();
    }
  });
  zegar.start(10);
  fmWPF::PokazWPF();
  zegar.stop();
  EXPECT_TRUE(zamknieto);
  EXPECT_NE(wOknie, nullptr);
  // After return, dtmWPF() is null again.
  EXPECT_EQ(dtmWPF(), nullptr);
}

}  // namespace
