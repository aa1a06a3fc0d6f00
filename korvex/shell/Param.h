#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "korvex/shell/ParamsKX.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
namespace db {
class Dataset;
class SqlQuery;
}  // namespace db
namespace gui {
class DbLineEdit;
}

// The settings window "Parametry": the CONF codes of the whole installation, this workstation's
// ini settings and the identity of the local government (PARAMS).
class TfrmParams : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmParams(QWidget* parent = nullptr);
  ~TfrmParams() override;

  // Fills the window (its show handler; public for tests).
  void FormShow();
  // "Zapisz parametry": CONF first (two commits), then the ini. The window stays open.
  void btnZapiszClick();
  // The PlanGy box is stored the moment it is clicked.
  void cbPlanGyClick();
  // Choosing a local government writes its identity into PARAMS and posts it.
  void cbJSTChange(int indeks);
  // Posts a pending identity edit and closes the identity datasets.
  void FormClose();

  // ---- components
  QTabWidget* pcParametry;
  QCheckBox *cbUsrCap, *cbZapHVO, *cbWnZad, *cbBlkMin, *cbZrPozBudz, *cbZ_AllW, *cbPEdL, *cbZadCtrD, *cbZadCtrW,
      *cbInpGr, *cbEWHARM, *cbPlanGy;
  QGroupBox* rgHKlB;
  QButtonGroup* bgHKlB;
  QGroupBox* rgZPoz;
  QButtonGroup* bgZPoz;
  QLineEdit *edExportDir, *edBestiaDir;
  QLabel* lblBestiaDir;
  QPushButton *btnExportDir, *btnBestiaDir;
  QWidget* pnlFTP;
  std::array<QComboBox*, 4> cbPoziomFTP;
  std::array<QLineEdit*, 4> edWlasnyFTP;
  std::array<QLabel*, 4> lblWlasnyFTP;
  QLineEdit* edFTPFolderRoot;
  QCheckBox *cbWymDzial, *cbWymRozdzial, *cbWymPar, *cbWymPar4, *cbPrzepDR, *cbEnterNew, *cbPobUmZZaa;
  QCheckBox *cbRozJedRegon, *cbRozUchwNazw, *cbRozZadKod, *cbRozZFKod, *cbRozTZFKod;
  QCheckBox *cbWymZatwWn, *cbEksportZatwWn, *cbWysFTP, *cbPonImpUchw, *cbUchTmp, *cbNadpisZad;
  QCheckBox *cbEksportZadaniaBestia, *cbEksportSymbolJBBestia, *cbEksportKolejnoscBestia, *cbEksportDaneJBBestia,
      *cbEksportGrupyBestia, *cbEksportDzialyBestia, *cbEksportZadaniaMajatkoweBestia, *cbEksportPozycjeKodJB,
      *cbEksportPozycjeTypJB, *cbKodBestiaOdUrzedu, *cbAktualizacja;
  QWidget* tsJednostka;
  QComboBox* cbJST;
  QLabel *lblKodGUS, *lblJednostka, *lblTypJST;
  gui::DbLineEdit *edRegon, *edTypJST;
  QPushButton *btnZapisz, *btnZamknij;

  static const QStringList PoziomyFTP;  // "Brak", "Rok budżetowy", ...

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void budujWidok();
  void wypelnijJST();
  void pokazJST();
  void folderZmieniony(QLineEdit* ed, QString TParamsKX::*pole);
  void wybierzFolder(QLineEdit* ed, QString TParamsKX::*pole);
  void ustawPoziomyFTP();
  void zapiszConf(const QString& kod, int parnum, const QString& opis);
  std::vector<std::pair<QCheckBox*, bool TParamsKX::*>> lokalne_;
  db::SqlQuery* qryParams_ = nullptr;
  db::Dataset* qryS_JSTWyk_ = nullptr;
  bool pokazany_ = false;
  bool zamkniety_ = false;
};

namespace Param {

// The identity datasets the window edits: the installation's PARAMS row and the list of
// local governments. The dictionaries data module supplies them while it lives.
struct TZbioryJST {
  db::SqlQuery* qryParams = nullptr;
  db::Dataset* qryS_JSTWyk = nullptr;
};
extern std::function<TZbioryJST()> ZbioryJST;

// Creates the settings window, shows it modally and frees it (also when an exception passes).
void PokazParametry();

// The breakdown of the schedules (CONF HKlB): its index 0..6; 0 when the row is missing or
// holds an index outside that range.
int PodzialkaHarmonogramow();
// "PRZEPLYW" followed by the field list of the current breakdown, or its short form.
QString PolaPodzialki();
QString PolaPodzialkiKrotkie();
// True for DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA and PRZEPLYW.
bool JestPolemKlasyfikacji(const QString& pole);

// The captions and field lists of the breakdowns, by index.
struct TPodzialka {
  const char16_t* opis;
  const char16_t* pola;
  const char16_t* polaKrotkie;
};
extern const std::array<TPodzialka, 7> Podzialki;

// The levels of a remote folder scheme "/level1/level2/level3/level4": four texts, an absent
// level empty; text before the first "/" and after a fifth one is ignored.
std::array<QString, 4> PoziomyFolderu(const QString& schemat);

}  // namespace Param
