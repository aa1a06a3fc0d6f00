/*
 * Tests the stacked wait window and the progress window TPleaseWait2Frm: message stacking, how
 * often a step repaints the bar, percentage text, what the progress window does to its caller's
 * controls and status bar, the abort question, and dragging. The wait window is process-wide, so
 * the first test relies on no window existing yet.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include "common/PleaseWait2Frm.h"
#include "korvex/shell/fmCzekajObliczenia.h"
#include "platform/gui/MessageBox.h"

using namespace fmCzekajObliczenia;

TEST(WaitWindow, MessagesFormAStack) {
  EXPECT_FALSE(KrokCzekaj());  // no window yet
  EXPECT_FALSE(ZmienTekstCzekaj(QStringLiteral("x")));
  // An empty message shows DomyslnyTekst but is stacked as empty.
  ASSERT_TRUE(PokazCzekaj(QString()));
  EXPECT_EQ(frmCzekajObliczenia()->lblKomunikat->text(), DomyslnyTekst);
  ASSERT_TRUE(PokazCzekaj(QStringLiteral("A")));
  ASSERT_TRUE(PokazCzekaj(QStringLiteral("B"), true));
  EXPECT_TRUE(frmCzekajObliczenia()->pbPostep->isVisibleTo(frmCzekajObliczenia()));
  ASSERT_TRUE(CofnijCzekaj());
  EXPECT_EQ(frmCzekajObliczenia()->lblKomunikat->text(), QStringLiteral("A"));
  ASSERT_TRUE(CofnijCzekaj());
  EXPECT_EQ(frmCzekajObliczenia()->lblKomunikat->text(), QString());  // the empty message comes back as it was
  EXPECT_TRUE(frmCzekajObliczenia()->isVisible());
  ASSERT_TRUE(CofnijCzekaj());
  EXPECT_FALSE(frmCzekajObliczenia()->isVisible());  // hidden, not freed
  // The hidden window still exists, so steps still work on it.
  EXPECT_TRUE(UstawKrokiCzekaj(3));
  EXPECT_TRUE(KrokCzekaj());
  EXPECT_EQ(frmCzekajObliczenia()->pbPostep->value(), 1);
  {
    // The guard pushes C over an empty stack, and its destructor pops it, hiding the window again.
    Czekaj c(QStringLiteral("C"));
    EXPECT_TRUE(frmCzekajObliczenia()->isVisible());
  }
  EXPECT_FALSE(frmCzekajObliczenia()->isVisible());
  // Only ZamknijCzekaj frees the window.
  ZamknijCzekaj();
  EXPECT_EQ(frmCzekajObliczenia(), nullptr);
}

// A step repaints the bar at once when what it shows changes, and only then: a long load (a
// repaint per row cost as much as the load) stays quick and still shows every percent.
TEST(WaitWindow, StepsRepaintTheBarWhenItsPercentChanges) {
  struct Licznik : QObject {
    int malowania = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++malowania;
      return false;
    }
  } licznik;
  struct Case {
    int kroki, wykonane, malowania;
  } cases[] = {{2000, 2000, 100}, {3, 3, 3}, {2000, 19, 0}, {2000, 20, 1}, {2000, 1001, 50}};
  for (const Case& c : cases) {
    ASSERT_TRUE(PokazCzekaj(QString(), true));
    QProgressBar* pasek = frmCzekajObliczenia()->pbPostep;
    ASSERT_TRUE(UstawKrokiCzekaj(c.kroki));
    licznik.malowania = 0;
    // The filter goes on after UstawKrokiCzekaj, so that call's own repaint is not counted.
    pasek->installEventFilter(&licznik);
    for (int i = 0; i < c.wykonane; ++i) ASSERT_TRUE(KrokCzekaj());
    pasek->removeEventFilter(&licznik);
    EXPECT_EQ(pasek->value(), c.wykonane) << c.kroki << " steps, " << c.wykonane << " done";
    // every percent reached was painted without a pass of the event loop
    EXPECT_EQ(licznik.malowania, c.malowania) << c.kroki << " steps, " << c.wykonane << " done";
    // Freed each round so the next case starts with a new window.
    ZamknijCzekaj();
  }
}

TEST(ProgressWindow, Percentages) {
  struct Case {
    int pos, max;
    const char* text;
  } cases[] = {{1, 3, "33%"}, {1, 8, "12%"}, {3, 8, "38%"}, {0, 0, "100%"}, {2, 4, "50%"}, {100, 100, "100%"}};
  // 1/8 is 12.5 and gives 12, while 3/8 is 37.5 and gives 38: the cases expect halves to go to the
  // even neighbour, and a zero maximum to read as complete.
  for (const auto& c : cases) EXPECT_EQ(TPleaseWait2Frm::Procent(c.pos, c.max), QString::fromLatin1(c.text));
}

TEST(ProgressWindow, CommentStatusBarAndTheCallersControls) {
  QMainWindow okno;
  auto* a = new QLineEdit(&okno);
  auto* b = new QPushButton(&okno);
  b->setEnabled(false);
  okno.statusBar()->showMessage(QStringLiteral("Gotowy"));
  {
    // Built with the status bar and the window, the progress window disables that window's
    // controls at once.
    TPleaseWait2Frm w(nullptr, okno.statusBar(), &okno);
    EXPECT_FALSE(a->isEnabled());
    w.Pokaz();
    w.UstawKomentarz(QStringLiteral("  Przeliczanie planu  "));
    // The comment is trimmed and then shown after one blank; the status bar puts the waiting text
    // before it.
    EXPECT_EQ(w.lblKomentarz->text(), QStringLiteral(" Przeliczanie planu"));
    EXPECT_EQ(okno.statusBar()->currentMessage(), QStringLiteral("Proszę czekać -  Przeliczanie planu"));
    w.PokazPasekPostepu();
    w.PokazProcenty();
    w.UstawMaksimum(8);
    EXPECT_TRUE(w.Krok(false));
    EXPECT_EQ(w.lblProcent1->text(), QStringLiteral("12%"));
  }
  // Destruction re-enables only what it disabled and puts back the earlier status message.
  EXPECT_TRUE(a->isEnabled());
  EXPECT_FALSE(b->isEnabled());  // disabled before, disabled after
  EXPECT_EQ(okno.statusBar()->currentMessage(), QStringLiteral("Gotowy"));
}

TEST(ProgressWindow, AbortIsAskedOnceAndThenHolds) {
  gui::ScriptedMessageBoxes boxes;
  TPleaseWait2Frm w(nullptr);
  w.PokazPrzerwij();
  w.UstawKomentarz(QStringLiteral("Import"));
  // No keeps the run going. Yes makes the next step return false, and later clicks ask nothing and
  // leave the button checked.
  boxes.answer(gui::MsgButton::No);
  w.btnAnuluj->click();
  EXPECT_TRUE(w.Krok(false));
  boxes.answer(gui::MsgButton::Yes);
  w.btnAnuluj->click();
  EXPECT_FALSE(w.Krok(false));
  w.btnAnuluj->click();  // no further question
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Import\r\n\r\nCzy przerwać?"));
  EXPECT_EQ(boxes.shown()[1].icon, gui::MsgIcon::Question);
  EXPECT_EQ(boxes.shown()[1].defaultButton, gui::MsgButton::No);
  EXPECT_TRUE(w.btnAnuluj->isChecked());
}

TEST(ProgressWindow, IsDraggedByItsLabelsBarsAndPanels) {
  TPleaseWait2Frm okno(nullptr);
  okno.PokazPasekPostepu();
  okno.PokazProcenty();
  okno.PokazPrzerwij();
  okno.Pokaz();
  okno.move(100, 100);
  const auto nacisnij = [](QWidget* w, QEvent::Type typ, QPoint p, Qt::MouseButtons przyciski) {
    QMouseEvent e(typ, QPointF(p), w->mapToGlobal(QPointF(p)), typ == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  przyciski, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  };
  for (QWidget* w : std::initializer_list<QWidget*>{okno.lblCzekaj, okno.lblKomentarz, okno.pnlPaski, okno.ProgressBar1,
                                                    okno.ProgressBar2, okno.lblProcent1, okno.pnlPrzerwij}) {
    SCOPED_TRACE(w->metaObject()->className());
    const QPoint start = okno.pos();
    // A press at (5,5) and a move to (25,15) make the window follow by (20,10).
    nacisnij(w, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    nacisnij(w, QEvent::MouseMove, {25, 15}, Qt::LeftButton);
    EXPECT_EQ(okno.pos(), start + QPoint(20, 10));
    nacisnij(w, QEvent::MouseButtonRelease, {25, 15}, Qt::NoButton);
    nacisnij(w, QEvent::MouseMove, {40, 40}, Qt::NoButton);  // no button: nothing moves
    EXPECT_EQ(okno.pos(), start + QPoint(20, 10));
  }
}
