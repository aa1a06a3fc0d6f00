#pragma once

// Entry routines of this folder that the main menu calls.
// Execution schedules.
// Each shows its window modally and frees what it created, also when an exception passes.

namespace fmHarmJ {
// unit schedule, old generation
void PokazHarmonogramJednostki();
}  // namespace fmHarmJ

namespace fmHarmO {
// organ schedule, old generation
void PokazHarmonogramOrganu();
}  // namespace fmHarmO

namespace uHarmonogramy {
// unit schedule, new generation
void PokazHarmonogramJednostki();
// organ schedule, new generation
void PokazHarmonogramOrganu();
}  // namespace uHarmonogramy
