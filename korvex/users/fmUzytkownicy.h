#pragma once
#include <QDialog>
#include <QMap>
#include <QString>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>

#include "platform/db/MemTable.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TdtmUzytkownicy;
class TNawigator;
namespace gui {
class DbDateEdit;
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
}  // namespace gui
namespace report {
class Report;
}

// The users administration window: accounts, their state, password and history, their group
// and their rights to functions and units; rights groups with their rights; the catalogue of
// functions. With read and write on "P_Oper" it edits, otherwise it only shows.
class TfrmUzytkownicy : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmUzytkownicy(TdtmUzytkownicy& dm, QWidget* parent = nullptr);
  ~TfrmUzytkownicy() override;

  TdtmUzytkownicy& dm;

  // ---- window state
  bool Administrator = false;       // level 5 on P_Oper when the window opened
  bool ZmianaStronyDozwolona = true;
  int StaraGrupa = -1;              // the account's group before a group change, -1 none
  bool TrybPraw() const { return trybPraw_; }
  bool TrybGrupy() const { return trybGrupy_; }

  // ---- components
  QTabWidget* pcMain;
  QWidget* tsUzytkownicy;
  QWidget* tsUprawnienia;
  QWidget* tsProfile;
  QWidget* tsFunkcje;
  // accounts
  gui::DbGrid* dbgUsers;
  QLineEdit* edtSzukaj;
  std::array<QCheckBox*, 5> cbUkryj{};  // states -1, 0, 1, 2, 3
  TNawigator* navUsers;
  TNawigator* navUsersEdycja;
  QGroupBox* bandUsun;
  QPlainTextEdit* memUwagiStanu;
  QPushButton* btnUsun;
  QPushButton* btnBlokuj;
  QPushButton* btnAnulujStan;
  QTabWidget* pcKonto;
  gui::DbLineEdit* edtLogin;
  QPushButton* btnZmienHaslo;
  QPushButton* btnDrukujHaslo;
  QPushButton* btnWyslijHaslo;
  QLabel* lblStanKonta;
  QLabel* lblTworca;
  QLabel* lblEdytor;
  gui::DbGrid* dbgHistoria;
  // rights of the account
  QLabel* lblUzytkownik;
  QTabWidget* pcUprawnienia;
  QWidget* tsFunkcjeKonta;
  QWidget* tsJednostki;
  gui::DbLookupCombo* cbGrupa;
  QPushButton* btnZatwierdzGrupe;
  QPushButton* btnPorzucGrupe;
  QPushButton* btnUsunWybor;
  QPushButton* btnZmienGrupe;
  gui::DbGrid* dbgFunkcjeKonta;
  QPushButton* btnZapiszFunkcje;
  QPushButton* btnPorzucFunkcje;
  QPushButton* btnEdytujFunkcje;
  gui::DbGrid* dbgJednostki;
  QPushButton* btnZapiszJednostki;
  QPushButton* btnPorzucJednostki;
  QPushButton* btnEdytujJednostki;
  QWidget* pnlJednostkiBoczny;
  QPushButton* btnUsunWszystkie;
  QPushButton* btnTylkoOdczyt;
  QPushButton* btnOdczytZapis;
  gui::DbGrid* dbgTypyJB;
  QPushButton* btnUstawTypy;
  // groups
  gui::DbGrid* dbgGrupy;
  TNawigator* navGrupy;
  gui::DbGrid* dbgFunkcjeGrupy;
  QPushButton* btnZapiszGrupe;
  QPushButton* btnPorzucGrupeP;
  QPushButton* btnEdytujGrupe;
  // catalogue
  gui::DbGrid* dbgKatalog;
  gui::DbMemo* memKatalogUwagi;
  QPushButton* btnZamknij;

  // ---- handlers
  void UstawKontrolkiKonta();
  void btnBlokujClick();
  void btnUsunClick();
  void btnAnulujStanClick();
  void btnZmienHasloClick();
  void btnDrukujHasloClick();
  void btnWyslijHasloClick();
  void btnEdytujUprawnieniaClick();
  void btnPorzucUprawnieniaClick();
  void btnZapiszFunkcjeClick();
  void btnZapiszJednostkiClick();
  void btnZapiszGrupeClick();
  void btnZmienGrupeClick();
  void btnZatwierdzGrupeClick();
  void btnPorzucGrupeClick();
  void btnUsunWyborClick();
  void btnUsunWszystkieClick();
  void btnTylkoOdczytClick();
  void btnOdczytZapisClick();
  void btnUstawTypyClick();
  void DostosujJednostki();
  // The closing of an administrator: rights applied again, the work committed; false keeps
  // the window open (and commits nothing) while the logged user would lose this window.
  bool Zamknij();

  // The password print of the current account: "userpass" with the dataset "setUsers". Only a
  // password set in this window just now is printed.
  void PrzygotujWydrukHasla(report::Report& r);
  // The mail that hands the password set just now to the account's owner; every part encoded.
  QUrl AdresPocztyHasla() const;
  // The password set in this window for the account, if any.
  QString UstawioneHaslo(int idKonta) const { return hasla_.value(idKonta); }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void buduj();
  QWidget* budujKonta();
  QWidget* budujUprawnienia();
  QWidget* budujProfile();
  QWidget* budujKatalog();
  void otworz();
  void wejdzWTrybPraw();
  void zakonczTrybPraw();
  void zakonczTrybGrupy();
  void wrocDoZapamietanych();
  void pokazBlad(const std::exception& e);
  void uruchom(const std::function<void()>& praca);
  int idKonta() const;
  bool kontoZalogowane() const;

  bool trybPraw_ = false;
  bool trybGrupy_ = false;
  int zapamietaneKonto_ = -1;
  int zapamietanaGrupa_ = -1;
  QMap<int, QString> hasla_;  // passwords set in this window, by account, never read back
  db::MemTable memWydruk_;     // the printed account
};

namespace fmUzytkownicy {

// Creates the data module and the window, shows it modally and frees both when it closes.
void PokazUzytkownikow();
// The open users window, or nullptr.
TfrmUzytkownicy* frmUzytkownicy();

}  // namespace fmUzytkownicy
