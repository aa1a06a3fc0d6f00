#include "korvex/forecast/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// Windows of later versions: each entry tells the user and changes nothing.

namespace fmWPF {
void PokazWPF() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmWPF
