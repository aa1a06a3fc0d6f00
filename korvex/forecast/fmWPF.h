#pragma once
#include <QDialog>
#include <QString>
#include <optional>

#include "korvex/forecast/WPFOknaDodatkowe.h"
#include "korvex/forecast/fmWPFWersje.h"
#include "platform/db/SqlQuery.h"
#include "platform/sys/Currency.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStyledItemDelegate;
class QTabWidget;
class QTextEdit;
class QToolButton;
class TdtmWPF;
namespace gui {
class DbGrid;
}

// "Wieloletnia Prognoza Finansowa": the versions of one forecast resolution and their workflow,
// and the amounts, indicators, control values and debt amount of the loaded version. The window
// works on its data module, which its caller owns.
class TfrmWPF : public QDialog {
  Q_OBJECT
 public:
  TfrmWPF(TdtmWPF& dm, QWidget* parent = nullptr);
  ~TfrmWPF() override;

  TdtmWPF& Dm() { return dm_; }

  // ---- the top panel
  QLabel *lblUchwala, *lblWersja;
  // ---- the bottom panel
  QPushButton *sbtnCopy, *sbtnDrukuj, *sbtnUstawWydruk, *btnZapisz, *BitBtn1;
  QTabWidget* PageControl1;
  // ---- "Wersje WPF"
  QWidget* TabSheet3;
  QGroupBox *BandNewP, *BandEditP;
  QLineEdit *Ed_Numer_NEW, *edOd, *edDo;
  QPushButton *BtCancelNew, *btnNProgOk;
  QLineEdit *dbeNrEdit, *dbeOdEdit, *dbeDoEdit;
  QPushButton *Button1, *Button2;
  QPushButton *BtZatw, *BtWeryf, *BtInclude, *BtExclude, *BtDiscard, *BtArchive;
  gui::DbGrid* JvDBUltimGrid1;
  QCheckBox *CBArchiveP, *CBAllP, *CBRobP, *CBZatwP, *CBWeryfP, *CBAcceptedP, *CBRejectedP;
  QPushButton* Button3;
  // ---- "Informacje dodatkowe"
  QWidget* TabSheet4;
  QLabel *lblSporzadzil, *lblZatwierdzil, *lblZweryfikowal, *lblZmienial;
  QPushButton* CofnijZatwierdzenieButton;
  QTextEdit* Ed_Uwagi;
  QPushButton* SpeedButtonUwagiEdit;
  // ---- "WPF"
  QWidget* TabSheet1;
  gui::DbGrid* grdPrognoza;
  QPushButton* btnPobDane;
  QLabel* lblZRoku;
  QComboBox* cbRokPob;
  QPushButton *btnSQLE, *btnSQLW, *btnSQLZ;
  QPlainTextEdit* mSQL;
  QPushButton *btnWyliczProg, *btnEksportBestia;
  QLineEdit* edNazwaPrognozy;
  // ---- "Wskaźniki"
  QWidget* TabSheet5;
  gui::DbGrid* grdWskazniki;
  QLabel *lblOdRoku, *lblWskDef;
  QComboBox* cbRokAuto;
  QDoubleSpinBox* vedWskDef;
  QPushButton *btnWartDom, *btnWskG, *WskaznikiIndeksoweButton;
  QLineEdit* edNazwaWskaznika;
  // ---- "Pozostałe wskaźniki"
  QWidget* TabSheet2;
  gui::DbGrid* grdWKontr;
  QLabel* lblDlug;
  QLineEdit* edKwDlugu;
  // ---- the print settings panel "Opcje wydruku"
  QGroupBox* pnlUstDruk;
  QCheckBox *cbxKG, *cbxSzacW, *WykonanieR_1NaWPFcheckbox, *WskaznikiDrukujCheckBox, *ZaokragloneBezGroszyCheckBox;
  QComboBox *OpcjeRodzaj, *cbxRC;
  QLineEdit* edNag;
  QCheckBox *cbxNS, *cbxDW;

  // ---- state and rules
  int RokOd();
  int RokDo();
  bool JestWersja() const;
  int IdWybranejWersji() const;
  fmWPF::TStanWersjiWPF StanWersji();
  virtual void UstawPrzyciski();
  void UstawCofnijZatwierdzenie();
  fmWPF::TFiltrWersjiWPF FiltrWersji() const;
  // Re-reads the list and returns to the version (to the first when it is gone).
  void OdswiezListe(int idWersji);
  WPFOknaDodatkowe::TOpcjeWydrukuWPF OpcjeWydruku() const;
  bool KwotyBezGroszy() const;

  // ---- handlers
  void BtZatwClick();
  void BtWeryfClick();
  void BtIncludeClick();
  void BtExcludeClick();
  void BtDiscardClick();
  void BtArchiveClick();
  void CofnijZatwierdzenieButtonClick();
  void Button3Click();
  void BandNewPExpand();
  void BtCancelNewClick();
  void btnNProgOkClick();
  void BandEditPExpand();
  void Button1Click();
  void Button2Click();
  void PageControl1Change(int strona);
  void btnZapiszClick();
  void btnPobDaneClick();
  void btnWyliczProgClick();
  void btnWartDomClick();
  void btnWskGClick();
  void WskaznikiIndeksoweButtonClick();
  virtual void btnEksportBestiaClick();
  void sbtnDrukujClick();
  virtual void sbtnUstawWydrukClick();
  void SpeedButtonUwagiEditClick();
  void btnSQLEClick();
  void btnSQLWClick();
  void btnSQLZClick();
  void edKwDluguExit();
  void PrzeliczWgWskaznikow(bool wszystkie);
  void PodlaczInformacje(bool zrodlo);
  void OdswiezSiatki();
  // The forecast and indicator grids edit only the cells a user may type.
  void UstawEdycjeSiatek();

  void done(int wynik) override;

 protected:
  // The version's row of the list changed: the buttons follow and the bands collapse.
  void ZmianaWersji();
  void ZwinPasma();
  // A collapsed band shows only its title.
  static void UstawPasmo(QGroupBox* pasmo, bool rozwiniete);
  // One workflow action after its question; true when it changed the version.
  bool Akcja(fmWPF::TAkcjaWPF akcja, const QString& pytanie);
  // Loads the selected version when it is not the loaded one.
  void WczytajWybrana();
  virtual void PrzedZmianaStrony(int strona);
  virtual void PoZmianieStrony(int strona);
  void closeEvent(QCloseEvent* e) override;

  TdtmWPF& dm_;
  bool admin_ = false;
  int rokKoncaPrzedsiewziec_ = 0;
  int idWczytanej_ = -1;  // the version the data pages hold
  int poprzedniaStrona_ = 0;
  Currency dlugPrzyWejsciu_;
  db::SqlQuery qryUwagi;  // the selected version's notes, for the rich-text editor
  // While the window itself loads or copies a version: posts of the execution table are the
  // module's own, not the user's.
  int wczytywanie_ = 0;
  struct TWczytywanie {
    int& licznik;
    explicit TWczytywanie(int& l) : licznik(l) { ++licznik; }
    ~TWczytywanie() { --licznik; }
  };
  QHBoxLayout* dolnyPanel_ = nullptr;        // the bottom panel's buttons
  QHBoxLayout* przyciskiPrognozy_ = nullptr;  // the buttons of the page "WPF"
};

namespace fmWPF {
// What a value cell of the forecast grids shows instead of its amount: "TAK"/"NIE" in the row
// P100 (at least 0) and in rows summed as yes/no (not 0), nothing in rows without amounts.
// Empty optional: the amount itself.
std::optional<QString> TekstKomorki(const QString& alias, bool pusteKwoty, int autosumaTyp, Currency kwota, bool p100);
// The item delegate of a forecast grid that shows TekstKomorki (tylkoPuste: only empties the
// rows without amounts or summed as yes/no).
QStyledItemDelegate* DelegatKwot(gui::DbGrid* siatka, const QString& poleAutosumy, bool p100, bool tylkoPuste);
// How the resolution's kind lets the forecast open: "PW" and "KW" only.
bool JestUchwalaWPF(const QString& typSpr);
}  // namespace fmWPF
