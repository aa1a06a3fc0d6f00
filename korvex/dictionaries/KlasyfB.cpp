#include "korvex/dictionaries/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

namespace KlasyfB {
void PokazKlasyfikacjeBudzetowa(int) {
  Util::FunkcjaNiedostepna();
}
}  // namespace KlasyfB
