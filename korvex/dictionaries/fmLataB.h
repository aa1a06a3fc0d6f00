#pragma once
#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include <QDialog>

class QPushButton;
class QSpinBox;
namespace gui {
class DbGrid;
}

// "Lata budżetowe": adds, edits and deletes the budget years; closing makes the year selected in
// the list the current budget year. It cannot be closed while no year exists.
class TfrmLataB : public OknaSlownikow::TOknoSlownika {
  Q_OBJECT
 public:
  explicit TfrmLataB(QWidget* parent = nullptr);
  ~TfrmLataB() override;

  gui::DbGrid* grdLata;
  QPushButton *btnNew, *btnDel, *btnClose;
  QWidget* pnlNewU;  // the new year, hidden until "Nowy"
  QSpinBox* edRokNowy;
  QPushButton *btnNewUCancel, *btnNewUZapis;

  void FormShow() override;
  // Commits, makes the selected year current; false (after its box) keeps the window open.
  bool FormClose();
  bool Zamknij() override { return FormClose(); }
  void btnNewClick();
  void btnNewUZapisClick();
  void btnNewUCancelClick();
  void btnDelClick();
  // The year "Nowy" proposes: the highest one plus 1, or this calendar year when there is none.
  static int ProponowanyRok();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void ustawPrzyciski();
  bool zamkniete_ = false;
  bool prawo_ = false;
};
