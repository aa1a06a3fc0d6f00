#pragma once
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/sys/Currency.h"

// Arithmetic, comparison and plain text of the values that report expressions compute with:
// integers, doubles, Currency (kept exact), text, dates, booleans and null.
namespace report::value {

bool isNull(const QVariant& v);
bool isNumber(const QVariant& v);
bool isCurrency(const QVariant& v);
bool isInteger(const QVariant& v);
bool isText(const QVariant& v);
bool isDateLike(const QVariant& v);

// Null in arithmetic counts as 0, in text as "". Division by zero gives null.
QVariant add(const QVariant& a, const QVariant& b);
QVariant subtract(const QVariant& a, const QVariant& b);
QVariant multiply(const QVariant& a, const QVariant& b);
QVariant divide(const QVariant& a, const QVariant& b);
QVariant intDivide(const QVariant& a, const QVariant& b);
QVariant modulo(const QVariant& a, const QVariant& b);
QVariant negate(const QVariant& a);

// <0, 0, >0; null sorts before everything else.
int compare(const QVariant& a, const QVariant& b);
inline bool equals(const QVariant& a, const QVariant& b) { return compare(a, b) == 0; }

bool truthy(const QVariant& v);
double toDouble(const QVariant& v);
std::optional<Currency> toCurrency(const QVariant& v);
QVariant fromCurrency(Currency c);

}  // namespace report::value
