/*
 * Builds Polish month names and dates in words from a fixed table with one nominative row and one
 * genitive row; DataSlownie uses the genitive in lower case.
 */
#include "korvex/shell/AI_Date.h"

namespace AI_Date {

namespace {
const char16_t* const kMonths[2][12] = {
    {u"Styczeń", u"Luty", u"Marzec", u"Kwiecień", u"Maj", u"Czerwiec", u"Lipiec", u"Sierpień", u"Wrzesień",
     u"Październik", u"Listopad", u"Grudzień"},
    {u"Stycznia", u"Lutego", u"Marca", u"Kwietnia", u"Maja", u"Czerwca", u"Lipca", u"Sierpnia", u"Września",
     u"Października", u"Listopada", u"Grudnia"}};
}  // namespace

QString NazwaMiesiaca(int month, int form, int letterCase) {
  // Month 13 becomes January before the range check, so 13 gives "Styczeń" and 0 or 14 gives " ".
  if (month == 13) month = 1;
  if (month < 1 || month > 12) return QStringLiteral(" ");
  // Any form other than 2, including 0 or 3, picks the nominative row.
  const int f = form == 2 ? 1 : 0;
  const QString name = QString::fromUtf16(kMonths[f][month - 1]);
  switch (letterCase) {
    case 1: return name.toLower();
    case 2: return name.toUpper();
    default: return name;
  }
}

QString DataSlownie(const QDate& date) {
  return QStringLiteral("%1 %2 %3 r.").arg(date.day()).arg(NazwaMiesiaca(date.month(), 2, 1)).arg(date.year());
}

int RokDaty(const QDate& date) { return date.year(); }

}  // namespace AI_Date
