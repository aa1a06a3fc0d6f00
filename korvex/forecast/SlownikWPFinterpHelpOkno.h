#pragma once
#include <QDialog>
#include <QString>

class QPlainTextEdit;

// "Słownik WPF - pomoc dla interpretera": how the formulas of the forecast rows are written, with
// an example of every name they may use.
class TSlownikWPFinterpHelpOkno : public QDialog {
  Q_OBJECT
 public:
  explicit TSlownikWPFinterpHelpOkno(QWidget* parent = nullptr);
  QPlainTextEdit* memPomoc;

  static QString TrescPomocy();
};
