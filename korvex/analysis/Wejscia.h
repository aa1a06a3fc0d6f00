#pragma once

// Entry routines of this folder that the main menu calls.
// Execution monitoring and analyses.
// Each shows its window modally and frees what it created, also when an exception passes.

namespace fmBilansWnioskow {
void PokazBilansWnioskow();
}  // namespace fmBilansWnioskow

namespace fmZapotrzebowania {
// demands for funds
void PokazZapotrzebowania();
}  // namespace fmZapotrzebowania

namespace fmPrzelewy {
// transfers
void PokazPrzelewy();
}  // namespace fmPrzelewy

namespace fmStanD {
// the state of the budget on a given day
void PokazStanNaDzien();
}  // namespace fmStanD

namespace fmHistP {
void PokazHistorieZmian();
}  // namespace fmHistP

namespace fmOpisowki {
// descriptive reports
void PokazSprawozdaniaOpisowe();
}  // namespace fmOpisowki
