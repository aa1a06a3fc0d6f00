#pragma once
#include <QChar>
#include <QString>
#include <QVariant>

namespace report {

// Separators of the shown numbers (the Polish regional settings of the workstations).
struct FormatSettings {
  QChar decimalSeparator = QLatin1Char(',');
  QChar thousandSeparator = QLatin1Char(' ');
};

// How a text object shows the values of its expressions. Written in templates as:
//   "amount"               the amount mask "### ### ### ##0.00"
//   "number:MASK"          a number mask: 0 and # digits, '.' the decimal point, ',' anywhere
//                          before it groups thousands, other characters literal (a literal
//                          between digit places shows only when a digit stands to its left, so
//                          spaces in "### ##0.00" group the digits); "pos;neg;zero" sections
//   "%W.Pn", "%W.Pf", "%Wd" the numeric formats of the print formats ("%2.2n", "%2.0n")
//   "percent", "percent:MASK"  the value with the mask (default "0.00") and a "%" sign
//   "date:MASK", "time:MASK", "datetime:MASK"  Qt date masks with Polish month names
// Every rounding takes halves away from zero. Null shows as an empty text.
class DisplayFormat {
 public:
  enum class Kind { None, Number, Printf, Date, Time, DateTime };

  DisplayFormat() = default;
  // Throws ReportError on a format it does not know.
  static DisplayFormat parse(const QString& spec);
  static DisplayFormat amount();

  Kind kind() const { return kind_; }
  bool isNone() const { return kind_ == Kind::None; }
  const QString& spec() const { return spec_; }
  // Decimal places a number is shown with (for spreadsheet cells); -1 when not a number format.
  int decimals() const;

  QString format(const QVariant& value, const FormatSettings& settings = {}) const;

 private:
  Kind kind_ = Kind::None;
  QString spec_;
  QString mask_;
  QChar printfType_;
  int printfPrecision_ = 2;
};

// A number shown with a number mask (see above).
QString formatNumber(const QVariant& value, const QString& mask, const FormatSettings& settings = {});
// The text of a value without a display format: amounts and other numbers with the decimal
// separator and without grouping, dates "yyyy-MM-dd", booleans "True"/"False".
QString plainText(const QVariant& value, const FormatSettings& settings = {});
// Delphi-style date mask (yyyy, mm, dd, hh, nn, ss; mmmm a Polish month name) as FormatDateTime.
QString formatDateTime(const QString& mask, const QVariant& value);

}  // namespace report
