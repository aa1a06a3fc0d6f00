#include "korvex/budget/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// Windows of later versions: each entry tells the user and changes nothing.

namespace fmBudzetJ {
void PokazBudzetJednostki(int, void*) {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmBudzetJ

namespace fmPrzewidWykon {
void PokazWykonanie(int) {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmPrzewidWykon

namespace fmUchwaly {
void PokazUchwaly(int) {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmUchwaly

namespace fmBudzetO {
void PokazBudzetOrganu() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmBudzetO

namespace fmKontrolaB {
void PokazWeryfikacjeFormalna(int, int) {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmKontrolaB
