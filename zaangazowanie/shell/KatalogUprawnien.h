#pragma once
#include <QString>
#include <array>

// The rights catalogue built into the register: 117 entries shared with Korvex's numbering, of
// which the register loads and writes its own (codes beginning with "ZA", and "INNE_0", "I_JB",
// "I_JB_RW"); the other entries name Korvex's functions and carry only their code and TYP.
namespace KatalogUprawnien {

struct Pozycja {
  int indeks;  // 1..117
  const char16_t* KOD_POZ;
  int ID_MENU;
  int PARENT;
  int TYP_U;  // 0 heading, 1 read/write, 2 granted by reading, 3 granted by writing
  int TYP;    // 1: works on the units as a whole
  int BIT_POZ;
  const char16_t* NAZWA;  // with its leading blanks; none for Korvex's entries
  const char16_t* UWAGI_D;

  QString Kod() const { return QString::fromUtf16(KOD_POZ); }
  QString Nazwa() const { return NAZWA ? QString::fromUtf16(NAZWA) : QString(); }
  QString Opis() const { return UWAGI_D ? QString::fromUtf16(UWAGI_D) : QString(); }
};

constexpr int LiczbaPozycji = 117;
// Index n of the catalogue; nullptr outside 1..117.
const Pozycja* PozycjaNr(int indeks);
// The register's own entry of that code, or nullptr.
const Pozycja* PozycjaKodu(const QString& kod);
// True for the entries the register loads and writes.
bool PozycjaRejestru(const Pozycja& p);
const std::array<Pozycja, LiczbaPozycji>& Pozycje();

}  // namespace KatalogUprawnien
