#include "korvex/forecast/WPFOknaDodatkowe.h"

#include "korvex/shell/UtilZbiory.h"

// The print and the indicator windows of a later version: each entry tells the user and
// changes nothing.

namespace WPFOknaDodatkowe {

void DrukujWPF(TdtmWPF&, const TOpcjeWydrukuWPF&, QWidget*) { Util::FunkcjaNiedostepna(); }

}  // namespace WPFOknaDodatkowe
