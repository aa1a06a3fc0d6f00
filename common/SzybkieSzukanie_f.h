#pragma once
#include <QDialog>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <memory>

#include "platform/db/MemTable.h"

class QAbstractItemDelegate;
class QAbstractItemView;
class QLineEdit;
class QToolButton;

namespace db {
class Dataset;
class Field;
}  // namespace db
namespace gui {
class DbGrid;
}

// The search box that F3 opens over the title of a grid's current column: what the user types
// moves the grid's dataset to the first row whose value in that column begins with the text,
// whatever its case. Enter, Esc or "X" close it. While attached, the box draws the grid's cells
// through the grid's own drawing and notes where each column was drawn; it keeps the grid's
// selection visible while the box has the focus. Freeing the box gives the grid all of it back.
class TFrmSzybkieSzukanie : public QDialog {
 public:
  explicit TFrmSzybkieSzukanie(QWidget* forma);
  ~TFrmSzybkieSzukanie() override;

  // Attaches the box to the grid: its dataset and current column, its cell drawing and options.
  void Podlacz(gui::DbGrid* siatka);
  // The grid has a dataset, no whole-row selection and a current column whose field can be
  // searched (no memo or binary data); the grid is repainted and the column must have been
  // drawn (a column out of sight has no title to stand over).
  bool SzukanieMozliwe();
  // Places the box over the column's title and shows it modally; the modal result.
  int Pokaz();

  QLineEdit* MaskEditSzukane = nullptr;
  QToolButton* ZamknijButton = nullptr;

  // Locates the typed text in the column; errors are swallowed, a failed search keeps the row.
  void MaskEditSzukaneChange();

  // Column index (INDEKS) and the left pixel of its cells as last drawn (LEWY), in the grid's
  // viewport.
  db::MemTable MemoryDataColumnLeft;
  // The left edge last drawn for the column; -1 when it was not drawn.
  int LewaKrawedz(int kolumna);
  // Called by the drawing for each cell drawn.
  void KomorkaNarysowana(int kolumna, int lewy);

  // How long a hint stays while the box lives.
  static constexpr int kCzasPodpowiedzi = 4000;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void ustawPolozenie();
  void odlacz();

  QPointer<gui::DbGrid> siatka_;
  db::Dataset* zbior_ = nullptr;
  db::Field* pole_ = nullptr;
  int kolumna_ = -1;
  // the grid's own drawing and selection colours, put back when the box goes
  QPointer<QAbstractItemDelegate> rysowanieSiatki_;
  QPointer<QAbstractItemDelegate> rysowanieBoksu_;
  QPalette paletaSiatki_;
  bool paletaZmieniona_ = false;
};

// Owns one box for a grid of a form.
class TSzybkieSzukanie {
 public:
  TSzybkieSzukanie(QWidget* forma, gui::DbGrid* siatka);
  ~TSzybkieSzukanie();
  TSzybkieSzukanie(const TSzybkieSzukanie&) = delete;
  TSzybkieSzukanie& operator=(const TSzybkieSzukanie&) = delete;

  // The modal result of the box, or 0 when the column cannot be searched (no box shown).
  int Pokaz();
  TFrmSzybkieSzukanie& Okno() { return *okno_; }

 private:
  std::unique_ptr<TFrmSzybkieSzukanie> okno_;
};

namespace SzybkieSzukanie_f {

// For a grid's key handler, first: F3 in a data grid without whole-row selection clears the key,
// runs the search and gives true; any other key, or another grid, gives false and changes nothing.
bool KlawiszSiatki(QWidget* forma, QAbstractItemView* siatka, int& klawisz, Qt::KeyboardModifiers shift);

// The search over the grid's current column; any error is shown as
// "Błąd w opcji wyszukiwania danych w kolumnie tabeli".
void SzybkieSzukanie(QWidget* forma, QAbstractItemView* siatka);

// The one line a window needs: F3 in the grid opens the search box (the grid's window is the form).
void Podlacz(gui::DbGrid* siatka);

}  // namespace SzybkieSzukanie_f
