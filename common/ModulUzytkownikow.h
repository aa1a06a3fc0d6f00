#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

// What the data modules of both users windows hold alike: the accounts and groups of USER_, the
// units and their types, and the rights of the current account and group turned into boxes to
// tick, with their edit rules and fills. Each program's module adds its rights table and
// catalogue, its operator and its way of making work one unit.
class TModulUzytkownikow {
 public:
  virtual ~TModulUzytkownikow();
  TModulUzytkownikow(const TModulUzytkownikow&) = delete;
  TModulUzytkownikow& operator=(const TModulUzytkownikow&) = delete;

  db::SqlQuery qryUsers;               // accounts (ISACTIVE > -10), filtered by the hidden states
  db::SqlQuery qryUserGrp;             // rights groups (ISACTIVE = -10)
  db::ReadOnlySqlQuery qryUserGroups;  // the groups, as the choice of an account's group
  db::ReadOnlySqlQuery qryJedn;
  db::ReadOnlySqlQuery qryTypJB;
  db::MemTable memSSecMenuUser;  // the account's rights, a row a function of the catalogue
  db::MemTable memSSecMenuGrp;   // the group's rights
  db::MemTable memSSecJB;        // the account's rights to each unit
  db::MemTable memSSecJBTyp;     // a unit type's boxes, passed to all its units

  // ---- what the window tells the module
  // Whether accounts in that state are hidden (the window's "Ukryj konta:" boxes).
  std::function<bool(int stan)> UkryjStan;
  // The account's rights are loaded: the window adjusts its units page.
  std::function<void()> PoWczytaniuPraw;
  // The current account changed: the window brings its controls up to date.
  std::function<void()> PoZmianieKonta;

  // The logged-in user, written as the operator.
  virtual qint64 IdOperatora() const = 0;
  // Runs the work as one unit: when it fails, everything it changed is undone and the error goes on.
  virtual void Atomowo(const std::function<void()>& praca) = 0;
  // Loads the current account's rights into memSSecMenuUser and memSSecJB.
  virtual void WczytajUprawnieniaUzytkownika() = 0;
  // The account's new rights to one unit.
  virtual void ZapiszUprawnieniaJednostki(qint64 id, qint64 idJb, const QByteArray& r, const QByteArray& w) = 0;

  // Opens the datasets (the catalogue through the program) and loads the current group's rights.
  void Otworz();
  // The current group's rights into memSSecMenuGrp (nothing while the table is closed).
  void WczytajUprawnieniaGrupy();
  // READ and WRITE of the account's I_JB box (all units).
  std::pair<bool, bool> WszystkieJednostki();
  // The units whose boxes differ from what was loaded get their new rights, as one unit.
  void ZapiszJednostkiUzytkownika();
  // The unit types marked "Zmiana" pass their boxes to all their units; and the three fills.
  void UstawTypyJednostek();
  void UstawWszystkieJednostki(bool odczyt, bool zapis);
  // "Usuń" and the temporary block of the current account, each one unit; after a failure the
  // accounts are read again as the database keeps them.
  void UsunKonto(const QString& uwagi);
  void PrzelaczBlokade(const QString& uwagi);
  // A row of USER_HIST: today, by the logged-in user.
  void DopiszHistorie(qint64 id, int typOperacji, const QString& poprzednia, const QString& uwagi);

  // Handlers (public for tests).
  void qryUsersBeforePost(db::Dataset& ds);
  void qryUsersAfterPost(db::Dataset& ds);
  void qryUsersAfterScroll(db::Dataset& ds);
  void qryUsersFilterRecord(db::Dataset& ds, bool& accept);
  void qryUserGrpBeforePost(db::Dataset& ds);

  // Walks a dataset in its order and comes back to its row.
  static void KazdyWiersz(db::Dataset& ds, const std::function<void()>& praca);
  // The boxes a kind of right carries: RIGHTS for kinds 2 and 3, READ and WRITE for kind 1; a box
  // it does not carry is empty.
  struct Flagi {
    QVariant prawo, odczyt, zapis;
  };
  static Flagi FlagiFunkcji(int typU, bool prawo, bool odczyt, bool zapis);
  // The bits a table of boxes grants, set in the strings given (padded with bytes that grant
  // nothing where dopelnij asks for it).
  static void BityZFlag(db::Dataset& t, QByteArray& r, QByteArray& w, bool dopelnij);

 protected:
  // How the groups are listed: by key (Korvex) or by login (the register).
  enum class PorzadekGrup { Id, Login };
  TModulUzytkownikow(db::Connection& polaczenie, PorzadekGrup porzadek, const QString& tytulInformacji);

  // The empty strings of the program's rights table (a unit row starts from them).
  virtual QByteArray PustePrawa() const = 0;
  // The account or group gets an empty current row when it has none.
  virtual void ZapewnijWierszFunkcji(qint64 id) = 0;
  // The current function strings of an account or group.
  virtual void BityFunkcji(qint64 id, QByteArray& r, QByteArray& w) = 0;
  // The program's catalogue of functions (ID_MENU, PARENT, TYP_U, TYP, BIT_POZ, KOD_POZ, NAZWA, ...).
  virtual db::Dataset& Katalog() = 0;
  virtual void OtworzKatalog() = 0;
  // What the program opens beside the accounts, once they are open.
  virtual void PoOtwarciuKont() {}
  // Whether the database holds the accounts' history.
  virtual bool JestHistoria() { return true; }
  // The row being stored as the program keeps it, after the shared defaults.
  virtual void PoUzupelnieniuKonta(db::Dataset&) {}

  // The function row of the catalogue's current row, with the boxes its kind carries.
  void DopiszFunkcje(db::MemTable& t, const db::Dataset& menu, const Flagi& f);
  // The units of qryJedn with the account's rights to each (none where the map has none).
  void DopiszJednostki(const QHash<qint64, std::pair<bool, bool>>& prawa);
  // The account's rights are in: the tables at their first rows, the window told.
  void PoWczytaniuKonta();
  // Closes every dataset of the module, ignoring failures (for destructors).
  void ZamknijWszystko(std::initializer_list<db::Dataset*> dodatkowe);

  // The edit rules of the boxes wait while an object lives.
  class Ladowanie {
   public:
    explicit Ladowanie(TModulUzytkownikow& m) : m_(m), bylo_(m.laduje_) { m_.laduje_ = true; }
    ~Ladowanie() { m_.laduje_ = bylo_; }
    Ladowanie(const Ladowanie&) = delete;
    Ladowanie& operator=(const Ladowanie&) = delete;

   private:
    TModulUzytkownikow& m_;
    bool bylo_;
  };

  db::Connection& polaczenie_;
  db::SqlQuery* historia_ = nullptr;  // the history of the current account, set by the program
  bool laduje_ = false;

 private:
  void polaFunkcji(db::MemTable& t);
  void regulyOdczytuIZapisu(db::MemTable& t);
  void regulyTypow();
  void otworzTypyJednostek();
  void zmienStan(const std::function<void()>& zmiana);

  QString loginPoZapisie_;
};
