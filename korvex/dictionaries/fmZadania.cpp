#include "korvex/dictionaries/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

namespace fmZadania {
void PokazZadania(int, int) {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmZadania
