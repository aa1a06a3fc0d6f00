#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// "O programie ...": the program's version with its date and the database's version.
class TfmAbout : public QDialog {
  Q_OBJECT
 public:
  explicit TfmAbout(QWidget* parent = nullptr);

  QLabel* lblWersja;
  QLabel* lblBaza;
  QPushButton* btnOK;
};

namespace frmAbout {

// The About window, modal.
void PokazOProgramie();

}  // namespace frmAbout
