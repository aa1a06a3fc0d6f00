#pragma once
#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include <QDialog>
#include <QString>

#include "platform/db/Dataset.h"
#include "platform/db/MemTable.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTabWidget;
namespace gui {
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
}  // namespace gui

// "Źródła / kierunki finansowania": the sources and directions of financing of one flow letter
// at a time, and the types of sources. The window filters the module's sources while it lives.
class TfrmZrFin : public OknaSlownikow::TOknoSlownika {
  Q_OBJECT
 public:
  explicit TfrmZrFin(QWidget* parent = nullptr);
  ~TfrmZrFin() override;

  QString Litera = QStringLiteral("Z");  // the flow letter shown
  bool KodZablokowany = false;           // the current source is in use: its code stays
  db::MemTable memPochodzenie;

  QTabWidget* PageControlZrFin;
  QButtonGroup* rgZrKier;
  gui::DbGrid *grdZrFin, *grdTypy;
  gui::DbLineEdit *edKOD_ZRFIN, *edSKROT, *edNAZWA, *edKOD_TYP, *edNAZWA_TYP;
  gui::DbLookupCombo *cbTYP, *cbPOCHODZENIE;
  gui::DbMemo *edOPIS, *edOPIS_TYP;
  OknaSlownikow::TNawigatory *nawZrFin, *nawTypy;
  QLabel* lblTypPrzypisany;
  QPushButton* btnClose;

  void FormCreate();
  // Commits; the filter leaves the sources when the window goes.
  void FormClose();
  void PageControlZrFinChange();
  void qryZrFinFilterRecord(db::Dataset& ds, bool& accept);
  void rgZrKierClick(int indeks);
  // A pending change saved and the work committed; false keeps the window open.
  bool Zamknij() override;
  // Whether one of the listed sources has the current type.
  bool TypPrzypisany();

 protected:

 private:
  void fokusPrzyEdycji();
  void typyPoRuchu();
  bool prawo_ = false;
  bool zamkniete_ = false;
  db::FilterRecordHandler poprzedniFiltr_;
  bool poprzednioFiltrowane_ = false;
};
