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

namespace KlasyfB {
void PokazKlasyfikacjeBudzetowa(int) {
  Util::FunkcjaNiedostepna();
}
}  // namespace KlasyfB

namespace fmWybJed {
int WybierzJednostke(int) {
  Util::FunkcjaNiedostepna();
  return 0;
}
}  // namespace fmWybJed

namespace fmGrupyP {
void PokazGrupyParagrafow() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmGrupyP

namespace fmZadania {
void PokazZadania(int, int) {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmZadania

