#pragma once
#include <QString>

class QWidget;

// Entry routines of this folder that the main menu calls.
// Budget dictionaries and classification.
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
// The tasks window: mode 0 the dictionary; modes 1 to 4 for the plan and request windows (1 a new
// task proposed in document idDokumentu for unit idJednostki, 2 a new version of the task that
// copies its identity from version idWersji, 3 a whole copy of it, 4 version idWersji edited).
// The key of the task after "Zapisz", else 0. rodzajRF "R" or "F" chooses the kind.
int PokazZadaniaPoziom(int tryb, int idZadania, int idWersji, int idDokumentu, int idJednostki,
                       const QString& rodzajRF, const QString& statusKontrahenta, int poziom);
// The same on level 0.
int PokazZadania(int tryb = 0, int idZadania = 0, int idWersji = 0, int idDokumentu = 0, int idJednostki = 0,
                 const QString& rodzajRF = QString(), const QString& statusKontrahenta = QString());
// The number of task levels (2 + ZPoz) and the highest level (1 + ZPoz).
int LiczbaPoziomowZadan();
int NajwyzszyPoziomZadan();
}  // namespace fmZadania

namespace fmStdT {
// The task picker: the chosen task key, or -1 when closed without a choice. pomin: the task left
// out (0: none).
int WybierzZadanie(int pomin);
}  // namespace fmStdT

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
