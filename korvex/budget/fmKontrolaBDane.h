#pragma once
#include <QString>

#include "platform/sys/Currency.h"

namespace db {
class Connection;
}

// The formal check of an overall budget version against the current-balance rule (art. 242
// ust. 1): pWb <= pDb + N + Ws over the plan after changes of the version (its unit plans and
// the adopted plans of the earlier acts of the year), units of budgetary types only.
namespace fmKontrolaB {

struct TWeryfikacja {
  bool Przed2011 = false;  // N stands for N + Ws (paragraph 955)
  Currency pWb, pDb, N, Ws;
  Currency Margines;
  QString Znak;         // "<", "=" or ">"
  bool Spelnione = true;
  QString Werdykt;      // "Ograniczenie jest spełnione" / "Ograniczenie NIE jest spełnione"
  QString Porownanie;   // "pWb znak pDb + N + Ws" in numbers
};

// The rule's explanation for the year's variant.
QString TekstWzoru(bool przed2011);
// The amount as the number format of the window ("1 000,00", at least 8 wide).
QString Liczba(Currency c);

// The version a check from the main window looks at: the act's adopted version, else its final
// one; 0 when there is none.
int WersjaDoWeryfikacji(db::Connection& db, int idUchwaly);
// Computes the check of the version under its act. Query failures go on to the caller.
TWeryfikacja Weryfikuj(db::Connection& db, int idSpraw, int idUchwaly);

}  // namespace fmKontrolaB
