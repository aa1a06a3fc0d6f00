#pragma once
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "Dodaj nowe konto": the separator and the code part of a new sub-account.
class TDialogNoweKonto : public QDialog {
 public:
  TDialogNoweKonto(const QString& kodRodzica, QWidget* parent = nullptr);
  QLabel* lblRodzic;
  QLineEdit* edSeparator;
  QLineEdit* edKod;
};

// "Wygeneruj konta analityczne": what to follow and how to build the codes.
class TDialogAutoPlanKont : public QDialog {
 public:
  explicit TDialogAutoPlanKont(QWidget* parent = nullptr);
  bool WedlugKlasyfikacji() const;
  bool ParagrafLaczony() const;
  bool Drzewo() const;
  void UstawDrzewo(bool drzewo);
  QString Separator() const;

  QRadioButton* rbKlasyfikacja;
  QRadioButton* rbKontrahent;
  QLineEdit* edSeparator;
  QRadioButton* rbParagrafOsobno;
  QRadioButton* rbParagrafLaczony;
  QRadioButton* rbDrzewo;
  QRadioButton* rbLinia;

 private:
  QWidget* panelKlasyfikacji_;
};

namespace DialogiPlanuKont {
// Runs a dialog modally; tests put their own answer here.
extern std::function<int(QDialog&)> Wykonaj;
}  // namespace DialogiPlanuKont
