/*
 * Declares the dialog of the structural-funds dictionary. Its four grids, edits, lookup combos,
 * date edits, memos, delete buttons, navigators and labels are public pointers, so the handler
 * methods and outside code can reach them. It is built over the TdtmFundStrukt module it is given
 * and overrides the show, resize and close events of QDialog.
 */
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class TNawigator;
class TdtmFundStrukt;
namespace gui {
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
}  // namespace gui

// "Fundusze strukturalne": the classification items with their voivodeships, the level kinds and
// the intervention categories. Only the right S_UE at read-and-write changes anything.
class TfrmFundStrukt : public QDialog {
 public:
  explicit TfrmFundStrukt(TdtmFundStrukt& dm, QWidget* parent = nullptr);
  ~TfrmFundStrukt() override;

  QTabWidget* pgKlas;
  gui::DbGrid *GridKlasUE, *GridKlasUEWoj, *GridPoziomy, *GridKategorie;
  gui::DbLineEdit *edKod, *edNazwa, *edPozKod, *edPozNazwa, *edKatKod, *edKatNazwa;
  gui::DbLookupCombo *edParent, *edPoziom;
  gui::DbDateEdit *edDataOd, *edDataDo, *edKatDataOd, *edKatDataDo;
  gui::DbMemo *edOpis, *edKatOpis;
  QPushButton *BtApplyWojToChildren, *btnUsunKlas, *btnUsunPoziom, *btnUsunKat;
  TNawigator *navKlasEdycja, *navPozEdycja, *navKatEdycja;
  QLabel *lblKlasUzyta, *lblPoziomUzyty, *lblKatUzyta, *lblOstatniaModyfikacja;
  // Starts false, so no full access is assumed until something sets it.
  bool PelnyDostep = false;

  void FormShow();
  void pgKlasChange();
  void qryKlasUEAfterScroll();
  void qryPoziomyAfterScroll();
  void qryKategorieUEAfterScroll();
  void GridKlasUEWojCellClick(int wiersz);
  void BtApplyWojToChildrenClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void usun(int strona);
  // Bound once in the constructor and never reseated, so the data module has to outlive the
  // dialog.
  TdtmFundStrukt& dm_;
  // Starts false.
  bool pokazane_ = false;
};
