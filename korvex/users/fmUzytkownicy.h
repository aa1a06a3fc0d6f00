#pragma once
#include <QMap>
#include <QString>
#include <QUrl>

#include "common/OknoUzytkownikow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TdtmUzytkownicy;
class TNawigator;
namespace gui {
class DbMemo;
}  // namespace gui
namespace report {
class Report;
}

// The users administration window: accounts, their state, password and history, their group
// and their rights to functions and units; rights groups with their rights; the catalogue of
// functions. With read and write on "P_Oper" it edits, otherwise it only shows.
class TfrmUzytkownicy : public TOknoUzytkownikow {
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

  // ---- components of Korvex's own
  QLineEdit* edtSzukaj;
  TNawigator* navUsersEdycja;
  QTabWidget* pcKonto;
  QLabel* lblTworca;
  QLabel* lblEdytor;
  QLabel* lblUzytkownik;
  QPushButton* btnZapiszFunkcje;
  QPushButton* btnPorzucFunkcje;
  QPushButton* btnEdytujFunkcje;
  QPushButton* btnZapiszJednostki;
  QPushButton* btnPorzucJednostki;
  QPushButton* btnEdytujJednostki;
  QWidget* pnlJednostkiBoczny;
  gui::DbMemo* memKatalogUwagi;

  // ---- handlers
  void UstawKontrolkiKonta() override;
  void btnZmienHasloClick();
  void btnDrukujHasloClick();
  void btnWyslijHasloClick();
  void btnEdytujUprawnieniaClick();
  void btnPorzucUprawnieniaClick();
  void btnZapiszFunkcjeClick();
  void btnZapiszJednostkiClick();
  void btnZapiszGrupeClick();
  void btnZmienGrupeClick() override;
  void btnZatwierdzGrupeClick() override;
  void btnPorzucGrupeClick() override;
  void btnUsunWyborClick() override;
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
  void pokazBlad(const std::exception& e) override;
  void odmowa(const QString& tekst) override;
  bool hasloDoPrzekazania() const override;
  void naStronieUprawnien() override;

 private:
  QWidget* budujKonta();
  QWidget* budujUprawnienia();
  QWidget* budujProfile();
  QWidget* budujKatalog();
  void otworz();
  void ustawTrybPraw(bool edycja);
  void wejdzWTrybPraw();
  void zakonczTrybPraw();
  void zakonczTrybGrupy();
  void wrocDoZapamietanych();
  int idKonta() const;

  bool trybPraw_ = false;
  bool trybGrupy_ = false;
  int zapamietaneKonto_ = -1;
  int zapamietanaGrupa_ = -1;
  QMap<int, QString> hasla_;  // passwords set in this window, by account, never read back
};

namespace fmUzytkownicy {

// Creates the data module and the window, shows it modally and frees both when it closes.
void PokazUzytkownikow();
// The open users window, or nullptr.
TfrmUzytkownicy* frmUzytkownicy();

}  // namespace fmUzytkownicy
