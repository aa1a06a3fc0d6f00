#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

namespace Rejestr {

// The container of the register's users window: Korvex's accounts and groups of USER_, their
// history, the units, and the register's rights of FK_SEC_R turned into boxes to tick.
class TdtmUzytkownicy {
 public:
  explicit TdtmUzytkownicy(db::Connection& polaczenie);
  ~TdtmUzytkownicy();
  TdtmUzytkownicy(const TdtmUzytkownicy&) = delete;
  TdtmUzytkownicy& operator=(const TdtmUzytkownicy&) = delete;

  db::SqlQuery qryUsers;                // users (ISACTIVE > -10), filtered by the hidden states
  db::SqlQuery qryUserGrp;              // groups (ISACTIVE = -10)
  db::ReadOnlySqlQuery qryUserGroups;   // the groups, as the choice of a user's group
  db::ReadOnlySqlQuery qryUsersHist;    // history of the current user, newest first
  db::ReadOnlySqlQuery qryJedn;
  db::ReadOnlySqlQuery qryTypJB;
  db::MemTable qrySSecMenu;             // the catalogue
  db::MemTable memSSecMenuUser;
  db::MemTable memSSecMenuGrp;
  db::MemTable memSSecJB;
  db::MemTable memSSecJBTyp;

  // ---- what the window tells the container
  std::function<bool(int stan)> UkryjStan;
  std::function<void()> PoWczytaniuPraw;
  std::function<void()> PoZmianieKonta;

  void Otworz();
  // The current user's own rights (the group left out) and his units, into the boxes.
  void WczytajUprawnieniaUzytkownika();
  // The current group's rights into memSSecMenuGrp.
  void WczytajUprawnieniaGrupy();

  // Each turns the current row into history and inserts the new one, in one transaction: a
  // failure leaves the old rights current.
  void ZapiszUprawnieniaUzytkownika(qint64 id, const QByteArray& r, const QByteArray& w);
  void ZapiszUprawnieniaGrupy(qint64 id, const QByteArray& r, const QByteArray& w);
  void ZapiszUprawnieniaJednostki(qint64 id, qint64 idJb, const QByteArray& r, const QByteArray& w);
  void DopiszHistorie(qint64 id, int typOperacji, const QString& poprzednia, const QString& uwagi);

  // The saves of the boxes; an empty text when saved, else the refusal (nothing saved).
  QString ZapiszFunkcjeUzytkownika();
  void ZapiszJednostkiUzytkownika();
  QString ZapiszFunkcjeGrupy();
  // "Usuń" and the temporary block of the current user, each all or nothing.
  void UsunKonto(const QString& uwagi);
  void PrzelaczBlokade(const QString& uwagi);

  // The unit types marked "Zmiana" pass their boxes to all their units; and the three fills.
  void UstawTypyJednostek();
  void UstawWszystkieJednostki(bool odczyt, bool zapis);

  // The logged-in user, who is written as the operator.
  static qint64 Operator();
  // Whether the user's group row exists (the group-derived columns are shown then).
  bool GrupaIstnieje() const { return grupaIstnieje_; }
  // READ and WRITE of the user's I_JB box.
  std::pair<bool, bool> WszystkieJednostki();

  // Handlers (public for tests).
  void qryUsersBeforePost(db::Dataset& ds);
  void qryUsersAfterPost(db::Dataset& ds);
  void qryUsersAfterScroll(db::Dataset& ds);
  void qryUserGrpBeforePost(db::Dataset& ds);

 private:
  struct Flagi {
    QVariant prawo, odczyt, zapis;
  };
  void polaFunkcji(db::MemTable& t, bool grupowe);
  void reguly(db::MemTable& t, bool typy);
  void dodajFunkcje(db::MemTable& t, const Flagi& f);
  void zapiszWiersz(qint64 id, int typ, qint64 idPoz, const QByteArray& r, const QByteArray& w);
  void obliczGrupowe(db::Dataset& ds);
  bool bitySprzeczne(const QByteArray& r, const QByteArray& w);
  db::Connection& db_;
  bool laduje_ = false;
  bool grupaIstnieje_ = false;
  bool jestGrupa_ = false;
  QHash<QString, Flagi> grupa_;  // the group's boxes, by code
  QString loginPoZapisie_;
};

}  // namespace Rejestr
