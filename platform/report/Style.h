#pragma once
#include <QColor>
#include <QString>

namespace report {

struct FontSpec {
  QString family = QStringLiteral("DejaVu Sans");
  double size = 9;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Frame lines of a text object; widths in millimetres.
struct Frame {
  bool left = false, top = false, right = false, bottom = false;
  double width = 0.2;
  QColor color = Qt::black;
  bool any() const { return left || top || right || bottom; }
};

// The kind of band an object was printed by; exports use it to leave out page furniture.
enum class BandKind {
  ReportTitle,
  ReportSummary,
  PageHeader,
  PageFooter,
  ColumnHeader,
  DataHeader,
  DataRow,
  DataFooter,
  GroupHeader,
  GroupFooter,
};

}  // namespace report
