#pragma once
#include <QString>
#include <array>
#include <vector>

#include "platform/sys/Currency.h"

// The page "RAZEM" of the overall budget window: the sums of the plan by unit type, the marking
// of unit types and the total of the marked ones.
namespace fmBudzetO {

// P_D, P_Db, Z_D, Z_Db, P_W, P_Wb, Z_W, Z_Wb, P_P, Z_P, P_R, Z_R, P_S, Z_S
constexpr int kLiczbaSum = 14;
using TSumy = std::array<Currency, kLiczbaSum>;
const std::array<const char*, kLiczbaSum>& NazwySum();

struct TSumyTypu {
  QString Typ;
  QString Nazwa;
  int Budzet = 0;  // 0: budgetary units
  TSumy Sumy{};
  bool Zaznacz = false;
};

// The plan after the change and the balances of a row of sums.
struct TBilans {
  Currency D, Db, W, Wb, P, R, S;
  Currency DminusW, DbminusWb, PminusR, DPminusWR;
};
TBilans Bilans(const TSumy& s);
// A balance is shown in red only below zero.
inline bool Czerwony(Currency c) { return c < Currency(); }

class TRazem {
 public:
  std::vector<TSumyTypu> Typy;
  int Licznik = 0;
  TSumy Suma{};

  // The cursor moved to the row: with nothing marked the total shows that type.
  void Przewin(int wiersz);
  // Double click or space on the row: its mark is inverted.
  void Przelacz(int wiersz);
  // "Zaznacz budżetowe": exactly the types with BUDZET 0 are marked.
  void ZaznaczBudzetowe(int wiersz);
  // "Usuń zaznaczenie".
  void UsunZaznaczenie(int wiersz);
  // "Usuń zaznaczenie" is shown while something is marked.
  bool PokazUsunZaznaczenie() const { return Licznik > 0; }

 private:
  // The total of the marked types, or the current type when none is marked.
  void przelicz(int wiersz);
};

}  // namespace fmBudzetO
