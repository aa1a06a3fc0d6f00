#pragma once
#include <QDate>
#include <functional>
#include <map>
#include <vector>

#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

// The budget classification of one year, read-only: sections, chapters, paragraphs of both
// sides, fourth digits and the tasks of the units.

class IDataSKlasBListener {
 public:
  virtual ~IDataSKlasBListener() = default;
};

// A condition on the current row of a list (filters are predicates, never texts of values).
using WarunekWiersza = std::function<bool(db::Dataset&)>;

class IDataSKlasB {
 public:
  virtual ~IDataSKlasB() = default;
  virtual void UstawPolaczenie(db::Connection& polaczenie) = 0;
  // Adds the condition to the list's filter (joined with "and"), turns filtering on and
  // refreshes an open list.
  virtual void DodajFiltr(db::Dataset& zbior, WarunekWiersza warunek) = 0;
  virtual void UsunFiltr(db::Dataset& zbior) = 0;
  // With a source, the tasks follow its current unit (ID_JB); with none, all tasks.
  virtual void UstawZrodloJednostek(db::Dataset* jednostki) = 0;
  // Paragraphs of one side only: 'D' income, 'W' spending.
  virtual void FiltrujPrzeplyw(const QString& litera) = 0;
  virtual void UstawSluchacza(IDataSKlasBListener* sluchacz) = 0;
  virtual void OdswiezNaDzien(const QDate& dzien) = 0;
  virtual db::Dataset& Dzialy() = 0;
  virtual db::Dataset& Rozdzialy() = 0;
  virtual db::Dataset& Paragrafy() = 0;
  virtual db::Dataset& CzwarteCyfry() = 0;
  virtual db::Dataset& Zadania() = 0;
};

class TDataSKlasB : public IDataSKlasB {
 public:
  explicit TDataSKlasB(db::Connection& polaczenie);
  ~TDataSKlasB() override;

  // The date 2319.0 of the original program (7 May 1906) stands for today.
  static QDate DzienDzisiejszyZnacznik() { return QDate(1906, 5, 7); }

  void UstawPolaczenie(db::Connection& polaczenie) override;
  void DodajFiltr(db::Dataset& zbior, WarunekWiersza warunek) override;
  void UsunFiltr(db::Dataset& zbior) override;
  void UstawZrodloJednostek(db::Dataset* jednostki) override;
  void FiltrujPrzeplyw(const QString& litera) override;
  void UstawSluchacza(IDataSKlasBListener* sluchacz) override { sluchacz_ = sluchacz; }
  // Sets the year window of the dated lists from the date's year and opens every list.
  void OtworzNaDzien(const QDate& dzien);
  void OdswiezNaDzien(const QDate& dzien) override;
  db::Dataset& Dzialy() override { return QueryDzialy; }
  db::Dataset& Rozdzialy() override { return QueryRozdzialy; }
  db::Dataset& Paragrafy() override { return QueryParagrafy; }
  db::Dataset& CzwarteCyfry() override { return QueryPar4; }
  db::Dataset& Zadania() override { return QueryZadania; }

  db::ReadOnlySqlQuery QueryDzialy;
  db::ReadOnlySqlQuery QueryRozdzialy;
  db::ReadOnlySqlQuery QueryParagrafy;
  db::ReadOnlySqlQuery QueryPar4;
  db::ReadOnlySqlQuery QueryZadania;

 private:
  std::vector<db::SqlQuery*> listy();
  void UstawRok(const QDate& dzien);
  IDataSKlasBListener* sluchacz_ = nullptr;
  std::map<db::Dataset*, std::vector<WarunekWiersza>> filtry_;
};
