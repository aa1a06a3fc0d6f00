#pragma once
#include <QString>
#include <QVector>

#include "platform/sys/Currency.h"

namespace db {
class Connection;
}

// The page "Stany początkowe": the start-of-year states (VAL_R1) of the unit plans included in
// an overall version, spread by the user over the chapters where each plan has positions and
// saved as positions of flow "S".
namespace fmBudzetO {

struct TStanPoczatkowy {
  int IdSpraw = 0;  // the unit-plan version
  QString KodJB, Nazwa, Dzial, Rozdzial;
  Currency Wartosc;  // VAL_R1
};

// The page is shown for a numbered version (WERSJA above 0) that includes a unit plan whose
// state is not yet distributed (VAL_R1 other than 0).
bool PokazStanyPoczatkowe(db::Connection& db, int idSprawO, int wersja);

class TStanyPoczatkowe {
 public:
  QVector<TStanPoczatkowy> Wiersze;

  // "Wczytaj": the rows replace those on the page.
  void Wczytaj(db::Connection& db, int idSprawO);
  // Deleting a row keeps it with the state 0.
  void Usun(int wiersz);
  // "Zapisz": for each row with a state, a position of flow "S" and the plan's state zeroed; one
  // transaction, rolled back whole with the save error shown. Needs "P_BO" at 5.
  bool Zapisz(db::Connection& db);
  // "Zapisz" is enabled with rows, the right, and until they are saved.
  bool ZapiszWlaczony() const;

 private:
  bool zapisano_ = false;
};

}  // namespace fmBudzetO
