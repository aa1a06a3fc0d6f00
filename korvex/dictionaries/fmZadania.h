/*
 * Declares the tasks window as a dialog that works on the datasets of the TdtmSlwB module it is
 * given and keeps its own view and mode state in a TZadaniaDane object. The widget pointers start
 * null and are filled by the private page builders (stronaListy, stronaOpisu, stronaCelow,
 * stronaWartosci). The window owns the dataset change links in linki_ and the TWyborPola objects
 * in wybory_, each made from a dataset, a field name and a combo box, so these bindings end with
 * the window. On the goals page, otworzCele reopens the goals for the current task and then
 * PageControl2Change reloads the measures. That in turn sets the value buttons through
 * UstawPrzyciskiWartosci, while zamknijCele cancels pending edits and closes those datasets.
 */
#pragma once
#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/fmZadaniaDane.h"
#include "platform/db/SqlQuery.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TNawigator;
class TRichEdytor;
class TdtmSlwB;
namespace db {
class DataChangeLink;
}
namespace report {
class Report;
}
namespace gui {
class DbCheckBox;
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
}  // namespace gui

// "Zadania": the tasks dictionary (mode 0) and the window in which the plan and request windows
// propose a task or a version of one (modes 1 to 4). The list, the editor of the current task
// with its descriptions and memberships, and the goals and measures.
class TfrmZadania : public QDialog {
 public:
  // The module is held by reference in slw_, so it must outlive the window.
  TfrmZadania(TdtmSlwB& slw, QWidget* parent = nullptr);
  ~TfrmZadania() override;

  TZadaniaDane& Dane() { return *dane_; }
  // The arguments of the entry routine.
  void UstawArgumenty(int tryb, int idZadania, int idWersji, int idDokumentu, int idJednostki,
                      const QString& rodzajRF, const QString& statusKontrahenta, int poziom);

  void FormShow();
  void OdswiezListeZadan();
  void OdswiezSzczegoly();
  void OdswiezZadaniaPodrzedne();
  void UstawWidokWPF();
  // A nonzero argument enables Edytuj, Zapisz, Anuluj and the value delete button only with full
  // rights or in modes 1 to 4; Wstaw stays enabled in every case. For example, with wlacz 1,
  // limited rights and mode 0, only Wstaw is enabled.
  void UstawPrzyciskiWartosci(int wlacz);
  void rgZadParentClick();
  void rgRFClick();
  void RGprzeplywChange();
  void cmbRodzajChange();
  void FiltrWyborChange();
  void PageControl1Change(int nowa);
  void PageControl2Change();
  void btnNowaWerZadClick();
  void btnZapiszClick();
  void btnAnulujClick();
  void btnGZAddClick();
  void btnGZDelClick();
  void btnUsunPrzypisanieClick();
  void btnJBClick();
  void btnParentClick();
  void btnParentClearClick();
  void Button1Click();  // "Słownik" of measures
  void edRokChange();
  // Rebuilds the date label and the Realizacja and Rok flags of dane_->Widok from the kind chosen
  // in JvDBComboBox1, then redraws the value editors.
  void JvDBComboBox1Change();

  // The report the print wizard loads its templates into, with the task datasets; its variables
  // answer from the wizard's choices while the wizard sets them here.
  std::unique_ptr<report::Report> frReport1;
  TParametryWydrukuZadan* Wydruk = nullptr;

  // ---- components
  QTabWidget* PageControl1 = nullptr;
  QLabel *lblSymbol = nullptr, *lblNazwaZad = nullptr, *lblCanEdit = nullptr;
  // list page
  QGroupBox* rgRF = nullptr;
  QRadioButton *rbRzeczowe = nullptr, *rbFinansowe = nullptr;
  QGroupBox* rgZadParent = nullptr;
  std::vector<QRadioButton*> rbPoziomy;
  QLabel* lblLevelZ = nullptr;
  QComboBox *cmbRodzaj = nullptr, *cmbPrzeplyw = nullptr, *cmbTypJedn = nullptr;
  QLabel *lblRodzaj = nullptr, *lblTypJedn = nullptr;
  QGroupBox *rgJB = nullptr, *rgFiltrRodzaj = nullptr, *rgFiltrWPI = nullptr, *rgFiltrUE = nullptr;
  QRadioButton *rbJBWszystkie = nullptr, *rbJBWybrana = nullptr;
  QRadioButton *rbRodzajWszystkie = nullptr, *rbRodzajWybrany = nullptr;
  QRadioButton *rbWPIWszystkie = nullptr, *rbWPIWybrany = nullptr;
  QRadioButton *rbUEWszystkie = nullptr, *rbUEWybrany = nullptr;
  QComboBox *cbJB = nullptr, *cbFiltrRodzaj = nullptr, *cbFiltrWPI = nullptr, *cbFiltrUE = nullptr;
  QGroupBox* pnlHistZad = nullptr;
  QDateEdit* dateHistoria = nullptr;
  QRadioButton *rbAktualne = nullptr, *rbWszystkie = nullptr;
  QPushButton* btnNowaWerZad = nullptr;
  QLineEdit *edSzukajKod = nullptr, *edSzukajNazwa = nullptr;
  gui::DbGrid* gridZadania = nullptr;
  // editor page
  gui::DbLineEdit *edKod = nullptr, *edNazwa = nullptr, *edWartoscK = nullptr, *edtKONTO = nullptr,
                  *edKodRadix = nullptr;
  QLabel* lblKONTO = nullptr;
  gui::DbLookupCombo *cbJednostka = nullptr, *cbInwestor = nullptr, *cbDysponent = nullptr, *cbParent = nullptr,
                     *cbGrupa = nullptr, *cbProgram = nullptr, *cbTypWPF = nullptr, *cbProjektUE = nullptr;
  QLabel *lblParent = nullptr, *lblGrupa = nullptr, *lblProgram = nullptr, *lblProjektUE = nullptr,
         *lblTypWPF = nullptr, *lblTypPG = nullptr;
  QToolButton *btnJB = nullptr, *btnParent = nullptr, *btnParentClear = nullptr, *btnTypWPFUsun = nullptr;
  QGroupBox *RGprzeplyw = nullptr, *RGrodzaj = nullptr, *rgTypPG = nullptr;
  QRadioButton *rbPrzeplyw0 = nullptr, *rbPrzeplyw1 = nullptr, *rbRodzajM = nullptr, *rbRodzajB = nullptr,
               *rbTypG = nullptr, *rbTypP = nullptr;
  gui::DbCheckBox* chkWPI = nullptr;
  QCheckBox* chkUE = nullptr;
  gui::DbDateEdit *edDataOd = nullptr, *edDataDo = nullptr, *edtDataH_Od = nullptr, *edtDataH_Do = nullptr;
  QTabWidget* PageControl3 = nullptr;  // the description pages
  QWidget *tsPodrzedne = nullptr, *tsOpis = nullptr, *tsWartosc = nullptr, *tsCel = nullptr, *tsStanFP = nullptr,
          *tsDokT = nullptr, *tsZaaw = nullptr, *tsZakresRB = nullptr, *tsZakresLN = nullptr, *tsGrupy = nullptr;
  gui::DbGrid *gridPodrzedne = nullptr, *gridWartosc = nullptr, *gridGrupy = nullptr, *gridGrupyWolne = nullptr;
  QPushButton *btnUsunPrzypisanie = nullptr, *btnGZAdd = nullptr, *btnGZDel = nullptr;
  gui::DbDateEdit *edGrOd = nullptr, *edGrDo = nullptr;
  TRichEdytor *edmOpis = nullptr, *edmCel = nullptr, *edmStanFP = nullptr, *edmDokT = nullptr, *edmZaaw = nullptr,
              *edmZakresRB = nullptr, *edmZakresLN = nullptr;
  QLabel* lblRok = nullptr;
  QComboBox* edRok = nullptr;
  TNawigator* navEdycja = nullptr;
  QToolButton* btnUsunZadanie = nullptr;
  // goals and measures page
  QTabWidget* PageControl2 = nullptr;
  // Shows CelTekst of the current goal and is cleared when qryKX_CELE has no current row.
  QLabel* lblCelTekst = nullptr;
  gui::DbGrid *gridCele = nullptr, *gridMierniki = nullptr, *gridWartosci = nullptr;
  TRichEdytor* edmCelTekst = nullptr;
  gui::DbLineEdit* edKodCelu = nullptr;
  QComboBox* cmbTypCelu = nullptr;
  gui::DbLookupCombo* cbCelStrat = nullptr;
  gui::DbDateEdit *edDataC = nullptr, *edCelOd = nullptr, *edCelDo = nullptr;
  // Holds Wstaw, Edytuj, Zapisz and Anuluj for qryKX_CELE; the moving buttons sit in a separate
  // navigator.
  TNawigator* navCele = nullptr;
  QToolButton* btnUsunCel = nullptr;
  gui::DbLineEdit *edMiernikKod = nullptr, *edMiernikNazwa = nullptr;
  gui::DbDateEdit *edMiernikOd = nullptr, *edMiernikDo = nullptr;
  QToolButton* btnUsunMiernik = nullptr;
  QPushButton* Button1 = nullptr;  // "Słownik"
  QGroupBox* gbWartosci = nullptr;
  QComboBox* JvDBComboBox1 = nullptr;  // kind of the value
  // edWartF and edWartProc are both bound to WART_F. odswiezWidokWartosci shows at most one value
  // editor, chosen by Widok.Typ.
  gui::DbLineEdit *edWartT = nullptr, *edWartI = nullptr, *edWartF = nullptr, *edWartProc = nullptr,
                  *edRokP = nullptr, *edWskF = nullptr, *edWskT = nullptr;
  // Writes 1 for TAK and 0 for NIE into WART_I, the same field edWartI edits.
  QComboBox* cmbTakNie = nullptr;
  // Hidden in favour of edRokP when Widok.Typ is 2 or Widok.Rok is set.
  gui::DbDateEdit* edDataM = nullptr;
  QLabel *lblDataM = nullptr, *lblWskF = nullptr, *lblWskProc = nullptr, *lblWskT = nullptr, *lblRokP = nullptr;
  // Its Wstaw button is always enabled; the other buttons follow UstawPrzyciskiWartosci.
  TNawigator* navWartosci = nullptr;
  QToolButton* btnUsunWartosc = nullptr;
  // bottom panel
  TNawigator* navLista = nullptr;
  QPushButton *btnDrukuj = nullptr, *btnEksport = nullptr, *btnImport = nullptr, *wydruk = nullptr;
  QPushButton *btnZapisz = nullptr, *btnAnuluj = nullptr, *btnZamknij = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  QWidget* stronaListy();
  QWidget* stronaOpisu();
  QWidget* stronaCelow();
  // Sets gbWartosci and returns it; dane_ must already exist, since this also calls
  // odswiezWidokWartosci.
  QWidget* stronaWartosci(QWidget* rodzic);
  void wlaczEdycje();
  void ustawPoziomy();
  void ustawEtykietyPrzeplywu();
  void odswiezNaglowek();
  void odswiezWidokWartosci();
  // Uses the current task of qryKX_ZADANIA_GL, or 0 when there is none.
  void otworzCele();
  // Closes values, the measure dictionary, measures and goals in that order, cancelling any open
  // edit first.
  void zamknijCele();
  void wypelnijFiltry();
  void ustawWidokFiltrow();
  bool edytowane() const;
  void ustawKombiTakNie();

  TdtmSlwB& slw_;
  // Holds Tryb and the view flags in Widok that the value editors are drawn from.
  std::unique_ptr<TZadaniaDane> dane_;
  db::ReadOnlySqlQuery qryGrupyWolne_;
  // The goals link callback captures this, so the link must not outlive the window.
  std::vector<std::unique_ptr<db::DataChangeLink>> linki_;
  std::vector<std::unique_ptr<class TWyborPola>> wybory_;
  // Compared with dmMain::DostepPelny to decide whether value rows may be edited.
  int prawa_ = 0;
  bool prawaOpisu_ = false;
  bool pokazany_ = false;
  bool otwartoTblJB_ = false;
  int poprzedniaStrona_ = 0;
};
