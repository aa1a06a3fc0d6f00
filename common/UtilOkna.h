#pragma once
#include <QObject>
#include <QPoint>
#include <QString>

class QColor;
class QWidget;
namespace gui {
class DbGrid;
}

// Window and grid helpers both programs use alike: the window for message boxes, the beep,
// column widths, the current-cell colour and dragging a window by its panels.
namespace Util {

// The window message boxes stand over: the application's active window, else its active modal
// window, else none.
QWidget* UchwytAktywnegoOkna();
// A short beep.
void SygnalDzwiekowy();

// For a cell style callback: in an enabled grid that selects cells, the cells of the current
// column other than the highlighted one get the colour as background.
void KolorBiezacejKomorki(const gui::DbGrid* siatka, int kolumna, const QColor& kolor, bool podswietlona,
                          QColor& tlo);
// The width of a vertical scroll bar by the style.
int SzerokoscPaskaPrzewijania();
// The width the grid's columns can share, less the margin.
int SzerokoscRoboczaSiatki(const gui::DbGrid* siatka, int margines);
// The named visible column takes the width the other visible columns leave; -1 when no
// visible column shows that field (names compare exactly).
int RozciagnijKolumne(gui::DbGrid* siatka, const QString& nazwaPola);
int RozciagnijKolumneNr(gui::DbGrid* siatka, int kolumna);

}  // namespace Util

// Lets a window be dragged by the controls it watches (labels, bars, panels): while the left
// button is held the window follows the mouse, otherwise the position is remembered.
class TPrzesunOkno : public QObject {
 public:
  explicit TPrzesunOkno(QWidget* okno);
  // Watches the control (and the mouse over it) for dragging.
  void Obserwuj(QWidget* kontrolka);
  // Positions are those of the mouse over the control that reports them.
  virtual void RuchMyszy(Qt::MouseButtons przyciski, int x, int y);

 protected:
  bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

 private:
  QWidget* okno_;
  QPoint ostatnia_;
};
