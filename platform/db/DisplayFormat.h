#pragma once
#include <QString>

#include "platform/sys/Currency.h"

// Number masks of the programs' fields and prints, in the manner of Delphi's FormatFloat:
//   '0' a digit always shown, '#' a digit shown when significant, '.' the decimal point
//   (shown as ','), ',' anywhere before the point: groups of thousands (separated by ' '),
//   other characters and "quoted" or 'quoted' texts are copied; a blank between digit
//   placeholders ("### ### ##0.00") is shown only between digits. Up to three sections
//   "positive;negative;zero". Rounding is half away from zero.
// Examples: "### ### ##0.00" 1234567.5 -> "1 234 567,50", 5 -> "5,00"; ",0.00" -> "1 234,50";
// "#.00" 0.5 -> ",50"; "#0.##" 2.5 -> "2,5".
namespace db::DisplayFormat {

QString formatNumber(const QString& mask, Currency value);
QString formatNumber(const QString& mask, double value);

// Without a mask: the shortest text with a decimal comma ("1234,5", "-3").
QString plainNumber(Currency value);
QString plainNumber(double value);

}  // namespace db::DisplayFormat
