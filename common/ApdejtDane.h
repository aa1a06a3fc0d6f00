#pragma once
#include <QString>
#include <QVariantMap>
#include <vector>

namespace db {
class Connection;
}

// Answers the schema steps' questions about the Firebird catalogue (does a table, column,
// trigger... exist, how long is a column, is it NOT NULL) and creates the standard key trigger.
// Names are matched exactly and case-sensitively, as the catalogue stores them (upper case for
// objects created without quotes); only the column test ignores case.
//
// A step creates an instance on the core connection, opens it, asks and frees it. Every test
// reads the catalogue afresh; with ZatwierdzPrzedTestem on (the default) it first commits the
// connection, so that objects created earlier in the step are seen.
class TApdejtDane {
 public:
  explicit TApdejtDane(db::Connection& polaczenie);
  ~TApdejtDane();
  TApdejtDane(const TApdejtDane&) = delete;
  TApdejtDane& operator=(const TApdejtDane&) = delete;

  // One column of the table structure.
  struct Pole {
    QString Nazwa;
    QString Opis;
    QString DefaultValue;
    int NotNullConstraint = 0;
    int Dlugosc = 0;  // bytes; characters in the single-byte character set of the database
    int Precyzja = 0;
    int Skala = 0;
    QString Typ;      // "INTEGER", "VARCHAR", ... ("UNKNOWN" for other codes)
    int Subtyp = 0;
    QString CollationName;
    QString CharsetName;
  };

  bool ZatwierdzPrzedTestem = true;

  // Quiet: failures to read the catalogue only block the instance (every test then answers
  // "no"); not quiet: they show an error box and propagate.
  bool JestCichy() const;
  void UstawCichy(bool cichy);
  bool Zablokowany() const { return zablokowany_; }

  bool OtworzWszystko();
  // The same for the upgrade's routines: a catalogue that cannot be read fails them.
  void OtworzWszystkoLubZglos();
  void OdswiezWszystko();
  bool OtworzStruktureTabeli(const QString& tabela);
  const std::vector<Pole>& StrukturaTabeli() const { return struktura_; }
  void ZamknijWszystko();
  void Zatwierdz();

  bool IstniejeWyjatek(const QString& nazwa);
  bool IstniejeIndeks(const QString& nazwa);
  bool IstniejeOgraniczenie(const QString& nazwa);
  bool IstniejeTabela(const QString& nazwa);
  bool IstniejeWyzwalacz(const QString& nazwa);
  // 1 active, 0 inactive, 2 missing, -1 blocked.
  int WyzwalaczAktywny(const QString& nazwa);
  bool IstniejeKluczObcy(const QString& nazwa) { return IstniejeOgraniczenie(nazwa); }
  bool IstniejeIndeks2(const QString& nazwa) { return IstniejeIndeks(nazwa); }
  // Position of the column in the index; -1 when blocked, the index is missing or lacks it.
  int PozycjaPolaWIndeksie(const QString& indeks, const QString& pole);
  bool IstniejeKluczGlowny(const QString& nazwa) { return IstniejeOgraniczenie(nazwa); }
  bool IstniejeTabela2(const QString& nazwa) { return IstniejeTabela(nazwa); }
  // The first relation, in name order, whose name begins with the text; empty when none.
  QString NazwaTabeli(const QString& poczatek);
  // Declared length in bytes; -1 when the column or the table is missing.
  int DlugoscPola(const QString& tabela, const QString& pole);
  int DlugoscPola2(const QString& tabela, const QString& pole) { return DlugoscPola(tabela, pole); }
  bool IstniejeProcedura(const QString& nazwa);
  bool IstniejeGenerator(const QString& nazwa);
  // Whether "select * from <table>" has the column (case ignored).
  bool IstniejePole(const QString& tabela, const QString& pole);
  bool IstniejePole2(const QString& tabela, const QString& pole) { return IstniejePole(tabela, pole); }
  bool IstniejePole3(const QString& tabela, const QString& pole) { return IstniejePole(tabela, pole); }
  bool IstniejeUnikalny(const QString& nazwa) { return IstniejeOgraniczenie(nazwa); }
  // The default clause without the word DEFAULT ("0" for DEFAULT 0); empty when none.
  QString DomyslnaWartoscPola(const QString& tabela, const QString& pole);
  bool CzyNotNull(const QString& tabela, const QString& pole);
  // Sets or drops the NOT NULL constraint of the column (by ALTER TABLE; the engine refuses
  // writes to its catalogue). Does not commit.
  void UstawNotNull(const QString& tabela, const QString& pole, bool wlacz);
  // Creates or replaces the trigger that gives a null or 0 key the next generator value.
  // A missing table: true, nothing done. False when the trigger is missing afterwards (an
  // error instead when it must exist).
  bool UtworzWyzwalaczId(const QString& tabela, const QString& kolumna, const QString& wyzwalacz,
                         const QString& generator, bool przyWstawieniuIZmianie, bool zatwierdz, bool musiIstniec,
                         int pozycja);

  // The statement object: one statement or a script (SET TERM convention) on the same
  // connection, without commits; errors propagate.
  void Wykonaj(const QString& sql, const QVariantMap& parametry = {});
  void WykonajSkrypt(const QString& skrypt);

 private:
  bool istnieje(const QString& sql, const QString& nazwa);
  void bladOtwarcia(const std::exception& e, const QString& miejsce);

  db::Connection& db_;
  std::vector<Pole> struktura_;
  bool zablokowany_ = false;
  bool pokazujKomunikaty_ = false;
  bool podnosBledy_ = false;
};
