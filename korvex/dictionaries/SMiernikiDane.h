#pragma once
#include <QString>
#include <QStringList>

#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

// The filter texts of one list of units; empty texts do not filter.
struct TFiltryJB {
  QString FiltrKod, FiltrTyp, FiltrSkrot, FiltrNazwa, FiltrRegon;
  bool Puste() const;
};

// The data of the unit assignment of one measure version (S_MIERNIKI_JB): the version's header,
// the units assigned and the units still free, and the operations that change the assignment.
// Every change is committed at once.
class TSMiernikiDane {
 public:
  explicit TSMiernikiDane(db::Connection& db);
  ~TSMiernikiDane();  // closes every query, errors ignored
  TSMiernikiDane(const TSMiernikiDane&) = delete;
  TSMiernikiDane& operator=(const TSMiernikiDane&) = delete;

  int IdMiernika = 0;
  int IdWersji = 0;
  int IdJednostki = 0;
  qint64 IdPrzypisania = 0;
  // Each list has its own filters, so filtering one never narrows the other.
  TFiltryJB FiltryPrzypisanych, FiltryWolnych;

  db::ReadOnlySqlQuery SMierniki;           // KOD, NAZWA, DATA_OD, DATA_DO of the version
  db::ReadOnlySqlQuery SMiernikiJB;         // units assigned (ID of the assignment, ID_JB, ...)
  db::ReadOnlySqlQuery SJBbezPrzypisanych;  // units without an assignment
  // The statements of the two lists; each filter line carries its marker comment.
  const QStringList SMiernikiJbStrHolder;
  const QStringList SJBbezPrzypisanychStrHolder;

  void PrzygotujSQLPrzypisanych();
  void PrzygotujSQLWolnych();
  void ZamknijZapytania();
  void ZamknijZapytaniaCicho();
  void OtworzMiernik();
  // Reopen the list and go back to the row that was current (by its key), else to the first.
  void OtworzPrzypisane();
  void OtworzWolne();
  // Assigns the unit unless it is assigned already (by another user meanwhile); the key of the
  // new or existing assignment, kept in IdPrzypisania.
  qint64 PrzypiszJednostke(int idJB);
  // Every unit without an assignment; the number of units assigned.
  int PrzypiszWszystkie();
  void UsunPrzypisanie(qint64 id);
  void UsunWszystkie();

 private:
  void przygotuj(db::SqlQuery& q, const QStringList& tekst, const TFiltryJB& f);
  db::Connection& db_;
};
