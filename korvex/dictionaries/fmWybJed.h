#pragma once
#include <QString>

#include "korvex/dictionaries/OknaSlownikowPomoc.h"
#include "platform/db/MemTable.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
namespace gui {
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
}  // namespace gui

// The budget units: the dictionary (mode 1, "Słownik jednostek", with the standard tasks) and
// the picker of a unit (mode 0, "Wybierz jednostkę ...", with the yes and cancel buttons).
class TfrmWybJed : public OknaSlownikow::TOknoSlownika {
 public:
  explicit TfrmWybJed(int tryb = 1, QWidget* parent = nullptr);
  ~TfrmWybJed() override;

  int WynikJednostka = 0;  // ID_JB of the current unit when the window closed
  bool BylOtwarty = false; // qryJB was open when the window was shown
  QString TYPJST;
  int LicznikKlikniec = 0; // double clicks on the bottom panel
  // Candidate standard groups: KOD_Z, Nazwa, ID_G, IsStd (chosen).
  db::MemTable memZadS;

  QTabWidget* pgCtrl;
  gui::DbGrid *gridJB, *gridZadS, *gridTypy;
  QLineEdit *edLocateName, *edLocateID;
  QLabel *lblNazwaJST, *lblJST, *lblKodGUS, *lblREGON;
  QPushButton* edPrzypiszKody;
  QToolButton* btnZadStdPasek;  // opens and collapses the band
  QGroupBox* bandZadStd;
  QWidget* pnlZadStd;
  QCheckBox *cbBiezace, *cbMajatkowe;
  QGroupBox* gbUzupelnienie;
  QLineEdit *edNazG, *edNazP;
  QPushButton *btnZadStd, *btnSavePar;
  gui::DbLineEdit *edKOD_JB, *edSKROT, *edNAZWA, *edMIASTO, *edULICA, *edPNA, *edPOCZTA, *edREGON, *edREGON2, *edNIP,
      *edBANK, *edKONTO, *edTEL1, *edTEL2, *edTEL3, *edKONTAKT, *edEMAIL, *edKIEROWNIK, *edKSIEGOWY, *edKIEROWNIK_F,
      *edKSIEGOWY_F, *edKOD_BESTIA, *edWK, *edPK, *edGK, *edGT, *edPT;
  gui::DbLookupCombo *edTYP_JB, *edID_PARENT;
  gui::DbDateEdit *edDPOCZ, *edDKON;
  gui::DbMemo* edUWAGI;
  QGroupBox* bandAdres;
  gui::DbLineEdit *edTYP_JB_T, *edNAZWA_T;
  gui::DbLookupCombo *edRODZAJ_T, *edBUDZET_T;
  QWidget* Panel1;  // the bottom panel
  OknaSlownikow::TNawigatory *nawJB, *nawTypy;
  QPushButton *btnYes, *btnCancel, *btnClose, *Button1;

  void FormShow() override;
  // The result unit taken and the datasets the window opened closed.
  void FormClose();
  void pgCtrlChange();
  void gridJBDblClick();
  void btnZadStdClick();
  void btnSaveParClick();
  void edPrzypiszKodyClick();
  // "Kasuj": the unit with its tasks and plans, in one transaction.
  void Button1Click();
  void Panel1DblClick();
  void edLocateNameChange(QLineEdit* pole, const QString& tekst);
  void edLocateNameExit(QLineEdit* pole);
  bool Zamknij() override;

  // The band of the standard tasks shown or collapsed.
  void ZwinZadStd(bool zwin);
  // The chosen codes ("100,200,") and kinds ("BM") as the band shows them.
  QString WybraneKody();
  QString WybraneRodzaje() const;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QWidget* stronaJednostek();
  QWidget* stronaOpisu();
  QWidget* stronaTypow();
  void wczytajGrupyStandardowe();
  QVBoxLayout* ukladJednostek_ = nullptr;
  bool prawoJB_ = false;
  bool prawoTypy_ = false;
  bool zamkniete_ = false;
};
