/*
 * Arithmetic, comparison and truth rules for the QVariant values of report expressions. Each
 * numeric value is classed as integer, currency or double. A binary operator works in the
 * strongest class present, where currency beats double and double beats integer. Null counts as
 * integer 0 next to a number. Integer results that overflow become doubles, division by zero gives
 * null, dates move by whole days, and text operands concatenate.
 */
#include "platform/report/Value.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "platform/db/FieldType.h"

namespace report::value {
namespace {

enum class Num { None, Int, Cur, Dbl };

// Currency is tested before integer, so a Currency value is never classed as Int. Types other than
// the numeric ones give None.
Num numKind(const QVariant& v) {
  if (isNull(v)) return Num::None;
  if (isCurrency(v)) return Num::Cur;
  if (isInteger(v)) return Num::Int;
  switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return Num::Dbl;
    default:
      return Num::None;
  }
}

qlonglong toInt(const QVariant& v) { return isNull(v) ? 0 : v.toLongLong(); }

Currency curOf(const QVariant& v) {
  if (isCurrency(v)) return v.value<Currency>();
  if (isInteger(v)) return Currency::fromInt(v.toLongLong());
  return Currency::fromDouble(v.toDouble());
}

// A date becomes the start of its day, so it compares as earlier than a date-time at 10:00 on the
// same day.
QDateTime toDateTime(const QVariant& v) {
  if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
  return v.toDateTime();
}

// Null counts as integer 0 next to a number.
Num combined(const QVariant& a, const QVariant& b, Num& ka, Num& kb) {
  ka = numKind(a);
  kb = numKind(b);
  if (ka == Num::None && isNull(a)) ka = Num::Int;
  if (kb == Num::None && isNull(b)) kb = Num::Int;
  if (ka == Num::None || kb == Num::None) return Num::None;
  if (ka == Num::Cur || kb == Num::Cur) return Num::Cur;
  if (ka == Num::Dbl || kb == Num::Dbl) return Num::Dbl;
  return Num::Int;
}

QString textOf(const QVariant& v) {
  if (isNull(v)) return {};
  if (isCurrency(v)) return v.value<Currency>().toString();
  return v.toString();
}

}  // namespace

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }
bool isCurrency(const QVariant& v) { return v.metaType() == QMetaType::fromType<Currency>(); }
bool isInteger(const QVariant& v) { return db::isIntegerVariant(v); }
bool isNumber(const QVariant& v) { return numKind(v) != Num::None; }
bool isText(const QVariant& v) { return v.metaType().id() == QMetaType::QString; }
bool isDateLike(const QVariant& v) {
  const int t = v.metaType().id();
  return t == QMetaType::QDate || t == QMetaType::QDateTime;
}

QVariant fromCurrency(Currency c) { return QVariant::fromValue(c); }

// Text counts only when Currency::parse accepts it; other text gives 0.
double toDouble(const QVariant& v) {
  if (isNull(v)) return 0;
  if (isCurrency(v)) return v.value<Currency>().toDouble();
  if (isText(v)) {
    if (auto c = Currency::parse(v.toString())) return c->toDouble();
    return 0;
  }
  return v.toDouble();
}

// Null and types other than number and text give no value. A conversion that throws also gives
// none.
std::optional<Currency> toCurrency(const QVariant& v) {
  if (isNull(v)) return std::nullopt;
  try {
    if (isCurrency(v) || isInteger(v) || numKind(v) == Num::Dbl) return curOf(v);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (isText(v)) return Currency::parse(v.toString());
  return std::nullopt;
}

// A date plus an integer moves by days. Text on either side concatenates, so "A" + 5 gives "A5",
// and null + "x" gives "x". Integer overflow falls back to a double sum.
QVariant add(const QVariant& a, const QVariant& b) {
  if (isDateLike(a) && isInteger(b)) {
    if (a.metaType().id() == QMetaType::QDate) return a.toDate().addDays(b.toLongLong());
    return a.toDateTime().addDays(b.toLongLong());
  }
  if (isText(a) || isText(b) || (isNull(a) && isNull(b))) {
    if (isNull(a) && isNull(b)) return {};
    return textOf(a) + textOf(b);
  }
  Num ka, kb;
  switch (combined(a, b, ka, kb)) {
    case Num::Int: {
      qlonglong r;
      if (__builtin_add_overflow(toInt(a), toInt(b), &r)) return toDouble(a) + toDouble(b);
      return r;
    }
    case Num::Cur:
      return fromCurrency(curOf(isNull(a) ? QVariant(0) : a) + curOf(isNull(b) ? QVariant(0) : b));
    case Num::Dbl:
      return toDouble(a) + toDouble(b);
    case Num::None:
      break;
  }
  return textOf(a) + textOf(b);
}

QVariant subtract(const QVariant& a, const QVariant& b) {
  if (isDateLike(a) && isDateLike(b)) return qlonglong(toDateTime(b).daysTo(toDateTime(a)));
  if (isDateLike(a) && isInteger(b)) return add(a, -b.toLongLong());
  if (isNull(a) && isNull(b)) return {};
  Num ka, kb;
  switch (combined(a, b, ka, kb)) {
    case Num::Int: {
      qlonglong r;
      if (__builtin_sub_overflow(toInt(a), toInt(b), &r)) return toDouble(a) - toDouble(b);
      return r;
    }
    case Num::Cur:
      return fromCurrency(curOf(isNull(a) ? QVariant(0) : a) - curOf(isNull(b) ? QVariant(0) : b));
    case Num::Dbl:
    case Num::None:
      break;
  }
  return toDouble(a) - toDouble(b);
}

// A currency times a double or an integer is scaled and stays currency; currency times null gives
// currency 0, because null counts as integer 0.
QVariant multiply(const QVariant& a, const QVariant& b) {
  if (isNull(a) && isNull(b)) return {};
  Num ka, kb;
  switch (combined(a, b, ka, kb)) {
    case Num::Int: {
      qlonglong r;
      if (__builtin_mul_overflow(toInt(a), toInt(b), &r)) return toDouble(a) * toDouble(b);
      return r;
    }
    case Num::Cur: {
      const QVariant& cur = ka == Num::Cur ? a : b;
      const QVariant& other = ka == Num::Cur ? b : a;
      const Num ko = ka == Num::Cur ? kb : ka;
      if (ko == Num::Dbl) return fromCurrency(cur.value<Currency>() * other.toDouble());
      if (ko == Num::Int) return fromCurrency(cur.value<Currency>() * std::int64_t(toInt(other)));
      return fromCurrency(a.value<Currency>() * b.value<Currency>());
    }
    case Num::Dbl:
    case Num::None:
      break;
  }
  return toDouble(a) * toDouble(b);
}

// Only currency divided by an integer stays currency; everything else divides as doubles, so 7 / 2
// gives 3.5. A zero divisor gives null.
QVariant divide(const QVariant& a, const QVariant& b) {
  if (isNull(a) && isNull(b)) return {};
  Num ka, kb;
  const Num k = combined(a, b, ka, kb);
  if (k == Num::Cur && ka == Num::Cur && kb == Num::Int) {
    if (toInt(b) == 0) return {};
    return fromCurrency(a.value<Currency>() / std::int64_t(toInt(b)));
  }
  const double d = toDouble(b);
  if (d == 0) return {};
  return toDouble(a) / d;
}

QVariant intDivide(const QVariant& a, const QVariant& b) {
  const qlonglong d = isNumber(b) && !isInteger(b) ? qlonglong(std::trunc(toDouble(b))) : toInt(b);
  if (d == 0) return {};
  const qlonglong n = isNumber(a) && !isInteger(a) ? qlonglong(std::trunc(toDouble(a))) : toInt(a);
  return n / d;
}

// Follows the sign of the dividend, as in C++: -7 mod 2 gives -1.
QVariant modulo(const QVariant& a, const QVariant& b) {
  const qlonglong d = isNumber(b) && !isInteger(b) ? qlonglong(std::trunc(toDouble(b))) : toInt(b);
  if (d == 0) return {};
  const qlonglong n = isNumber(a) && !isInteger(a) ? qlonglong(std::trunc(toDouble(a))) : toInt(a);
  return n % d;
}

QVariant negate(const QVariant& a) {
  switch (numKind(a)) {
    case Num::Int:
      return -toInt(a);
    case Num::Cur:
      return fromCurrency(-a.value<Currency>());
    case Num::Dbl:
      return -a.toDouble();
    case Num::None:
      break;
  }
  if (isNull(a)) return {};
  return -toDouble(a);
}

// Null sorts before everything, and two nulls are equal. Integers compare exactly, integers with
// currency compare as currency, and any double makes both doubles. Mixed kinds fall to
// case-sensitive text, so 10 against "9" gives -1.
int compare(const QVariant& a, const QVariant& b) {
  const bool na = isNull(a), nb = isNull(b);
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  const Num ka = numKind(a), kb = numKind(b);
  if (ka != Num::None && kb != Num::None) {
    if (ka == Num::Int && kb == Num::Int) {
      const qlonglong x = a.toLongLong(), y = b.toLongLong();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ka != Num::Dbl && kb != Num::Dbl) {
      const Currency x = curOf(a), y = curOf(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = toDouble(a), y = toDouble(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (isDateLike(a) && isDateLike(b)) {
    const QDateTime x = toDateTime(a), y = toDateTime(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.metaType().id() == QMetaType::QTime && b.metaType().id() == QMetaType::QTime) {
    const QTime x = a.toTime(), y = b.toTime();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.metaType().id() == QMetaType::Bool && b.metaType().id() == QMetaType::Bool)
    return int(a.toBool()) - int(b.toBool());
  const int c = QString::compare(textOf(a), textOf(b), Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Text counts as true only for "true" in any case or "1" after trimming, so " TRUE " is true and
// "yes" is false. Dates and other types are false.
bool truthy(const QVariant& v) {
  if (isNull(v)) return false;
  if (v.metaType().id() == QMetaType::Bool) return v.toBool();
  if (isNumber(v)) return toDouble(v) != 0;
  if (isText(v)) {
    const QString s = v.toString().trimmed();
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
  }
  return false;
}

}  // namespace report::value
