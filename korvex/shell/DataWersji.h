#pragma once
#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

// "Data obowiązywania wpisu": from which day a new version of a dictionary entry is valid.
class TfrmDataWersji : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmDataWersji(QWidget* parent = nullptr);

  QLabel* lblOpis;
  QDateEdit* edData;
  QPushButton* btnOK;
  QPushButton* btnAnuluj;
};

namespace fmDataWersji {

// Creates the dialog when there is none, puts the date into its box and shows it modally.
// 1 for OK, 2 for cancel; on cancel, and on any error (2), the dialog is freed.
int PokazDateWersji(const QDate& proponowana);
// The date in the dialog's box (invalid when there is no dialog).
QDate DataWersji();
// Frees the dialog when it exists.
void ZwolnijDateWersji();
// The dialog while it exists, or nullptr.
TfrmDataWersji* frmDataWersji();

}  // namespace fmDataWersji
