/*
 * Checks pure text helpers with fixed inputs and outputs: Polish month names and dates in words
 * from AI_Date, fixed-width string helpers from Passtr4, and the act-kind tables of uConstSlw. The
 * uConstSlw tables are global, so their contents depend on which of its Ustaw functions ran last.
 */
#include <gtest/gtest.h>

#include "korvex/shell/AI_Date.h"
#include "korvex/shell/Passtr4.h"
#include "korvex/shell/uConstSlw.h"

TEST(AI_Date, MonthNamesAndDatesInWords) {
  EXPECT_EQ(AI_Date::DataSlownie(QDate(2025, 1, 1)), QStringLiteral("1 stycznia 2025 r."));
  EXPECT_EQ(AI_Date::DataSlownie(QDate(2024, 10, 22)), QStringLiteral("22 października 2024 r."));
  EXPECT_EQ(AI_Date::DataSlownie(QDate(2024, 3, 5)), QStringLiteral("5 marca 2024 r."));
  // Month 13 still gives January. Month 0 gives a single blank rather than an empty string.
  EXPECT_EQ(AI_Date::NazwaMiesiaca(13, 2), QStringLiteral("Stycznia"));
  EXPECT_EQ(AI_Date::NazwaMiesiaca(0), QStringLiteral(" "));
  // With the same form, the third argument switches between upper case (2) and lower case (1).
  EXPECT_EQ(AI_Date::NazwaMiesiaca(4, 1, 2), QStringLiteral("KWIECIEŃ"));
  EXPECT_EQ(AI_Date::NazwaMiesiaca(9, 2, 1), QStringLiteral("września"));
}

TEST(Passtr4, FixedWidthHelpers) {
  using namespace Passtr4;
  EXPECT_EQ(AllTrim(QStringLiteral("   ")), QString());
  EXPECT_EQ(AllTrim(QStringLiteral(" a b ")), QStringLiteral("a b"));
  EXPECT_EQ(AllTrim(QStringLiteral("\ta ")), QStringLiteral("\ta"));  // a tab is no blank
  // SubStr counts from 1, so position 3 with length 2 gives "cd". A start of 0 behaves like 1, and
  // a start past the end gives an empty string.
  EXPECT_EQ(SubStr(QStringLiteral("abcdef"), 3, 2), QStringLiteral("cd"));
  EXPECT_EQ(SubStr(QStringLiteral("abcdef"), 7, 2), QString());
  EXPECT_EQ(SubStr(QStringLiteral("abcdef"), 0, 2), QStringLiteral("ab"));
  EXPECT_EQ(PadL(QStringLiteral("7"), 3, u'0'), QStringLiteral("007"));
  // PadL only widens and never cuts a longer string.
  EXPECT_EQ(PadL(QStringLiteral("1234"), 3, u'0'), QStringLiteral("1234"));
  EXPECT_EQ(PadR(QStringLiteral("ab"), 4, u'.'), QStringLiteral("ab.."));
  EXPECT_EQ(Right(QStringLiteral("abc"), 2), QStringLiteral("bc"));
  // Left stops at an embedded NUL, so asking for 4 characters of "ab\0cd" gives "ab".
  EXPECT_EQ(Left(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), 4), QStringLiteral("ab"));
  EXPECT_EQ(Replicate(3, u'-'), QStringLiteral("---"));
  // The result is cut to the input's length. "a-b-c" grows to "a--b--c" and is cut to 5
  // characters, "a--b-". With four trailing blanks there is room for the whole result plus two
  // blanks.
  EXPECT_EQ(StrTran(QStringLiteral("a-b-c"), QStringLiteral("-"), QStringLiteral("--")), QStringLiteral("a--b-"));
  EXPECT_EQ(StrTran(QStringLiteral("a-b-c    "), QStringLiteral("-"), QStringLiteral("--")),
            QStringLiteral("a--b--c  "));
  EXPECT_EQ(StrTran(QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("y")), QStringLiteral("x"));
}

TEST(uConstSlw, ActKindsInBothWordings) {
  uConstSlw::UstawRodzajeAktow();
  // Kind 5 is not among the kinds set up by UstawRodzajeAktow, so its index is -1.
  EXPECT_EQ(uConstSlw::IndeksRodzajuAktu(7), 4);
  EXPECT_EQ(uConstSlw::IndeksRodzajuAktu(5), -1);
  EXPECT_EQ(uConstSlw::NazwyRodzajowAktow[0], QStringLiteral("uchwała budżetowa"));
  // Wording 2 leaves the resolution names in place. Wording 1 switches the table to decisions.
  uConstSlw::UstawRodzajeDecyzji(2);
  EXPECT_EQ(uConstSlw::NazwyRodzajowAktow[0], QStringLiteral("uchwała budżetowa"));
  uConstSlw::UstawRodzajeDecyzji(1);
  EXPECT_EQ(uConstSlw::NazwyRodzajowAktow[0], QStringLiteral("decyzja"));
  EXPECT_EQ(uConstSlw::FlagiRodzajowAktow[3], 0);
  // SlowaUchwalDecyzji is indexed in pairs: 2 * wording + word.
  EXPECT_EQ(uConstSlw::SlowaUchwalDecyzji[2 * 1 + 1], QStringLiteral("podjęta"));
}
