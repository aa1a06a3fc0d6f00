#pragma once
#include <QDialog>
#include <QString>
#include <memory>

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
// whatever its case. Enter, Esc or "X" close it.
class TFrmSzybkieSzukanie : public QDialog {
 public:
  explicit TFrmSzybkieSzukanie(QWidget* forma);

  // Attaches the box to the grid: its dataset and current column.
  void Podlacz(gui::DbGrid* siatka);
  // The grid has a dataset, no whole-row selection and a current column whose field can be
  // searched (no memo or binary data), shown on screen.
  bool SzukanieMozliwe() const;
  // Places the box over the column's title and shows it modally; the modal result.
  int Pokaz();

  QLineEdit* MaskEditSzukane = nullptr;
  QToolButton* ZamknijButton = nullptr;

  // Locates the typed text in the column; errors are swallowed, a failed search keeps the row.
  void MaskEditSzukaneChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ustawPolozenie();

  gui::DbGrid* siatka_ = nullptr;
  db::Dataset* zbior_ = nullptr;
  db::Field* pole_ = nullptr;
  int kolumna_ = -1;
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
