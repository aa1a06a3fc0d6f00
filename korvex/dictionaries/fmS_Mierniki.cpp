#include "korvex/dictionaries/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

namespace fmS_Mierniki {
int WybierzMiernik(QWidget*, bool, int) {
  Util::FunkcjaNiedostepna();
  return -1;
}
}  // namespace fmS_Mierniki
