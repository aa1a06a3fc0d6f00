#include "korvex/budget/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// A window of a later version: its entry tells the user and changes nothing.

namespace fmBudzetO {
void PokazBudzetOrganu() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmBudzetO
