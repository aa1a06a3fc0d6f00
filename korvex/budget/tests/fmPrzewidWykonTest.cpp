// The execution window offscreen: its modes, the opening at a unit, the administrator's "!" and
// the question about unsaved positions.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include "korvex/budget/Wejscia.h"
#include "korvex/budget/fmPWykDruk.h"
#include "korvex/budget/fmPrzewidWykon.h"
#include "korvex/budget/fmSzacowanie.h"
#include "korvex/budget/tests/PrzewidWykonTestowe.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"

namespace {

using kxtest::PrzewidWykonDbTest;

// Dictionaries are held for the life of every window. boxes answers message boxes from a queue and
// records each box that was shown.
class OknoPrzewidWykon : public PrzewidWykonDbTest {
 protected:
  void SetUp() override {
    PrzewidWykonDbTest::SetUp();
    slowniki = std::make_unique<dmSlwB::Trzymanie>();
  }
  void TearDown() override {
    // The window hook is cleared before the dictionaries and the database go, so a later test
    // never runs this test's lambda.
    fmPrzewidWykon::UstawPokaz({});
    slowniki.reset();
    PrzewidWykonDbTest::TearDown();
  }
  // A header of 30 June for every unit at 100 % of the plan, committed.
  int naglowek() {
    // The module is opened only to create the header and is released again. The returned id lets a
    // test read back the stored positions.
    EXPECT_TRUE(dmPrzewidWykon::OtworzDtmPrzewidWykon());
    dtmPrzewidWykon()->OtworzNaglowki(0);
    const int id = dtmPrzewidWykon()->NoweWykonanie(1, QDate(2024, 6, 30), 100, false, 0);
    dmPrzewidWykon::ZwolnijDtmPrzewidWykon();
    return id;
  }
  std::unique_ptr<dmSlwB::Trzymanie> slowniki;
  gui::ScriptedMessageBoxes boxes;
};

// Each mode is opened through PokazWykonanie, and the hook runs while the window is shown. After
// the call returns, both the module and the window globals are null. Only mode 0 lists the header
// made by naglowek.
TEST_F(OknoPrzewidWykon, EveryModeOpensWithItsTitles) {
  naglowek();
  struct Przypadek {
    int tryb;
    const char *tytul, *strona, *zatw;
    int naglowkow;  // kinds 1, 2 / 2, 3 / 4
  };
  const Przypadek przypadki[] = {{0, "Przewidywane Wykonanie", "Wykonania jednstkowe", "Zatwierdź wykonanie", 1},
                                 {1, "Wykonanie", "Wykonania jednstkowe", "Zatwierdź wykonanie", 0},
                                 {2, "Doduduvarorez", "Doduduvarorez jednstkowe", "Zatwierdź zaangazowanie", 0}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.tytul);
    bool pokazane = false;
    fmPrzewidWykon::UstawPokaz([&](TfrmPrzewidWykon& f) {
      pokazane = true;
      EXPECT_EQ(f.windowTitle(), QString::fromUtf8(p.tytul));
      EXPECT_EQ(f.pgctrlWykon->tabText(1), QString::fromUtf8(p.strona));
      EXPECT_EQ(f.btnZatwNagl->text(), QString::fromUtf8(p.zatw));
      EXPECT_EQ(dtmPrzewidWykon()->qryKX_PWYK.rowCount(), p.naglowkow);
      EXPECT_FALSE(f.btnUnZ->isVisible());
      // "Drukuj" opens the execution prints with the window's mode
      int rodzajDruku = -1;
      // The print window's hook records its mode and is removed right after the click, so it
      // cannot fire for a later mode.
      fmPWykDruk::UstawPokaz([&](TfrmPWykDruk& d) { rodzajDruku = d.FRodzaj; });
      f.btnPrint->click();
      fmPWykDruk::UstawPokaz({});
      EXPECT_EQ(rodzajDruku, p.tryb);
      return 0;
    });
    fmPrzewidWykon::PokazWykonanie(p.tryb);
    EXPECT_TRUE(pokazane);
    EXPECT_EQ(dtmPrzewidWykon(), nullptr);
    EXPECT_EQ(frmPrzewidWykon(), nullptr);
  }
  // No mode raises any message box.
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(OknoPrzewidWykon, OpensAtTheUnitAndFlow) {
  // Unit c becomes valid only on 2024-12-01, after the header date. It therefore has no document
  // in the execution, and opening at it warns and stays on page 1.
  const int c = jednostka(QStringLiteral("C"), QDate(2024, 12, 1));
  naglowek();
  struct Przypadek {
    int jb;
    const char* przeplyw;
    int strona;
    const char* pokazanyPrzeplyw;
    const char* ostrzezenie;
  };
  // Flows W, D and S open page 2 with that flow. P opens page 3. An unknown flow X also opens page
  // 3, showing R.
  const Przypadek przypadki[] = {{a, "W", 2, "W", ""},
                                 {a, "D", 2, "D", ""},
                                 {a, "S", 2, "S", ""},
                                 {a, "P", 3, "P", ""},
                                 {a, "X", 3, "R", ""},
                                 {c, "W", 1, "", "Brak jednostki w przewidywanym wykonaniu!"}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.przeplyw);
    boxes.clear();
    // The Ok answer is queued before the call because the warning box appears inside
    // PokazWykonanieJednostki.
    if (*p.ostrzezenie) boxes.answer(gui::MsgButton::Ok);
    fmPrzewidWykon::UstawPokaz([&](TfrmPrzewidWykon& f) {
      EXPECT_EQ(f.pgctrlWykon->currentIndex(), p.strona);
      if (p.strona >= 2) {
        EXPECT_EQ(QString(f.Okno.Przeplyw), QString::fromLatin1(p.pokazanyPrzeplyw));
        // only the flow's lines: unit a has one revenue and two expenditure lines
        const int oczekiwane = QString::fromLatin1(p.pokazanyPrzeplyw) == QLatin1String("D")   ? 1
                               : QString::fromLatin1(p.pokazanyPrzeplyw) == QLatin1String("W") ? 2
                                                                                               : 0;
        EXPECT_EQ(dtmPrzewidWykon()->kbmKX_PWYK_J_POZ.rowCount(), oczekiwane);
      }
      return 0;
    });
    fmPrzewidWykon::PokazWykonanieJednostki(p.jb, QString::fromLatin1(p.przeplyw), QStringLiteral("2024"));
    if (*p.ostrzezenie) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(p.ostrzezenie));
    } else {
      EXPECT_TRUE(boxes.shown().empty());
    }
  }
}

TEST_F(OknoPrzewidWykon, NewExecutionFromTheWindowListsItsUnitsAndPositions) {
  // Full rights are granted and UstawPrzyciski re-evaluates the buttons before the new execution
  // is made. At 50 %, unit b's plan of 2000 and 500 gives 1000 and 250. The header lists both
  // units.
  fmPrzewidWykon::UstawPokaz([&](TfrmPrzewidWykon& f) {
    f.R_PWn = dmMain::DostepPelny;
    f.UstawPrzyciski();
    f.dedtNoweWyk->setDate(QDate(2024, 6, 30));
    f.sedtNoweWyk->setValue(50);
    f.btnNoweOK->click();
    f.pgctrlWykon->setCurrentIndex(1);
    TdtmPrzewidWykon& m = *dtmPrzewidWykon();
    EXPECT_EQ(m.qryKX_PWYK_J.rowCount(), 2);
    EXPECT_TRUE(m.qryKX_PWYK_J.locate(QStringLiteral("ID_JB"), b));
    f.pgctrlWykon->setCurrentIndex(2);
    f.rgDW->UstawIndeks(1);
    QStringList wiersze;
    for (m.kbmKX_PWYK_J_POZ.first(); !m.kbmKX_PWYK_J_POZ.eof(); m.kbmKX_PWYK_J_POZ.next())
      wiersze << QStringLiteral("%1 %2/%3 %4%").arg(m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("PAR")).asString())
                     .arg(m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("WARTOSC")).asFloat())
                     .arg(m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("budWARTOSC")).asFloat())
                     .arg(m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("zmWARTOSC")).asFloat());
    EXPECT_EQ(wiersze, (QStringList{"421 1000/2000 50%", "431 250/500 50%"}));
    return 0;
  });
  fmPrzewidWykon::PokazWykonanie(0);
  // The positions of every unit of the new execution are stored when the window closes, six rows
  // in all.
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_PWYK_J_POZ")), 6);
}

TEST_F(OknoPrzewidWykon, TheCursorGoesToTheAmountAndEnterGoesDown) {
  naglowek();
  fmPrzewidWykon::UstawPokaz([&](TfrmPrzewidWykon& f) {
    // Full edit rights make the positions grid writable, which the amount-column jump depends on.
    f.R_PWe = dmMain::DostepPelny;
    f.UstawPrzyciski();
    gui::DbGrid* g = f.rxgridWykPozDW;
    EXPECT_FALSE(g->isReadOnly());
    g->setCurrentIndex(g->model()->index(0, 1));
    // Pending events are run before the current column is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(g->columns()[size_t(g->currentIndex().column())].fieldName, QStringLiteral("WARTOSC"));
    auto& poz = dtmPrzewidWykon()->kbmKX_PWYK_J_POZ;
    poz.first();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(g, &enter);
    // Enter on the amount moves the positions dataset from row 0 to row 1.
    EXPECT_EQ(poz.currentRow(), 1);
    return 0;
  });
  fmPrzewidWykon::PokazWykonanieJednostki(a, QStringLiteral("W"), QStringLiteral("2024"));
}

// With no header at all, entering at a unit shows one warning and leaves the window on page 0.
TEST_F(OknoPrzewidWykon, WithoutAHeaderTheUnitEntryWarns) {
  boxes.answer(gui::MsgButton::Ok);
  bool pokazane = false;
  fmPrzewidWykon::UstawPokaz([&](TfrmPrzewidWykon& f) {
    pokazane = true;
    EXPECT_EQ(f.pgctrlWykon->currentIndex(), 0);
    return 0;
  });
  fmPrzewidWykon::PokazWykonanieJednostki(a, QStringLiteral("D"), QStringLiteral("2024"));
  EXPECT_TRUE(pokazane);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Brak przewidywanych wykonań!"));
}

TEST_F(OknoPrzewidWykon, UnapprovalIsOfferedToTheAdministratorWithTheRightOnly) {
  struct Przypadek {
    bool admin;
    int poziom;
    bool oferowane;
  };
  // Only an administrator with full R_PWz is offered unapproval. Read or no access, or full access
  // without administrator status, gives false.
  const Przypadek przypadki[] = {{true, dmMain::DostepPelny, true},
                                 {true, dmMain::DostepOdczyt, false},
                                 {true, dmMain::DostepBrak, false},
                                 {false, dmMain::DostepPelny, false}};
  fmPrzewidWykon::UstawPokaz([&](TfrmPrzewidWykon& f) {
    // the logged user of the fixture has no execution rights at all
    EXPECT_EQ(f.R_PWz, dmMain::DostepBrak);
    EXPECT_FALSE(f.btnUnZ->isVisible());
    for (const auto& p : przypadki) {
      f.R_PWz = p.poziom;
      EXPECT_EQ(f.UnZDostepne(p.admin), p.oferowane) << p.admin << " " << p.poziom;
    }
    return 0;
  });
  fmPrzewidWykon::PokazWykonanie(0);
}

// All unit-document rights are granted, so the buttons enabled on page 1 depend only on the
// header's approval.
TEST_F(OknoPrzewidWykon, ApprovedHeaderDisablesTheUnitDocumentButtons) {
  naglowek();
  fmPrzewidWykon::UstawPokaz([&](TfrmPrzewidWykon& f) {
    f.R_PWnj = f.R_PWoj = f.R_PWuj = f.R_PWz = dmMain::DostepPelny;
    f.pgctrlWykon->setCurrentIndex(1);
    EXPECT_TRUE(f.btnNowe->isEnabled());
    EXPECT_TRUE(f.btnUsun->isEnabled());
    // Approval alone does not change the buttons; UstawPrzyciski must run again before new,
    // approve, undo and delete turn off.
    dtmPrzewidWykon()->ZatwierdzWykonNagl();
    f.UstawPrzyciski();
    for (QPushButton* b : {f.btnNowe, f.btnZatwJed, f.btnCofnij, f.btnUsun}) EXPECT_FALSE(b->isEnabled());
    return 0;
  });
  fmPrzewidWykon::PokazWykonanie(0);
}

TEST_F(OknoPrzewidWykon, LeavingEditedPositionsAsksToSaveOrDiscard) {
  const int id = naglowek();
  struct Przypadek {
    gui::MsgButton odpowiedz;
    int strona;          // the page afterwards
    const char* zapisana;  // stored amount of W 421
  };
  // Cancel keeps page 2 and the edit. No moves to page 1 and drops the edit. Yes moves to page 1
  // and stores 5.
  const Przypadek przypadki[] = {{gui::MsgButton::Cancel, 2, "2000"},
                                 {gui::MsgButton::No, 1, "2000"},
                                 {gui::MsgButton::Yes, 1, "5"}};
  for (const auto& p : przypadki) {
    boxes.clear();
    fmPrzewidWykon::UstawPokaz([&](TfrmPrzewidWykon& f) {
      auto& poz = dtmPrzewidWykon()->kbmKX_PWYK_J_POZ;
      EXPECT_TRUE(poz.locate(QStringLiteral("PAR"), QStringLiteral("421")));
      poz.edit();
      poz.fieldByName(QStringLiteral("WARTOSC")).setValue(5.0);
      poz.post();
      boxes.answer(p.odpowiedz);
      f.pgctrlWykon->setCurrentIndex(1);
      EXPECT_EQ(f.pgctrlWykon->currentIndex(), p.strona);
      // a cancelled switch keeps the edit: closing asks again, the answer drops it
      if (p.strona == 2) boxes.answer(gui::MsgButton::No);
      f.reject();
      return 0;
    });
    fmPrzewidWykon::PokazWykonanieJednostki(a, QStringLiteral("W"), QStringLiteral("2024"));
    // front() is the question raised by the page switch. In the Cancel case a second box follows
    // on close.
    EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Pozycje wykonania uległy zmianie! Czy chcesz zapisać zmiany?"));
    EXPECT_EQ(pozycje(id, a).filter(QStringLiteral("W 421=")).value(0),
              QStringLiteral("W 421=") + QString::fromLatin1(p.zapisana));
  }
}

}  // namespace
