/*
 * Declares a dialog bound to a TdtmFundStrukt. It keeps three in-memory tables, public flags and
 * public pointers to its tabs, grids, edits, combos and labels, so code outside the class can
 * reach every widget. It overrides show, close and event filtering, and it has private handlers
 * for page and task changes.
 */
#pragma once
#include <QDialog>
#include <memory>

#include "platform/db/MemTable.h"

// Forward declarations are enough here because every widget, the data module and the navigators
// are held by pointer or reference.
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBox;
class TNawigator;
class TdtmFundStrukt;
class TdtmUE;
namespace db {
class DataChangeLink;
}
namespace gui {
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
}  // namespace gui

// "Projekty współfinansowane przez Unię Europejską": the projects, their tasks and the tasks'
// limits and outlays under the current resolution. Changes need the right P_UE at read-and-write.
class TfrmUE : public QDialog {
 public:
  explicit TfrmUE(TdtmFundStrukt& fs, QWidget* parent = nullptr);
  // Declared out of line because the std::unique_ptr members hold db::DataChangeLink, which is
  // only forward-declared here and must be complete where the destructor is defined.
  ~TfrmUE() override;

  bool EdycjaKwoty = false;
  bool NakladyWidoczne = false;
  bool PelnyDostep = false;
  // Held by value, so the three tables live and die with the dialog.
  db::MemTable memLata, memLataEd, memLataEdN;

  QTabWidget* pgUE;
  QToolBox* bandy;
  QLabel *lblRokB, *lblZadanieJB, *lblZadanieKod, *lblZadanieNazwa;
  gui::DbGrid *gridProjekty, *gridLista, *gridKlas, *gridKlas2, *gridLimity, *gridLimityRok, *gridNakladyRok,
      *gridNaklady, *gridNakladyRok2, *gridPlanJ, *gridJB;
  QCheckBox* cbRokB;
  QRadioButton *rbWszystkie, *rbWybrana;
  QWidget* bandJB;
  gui::DbLineEdit *edKod, *edNazwa, *edKwota, *edKwotaU;
  gui::DbLookupCombo *edKategoria, *Ed_KlasUE, *edRok, *edZrodlo, *edRokU, *edZrodloU;
  QComboBox *Ed_KlasUEGrpPoz1, *Ed_KlasUEGrpPoz2, *Ed_KlasUEGrpPoz3;
  gui::DbDateEdit *edDataOd, *edDataDo, *edDataU;
  gui::DbMemo *edOpis, *edOpisZadania;
  QLineEdit *ZmCalcEdit, *ZwCalcEdit, *PoCalcEdit;
  QLabel *lblWartoscK, *lblNaklady, *lblPlanowane, *lblRoznica, *lblRazem;
  QLabel *lblPWartoscK, *lblPNaklady, *lblPPlanowane, *lblPRoznica, *lblPRazemL;
  QLabel *lblLimityTytul, *lblNakladyTytul, *lblNakladyTytul2, *lblRazemLimity, *lblRazemPrzed, *lblRazemPo,
      *lblRazemNaklady, *lblRazemNaklady2, *lblBudzetTytul, *lblRazemBJ;
  QPushButton *ButtonBJToUE, *BitBtnPrint;
  TNawigator *navProjektyEdycja, *navLimityEdycja, *navNakladyEdycja;

  void PrzeliczSumy();
  void UstawWidokPlanu();
  // Leaving one of the three change edits (0 decrease, 1 increase, 2 amount after).
  void ZakonczEdycjeKwoty(int ktora);
  void ButtonBJToUEClick();
  void Ed_KlasUEGrpPoz1Change();
  void Ed_KlasUEGrpPoz2Change();
  void Ed_KlasUEGrpPoz3Change();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void FormShow();
  void pgUEChange(int strona);
  void poZmianieZadania();
  void odswiezZadania();
  // A reference member: the TdtmFundStrukt it binds to must outlive the dialog.
  TdtmFundStrukt& fs_;
  TdtmUE* dm_ = nullptr;
  bool otwarty_ = false;
  int poprzedniaStrona_ = 0;
  QFormLayout* formaLimitu_ = nullptr;
  std::unique_ptr<db::DataChangeLink> linkZadania_, linkLimitu_;
};
