#include "korvex/forecast/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// Windows of later versions: each entry tells the user and changes nothing.

namespace fmWPF {
void PokazWPF() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmWPF

namespace fmWPFEksport {
void EksportPrognozyWPF() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmWPFEksport

namespace fmWPFImport {
void ImportWPF() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmWPFImport

namespace fmWPFWnioskiEksport {
void EksportWnioskowWPF() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmWPFWnioskiEksport
