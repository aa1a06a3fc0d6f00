#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}

// Data of the plan (PlanCeleObce, PlanStrateg) and of the execution (WykonanieCeleObce,
// WykonanieStrateg and its three measurement queries) of the activity by the goals of the
// development strategy. Each level is one query linked to the level above by its key, so the
// report moves through them without a query per printed row.
class TDrukRealizStrategDane {
 public:
  explicit TDrukRealizStrategDane(db::Connection& db);
  virtual ~TDrukRealizStrategDane();
  TDrukRealizStrategDane(const TDrukRealizStrategDane&) = delete;
  TDrukRealizStrategDane& operator=(const TDrukRealizStrategDane&) = delete;

  db::ReadOnlySqlQuery PlanCeleObce, PlanStrateg, WykonanieCeleObce, WykonanieStrateg;
  db::ReadOnlySqlQuery WykonanieStrategPlan, WykonanieStrategWykon, WykonanieStrategWykonNara;

  QDate DataDruku, DzienPlanu, DzienWykonania;
  QStringList ListaJednostek, ListaTypow;  // codes; empty: no restriction
  int PoziomPocz = 0, PoziomKonc = 0;
  int NajwyzszyPoziom = 0;  // the highest task level: the full range needs no condition

  virtual void UstawFiltrJednostek(db::SqlQuery& q);
  virtual void UstawParametry(db::SqlQuery& q);
  virtual void OtworzPomiary();
  virtual void ZamknijPomiary();
  virtual void ZamknijPomiaryCicho();
  virtual void ZamknijWszystko();
  virtual void ZamknijWszystkoCicho();
  virtual void OtworzPlanStrategii();
  virtual void ZamknijPlanStrategii();
  virtual void ZamknijPlanStrategiiCicho();
  virtual void OtworzWykonanieStrategii();
  virtual void ZamknijWykonanieStrategii();
  virtual void ZamknijWykonanieStrategiiCicho();

  static QString TekstCeleObce();
  static QString TekstStrateg(bool wykonanie);

 private:
  QStringList PlanStrateg_SQL, WykonanieStrateg_SQL;
};
