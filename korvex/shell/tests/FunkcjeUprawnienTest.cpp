#include <gtest/gtest.h>

#include <algorithm>

#include "korvex/shell/uConstSlw.h"

TEST(FunkcjeUprawnien, NamesCarryTheirLevelAndDescriptionsFollowTheirRule) {
  ASSERT_EQ(uConstSlw::FunkcjeUprawnien.size(), 111u);
  // a top entry, and entries on levels 1 to 3 below it
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(1).NAZWA), QStringLiteral("Planowanie"));
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(55).NAZWA), QStringLiteral("  Wnioski"));
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(85).NAZWA), QStringLiteral("    wnioski o zmianę zadań"));
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(86).NAZWA), QStringLiteral("      zatwierdzanie zadania"));
  // description as the name: capitalised and without blanks up to 54, with the name's blanks after
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(27).UWAGI_D), QStringLiteral("Zatwierdzanie zapotrzebowań"));
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(70).UWAGI_D),
            QStringLiteral("  Pobierz przewidywane wykonanie"));
  EXPECT_EQ(QString::fromUtf16(uConstSlw::FunkcjaUprawnienNr(86).UWAGI_D),
            QStringLiteral("      zatwierdzanie zmiany w zadaniach"));
  // every parent is an entry of the catalogue, and no bit lies in the second half of a string
  for (const auto& f : uConstSlw::FunkcjeUprawnien) {
    EXPECT_LT(f.BIT_POZ, 160);
    if (f.PARENT == 0) continue;
    EXPECT_TRUE(std::any_of(uConstSlw::FunkcjeUprawnien.begin(), uConstSlw::FunkcjeUprawnien.end(),
                            [&](const auto& r) { return r.ID_MENU == f.PARENT; }))
        << f.ID_MENU;
  }
}
