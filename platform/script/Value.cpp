/*
 * Builds formula values in the variant behind Value and converts them to doubles, amounts,
 * QVariants and message text. Each factory sets exactly one alternative of data_, and that
 * alternative's index is the Type, so type() is always consistent with what the as* accessors may
 * read. The conversions switch on type() and read only through the accessor that matches it.
 */
#include "platform/script/Value.h"

#include <cmath>

namespace script {

// Null is its own NullTag alternative, distinct from a default-constructed Value, which holds
// monostate and reports Empty.
Value Value::null() {
  Value v;
  v.data_ = NullTag{};
  return v;
}

Value Value::boolean(bool b) {
  Value v;
  v.data_ = b;
  return v;
}

Value Value::integer(qint64 n) {
  Value v;
  v.data_ = n;
  return v;
}

Value Value::currency(Currency c) {
  Value v;
  v.data_ = c;
  return v;
}

Value Value::floating(double d) {
  Value v;
  v.data_ = d;
  return v;
}

Value Value::text(QString s) {
  Value v;
  v.data_ = std::move(s);
  return v;
}

Value Value::fromVariant(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return null();
  // Currency is a user type, so it must be matched by metatype before the switch on built-in type
  // ids; otherwise it would reach the default case and become text.
  if (v.metaType() == QMetaType::fromType<Currency>()) return currency(v.value<Currency>());
  switch (v.typeId()) {
    case QMetaType::Bool: return boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return integer(v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
      const qulonglong u = v.toULongLong();
      // Unsigned values above the qint64 maximum become floats instead of wrapping to negatives;
      // 2^63 gives the double 9223372036854775808.0.
      return u > qulonglong(std::numeric_limits<qint64>::max()) ? floating(double(u)) : integer(qint64(u));
    }
    case QMetaType::Double:
    case QMetaType::Float: return floating(v.toDouble());
    default: return text(v.toString());
  }
}

double Value::toDouble() const {
  switch (type()) {
    case Type::Integer: return double(asInteger());
    case Type::Currency: return asCurrency().toDouble();
    case Type::Float: return asFloat();
    // Empty, Null, Boolean and Text all give 0, so a caller that needs a number must check
    // isNumber() first.
    default: return 0;
  }
}

Currency Value::toCurrency() const {
  switch (type()) {
    case Type::Integer: return Currency::fromInt(asInteger());
    case Type::Currency: return asCurrency();
    case Type::Float: {
      const double d = asFloat();
      // beyond the range of a 64-bit count of ten-thousandths
      if (!std::isfinite(d) || std::fabs(d) >= 9.2e14) throw std::overflow_error("currency overflow");
      return Currency::fromDouble(d);
    }
    // Empty, Null, Boolean and Text give a default-constructed Currency without an error.
    default: return Currency();
  }
}

QVariant Value::toVariant() const {
  switch (type()) {
    case Type::Empty:
    case Type::Null: return {};
    case Type::Boolean: return asBoolean();
    case Type::Integer: return asInteger();
    case Type::Currency: return QVariant::fromValue(asCurrency());
    case Type::Float: return asFloat();
    case Type::Text: return asText();
  }
  // Reached only if the variant index lies outside the listed types.
  return {};
}

QString Value::typeName() const {
  switch (type()) {
    case Type::Empty: return QStringLiteral("brak wartości");
    case Type::Null: return QStringLiteral("Null");
    case Type::Boolean: return QStringLiteral("wartość logiczna");
    case Type::Integer: return QStringLiteral("liczba całkowita");
    case Type::Currency: return QStringLiteral("kwota");
    case Type::Float: return QStringLiteral("liczba zmiennoprzecinkowa");
    case Type::Text: return QStringLiteral("tekst");
  }
  return {};
}

QString Value::toString() const {
  switch (type()) {
    case Type::Empty: return QStringLiteral("(brak)");
    case Type::Null: return QStringLiteral("Null");
    case Type::Boolean: return asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Integer: return QString::number(asInteger());
    case Type::Currency: return asCurrency().toString();
    // Seventeen significant digits are enough to read any double back to the same value.
    case Type::Float: return QString::number(asFloat(), 'g', 17);
    case Type::Text: {
      QString t = asText();
      // Works on a copy, so the stored text is unchanged; apostrophes are doubled as in formula
      // literals, so it's prints as 'it''s'.
      return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    }
  }
  return {};
}

}  // namespace script
