#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "korvex/budget/BudzetJPozycje.h"
#include "korvex/budget/dmBudzetJ.h"
#include "platform/db/SqlQuery.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QAction;
class QLabel;
class QMenu;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;
class TdtmBudzetJ;
class TDBRichEdit;
namespace db {
class DataChangeLink;
}
namespace gui {
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
}  // namespace gui

// "Budżet jednostki": a unit's plan for the current resolution in versions (mode 0), or the
// unit's requests for changes of its plan (mode 1), with the positions of one flow at a time.
class TfrmBudzetJ : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmBudzetJ(int tryb, QWidget* parent = nullptr);
  ~TfrmBudzetJ() override;

  int FTryb = 0;
  int FJednostkaStartowa = 0;
  // right levels (1 none, 2 granted, 3 read, 4 write, 5 read and write)
  int FPrawoBJ = 1, FPrawoNowa = 1, FPrawoZatw = 1, FPrawoZatwEdycja = 1, FPrawoArch = 1;
  int FPrawoDochody = 1, FPrawoWydatki = 1, FPrawoPrzychody = 1, FPrawoRozchody = 1, FPrawoStan = 1;
  int FPrawoOstateczna = 1, FPrawoZadania = 1, FPrawoZadaniaZatw = 1, FPrawoJednostek = 1;
  int FPrawoWlacz = 1, FPrawoUsun = 1, FPrawoOdrzuc = 1, FPrawoUwagi = 1, FPrawoUwagiJST = 1;
  int FPrawoZadaniaWn = 1, FPrawoZadaniaWnZatw = 1;
  int FPoziomJednostki = 5;
  bool FPrawaWczytane = false;
  bool FZapiszPrzyZamknieciu = true;
  bool FKwotyZGroszami = true;
  bool FPozaEdycja = true;
  bool FPokazNiezgodnosci = false;
  bool FFokusPozycji = false, FFokusPozycjiPR = false;

  std::unique_ptr<TPozycjeBudzetuJ> Pozycje;
  // The current unit's requests (request mode).
  db::SqlQuery qryWnioski;

  // ---- mode tests
  bool TrybPlanow() const { return FTryb == 0; }
  bool TrybWnioskow() const { return FTryb == 1; }
  bool WidokWersji() const;
  bool UchwalaProjektu() const;
  bool MoznaWlaczacDoUchwaly() const;
  bool TrybZmian() const;

  // ---- rights and enabling
  void WczytajUprawnienia();
  void UstawPrzyciskiWgUprawnien();
  void UstawEdycjePozycji();
  // "Zatwierdź", "Wersja ostateczna", "Przenieś do archiwum" and the compared version by the
  // selected version's status and approval, over the rights.
  void UstawPrzyciskiWersji();
  // A working version (status 1, not approved) of a unit the user may change.
  bool WersjaRobocza() const;
  bool BrakEdycji() const;
  // Warns and throws SilentAbort unless nothing is being edited.
  void WymagajBrakuEdycji();
  void TrybEdycjiPozycji(bool a);

  // ---- positions
  void WczytajPozycje();
  bool ZapiszPozycje();
  QString Przeplyw() const;

  // ---- life and handlers (public for the tests)
  void FormShow();
  // False keeps the window open.
  bool FormClose();
  void rgDWClick();
  void chkWgZadanClick();
  void cbZaangClick();
  void UstawParametryZaangazowania();
  void btnPrzewWykClick();
  void PokazSQL(const QString& nazwa);
  // Keys of the window while it is active (key preview); true when the key was handled.
  bool FormKeyDown(int key, Qt::KeyboardModifiers mods);

  // ---- versions (plans page), notes and financing sources
  void mnuNowaWersjaClick();
  void mnuKopiujDaneClick();
  void mnuPoprzedniRokClick();
  void BtnZatwClick();
  void BtnArchClick();
  void btnWersjaOstClick();
  void btnEdPodstPClick();
  // "Uzasadnienie" of the current flow: written and committed at once; blanks only delete it.
  void spbUwagiPrzepClick();
  void SpeedButton2Click();
  void chkEdZadKClick();
  void btnPrzepiszSumeZrodelClick();
  // The sources panel's edit controls follow the positions' editing.
  void UstawEdycjeZrodel(bool edycja);
  // The financing-source dictionary keeps the sources of the flow shown; refiltered whenever
  // the flow changes, so a revenue position is never offered an expenditure source.
  void FiltrujZrodlaFinansowania();
  // The labels "Wartość:", "Suma:" and "Różnica:" of the current position.
  void PokazSumyZrodel();
  // Sort order of the source and task pickers ([Settings] DBZrFinSort, lcZadanie): "KOD_ZRFIN"
  // or "NAZWA", "KOD_Z" or "NAZWA"; with zapisz the choice is written back.
  void UstawSortowanieZrodel(const QString& wartosc, bool zapisz);
  void UstawSortowanieZadan(const QString& wartosc, bool zapisz);
  void ZastosujSortowanie();
  // Shows the version, approved or made final, selected in the versions list.
  void PokazWersje(int idSpraw);

  // ---- controls
  QTabWidget* pgBudzetJ;
  QWidget *tabWnioski, *tabPlany, *TabWnioskiInfo, *tabWersionInfo, *tabBJPoz, *TabPrzyRoz, *tabZadania;
  QLabel *lblJednostka, *lblUchwala, *lblWniosek;
  QWidget *pnlUchwala, *pnlWniosek;
  // plans page
  gui::DbGrid *dbgrdJB, *RxDBGrid3;
  QWidget *Panel4, *pnlJB;
  QCheckBox *chkOst, *chkRob, *chkArch, *chkZamk, *CBFilterJBPlany, *CheckBoxNotEmpty;
  QComboBox* rgFiltry;
  QPushButton *BtnNew, *btnNewMnu, *BtnZatw, *btnWersjaOst, *BtnArch, *btnPickJB;
  // requests page
  gui::DbGrid *GridJB, *GridWnioski;
  QWidget* pnlJBW;
  QCheckBox *CBFilterJB, *CheckBoxNotEmptyW, *CBSentW, *CBArchiveW;
  QCheckBox *CBAllW = nullptr, *CBRobW = nullptr, *CBZatwW = nullptr, *CBWeryfW = nullptr, *CBAcceptedW = nullptr,
            *CBRejectedW = nullptr;
  QPushButton *ScrollNewW, *BtZatwWniosek, *BtIncludeW, *BtExcludeW, *BtDiscardW, *BtWeryfW, *BtArchiveW,
      *SpeedButton5, *ButtonRefresh;
  QWidget* FlowPanelEditWn;
  // the edit panel of the selected request; each change is written at once
  QLineEdit* Ed_Numer = nullptr;
  QDateEdit* Ed_Data = nullptr;  // its lowest date shows blank: no date
  QComboBox *Ed_Podtyp = nullptr, *Ed_Decydent = nullptr;
  // "Nowy wniosek"
  QWidget* BandNewW = nullptr;
  QLineEdit* Ed_Numer_NEW = nullptr;
  QCheckBox* CB_Kopiuj_W = nullptr;
  QPushButton *BtNewWniosek = nullptr, *BtCancelNew = nullptr;
  // tasks page "Zadania "
  QRadioButton *rgRF_R = nullptr, *rgRF_F = nullptr;  // "Wyświeltaj zadania:"
  gui::DbGrid* RxDBGrid2 = nullptr;
  QPushButton *btnNewZadLevel = nullptr, *btnEdycjaZad = nullptr, *btnNowaWerZad = nullptr;
  QPushButton *btnZatwierdzZad = nullptr, *btnZatwierdzZadWszystkie = nullptr, *btnOdtwierdzZad = nullptr;
  QPushButton *btnZadWnOK = nullptr, *btnZadWnAnuluj = nullptr;
  QMenu* mnuLevelZ = nullptr;
  QWidget *FlowPanelZadaniaZatwierz = nullptr, *pnlZmianaZadania = nullptr;
  QComboBox* DBLookupZadania = nullptr;
  QCheckBox* chkSkopiujZad = nullptr;
  QString FRodzajZadan = QStringLiteral("R");
  void OtworzZadaniaWersji();
  void UstawPrzyciskiZadan();
  // Modes 1 new task, 2 new version of the chosen task, 3 the same with its data, 4 the selected
  // proposal.
  void EdytujZadanieWersji(int tryb, const QString& rodzaj);
  void btnZadWnOKClick();
  void btnZatwierdzZadClick(bool wszystkie);
  void btnOdtwierdzZadClick();
  // actions of the request page
  void BtNewWniosekClick();
  void BtZatwWniosekClick();
  void BtWeryfWClick();
  void BtIncludeWClick();
  void BtExcludeWClick();
  void BtDiscardWClick();
  void BtArchiveWClick();
  // information pages
  QLabel *lblInfoWersji, *lblInfoWniosku;
  // the request's people and its three texts
  QLabel *lblSporzadzil = nullptr, *lblZatwierdzil = nullptr, *lblZweryfikowal = nullptr, *lblZmienial = nullptr;
  TDBRichEdit *Ed_Tresc = nullptr, *Ed_Uwagi = nullptr, *Ed_UwagiJST = nullptr;
  QPushButton *SpeedButtonTrescEdit = nullptr, *SpeedButtonUwagiEdit = nullptr, *SpeedButtonUwagiJSTEdit = nullptr;
  void SpeedButtonTrescEditClick();
  void SpeedButtonUwagiEditClick();
  void SpeedButtonUwagiJSTEditClick();
  // "Dochody/Wydatki"
  QRadioButton *rbDochody, *rbWydatki, *rbStan, *rbPrzychody, *rbRozchody;
  QCheckBox *chkWgZadan, *cbZaang, *chkEdZadK, *chkPokazNiezgodnosci, *chkEdZadKPR;
  QComboBox* lcWgZadan;
  QPushButton *spbUwagiPrzep11, *spbUwagiPrzep12, *spbUwagiPrzep21, *spbUwagiPrzep22, *SpeedButton2, *SpeedButton3;
  gui::DbGrid *dbgrBJPoz, *dbgrBJPozPR;
  QWidget *Panel8, *Panel8PR, *PanelDWEdit, *pnlPozEdit, *pnlPozPREdit, *PanelNazZDW, *DBNavigatorEdit,
      *DBNavigatorPREdit;
  gui::DbLookupCombo *RxlcDzial, *rxlcRozdzial, *lcPar, *lcPar4, *lcZadanie;
  gui::DbLookupCombo *lcParPR, *lcPar4PR, *RxDBLookupCombo6, *RxDBLookupCombo1, *RxDBLookupCombo2;
  gui::DbLineEdit *edPlan, *edZw, *edZm, *edPlanPR, *edZwPR, *edZmPR;
  gui::DbLineEdit *edPlanUb, *edPlanNowy, *ed5_6, *edPlanNowyPR, *ed5_6PR, *edPlanUbPR, *ed8_10PR, *edNazwaZadania;
  QLineEdit* edZaang;
  QLabel *lblZaang, *lblZadanie, *lblParagraf;
  QDoubleSpinBox *spnProcentUb, *spnProcentUbPW;
  QPushButton *btnZatwiedzPoz, *btnZatwierdzPR;
  // bottom
  QMenu* PopupMenu1 = nullptr;
  QAction *mnuNowaWersja = nullptr, *mnuKopiujDane = nullptr, *mnuPoprzedniRok = nullptr;
  QPushButton* btnEdPodstP = nullptr;
  QPushButton* SpeedButton1 = nullptr;  // "Edytuj" of the version's notes on the information page
  QWidget* pnlEdZadK = nullptr;
  gui::DbGrid* GridZrFin = nullptr;
  gui::DbLookupCombo* DBZrFin = nullptr;
  gui::DbLineEdit *DBPlan = nullptr, *DBZmianaP = nullptr, *DBZmianaM = nullptr;
  QLabel *lblWartoscPlanu = nullptr, *lblSumaZadaniaK = nullptr, *lblRoznicaPlanu = nullptr, *lblRoznica = nullptr;
  QPushButton* ButtonSumaZrFin = nullptr;
  QPushButton *spbPnlZadKChW1 = nullptr, *spbPnlZadKChW2 = nullptr, *SpeedButton4 = nullptr;
  QPlainTextEdit* edUwagiZF = nullptr;
  QAction *mniSWK = nullptr, *mniSWN = nullptr, *mniSWKZ = nullptr, *mniSWNZ = nullptr;
  QPlainTextEdit* edUwagiPoz1 = nullptr;
  QPushButton *btnPrint, *BtnClose, *btnPrzewWyk;
  QToolButton* BtnClose1;
  QLineEdit* edID_COMPARE;
  QLabel* lblID_COMPARE;
  QCheckBox* chkZadaniaJednostek;
  // administrator's SQL panel
  QGroupBox* scrlMaxSQL;
  QComboBox* cbqq;
  QLineEdit* Edit1;
  QPlainTextEdit* Memo1;
  QLabel *lblSQLZnak, *lblSQLAktywne;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void zbudujOkno();
  QWidget* zbudujJednostki(QWidget* rodzic, const char* typ, const char* niepuste, const char* opis, const char* szukaj,
                           const char* siatka, QCheckBox*& typBox, QCheckBox*& niepusteBox, QPushButton*& szukajBtn,
                           gui::DbGrid*& grid);
  QWidget* zbudujStronePlanow();
  QWidget* zbudujStroneWnioskow();
  QWidget* zbudujStronePozycji();
  QWidget* zbudujStronePR();
  QWidget* zbudujPanelZrodel(QWidget* rodzic);
  void polaczWersje();
  int biezacaJednostka() const;
  void pgBudzetJChange(int indeks);
  bool wolnoOpuscic(QWidget* strona);
  void wejdzNaStrone(QWidget* strona);
  void ustawZadaniaJednostki();
  void poZmianieJednostki();
  void poZmianieWersji();
  void poZmianieWniosku();
  void zbudujNowyWniosek(QWidget* rodzic, QVBoxLayout* l);
  void zbudujStroneZadan();
  int biezacaPropozycja() const;
  // The state boxes "Pokaż wnioski: " beside "wysłane" and "archiwalne", and the list's filter.
  void zbudujFiltrWnioskow(QWidget* rodzic, QHBoxLayout* filtr);
  void ustawFiltrWnioskow();
  void RadioGroupFilterWClick(QCheckBox* box);
  void polaczAkcjeWnioskow();
  // After an action: the requests read again at the request, its versions with them.
  void pokazWniosek(int idWniosku);
  // The state rule of the request page over the rights already applied.
  void UstawPrzyciskiWgStanuWniosku();
  void zbudujPanelEdycjiWniosku();
  void zbudujInformacjeWniosku();
  // The edit panel and "Informacje dodatkowe" at the selected request.
  void pokazDaneWniosku();
  void zapiszPoleWniosku(const QString& pole, const QVariant& wartosc);
  void edytujTekstWniosku(const QString& pole, const QString& tytul);
  // Enter in a field of the request page confirms that field (the new number: "OK") instead of
  // pressing the window's default button; false when the focus is elsewhere.
  bool PotwierdzPoleWniosku();
  void odswiezNaglowek();
  // ", zmienia uchwałę nr ... z dnia ... (rodzaj)" of the request's header; empty without one.
  QString OpisUchwalyWniosku() const;
  void wstawPozycje(bool naKoncu);
  bool moznaWstawiac() const;
  void usunPozycje();
  void naviguj(const QString& akcja);
  void ustawZadanieDomyslne();
  void ustawUklad();
  void RxlcDzialChange();
  void pokazProcent();
  void spnProcentChange(QDoubleSpinBox* spn);
  void zapiszPrzyciskiem();
  QString filtrDzialu(const QString& dzial) const;
  QVariant wersja(const char* pole) const;
  QVariant uchwala(const char* pole) const;
  QVariant wniosek(const char* pole) const;

  TdtmBudzetJ* dtm_ = nullptr;
  bool dtmOtwarty_ = false;
  bool pokazane_ = false;
  bool zamykanie_ = false;
  bool zmianaStrony_ = false;
  bool zapisujeWniosek_ = false;
  // set first in the destructor: the children that lose the focus then find no datasets
  bool niszczenie_ = false;
  QWidget* stronaBiezaca_ = nullptr;
  dmBudzetJ::TOknoBudzetuJ okno_;
  std::unique_ptr<db::DataChangeLink> dsWnioski_, dsPozycje_;
};

namespace fmBudzetJ {

// The task dictionary window of modes 1 to 4 (tests put their own in place).
std::function<int(int tryb, int idZadania, int idWersji, int idDokumentu, int idJednostki, const QString& rodzajRF,
                  const QString& statusKontrahenta, int poziom)>&
OknoZadan();

// The window while it is shown; nullptr otherwise.
TfrmBudzetJ* frmBudzetJ();
// The entry's checks: units existing in the budget year and, in plan mode, a resolution. A
// refusal shows its message and answers false.
bool MoznaOtworzyc(int tryb);
// The window in the mode at the unit (0 = the first), its rights read; not shown yet.
std::unique_ptr<TfrmBudzetJ> UtworzOkno(int tryb, int idJB);

}  // namespace fmBudzetJ
