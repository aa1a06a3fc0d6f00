#include "korvex/budget/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// A window of a later version: its entry tells the user and changes nothing.

namespace fmPrzewidWykon {
void PokazWykonanie(int) {
  Util::FunkcjaNiedostepna();
}
void PokazWykonanieJednostki(int, const QString&, const QString&) {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmPrzewidWykon
