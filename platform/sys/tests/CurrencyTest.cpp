/*
 * Pins the behaviour expected of Currency, a fixed-point amount whose raw value counts
 * ten-thousandths (12.5 is 125000). The tests cover rounding from doubles and from text, rounding
 * to fewer places, formatting, exact arithmetic that throws on overflow and on division by zero,
 * and carrying the value through QVariant.
 */
#include <gtest/gtest.h>

#include <QVariant>

#include "platform/sys/Currency.h"

TEST(Currency, FromDoubleRoundsHalvesAwayFromZeroOnTheDecimalValue) {
  struct Case {
    double in;
    qint64 raw;
  } cases[] = {
      {0.145, 1450},          {2.12345, 21235},     {-2.12345, -21235},  {1.00005, 10001},
      {0.1 + 0.2, 3000},      {123456789.99, 1234567899900}, {-0.00004, 0}, {-0.00005, -1},
      {1e-20, 0},             {9.99995, 100000},
  };
  // Cases such as 2.12345, 1.00005 and 9.99995 lie exactly on a half of the fourth decimal, and
  // each expects rounding away from zero: 21235, 10001, 100000.
  for (const auto& c : cases) EXPECT_EQ(Currency::fromDouble(c.in).raw(), c.raw) << c.in;
}

TEST(Currency, ParseAcceptsPolishAndPlainNotation) {
  struct Case {
    const char* text;
    std::optional<qint64> raw;
  } cases[] = {
      {"12.5", 125000},        {"-12,50", -125000},   {"1 234 567,89", 12345678900}, {"0.00005", 1},
      {"-0.00005", -1},        {"+7", 70000},         {",5", 5000},                  {"", std::nullopt},
      {"abc", std::nullopt},   {"1.2.3", std::nullopt}, {"-", std::nullopt},         {"12 ,5", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  // Either '.' or ',' may mark the decimals and spaces may group digits; a fifth decimal rounds
  // half away from zero (0.00005 gives 1), and a value too large for the raw range gives none.
  for (const auto& c : cases) {
    const auto got = Currency::parse(QString::fromUtf8(c.text));
    ASSERT_EQ(got.has_value(), c.raw.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(got->raw(), *c.raw) << c.text;
    }
  }
}

TEST(Currency, RoundingAndFormatting) {
  const Currency a = Currency::fromRaw(21250);  // 2.125
  EXPECT_EQ(a.rounded(2).raw(), 21300);
  EXPECT_EQ((-a).rounded(2).raw(), -21300);
  EXPECT_EQ(Currency::fromRaw(21249).rounded(2).raw(), 21200);
  EXPECT_EQ(Currency::fromRaw(12345678900).format(2, QChar(' '), QChar(',')), QStringLiteral("1 234 567,89"));
  EXPECT_EQ(Currency::fromRaw(-50).format(2), QStringLiteral("-0.01"));
  // -0.0049 rounds to zero at two places and prints without a sign, while -0.0050 rounds away to
  // -0.01.
  EXPECT_EQ(Currency::fromRaw(-49).format(2), QStringLiteral("0.00"));
  EXPECT_EQ(Currency::fromRaw(125000).toString(), QStringLiteral("12.5"));
  EXPECT_EQ(Currency::fromRaw(-30000).toString(), QStringLiteral("-3"));
  EXPECT_EQ(Currency::fromRaw(1).toString(), QStringLiteral("0.0001"));
}

TEST(Currency, ArithmeticIsExactAndChecked) {
  // ten cents added ten times is exactly one złoty, unlike doubles
  Currency sum;
  for (int i = 0; i < 10; ++i) sum += Currency::fromDouble(0.1);
  EXPECT_EQ(sum, Currency::fromInt(1));
  // Quotients are rounded to four places, half away from zero: 2/3 gives 0.6667 and -10/3 gives
  // -3.3333.
  EXPECT_EQ((Currency::fromDouble(10) / Currency::fromInt(3)).raw(), 33333);
  EXPECT_EQ((Currency::fromDouble(-10) / Currency::fromInt(3)).raw(), -33333);
  EXPECT_EQ((Currency::fromDouble(2) / Currency::fromInt(3)).raw(), 6667);
  EXPECT_EQ((Currency::fromDouble(1.5) * Currency::fromDouble(0.0001)).raw(), 2);  // 0.00015 -> 0.0002
  EXPECT_EQ(Currency::fromScaled(12345, 2).raw(), 1234500);
  // 123456 at five decimals is 1.23456, which rounds to 1.2346.
  EXPECT_EQ(Currency::fromScaled(123456, 5).raw(), 12346);
  EXPECT_EQ(Currency::fromScaled(-123455, 5).raw(), -12346);
  EXPECT_EQ(Currency::fromRaw(21250).toScaled(2), 213);
  EXPECT_THROW(Currency::fromRaw(std::numeric_limits<qint64>::max()) + Currency::fromRaw(1), std::overflow_error);
  EXPECT_THROW(Currency::fromInt(1) / Currency(), std::domain_error);
}

TEST(Currency, TravelsInQVariant) {
  const QVariant v = QVariant::fromValue(Currency::fromRaw(125000));
  EXPECT_EQ(v.value<Currency>().raw(), 125000);
  EXPECT_DOUBLE_EQ(v.toDouble(), 12.5);
  EXPECT_EQ(v.toString(), QStringLiteral("12.5"));
  EXPECT_TRUE(QVariant::fromValue(Currency::fromInt(1)) == QVariant::fromValue(Currency::fromRaw(10000)));
}
