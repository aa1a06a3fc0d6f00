/*
 * Holds five classification lists, each a query over one dictionary table. The S_ROZDZ list
 * follows the current S_DZIAL row, and the task list can follow a unit list given through
 * UstawZrodloJednostek. UstawRok turns a day into year bounds for every list that takes DPOCZ and
 * DKON, and OtworzNaDzien or OdswiezNaDzien then opens or re-reads the lists. Row filtering uses
 * one callback shared by all lists. It looks up the predicates registered for that dataset in
 * filtry_, and a row passes only when all of them accept it.
 */
#include <QDate>
#include <QString>

#include "zaangazowanie/dictionaries/KlasB.h"

TDataSKlasB::TDataSKlasB(db::Connection& polaczenie)
    : QueryDzialy(polaczenie), QueryRozdzialy(polaczenie), QueryParagrafy(polaczenie), QueryPar4(polaczenie),
      QueryZadania(polaczenie) {
  QueryDzialy.setName(QStringLiteral("QueryDzialy"));
  QueryDzialy.setSql(QStringLiteral("select DZIAL,NAZWA from S_DZIAL where DPOCZ<=:DPOCZ and DKON>=:DKON order by DZIAL"));
  QueryRozdzialy.setName(QStringLiteral("QueryRozdzialy"));
  QueryRozdzialy.setSql(
      QStringLiteral("select DZIAL,ROZDZIAL,NAZWA from S_ROZDZ where DPOCZ<=:DPOCZ and DKON>=:DKON order by DZIAL,ROZDZIAL"));
  // The S_ROZDZ rows are limited to the DZIAL of the current S_DZIAL row.
  QueryRozdzialy.setMasterSource(&QueryDzialy, QStringLiteral("DZIAL"), QStringLiteral("DZIAL"));
  QueryParagrafy.setName(QStringLiteral("QueryParagrafy"));
  QueryParagrafy.setSql(
      QStringLiteral("select PAR,NAZWA, 'D'  as PRZEPLYW from S_PARD where DPOCZ<=:DPOCZ and DKON>=:DKON "
                     "union select PAR,NAZWA, 'W'  as PRZEPLYW from S_PARW where DPOCZ<=:DPOCZ and DKON>=:DKON "
                     "order by 1"));
  QueryPar4.setName(QStringLiteral("QueryPar4"));
  // This list has no DPOCZ parameter, so UstawRok skips it and it always lists all of S_PARD4.
  QueryPar4.setSql(QStringLiteral("select PAR4,NAZWA from S_PARD4 order by PAR4"));
  QueryZadania.setName(QStringLiteral("QueryZadania"));
  QueryZadania.setSql(
      QStringLiteral("select ID_ZADANIA,ID_JB,KOD_Z,NAZWA,TYP_PG,GRUPA_WZP from KX_ZADANIA "
                     "where DATAH_OD <= :DPOCZ and DATAH_DO >= :DKON and ID_UCHWALY >= 0 order by KOD_Z"));
  for (db::SqlQuery* q : listy()) {
    // A dataset with no entry in filtry_ keeps whatever przyjmij it arrived with. Otherwise the
    // first predicate that fails rejects the row.
    q->onFilterRecord = [this](db::Dataset& ds, bool& przyjmij) {
      auto it = filtry_.find(&ds);
      if (it == filtry_.end()) return;
      for (const WarunekWiersza& w : it->second)
        if (!w(ds)) {
          przyjmij = false;
          return;
        }
    };
  }
}

TDataSKlasB::~TDataSKlasB() {
  for (db::SqlQuery* q : listy()) {
    try {
      q->close();
    } catch (...) {
    }
  }
}

std::vector<db::SqlQuery*> TDataSKlasB::listy() {
  return {&QueryDzialy, &QueryRozdzialy, &QueryParagrafy, &QueryPar4, &QueryZadania};
}

void TDataSKlasB::UstawPolaczenie(db::Connection& polaczenie) {
  for (db::SqlQuery* q : listy()) q->setConnection(polaczenie);
}

void TDataSKlasB::DodajFiltr(db::Dataset& zbior, WarunekWiersza warunek) {
  // Predicates accumulate: a second DodajFiltr on the same list is ANDed with the first, and only
  // UsunFiltr clears them.
  filtry_[&zbior].push_back(std::move(warunek));
  // A list already filtered is re-evaluated in place. For one that is not, switching filtering on
  // brings the callback into play.
  if (zbior.isFiltered())
    zbior.refilter();
  else
    zbior.setFiltered(true);
  if (zbior.isActive()) zbior.refresh();
}

void TDataSKlasB::UsunFiltr(db::Dataset& zbior) {
  filtry_.erase(&zbior);
  zbior.setFiltered(false);
  // Any text filter set on the list is cleared as well.
  zbior.setFilter(QString());
}

void TDataSKlasB::UstawZrodloJednostek(db::Dataset* jednostki) {
  if (jednostki)
    QueryZadania.setMasterSource(jednostki, QStringLiteral("ID_JB"), QStringLiteral("ID_JB"));
  else
    QueryZadania.setMasterSource(nullptr);
}

void TDataSKlasB::FiltrujPrzeplyw(const QString& litera) {
  const QString l = litera;
  // The comparison ignores case, so "d" keeps the S_PARD rows just as "D" does.
  DodajFiltr(QueryParagrafy, [l](db::Dataset& ds) {
    return ds.fieldByName(QStringLiteral("PRZEPLYW")).value().toString().compare(l, Qt::CaseInsensitive) == 0;
  });
}

// A list holds whatever is valid at some point of the year: it starts by the year's end and
// ends after its beginning.
void TDataSKlasB::UstawRok(const QDate& dzien) {
  // A day equal to DzienDzisiejszyZnacznik() stands for today.
  const QDate d = dzien == DzienDzisiejszyZnacznik() ? QDate::currentDate() : dzien;
  const int rok = d.year();
  for (db::SqlQuery* q : listy()) {
    // Lists without DPOCZ (QueryPar4) are left unparameterised.
    if (!q->hasParam(QStringLiteral("DPOCZ"))) continue;
    // Example for 2024: DPOCZ becomes 2024-12-31 and DKON becomes 2024-01-01. A row valid from
    // 2023-07-01 to 2024-03-31 passes both tests. A row ending on 2023-12-31 fails the DKON test.
    q->setParam(QStringLiteral("DPOCZ"), QDate(rok, 12, 31));
    q->setParam(QStringLiteral("DKON"), QDate(rok, 1, 1));
  }
}

void TDataSKlasB::OtworzNaDzien(const QDate& dzien) {
  UstawRok(dzien);
  // QueryDzialy comes first in listy(), so the master is open before its detail opens.
  for (db::SqlQuery* q : listy()) q->open();
}

void TDataSKlasB::OdswiezNaDzien(const QDate& dzien) {
  UstawRok(dzien);
  for (db::SqlQuery* q : listy()) {
    // Open lists are re-read with the new year, and closed ones are opened.
    if (q->isActive())
      q->refresh();
    else
      q->open();
  }
}
