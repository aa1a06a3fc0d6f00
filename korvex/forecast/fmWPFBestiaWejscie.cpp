#include "korvex/forecast/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// The Ministry document's dialog of a later version: each entry tells the user and changes nothing.

namespace fmWPFBestia {
void PokazEksportDoBestiiWPF() {
  Util::FunkcjaNiedostepna();
}
void PokazEksportDoBestiiPrzedsiewziec() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmWPFBestia
