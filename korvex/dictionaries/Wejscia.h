#pragma once

// Entry routines of this folder that the main menu calls.
// Budget dictionaries and classification (subsystem 2).
// Each shows its window modally and frees what it created, also when an exception passes.

namespace fmSprM {
// 1 measurement protocols, 2 measure plans
void PokazMierniki(int tryb);
}  // namespace fmSprM

namespace fmUE {
void PokazProjektyUE();
}  // namespace fmUE

namespace fmFundStrukt {
void PokazFunduszeStrukturalne();
}  // namespace fmFundStrukt

namespace KlasyfB {
void PokazKlasyfikacjeBudzetowa(int tryb);
}  // namespace KlasyfB

namespace fmLataB {
void PokazLataBudzetowe();
}  // namespace fmLataB

namespace fmWybJed {
// the chosen unit, 0 when none
int WybierzJednostke(int tryb);
}  // namespace fmWybJed

namespace fmDecydenci {
void PokazSlownikDecydentow();
}  // namespace fmDecydenci

namespace fmKontr {
// the chosen contractor, 0 when none
int WybierzKontrahenta(int tryb);
}  // namespace fmKontr

namespace fmGrupyP {
void PokazGrupyParagrafow();
}  // namespace fmGrupyP

namespace fmZadania {
void PokazZadania(int tryb = 0, int idZadania = 0);
}  // namespace fmZadania

namespace fmGrupyZ {
void PokazGrupyZadan();
}  // namespace fmGrupyZ

namespace fmZrFin {
void PokazZrodlaFinansowania();
}  // namespace fmZrFin
