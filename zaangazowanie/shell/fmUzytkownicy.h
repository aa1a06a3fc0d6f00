#pragma once
#include <QUrl>
#include <QVariant>

#include "common/OknoUzytkownikow.h"

class QPushButton;
class QWidget;

namespace Rejestr {

class TdtmUzytkownicy;

// "Użytkownicy programu": Korvex's accounts and groups, and the register's rights of each to its
// functions and units. With read and write of "ZaProg" it edits, otherwise it only shows.
class TfrmUzytkownicy : public TOknoUzytkownikow {
 public:
  explicit TfrmUzytkownicy(TdtmUzytkownicy& dm, QWidget* parent = nullptr);
  ~TfrmUzytkownicy() override;

  TdtmUzytkownicy& dm;
  bool Edycja = false;  // level 5 of ZaProg when the window opened
  bool TrybEdycji() const { return trybEdycji_; }
  bool TrybGrupy() const { return trybGrupy_; }

  // the register's own
  QWidget* pnlJednostki;
  QPushButton* btnEdytuj;
  QPushButton* btnZapisz;
  QPushButton* btnPorzuc;

  // ---- handlers
  void PoczatekEdycji();
  void KoniecEdycji();
  void btnZapiszClick();
  void btnZmienGrupeClick() override;
  void btnZatwierdzGrupeClick() override;
  void btnPorzucGrupeClick() override;
  void btnUsunWyborClick() override;
  void btnDrukujHasloClick();
  void btnWyslijHasloClick();
  void PokazUprawnienia();
  // The mail of "Wyślij hasło ...": the login only, every part encoded.
  QUrl AdresPocztyHasla() const;
  // The row "Drukuj hasło ..." prints: the current user's columns without his password.
  db::MemTable& WierszWydruku();

 protected:
  void reject() override;
  void pokazBlad(const std::exception& e) override;
  void odmowa(const QString& tekst) override;
  bool hasloDoPrzekazania() const override;
  void naStronieUprawnien() override { PokazUprawnienia(); }

 private:
  QWidget* budujUzytkownikow();
  QWidget* budujUprawnienia();
  QWidget* budujProfile();
  QWidget* budujKatalog();
  void otworz();
  void ustawTrybEdycji(bool edycja);
  void pokazKolumnyGrupy(bool widoczne);
  void zakonczWyborGrupy(const QVariant& grupa);

  bool trybEdycji_ = false;
  bool trybGrupy_ = false;
  QVariant staraGrupa_;
  QVariant pozycjaKonta_, pozycjaGrupy_;
};

}  // namespace Rejestr
