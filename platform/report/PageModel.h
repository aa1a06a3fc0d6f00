#pragma once
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/report/Style.h"

namespace report {

// A prepared report: pages of positioned objects with their final texts. Lengths are
// millimetres from the top-left corner of the page. Painting and every export read only this.
struct PageObject {
  enum class Type { Text, Line, Rect, Picture, Rich };
  Type type = Type::Text;
  QString name;  // the template object's name ("" when it has none)
  BandKind band = BandKind::DataRow;
  bool repeated = false;  // a header printed again at the top of a following page
  QRectF rect;
  QLineF line;            // Line
  QString text;           // Text: as shown; Rich: its plain text
  QVariant value;         // Text made of one expression: its value (for spreadsheet cells)
  int decimals = -1;      // the decimals of its number format, -1 when none
  FontSpec font;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
  bool wrap = true;
  QColor color = Qt::black;
  QColor fill;
  Frame frame;
  double padX = 0.5, padY = 0.3;
  double weight = 0.2;    // Line, Rect
  QImage image;           // Picture
  QString html;           // Rich
  bool keepAspect = true;
};

struct Page {
  QSizeF size;
  std::vector<PageObject> objects;

  // The objects of that template name, top to bottom.
  std::vector<const PageObject*> find(const QString& name) const;
  QStringList texts(const QString& name) const;
};

struct PreparedReport {
  QString title;
  std::vector<Page> pages;

  int pageCount() const { return int(pages.size()); }
  // The texts of every object of that name, page after page.
  QStringList texts(const QString& name) const;
};

}  // namespace report
