// Automatic sums of hierarchical rows: deeper parents first, only "Suma dzieci" rows summed in
// the forecast, the rounding variant, missing rows and repeated parents, the table's handlers.
#include <gtest/gtest.h>

#include "WierszeWPF.h"
#include "korvex/forecast/Autosumowania.h"
#include "platform/gui/MessageBox.h"

using wpftest::kw;

namespace {

class Sumy : public ::testing::Test {
 protected:
  void SetUp() override {
    using db::FieldType;
    slownik.addField(QStringLiteral("KOLEJ"), FieldType::Integer);
    slownik.addField(QStringLiteral("PARENT"), FieldType::Integer);
    slownik.addField(QStringLiteral("SUMA"), FieldType::Integer);
    slownik.addIndex(QStringLiteral("KOLEJ"), QStringLiteral("KOLEJ"), true);
    slownik.open();
    wiersze.addField(QStringLiteral("KOLEJ"), FieldType::Integer);
    wiersze.addField(QStringLiteral("CZY_ZAOKRAGLAJ"), FieldType::String, 1);
    wiersze.addField(QStringLiteral("2024"), FieldType::Currency);
    wiersze.addField(QStringLiteral("2025"), FieldType::Currency);
    wiersze.open();
  }
  // A dictionary row and its row in the table with the same amount in both years.
  void wiersz(int kolej, int parent, int suma, const char* kwota = "0", const char* zaokr = "N") {
    slownik.appendRecord({kolej, parent, suma});
    const QVariant k = QVariant::fromValue(kw(kwota));
    wiersze.appendRecord({kolej, QString::fromLatin1(zaokr), k, k});
  }
  void konfiguruj(TAutosumowania& a) {
    a.Zbior = &wiersze;
    a.PoleId = a.PoleSlownika = QStringLiteral("KOLEJ");
    a.Slownik = &slownik;
    a.PoleKluczaSlownika = QStringLiteral("KOLEJ");
    a.PoleRodzicaSlownika = QStringLiteral("PARENT");
    a.WyczyscPola();
    a.DodajPole(QStringLiteral("2024"));
    a.DodajPole(QStringLiteral("2025"));
  }
  Currency w(int kolej, const char* rok = "2024") {
    const QVariant v = wiersze.lookup(QStringLiteral("KOLEJ"), kolej, QLatin1String(rok));
    return v.isNull() ? Currency() : v.value<Currency>();
  }

  gui::ScriptedMessageBoxes boxes;
  db::MemTable slownik, wiersze;
};

}  // namespace

TEST_F(Sumy, DeeperParentsAreSummedFirst) {
  wiersz(1100, 0, 2);
  wiersz(1110, 1100, 1, "10.40");
  wiersz(1120, 1100, 2, "999");  // a sum itself: its old amount does not count
  wiersz(1121, 1120, 1, "5.05");
  wiersz(2100, 0, 1, "7");
  TAutosumowaniaWPF a;
  konfiguruj(a);
  ASSERT_TRUE(a.ParentyWczytaj(true));
  ASSERT_TRUE(a.AutoSumuj());
  EXPECT_EQ(w(1120), kw("5.05"));
  EXPECT_EQ(w(1100), kw("15.45"));
  EXPECT_EQ(w(1100, "2025"), kw("15.45"));
  EXPECT_EQ(w(2100), kw("7"));

  // once more with the parents read twice: the same totals
  ASSERT_TRUE(a.ParentyWczytaj(false));
  EXPECT_EQ(a.Parenty().size(), 4u);
  ASSERT_TRUE(a.AutoSumuj());
  EXPECT_EQ(w(1100), kw("15.45"));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Sumy, OnlySumsOfChildrenReceiveSums) {
  wiersz(1100, 0, 1, "3");  // typed, though it has children
  wiersz(1110, 1100, 1, "10");
  wiersz(2100, 0, 2, "3");
  wiersz(2110, 2100, 1, "10");
  TAutosumowaniaWPF a;
  konfiguruj(a);
  ASSERT_TRUE(a.ParentyWczytaj(true));
  ASSERT_TRUE(a.AutoSumuj());
  EXPECT_EQ(w(1100), kw("3"));
  EXPECT_EQ(w(2100), kw("10"));

  // the base sums every parent; an exception is left out
  TAutosumowania b;
  konfiguruj(b);
  b.DodajWyjatek(2100);
  ASSERT_TRUE(b.ParentyWczytaj(true));
  ASSERT_TRUE(b.AutoSumuj());
  EXPECT_EQ(w(1100), kw("10"));
  wiersze.locate(QStringLiteral("KOLEJ"), 2110);
  wiersze.edit();
  wiersze.fieldByName(QStringLiteral("2024")).setValue(QVariant::fromValue(kw("20")));
  wiersze.post();
  ASSERT_TRUE(b.AutoSumuj());
  EXPECT_EQ(w(2100), kw("10"));
}

TEST_F(Sumy, RoundingFollowsEachChildAndTheParent) {
  wiersz(1100, 0, 2, "0", "T");
  wiersz(1110, 1100, 1, "10.40", "T");
  wiersz(1120, 1100, 1, "10.40");
  wiersz(2100, 0, 2, "0");
  wiersz(2110, 2100, 1, "10.40", "T");
  wiersz(2120, 2100, 1, "10.40");
  TAutosumowaniaWPFzaokr a;
  konfiguruj(a);
  ASSERT_TRUE(a.ParentyWczytaj(true));
  ASSERT_TRUE(a.AutoSumuj());
  EXPECT_EQ(w(1100), kw("20.00"));  // 10.00 + 10.40 = 20.40, written whole
  EXPECT_EQ(w(2100), kw("20.40"));
  // one field only
  wiersze.locate(QStringLiteral("KOLEJ"), 2120);
  wiersze.edit();
  wiersze.fieldByName(QStringLiteral("2025")).setValue(QVariant::fromValue(kw("1.60")));
  wiersze.post();
  ASSERT_TRUE(a.AutoSumujPole(QStringLiteral("2025")));
  EXPECT_EQ(w(2100, "2025"), kw("11.60"));
}

TEST_F(Sumy, MissingRowsAreSkippedWithoutError) {
  wiersz(1100, 0, 2, "5");
  wiersz(1110, 1100, 1, "4");
  wiersz(3100, 0, 2, "5");
  wiersz(3110, 3100, 1, "4");
  wiersz(9110, 9100, 1, "1");  // its parent is neither in the dictionary nor in the table
  TAutosumowaniaWPF a;
  konfiguruj(a);
  ASSERT_TRUE(a.ParentyWczytaj(true));
  // the parent 1100 leaves the table; the only child of 3100 does
  wiersze.locate(QStringLiteral("KOLEJ"), 1100);
  wiersze.remove();
  wiersze.locate(QStringLiteral("KOLEJ"), 3110);
  wiersze.remove();
  ASSERT_TRUE(a.AutoSumuj());
  EXPECT_EQ(w(3100), kw("0"));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Sumy, TheTablesHandlersStayOutAndComeBack) {
  wiersz(1100, 0, 2);
  wiersz(1110, 1100, 1, "2");
  wiersze.locate(QStringLiteral("KOLEJ"), 1110);
  int zapisy = 0;
  wiersze.afterPost = [&](db::Dataset&) { ++zapisy; };
  TAutosumowaniaWPF a;
  konfiguruj(a);
  ASSERT_TRUE(a.ParentyWczytaj(true));
  ASSERT_TRUE(a.AutoSumuj());
  EXPECT_EQ(zapisy, 0);
  EXPECT_EQ(wiersze.fieldByName(QStringLiteral("KOLEJ")).asInteger(), 1110);  // the cursor is back

  // a field that is not there: the error box, and the handlers are back all the same
  a.DodajPole(QStringLiteral("2030"));
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(a.AutoSumuj());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(
      QStringLiteral("Błąd w trakcie sumowania automatycznego.\r\n\r\n(TAutosumowania.AutoSumuj: ")));
  wiersze.edit();
  wiersze.post();
  EXPECT_EQ(zapisy, 1);
}

TEST_F(Sumy, AParentLoopInTheDictionaryDoesNotHang) {
  wiersz(1100, 1110, 2);
  wiersz(1110, 1100, 2, "3");
  TAutosumowania a;
  konfiguruj(a);
  ASSERT_TRUE(a.ParentyWczytaj(true));
  EXPECT_TRUE(a.AutoSumuj());
}
