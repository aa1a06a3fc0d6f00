#pragma once
// The datasets of the task prints of the overall budget: kind 5 "Zestawienie zadań" (by unit, or
// with "_" by task and parent task with the financing sources) and kinds 7 "WPI" and 13
// "Zadania inwestycyjne (jednoroczne)" (property tasks with their sources by year). Chosen keys
// and dates are bound parameters.
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "korvex/budget/BudzetODrukOpcje.h"
#include "platform/db/SqlQuery.h"

namespace db {
class Connection;
}
namespace report {
class Report;
}

struct TOpcjeZadan {
  int rodzaj = 5;    // 5, 7 or 13
  QString param;     // option letters of the format
  // the current resolution and version
  int rokB = 0;
  QDate dataUOD;
  int kolejU = 0, idUchwaly = 0, idSpraw = 0;
  bool zmiana = false;        // TYPSPR other than "KX"
  bool zmienione = true;      // "Pokaż pozycje planu" on "Zmienione"
  bool zadaniaNadrz = false;  // "wg. zadań nadrz."
  bool wpi = false;           // "uwzględniaj zadania WPI"
  bool biezace = false;       // "pokaż zadania bieżące"
  bool jednoroczne = false;   // "filtruj jednoroczne wg dat zadania"
  QString czesc;              // budget part 'G' / 'P', empty for none
  BudzetODruk::TListaWybranych typyJ, grupyZ;  // unit types, task groups (empty: all)
  bool Opcja(QChar c) const { return param.contains(c); }
};

class TBudzetODrukZadania {
 public:
  explicit TBudzetODrukZadania(db::Connection& db);
  TBudzetODrukZadania(const TBudzetODrukZadania&) = delete;
  TBudzetODrukZadania& operator=(const TBudzetODrukZadania&) = delete;

  // Builds and opens the datasets of the kind.
  void Buduj(const TOpcjeZadan& o);
  // Gives the report the datasets under the names the templates read.
  void Przypisz(report::Report& r) const;

  db::ReadOnlySqlQuery qryBO, qryBOr, qryBOx, qryBOx1, qryBOZad, qryBOZadN, qryBOZrF, qryBOZrFN, qryBOZrFSum,
      qryBOPoZZad;
  // report dataset name -> dataset of the last build
  QMap<QString, db::ReadOnlySqlQuery*> Zbiory;

 private:
  void zestawienie(const TOpcjeZadan& o);
  void inwestycje(const TOpcjeZadan& o);
  void ustaw(db::ReadOnlySqlQuery& q, const QStringList& linie, const TOpcjeZadan& o);
  QStringList warunkiWyboru(const TOpcjeZadan& o, bool grupy = true) const;
  QStringList blokWczesniejszych(bool zWhere = false) const;
  db::Connection& db_;
  QVariantMap parametry_;
};
