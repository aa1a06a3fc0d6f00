#pragma once
#include <QDialog>
#include <functional>

#include "korvex/forecast/WPFWymiana.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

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
