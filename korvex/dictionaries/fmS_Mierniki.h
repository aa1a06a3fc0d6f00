#pragma once
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <memory>
#include <optional>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QToolButton;
class TNawigator;
namespace gui {
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
}  // namespace gui

// "Słownik mierników": the measures in their versions, to choose one, to add measures and
// versions and to edit them; every change is committed at once.
class TfrmS_Mierniki : public QDialog {
 public:
  explicit TfrmS_Mierniki(QWidget* parent = nullptr);
  ~TfrmS_Mierniki() override;

  QDateTime DataFiltru;
  int Wynik = -1;  // ID_MIERNIK chosen, -1 without a choice
  db::SqlQuery S_MIERNIKI;
  db::MemTable memTyp, memKatPom, memWskAlg;

  // "Dodaj nową pozycję": a new measure for the user to complete and post.
  void NowaPozycja();
  // The latest version of the measure made current; the key, or -1 when there is none.
  int ZnajdzMiernik(int idMiernika);
  // "Dodaj nową wersję": asks the start date, then NowaWersja.
  void btnNowaWersjaClick();
  // A new version of the current measure from the day; the version below it ends the day
  // before, in the transaction that saves the new one. False when nothing was started.
  bool NowaWersja(const QDate& od);
  // "JB przypisane do miernika".
  void btnJBClick();
  void UstawFiltrDaty(bool wlaczony);
  // 0 identifier, 1 code, 2 name.
  void Sortuj(int wedlug);
  // The buttons as the entry routine sets them: with a choice, or only "Zamknij".
  void UstawPrzyciski(bool zWyborem);
  void FormShow();
  void UstawDostepnosc();

  gui::DbGrid* Grid;
  QCheckBox* cbFiltrDaty;
  QDateEdit* edDataFiltru;
  QPushButton *btnSortId, *btnSortKod, *btnSortNazwa;
  QComboBox *cmbKody, *cmbNazwy;
  gui::DbLineEdit *edKOD, *edNAZWA, *edJMIARY;
  gui::DbLookupCombo *edTYP, *edKAT_POM, *edWSK_ALG;
  gui::DbDateEdit *edDATA_OD, *edDATA_DO;
  gui::DbMemo* edOPIS;
  TNawigator *navPrzegladanie, *navEdycja;
  QToolButton* btnUsun;
  QPushButton *btnNowaPozycja, *btnNowaWersja, *btnJB, *btnOK, *btnAnuluj;

  void accept() override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void S_MIERNIKIBeforeEdit(db::Dataset& ds);
  void S_MIERNIKIBeforePost(db::Dataset& ds);
  void S_MIERNIKIAfterPost(db::Dataset& ds);
  void S_MIERNIKIBeforeDelete(db::Dataset& ds);
  bool mozna_zamknac();
  void wypelnijListy();

  struct TKoniecWersji {
    int idMiernika, idWersji;
    QDate koniec;
  };
  // The version that the new one being inserted ends when it is saved.
  std::optional<TKoniecWersji> koniecPoprzedniej_;
  bool prawoEdycji_ = false, prawoDodawania_ = false;
  bool pokazany_ = false;
  std::unique_ptr<db::DataChangeLink> ruch_;
};
