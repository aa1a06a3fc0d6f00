#pragma once
#include <QDialog>

#include "korvex/dictionaries/dmMiernikiEksportImport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// The measures export and import dialog of the tasks window: in export mode the unit to export,
// in import mode the file to read and the optional log of the units that were not matched.
class TfrmMiernikiEksport : public QDialog {
 public:
  TfrmMiernikiEksport(QWidget* owner, bool eksport, int idJb);

  TdtmMiernikiEksportImport dm;
  bool Eksport;

  QLabel* lblJB;
  QComboBox* JBcomboBox;
  QLabel* lblXML;
  QLineEdit* edXML;
  QToolButton* btnXML;
  QCheckBox* cbLog;
  QLabel* lblLog;
  QLineEdit* edLog;
  QToolButton* btnLog;
  QPushButton* btnWykonaj;
  QPushButton* btnAnuluj;

  // The chosen unit of the picker, 0 when the list is empty.
  int WybranaJednostka() const;
  void cbLogClick();
  void btnWykonajClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool rozmiarUstalony_ = false;
};

// Entry routines of the tasks window's "Eksport" and "Import".
void PokazEksportMiernikow(int idJb, QWidget* owner);
void PokazImportMiernikow(QWidget* owner);
