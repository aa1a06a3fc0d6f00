#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/report/PageModel.h"

namespace report {

enum class ExportFormat { Pdf, Html, Csv, Xlsx, Rtf, Text, Png };

// The report as a table, for the data exports (CSV, XLSX, RTF, text): every text is a cell;
// rows by their top edge, columns by their left edge across the whole report. Page footers and
// the headers printed again on following pages are left out.
struct ExportCell {
  QString text;
  QVariant value;
  int decimals = -1;
  bool bold = false;
};
struct ExportRow {
  int page = 0;
  std::vector<ExportCell> cells;  // one per column; empty text where nothing stands
};
struct ExportTable {
  std::vector<double> columnLefts;   // millimetres
  std::vector<double> columnWidths;  // millimetres
  std::vector<ExportRow> rows;
};
ExportTable exportTable(const PreparedReport& report);

// Each throws ReportError when the file cannot be written. Written atomically.
void writeHtml(const PreparedReport& report, const QString& path);
// ";" separated, UTF-8 with a byte-order mark (Excel reads Polish letters), CR LF line ends.
void writeCsv(const PreparedReport& report, const QString& path);
// A one-sheet workbook; numbers and amounts stay numbers with their decimals, dates and
// date-times stay dates with their time of day.
void writeXlsx(const PreparedReport& report, const QString& path);
void writeRtf(const PreparedReport& report, const QString& path);
// Texts placed by their columns, pages separated by a form feed; UTF-8, CR LF line ends.
void writeText(const PreparedReport& report, const QString& path);

// Writes in the given format; returns the files written (PNG gives one per page).
QStringList exportReport(const PreparedReport& report, ExportFormat format, const QString& path);

}  // namespace report
