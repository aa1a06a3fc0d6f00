#pragma once

class QWidget;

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

namespace fmS_Mierniki {
// The measures dictionary: with nowy a new measure is started, with a key of 1 or more its
// latest version is found. The chosen ID_MIERNIK, or -1 when closed without a choice.
int WybierzMiernik(QWidget* wlasciciel, bool nowy, int idMiernika);
}  // namespace fmS_Mierniki

namespace fmGrupyZ {
void PokazGrupyZadan();
}  // namespace fmGrupyZ

namespace fmZrFin {
void PokazZrodlaFinansowania();
}  // namespace fmZrFin
