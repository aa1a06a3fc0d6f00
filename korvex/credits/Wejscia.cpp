#include "korvex/credits/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// Windows of later versions: each entry tells the user and changes nothing.

namespace fmKredyt {
void PokazRejestrZobowiazan() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmKredyt
