#pragma once

// Entry routines of this folder that the main menu calls.
// The multi-year investment plan and its limits.
// Each shows its window modally and frees what it created, also when an exception passes.

namespace fmZadWPF {
// 0 undertakings, 1 requests
void PokazWPI(int tryb);
}  // namespace fmZadWPF
