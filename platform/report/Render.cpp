/*
 * Paints prepared pages with QPainter and builds the three outputs on top of that: PNG images, a
 * PDF file and a printer. paintPage walks a page's objects and hands each one to a helper. All
 * helpers work in millimetres multiplied by k device pixels per millimetre. A TextState carried
 * through one page remembers the font and pen set last, so every step that changes the pen or
 * restores the painter must reset it. Files are written through QSaveFile, and each failure is
 * reported through cannotWrite.
 */
#include "platform/report/Render.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

#include "platform/report/ReportError.h"
#include "platform/report/TextMeasure.h"

namespace report {
namespace {

// Font and pen of the text painted last, so that runs of like objects do not switch them.
struct TextState {
  // A disengaged optional never equals a FontSpec, and a default QColor is invalid, so the first
  // text on a page always sets both its font and its pen.
  std::optional<FontSpec> font;
  QColor color;
};

// Wraps the text to the box minus padding, places the block by vertical alignment and each line by
// horizontal alignment, and measures all of it with TextMeasure.
void paintText(QPainter& p, const PageObject& o, double k, TextState& state) {
  if (o.text.isEmpty()) return;
  TextMeasure& tm = TextMeasure::instance();
  const QRectF inner(o.rect.left() + o.padX, o.rect.top() + o.padY, o.rect.width() - 2 * o.padX,
                     o.rect.height() - 2 * o.padY);
  const QStringList lines = tm.wrap(o.font, o.text, inner.width(), o.wrap);
  const double lh = tm.lineHeight(o.font);
  const double asc = tm.ascent(o.font);
  // Example: 3 lines with lh 4.2 make a total of 12.6 mm. In an inner height of 10 with
  // AlignVCenter, y moves by (10 - 12.6) / 2 = -1.3, so the block overflows evenly above and
  // below.
  const double total = int(lines.size()) * lh;
  double y = inner.top();
  if (o.align & Qt::AlignVCenter)
    y += (inner.height() - total) / 2;
  else if (o.align & Qt::AlignBottom)
    y += inner.height() - total;
  if (state.font != o.font) {
    p.setFont(makeFont(o.font));
    state.font = o.font;
  }
  if (state.color != o.color) {
    p.setPen(o.color);
    state.color = o.color;
  }
  // clip only what would spill out of its box
  bool spills = total > inner.height() + o.padY + 1e-6;
  std::vector<double> widths;
  widths.reserve(size_t(lines.size()));
  for (const QString& line : lines) {
    widths.push_back(tm.width(o.font, line));
    // A line is measured against the full box width, padding included.
    if (widths.back() > o.rect.width() + 1e-6) spills = true;
  }
  if (spills) {
    p.save();
    p.setClipRect(QRectF(o.rect.left() * k, o.rect.top() * k, o.rect.width() * k, o.rect.height() * k));
  }
  for (qsizetype i = 0; i < lines.size(); ++i) {
    double x = inner.left();
    if (o.align & Qt::AlignRight)
      x += inner.width() - widths[size_t(i)];
    else if (o.align & Qt::AlignHCenter)
      x += (inner.width() - widths[size_t(i)]) / 2;
    // drawText at a point places the baseline there, so the ascent is added to the line's top.
    p.drawText(QPointF(x * k, (y + asc) * k), lines[i]);
    y += lh;
  }
  if (spills) {
    p.restore();
    // restore puts the painter back to what it was at save. The cache is cleared so the next text
    // sets its font and pen itself.
    state = TextState();
  }
}

void paintFrame(QPainter& p, const PageObject& o, double k) {
  if (!o.frame.any()) return;
  QPen pen(o.frame.color);
  // The width never drops below half a device pixel. Square caps extend each side by half the pen
  // width, so the corners close.
  pen.setWidthF(std::max(0.5, o.frame.width * k));
  pen.setCapStyle(Qt::SquareCap);
  p.setPen(pen);
  const QRectF r(o.rect.left() * k, o.rect.top() * k, o.rect.width() * k, o.rect.height() * k);
  if (o.frame.top) p.drawLine(r.topLeft(), r.topRight());
  if (o.frame.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
  if (o.frame.left) p.drawLine(r.topLeft(), r.bottomLeft());
  if (o.frame.right) p.drawLine(r.topRight(), r.bottomRight());
}

// Lays the rich text out at TextMeasure's device resolution (ref pixels per mm) and then scales
// the painter by k / ref. Line breaks therefore come from the measuring device, not from the
// target. For example, with k twice ref the contents are drawn at twice the layout size.
void paintRich(QPainter& p, const PageObject& o, double k) {
  TextMeasure& tm = TextMeasure::instance();
  QTextDocument doc;
  doc.documentLayout()->setPaintDevice(tm.device());
  doc.setDefaultFont(tm.font(o.font));
  doc.setDocumentMargin(0);
  doc.setHtml(o.html);
  const double ref = TextMeasure::pxPerMm();
  doc.setTextWidth((o.rect.width() - 2 * o.padX) * ref);
  p.save();
  p.translate((o.rect.left() + o.padX) * k, (o.rect.top() + o.padY) * k);
  p.scale(k / ref, k / ref);
  doc.drawContents(&p, QRectF(0, 0, (o.rect.width() - 2 * o.padX) * ref, (o.rect.height() - 2 * o.padY) * ref));
  p.restore();
}

void paintPicture(QPainter& p, const PageObject& o, double k) {
  if (o.image.isNull()) return;
  QRectF target(o.rect.left() * k, o.rect.top() * k, o.rect.width() * k, o.rect.height() * k);
  if (o.keepAspect) {
    // Example: a 200×100 image in a 60×60 target becomes 60×30 and moves down by (60 - 30) / 2 =
    // 15 pixels to sit centred.
    QSizeF s = QSizeF(o.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
    target = QRectF(target.left() + (target.width() - s.width()) / 2, target.top() + (target.height() - s.height()) / 2,
                    s.width(), s.height());
  }
  p.drawImage(target, o.image);
}

}  // namespace

// Objects are painted in vector order, so later ones cover earlier ones. The save/restore pair
// around the loop hands the caller's painter back as it was given.
void paintPage(QPainter& p, const Page& page, double k) {
  p.save();
  TextState state;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const PageObject& o : page.objects) {
    const QRectF r(o.rect.left() * k, o.rect.top() * k, o.rect.width() * k, o.rect.height() * k);
    switch (o.type) {
      case PageObject::Type::Text:
      case PageObject::Type::Rich:
        // The fill goes first, so the text and the frame are drawn over it.
        if (o.fill.isValid()) p.fillRect(r, o.fill);
        if (o.type == PageObject::Type::Text) {
          paintText(p, o, k, state);
        } else {
          p.save();
          p.setClipRect(r);
          paintRich(p, o, k);
          p.restore();
          // After restore the cache no longer knows the painter's font and pen.
          state = TextState();
        }
        paintFrame(p, o, k);
        state.color = QColor();  // the frame changed the pen
        break;
      case PageObject::Type::Line: {
        // The line's pen replaces the text pen, so the cached colour is invalidated.
        state.color = QColor();
        QPen pen(o.color);
        pen.setWidthF(std::max(0.5, o.weight * k));
        p.setPen(pen);
        p.drawLine(QLineF(o.line.p1() * k, o.line.p2() * k));
        break;
      }
      case PageObject::Type::Rect: {
        state.color = QColor();
        QPen pen(o.color);
        pen.setWidthF(std::max(0.5, o.weight * k));
        // A weight of 0 or less draws no outline, only the fill.
        p.setPen(o.weight > 0 ? pen : QPen(Qt::NoPen));
        p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
        p.drawRect(r);
        // The brush is cleared so that later rectangles without a fill are not painted with this
        // one's.
        p.setBrush(Qt::NoBrush);
        break;
      }
      case PageObject::Type::Picture:
        paintPicture(p, o, k);
        break;
    }
  }
  p.restore();
}

QImage renderPage(const Page& page, double dpi) {
  // Example: 150 dpi gives k ≈ 5.906 pixels per mm, so an A4 page of 210×297 mm becomes 1241×1755
  // pixels after rounding up.
  const double k = dpi / 25.4;
  QImage img(QSize(qCeil(page.size.width() * k), qCeil(page.size.height() * k)), QImage::Format_RGB32);
  // 150 / 0.0254 ≈ 5905.5 dots per metre, rounded to 5906, and recorded in the image as its
  // resolution.
  const int dpm = qRound(dpi / 0.0254);
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.fill(Qt::white);
  QPainter p(&img);
  paintPage(p, page, k);
  return img;
}

void writePdf(const PreparedReport& report, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) cannotWrite(path, file.errorString());
  {
    QPdfWriter pdf(&file);
    // 1200 dpi gives paintPage k = 1200 / 25.4 ≈ 47.24 pixels per mm.
    pdf.setResolution(1200);
    pdf.setTitle(report.title);
    pdf.setCreator(QStringLiteral("Korvex"));
    QPainter painter;
    for (size_t i = 0; i < report.pages.size(); ++i) {
      const Page& page = report.pages[i];
      // Each page gets its own size. The layout is set before begin for the first page and before
      // newPage for the others, because it applies to the page started next.
      const QPageLayout layout(QPageSize(page.size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
      pdf.setPageLayout(layout);
      if (i == 0) {
        if (!painter.begin(&pdf)) cannotWrite(path, QStringLiteral("błąd generatora PDF"));
      } else {
        pdf.newPage();
      }
      paintPage(painter, page, pdf.resolution() / 25.4);
    }
    // With no pages the painter is still begun and ended, so the writer still produces a document.
    if (report.pages.empty()) {
      if (!painter.begin(&pdf)) cannotWrite(path, QStringLiteral("błąd generatora PDF"));
    }
    painter.end();
  }
  if (!file.commit()) cannotWrite(path, file.errorString());
}

QStringList writePng(const PreparedReport& report, const QString& path, double dpi) {
  QString base = path;
  // Example: "out.PNG" becomes base "out" and the files "out_1.png", "out_2.png"; "out" stays
  // "out".
  if (base.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) base.chop(4);
  QStringList files;
  for (size_t i = 0; i < report.pages.size(); ++i) {
    const QString name = QStringLiteral("%1_%2.png").arg(base).arg(i + 1);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) cannotWrite(name, file.errorString());
    // A failure stops the loop, and the files already written stay on disk.
    if (!renderPage(report.pages[i], dpi).save(&file, "PNG")) cannotWrite(name, QStringLiteral("błąd zapisu obrazu"));
    if (!file.commit()) cannotWrite(name, file.errorString());
    files << name;
  }
  return files;
}

void printReport(const PreparedReport& report, QPrinter& printer, bool scaleToPage) {
  // Pages are counted from 1. The printer's range applies only when it is PageRange with fromPage
  // above 0, and a toPage of 0 means the last page. Example: 2 to 9 on a 5-page report prints
  // pages 2 to 5.
  int from = 1, to = report.pageCount();
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    from = std::max(1, printer.fromPage());
    to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
  }
  QPainter painter;
  bool started = false;
  for (int n = from; n <= to; ++n) {
    const Page& page = report.pages[size_t(n - 1)];
    // Only when not fitting does the paper take the page's own size. A page wider than tall
    // becomes landscape with its size given transposed: 297×210 is set as 210×297, Landscape.
    if (!scaleToPage) {
      const QPageLayout::Orientation o =
          page.size.width() > page.size.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
      QSizeF portrait = page.size;
      if (o == QPageLayout::Landscape) portrait.transpose();
      printer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter), o, QMarginsF()));
    }
    if (!started) {
      // With a full page the origin is the paper's corner rather than the printable area, as the
      // page's millimetre coordinates expect.
      printer.setFullPage(true);
      if (!painter.begin(&printer)) throw ReportError(QStringLiteral("Nie można rozpocząć drukowania."));
      started = true;
    } else {
      printer.newPage();
    }
    const double k = printer.resolution() / 25.4;
    painter.save();
    if (scaleToPage) {
      const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
      // Example at 300 dpi (k ≈ 11.81): a 297×210 page is 3508×2480 pixels, and on A4 portrait
      // paper of 2480×3508 pixels s = min(0.707, 1.414) = 0.707.
      const double s = std::min(paper.width() / (page.size.width() * k), paper.height() / (page.size.height() * k));
      painter.scale(s, s);
    }
    paintPage(painter, page, k);
    painter.restore();
  }
  // When the range holds no pages, the painter was never begun and nothing is printed.
  if (started) painter.end();
}

}  // namespace report
