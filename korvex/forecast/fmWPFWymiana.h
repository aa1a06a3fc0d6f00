#pragma once
#include <QDialog>
#include <functional>

#include "korvex/forecast/WPFWnioski.h"
#include "korvex/forecast/WPFWymiana.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
namespace gui {
class DbGrid;
}

// The page-by-page dialog both exchange wizards share: back, next, finish and cancel.
class TKreatorWPF : public QDialog {
 public:
  explicit TKreatorWPF(const QString& tytul, QWidget* parent);
  QStackedWidget* Strony;
  QPushButton *btnWstecz, *btnDalej, *btnZakoncz, *btnAnuluj;
  // The next page; false keeps the current one.
  void Dalej();
  void Wstecz();

 protected:
  // Called before a page is left forward (false stays) and when a page is entered.
  virtual bool OpuszczaStrone(int) { return true; }
  virtual void WchodziNaStrone(int) {}
  QWidget* StronaTekstu(const QStringList& linie);
  void UstawPrzyciski();
};

// "Eksport prognozy WPF": a forecast version of a forecast resolution of the budget year into a
// "WPFPg" file.
class TfrmWPFEksport : public TKreatorWPF {
 public:
  explicit TfrmWPFEksport(QWidget* parent = nullptr);
  TWPFWymiana Plik;
  db::SqlQuery qryUCHWALY_N, qryWPF_PROG;
  gui::DbGrid *gridUchwaly, *gridWersje;
  QLabel *lblPodsumowanie, *lblStan;
  // The save dialog: the chosen file, empty when cancelled. Tests put their own.
  std::function<QString(const QString& folder, const QString& nazwa)> WybierzPlikZapisu;

 protected:
  void WchodziNaStrone(int strona) override;
};

// "Import WPF": a "WPFPg" file into this database.
class TfrmWPFImport : public TKreatorWPF {
 public:
  explicit TfrmWPFImport(QWidget* parent = nullptr);
  TWPFWymiana Plik;
  db::MemTable kbmWPF_Nagl;  // the file's versions as the list shows them
  QLineEdit* edtPlik;
  QPushButton* btnPlik;
  gui::DbGrid* gridWersje;
  QLabel* lblStan;
  std::function<QString(const QString& folder)> WybierzPlikOdczytu;
  void btnPlikClick();

 protected:
  bool OpuszczaStrone(int strona) override;
  void WchodziNaStrone(int strona) override;
};

namespace WPFWymianaPlikow {
// [Eksport wewn] ExportDir, by default "Eksport" in the data folder; created when missing.
QString FolderEksportu();
// [Settings] ID_SRC, drawn and stored once.
int ZrodloInstalacji();
}  // namespace WPFWymianaPlikow

// "Eksport wniosków WPF": one investment-plan request of a unit into a "WPFWn" file.
class TfrmWPFWnioskiEksport : public TKreatorWPF {
 public:
  explicit TfrmWPFWnioskiEksport(QWidget* parent = nullptr);
  TWPFWnioskiEksport Plik;
  db::SqlQuery qryS_JB, qryWNIOSKI_WPI;
  QComboBox* cbJednostka;
  gui::DbGrid* gridWnioski;
  QLabel *lblPodsumowanie, *lblStan;
  std::function<QString(const QString& folder, const QString& nazwa)> WybierzPlikZapisu;
  void DBLookupComboBox1Click();

 protected:
  void WchodziNaStrone(int strona) override;
};

namespace WPFWnioskiWysylka {
struct Ustawienia {
  bool WysFTP = false;
  QString ProgFTP;
  uImport::UstawieniaFTP Ftp;
};
// With WysFTP: the file in the folder scheme, the list file and the FTP program (started only
// when it is an existing executable, its exit code checked). The message to show; empty when
// everything went well. Without WysFTP the caller saves where the user chooses.
QString Wyslij(TWPFWnioskiEksport& plik, const Ustawienia& u, const QString& folderEksportu, const QString& rokB);
}  // namespace WPFWnioskiWysylka
