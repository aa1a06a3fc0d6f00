// "Budżet organu" and "Uchwały" close as the other windows do: with "Zamknij", and with Escape
// pressed wherever the focus is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "korvex/budget/fmUchwaly.h"
#include "korvex/budget/tests/OknoBudzetuOTestowe.h"
#include "platform/gui/DbGrid.h"

namespace {

// Builds an Escape key press carrying character 27 and sends it straight to the given widget,
// whatever has focus. The window must therefore close from an event that arrives at a child
// widget.
void escape(QWidget* w) {
  QKeyEvent k(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
  QApplication::sendEvent(w, &k);
}

class ZamknijO : public kxtest::OknoBudzetuO {};

// Each case opens a fresh window. An empty gdzie means the Zamknij button is clicked instead of
// Escape. Every way of closing must hide the window and leave the dialog's result as Rejected.
TEST_F(ZamknijO, TheOverallBudgetClosesWithZamknijAndWithEscapeInItsGrids) {
  zalogujZPrawami({QStringLiteral("P_BO")});
  wersjaO(2, 1, 1, {planK});
  struct {
    const char* opis;
    std::function<QWidget*(TfrmBudzetO&)> gdzie;  // none: the button
  } const przypadki[] = {
      {"Zamknij", {}},
      {"Escape in the version list", [](TfrmBudzetO& f) -> QWidget* { return f.gridWersje; }},
      {"Escape in the unit plans", [](TfrmBudzetO& f) -> QWidget* {
         // The unit-plan page is made current first, so gridPlanyJ is on a shown page when it
         // takes focus.
         f.pgCtrl0->setCurrentWidget(f.tabPlanyJ);
         return f.gridPlanyJ;
       }},
      {"Escape in the window", [](TfrmBudzetO& f) -> QWidget* { return &f; }},
  };
  for (const auto& p : przypadki) {
    okno(2, [&](TfrmBudzetO& f) {
      f.show();
      ASSERT_TRUE(f.isVisible());
      if (!p.gdzie) {
        EXPECT_EQ(f.btnZamknij->text(), QStringLiteral("&Zamknij"));
        f.btnZamknij->click();
      } else {
        QWidget* w = p.gdzie(f);
        w->setFocus();
        escape(w);
      }
      EXPECT_FALSE(f.isVisible()) << p.opis;
      EXPECT_EQ(f.result(), QDialog::Rejected) << p.opis;
    });
  }
}

TEST_F(ZamknijO, TheResolutionsCloseWithZamknijAndWithEscape) {
  for (const bool przycisk : {true, false}) {
    // A new TfrmUchwaly is built for each pass. For this window only the hiding is checked, not a
    // dialog result.
    TfrmUchwaly f(0);
    f.show();
    ASSERT_TRUE(f.isVisible());
    if (przycisk) {
      EXPECT_EQ(f.btnZamknij->text(), QStringLiteral("&Zamknij"));
      f.btnZamknij->click();
    } else {
      f.grdUchwaly->setFocus();
      escape(f.grdUchwaly);
    }
    EXPECT_FALSE(f.isVisible()) << przycisk;
  }
}

}  // namespace
