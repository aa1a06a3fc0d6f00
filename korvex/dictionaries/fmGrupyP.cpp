#include "korvex/dictionaries/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

namespace fmGrupyP {
void PokazGrupyParagrafow() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmGrupyP
