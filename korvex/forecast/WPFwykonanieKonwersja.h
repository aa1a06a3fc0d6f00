#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class TdtmMain;
class TApdejtDane;
namespace db {
class Connection;
}

// The forecast's own schema and data upgrade: the execution values of the old layout moved
// into values per period, the tables of execution periods, columns and their statements, the
// formula, dictionary-type, alias and flag columns of the row dictionary, the protection of
// aliases and validity dates, the control-value rows and the standard formulas.
//
// Every operation works on the core connection. The creating operations take each object only
// when the catalogue lacks it and commit it at once; an object found present is a warning line,
// shown at the end of the operation when warnings are asked for. Errors propagate.
class TWPFwykonanieKonwersja {
 public:
  explicit TWPFwykonanieKonwersja(TdtmMain& dm);
  ~TWPFwykonanieKonwersja();
  TWPFwykonanieKonwersja(const TWPFwykonanieKonwersja&) = delete;
  TWPFwykonanieKonwersja& operator=(const TWPFwykonanieKonwersja&) = delete;

  // The day on which the dictionary rows of the conversions must be valid.
  QDate DataKonwersji{2011, 1, 1};

  // Runs a script (SET TERM convention) and commits; with commit first, commits before. False
  // when the text is blank.
  bool UruchomSkrypt(const QString& tekst, bool zatwierdzNajpierw);

  // Yearly values of A100, A110, A130 and S100 before each version's first year become its
  // execution values (period "k3" in the year before, the whole year earlier), and A120 gets
  // A100 minus A110 in the three years before. Commits nothing. Both conversions do nothing
  // once the execution periods exist (the values are in the new layout then).
  void PrzeniesWielkosciPoczatkowe();
  // In the year before each version's first year, a value of the whole year becomes the
  // expected execution ("pw") unless the position has one. Commits nothing.
  void PrzeniesPrzewidywaneWykonanie();

  void UtworzTabeleKolumnWykonania(bool ostrzezenia);
  void DodajKolumnyFormul(bool ostrzezenia);
  void DodajKolumneTypSlownika(bool ostrzezenia);
  void WstawWskaznikiIFormuly(bool ostrzezenia);
  void DodajKolumneAliasu(bool ostrzezenia);
  // Both stay in the caller's transaction (nothing committed).
  void ZabezpieczAliasIDaty();
  void PoszerzKolumneKod();
  void DodajKolumneCzyPusteKwoty();
  void DodajKolumneCzySqlNaStarcie();
  void DodajKolumneCzyZaokraglaj();

  // The control-value row "WK_" + number, when missing.
  void DodajWierszWskaznika(const QString& numer, const QString& nazwa);
  // The formula of a row, when the row exists, committed: both pages, the forecast page only,
  // the execution page only.
  void UstawFormuly(const QString& id, const QString& wzor, int typ = 0, int wyjatek = 0);
  void UstawFormulePrognozy(const QString& id, const QString& wzor, int typ = 0, int wyjatek = 0);
  void UstawFormuleWykonania(const QString& id, const QString& wzor, int typ = 0, int wyjatek = 0);

  // The warning lines collected so far.
  const QStringList& Ostrzezenia() const { return ostrzezenia_; }

 private:
  db::Connection& DB();
  bool ukladWykonaniaGotowy();
  TApdejtDane& katalog();
  bool jestKolumnaSlownika(const QString& kolumna);
  // Runs the DDL and commits when the object is missing; a warning line otherwise.
  bool utworzGdyBrak(bool jest, const QString& obiekt, const QString& ddl);
  void dodajKolumneSlownika(const QString& kolumna, const QString& definicja);
  void dodajFlage(const QString& kolumna, const QString& blad);
  void ustawFormule(const QString& id, const QString& przyrostek, const QString& wzor, int typ, int wyjatek);
  void pokazOstrzezenia(bool ostrzezenia);

  TdtmMain& dm_;
  std::unique_ptr<TApdejtDane> katalog_;
  QStringList ostrzezenia_;
};
