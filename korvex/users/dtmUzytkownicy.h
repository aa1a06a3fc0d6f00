#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

// The data module of the users window: accounts and rights groups of USER_, their history, the
// rights catalogue and the rights rows of S_SEC_R turned into editable flags. Every dataset runs
// on the core connection; nothing here commits (the window commits when it closes).
class TdtmUzytkownicy {
 public:
  TdtmUzytkownicy();
  ~TdtmUzytkownicy();
  TdtmUzytkownicy(const TdtmUzytkownicy&) = delete;
  TdtmUzytkownicy& operator=(const TdtmUzytkownicy&) = delete;

  db::SqlQuery qryUsers;               // accounts (ISACTIVE > -10)
  db::SqlQuery qryUserGrp;             // rights groups (ISACTIVE = -10)
  db::ReadOnlySqlQuery qryUserGroups;  // the groups, as the list of an account's choices
  db::SqlQuery qryUsersHist;           // history of the current account
  db::ReadOnlySqlQuery qryCreator;
  db::ReadOnlySqlQuery qryOperator;
  db::ReadOnlySqlQuery qryJedn;
  db::ReadOnlySqlQuery qryTypJB;
  db::SqlQuery qrySSecMenu;            // the catalogue; only the remarks UWAGI are written
  db::UpdateSql updSSecMenu;
  db::MemTable memSSecMenuUser;
  db::MemTable memSSecMenuGrp;
  db::MemTable memSSecJB;
  db::MemTable memSSecJBTyp;
  db::MemTable memTypHasla;            // the two kinds of password, the list of PTYPE

  // ---- what the window tells the module
  // Whether accounts in that state are hidden (the window's "Ukryj konta:" boxes).
  std::function<bool(int stan)> UkryjStan;
  // The account's rights are loaded: the window adjusts its units page.
  std::function<void()> PoWczytaniuPraw;
  // The current account changed: the window brings its controls up to date.
  std::function<void()> PoZmianieKonta;

  // Loads the current account of qryUsers into memSSecMenuUser and memSSecJB.
  void WczytajUprawnieniaUzytkownika();
  // Loads the current group of qryUserGrp into memSSecMenuGrp.
  void qryUserGrpAfterScroll(db::Dataset& ds);
  // Archives the account's current function row with its effective rights under the group
  // strings given, and inserts the new own strings.
  void ZapiszUprawnieniaUzytkownika(int id, const QByteArray& r, const QByteArray& w, const QByteArray& grupaR,
                                    const QByteArray& grupaW);
  // The same for a group's (or any row's) function row, without combination.
  void ZapiszUprawnieniaGrupy(int id, const QByteArray& r, const QByteArray& w);
  // A group's new rights; its members' own rows are rewritten so that none of them ends up with
  // the opposite of the group's new right where the group's right changes.
  void ZapiszUprawnieniaGrupyICzlonkow(int id, const QByteArray& r, const QByteArray& w);
  // The account's rights to one unit.
  void ZapiszUprawnieniaJednostki(int id, int idJb, const QByteArray& r, const QByteArray& w);
  // A row of USER_HIST: today, by the logged user.
  void DodajHistorie(int id, int typOperacji, const QString& poprzednia, const QString& uwagi);

  // The current function strings of an account or group (empty when it has none).
  void PrawaFunkcji(int id, QByteArray& r, QByteArray& w) const;
  // The group's strings for combining: its current row, or empty rights strings when the account
  // has no group or the group has no row.
  void PrawaGrupy(const QVariant& grupa, QByteArray& r, QByteArray& w) const;

  // Runs the work as one unit inside the open transaction: when it fails, everything it changed
  // is undone and the error goes on.
  void Atomowo(const std::function<void()>& praca);

  // The name of an account state ("aktywne" ...); empty for other values.
  static QString NazwaStanu(int stan);

  // Handlers (public for tests).
  void qryUsersBeforePost(db::Dataset& ds);
  void qryUsersAfterPost(db::Dataset& ds);
  void qryUsersAfterScroll(db::Dataset& ds);
  void qryUsersFilterRecord(db::Dataset& ds, bool& accept);
  void qryUserGrpBeforePost(db::Dataset& ds);
  void qryUserGrpAfterPost(db::Dataset& ds);
  void qryUsersHistCalcFields(db::Dataset& ds);
  void qrySSecMenuCalcFields(db::Dataset& ds);

 private:
  void przygotuj();
  void otworz();
  void domyslneKonta(db::Dataset& ds, int pustyHash, const QString& login, int stan);
  void zapewnijWierszFunkcji(int id);
  void archiwizuj(int id, int typ, int idPoz, const std::function<void(QByteArray&, QByteArray&)>& naArchiwum);
  void wstaw(int id, int typ, int idPoz, const QByteArray& r, const QByteArray& w);
  int szerokoscPraw();

  QString loginPoZapisie_;
  int szerokosc_ = 0;
};

// The live module of the users window, or nullptr.
TdtmUzytkownicy* dtmUzytkownicy();
