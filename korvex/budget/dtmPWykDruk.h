#pragma once
// The data of the execution prints: the positions of one unit document of an execution header
// beside the plan after changes as of the execution date, and the execution summed per paragraph
// group and per task group. The queries follow the unit document on which the execution data
// module stands.
#include <QDate>
#include <QString>

#include "common/ModulDanych.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"

// What the print window hands the module for one print.
struct TWyborDrukuPW {
  QString Przeplywy;  // "D", "W", "DW" or "PR"
  QString Param;      // letters of the chosen format ("Z": task code before the paragraph)
  QString TypPG;      // "G", "P" or empty: the part of the budget
};

namespace PWykDruk {
// Flow letters of a variant: "D", "W", "DW", "PR".
QString Przeplywy(int wydruk);
}  // namespace PWykDruk

class TdtmPWykDruk {
 public:
  TdtmPWykDruk();
  ~TdtmPWykDruk();
  TdtmPWykDruk(const TdtmPWykDruk&) = delete;
  TdtmPWykDruk& operator=(const TdtmPWykDruk&) = delete;
  TModulDanych Modul{QStringLiteral("dtmPWykDruk")};

 private:
  db::Connection& db_;

 public:
  db::ReadOnlySqlQuery WykPoz_O{db_};
  db::MemTable qryWykPoz_O;  // the positions with their plan after changes (PlanPierw)
  db::ReadOnlySqlQuery qryWykPoz_P{db_}, qryWykPoz_Z{db_}, qryPlanPierw{db_};

  // The four datasets, in this order: plan, positions, paragraph-group and task-group sums.
  void Otworz(const TWyborDrukuPW& w);
  void UstawPlan(const TWyborDrukuPW& w);
  void UstawPozycje(const TWyborDrukuPW& w);
  void UstawGrupyParagrafow(const TWyborDrukuPW& w);
  void UstawGrupyZadan(const TWyborDrukuPW& w);

  // The unit document and header the execution data module stands on.
  int IdPwykJ() const;
  int IdJB() const;
  QString Rok() const;
  QDate DataWykonania() const;

 private:
  void parametry(db::SqlQuery& q, const TWyborDrukuPW& w);
};

namespace dmPWykDruk {
// Counted open and release of the print data module; false with the message when it cannot be created.
bool OtworzDtmPWykDruk();
bool ZwolnijDtmPWykDruk();
}  // namespace dmPWykDruk
TdtmPWykDruk* dtmPWykDruk();
