/*
 * Measures text in millimetres against one 1200-dpi off-screen image. Fonts are built without
 * hinting or kerning and cached per font description. Each metric is taken in device pixels and
 * divided by pixels per millimetre. wrap splits text into paragraphs and breaks any that are too
 * wide with QTextLayout on the same device.
 */
#include "platform/report/TextMeasure.h"

#include <QTextLayout>

namespace report {

QFont makeFont(const FontSpec& font) {
  QFont f(font.family);
  f.setPointSizeF(font.size);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(false);
  return f;
}

TextMeasure& TextMeasure::instance() {
  static TextMeasure m;
  return m;
}

TextMeasure::TextMeasure() : device_(1, 1, QImage::Format_RGB32) {
  // QImage stores resolution per metre: 1200 / 0.0254 is about 47244 dots per metre, which makes
  // the image report 1200 dpi.
  const int dpm = qRound(kDpi / 0.0254);
  device_.setDotsPerMeterX(dpm);
  device_.setDotsPerMeterY(dpm);
}

TextMeasure::Entry& TextMeasure::entry(const FontSpec& s) {
  // runs of texts in one font are the rule
  if (last_ && lastSpec_ == s) return *last_;
  // The key joins family, size and the three flags, so DejaVu Sans at 9 pt with bold only gives
  // "DejaVu Sans|9|100".
  const std::string key = QStringLiteral("%1|%2|%3%4%5")
                              .arg(s.family)
                              .arg(s.size)
                              .arg(int(s.bold))
                              .arg(int(s.italic))
                              .arg(int(s.underline))
                              .toStdString();
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    Entry e;
    // The font is bound to device_, so its metrics are for 1200 dpi and not for the screen.
    e.font = QFont(makeFont(s), &device_);
    e.metrics = std::make_unique<QFontMetricsF>(e.font, &device_);
    it = cache_.emplace(key, std::move(e)).first;
  }
  lastSpec_ = s;
  last_ = &it->second;
  return it->second;
}

QFont TextMeasure::font(const FontSpec& font) { return entry(font).font; }

double TextMeasure::lineHeight(const FontSpec& font) { return entry(font).metrics->lineSpacing() / pxPerMm(); }
double TextMeasure::ascent(const FontSpec& font) { return entry(font).metrics->ascent() / pxPerMm(); }
double TextMeasure::width(const FontSpec& font, const QString& text) {
  return entry(font).metrics->horizontalAdvance(text) / pxPerMm();
}

QStringList TextMeasure::wrap(const FontSpec& font, const QString& textIn, double widthMm, bool wordWrap) {
  QString text = textIn;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  const QStringList paragraphs = text.split(u'\n');
  QStringList lines;
  Entry& e = entry(font);
  const double avail = widthMm * pxPerMm();
  for (const QString& para : paragraphs) {
    // Empty paragraphs and those that already fit are kept whole without building a layout.
    if (!wordWrap || para.isEmpty() || e.metrics->horizontalAdvance(para) <= avail) {
      lines << para;
      continue;
    }
    QTextLayout layout(para, e.font, &device_);
    QTextOption opt;
    // Breaks at spaces and splits a word only when the word alone is wider than the line.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    for (;;) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(avail);
      QString part = para.mid(line.textStart(), line.textLength());
      while (part.endsWith(u' ')) part.chop(1);
      lines << part;
    }
    layout.endLayout();
  }
  return lines;
}

}  // namespace report
