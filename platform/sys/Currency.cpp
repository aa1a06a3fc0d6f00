/*
 * Fixed-point money arithmetic on a signed 64-bit count of ten-thousandths. Each operation widens
 * to a 128-bit intermediate, does exact integer work there and narrows back through checked, so
 * overflow throws instead of wrapping. Divisions that drop digits go through divRound, which
 * rounds halves away from zero. Doubles are converted from their shortest decimal text rather than
 * their binary value, and formatting rounds first and then splits into whole and fraction parts. A
 * static initializer registers QVariant converters to double and QString when the program loads.
 */
#include "platform/sys/Currency.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

using i128 = __int128;

// Powers 10^0 through 10^18, the largest that fit in int64; callers index it with a scale
// difference, which must stay within 0..18.
const std::int64_t kPow10[] = {1LL,
                               10LL,
                               100LL,
                               1000LL,
                               10000LL,
                               100000LL,
                               1000000LL,
                               10000000LL,
                               100000000LL,
                               1000000000LL,
                               10000000000LL,
                               100000000000LL,
                               1000000000000LL,
                               10000000000000LL,
                               100000000000000LL,
                               1000000000000000LL,
                               10000000000000000LL,
                               100000000000000000LL,
                               1000000000000000000LL};

// Narrows a 128-bit intermediate back to int64, throwing std::overflow_error instead of
// truncating.
std::int64_t checked(i128 v) {
  if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
    throw std::overflow_error("Currency overflow");
  return static_cast<std::int64_t>(v);
}

// num / den rounded half away from zero; den > 0.
i128 divRound(i128 num, i128 den) {
  i128 q = num / den;
  i128 r = num % den;
  if (r < 0) r = -r;
  // Division truncates toward zero, so the quotient moves one step away from zero when the dropped
  // remainder is at least half the divisor: -15/10 gives q=-1, r=5, and 2*5>=10 makes it -2.
  if (2 * r >= den) q += (num < 0) ? -1 : 1;
  return q;
}

// divRound needs a positive divisor; flipping both signs keeps the quotient and moves the sign to
// the numerator.
i128 divRoundSigned(i128 num, i128 den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  return divRound(num, den);
}

// Registered once so that QVariant can turn amounts into numbers and text.
[[maybe_unused]] const bool kRegistered = [] {
  QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
  QMetaType::registerConverter<Currency, QString>([](const Currency& c) { return c.toString(); });
  return true;
}();

}  // namespace

Currency Currency::fromInt(std::int64_t units) { return Currency(checked(i128(units) * Scale)); }

Currency Currency::fromDouble(double value) {
  if (!std::isfinite(value)) throw std::overflow_error("Currency from a non-finite number");
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same double,
  // e.g. "1.45e-01" for 0.145, which avoids the binary error of value*10000.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view s(buf, res.ptr - buf);
  // mantissa digits and exponent of the shortest round-trip form: d.ddddde±x
  const auto ePos = s.find('e');
  int exp = 0;
  // from_chars rejects a leading '+', so it is skipped before the exponent digits.
  std::from_chars(s.data() + ePos + 1 + (s[ePos + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
  bool neg = s[0] == '-';
  std::string digits;
  for (char c : s.substr(0, ePos))
    if (c >= '0' && c <= '9') digits.push_back(c);
  // value = 0.d1d2d3... * 10^(exp+1); we want the integer value * 10^4 rounded.
  const int pointPos = exp + 1 + Decimals;  // digits before the point after scaling
  // Nineteen digits before the point are the most int64 can hold; checked still catches larger
  // 19-digit values.
  if (pointPos > 19) throw std::overflow_error("Currency overflow");
  i128 whole = 0;
  // For 0.145: digits "145", exp=-1, pointPos=4; the loop reads 1,4,5 and a missing digit as 0,
  // giving raw 1450.
  for (int i = 0; i < pointPos; ++i) whole = whole * 10 + (i < int(digits.size()) ? digits[i] - '0' : 0);
  // The first dropped digit decides the rounding on the magnitude, so halves go away from zero for
  // either sign: 5e-05 gives pointPos=0 and digit '5', so raw 1. A negative pointPos leaves zero.
  if (pointPos >= 0 && pointPos < int(digits.size()) && digits[pointPos] >= '5') whole += 1;
  return Currency(checked(neg ? -whole : whole));
}

Currency Currency::fromScaled(std::int64_t value, int scale) {
  if (scale == Decimals) return Currency(value);
  if (scale < Decimals) {
    const int up = Decimals - scale;
    if (up > 18) throw std::overflow_error("Currency overflow");
    return Currency(checked(i128(value) * kPow10[up]));
  }
  const int down = scale - Decimals;
  if (down > 18) return Currency(0);
  // fromScaled(123456, 6) is 0.123456: down=2, divRound(123456, 100)=1235, i.e. 0.1235.
  return Currency(checked(divRound(value, kPow10[down])));
}

std::optional<Currency> Currency::parse(QStringView text) {
  text = text.trimmed();
  bool neg = false;
  // At most one sign, before any digit.
  if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
    neg = text[0] == u'-';
    text = text.mid(1);
  }
  std::string intDigits, fracDigits;
  bool seenPoint = false;
  // One point at most: a second '.' or ',' falls through to the rejecting branch.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.unicode() >= '0' && c.unicode() <= '9')
      (seenPoint ? fracDigits : intDigits).push_back(char(c.unicode()));
    else if ((c == u'.' || c == u',') && !seenPoint)
      seenPoint = true;
    else if ((c == u' ' || c == QChar(0xA0)) && !seenPoint && !intDigits.empty() && i + 1 < text.size() &&
             text[i + 1].isDigit())
      continue;  // thousand separator between digit groups
    else
      return std::nullopt;
  }
  // A lone sign or point is no amount.
  if (intDigits.empty() && fracDigits.empty()) return std::nullopt;
  i128 v = 0;
  for (char c : intDigits) {
    v = v * 10 + (c - '0');
    // Stops early so that a long digit string cannot grow the 128-bit value without bound.
    if (v > i128(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  }
  // Four fraction digits, padded with zeros: "5" gives 5000, "12345" gives 1234 and then the fifth
  // digit '5' adds one, giving 1235.
  for (int i = 0; i < Decimals; ++i) v = v * 10 + (i < int(fracDigits.size()) ? fracDigits[i] - '0' : 0);
  if (int(fracDigits.size()) > Decimals && fracDigits[Decimals] >= '5') v += 1;
  // The sign is applied after this check, so parsed amounts lie within plus or minus the int64
  // maximum.
  if (v > i128(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  return Currency(static_cast<std::int64_t>(neg ? -v : v));
}

std::int64_t Currency::toScaled(int scale) const {
  if (scale == Decimals) return v_;
  // Upscaling multiplies exactly; downscaling rounds: raw 12345 (1.2345) at scale 2 gives
  // divRound(12345, 100)=123.
  if (scale > Decimals) return checked(i128(v_) * kPow10[scale - Decimals]);
  return checked(divRound(v_, kPow10[Decimals - scale]));
}

Currency Currency::rounded(int decimals) const {
  if (decimals >= Decimals) return *this;
  if (decimals < 0) decimals = 0;
  // rounded(2) of raw 12350 (1.2350): unit=100, divRound gives 124, times 100 is 12400, i.e. 1.24.
  const std::int64_t unit = kPow10[Decimals - decimals];
  return Currency(checked(divRound(v_, unit) * unit));
}

QString Currency::toString() const {
  QString s = format(Decimals);
  while (s.endsWith(u'0') && s.contains(u'.')) s.chop(1);
  if (s.endsWith(u'.')) s.chop(1);
  return s;
}

QString Currency::format(int decimals, QChar thousandSep, QChar decimalSep) const {
  decimals = std::clamp(decimals, 0, int(Decimals));
  // Rounding before the split lets a carry reach the whole part: raw 9996 with 2 decimals gives
  // 100, written "1.00".
  const i128 r = divRound(v_, kPow10[Decimals - decimals]);
  const bool neg = r < 0;
  // The magnitude is unsigned so the sign is written once, in front of the grouped digits.
  unsigned __int128 a = neg ? -r : r;
  const auto unit = static_cast<unsigned __int128>(kPow10[decimals]);
  unsigned __int128 intPart = a / unit, frac = a % unit;
  QString digits = QString::number(static_cast<unsigned long long>(intPart));
  if (!thousandSep.isNull()) {
    // Groups from the right: "1234567" gets separators at 4 and then 1, giving "1 234 567".
    for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3) digits.insert(pos, thousandSep);
  }
  QString out = neg ? QStringLiteral("-") + digits : digits;
  if (decimals > 0) {
    out += decimalSep;
    // Leading zeros of the fraction are restored: frac 5 with 2 decimals gives "05".
    out += QString::number(static_cast<unsigned long long>(frac)).rightJustified(decimals, u'0');
  }
  return out;
}

Currency Currency::operator-() const { return Currency(checked(-i128(v_))); }
Currency& Currency::operator+=(Currency o) {
  v_ = checked(i128(v_) + o.v_);
  return *this;
}
Currency& Currency::operator-=(Currency o) {
  v_ = checked(i128(v_) - o.v_);
  return *this;
}
Currency operator*(Currency a, std::int64_t n) { return Currency(checked(i128(a.v_) * n)); }
// The raw product has 8 decimals and dividing by Scale returns it to 4: 1.5*2.5 gives
// 15000*25000=375000000, then 37500, i.e. 3.75.
Currency operator*(Currency a, Currency b) { return Currency(checked(divRound(i128(a.v_) * b.v_, Currency::Scale))); }
// Goes through double, so the result follows fromDouble's decimal-text rounding.
Currency operator*(Currency a, double f) { return Currency::fromDouble(a.toDouble() * f); }
Currency operator/(Currency a, Currency b) {
  if (b.v_ == 0) throw std::domain_error("Currency division by zero");
  // The numerator is pre-scaled so the quotient stays in ten-thousandths: 1/3 gives
  // 100000000/30000=3333.33, rounded to 3333.
  return Currency(checked(divRoundSigned(i128(a.v_) * Currency::Scale, b.v_)));
}
Currency operator/(Currency a, std::int64_t n) {
  if (n == 0) throw std::domain_error("Currency division by zero");
  // divRoundSigned because n may be negative.
  return Currency(checked(divRoundSigned(a.v_, n)));
}
