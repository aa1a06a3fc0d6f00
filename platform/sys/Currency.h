#pragma once
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

// Exact money: a 64-bit count of ten-thousandths. Every conversion that drops digits rounds
// halves away from zero. Overflow throws std::overflow_error instead of wrapping.
class Currency {
 public:
  static constexpr std::int64_t Scale = 10000;
  static constexpr int Decimals = 4;

  constexpr Currency() = default;
  static constexpr Currency fromRaw(std::int64_t tenThousandths) { return Currency(tenThousandths); }
  // A whole number of units (złote).
  static Currency fromInt(std::int64_t units);
  // The shortest decimal text of the double, rounded to 4 places: 0.145 stays 0.145.
  static Currency fromDouble(double value);
  // value * 10^-scale (a NUMERIC column's integer and scale), rounded to 4 places.
  static Currency fromScaled(std::int64_t value, int scale);
  // Decimal text: optional sign, digits with optional spaces as thousand separators,
  // '.' or ',' as decimal point. Empty optional when the text is no amount.
  static std::optional<Currency> parse(QStringView text);

  constexpr std::int64_t raw() const { return v_; }
  double toDouble() const { return static_cast<double>(v_) / Scale; }
  // The value as an integer with the given number of decimals (0..18), rounded.
  std::int64_t toScaled(int scale) const;
  constexpr bool isZero() const { return v_ == 0; }

  // Rounded to the given number of decimals (0..4), halves away from zero.
  Currency rounded(int decimals) const;

  // Plain decimal text with '.', trailing fraction zeros dropped ("12.5", "-3", "0.0001").
  QString toString() const;
  // Fixed number of decimals with the given separators, e.g. format(2, ' ', ',') = "1 234,50".
  QString format(int decimals = 2, QChar thousandSep = QChar(), QChar decimalSep = QLatin1Char('.')) const;

  Currency operator-() const;
  Currency& operator+=(Currency o);
  Currency& operator-=(Currency o);
  friend Currency operator+(Currency a, Currency b) { return a += b; }
  friend Currency operator-(Currency a, Currency b) { return a -= b; }
  friend Currency operator*(Currency a, std::int64_t n);
  friend Currency operator*(std::int64_t n, Currency a) { return a * n; }
  friend Currency operator*(Currency a, Currency b);  // rounded to 4 places
  friend Currency operator*(Currency a, double f);    // rounded to 4 places
  // Rounded to 4 places; division by zero throws std::domain_error.
  friend Currency operator/(Currency a, Currency b);
  friend Currency operator/(Currency a, std::int64_t n);

  friend constexpr bool operator==(Currency a, Currency b) = default;
  friend constexpr auto operator<=>(Currency a, Currency b) = default;

 private:
  constexpr explicit Currency(std::int64_t v) : v_(v) {}
  std::int64_t v_ = 0;
};

Q_DECLARE_METATYPE(Currency)
