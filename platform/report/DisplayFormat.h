#pragma once
#include <QString>
#include <QVariant>

class QDate;

namespace report {

// How a text object shows the values of its expressions. Written in templates as:
//   "amount"               the amount mask "### ### ### ##0.00"
//   "number:MASK"          a number mask of the programs (db::DisplayFormat: 0 and # digits,
//                          '.' the decimal point shown as ',', ',' before it groups thousands,
//                          a blank between digit places shows only between digits)
//   "%W.Pn", "%W.Pf", "%Wd" the numeric formats of the print formats ("%2.2n", "%2.0n")
//   "percent", "percent:MASK"  the value with the mask (default "0.00") and a "%" sign
//   "date:MASK", "time:MASK", "datetime:MASK"  Qt date masks with Polish month names
// Rounding takes halves away from zero. Null shows as an empty text.
class DisplayFormat {
 public:
  enum class Kind { None, Number, Date, Time, DateTime };

  DisplayFormat() = default;
  // Throws ReportError on a format it does not know.
  static DisplayFormat parse(const QString& text);
  static DisplayFormat amount();

  Kind kind() const { return kind_; }
  bool isNone() const { return kind_ == Kind::None; }
  const QString& text() const { return text_; }
  // Decimal places a number is shown with (for spreadsheet cells); -1 when not a number format.
  int decimals() const;

  QString format(const QVariant& value) const;

 private:
  Kind kind_ = Kind::None;
  QString text_;
  QString mask_;
};

// A number shown with a number mask; a value that is no number shows as plain text.
QString formatNumber(const QVariant& value, const QString& mask);
// The text of a value without a display format: numbers with a decimal comma and without
// grouping, dates "yyyy-MM-dd", booleans "True"/"False".
QString plainText(const QVariant& value);
// Delphi-style date mask (yyyy, mm, dd, hh, nn, ss; mmmm a Polish month name) as FormatDateTime.
QString formatDateTime(const QString& mask, const QVariant& value);
// A date in words, "5 marca 2024 r."; empty for no date.
QString dateInWords(const QDate& date);

}  // namespace report
