#pragma once

// Entry routines of this folder that the main menu calls.
// Data exchange between installations.
// Each shows its window modally and frees what it created, also when an exception passes.

namespace fmExport {
void EksportPlanu();
}  // namespace fmExport

namespace fmImport {
void ImportPlanu();
}  // namespace fmImport

namespace fmWnEksport {
void EksportWniosku();
}  // namespace fmWnEksport

namespace fmWnImport {
void ImportWniosku();
}  // namespace fmWnImport

namespace fmPWykEksport {
void EksportWykonania();
}  // namespace fmPWykEksport

namespace fmPWykImport {
void ImportWykonania();
}  // namespace fmPWykImport

namespace fmHrmEksport {
// schedules of the new generation
void EksportHarmonogramu();
}  // namespace fmHrmEksport

namespace fmHrm0Eksport {
// schedules of the old generation
void EksportHarmonogramu();
}  // namespace fmHrm0Eksport

namespace fmHrmImport {
// schedules of the new generation
void ImportHarmonogramu();
}  // namespace fmHrmImport

namespace fmHrm0Import {
// schedules of the old generation
void ImportHarmonogramu();
}  // namespace fmHrm0Import

namespace fmWPFWnioskiImport {
// forecast requests
void ImportWnioskowWPF();
}  // namespace fmWPFWnioskiImport
