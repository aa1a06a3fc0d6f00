// Start-of-year states of the overall version: load, delete as zeroing, save in one
// transaction, load again; nothing doubled.
#include <gtest/gtest.h>

#include "korvex/budget/fmBudzetOStany.h"
#include "korvex/budget/tests/UchwalyTestowe.h"
#include "platform/db/Statement.h"

namespace {

using kxtest::UchwalyDbTest;

// Act 2 with unit A (state 500, positions in chapters 75023 and 75075) and B (state 0), both
// included in the overall version; the user holds "P_BO" with read and write.
class StanyO : public UchwalyDbTest {
 protected:
  // A carries a state of 500.25 in VAL_R1 and positions in chapters 75023 and 75075; B's state is
  // 0, and by the counts below it adds a row only once a test gives it a state.
  void SetUp() override {
    UchwalyDbTest::SetUp();
    zalogujZPrawami({QStringLiteral("P_BO")});
    a = jednostka(QStringLiteral("A"));
    b = jednostka(QStringLiteral("B"));
    uchwala(2, "KP", QDate(2024, 3, 1), 100, 3);
    pa = wersja(a, 2, 0, 1, 100);
    sql(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                       "PRZEPLYW) VALUES (0, :S, 0, '750', '75075', '421', '0', 7, 'W')"),
        {{QStringLiteral("S"), pa}});
    pb = wersja(b, 2, 0, 1, 200);
    sql(QStringLiteral("UPDATE KX_BUDZET_J SET VAL_R1 = 500.25 WHERE IDSPRAW = :S"), {{QStringLiteral("S"), pa}});
    o = wersjaO(2, 0, 1, {pa, pb});
  }
  // Lists flow S positions as plan/chapter/value in IDD order, then commits to end the read
  // transaction.
  QStringList pozycjeS() {
    QStringList out;
    db::Statement s(DB(), QStringLiteral("SELECT IDSPRAW, ROZDZIAL, WARTOSC FROM KX_BUDZET_J_POZ WHERE PRZEPLYW = 'S' "
                                         "ORDER BY IDD"));
    s.execute();
    while (s.next())
      out << QStringLiteral("%1/%2/%3").arg(s.value(0).toInt()).arg(s.value(1).toString().trimmed()).arg(s.value(2).toDouble());
    DB().commit();
    return out;
  }
  double stan(int id) {
    return jedna(QStringLiteral("SELECT VAL_R1 FROM KX_BUDZET_J WHERE IDSPRAW = :S"), {{QStringLiteral("S"), id}}).toDouble();
  }
  int a = 0, b = 0, pa = 0, pb = 0, o = 0;
};

// Usun only zeroes a row, and Zapisz writes just the non-zero one: a single S position
// pa/75023/500.25, with A's state moved to 0. A second Zapisz and a reload then find nothing, so
// nothing is doubled.
TEST_F(StanyO, LoadDeleteSaveLoadAgain) {
  fmBudzetO::TStanyPoczatkowe st;
  st.Wczytaj(DB(), o);
  st.Wczytaj(DB(), o);  // a second load replaces the rows
  ASSERT_EQ(st.Wiersze.size(), 2);
  EXPECT_EQ(st.Wiersze[0].Rozdzial, QStringLiteral("75023"));
  EXPECT_EQ(st.Wiersze[1].Rozdzial, QStringLiteral("75075"));
  EXPECT_EQ(st.Wiersze[0].Wartosc, Currency::fromDouble(500.25));
  EXPECT_TRUE(st.ZapiszWlaczony());
  st.Usun(1);
  ASSERT_EQ(st.Wiersze.size(), 2);
  EXPECT_TRUE(st.Wiersze[1].Wartosc.isZero());
  EXPECT_TRUE(st.Zapisz(DB()));
  EXPECT_FALSE(st.ZapiszWlaczony());
  EXPECT_FALSE(st.Zapisz(DB()));  // a second save inserts nothing
  EXPECT_EQ(pozycjeS(), QStringList{QStringLiteral("%1/75023/500.25").arg(pa)});
  EXPECT_EQ(stan(pa), 0.0);
  st.Wczytaj(DB(), o);
  EXPECT_TRUE(st.Wiersze.isEmpty());
  EXPECT_FALSE(st.ZapiszWlaczony());
  EXPECT_EQ(pozycjeS().size(), 1);
}

// With B at 40 the load has three rows. The trigger refuses B's plan row after A's was written,
// and Zapisz undoes all of it: no S position, both states kept, one error box, and saving still
// enabled for another try.
TEST_F(StanyO, FailedSaveChangesNothingAndSaysSo) {
  sql(QStringLiteral("UPDATE KX_BUDZET_J SET VAL_R1 = 40 WHERE IDSPRAW = :S"), {{QStringLiteral("S"), pb}});
  sql(QStringLiteral("CREATE EXCEPTION E_TEST_ST 'refused'"));
  // the second plan's zeroing fails after the first plan was written
  sql(QStringLiteral("CREATE TRIGGER T_TEST_ST FOR KX_BUDZET_J BEFORE UPDATE AS BEGIN IF (OLD.IDSPRAW = %1) THEN "
                     "EXCEPTION E_TEST_ST; END")
          .arg(pb));
  fmBudzetO::TStanyPoczatkowe st;
  st.Wczytaj(DB(), o);
  ASSERT_EQ(st.Wiersze.size(), 3);
  // Queues the answer for the single error box.
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(st.Zapisz(DB()));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("UWAGA! Wystąpił błąd zapisu. Zmiany nie zostały zapisane do bazy danych"));
  EXPECT_TRUE(pozycjeS().isEmpty());
  EXPECT_EQ(stan(pa), 500.25);
  EXPECT_EQ(stan(pb), 40.0);
  EXPECT_TRUE(st.ZapiszWlaczony());
}

// With P_BO1 alone the load works, but saving stays disabled and Zapisz writes nothing.
TEST_F(StanyO, SaveNeedsWriteRight) {
  zalogujZPrawami({QStringLiteral("P_BO1")});
  fmBudzetO::TStanyPoczatkowe st;
  st.Wczytaj(DB(), o);
  EXPECT_FALSE(st.ZapiszWlaczony());
  EXPECT_FALSE(st.Zapisz(DB()));
  EXPECT_TRUE(pozycjeS().isEmpty());
}

}  // namespace
