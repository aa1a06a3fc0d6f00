#include "korvex/investment/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// Windows of later versions: each entry tells the user and changes nothing.

namespace fmZadWPF {
void PokazWPI(int) {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmZadWPF
