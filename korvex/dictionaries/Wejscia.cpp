#include "korvex/dictionaries/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// Windows of later versions: each entry tells the user and changes nothing.

namespace fmSprM {
void PokazMierniki(int) {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmSprM

namespace fmUE {
void PokazProjektyUE() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmUE

namespace fmFundStrukt {
void PokazFunduszeStrukturalne() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmFundStrukt
