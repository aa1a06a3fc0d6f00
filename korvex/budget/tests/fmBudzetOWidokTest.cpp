// The overall budget window beside its version workflow: the status boxes of both lists, the
// warning on leaving unsaved marks, the colours of the version list and of the final-version
// panel, "w groszach" with its ini key, the greyed columns of a level, the rule of the page of
// start-of-year states and the administrator's tools.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <optional>

#include "korvex/budget/fmBudzetOStany.h"
#include "korvex/budget/fmBudzetOWidok.h"
#include "korvex/budget/tests/OknoBudzetuOTestowe.h"
#include "korvex/shell/Sesja.h"
#include "platform/gui/DbGrid.h"

namespace {

using kxtest::OknoBudzetuO;

// Walks the dataset from first to eof and collects the named field as integers. It then rewinds to
// the first record, so the dataset is not left past its end for the window or a later check. An
// empty dataset gives an empty list.
QList<int> liczby(db::Dataset& ds, const char* pole) {
  QList<int> out;
  for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(QString::fromLatin1(pole)).asInteger();
  ds.first();
  return out;
}

// Works like liczby but collects text, trimmed so that padded codes compare equal to plain ones
// such as "A".
QStringList teksty(db::Dataset& ds, const char* pole) {
  QStringList out;
  for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(QString::fromLatin1(pole)).asString().trimmed();
  ds.first();
  return out;
}

// Reads one role of the grid's model at the given row, in the column the grid maps the field name
// to. When no value is set for that role the QVariant is invalid, and the tests read that as "no
// colour set".
QVariant rola(gui::DbGrid* g, int wiersz, const char* pole, int rola) {
  return g->model()->data(g->model()->index(wiersz, g->columnOf(QString::fromLatin1(pole))), rola);
}

class WidokBudzetuO : public OknoBudzetuO {
 protected:
  // The session's ini file name is put back to WIN.INI after each test because
  // GroszeFollowTheIniAndChangeOnlyTheDisplay points it at a file inside a QTemporaryDir, which is
  // deleted when that directory goes out of scope.
  void TearDown() override {
    Sesja().Ini.setFileName(QStringLiteral("WIN.INI"));
    OknoBudzetuO::TearDown();
  }
  // The unit-plan page entered and the organ's plan computed from the version's plans.
  void licz(TfrmBudzetO& f) {
    // The plan-organ computation is started from the unit-plan page. The test expects the click to
    // switch the window to tabPlanO.
    f.pgCtrl0->setCurrentWidget(f.tabPlanyJ);
    f.btnLicz->click();
    ASSERT_EQ(f.pgCtrl0->currentWidget(), f.tabPlanO);
  }
};

// Four versions of act 2 are created: working 1, final 2, archived 3, and working 4, which then
// gets an approval date. After each change of the status boxes and the "zakończone" radio group,
// Zastosuj must refilter qryBudzetO to exactly the listed version numbers. For example, all three
// status boxes with "zakończone" keep only 4, the one version with DATAZATW.
TEST_F(WidokBudzetuO, StatusBoxesChooseTheVersionsShown) {
  zalogujZPrawami({QStringLiteral("P_BO")});
  wersjaO(2, 1, 1, {});
  wersjaO(2, 0, 2, {});
  wersjaO(2, 10, 3, {});
  const int zatw = wersjaO(2, 1, 4, {});
  sql(QStringLiteral("UPDATE KX_BUDZET_O SET DATAZATW = '2024-03-02' WHERE IDSPRAW = :S"), {{QStringLiteral("S"), zatw}});
  wersja(jednostka(QStringLiteral("B")), 2, 10, 1, 5);  // an archived unit plan
  const struct {
    bool ost, rob, arch;
    int zak;  // "wszystkie", "zakończone", "niezakończone"
    QList<int> wersje;
  } przypadki[] = {
      {true, true, false, 0, {1, 2, 4}}, {false, false, true, 0, {3}}, {true, true, true, 1, {4}},
      {false, true, false, 2, {1}},      {true, false, false, 0, {2}},
  };
  // The window opens with final and working versions shown and no "zakończone" filter, the same as
  // the first table row.
  okno(2, [&](TfrmBudzetO& f) {
    EXPECT_EQ(liczby(f.M().qryBudzetO, "WERSJA"), (QList<int>{1, 2, 4}));  // as opened
    for (const auto& p : przypadki) {
      f.cbWerOst->setChecked(p.ost);
      f.cbWerRob->setChecked(p.rob);
      f.cbWerArch->setChecked(p.arch);
      // rgProjZak is indexed in the order given in the comment on zak, so 0 picks "wszystkie".
      f.rgProjZak[p.zak]->setChecked(true);
      f.btnZastosuj->click();
      EXPECT_EQ(liczby(f.M().qryBudzetO, "WERSJA"), p.wersje) << p.ost << p.rob << p.arch << p.zak;
    }
    // the unit plans of the final version 2: archived ones only when asked for
    f.pgCtrl0->setCurrentWidget(f.tabPlanyJ);
    // With the archived box off, B's plan of status 10 is left out. Ticking cbJedArch and applying
    // adds it after A.
    EXPECT_EQ(teksty(f.M().memPlanyJ, "KOD_JB"), QStringList{QStringLiteral("A")});
    f.cbJedArch->setChecked(true);
    f.btnZastosujJ->click();
    EXPECT_EQ(teksty(f.M().memPlanyJ, "KOD_JB"), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  });
}

// planK is located in memPlanyJ before each PrzelaczPlan, so the mark toggled is always on that
// plan.
TEST_F(WidokBudzetuO, LeavingTheUnitPlansWithUnsavedMarksAsks) {
  zalogujZPrawami({QStringLiteral("P_BO")});
  wersjaO(2, 1, 1, {});
  okno(2, [&](TfrmBudzetO& f) {
    auto przelacz = [&] {
      ASSERT_TRUE(f.M().memPlanyJ.locate(QStringLiteral("IDSPRAW"), planK));
      f.PrzelaczPlan();
    };
    // step: what is done on the unit-plan page, the answer given, the page left for and the
    // page then current, the number of questions asked so far
    const struct {
      const char* opis;
      int zmiany;  // marks inverted before leaving
      bool zapisz;
      std::optional<gui::MsgButton> odpowiedz;
      QWidget* po;
      size_t pytan;
    } kroki[] = {
        {"nothing changed", 0, false, std::nullopt, f.tabPlany, 0},
        {"marked and unmarked, No keeps the page", 2, false, gui::MsgButton::No, f.tabPlanyJ, 1},
        {"Yes gives the marks up", 0, false, gui::MsgButton::Yes, f.tabPlany, 2},
        {"the marks read again", 0, false, std::nullopt, f.tabPlany, 2},
        {"stored marks", 1, true, std::nullopt, f.tabPlany, 2},
    };
    // Each step returns to the unit-plan page only if it is not already there; after "No" the page
    // is still current. An answer is queued before the page change that raises the box. Step two
    // asks even though the two toggles leave the mark as stored, so any toggle counts as a change.
    // Step four asks nothing, because "Yes" dropped the changes. After Zapisz, leaving asks
    // nothing.
    for (const auto& k : kroki) {
      if (f.pgCtrl0->currentWidget() != f.tabPlanyJ) f.pgCtrl0->setCurrentWidget(f.tabPlanyJ);
      for (int i = 0; i < k.zmiany; ++i) przelacz();
      if (k.zapisz) f.btnZapisz->click();
      if (k.odpowiedz) boxes.answer(*k.odpowiedz);
      f.pgCtrl0->setCurrentWidget(f.tabPlany);
      EXPECT_EQ(f.pgCtrl0->currentWidget(), k.po) << k.opis;
      ASSERT_EQ(boxes.shown().size(), k.pytan) << k.opis;
    }
    // The warning text separates its lines with a carriage return, not a newline.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("UWAGA\rDokonano zmian w przypisaniu")));
  });
}

// An act without a version refuses the switch to the unit-plan page and stays on tabPlany. It does
// this silently: no box is shown in either pass. The version is created only in the second pass,
// so the order false, true matters.
TEST_F(WidokBudzetuO, ThePlansPageIsLeftOnlyWhenTheActHasAVersion) {
  zalogujZPrawami({QStringLiteral("P_BO")});
  for (const bool wersja : {false, true}) {
    if (wersja) wersjaO(2, 1, 1, {});
    okno(2, [&](TfrmBudzetO& f) {
      ASSERT_EQ(f.pgCtrl0->currentWidget(), f.tabPlany);
      f.pgCtrl0->setCurrentWidget(f.tabPlanyJ);
      EXPECT_EQ(f.pgCtrl0->currentWidget(), wersja ? f.tabPlanyJ : f.tabPlany) << wersja;
    });
  }
  EXPECT_TRUE(boxes.shown().empty());
}

// StylWersji fills the CellStyle from the status, the approval flag, the empty-date flag and the
// palette. selected is set first because a final version changes colours when selected. An invalid
// QColor in the table means the style leaves that colour unset. For example, a working version
// without a date gets text in the Base colour, and only an approved working or adopted version
// (status 9) is bold.
TEST_F(WidokBudzetuO, VersionListColours) {
  QPalette paleta;
  const struct {
    const char* opis;
    int status;
    bool zatwierdzona, pustaData, wybrana;
    QColor tlo, tekst;
    bool gruba;
  } przypadki[] = {
      {"working, no approval date", 1, false, true, false, {}, paleta.color(QPalette::Base), false},
      {"working, approved", 1, true, false, false, {}, {}, true},
      {"archived", 10, false, false, false, {}, paleta.color(QPalette::Disabled, QPalette::WindowText), false},
      {"final", 0, false, false, false, QColor(Qt::yellow), QColor(Qt::red), false},
      {"final, selected", 0, false, false, true, QColor(Qt::blue), QColor(Qt::yellow), false},
      {"adopted and approved", 9, true, false, false, {}, {}, true},
  };
  for (const auto& p : przypadki) {
    gui::CellStyle s;
    s.selected = p.wybrana;
    fmBudzetO::StylWersji(p.status, p.zatwierdzona, p.pustaData, paleta, s);
    EXPECT_EQ(s.background, p.tlo) << p.opis;
    EXPECT_EQ(s.foreground, p.tekst) << p.opis;
    EXPECT_EQ(s.bold, p.gruba) << p.opis;
  }
  // in the grid: the final version, not current, on yellow with red text
  wersjaO(2, 1, 1, {});
  wersjaO(2, 0, 2, {});
  okno(2, [&](TfrmBudzetO& f) {
    EXPECT_EQ(rola(f.gridWersje, 1, "WERSJA", Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_EQ(rola(f.gridWersje, 1, "WERSJA", Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(rola(f.gridWersje, 0, "WERSJA", Qt::BackgroundRole).isValid());
  });
}

// Unit B gets two working plans, versions 1 and 3, of act 2. In the panel, row 1 shows "3" under
// RobVer and a red Ostat cell, while its KOD_JB stays uncoloured. Row 0 shows a tick under Ostat,
// "-" for a working version, and no colour.
TEST_F(WidokBudzetuO, FinalVersionPanelMarksUnitsWithoutAFinalVersion) {
  zalogujZPrawami({QStringLiteral("P_BO")});
  const int b = jednostka(QStringLiteral("B"));
  wersja(b, 2, 1, 1, 5);
  wersja(b, 2, 1, 3, 5);
  const int o = wersjaO(2, 1, 1, {});
  okno(2, [&](TfrmBudzetO& f) {
    f.pgCtrl0->setCurrentWidget(f.tabPlanyJ);
    EXPECT_FALSE(f.PanelVer->isVisibleTo(&f));
    f.btnPokazWersje->click();
    ASSERT_TRUE(f.PanelVer->isVisibleTo(&f));
    ASSERT_EQ(f.RxDBGrid3->model()->rowCount(), 2);
    EXPECT_EQ(rola(f.RxDBGrid3, 0, "Ostat", Qt::DisplayRole).toString(), QStringLiteral("✓"));
    EXPECT_EQ(rola(f.RxDBGrid3, 0, "RobVer", Qt::DisplayRole).toString().trimmed(), QStringLiteral("-"));
    EXPECT_FALSE(rola(f.RxDBGrid3, 0, "Ostat", Qt::BackgroundRole).isValid());
    EXPECT_EQ(rola(f.RxDBGrid3, 1, "RobVer", Qt::DisplayRole).toString().trimmed(), QStringLiteral("3"));
    EXPECT_EQ(rola(f.RxDBGrid3, 1, "Ostat", Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(rola(f.RxDBGrid3, 1, "KOD_JB", Qt::BackgroundRole).isValid());
    // BitBtn4 hides the panel again.
    f.BitBtn4->click();
    EXPECT_FALSE(f.PanelVer->isVisibleTo(&f));
  });
  // an adopted version offers neither the panel nor the status box
  sql(QStringLiteral("UPDATE KX_BUDZET_O SET STATUS = 9 WHERE IDSPRAW = :S"), {{QStringLiteral("S"), o}});
  // Once the version has status 9, the unit-plan page hides the panel button, the unit status box
  // and btnSetAll.
  okno(2, [&](TfrmBudzetO& f) {
    f.pgCtrl0->setCurrentWidget(f.tabPlanyJ);
    EXPECT_FALSE(f.btnPokazWersje->isVisibleTo(&f));
    EXPECT_FALSE(f.gbProjektyJ->isVisibleTo(&f));
    EXPECT_FALSE(f.btnSetAll->isVisibleTo(&f));
  });
}

// planK's positions are set to 1250.5. The test expects the window to add this to the plan before
// the act, 1000, so PlanZm is 2250.50. Each case writes a fresh ini with CRLF line ends; a null
// entry leaves only the section header. A missing key behaves like "NO".
TEST_F(WidokBudzetuO, GroszeFollowTheIniAndChangeOnlyTheDisplay) {
  zalogujZPrawami({QStringLiteral("P_BO")});
  sql(QStringLiteral("UPDATE KX_BUDZET_J_POZ SET WARTOSC = 1250.5 WHERE IDSPRAW = :S"), {{QStringLiteral("S"), planK}});
  wersjaO(2, 1, 1, {planK});
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("Korvex.ini"));
  const struct {
    const char* zapisane;  // [Settings] BOrg_gr_scr, nullptr: missing
    bool grosze;
  } przypadki[] = {{"YES", true}, {"NO", false}, {nullptr, false}};
  for (const auto& p : przypadki) {
    QFile plik(ini);
    ASSERT_TRUE(plik.open(QIODevice::WriteOnly));
    plik.write(p.zapisane ? QByteArray("[Settings]\r\nBOrg_gr_scr=") + p.zapisane + "\r\n" : QByteArray("[Settings]\r\n"));
    plik.close();
    Sesja().Ini.setFileName(ini);
    okno(2, [&](TfrmBudzetO& f) {
      EXPECT_EQ(f.cbGroszeScr->isChecked(), p.grosze) << p.zapisane;
      licz(f);
      f.rbWy->setChecked(true);
      db::Dataset& q = f.M().qryBOrgPar;
      ASSERT_EQ(q.recordCount(), 1);
      // the plan before the act 1000 and the change 1250.50
      EXPECT_EQ(q.fieldByName(QStringLiteral("PlanZm")).displayText().trimmed(),
                p.grosze ? QStringLiteral("2 250,50") : QStringLiteral("2 251"));
      f.cbGroszeScr->setChecked(!p.grosze);
      EXPECT_EQ(q.fieldByName(QStringLiteral("PlanZm")).displayText().trimmed(),
                !p.grosze ? QStringLiteral("2 250,50") : QStringLiteral("2 251"));
      EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("PlanZm")).asFloat(), 2250.5);
    });
    // The file is read after okno returns. It must hold the opposite of the starting setting, so
    // the toggled box is written back to BOrg_gr_scr, and a missing key becomes "YES".
    TProfile odczyt;
    odczyt.setFileName(ini);
    odczyt.setSection(QStringLiteral("Settings"));
    odczyt.setEntry(QStringLiteral("BOrg_gr_scr"));
    EXPECT_EQ(odczyt.Text(), p.grosze ? QStringLiteral("NO") : QStringLiteral("YES")) << p.zapisane;
  }
}

// For each level, the grid's row 0 is scanned over the five key columns. A column counts as grey
// only when its background equals the palette's Button colour. rbD greys the four columns after
// DZIAL, rbR three, rbP only KOD_Z, and rbZ none.
TEST_F(WidokBudzetuO, LevelsGreyTheColumnsTheyDoNotCarryAndKeepTheCorrectionsColumns) {
  zalogujZPrawami({QStringLiteral("P_BO")});
  wersjaO(2, 1, 1, {planK});
  okno(2, [&](TfrmBudzetO& f) {
    licz(f);
    f.rbWy->setChecked(true);
    const QColor szary = f.palette().color(QPalette::Button);
    const struct {
      QRadioButton* poziom;
      QStringList szare;
    } przypadki[] = {
        {f.rbD, {QStringLiteral("ROZDZIAL"), QStringLiteral("PAR"), QStringLiteral("PAR4"), QStringLiteral("KOD_Z")}},
        {f.rbR, {QStringLiteral("PAR"), QStringLiteral("PAR4"), QStringLiteral("KOD_Z")}},
        {f.rbP, {QStringLiteral("KOD_Z")}},
        {f.rbZ, {}},
    };
    for (const auto& p : przypadki) {
      p.poziom->setChecked(true);
      // The check needs a row. With none, every role would be invalid, the grey list would be
      // empty, and the rbZ case would pass without testing anything.
      ASSERT_GT(f.GridPar->model()->rowCount(), 0);
      QStringList szare;
      for (const char* pole : {"DZIAL", "ROZDZIAL", "PAR", "PAR4", "KOD_Z"}) {
        const QVariant tlo = rola(f.GridPar, 0, pole, Qt::BackgroundRole);
        if (tlo.isValid() && tlo.value<QBrush>().color() == szary) szare << QString::fromLatin1(pole);
      }
      EXPECT_EQ(szare, p.szare) << p.poziom->text().toStdString();
      // a correction shows the change and hides last year's plan and the expected execution
      for (const char* pole : {"PlanUb", "U_B", "PlanWyk", "Wyk_P"})
        EXPECT_TRUE(f.GridPar->isColumnHidden(f.GridPar->columnOf(QString::fromLatin1(pole)))) << pole;
      for (const char* pole : {"Zwiekszenie", "Zmniejszenie", "Z_P", "PlanZm"})
        EXPECT_FALSE(f.GridPar->isColumnHidden(f.GridPar->columnOf(QString::fromLatin1(pole)))) << pole;
    }
  });
}

// Unit B gets a plan of status 0 whose VAL_R1 is 300, a start-of-year state. PokazStanyPoczatkowe
// must be true only when the version number is not 0 and one of its plans has such a state.
// Version 0 containing that same plan still gets no page.
TEST_F(WidokBudzetuO, StartOfYearPageOnlyForAVersionWithUndistributedStates) {
  zalogujZPrawami({QStringLiteral("P_BO")});
  const int b = jednostka(QStringLiteral("B"));
  const int planBk = wersja(b, 2, 0, 1, 10);
  sql(QStringLiteral("UPDATE KX_BUDZET_J SET VAL_R1 = 300 WHERE IDSPRAW = :S"), {{QStringLiteral("S"), planBk}});
  const struct {
    const char* opis;
    int numer;
    QList<int> plany;
    bool strona;
  } przypadki[] = {
      {"includes a plan with a state", 1, {planK, planBk}, true},
      {"only plans without a state", 2, {planK}, false},
      {"version numbered 0", 0, {planBk}, false},
      {"no plans", 3, {}, false},
  };
  QList<int> wersje;
  for (const auto& p : przypadki) {
    wersje << wersjaO(2, 1, p.numer, p.plany);
    // Versions are collected in table order, so wersje[i] matches przypadki[i] in the window loop
    // below.
    EXPECT_EQ(fmBudzetO::PokazStanyPoczatkowe(DB(), wersje.last(), p.numer), p.strona) << p.opis;
  }
  // Moving qryBudzetO to each version must show or hide TabSheet2 by the same rule the static
  // function gives.
  okno(2, [&](TfrmBudzetO& f) {
    for (int i = 0; i < wersje.size(); ++i) {
      ASSERT_TRUE(f.M().qryBudzetO.locate(QStringLiteral("IDSPRAW"), wersje[i]));
      EXPECT_EQ(f.pgCtrl0->isTabVisible(f.pgCtrl0->indexOf(f.TabSheet2)), przypadki[i].strona) << przypadki[i].opis;
    }
  });
}

// The SQL tools on tabDruk stay hidden unless the test arguments hold "RaderOz". With it,
// btnPokazQq shows the chosen statement's SQL followed by one "NAME:=value" line per parameter,
// closed by a comment rule. Label51 shows the dataset's state.
TEST_F(WidokBudzetuO, AdministratorsStatementViewRunsNothingTyped) {
  zalogujZPrawami({QStringLiteral("P_BO")});
  wersjaO(2, 1, 1, {planK});
  okno(2, [&](TfrmBudzetO& f) { EXPECT_FALSE(f.scrlMaxSQL->isVisibleTo(f.tabDruk)); });
  fmBudzetO::ArgumentyTestowe() = QStringList{QStringLiteral("RaderOz")};
  okno(2, [&](TfrmBudzetO& f) {
    EXPECT_TRUE(f.scrlMaxSQL->isVisibleTo(f.tabDruk));
    licz(f);
    f.cbqq->setCurrentIndex(int(fmBudzetO::NazwyZapytan().indexOf(QStringLiteral("qryBOsumy"))));
    f.findChild<QPushButton*>(QStringLiteral("btnPokazQq"))->click();
    EXPECT_EQ(f.Label51->text(), QStringLiteral("ACTIVE"));
    const QStringList linie = f.Memo1->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(f.Memo1->toPlainText().startsWith(f.M().qryBOsumy.sql()));
    EXPECT_TRUE(linie.contains(QStringLiteral("ROK:=2024")));
    EXPECT_TRUE(linie.contains(QStringLiteral("ID_UCHWALY:=2")));
    EXPECT_TRUE(linie.contains(QStringLiteral("DATAH:=2024-03-01")));
    EXPECT_EQ(linie.last(), QStringLiteral("--------------------*/"));
    // The number of versions is taken before the typed names, to show afterwards that no typed
    // text ran as a statement.
    const int wersji = jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O")).toInt();
    const struct {
      const char* wpisane;
      const char* poczatek;
    } wpisy[] = {
        {"qrybudzeto", "SELECT"},
        {"qryBO", "Brak zapytania: qryBO"},
        {"qryBudzetO; DELETE FROM KX_BUDZET_O", "Brak zapytania: qryBudzetO; DELETE FROM KX_BUDZET_O"},
    };
    // The typed name is matched case-insensitively ("qrybudzeto" shows SELECT) but never by prefix
    // ("qryBO"). Text with an appended statement is reported whole as unknown. After the last,
    // unknown name, Label51 is empty.
    for (const auto& w : wpisy) {
      f.Edit1->setText(QString::fromLatin1(w.wpisane));
      f.findChild<QPushButton*>(QStringLiteral("btnPokazEdit1"))->click();
      EXPECT_TRUE(f.Memo1->toPlainText().trimmed().startsWith(QString::fromLatin1(w.poczatek), Qt::CaseInsensitive))
          << w.wpisane;
    }
    EXPECT_TRUE(f.Label51->text().isEmpty());
    EXPECT_EQ(jedna(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_O")).toInt(), wersji);
    // the trace: a rule when ticked, then the time of each statement opened for the prints
    f.M().tblTypyJB.close();
    f.OtworzZapytanie(f.M().tblTypyJB);
    EXPECT_TRUE(f.Memo2->toPlainText().isEmpty());
    f.cbTrace->click();
    f.M().tblTypyJB.close();
    f.OtworzZapytanie(f.M().tblTypyJB);
    f.cbTrace->click();  // off: a rule again, and nothing timed
    f.OtworzZapytanie(f.M().tblTypyJB);
    const QStringList slad = f.Memo2->toPlainText().split(QLatin1Char('\n'));
    const QString kreska(70, QLatin1Char('-'));
    ASSERT_EQ(slad.size(), 4);
    EXPECT_EQ(slad[0], kreska);
    EXPECT_TRUE(slad[1].startsWith(QStringLiteral("tblTypyJB: ")));
    EXPECT_EQ(slad[2], QString());
    EXPECT_EQ(slad[3], kreska);
    // btnMemo swaps the visible memo in scrlMaxSQL from Memo1 to Memo2.
    f.findChild<QPushButton*>(QStringLiteral("btnMemo"))->click();
    EXPECT_TRUE(f.Memo2->isVisibleTo(f.scrlMaxSQL));
    EXPECT_FALSE(f.Memo1->isVisibleTo(f.scrlMaxSQL));
  });
}

// TLicznikProjektanta counts clicks. Three ordinary clicks leave it at 3, and ZadanoProjektanta
// then answers false without resetting it. Four clicks make it answer true and reset it to 0. An
// administrator's single click calls the print at once, which sees the counter at 4; the counter
// then reads 5.
TEST_F(WidokBudzetuO, DesignerCounterOnlyAsksThePreview) {
  // clicks (administrator or not) and the counts that follow; then whether a print asks for
  // the designer and the count after it
  const struct {
    const char* opis;
    std::vector<bool> kliki;
    int druki;  // prints started by the clicks
    int licznik;
    bool zadano;
    int potem;
  } przypadki[] = {
      {"three clicks", {false, false, false}, 0, 3, false, 3},
      {"four clicks", {false, false, false, false}, 0, 4, true, 0},
      {"administrator's click prints at once", {true}, 1, 5, true, 0},
  };
  for (const auto& p : przypadki) {
    fmBudzetO::TLicznikProjektanta l;
    int druki = 0;
    int licznikPrzyDruku = -1;
    for (bool admin : p.kliki)
      l.Klik(admin, [&] {
        ++druki;
        // The counter is captured inside the print callback to show its value at the moment of
        // printing, which differs from its value after Klik returns.
        licznikPrzyDruku = l.Licznik;
      });
    EXPECT_EQ(druki, p.druki) << p.opis;
    if (p.druki) {
      EXPECT_EQ(licznikPrzyDruku, 4) << p.opis;
    }
    EXPECT_EQ(l.Licznik, p.licznik) << p.opis;
    EXPECT_EQ(l.ZadanoProjektanta(), p.zadano) << p.opis;
    EXPECT_EQ(l.Licznik, p.potem) << p.opis;
  }
  // in the window: double clicks on the picture count; outside the hidden mode they print nothing
  wersjaO(2, 1, 1, {planK});
  okno(2, [&](TfrmBudzetO& f) {
    int druki = 0;
    // The print is replaced by a counter, so a double click that printed would be seen here
    // instead of opening a print.
    f.FDrukujRoboczy = [&] { ++druki; };
    for (int i = 0; i < 4; ++i) {
      // Local and global positions are both (2, 2), inside Image1. sendEvent delivers the event
      // synchronously to the picture.
      QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
      QApplication::sendEvent(f.Image1, &e);
    }
    EXPECT_EQ(f.FProjektant.Licznik, 4);
    EXPECT_EQ(druki, 0);
  });
}

}  // namespace
