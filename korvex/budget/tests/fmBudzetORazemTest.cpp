// The page "RAZEM": the total follows the cursor while nothing is marked, marking and unmarking,
// "Zaznacz budżetowe", and red balances only below zero.
#include <gtest/gtest.h>

#include "korvex/budget/fmBudzetORazem.h"

namespace {

using fmBudzetO::TRazem;

// Three types: U (budgetary, P_D 100), S (budgetary, P_D 20), Z (not budgetary, P_D 3); the
// expenses P_W are ten times the revenue.
TRazem razem(bool zBudzetowymi = true) {
  // P_D goes to Sumy[0] and ten times that to Sumy[4]; Budzet 0 marks a budgetary type, and with
  // zBudzetowymi false every type gets 1, so none is budgetary.
  TRazem r;
  const struct {
    const char* typ;
    int budzet;
    int kwota;
  } typy[] = {{"U", 0, 100}, {"S", 0, 20}, {"Z", 1, 3}};
  for (const auto& t : typy) {
    fmBudzetO::TSumyTypu s;
    s.Typ = QString::fromLatin1(t.typ);
    s.Budzet = zBudzetowymi ? t.budzet : 1;
    s.Sumy[0] = Currency::fromInt(t.kwota);
    s.Sumy[4] = Currency::fromInt(t.kwota * 10);
    r.Typy.push_back(s);
  }
  return r;
}

// Each step calls one TRazem method on a row: Przewin, Przelacz, ZaznaczBudzetowe or
// UsunZaznaczenie.
enum class Krok { Przewin, Przelacz, Budzetowe, Usun };

// Traced totals: marks on rows 0 and 2 give 100 + 3 = 103; ZaznaczBudzetowe marks U and S, 100 +
// 20 = 120; after the last mark is removed by Przelacz on row 0 the total is row 0's 100, though
// the cursor last moved to row 1, so the row last toggled is the one shown.
TEST(RazemO, MarkingSequences) {
  struct Przypadek {
    const char* opis;
    bool zBudzetowymi;
    std::vector<std::pair<Krok, int>> kroki;
    int licznik;
    int pD;  // total P_D
  } przypadki[] = {
      {"no mark: the total follows the cursor", true, {{Krok::Przewin, 0}, {Krok::Przewin, 2}}, 0, 3},
      {"marking the current type keeps the total", true, {{Krok::Przewin, 1}, {Krok::Przelacz, 1}}, 1, 20},
      {"two marks add up", true, {{Krok::Przelacz, 0}, {Krok::Przewin, 2}, {Krok::Przelacz, 2}}, 2, 103},
      {"a mark stops the following", true, {{Krok::Przelacz, 0}, {Krok::Przewin, 1}}, 1, 100},
      {"unmarking the last type shows the current one again", true,
       {{Krok::Przelacz, 0}, {Krok::Przewin, 1}, {Krok::Przelacz, 1}, {Krok::Przelacz, 1}, {Krok::Przelacz, 0}}, 0, 100},
      {"unmarked elsewhere then moving follows", true,
       {{Krok::Przelacz, 2}, {Krok::Przelacz, 2}, {Krok::Przewin, 1}}, 0, 20},
      {"budgetary types", true, {{Krok::Przewin, 2}, {Krok::Budzetowe, 2}}, 2, 120},
      {"no budgetary type: nothing marked, total of the current row", false, {{Krok::Przewin, 1}, {Krok::Budzetowe, 1}}, 0, 20},
      {"no budgetary type, then a mark counts that type", false,
       {{Krok::Budzetowe, 0}, {Krok::Przewin, 2}, {Krok::Przelacz, 2}}, 1, 3},
      {"removing the marks", true, {{Krok::Budzetowe, 2}, {Krok::Usun, 2}}, 0, 3},
  };
  for (const Przypadek& p : przypadki) {
    TRazem r = razem(p.zBudzetowymi);
    // Every case starts on row 0, whose P_D is 100.
    r.Przewin(0);
    for (const auto& [krok, wiersz] : p.kroki) {
      switch (krok) {
        case Krok::Przewin: r.Przewin(wiersz); break;
        case Krok::Przelacz: r.Przelacz(wiersz); break;
        case Krok::Budzetowe: r.ZaznaczBudzetowe(wiersz); break;
        case Krok::Usun: r.UsunZaznaczenie(wiersz); break;
      }
    }
    EXPECT_EQ(r.Licznik, p.licznik) << p.opis;
    EXPECT_EQ(r.PokazUsunZaznaczenie(), p.licznik > 0) << p.opis;
    EXPECT_EQ(r.Suma[0], Currency::fromInt(p.pD)) << p.opis;
    // The expenses column is added over the same marks, so it is checked at ten times the P_D
    // total.
    EXPECT_EQ(r.Suma[4], Currency::fromInt(p.pD * 10)) << p.opis;
  }
}

// The fourteen sums are picked so that D and W both come to 105 and Db and Wb to 41 and 42, making
// D−W zero and Db−Wb −1. Czerwony holds only strictly below zero: one raw unit below is red, zero
// and one unit above are not.
TEST(RazemO, BalancesAndRedOnlyBelowZero) {
  fmBudzetO::TSumy s{};
  const int wartosci[fmBudzetO::kLiczbaSum] = {100, 40, 5, 1, 90, 30, 15, 12, 7, 3, 2, 8, 6, 4};
  for (int i = 0; i < fmBudzetO::kLiczbaSum; ++i) s[i] = Currency::fromInt(wartosci[i]);
  const fmBudzetO::TBilans b = fmBudzetO::Bilans(s);
  EXPECT_EQ(b.D, Currency::fromInt(105));
  EXPECT_EQ(b.W, Currency::fromInt(105));
  EXPECT_EQ(b.Db, Currency::fromInt(41));
  EXPECT_EQ(b.Wb, Currency::fromInt(42));
  EXPECT_EQ(b.S, Currency::fromInt(10));
  EXPECT_EQ(b.DminusW, Currency());
  EXPECT_EQ(b.DbminusWb, Currency::fromInt(-1));
  EXPECT_EQ(b.PminusR, Currency());
  EXPECT_EQ(b.DPminusWR, Currency());
  EXPECT_FALSE(fmBudzetO::Czerwony(b.DminusW));
  EXPECT_TRUE(fmBudzetO::Czerwony(b.DbminusWb));
  EXPECT_FALSE(fmBudzetO::Czerwony(Currency::fromRaw(1)));
  EXPECT_TRUE(fmBudzetO::Czerwony(Currency::fromRaw(-1)));
}

}  // namespace
