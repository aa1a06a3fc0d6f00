#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

class TApdejtDane;

namespace db {
class Connection;
}

// ---- the key trigger: the key column gets the generator's next value

enum class ZdarzenieKlucza { Wstawienie, WstawienieLubZmiana };  // BEFORE INSERT [OR UPDATE]
enum class PrzypisanieKlucza { Zawsze, GdyNull, GdyZero, GdyNullLubZero };
// The engine keeps a trigger's text as it was written, and databases keep the text their
// routine always wrote: on one line, on a few lines, or in the lower-case layout of the
// catalogue routines (the assignment on a line of its own).
enum class ZapisWyzwalacza { Wiersz, Wiersze, Skrypt };

struct OpcjeKlucza {
  ZdarzenieKlucza zdarzenie = ZdarzenieKlucza::Wstawienie;
  PrzypisanieKlucza kiedy = PrzypisanieKlucza::Zawsze;
  int pozycja = 0;
  QString generator = QStringLiteral("GEN_KX");
  bool utworzLubZmien = false;  // CREATE OR ALTER instead of CREATE
  ZapisWyzwalacza zapis = ZapisWyzwalacza::Wiersz;
  bool nawiasy = false;    // "(NEW.K IS NULL) OR (NEW.K = 0)": each test of a two-part condition bracketed
  bool cudzyslow = false;  // names in double quotes
};

// The statement that creates the key trigger (one statement, no terminator).
QString WyzwalaczKluczaDDL(const QString& wyzwalacz, const QString& tabela, const QString& kolumna,
                           const OpcjeKlucza& opcje = {});

// The tools of the schema upgrade on one connection: catalogue tests, and objects created only
// when the catalogue lacks them, so that a routine can run again over its own partial work.
// The steps get them through TAktualizacjaBazy; routines without it make their own.
class TNarzedziaAktualizacji {
 public:
  // KazdyObiekt: each object created is committed at once and the catalogue is read after a
  // commit. Wywolujacego: nothing is committed; the catalogue is read inside the caller's
  // transaction (so its uncommitted objects are seen), which commits or rolls back the whole.
  enum class Zatwierdzanie { KazdyObiekt, Wywolujacego };

  explicit TNarzedziaAktualizacji(db::Connection& polaczenie, Zatwierdzanie zatwierdzanie = Zatwierdzanie::KazdyObiekt);
  ~TNarzedziaAktualizacji();
  TNarzedziaAktualizacji(const TNarzedziaAktualizacji&) = delete;
  TNarzedziaAktualizacji& operator=(const TNarzedziaAktualizacji&) = delete;

  db::Connection& DB() { return db_; }
  // The catalogue inspection, opened at the first use; a catalogue that cannot be read fails
  // the routine.
  TApdejtDane& Katalog();

  // A direct statement: errors propagate.
  void Wykonaj(const QString& sql, const QVariantMap& parametry = {});
  QVariant Wartosc(const QString& sql, const QVariantMap& parametry = {});
  // Whether the select returns a row with a non-null first column.
  bool JestWiersz(const QString& sql, const QVariantMap& parametry = {});
  void Zatwierdz();
  // Closes and opens the connection again (no statement keeps a table in use).
  void PolaczPonownie();

  // Catalogue tests; unlike the quiet inspection they fail when the catalogue cannot be read.
  bool JestTabela(const QString& nazwa);
  bool JestPole(const QString& tabela, const QString& pole);
  bool JestWyzwalacz(const QString& nazwa);
  bool JestGenerator(const QString& nazwa);
  bool JestOgraniczenie(const QString& nazwa);
  bool JestProcedura(const QString& nazwa);
  bool JestIndeks(const QString& nazwa);
  bool JestWyjatek(const QString& nazwa);
  // Length in bytes of a text column (characters in the single-byte set); -1 when missing.
  int DlugoscPola(const QString& tabela, const QString& pole);

  // Runs the DDL when the object is missing (jest false); true when it ran.
  bool UtworzGdyBrak(bool jest, const QString& ddl);
  bool UtworzTabele(const QString& tabela, const QString& ddl);  // a view too
  // Adds the column ("NAZWA TYP ...") when missing.
  bool DodajPole(const QString& tabela, const QString& pole, const QString& definicja);
  bool UtworzIndeks(const QString& nazwa, const QString& ddl);
  bool UtworzOgraniczenie(const QString& nazwa, const QString& ddl);
  bool UtworzWyzwalacz(const QString& nazwa, const QString& ddl);
  bool UtworzProcedure(const QString& nazwa, const QString& ddl);
  bool UtworzGenerator(const QString& nazwa);
  // Raises the generator to the highest key of the column plus the margin, so that the keys it
  // gives next lie above every key in use. A generator already that high stays, and so does one
  // of a column without a positive key. The caller commits. True when it moved.
  bool PodniesGenerator(const QString& generator, const QString& tabela, const QString& kolumna, int zapas = 0);
  bool UtworzWyjatek(const QString& nazwa, const QString& tekst);
  bool UtworzWyzwalaczKlucza(const QString& wyzwalacz, const QString& tabela, const QString& kolumna,
                             const OpcjeKlucza& opcje = {});
  // A CONF row inserted when no row has its code; an invalid value stays null.
  void WierszKonfiguracji(const QString& kod, const QString& opis, const QVariant& parnum,
                          const QVariant& parstr = QVariant(), int idpar = 0);
  // Drops the view or procedure when it exists.
  void UsunWidok(const QString& nazwa);
  void UsunProcedure(const QString& nazwa);

  // The same for routines that name the place of a failure: runs the DDL when the object is
  // missing and requires it afterwards (an AppError with the place otherwise).
  void Zapewnij(const std::function<bool()>& jest, const QString& ddl, const QString& miejsce);
  // A create-or-alter statement, run whether the object exists or not, required afterwards.
  void Zastap(const std::function<bool()>& jest, const QString& ddl, const QString& miejsce);

 protected:
  // The next test reads a freshly opened catalogue.
  void ZamknijKatalog();

 private:
  // runs a statement that creates or drops, committed unless the caller's transaction holds it
  void wykonajDDL(const QString& ddl, const QVariantMap& parametry = {});

  db::Connection& db_;
  Zatwierdzanie zatwierdzanie_;
  std::unique_ptr<TApdejtDane> katalog_;
};
