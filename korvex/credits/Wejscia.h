#pragma once

// Entry routines of this folder that the main menu calls.
// Credits, loans and bonds (subsystem 8).
// Each shows its window modally and frees what it created, also when an exception passes.

namespace fmKredyt {
// the register "Rejestr zobowiązań"
void PokazRejestrZobowiazan();
}  // namespace fmKredyt
