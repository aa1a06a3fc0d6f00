#pragma once
#include <QDate>
#include <QString>

// Polish month names and dates in words, for prints and captions.
namespace AI_Date {

// form 1 nominative, 2 genitive; letterCase 0 as stored, 1 lower, 2 upper.
// Month 13 is January; any other month outside 1..12 gives " ".
QString NazwaMiesiaca(int month, int form = 1, int letterCase = 0);
// "5 marca 2024 r."
QString DataSlownie(const QDate& date);
int RokDaty(const QDate& date);

}  // namespace AI_Date
