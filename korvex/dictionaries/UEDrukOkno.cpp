#include "korvex/dictionaries/UEDruk.h"

#include "korvex/shell/UtilZbiory.h"

namespace fmUEDruk {
void PokazWydrukUE() { Util::FunkcjaNiedostepna(); }
}  // namespace fmUEDruk
