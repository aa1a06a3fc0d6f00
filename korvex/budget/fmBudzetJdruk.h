#pragma once
// The unit-plan print window ("Wydruki"): one of eight variants, a format of the print-format
// file FRM_J.ini, the options of the variant, the header lines and the page footer.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "korvex/budget/StopkaDruku.h"
#include "korvex/budget/dtmBudzetJdruk.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
namespace gui {
class DbGrid;
}
namespace report {
class Report;
}

// One format of a variant.
struct TFormatDruku {
  int IdPos = 0;  // variant
  int LP = 0;     // number within the variant
  QString Fmt, Opis, Param;
};

namespace BudzetJdruk {
// The formats of all eight variants for the printed resolution's kind: sections F<n> for a plan
// ("KX"), zF<n> for a correction ("KP"), none for any other kind. The overall budget reads its
// fifteen kinds from FRM_O.ini the same way.
QList<TFormatDruku> CzytajFormaty(const QString& plikIni, const QString& typSpr, int liczbaRodzajow = 8);
// One key of a print-format file, empty when missing.
QString TekstIni(const QString& plikIni, const QString& sekcja, const QString& klucz);
// The footer versions' captions; a missing or empty count is written as "0".
QStringList CzytajWersjeStopki(const QString& plikIni);
// A format with "M" is listed only for a local government of kind M.
bool FormatWidoczny(const TFormatDruku& f, const QString& typJST);
// Toggles " <id>," in the chosen groups (a double click on the group grid).
void PrzelaczGrupe(QString& wybrane, int idGrupy);
bool GrupaWybrana(const QString& wybrane, int idGrupy);
// The groups to print: with "Wybrane" the chosen ones, or the current row when none is chosen.
QList<int> GrupyDoDruku(bool wybrane, const QString& wybraneGrupy, int biezacyWiersz);
// The kinds "sprzed 2019" and "od 2019" list these KOD_0 codes.
bool KodStarejKlasyfikacji(const QString& kod0);
bool KodNowejKlasyfikacji(const QString& kod0);
// "Pokaż pozycje planu": 1 ("Wszystkie ") for a plan of a resolution other than a draft; the
// choice is enabled for a correction only.
int PoczatekZmW(const QString& typSpr, int podtyp, bool* wlaczony);
}  // namespace BudzetJdruk

class TfrmBudzetJdruk : public QDialog {
 public:
  TfrmBudzetJdruk(int idSpraw, int idJB, QWidget* rodzic = nullptr);
  ~TfrmBudzetJdruk() override;

  // Prepares the chosen format on the window's report and shows it (preview, or the designer
  // through the shared print rule). False when nothing was shown.
  bool btnDrukClick();
  void rgDrukClick();
  // The choices of the window as the data module takes them.
  TWyborDrukuJ Wybor() const;
  // Variables of the report; also for the tests.
  void UstawZmienne(report::Report& r) const;
  bool Otwarte() const { return otwarte_; }

  int FIdSpraw = 0, FIdJB = 0, FWydruk = 0;
  QString FPrzeplywy = QStringLiteral("D");
  QString FWybraneGrupy;
  QList<TFormatDruku> memFmt;
  std::unique_ptr<report::Report> frReport1;

  QLabel* lblNaglowek = nullptr;
  QButtonGroup* rgDruk = nullptr;
  QPushButton* btnDruk = nullptr;
  QLabel* Image1 = nullptr;  // the printer; double clicks in the administrator mode open the designer
  QTabWidget* Zakladki = nullptr;
  QPlainTextEdit *DBMemo4 = nullptr, *DBMemo3 = nullptr, *DBMemo2 = nullptr;  // Nag0, Nag1, Nag2
  QComboBox* cbFootVer = nullptr;
  TNumeracjaStron Numeracja;
  QListWidget* ExDBGrid1 = nullptr;  // formats of the variant
  QCheckBox *cbGrosze = nullptr, *cbHidePosZero = nullptr;
  QSpinBox* SpinEdFontS = nullptr;
  // "Parametry formatki" (formats with "1"): dates without a date allowed, approved execution only
  QWidget* scrlParF = nullptr;
  QDateEdit *edParDataStan = nullptr, *edParDataWyk = nullptr, *edParDataPWyk = nullptr;
  QCheckBox* cbOnlyU = nullptr;
  QPlainTextEdit* memoParD = nullptr;
  void Button3Click();
  QButtonGroup *rgZmW = nullptr, *rgPoziomK = nullptr;
  QWidget *rgZmWBox = nullptr, *raPoziomK = nullptr;
  QCheckBox *cbZeStanemSrodkow = nullptr, *cbDrukKodZ = nullptr, *cbDrZad0 = nullptr, *cbDrukZadStd = nullptr;
  QCheckBox *cbSumRZ = nullptr, *cbSumGrP = nullptr, *cbTypPG_G = nullptr, *cbTypPG_P = nullptr, *cbWPI = nullptr;
  QWidget* grpCB = nullptr;
  QButtonGroup* rgGrZDW = nullptr;
  gui::DbGrid* gridGrZDW = nullptr;
  QButtonGroup* rgGrParSel = nullptr;
  gui::DbGrid* gridGrParSel = nullptr;
  QPushButton* btn0gridGrParSel = nullptr;
  QCheckBox *cbGrParOld = nullptr, *cbGrParNew = nullptr;
  QWidget* tabParagrafy = nullptr;

  // Administrator's SQL viewer (hidden administrator mode only): the module's statements, read-only.
  QLineEdit* edRob_ = nullptr;  // Param of the current format
  QGroupBox* scrlMaxSQL = nullptr;
  QComboBox* cbqq = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Label51 = nullptr;
  // Expanded, the band moves to the top and widens over the window; collapsed, it returns to a
  // small strip at the bottom.
  void scrlMaxSQLZmiana(bool rozwiniety);
  // Shows the named statement of the print data module; an unknown name clears the viewer.
  void PokazSQL(const QString& nazwa);

  void gridGrParSelDblClick();
  void rgGrParSelClick();
  void cbGrParClick(QCheckBox* cb);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  const TFormatDruku* formatBiezacy() const;
  QWidget* stronaNaglowka();
  QWidget* stronaFormatki();
  QWidget* stronaParametrow();
  QWidget* stronaZadan();
  QWidget* stronaParagrafow();
  QWidget* ramkaSQL();

  bool otwarte_ = false;
  int licznikProjektanta_ = 0;
  QStringList prefiksy_;  // PARSTR of the CONF codes pzM and pzB
};

namespace fmBudzetJdruk {
// Entry from the unit-plan window: the plan version (0 when the unit has none) and the unit.
void DrukujBudzetJednostki(int idSpraw, int idJB);
}  // namespace fmBudzetJdruk
TfrmBudzetJdruk* frmBudzetJdruk();
