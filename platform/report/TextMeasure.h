#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QStringList>
#include <memory>
#include <unordered_map>

#include "platform/report/Style.h"

namespace report {

// Text metrics in millimetres, measured on one fixed high-resolution device without hinting,
// so that the lines laid out once wrap the same on screen, paper and PDF.
class TextMeasure {
 public:
  static TextMeasure& instance();

  QFont font(const FontSpec& font);
  double lineHeight(const FontSpec& font);
  double ascent(const FontSpec& font);
  double width(const FontSpec& font, const QString& text);
  // Lines of the text within the width; '\n' always breaks. Without wrapping only '\n' breaks.
  QStringList wrap(const FontSpec& font, const QString& text, double width, bool wordWrap);
  // Millimetres per pixel of the reference device and the device itself (for rich text).
  static constexpr double kDpi = 1200;
  static double pxPerMm() { return kDpi / 25.4; }
  QPaintDevice* device() { return &device_; }

 private:
  TextMeasure();
  struct Entry {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
  };
  Entry& entry(const FontSpec& font);

  QImage device_;
  std::unordered_map<std::string, Entry> cache_;  // nodes stay put, so last_ stays valid
  FontSpec lastSpec_;
  Entry* last_ = nullptr;
};

// A QFont of the font description for painting on any device (point size, no hinting).
QFont makeFont(const FontSpec& font);

}  // namespace report
