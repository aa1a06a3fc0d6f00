#pragma once
#include <QByteArray>
#include <QString>
#include <array>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

// The register's rights: its catalogue in two memory tables, the logged-in user's own and group
// rows of FK_SEC_R, the lists of users and groups, and the writers of the catalogue and the bits.
class TdtmUprawnienia {
 public:
  explicit TdtmUprawnienia(db::Connection& polaczenie);
  virtual ~TdtmUprawnienia();
  TdtmUprawnienia(const TdtmUprawnienia&) = delete;
  TdtmUprawnienia& operator=(const TdtmUprawnienia&) = delete;

  db::Connection& Polaczenie() { return db_; }

  db::MemTable qryS_Sec_Menu;
  db::MemTable SSecMenu;
  db::ReadOnlySqlQuery qryUserRights;  // parameter ID: the logged-in user
  db::ReadOnlySqlQuery Uzytkownicy;
  db::ReadOnlySqlQuery Grupy;
  db::ReadOnlySqlQuery GrupyUzytkownicy;
  db::ReadOnlySqlQuery Uzytkownik;  // parameter UZYTKOWNIK: a login

  // Modes of a grant, indexed like the catalogue (element 0 is entry 1): 1 sets the bit.
  using Tryby = std::array<int, 117>;

  // Opens a memory table of the catalogue filled with the register's entries, on its first row.
  static void OtworzKatalog(db::MemTable& tabela);

  virtual void ZamknijWszystko();
  // BIT_POZ of a code of the loaded catalogue, -1 when it is missing.
  virtual int BitUprawnienia(const QString& kod);
  // The level from the own and group bits and the kind of the right.
  virtual int PoziomZBitow(bool odczyt, bool zapis, bool odczytGrupy, bool zapisGrupy, int typU);
  // True when any loaded entry that works on the units as a whole (TYP 1) has its bit set.
  virtual bool MaUprawnienieOrganu(const QByteArray& r, const QByteArray& w);
  virtual bool MaUprawnienieOrganu4(const QByteArray& r, const QByteArray& w, const QByteArray& r1, const QByteArray& w1);

  // Bits of a range of the catalogue for every user and group, for one login, or one mode for
  // the whole range; committed at the end, each all or nothing.
  void NadajWszystkim(int pierwszy, int ostatni, const Tryby& odczyt, const Tryby& zapis);
  void NadajUzytkownikowi(int pierwszy, int ostatni, const Tryby& odczyt, const Tryby& zapis, const QString& login);
  void UstawWszystkim(int pierwszy, int ostatni, int odczyt, int zapis);

  // The current catalogue strings of one USERID, padded to 40 characters ("Bity"), and back.
  void Bity(qint64 userId, QByteArray& r, QByteArray& w);
  void BityUpdate(qint64 userId, const QByteArray& r, const QByteArray& w);

 private:
  void nadaj(db::ReadOnlySqlQuery& lista, int pierwszy, int ostatni, const Tryby& odczyt, const Tryby& zapis);
  db::Connection& db_;
  // the strings of the user being changed
  QByteArray bityR_, bityW_;
  qint64 userId_ = 0;
};

// The live rights module, or nullptr.
TdtmUprawnienia* dtmUprawnienia();
