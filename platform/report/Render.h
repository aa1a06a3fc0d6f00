#pragma once
#include <QStringList>

#include "platform/report/PageModel.h"

class QPainter;
class QPrinter;

namespace report {

// Paints one page with its top-left corner at the painter's origin, pxPerMm device pixels per
// millimetre. Fonts follow the device's resolution, so pxPerMm must be the device's own
// (scale the painter for zoom or fitting).
void paintPage(QPainter& painter, const Page& page, double pxPerMm);

// A page as an image at the given resolution (white background).
QImage renderPage(const Page& page, double dpi);

// Throws ReportError when the file cannot be written.
void writePdf(const PreparedReport& report, const QString& path);
// One PNG per page: "<path without .png>_<n>.png"; returns the files written.
QStringList writePng(const PreparedReport& report, const QString& path, double dpi = 150);
// Prints every page (or the printer's page range); with scaleToPage each page is fitted to
// the paper, otherwise printed at its own size.
void printReport(const PreparedReport& report, QPrinter& printer, bool scaleToPage);

}  // namespace report
