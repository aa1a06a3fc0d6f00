#pragma once
#include <QDialog>
#include <QUrl>
#include <array>
#include <functional>

#include "platform/db/MemTable.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TNawigator;
namespace gui {
class DbGrid;
class DbLineEdit;
class DbLookupCombo;
class DbMemo;
}  // namespace gui

namespace Rejestr {

class TdtmUzytkownicy;

// "Użytkownicy programu": Korvex's accounts and groups, and the register's rights of each to its
// functions and units. With read and write of "ZaProg" it edits, otherwise it only shows.
class TfrmUzytkownicy : public QDialog {
 public:
  explicit TfrmUzytkownicy(TdtmUzytkownicy& dm, QWidget* parent = nullptr);
  ~TfrmUzytkownicy() override;

  TdtmUzytkownicy& dm;
  bool Edycja = false;  // level 5 of ZaProg when the window opened
  bool TrybEdycji() const { return trybEdycji_; }
  bool TrybGrupy() const { return trybGrupy_; }

  QTabWidget* pcMain;
  QWidget* tsUzytkownicy;
  QWidget* tsUprawnienia;
  QWidget* tsProfile;
  QWidget* tsFunkcje;
  // users
  std::array<QCheckBox*, 5> cbUkryj{};  // states -1, 0, 1, 2, 3
  gui::DbGrid* dbgUsers;
  TNawigator* navUsers;
  gui::DbLineEdit* edtLogin;
  QLabel* lblStanKonta;
  QGroupBox* bandUsun;
  QPlainTextEdit* memUwagiStanu;
  QPushButton* btnUsun;
  QPushButton* btnBlokuj;
  QPushButton* btnAnulujStan;
  QPushButton* btnZmienHaslo;
  QPushButton* btnDrukujHaslo;
  QPushButton* btnWyslijHaslo;
  gui::DbGrid* dbgHistoria;
  // rights of a user
  gui::DbLookupCombo* cbGrupa;
  QPushButton* btnZmienGrupe;
  QPushButton* btnZatwierdzGrupe;
  QPushButton* btnPorzucGrupe;
  QPushButton* btnUsunWybor;
  QTabWidget* pcUprawnienia;
  QWidget* tsFunkcjeKonta;
  QWidget* tsJednostki;
  gui::DbGrid* dbgFunkcjeKonta;
  gui::DbGrid* dbgJednostki;
  QWidget* pnlJednostki;
  gui::DbGrid* dbgTypyJB;
  QPushButton* btnUstawTypy;
  QPushButton* btnUsunWszystkie;
  QPushButton* btnTylkoOdczyt;
  QPushButton* btnOdczytZapis;
  QPushButton* btnEdytuj;
  QPushButton* btnZapisz;
  QPushButton* btnPorzuc;
  // groups
  gui::DbGrid* dbgGrupy;
  TNawigator* navGrupy;
  gui::DbGrid* dbgFunkcjeGrupy;
  QPushButton* btnEdytujGrupe;
  QPushButton* btnZapiszGrupe;
  QPushButton* btnPorzucGrupeP;
  gui::DbGrid* dbgKatalog;
  QPushButton* btnZamknij;

  // ---- handlers
  void UstawKontrolkiKonta();
  void UstawZakladkeJednostek();
  void PoczatekEdycji();
  void KoniecEdycji();
  void btnZapiszClick();
  void btnUsunClick();
  void btnBlokujClick();
  void btnAnulujStanClick();
  void btnZmienGrupeClick();
  void btnZatwierdzGrupeClick();
  void btnPorzucGrupeClick();
  void btnUsunWyborClick();
  void btnDrukujHasloClick();
  void btnWyslijHasloClick();
  void PokazUprawnienia();
  // The mail of "Wyślij hasło ...": the login only, every part encoded.
  QUrl AdresPocztyHasla() const;
  // The row "Drukuj hasło ..." prints: the current user's columns without his password.
  db::MemTable& WierszWydruku();

 protected:
  void reject() override;

 private:
  QWidget* budujUzytkownikow();
  QWidget* budujUprawnienia();
  QWidget* budujProfile();
  QWidget* budujKatalog();
  void otworz();
  void uruchom(const std::function<void()>& praca);
  void pokazKolumnyGrupy(bool widoczne);
  void zakonczWyborGrupy(const QVariant& grupa);
  bool kontoZalogowane() const;

  bool trybEdycji_ = false;
  bool trybGrupy_ = false;
  QVariant staraGrupa_;
  QVariant pozycjaKonta_, pozycjaGrupy_;
  db::MemTable memWydruk_;
};

}  // namespace Rejestr
