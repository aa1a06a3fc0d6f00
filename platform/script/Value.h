#pragma once
#include <QString>
#include <QVariant>
#include <variant>

#include "platform/sys/Currency.h"

namespace script {

// A value of a formula: nothing assigned yet (Empty), Null, a Boolean, an integer, an exact
// amount (Currency), a floating number or a text.
class Value {
 public:
  enum class Type { Empty, Null, Boolean, Integer, Currency, Float, Text };

  Value() = default;
  static Value null();
  static Value boolean(bool b);
  static Value integer(qint64 n);
  static Value currency(Currency c);
  static Value floating(double d);
  static Value text(QString s);
  // Null for an invalid or null variant; numbers, texts and Booleans by their types; an unknown
  // type gives its text.
  static Value fromVariant(const QVariant& v);

  Type type() const { return Type(data_.index()); }
  bool isEmpty() const { return type() == Type::Empty; }
  bool isNull() const { return type() == Type::Null; }
  bool isBoolean() const { return type() == Type::Boolean; }
  bool isNumber() const { return type() == Type::Integer || type() == Type::Currency || type() == Type::Float; }
  bool isText() const { return type() == Type::Text; }

  // Each for its own type only (the caller checks the type first).
  bool asBoolean() const { return std::get<bool>(data_); }
  qint64 asInteger() const { return std::get<qint64>(data_); }
  Currency asCurrency() const { return std::get<Currency>(data_); }
  double asFloat() const { return std::get<double>(data_); }
  const QString& asText() const { return std::get<QString>(data_); }

  // A number as a double (0 for anything else).
  double toDouble() const;
  // An integer or an amount exactly; a float rounded to 4 places (overflow_error when too large).
  Currency toCurrency() const;
  // Empty and Null give an invalid QVariant; Currency as QVariant::fromValue.
  QVariant toVariant() const;
  // The type's Polish name for messages ("kwota", "tekst", ...).
  QString typeName() const;
  // Readable form for messages and tests: texts in apostrophes, Null as "Null".
  QString toString() const;

  friend bool operator==(const Value& a, const Value& b) { return a.data_ == b.data_; }

 private:
  struct NullTag {
    friend bool operator==(NullTag, NullTag) { return true; }
  };
  std::variant<std::monostate, NullTag, bool, qint64, Currency, double, QString> data_;
};

}  // namespace script
