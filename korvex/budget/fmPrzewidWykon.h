#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "korvex/budget/dmPrzewidWykon.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TDBRichEdit;
class TGrupaOpcji;
namespace gui {
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
}  // namespace gui

// The expected execution, execution and commitment of the budget year: headers, unit documents
// and their positions beside the plan, split by financing source.
class TfrmPrzewidWykon : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPrzewidWykon(QWidget* parent = nullptr);
  ~TfrmPrzewidWykon() override;

  int FTryb = 0;
  QString FTypyJednostek;
  bool FPokazNiezgodnosci = false;
  bool FUprawnieniaWczytane = false;
  // access levels of the rights codes
  int R_PWn = 1, R_PWz = 1, R_PWnj = 1, R_PWoj = 1, R_PWuj = 1, R_PWe = 1, P_BJd = 1;

  QLabel *lblTytul, *DATA_PWYK;
  QPushButton *btnPrint, *btnZamknij, *btnUnZ;
  QTabWidget* pgctrlWykon;
  QWidget *tabWykon, *tabWykonJedn, *tabDW, *tabPR;
  // headers
  gui::DbGrid* rxgridWykonNagl;
  TDBRichEdit* RxDBRichEdit1;
  QPushButton* btnZatwNagl;
  QToolButton* btnNoweWykonanie;
  QWidget* scrllbandNoweWyk;
  TGrupaOpcji* rgNoweWyk;
  gui::DbGrid* gridTypyJB;
  QWidget* pnlTyp;
  QComboBox* cmbTypWyk;
  QWidget* gbSzacowanie;
  TGrupaOpcji* RadioGroupSzacowanie;
  QSpinBox* sedtNoweWyk;
  QDateEdit* dedtNoweWyk;
  QPushButton *btnNoweOK, *btnNoweAnuluj;
  // unit documents
  gui::DbGrid* rxgridWykonJedn;
  QLineEdit *DBFindJB_NAZWA, *DBFindJB_KOD;
  QPushButton *btnNowe, *btnZatwJed, *btnCofnij, *btnUsun;
  TDBRichEdit* rxDBUwagiJed;
  QWidget* pnlDodaj;
  gui::DbLookupCombo* DBLookupComboBox1;
  TGrupaOpcji* gbSzacowaniePlanu;
  QSpinBox* sedtWspolNowy;
  QPushButton *btnDodajJedn, *btnAnulujJedn;
  // positions
  QLabel *lblJednostkaDW, *lblJednostkaPR;
  TGrupaOpcji *rgDW, *rgPR;
  gui::DbGrid *rxgridWykPozDW, *rxgridWykPozPR;
  QPushButton *btnPrzelPonDW, *btnPrzelPonPR, *btnDodaj, *btnZapiszZmDW, *btnZapiszZmPR;
  gui::DbLineEdit *sNazwa_ZadDW, *sNazwa_ZadPR;
  QCheckBox *chkEdZadK, *cbPokazNiezgodnosci;
  QWidget* pnlEdZadK;
  gui::DbGrid* GridZrFin;
  gui::DbLineEdit* DBZmianaP;
  QLabel *lblWartoscPlanu, *lblSumaZadaniaK, *lblRoznicaPlanu, *LabelZFRoznica;
  QPushButton* ButtonSumaZrFin;

  void FormShow();
  void CzytajUprawnienia();
  void UstawTryb();
  void UstawPrzyciski();
  void UstawPrzyciskiWgUprawnien();
  // "Zapisz zmiany ": false when the save failed (the edits stay)
  bool ZapiszPozycje();
  void pgctrlWykonChange();
  void DodajWykonClick();
  void rgNoweWykClick();
  void cmbTypWykChange();
  void gridTypyJBDblClick();
  void btnZatwNaglClick();
  void btnNoweClick();
  void btnDodajJednClick();
  void btnZatwJedClick();
  void btnCofnijClick();
  void btnUsunClick();
  void rgDWClick();
  void btnPrzelPonClick();
  void btnDodajClick();
  void chkEdZadKClick();
  void cbPokazNiezgodnosciClick();
  void ButtonSumaZrFinClick();
  void btnPrintClick();
  void btnUnZClick();
  // "!" is offered: administrator mode and "R_PWz" at level 5
  bool UnZDostepne() const;
  bool UnZDostepne(bool trybAdministratora) const;
  // the page index shown at the unit: 2 revenues/expenditures, 3 inflows/outflows
  void PokazJednostke(int idJB, const QString& przeplyw);

  dmPrzewidWykon::TOknoPrzewidWykon Okno;

 protected:
  void done(int r) override;
  bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;

 private:
  // the kind of a new document by the mode and the kind combo
  int rodzajNowego() const;
  void uruchom(const std::function<void()>& f);
  int poprzedniaStrona_ = 0;
  bool zmianaStrony_ = false;
};

// The open window, or nullptr.
TfrmPrzewidWykon* frmPrzewidWykon();

namespace fmPrzewidWykon {
// '0' opened from the menu, '1' at a unit.
QChar& ZrodloOtwarcia();
// What the recalculation dialog is given: ' ' adding a line, 'R' revenues/expenditures, 'F'
// inflows/outflows.
QChar& PrzeplywPrzeliczenia();
// Tests see the window instead of its modal run: called once it is ready, its result returned.
void UstawPokaz(std::function<int(TfrmPrzewidWykon&)> pokaz);
}  // namespace fmPrzewidWykon
