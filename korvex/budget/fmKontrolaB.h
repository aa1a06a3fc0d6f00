#pragma once
#include <QDialog>
#include <functional>

#include "korvex/budget/fmKontrolaBDane.h"

class QGroupBox;
class QLabel;
class QPushButton;

// "Weryfikacja formalna budżetu": the current-balance rule of one overall budget version and its
// verdict on "Weryfikacja".
class TfrmKonntrolaB : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmKonntrolaB(QWidget* parent = nullptr);

  int FIdSpraw = 0;
  int FIdUchwaly = 0;

  QGroupBox* gbWzor;
  QLabel *lblWzor, *lblpWb, *lblpDb, *lblN, *lblWs, *lblTytulN, *lblTytulWs;
  QLabel *lblPorownanie, *lblWerdykt;
  QPushButton *btnWeryfikacja, *btnZamknij;

  // The labels of the act's year rule.
  void FormShow();
  // "Weryfikacja".
  void Weryfikuj();
};

namespace fmKontrolaB {
// For tests: called with the window instead of showing it modally.
std::function<void(TfrmKonntrolaB&)>& PokazTestowy();
}  // namespace fmKontrolaB
