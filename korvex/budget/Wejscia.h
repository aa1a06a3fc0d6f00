#pragma once

#include <QString>

// Entry routines of this folder that the main menu calls.
// Unit plans, requests and expected execution; the overall budget and its resolutions.
// Each shows its window modally and frees what it created, also when an exception passes.

namespace fmBudzetJ {
// mode 0 plans, 1 requests for changes
void PokazBudzetJednostki(int tryb, void* parametr = nullptr);
}  // namespace fmBudzetJ

namespace fmPrzewidWykon {
// expected execution, execution and commitment
void PokazWykonanie(int tryb = 0);
// one unit's positions of the newest expected execution of the year, flow "D" or "W"
void PokazWykonanieJednostki(int idJb, const QString& przeplyw, const QString& rok);
}  // namespace fmPrzewidWykon

namespace fmUchwaly {
// the resolutions register: 0 budget, 1 forecast resolutions
void PokazUchwaly(int tryb);
}  // namespace fmUchwaly

namespace fmBudzetO {
// the overall budget of the organ
void PokazBudzetOrganu();
}  // namespace fmBudzetO

namespace fmKontrolaB {
// the formal check of the overall budget
void PokazWeryfikacjeFormalna(int idWersji = 0, int idUchwaly = 0);
}  // namespace fmKontrolaB
