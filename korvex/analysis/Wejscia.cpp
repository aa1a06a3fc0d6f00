#include "korvex/analysis/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// Windows of later versions: each entry tells the user and changes nothing.

namespace fmBilansWnioskow {
void PokazBilansWnioskow() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmBilansWnioskow

namespace fmZapotrzebowania {
void PokazZapotrzebowania() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmZapotrzebowania

namespace fmPrzelewy {
void PokazPrzelewy() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmPrzelewy

namespace fmStanD {
void PokazStanNaDzien() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmStanD

namespace fmHistP {
void PokazHistorieZmian() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmHistP

namespace fmOpisowki {
void PokazSprawozdaniaOpisowe() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmOpisowki
