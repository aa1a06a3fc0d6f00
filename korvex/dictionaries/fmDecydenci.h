#pragma once
#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include <QDate>
#include <QDialog>
#include <QString>

#include "platform/db/MemTable.h"

namespace db {
class Dataset;
}
namespace gui {
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
}  // namespace gui
class QPushButton;

// "Słownik decydentów": the bodies and persons that adopt resolutions and decisions.
class TfrmDecydenci : public OknaSlownikow::TOknoSlownika {
  Q_OBJECT
 public:
  explicit TfrmDecydenci(QWidget* parent = nullptr);
  ~TfrmDecydenci() override;

  // The validity a new entry starts with; the dates of the last entry saved become the next
  // default.
  QDate DataOd, DataDo;

  db::MemTable memTypD;  // the kinds of decision makers
  gui::DbGrid* grdDecyd;
  gui::DbLineEdit *edKOD, *edSKROT, *edTYP_U;
  gui::DbLookupCombo* edTYP_D;
  gui::DbDateEdit *edDataOd, *edDataDo;
  QWidget *edNAZWA, *edUPOWAZNIENIE, *edUWAGI;
  OknaSlownikow::TNawigatory* nawDecyd;
  QPushButton* btnClose;

  void FormShow() override;
  void edDataOdChange();
  void edDataDoChange();
  // A pending change saved; false (refused, reported) keeps the window open.
  bool Zamknij() override;

 private:
  void fokusKodu(bool przyEdycji);
};

