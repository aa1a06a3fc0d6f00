#include "korvex/dictionaries/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

namespace fmWybJed {
int WybierzJednostke(int) {
  Util::FunkcjaNiedostepna();
  return 0;
}
}  // namespace fmWybJed
