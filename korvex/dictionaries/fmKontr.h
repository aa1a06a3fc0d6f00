#pragma once
#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QGroupBox;
namespace gui {
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
}  // namespace gui

// "Wybierz kontrahenta ...": the contractors dictionary (mode other than 0) and the picker of a
// contractor (mode 0, with the yes and cancel buttons).
class TfrmKontr : public OknaSlownikow::TOknoSlownika {
  Q_OBJECT
 public:
  explicit TfrmKontr(int tryb = 1, QWidget* parent = nullptr);
  ~TfrmKontr() override;

  int WynikKontrahent = 0;     // ID_KONTR of the current row when the window closed
  bool BylOtwarty = false;     // qryKontr was open when the window was shown
  bool SortRosnaco = true;     // the list's current sort direction

  QTabWidget* pgCtrl;
  QLineEdit *edLocateID, *edLocateNazwa, *edLocateNIP, *edLocateKonto;
  gui::DbGrid *gridKontr, *gridTypy;
  gui::DbLineEdit *edKOD_KONTR, *edSKROT, *edNAZWA, *edKONTO, *edREGON, *edNIP, *edBANK, *edMIASTO, *edULICA,
      *edPNA, *edPOCZTA, *edTEL1, *edTEL2, *edTEL3, *edKONTAKT, *edEMAIL, *edTYP_KONTR_T, *edNAZWA_T;
  gui::DbLookupCombo* edTYP_KONTR;
  gui::DbMemo* edUWAGI;
  QGroupBox* bandAdres;
  OknaSlownikow::TNawigatory *nawKontr, *nawTypy;
  QPushButton *btnYes, *btnCancel, *btnClose;

  void FormShow() override;
  // The result contractor taken; qryKontr closed when the window opened it.
  void FormClose();
  void pgCtrlChange();
  // A letter or digit typed in the grid goes to the search box of the sorted column; true when
  // taken.
  bool gridKontrKeyPress(const QString& tekst);
  // 0 code, 1 NIP, 2 name.
  void gridKontrTitleBtnClick(int kolumna);
  void edLocateChange(QLineEdit* pole, const QString& tekst);
  void edLocateExit(QLineEdit* pole);
  // The search box of the sorted column.
  QLineEdit* PoleSzukaniaSortowania();
  // A pending change saved and the result taken; false keeps the window open.
  bool Zamknij() override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void kolorySzukania(QLineEdit* posortowane);
  bool prawoKon_ = false;
  bool prawoTypy_ = false;
  bool zamkniete_ = false;
};
