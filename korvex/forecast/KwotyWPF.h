#pragma once
// Amount arithmetic the forecast's modules share.
#include <QString>
#include <QVariant>
#include <cstdint>

#include "platform/sys/Currency.h"

namespace KwotyWPF {

// The fields of a year in the forecast's tables: the amount or indicator, and its attribute.
inline QString PoleRoku(int rok) { return QString::number(rok); }
inline QString PoleAtrybutu(int rok) { return QStringLiteral("ATTR_") + QString::number(rok); }

// A cell's value as an amount: null gives 0, a double is rounded to ten-thousandths.
inline Currency Kwota(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return Currency();
  if (v.metaType() == QMetaType::fromType<Currency>()) return v.value<Currency>();
  return Currency::fromDouble(v.toDouble());
}

// The dynamics indicator a / b * 100 in percent; 0 when b is 0.
inline Currency Wskaznik(Currency a, Currency b) { return b.isZero() ? Currency() : (a * std::int64_t(100)) / b; }

// indicator * amount / 100, rounded once to ten-thousandths, halves away from zero.
inline Currency ZWskaznika(Currency wskaznik, Currency poprzednia) {
  const __int128 licznik = __int128(wskaznik.raw()) * poprzednia.raw();
  const __int128 mianownik = __int128(Currency::Scale) * 100;
  __int128 q = licznik / mianownik;
  const __int128 r = licznik % mianownik;
  if (2 * (r < 0 ? -r : r) >= mianownik) q += licznik < 0 ? -1 : 1;
  return Currency::fromRaw(std::int64_t(q));
}

}  // namespace KwotyWPF
