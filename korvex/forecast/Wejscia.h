#pragma once

// Entry routines of this folder that the main menu calls.
// The multi-year financial forecast.
// Each shows its window modally and frees what it created, also when an exception passes.

namespace fmWPF {
void PokazWPF();
}  // namespace fmWPF

namespace fmProgWPI {
void PokazProgramyWPI();  // fmProgWPI.cpp
}  // namespace fmProgWPI

namespace fmSlownikWPF {
void PokazSlownikWPF();  // fmSlownikWPF.cpp
}  // namespace fmSlownikWPF

namespace fmWPFEksport {
void EksportPrognozyWPF();  // fmWPFWymiana.cpp
}  // namespace fmWPFEksport

namespace fmWPFImport {
void ImportWPF();  // fmWPFWymiana.cpp
}  // namespace fmWPFImport

namespace fmWPFWnioskiEksport {
void EksportWnioskowWPF();  // fmWPFWymiana.cpp
}  // namespace fmWPFWnioskiEksport

namespace fmWPFBestia {
void PokazEksportDoBestiiWPF();            // fmWPFBestia.cpp
void PokazEksportDoBestiiPrzedsiewziec();  // fmWPFBestia.cpp
}  // namespace fmWPFBestia
