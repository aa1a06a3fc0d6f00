#include "korvex/dictionaries/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// A window of a later version: its entry tells the user and changes nothing.

namespace fmSprM {
void PokazMierniki(int) {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmSprM
