/*
 * Declares a QDialog over the task groups data. It owns a TGrupyZadanDane and a db::DataChangeLink
 * through unique pointers and holds the TdtmSlwB data module by reference. Public handler methods
 * carry the user's actions on the exposed components. The overridden showEvent and eventFilter
 * hook the dialog into Qt's event delivery.
 */
#pragma once
#include <QDialog>
#include <memory>

#include "korvex/dictionaries/GrupyZadanDane.h"

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TNawigator;
class TRichEdytor;
class TdtmSlwB;
namespace gui {
class DbDateEdit;
class DbGrid;
class DbLineEdit;
}  // namespace gui

// The task groups dictionary "Grupy zadań": groups by flow and kind on the first page, the
// tasks of the current group and the tasks that can be added on the second.
class TfrmGrupyZ : public QDialog {
 public:
  // The slw argument is kept as a reference in slw_, not copied, so the data module must stay
  // alive for as long as the dialog exists.
  TfrmGrupyZ(TdtmSlwB& slw, QWidget* parent = nullptr);
  ~TfrmGrupyZ() override;

  // Dereferences dane_ without a check and hands out a reference to the owned data object, so
  // callers must not keep it past the dialog's destruction.
  TGrupyZadanDane& Dane() { return *dane_; }

  void FormShow();
  void PageControl1Change();
  void rgPrzeplywClick();
  void rgPokazClick();
  void edtRokBExit();
  void rgHistoriaClick();
  void rgAktualneClick();
  void btnAddZClick();
  void btnDelZClick();
  void GridZadSTitleBtnClick(int kolumna);
  void edLocateIDChange();

  // ---- components
  QLabel *lblKod = nullptr, *lblNazwa = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QRadioButton *rbDochody = nullptr, *rbWydatki = nullptr;
  QGroupBox* rgRodzaj = nullptr;
  QRadioButton *rbWlasne = nullptr, *rbUstawa = nullptr;
  QGroupBox* rgPokaz = nullptr;
  QRadioButton *rbWszystkie = nullptr, *rbRok = nullptr;
  QLineEdit* edtRokB = nullptr;
  gui::DbGrid* GridGrupy = nullptr;
  gui::DbDateEdit *DBDateEdit1 = nullptr, *DBDateEdit2 = nullptr;
  TRichEdytor* edUwagi = nullptr;
  gui::DbLineEdit *edKod = nullptr, *edNazwa = nullptr, *edKOD_0 = nullptr;
  QLabel* lblKOD_0 = nullptr;
  TNawigator* navGrupy = nullptr;
  TNawigator* navGrupyEdycja = nullptr;
  QToolButton* btnUsunGrupe = nullptr;
  QToolButton* btnOdswiez = nullptr;
  QGroupBox* gbHistoria = nullptr;
  QRadioButton *rbNaDzienUchwaly = nullptr, *rbNaWybranyDzien = nullptr;
  QDateEdit* dateHistoria = nullptr;
  QRadioButton *rbAktualne = nullptr, *rbWszystkieWersje = nullptr;
  gui::DbGrid* GridZadS = nullptr;
  QLineEdit* edLocateID = nullptr;
  gui::DbGrid* GridZadG = nullptr;
  gui::DbDateEdit *DBDateEdit3 = nullptr, *DBDateEdit4 = nullptr;
  QPushButton *btnAddZ = nullptr, *btnDelZ = nullptr;
  TNawigator* navCzlonkowie = nullptr;
  QPushButton* btnZamknij = nullptr;

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* stronaGrup();
  QWidget* stronaZadan();
  void wlaczEdycje(bool on);
  void odswiezNaglowek();
  void ustawEdycjeRoku();

  TdtmSlwB& slw_;
  // Destroyed together with the dialog, so it takes the data object and any references obtained
  // through Dane() with it.
  std::unique_ptr<TGrupyZadanDane> dane_;
  std::unique_ptr<db::DataChangeLink> naglowek_;
  bool edycja_ = false;
  bool pokazany_ = false;
};
