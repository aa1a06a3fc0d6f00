#pragma once
#include <QDate>
#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QSplitter;
class QToolButton;
class TSlownikWPF;
namespace db {
class DataChangeLink;
}
namespace gui {
class DbCheckBox;
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
}  // namespace gui

// "Słownik WPF": the rows of the multi-year forecast with their order and hierarchy, codes,
// validity, flags and formulas; in the administrator mode also who may edit and delete them,
// the execution columns, the periods and the statements of each row and column.
//
// Every save is committed at once; a refused save is rolled back and stays in edit.
class TfrmSlownikWPF : public QDialog {
  Q_OBJECT
 public:
  // administrator: the administrator mode; unset: the test of the command line.
  explicit TfrmSlownikWPF(QWidget* parent = nullptr, std::optional<bool> administrator = std::nullopt);
  ~TfrmSlownikWPF() override;

  // ---- window state
  const bool TrybAdministratora;
  int KolejBiezacy = 0;  // KOLEJ of the row current when a new row was started

  // ---- datasets
  db::SqlQuery qrySlownik;
  db::ReadOnlySqlQuery qryRodzice;
  db::ReadOnlySqlQuery qryOstatnie;
  db::ReadOnlySqlQuery qryUzycia;
  db::MemTable memKopia;
  db::MemTable memSuma, memSumaWszystkie, memKategorie, memTypyWyniku, memPoBledzie, memZrodla;
  // The execution statements' module while its band is open.
  std::unique_ptr<TSlownikWPF> SlownikWPF;

  // ---- components
  gui::DbGrid* dbgSlownik;
  QPushButton* btnFiltrDaty;
  QDateEdit* edtDataFiltra;
  QLabel* lblFiltr;
  QWidget* pnlGlowne;
  QWidget* pnlID;
  QWidget* pnlPoziom;
  QWidget* pnlVERALG;
  gui::DbLineEdit *edtID, *edtID_ALIAS, *edtKOLEJ, *edtKOD, *edtNAZWA, *edtSKROT, *edtPOZIOM, *edtVERALG,
      *edtKOD_BESTIA, *edtEDYCJA, *edtUSUWANIE;
  gui::DbLookupCombo *cbPARENT, *cbSUMA;
  gui::DbDateEdit *edtDATA_OD, *edtDATA_DO;
  gui::DbCheckBox *chkDRUKOWANIE, *chkCZY_PUSTE_KWOTY, *chkCZY_SQL_NA_STARCIE, *chkCZY_ZAOKRAGLAJ;
  gui::DbMemo *memUWAGI, *memSQL;
  QPushButton *btnSQL, *btnSQLJST, *btnSQLKorvex;
  QGroupBox* gbUmozliwienie;
  QPushButton *btnWstaw, *btnUsun, *btnZapisz, *btnAnuluj, *btnKopia, *btnZamknij;
  QSplitter* splPionowy;
  // "Interpretowany kod Pascal"
  QWidget* bandPascal;
  QToolButton* btnBandPascal;
  QWidget* pnlWzory;
  gui::DbLookupCombo *cbTYPSLOWNIKA, *cbAUTOSUMA_TYP, *cbAUTOSUMA_EXCEPTNOLOCK, *cbAUTOSUMA_TYP_W,
      *cbAUTOSUMA_EXCEPTNOLOCK_W;
  gui::DbMemo *memAUTOSUMA, *memAUTOSUMA_W;
  QPushButton* btnPomoc;
  // "Zapytania SQL z wykonania"
  QWidget* bandSQLWykonania;
  QToolButton* btnBandSQLWykonania;
  QWidget* pnlSQLWykonania;
  gui::DbGrid* dbgKolumny;
  gui::DbMemo* memSQLWykonania;
  gui::DbLookupCombo* cbZRODLO;
  QPushButton *btnDodajKolumne, *btnUsunKolumne, *btnUsunSQL;

  // Pop-up menus and the period picker: the index chosen (-1 none), the code chosen (none).
  // Tests put their own answers here.
  std::function<int(const QStringList& pozycje, const QPoint& gdzie)> WybierzZMenu;
  std::function<std::optional<QString>(const QString& okres, const QPoint& gdzie)> WybierzOkresOkno;

  // ---- actions and rules
  void UstawKontrolki();
  void btnWstawClick();
  void btnUsunClick();
  void btnZapiszClick();
  void btnAnulujClick();
  void btnKopiaClick();
  void btnFiltrDatyClick(bool wcisniety);
  void btnSQLClick(const QString& pole);
  void btnPomocClick();
  void RozwinPascal(bool rozwin);
  void RozwinSQLWykonania(bool rozwin);
  void ZasadaRodzica();
  // The numbering of KOLEJ for the row's level and parent.
  static bool KolejnoscPoprawna(int kolej, int poziom, int rodzic);
  // Closing: a pending edit saved, the work committed; false keeps the window open.
  bool Zamknij();
  // The column grid's keys on the current column: TYPSPR, OKRES and the two T/N columns.
  void UstawTypSpr(const QString& typ);
  void UstawTakNie(const QString& pole, const QString& wartosc);
  void WybierzOkres();
  bool KlawiszKolumny(int klawisz, const QString& tekst);

  // ---- handlers of the dictionary
  void qrySlownikNewRecord(db::Dataset& ds);
  void qrySlownikFilterRecord(db::Dataset& ds, bool& accept);
  void qrySlownikBeforePost(db::Dataset& ds);
  void qrySlownikAfterPost(db::Dataset& ds);
  void qrySlownikPostError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);
  void qrySlownikBeforeDelete(db::Dataset& ds);
  void qrySlownikAfterDelete(db::Dataset& ds);
  void qrySlownikDeleteError(db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja);

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void przygotujZbiory();
  void buduj();
  QWidget* budujPola();
  QWidget* budujPascal();
  QWidget* budujSQLWykonania();
  void otworz();
  void odswiezListy();
  void ustawWyliczana(bool obecna);
  void ustawWysokoscPaska(QWidget* band, QToolButton* tytul, int wysokosc);
  QPoint pozycjaKomorki() const;
  int wybierz(const QStringList& pozycje);

  bool filtrDaty_ = false;
  QDate dataFiltra_;
  bool kopiowanie_ = false;
  bool stosujeRegule_ = false;
  bool zamkniete_ = false;
  bool wstawianie_ = false;  // the row being inserted was started by Insert
  std::unique_ptr<db::DataChangeLink> link_;
};

namespace fmSlownikWPF {

// Creates the window, shows it modally and frees it (the hourglass meanwhile, restored also when
// an exception passes).
void PokazSlownikWPF();

}  // namespace fmSlownikWPF
