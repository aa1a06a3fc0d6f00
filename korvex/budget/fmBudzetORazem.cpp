/*
 * Keeps the RAZEM total in step with the marked unit types. Each public action changes the marks,
 * then calls przelicz, which sums the Sumy of every marked type into Suma and counts the marked
 * types in Licznik. When nothing is marked, Suma takes the sums of the cursor row instead, which
 * is why Przewin recalculates only while Licznik is 0.
 */
#include "korvex/budget/fmBudzetORazem.h"

namespace fmBudzetO {

const std::array<const char*, kLiczbaSum>& NazwySum() {
  static const std::array<const char*, kLiczbaSum> n{"P_D", "P_Db", "Z_D", "Z_Db", "P_W", "P_Wb", "Z_W",
                                                     "Z_Wb", "P_P", "Z_P", "P_R", "Z_R", "P_S", "Z_S"};
  return n;
}

// Pairs each plan value (P_) with its change (Z_) by index in NazwySum order: D is s[0] P_D plus
// s[2] Z_D. DPminusWR is (D+P)-(W+R), so D 10, P 2, W 7, R 1 gives 4.
TBilans Bilans(const TSumy& s) {
  TBilans b;
  b.D = s[0] + s[2];
  b.Db = s[1] + s[3];
  b.W = s[4] + s[6];
  b.Wb = s[5] + s[7];
  b.P = s[8] + s[9];
  b.R = s[10] + s[11];
  b.S = s[12] + s[13];
  b.DminusW = b.D - b.W;
  b.DbminusWb = b.Db - b.Wb;
  b.PminusR = b.P - b.R;
  b.DPminusWR = b.D + b.P - b.W - b.R;
  return b;
}

void TRazem::przelicz(int wiersz) {
  Suma = TSumy{};
  Licznik = 0;
  for (const TSumyTypu& t : Typy) {
    if (!t.Zaznacz) continue;
    ++Licznik;
    for (int i = 0; i < kLiczbaSum; ++i) Suma[i] += t.Sumy[i];
  }
  // A row out of range, such as -1 on an empty list, leaves Suma at zero.
  if (Licznik == 0 && wiersz >= 0 && wiersz < int(Typy.size())) Suma = Typy[wiersz].Sumy;
}

void TRazem::Przewin(int wiersz) {
  if (Licznik == 0) przelicz(wiersz);
}

void TRazem::Przelacz(int wiersz) {
  if (wiersz < 0 || wiersz >= int(Typy.size())) return;
  Typy[wiersz].Zaznacz = !Typy[wiersz].Zaznacz;
  przelicz(wiersz);
}

void TRazem::ZaznaczBudzetowe(int wiersz) {
  for (TSumyTypu& t : Typy) t.Zaznacz = t.Budzet == 0;
  przelicz(wiersz);
}

void TRazem::UsunZaznaczenie(int wiersz) {
  for (TSumyTypu& t : Typy) t.Zaznacz = false;
  przelicz(wiersz);
}

}  // namespace fmBudzetO
