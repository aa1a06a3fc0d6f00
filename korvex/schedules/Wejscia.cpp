#include "korvex/schedules/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// Windows of later versions: each entry tells the user and changes nothing.

namespace fmHarmJ {
void PokazHarmonogramJednostki() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmHarmJ

namespace fmHarmO {
void PokazHarmonogramOrganu() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmHarmO

namespace uHarmonogramy {
void PokazHarmonogramJednostki() {
  Util::FunkcjaNiedostepna();
}
void PokazHarmonogramOrganu() {
  Util::FunkcjaNiedostepna();
}
}  // namespace uHarmonogramy
