#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

#include "korvex/budget/dmBudzetO.h"
#include "korvex/budget/fmBudzetOFiltr.h"
#include "korvex/budget/fmBudzetORazem.h"
#include "korvex/budget/fmBudzetOStany.h"
#include "korvex/budget/fmBudzetOWersje.h"
#include "korvex/budget/fmBudzetOWidok.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TdtmBudzetO;
namespace db {
class SqlQuery;
}
namespace gui {
class DbGrid;
}

// "Budżet organu": the versions of the organ's overall budget for the current act, the unit plans
// they include, the organ's plan by level and flow with its screen filter, the totals by unit
// type and the start-of-year states.
class TfrmBudzetO : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmBudzetO(QWidget* parent = nullptr);
  ~TfrmBudzetO() override;

  dmBudzetO::TOknoBudzetuO FOkno;
  bool FKorekta = false;
  bool FBudzetowa = false;  // the act is the budget resolution (PODTYP 0)
  fmBudzetO::TFiltrEkranu FFiltr;
  fmBudzetO::TRazem FRazem;
  fmBudzetO::TStanyPoczatkowe FStany;

  QTabWidget* pgCtrl0;
  QWidget *tabPlany, *tabPlanyJ, *tabPlanO, *tabDruk, *TabSheet2;
  gui::DbGrid *gridWersje, *gridPlanyJ, *GridPar;
  QPushButton *btnNowaZmiana, *btnOstateczna, *btnArchiwum, *btnUsun, *btnZatwierdz, *btnCofnij, *btnWeryfikacja;
  QPushButton *btnLicz, *btnZapiszNowa, *btnZapisz, *btnSetAll, *btnUnSelAll, *btnSetOst;
  QLabel* lblWybJB;
  // "Pokaż projekty" of the version list and of the unit-plan list
  QGroupBox *gbProjekty, *gbProjektyJ;
  QCheckBox *cbWerOst, *cbWerRob, *cbWerArch, *cbJedOst, *cbJedRob, *cbJedArch;
  QRadioButton* rgProjZak[3];
  QRadioButton* rgJedZak[3];
  QPushButton *btnZastosuj, *btnZastosujJ;
  // the final-version panel
  QPushButton* btnPokazWersje;
  QPushButton* btnZamknij;
  QWidget* PanelVer;
  gui::DbGrid* RxDBGrid3;
  QPushButton* BitBtn4;
  QTabWidget* pgPlanO;
  QRadioButton *rbZ, *rbP, *rbD, *rbR, *rbDo, *rbWy;
  QCheckBox* cbGroszeScr;
  QStringList FSzareKolumny;  // the key columns the shown level does not carry
  // screen filter: the panel opened from the grid's pop-up menu
  QMenu* PopupMenuFiltr;
  QAction *mnuParF, *mnuF, *mnuPrint;
  QGroupBox* scrlFiltr;
  QTabWidget* pgFiltr;
  QWidget *tabFPodz, *tabFZ_WZP, *tabFGrpZ, *tabFTypyJ;
  QCheckBox *cbFiltrD, *cbFiltrR, *cbFiltrP, *cbFiltrP4, *cbFiltrZ, *cbFiltrZwzp, *cbFiltrGrpZ, *cbFiltrTypyJ;
  QLineEdit* edFiltr[5];  // DZIAL, ROZDZIAL, PAR, PAR4, KOD_Z of the current position
  gui::DbGrid *gridFTypZ, *gridFGrpZ;
  QTableWidget* gridTypyJf;
  QPushButton *BitBtn5, *BitBtn7, *btnFiltrOn, *btnFiltrOff, *btnFiltrCzysc;
  // "RAZEM"
  QTableWidget* gridRAZEMGrJB;
  QLabel* lblRazem;
  QPushButton *BtnMarkB, *btnUnMarkRAZEMTypyJB;
  // start-of-year states
  QTableWidget* gridStP;
  QPushButton *btnWczytajStP, *btnZapiszStP;
  // administrator tools of the print page
  QGroupBox* scrlMaxSQL;
  QComboBox* cbqq;
  QLineEdit* Edit1;
  QLabel* Label51;
  QPlainTextEdit *Memo1, *Memo2;
  QCheckBox* cbTrace;
  QLabel* Image1;
  fmBudzetO::TLicznikProjektanta FProjektant;
  // the working print of the plan page; set by the print page, asks FProjektant for the designer
  std::function<void()> FDrukujRoboczy;

  void FormShow();
  // Writes the screen's "w groszach" for the next opening.
  void FormClose();
  void UstawPrzyciskiWersji();
  void PokazLiczbeWybranych();
  // version operations
  void NowaZmiana();
  void WersjaOstateczna();
  void DoArchiwum();
  void UsunWersje();
  void Zatwierdz();
  void Weryfikacja();
  void CofnijUchwalenie();
  // the unit-plan page
  void PrzelaczPlan();
  void ZapiszWersje(bool nowa);
  void ZaznaczPlany(int tryb);  // 0 "Zaznacz wszystkie", 1 "Usuń zaznaczenie", 2 "OSTAT"
  // "Zastosuj" of the two boxes "Pokaż projekty"
  void ZastosujWersje();
  void ZastosujPlanyJ();
  // "Pokaż wersje": shows or hides the final-version panel
  void PokazWersje();
  // The current version changed: the page of start-of-year states by its rule, the plan pages
  // hidden until the next computation.
  void ZmianaWersji();
  void LiczPlanOrganu();
  // the plan page
  void UstawPoziom();
  void mnuPrintClick();  // "Wydruk roboczy"
  void UstawPrzeplyw();
  void UstawGrosze();
  // the filter panel: opened, closed, "OK" (stores), "Filtruj" / "Nie filtruj", "Czyść"
  void OtworzFiltr();
  void ZamknijFiltr();
  void ZapiszFiltr();
  void Filtruj(bool wlacz);
  void PrzelaczFiltr();  // "Filtruj" of the pop-up menu: on or off without storing
  void CzyscFiltr();
  void PodswietlStrony();
  // "RAZEM"
  void WypelnijRazem();
  void PokazRazem();
  // start-of-year states
  void WczytajStany();
  void ZapiszStany();
  // administrator tools
  void PokazZapytanie(const QString& nazwa);
  void Slad(const QString& linia);
  // Opens a statement for the prints; with "trace" ticked its time goes to the trace memo.
  void OtworzZapytanie(db::SqlQuery& q);
  void KlikProjektanta();

  TdtmBudzetO& M() const;
  int BiezacaWersja() const;

 private:
  void odswiezWersje(int idSpraw);
  bool uchwalona() const;
  void zakonczWersje(bool ok, int idSpraw);
  bool opuszczaPlanyJ();
  QWidget* poprzedniaStrona_ = nullptr;
  bool cofamStrone_ = false;
};

namespace fmBudzetO {
// For tests: called with the window instead of showing it modally.
std::function<void(TfrmBudzetO&)>& PokazTestowy();
// For tests: the arguments the administrator mode is read from instead of the program's.
std::optional<QStringList>& ArgumentyTestowe();
}  // namespace fmBudzetO
