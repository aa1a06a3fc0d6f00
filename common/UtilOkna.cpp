// Window and grid helpers both programs use alike.
#include "common/UtilOkna.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "platform/gui/DbGrid.h"

namespace Util {

QWidget* UchwytAktywnegoOkna() {
  // The modal widget is used only when no window is active. Callers must accept nullptr.
  if (QWidget* w = QApplication::activeWindow()) return w;
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  return nullptr;
}

void SygnalDzwiekowy() { QApplication::beep(); }

void KolorBiezacejKomorki(const gui::DbGrid* siatka, int kolumna, const QColor& kolor, bool podswietlona,
                          QColor& tlo) {
  // A missing or disabled grid, or one that selects whole rows, leaves the caller's background as
  // it was.
  if (!siatka || !siatka->isEnabled() || siatka->selectionBehavior() == QAbstractItemView::SelectRows) return;
  // The highlighted cell keeps its own background.
  if (kolumna == siatka->currentIndex().column() && !podswietlona) tlo = kolor;
}

int SzerokoscPaskaPrzewijania() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

int SzerokoscRoboczaSiatki(const gui::DbGrid* siatka, int margines) {
  // the viewport already leaves out the row indicator and the frame
  return siatka ? siatka->viewport()->width() - margines : 0;
}

int RozciagnijKolumneNr(gui::DbGrid* siatka, int kol) {
  // A column out of range or hidden returns -1 and changes no width.
  if (!siatka || kol < 0 || kol >= siatka->model()->columnCount() || siatka->isColumnHidden(kol)) return -1;
  int reszta = SzerokoscRoboczaSiatki(siatka, 2);
  for (int c = 0; c < siatka->model()->columnCount(); ++c)
    if (c != kol && !siatka->isColumnHidden(c)) reszta -= siatka->columnWidth(c) + (siatka->showGrid() ? 1 : 0);
  // The stretched column never goes below 20 pixels, even when the other columns already fill the
  // grid.
  const int szer = std::max(20, reszta);
  siatka->setColumnWidth(kol, szer);
  return szer;
}

int RozciagnijKolumne(gui::DbGrid* siatka, const QString& nazwaPola) {
  if (!siatka) return -1;
  const auto& kolumny = siatka->columns();
  for (int i = 0; i < int(kolumny.size()); ++i)
    if (kolumny[size_t(i)].fieldName == nazwaPola && !siatka->isColumnHidden(i)) return RozciagnijKolumneNr(siatka, i);
  return -1;
}

}  // namespace Util

TPrzesunOkno::TPrzesunOkno(QWidget* okno) : QObject(okno), okno_(okno) {}

void TPrzesunOkno::Obserwuj(QWidget* kontrolka) {
  if (kontrolka) kontrolka->installEventFilter(this);
}

void TPrzesunOkno::RuchMyszy(Qt::MouseButtons przyciski, int x, int y) {
  if (przyciski & Qt::LeftButton) {
    // The remembered point stays put while dragging. The control moves with the window, so the
    // mouse keeps the same position relative to the control.
    okno_->move(okno_->x() + (x - ostatnia_.x()), okno_->y() + (y - ostatnia_.y()));
  } else {
    ostatnia_ = QPoint(x, y);
  }
}

bool TPrzesunOkno::eventFilter(QObject* obiekt, QEvent* zdarzenie) {
  const auto typ = zdarzenie->type();
  if (typ == QEvent::MouseButtonPress || typ == QEvent::MouseMove) {
    const auto* m = static_cast<QMouseEvent*>(zdarzenie);
    const QPoint p = m->position().toPoint();
    // a press only remembers where the drag starts: moves without a button come only with tracking
    RuchMyszy(typ == QEvent::MouseButtonPress ? Qt::NoButton : m->buttons(), p.x(), p.y());
    return true;  // taken here, so a watched panel does not move the window a second time
  }
  return QObject::eventFilter(obiekt, zdarzenie);
}
