#include "korvex/exchange/Wejscia.h"

#include "korvex/shell/UtilZbiory.h"

// Windows of later versions: each entry tells the user and changes nothing.

namespace fmExport {
void EksportPlanu() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmExport

namespace fmImport {
void ImportPlanu() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmImport

namespace fmWnEksport {
void EksportWniosku() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmWnEksport

namespace fmWnImport {
void ImportWniosku() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmWnImport

namespace fmPWykEksport {
void EksportWykonania() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmPWykEksport

namespace fmPWykImport {
void ImportWykonania() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmPWykImport

namespace fmHrmEksport {
void EksportHarmonogramu() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmHrmEksport

namespace fmHrm0Eksport {
void EksportHarmonogramu() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmHrm0Eksport

namespace fmHrmImport {
void ImportHarmonogramu() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmHrmImport

namespace fmHrm0Import {
void ImportHarmonogramu() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmHrm0Import

namespace fmWPFWnioskiImport {
void ImportWnioskowWPF() {
  Util::FunkcjaNiedostepna();
}
}  // namespace fmWPFWnioskiImport
