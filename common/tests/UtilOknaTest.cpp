#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include "common/UtilOkna.h"

namespace {

// The window follows the mouse pressed on a watched panel: a press remembers where the drag
// starts, a move with the left button shifts the window by the difference, a move without it
// only remembers the position.
TEST(PrzesunOkno, TheWindowFollowsTheMouseWhileTheLeftButtonIsHeldOverAWatchedPanel) {
  QWidget okno;
  auto* panel = new QLabel(QStringLiteral("tytuł"), &okno);
  okno.move(100, 100);
  TPrzesunOkno przesun(&okno);
  przesun.Obserwuj(panel);

  const auto mysz = [&](QEvent::Type typ, QPoint p, Qt::MouseButtons przyciski) {
    const Qt::MouseButton przycisk = typ == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(typ, QPointF(p), panel->mapToGlobal(QPointF(p)), przycisk, przyciski, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &e);
  };
  mysz(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
  mysz(QEvent::MouseMove, {25, 5}, Qt::LeftButton);
  EXPECT_EQ(okno.pos(), QPoint(115, 95));
  panel->setMouseTracking(true);  // moves without a button reach a control only with tracking
  mysz(QEvent::MouseMove, {40, 40}, Qt::NoButton);  // only remembered
  EXPECT_EQ(okno.pos(), QPoint(115, 95));
  przesun.RuchMyszy(Qt::LeftButton, 30, 50);
  EXPECT_EQ(okno.pos(), QPoint(105, 105));
}

}  // namespace
