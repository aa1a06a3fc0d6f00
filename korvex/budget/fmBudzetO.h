#pragma once
#include <QDialog>
#include <functional>

#include "korvex/budget/dmBudzetO.h"
#include "korvex/budget/fmBudzetOFiltr.h"
#include "korvex/budget/fmBudzetORazem.h"
#include "korvex/budget/fmBudzetOStany.h"
#include "korvex/budget/fmBudzetOWersje.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TdtmBudzetO;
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
  QTabWidget* pgPlanO;
  QRadioButton *rbZ, *rbP, *rbD, *rbR, *rbDo, *rbWy;
  // screen filter
  QCheckBox *cbFiltrD, *cbFiltrR, *cbFiltrP, *cbFiltrP4, *cbFiltrZ, *cbFiltrZwzp, *cbFiltrGrpZ, *cbFiltrTypyJ;
  QPushButton *btnFiltrOn, *btnFiltrOff, *btnFiltrCzysc;
  // "RAZEM"
  QTableWidget* gridRAZEMGrJB;
  QLabel* lblRazem;
  QPushButton *BtnMarkB, *btnUnMarkRAZEMTypyJB;
  // start-of-year states
  QTableWidget* gridStP;
  QPushButton *btnWczytajStP, *btnZapiszStP;

  void FormShow();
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
  void LiczPlanOrganu();
  // the plan page
  void UstawPoziom();
  void UstawPrzeplyw();
  void Filtruj(bool wlacz);
  void CzyscFiltr();
  // "RAZEM"
  void WypelnijRazem();
  void PokazRazem();
  // start-of-year states
  void WczytajStany();
  void ZapiszStany();

  TdtmBudzetO& M() const;
  int BiezacaWersja() const;

 private:
  void odswiezWersje(int idSpraw);
  bool uchwalona() const;
  void zakonczWersje(bool ok, int idSpraw);
};

namespace fmBudzetO {
// For tests: called with the window instead of showing it modally.
std::function<void(TfrmBudzetO&)>& PokazTestowy();
}  // namespace fmBudzetO
