#include "korvex/budget/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// A window of a later version: its entry tells the user and changes nothing.

namespace fmBudzetJ {
void PokazBudzetJednostki(int, void*) {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmBudzetJ
