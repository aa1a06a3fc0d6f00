#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <initializer_list>

#include "platform/db/MemTable.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QFormLayout;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TModulUzytkownikow;
class TNawigator;
namespace gui {
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
struct GridColumn;
}  // namespace gui

// What both users windows ("Użytkownicy programu") are alike: the four pages, the accounts with
// their states, "Usuń" and the temporary block, the password buttons, the group of an account,
// the units page with its fills, the rights groups and the grids of rights. Each program's window
// builds its own layout of these controls, with its captions, its rights catalogue and checks.
class TOknoUzytkownikow : public QDialog {
 public:
  ~TOknoUzytkownikow() override;

  QTabWidget* pcMain;
  QWidget* tsUzytkownicy = nullptr;
  QWidget* tsUprawnienia = nullptr;
  QWidget* tsProfile = nullptr;
  QWidget* tsFunkcje = nullptr;
  // accounts
  gui::DbGrid* dbgUsers = nullptr;
  std::array<QCheckBox*, 5> cbUkryj{};  // states -1, 0, 1, 2, 3
  TNawigator* navUsers = nullptr;
  gui::DbLineEdit* edtLogin = nullptr;
  QLabel* lblStanKonta = nullptr;
  QGroupBox* bandUsun = nullptr;
  QPlainTextEdit* memUwagiStanu = nullptr;
  QPushButton* btnUsun = nullptr;
  QPushButton* btnBlokuj = nullptr;
  QPushButton* btnAnulujStan = nullptr;
  QPushButton* btnZmienHaslo = nullptr;
  QPushButton* btnDrukujHaslo = nullptr;
  QPushButton* btnWyslijHaslo = nullptr;
  gui::DbGrid* dbgHistoria = nullptr;
  // rights of an account
  gui::DbLookupCombo* cbGrupa = nullptr;
  QPushButton* btnZatwierdzGrupe = nullptr;
  QPushButton* btnPorzucGrupe = nullptr;
  QPushButton* btnUsunWybor = nullptr;
  QPushButton* btnZmienGrupe = nullptr;
  QTabWidget* pcUprawnienia = nullptr;
  QWidget* tsFunkcjeKonta = nullptr;
  QWidget* tsJednostki = nullptr;
  gui::DbGrid* dbgFunkcjeKonta = nullptr;
  gui::DbGrid* dbgJednostki = nullptr;
  gui::DbGrid* dbgTypyJB = nullptr;
  QPushButton* btnUstawTypy = nullptr;
  QPushButton* btnUsunWszystkie = nullptr;
  QPushButton* btnTylkoOdczyt = nullptr;
  QPushButton* btnOdczytZapis = nullptr;
  // groups
  gui::DbGrid* dbgGrupy = nullptr;
  TNawigator* navGrupy = nullptr;
  gui::DbGrid* dbgFunkcjeGrupy = nullptr;
  QPushButton* btnZapiszGrupe = nullptr;
  QPushButton* btnPorzucGrupeP = nullptr;
  QPushButton* btnEdytujGrupe = nullptr;
  // catalogue
  gui::DbGrid* dbgKatalog = nullptr;
  QPushButton* btnZamknij = nullptr;

  // The state, its buttons and the password buttons of the current account.
  virtual void UstawKontrolkiKonta();
  // The units page follows the account's I_JB box: hidden with read and write of all units,
  // without its read column with read of all units.
  void UstawZakladkeJednostek();
  void btnUsunClick();
  void btnBlokujClick();
  void btnAnulujStanClick();
  // The account's group: "Zmień grupę" starts the choice, the other three end it.
  virtual void btnZmienGrupeClick() = 0;
  virtual void btnZatwierdzGrupeClick() = 0;
  virtual void btnPorzucGrupeClick() = 0;
  virtual void btnUsunWyborClick() = 0;

 protected:
  TOknoUzytkownikow(TModulUzytkownikow& modul, QWidget* parent);

  // ---- what each program does its own way
  // Shows the error of a failed action.
  virtual void pokazBlad(const std::exception& e) = 0;
  // Shows why an action is refused.
  virtual void odmowa(const QString& tekst) = 0;
  // Whether the password of the current account may be printed and mailed.
  virtual bool hasloDoPrzekazania() const = 0;
  // The rights page came up.
  virtual void naStronieUprawnien() = 0;

  // ---- building
  static QPushButton* przycisk(const QString& tekst, const char* nazwa, QWidget* rodzic);
  // The four pages (accounts, rights, groups, catalogue, built in this order) into pcMain,
  // "Zamknij" below them.
  void ulozOkno(const std::array<QWidget*, 4>& strony, const QString& tekstZamknij, int wysokosc);
  // "Ukryj konta:" with a box a state; a change of a box calls poZmianie.
  QGroupBox* budujUkryjKonta(QWidget* rodzic, bool poziomo, std::function<void()> poZmianie);
  // The accounts grid's pop-up menu shows and hides its columns.
  void menuKolumnKont();
  // bandUsun with its remarks and buttons, which the program lays out in the widget returned:
  // the band itself, or with panel a widget inside it.
  QWidget* budujPasmoUsun(QWidget* rodzic, const QString& tytul, int wysokoscUwag, bool panel);
  // The three password buttons (the program connects "Zmień hasło ...").
  void budujPrzyciskiHasla(QWidget* rodzic);
  // The account's group: the list and its four buttons.
  void budujGrupeKonta(QWidget* rodzic);
  // The grid of the account's units: the code, the unit's name column given, read and write; the
  // account's own unit in bold.
  void budujSiatkeJednostek(QWidget* rodzic, int szerokoscKodu, const QString& pole, const QString& tytul, int szerokosc);
  // The fills of the units page.
  void budujPrzyciskiJednostek(QWidget* rodzic);
  // The groups grid and navigator, and the group's data (returned to be placed).
  QFormLayout* budujGrupy(QWidget* rodzic, const QString& tytulKodu, int szerokoscKodu);
  // A window without the right to edit: the accounts and groups only shown, "Usuń", the groups'
  // edit buttons and the controls given hidden.
  void tylkoPodglad(std::initializer_list<QWidget*> ukryte);
  // Logins in capitals, as the login window looks them up.
  void loginWielkimiLiterami();
  // The module's hooks to this window; the accounts, states and units as they are now.
  void polaczZModulem();
  // Editing of the grids of rights, or showing them.
  void siatkiPrawWEdycji(bool edycja);
  // Changes one column of a grid (nothing when the grid has no such column).
  static void ustawKolumne(gui::DbGrid* g, const QString& pole, const std::function<void(gui::GridColumn&)>& zmiana);

  // Runs a handler's work; an error is shown, a silent abort ends it quietly.
  void uruchom(const std::function<void()>& praca);
  // Whether the current account is the logged-in user's own.
  bool kontoZalogowane() const;
  // The current account's row for the password print, without what the database holds as the
  // password; PAS then carries the password given (any length).
  db::MemTable& wierszKonta(const QString& haslo);

 private:
  TModulUzytkownikow& modul_;
  db::MemTable memWydruk_;  // the printed account
};
