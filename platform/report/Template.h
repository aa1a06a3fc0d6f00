#pragma once
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/report/DisplayFormat.h"
#include "platform/report/Expression.h"
#include "platform/report/Style.h"

namespace report {

// A report template: pages of bands holding objects. Lengths are millimetres. The XML form is
// described in TEMPLATES.md beside this file; Template::fromXml reads it.

// Grow: a text object takes the height its text needs and the band grows with it. Max: the
// same, and then the object (or a vertical line) reaches down to the band's final height, so
// that the cells of a table row share one height.
enum class StretchMode { None, Grow, Max };
enum class SortOrder { None, Ascending, Descending };

struct CrossTabDef {
  QString dataset;
  Expression row, column, cell;
  AggFunc aggregate = AggFunc::Sum;
  DisplayFormat cellFormat;
  DisplayFormat columnFormat;
  FontSpec font;
  double rowHeaderWidth = 50;
  double columnWidth = 25;
  double rowHeight = 5;
  bool rowTotals = false;     // a total column at the right
  bool columnTotals = false;  // a total row at the bottom
  QString totalCaption = QStringLiteral("Razem");
  QString corner;
  SortOrder rowSort = SortOrder::None;
  SortOrder columnSort = SortOrder::Ascending;
  QColor headerFill = QColor(235, 235, 235);
};

struct ReportObject {
  enum class Kind { Text, Line, Rect, Picture, Rich, CrossTab };
  Kind kind = Kind::Text;
  QString name;
  QRectF rect;  // within the band; a line runs from topLeft by width and height
  int tag = 0;
  std::optional<Expression> printIf;
  StretchMode stretch = StretchMode::None;
  // text and rich text
  TextTemplate text;
  FontSpec font;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  bool wrap = true;
  DisplayFormat format;
  bool hideZeros = false;
  QColor color = Qt::black;
  QColor fill;  // invalid: transparent
  Frame frame;
  double padX = 0.5, padY = 0.3;
  // line and rectangle
  double weight = 0.2;
  // picture: embedded image or an expression giving image bytes
  QImage image;
  std::optional<Expression> source;
  bool keepAspect = true;
  std::shared_ptr<CrossTabDef> crossTab;
};

struct Band {
  QString name;
  double height = 0;
  std::optional<Expression> printIf;
  bool pageBreakBefore = false;
  bool pageBreakAfter = false;
  bool repeat = false;            // data and group headers: again at the top of every page
  bool printOnFirstPage = true;   // page header and footer
  bool printOnLastPage = true;    // page footer
  std::vector<ReportObject> objects;
  std::vector<Band> children;     // child bands printed right after this one
};

struct GroupDef {
  QString name;
  Expression condition;
  std::optional<Band> header, footer;
  bool keepTogether = false;
  bool startNewPage = false;
};

struct DataDef {
  QString name;     // the band name aggregates refer to; the dataset name when not given
  QString dataset;
  std::optional<Band> header, row, footer;
  std::vector<GroupDef> groups;   // outermost first
  std::vector<DataDef> details;   // printed after each row
  bool keepTogether = false;      // a row with its details and child bands on one page
  bool printIfDetailEmpty = true;
  QStringList masterFields, detailFields;  // a detail row prints when these fields match
};

struct PageDef {
  QString name;
  QSizeF size = QSizeF(210, 297);
  QMarginsF margins = QMarginsF(10, 10, 10, 10);
  std::optional<Expression> printIf;
  bool visible = true;
  std::optional<Band> title, summary, pageHeader, pageFooter, columnHeader;
  std::vector<DataDef> data;
};

struct VariableDef {
  QString name;
  std::optional<Expression> defaultValue;
};

struct Template {
  QString name;
  QString title;
  std::vector<VariableDef> variables;
  std::vector<PageDef> pages;
  bool scaleToPage = false;  // printing scales every page to the printer's paper

  // Throws ReportError with the line of the fault.
  static Template fromXml(const QString& xml, const QString& name);

  PageDef* page(const QString& name);
  // Every text and rich-text object, for adjustments before printing (formats of the objects
  // with a tag, font sizes).
  void forEachObject(const std::function<void(ReportObject&)>& f);
};

}  // namespace report
