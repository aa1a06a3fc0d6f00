#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TNawigator;
class TdtmSprM;
class TdtmMiernikiEksportImport;
namespace gui {
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
}  // namespace gui

// "Protokół pomiaru" (mode 1) and "Plan mierników" (mode 2): the documents and, for the current
// one, its tasks, goals, measures and the values of a measure for given days.
class TfrmSprM : public QDialog {
 public:
  TfrmSprM(TdtmSprM& dane, QWidget* parent = nullptr);
  ~TfrmSprM() override;

  int Tryb = 2;
  QString KodUprawnienia;
  bool MoznaZmieniac = false;
  int PoziomZatwierdzania = 1, PoziomNowego = 1, PoziomUsuwania = 1;
  bool DokumentOtwarty = false;
  bool DodawanieWartosci = true;
  int OstatniaJednostka = 0;
  // the hidden administrator mode of this run
  bool TrybAdministratora = false;

  virtual void WczytajUprawnienia();
  virtual void UstawTryb(int tryb);
  virtual bool MoznaEdytowac();
  virtual void UstawEdycjeWartosci(bool mozna);
  virtual void UstawEdycjeUwag(bool mozna);
  void SetEdProps();
  void UstawKontrolkiWartosci();
  void OdswiezWyborZadan();
  // captions of the mode, called by the entry before showing
  void UstawPodpisy();
  void FormShow();

  // ---- actions
  void btnNewDClick();
  void btnDelSClick();
  void BtZatwClick();
  void btnOdtwierdzClick();
  void KopiaJakoPlanMiernikaButtonClick();
  void KopiaJakoProtokolPomiaruButtonClick();
  void ButtonEksDokClick();
  void ButtonImpDokClick();
  void FiltrDatyButtonClick();
  void btnZadWnOKClick();
  void cmbKodyZClick();
  void JBczyscButtonClick();
  void ZadaniaSzukajKodButtonClick();
  void ZadaniaSzukajNazwaButtonClick();
  void WartoscDodajButtonClick();
  void WartoscZmienButtonClick();
  void WartoscAnulujButtonClick();
  void WartoscZapiszButtonClick();
  void WartoscUsunButtonClick();
  // The page change: false when leaving the page is refused.
  bool ZmienStrone(int strona);

  // The measures exchange before it runs (tests give their own file dialogs).
  std::function<void(TdtmMiernikiEksportImport&)> PrzygotujWymiane;

  // ---- controls
  QLabel *lblNaglowek, *lblZatwierdzony, *lblPlany, *lblTypWartosci, *lblUwagi;
  QTabWidget* JvPageControl1;
  QWidget *stronaDokumenty, *stronaCele, *zawartoscCele, *panelKopiiPlanu, *panelKopiiProtokolu;
  gui::DbGrid *DokumentyGrid, *KopiaJakoProtokolPomiaruGrid, *ZadaniaGrid, *CeleGrid, *MiernikiGrid, *WartosciGrid;
  gui::DbLineEdit* edNumer;
  gui::DbDateEdit *edDataS, *edDataOd;
  TNawigator *navDokumenty, *navDokumentEdycja, *navUwagi;
  QPushButton *btnNewD, *btnDelS, *BtZatw, *btnOdtwierdz, *ButtonEksDok, *ButtonImpDok;
  QPushButton *KopiaJakoPlanMiernikaButton, *KopiaJakoProtokolPomiaruButton;
  QToolButton* FiltrDatyButton;
  QDateEdit *edFiltrOd, *edFiltrDo;
  QComboBox* cmbKodyZ;
  QToolButton* JBczyscButton;
  QComboBox* cmbZadania;
  QPushButton* btnZadWnOK;
  QLineEdit *edSzukajKod, *edSzukajNazwa;
  QPushButton *ZadaniaSzukajKodButton, *ZadaniaSzukajNazwaButton;
  QToolButton* CeleFiltrButton;
  QGroupBox* grpWartosci;
  QWidget *panelMenuWartosci, *panelEdytora;
  QPushButton *WartoscDodajButton, *WartoscZmienButton, *WartoscUsunButton, *WartoscZapiszButton, *WartoscAnulujButton;
  gui::DbLineEdit* UwagiDoWartosciEdit;
  QLabel* lblUwagiEdytora;
  QLineEdit *edDzien, *edWartosc, *edKwota, *edUwagiNowej;
  QComboBox* cmbTakNie;
  QPushButton* btnZamknij;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void Zbuduj();
  void WypelnijWyborZadan();
  void PokazEdytor(bool pokaz);
  bool Przyznany(int poziom) const { return poziom == 5 || poziom == 2; }

  TdtmSprM& dane_;
  int biezacaStrona_ = 0;
};

namespace fmSprM {
// The window while it is shown (none otherwise).
TfrmSprM* Okno();
// Opens the module, shows the window modally and frees both when it closes.
void PokazOkno(int tryb);
void ZwolnijDane();
}  // namespace fmSprM
