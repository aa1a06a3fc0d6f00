/*
 * Declares the dialog for paragraph groups, which has a print page and a schedule page, each with
 * its own group controls and a TStronaParagrafow holding the lists of available paragraphs and of
 * paragraphs in the group. The dialog owns a TGrupyParagrafowDane through dane_, along with two
 * data links, and keeps a reference to the TdtmSlwB it is given. Widget pointers are public and
 * stay null until they are assigned.
 */
#pragma once
#include <QDialog>
#include <QString>
#include <memory>

#include "korvex/dictionaries/GrupyParagrafowDane.h"

// Forward declarations keep the Qt and data headers out of this header, so the including source
// file has to bring in the full definitions itself.
class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class TdtmSlwB;
namespace OknaSlownikow {
class TNawigatory;
}
namespace db {
class DataChangeLink;
class DataLink;
}  // namespace db
namespace gui {
class DbCheckBox;
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
}  // namespace gui

// The paragraph groups dictionary "Grupy paragrafów": groups for prints and for schedules, each
// with its groups and the paragraphs of the current group.
class TfrmGrupyP : public QDialog {
 public:
  TfrmGrupyP(TdtmSlwB& slw, QWidget* parent = nullptr);
  // The destructor is declared out of line because the unique_ptr members hold types that are only
  // forward-declared here, and their deleters need the complete types where the destructor is
  // defined.
  ~TfrmGrupyP() override;

  // Dereferences dane_ without a check, so it relies on dane_ holding an object whenever it is
  // called.
  TGrupyParagrafowDane& Dane() { return *dane_; }

  void FormShow();
  void PGPrntHarmChange();
  // Handlers with a source parameter receive the widget that fired. The print and schedule pages
  // each have a control of that kind, such as rgPrzeplyw and rgPrzeplywH.
  void PgCtrlChange(QTabWidget* zrodlo);
  void rgPrzeplywClick(QButtonGroup* zrodlo);
  void rgRokClick(QButtonGroup* zrodlo);
  void Edit1Exit();
  void rgGrupyRodzajClick();
  void rgFiltrParClick(QButtonGroup* zrodlo);
  void cbIsActuParClick();
  void btnDodajParagrafClick();
  void DodParHarmButtonClick();
  void btnUsunParagrafClick();
  void SpeedButtonAddSubGrParClick();
  void NowaGrupaHarmonogramuClick();
  void clbPar4SetClickCheck(QListWidget* lista);
  void SzukajTimerTimer();
  void GrP2010Click();
  void btnGrp2019Click();
  void btnGrPOpisClick();

  // The paragraph lists of one page.
  struct TStronaParagrafow {
    gui::DbGrid* Dostepne = nullptr;  // paragraphs that can be added
    gui::DbGrid* WGrupie = nullptr;   // "Paragrafy w grupie"
    gui::DbDateEdit *DataOd = nullptr, *DataDo = nullptr;
    QPushButton *Dodaj = nullptr, *Usun = nullptr;
    QGroupBox* Filtr = nullptr;  // "Filtr listy paragrafów"
    QButtonGroup* FiltrWybor = nullptr;
    QDateEdit* FiltrDzien = nullptr;
  };

  // ---- components
  QTabWidget* PGPrntHarm = nullptr;
  // print page
  QLabel *lblKod = nullptr, *lblNazwa = nullptr;
  QLineEdit* Edit1 = nullptr;
  QTabWidget* PgCtrl = nullptr;
  QButtonGroup *rgPrzeplyw = nullptr, *rgRok = nullptr, *rgGrupyRodzaj = nullptr;
  QRadioButton *rbDochody = nullptr, *rbWydatki = nullptr, *rbWszystkie = nullptr, *rbTylkoRok = nullptr;
  QRadioButton *rbOgolne = nullptr, *rbOpisowki = nullptr;
  QGroupBox* RAScrollMaxBand1 = nullptr;  // "grupy 2019"
  QToolButton* btnBand2019 = nullptr;
  QWidget* band2019Tresc = nullptr;
  QButtonGroup *rgPrzed2019 = nullptr, *rgOd2019 = nullptr;
  QPushButton* btnGrp2019 = nullptr;
  gui::DbGrid* RxDBGrid4 = nullptr;
  gui::DbLineEdit *edKod = nullptr, *edNazwa = nullptr, *edBestia = nullptr;
  gui::DbDateEdit *edDataOd = nullptr, *edDataDo = nullptr;
  gui::DbLookupCombo* edGrupaNadrzedna = nullptr;
  gui::DbCheckBox* edWPF = nullptr;
  QListWidget* clbPar4Set = nullptr;
  OknaSlownikow::TNawigatory* DBNavigatorGrPar = nullptr;
  QToolButton* btnOdswiez = nullptr;
  TStronaParagrafow ParWydruki;
  QCheckBox* cbIsActuPar = nullptr;
  QPushButton *GrP2010 = nullptr, *btnGrPOpis = nullptr, *btnZamknij = nullptr;
  // schedule page
  QButtonGroup *rgPrzeplywH = nullptr, *rgRokH = nullptr;
  QTabWidget* PageControlGrParHarm = nullptr;
  QTreeWidget *TreeGrup = nullptr, *TreeGrupPar = nullptr;
  gui::DbGrid* RxDBGrid1 = nullptr;
  QWidget* navHarm = nullptr;
  QToolButton *btnNowaGrupaH = nullptr, *btnUsunGrupeH = nullptr, *btnEdytujH = nullptr, *btnZapiszH = nullptr,
              *btnAnulujH = nullptr, *btnOdswiezH = nullptr;
  QPushButton* SpeedButtonAddSubGrPar = nullptr;
  gui::DbLineEdit *edRokOd = nullptr, *edRokDo = nullptr;
  gui::DbLookupCombo* edGrupaNadrzednaH = nullptr;
  QListWidget* clbPar4SetH = nullptr;
  TStronaParagrafow ParHarmonogramy;
  QCheckBox* cbIsActuParH = nullptr;

  QTimer* SzukajTimer = nullptr;
  QString TekstSzukania;

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* stronaWydrukow();
  QWidget* stronaHarmonogramow();
  QWidget* zakladkaGrupWydrukow();
  QWidget* zakladkaGrupHarmonogramow();
  QWidget* zakladkaParagrafow(TStronaParagrafow& s, QTreeWidget** drzewo, QCheckBox** aktualne);
  QListWidget* listaCyfr(QWidget* rodzic, const char* nazwa);
  void wlaczEdycje(bool on);
  void wlaczCzlonkostwa();
  void odswiezNaglowek();
  void pokazCyfry();
  QString zaznaczoneCyfry() const;
  void zbudujDrzewo();
  void pokazBiezacaWDrzewie();
  void ustawFiltrParagrafow(int wybor);
  void wczytajGrupy();
  bool wEdycji(int zakladka) const;
  void odmowZmianyZakladki();

  // Held by reference, so the TdtmSlwB passed to the constructor has to outlive the dialog.
  TdtmSlwB& slw_;
  // Owned by the dialog and destroyed with it, after the destructor body has run.
  std::unique_ptr<TGrupyParagrafowDane> dane_;
  std::unique_ptr<db::DataChangeLink> biezacaGrupa_;
  std::unique_ptr<db::DataLink> drzewo_;
  bool edycja_ = false;
  bool pokazany_ = false;
  bool synchronizacja_ = false;
  int zakladka_ = 0;
  int strona_ = 0;
};
