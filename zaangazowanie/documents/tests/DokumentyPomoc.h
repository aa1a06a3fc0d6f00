#pragma once
// What the tests of the documents data module share: the demo documents seeded by SQL, a logged
// user with rights, and a listener standing in for the facade and the window.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "zaangazowanie/documents/DataDokumenty.h"
#include "zaangazowanie/documents/Dokumenty.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/dtmUprawnienia.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace kxtest {

// Records what the module tells; answers what it asks with the test's values.
class SluchaczTestowy : public TSluchaczDanychDokumentow {
 public:
  QSet<int> zaznaczone;  // ticked statuses
  bool bezPoddokumentow = false;
  QString sortowanie;
  qint64 uzytkownik = 0;
  int strona = 0;
  db::Dataset* zadania = nullptr;  // the dictionaries of the window
  db::Dataset* podtypy = nullptr;
  db::Dataset* typyWpf = nullptr;
  QHash<QString, db::Dataset*> klasyfikacja;
  std::function<qint64()> poddokument;           // the realisation the facade makes
  std::function<void(qint64)> generuj;           // the commitment bookings it writes
  QStringList zdarzenia;                         // every call, in order
  std::optional<TStanDokumentu> stan;            // the last state sent
  QList<int> operacje;                           // targets of the offered moves
  int odrzuconePozycje = 0;
  std::optional<bool> ponadLimit, brakWyzej;

  bool StatusZaznaczony(int status) override { return zaznaczone.contains(status); }
  bool TylkoBezPoddokumentow() override { return bezPoddokumentow; }
  QString KolumnaSortowania() override { return sortowanie; }
  qint64 IdUzytkownika() override { return uzytkownik; }
  int Strona() override { return strona; }
  db::Dataset* Zadania() override { return zadania; }
  db::Dataset* Podtypy() override { return podtypy; }
  db::Dataset* TypyWPF() override { return typyWpf; }
  db::Dataset* SlownikKlasyfikacji(const QString& pole) override { return klasyfikacja.value(pole); }
  void DodajStatus(int id, const QString&, bool, const QString&) override {
    zdarzenia << QStringLiteral("status %1").arg(id);
  }
  void StanEdycji(const TStanDokumentu& s) override { stan = s; }
  void UsunOperacjeStatusu() override { operacje.clear(); }
  void DodajOperacjeStatusu(int idDo, const QString&) override { operacje << idDo; }
  void OdrzuconoTermin() override { zdarzenia << QStringLiteral("odrzucono termin"); }
  void OdrzuconoPozycje() override { ++odrzuconePozycje; }
  void LimitPozycji(bool p, bool b) override {
    ponadLimit = p;
    brakWyzej = b;
  }
  qint64 Poddokument() override {
    zdarzenia << QStringLiteral("poddokument");
    return poddokument ? poddokument() : 0;
  }
  void FiltrujKlasyfikacje(bool) override { zdarzenia << QStringLiteral("klasyfikacja"); }
  void GenerujZaangazowanie(qint64 id) override {
    zdarzenia << QStringLiteral("zaangazowanie %1").arg(id);
    if (generuj) generuj(id);
  }
  void UsunZaangazowanieDokumentu(qint64 id) override { zdarzenia << QStringLiteral("usun zaangazowanie %1").arg(id); }
};

// The documents window of the tests: keeps what the facade gives it; Pokaz runs the test's work.
class OknoDokumentowTestowe : public TOknoDokumentowPuste {
 public:
  IFormDokumentyListener* sluchacz = nullptr;
  std::function<int(OknoDokumentowTestowe&)> praca;
  QString dopisek;
  int tryb = -1;
  int cpvOtwarte = 0;  // opened minus closed procurement items
  TCPVdane* cpv = nullptr;

  void UstawSluchacza(IFormDokumentyListener* s) override { sluchacz = s; }
  int Pokaz() override { return praca ? praca(*this) : 1; }
  void DodajDoTytuluNiepuste(const QString& d) override { dopisek = d; }
  void UstawTrybHistorii(int t) override { tryb = t; }
  void UstawCPVdane(TCPVdane* c) override { cpv = c; }
  void OtworzPozycjeCPV() override { ++cpvOtwarte; }
  void ZamknijPozycjeCPV() override { --cpvOtwarte; }
  bool StatusZaznaczony(int) override { return true; }
};

// Two units (501 and 502), a contractor, document types of every level, a plan of unit 501 with
// status 9 under a resolution, and the demo documents of 2024 (see the .cpp); a user who may do
// everything in unit 501 is logged in; the settings object is the test's.
class DokumentyDbTest : public RejestrDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A document version (its ID is the chain's when pierwotny is 0), with one term on its date and
  // one line of the key 600/60014/4300/0/0 when kwota is given.
  struct Dok {
    int id;
    int typ = 11;
    int status = 0;
    QString data = QStringLiteral("2024-03-15");
    int jb = 501;
    int parent = 0;
    int pierwotny = 0;
    int wersja = 0;
    std::optional<double> kwota = std::nullopt;
    QString par = QStringLiteral("4300");  // paragraph and fourth digit of the line
  };
  void dokument(const Dok& d);
  // Rights of the logged user: the unit row of 501 as read/write bits, and the register's codes.
  void prawa(bool odczytJednostki, bool zapisJednostki, const QStringList& kody, bool ijbZapis = false);
  // A module over unit 501 and the year 2024 with the listener; every status ticked.
  std::unique_ptr<TDataDokumenty> modul(const QString& miesiac = QStringLiteral("00"), int jb = 501);
  QVariant wartosc(const QString& sql);

  SluchaczTestowy sluchacz;
  std::optional<TUstawienia> ustawienia;
  std::unique_ptr<TdtmUprawnienia> uprawnienia;
  int idUzytkownika = 0;
};

}  // namespace kxtest
