#include "platform/report/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <cmath>

#include "platform/report/ReportError.h"
#include "platform/report/Value.h"

namespace report {
namespace {

// A number as decimal digits, rounded exactly.
struct Decimal {
  bool negative = false;
  QString intDigits;   // no leading zeros; empty for 0
  QString fracDigits;  // as many as known

  bool isZero() const {
    for (QChar c : intDigits)
      if (c != u'0') return false;
    for (QChar c : fracDigits)
      if (c != u'0') return false;
    return true;
  }

  // Rounds to the given decimals, halves away from zero.
  void round(int decimals) {
    if (fracDigits.size() <= decimals) {
      fracDigits = fracDigits.leftJustified(decimals, u'0');
      return;
    }
    const bool up = fracDigits[decimals].unicode() >= '5';
    fracDigits.truncate(decimals);
    if (!up) return;
    QString all = intDigits + fracDigits;
    int i = int(all.size()) - 1;
    for (; i >= 0; --i) {
      if (all[i] == u'9') {
        all[i] = u'0';
      } else {
        all[i] = QChar(all[i].unicode() + 1);
        break;
      }
    }
    if (i < 0) all.prepend(u'1');
    intDigits = all.left(all.size() - decimals);
    fracDigits = all.right(decimals);
  }

  void trimLeadingZeros() {
    qsizetype n = 0;
    while (n < intDigits.size() && intDigits[n] == u'0') ++n;
    intDigits.remove(0, n);
  }
};

std::optional<Decimal> toDecimal(const QVariant& v) {
  using namespace report::value;
  if (isNull(v)) return std::nullopt;
  Decimal d;
  if (isCurrency(v)) {
    const qint64 raw = v.value<Currency>().raw();
    d.negative = raw < 0;
    const quint64 a = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    d.intDigits = QString::number(a / Currency::Scale);
    d.fracDigits = QString::number(a % Currency::Scale).rightJustified(Currency::Decimals, u'0');
  } else if (isInteger(v)) {
    const qlonglong x = v.toLongLong();
    d.negative = x < 0;
    d.intDigits = QString::number(x < 0 ? quint64(0) - quint64(x) : quint64(x));
  } else if (isNumber(v) || v.metaType().id() == QMetaType::Double) {
    const double x = v.toDouble();
    if (!std::isfinite(x)) return std::nullopt;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    d.negative = s.startsWith(u'-');
    if (d.negative) s.remove(0, 1);
    const qsizetype dot = s.indexOf(u'.');
    d.intDigits = dot < 0 ? s : s.left(dot);
    d.fracDigits = dot < 0 ? QString() : s.mid(dot + 1);
  } else if (isText(v)) {
    auto c = Currency::parse(v.toString());
    if (!c) return std::nullopt;
    return toDecimal(fromCurrency(*c));
  } else {
    return std::nullopt;
  }
  d.trimLeadingZeros();
  return d;
}

// Splits a mask into sections on ';' outside quotes.
QStringList sections(const QString& mask) {
  QStringList out;
  QString cur;
  QChar quote;
  for (QChar c : mask) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      cur += c;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
      cur += c;
    } else if (c == u';') {
      out << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  out << cur;
  return out;
}

struct Item {
  enum Type { Zero, Hash, Point, Comma, Literal } type;
  QString text;
};

std::vector<Item> tokenize(const QString& section) {
  std::vector<Item> items;
  for (qsizetype i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (c == u'0') {
      items.push_back({Item::Zero, {}});
    } else if (c == u'#') {
      items.push_back({Item::Hash, {}});
    } else if (c == u'.') {
      items.push_back({Item::Point, {}});
    } else if (c == u',') {
      items.push_back({Item::Comma, {}});
    } else if (c == u'"' || c == u'\'') {
      const qsizetype end = section.indexOf(c, i + 1);
      const QString lit = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
      items.push_back({Item::Literal, lit});
      i = end < 0 ? section.size() : end;
    } else {
      items.push_back({Item::Literal, QString(c)});
    }
  }
  return items;
}

QString applySection(Decimal d, const QString& section, bool withMinus, const FormatSettings& s) {
  const std::vector<Item> items = tokenize(section);
  size_t point = items.size();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].type == Item::Point) {
      point = i;
      break;
    }
  bool grouping = false;
  int intPlaces = 0, minInt = 0;
  bool seenZero = false;
  for (size_t i = 0; i < point; ++i) {
    const auto t = items[i].type;
    if (t == Item::Comma) grouping = true;
    if (t == Item::Zero || t == Item::Hash) {
      ++intPlaces;
      if (t == Item::Zero) seenZero = true;
      if (seenZero) ++minInt;
    }
  }
  int maxDec = 0, minDec = 0;
  for (size_t i = point + 1; i < items.size(); ++i) {
    if (items[i].type == Item::Zero || items[i].type == Item::Hash) {
      ++maxDec;
      if (items[i].type == Item::Zero) minDec = maxDec;
    }
  }
  d.round(maxDec);
  d.trimLeadingZeros();
  QString frac = d.fracDigits;
  while (frac.size() > minDec && frac.endsWith(u'0')) frac.chop(1);
  QString digits = d.intDigits;
  if (digits.size() < minInt) digits = digits.rightJustified(minInt, u'0');
  const bool minus = withMinus && d.negative && !d.isZero();

  QString intText;
  if (grouping) {
    QString g = digits;
    for (qsizetype p = g.size() - 3; p > 0; p -= 3) g.insert(p, s.thousandSeparator);
    QString prefix, suffix;
    bool seenDigit = false;
    for (size_t i = 0; i < point; ++i) {
      const auto t = items[i].type;
      if (t == Item::Zero || t == Item::Hash) seenDigit = true;
      if (t == Item::Literal) (seenDigit ? suffix : prefix) += items[i].text;
    }
    intText = prefix + g + suffix;
  } else {
    // Right to left: digits fill the places; a literal between places shows only while digits
    // remain to its left; the leftmost place takes every remaining digit.
    qsizetype left = digits.size();
    int placesLeft = intPlaces;
    bool seenPlace = false;
    QString out;
    for (size_t k = point; k-- > 0;) {
      const Item& it = items[k];
      if (it.type == Item::Zero || it.type == Item::Hash) {
        seenPlace = true;
        --placesLeft;
        if (placesLeft == 0) {
          out.prepend(digits.left(left));
          left = 0;
        } else if (left > 0) {
          out.prepend(digits[--left]);
        }
      } else if (it.type == Item::Literal) {
        if (!seenPlace || placesLeft == 0 || left > 0) out.prepend(it.text);
      }
    }
    if (intPlaces == 0) out.prepend(digits);
    intText = out;
  }
  QString fracText;
  int fi = 0;
  for (size_t i = point + 1; i < items.size(); ++i) {
    const Item& it = items[i];
    if (it.type == Item::Zero || it.type == Item::Hash) {
      if (fi < frac.size()) fracText += frac[fi];
      ++fi;
    } else if (it.type == Item::Literal) {
      fracText += it.text;
    }
  }
  QString out = minus ? QStringLiteral("-") : QString();
  out += intText;
  if (!frac.isEmpty()) out += s.decimalSeparator;
  out += fracText;
  return out;
}

QString monthName(int m, bool shortName) {
  static const char* names[] = {"styczeń", "luty",     "marzec",   "kwiecień", "maj",      "czerwiec",
                                "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
  if (m < 1 || m > 12) return {};
  const QString n = QString::fromUtf8(names[m - 1]);
  return shortName ? n.left(3) : n;
}

}  // namespace

QString formatNumber(const QVariant& value, const QString& mask, const FormatSettings& settings) {
  auto d = toDecimal(value);
  if (!d) return plainText(value, settings);
  const QStringList secs = sections(mask);
  if (d->isZero() && secs.size() > 2 && !secs[2].isEmpty()) return applySection(*d, secs[2], false, settings);
  if (d->negative && secs.size() > 1 && !secs[1].isEmpty()) return applySection(*d, secs[1], false, settings);
  return applySection(*d, secs[0], true, settings);
}

QString plainText(const QVariant& v, const FormatSettings& s) {
  using namespace report::value;
  if (isNull(v)) return {};
  switch (v.metaType().id()) {
    case QMetaType::QString:
      return v.toString();
    case QMetaType::QDate:
      return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
      return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QTime:
      return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
      QString t = QString::number(v.toDouble(), 'g', 15);
      if (!t.contains(u'e')) t.replace(u'.', s.decimalSeparator);
      return t;
    }
    case QMetaType::QByteArray:
      return QString::fromUtf8(v.toByteArray());
    default:
      break;
  }
  if (isCurrency(v)) return v.value<Currency>().toString().replace(u'.', s.decimalSeparator);
  return v.toString();
}

QString formatDateTime(const QString& mask, const QVariant& value) {
  if (value::isNull(value)) return {};
  QDateTime dt;
  if (value.metaType().id() == QMetaType::QDate)
    dt = value.toDate().startOfDay();
  else if (value.metaType().id() == QMetaType::QTime)
    dt = QDateTime(QDate(1899, 12, 30), value.toTime());
  else
    dt = value.toDateTime();
  if (!dt.isValid()) return value.toString();
  QString out;
  bool lastWasHour = false;
  for (qsizetype i = 0; i < mask.size();) {
    const QChar c = mask[i];
    if (c == u'"' || c == u'\'') {
      const qsizetype end = mask.indexOf(c, i + 1);
      out += mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
      i = end < 0 ? mask.size() : end + 1;
      continue;
    }
    qsizetype n = 1;
    while (i + n < mask.size() && mask[i + n].toLower() == c.toLower()) ++n;
    const QChar l = c.toLower();
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (l == u'y') {
      out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0') : QString::number(d.year());
    } else if (l == u'm') {
      if (lastWasHour && n <= 2)
        out += n == 2 ? QString::number(t.minute()).rightJustified(2, u'0') : QString::number(t.minute());
      else if (n >= 4)
        out += monthName(d.month(), false);
      else if (n == 3)
        out += monthName(d.month(), true);
      else
        out += n == 2 ? QString::number(d.month()).rightJustified(2, u'0') : QString::number(d.month());
    } else if (l == u'd') {
      out += n >= 2 ? QString::number(d.day()).rightJustified(2, u'0') : QString::number(d.day());
    } else if (l == u'h') {
      out += n >= 2 ? QString::number(t.hour()).rightJustified(2, u'0') : QString::number(t.hour());
    } else if (l == u'n') {
      out += n >= 2 ? QString::number(t.minute()).rightJustified(2, u'0') : QString::number(t.minute());
    } else if (l == u's') {
      out += n >= 2 ? QString::number(t.second()).rightJustified(2, u'0') : QString::number(t.second());
    } else if (l == u'z') {
      out += QString::number(t.msec()).rightJustified(3, u'0');
    } else {
      out += QString(n, c);
    }
    lastWasHour = l == u'h';
    i += n;
  }
  return out;
}

DisplayFormat DisplayFormat::amount() { return parse(QStringLiteral("amount")); }

DisplayFormat DisplayFormat::parse(const QString& specIn) {
  const QString spec = specIn.trimmed();
  DisplayFormat f;
  f.spec_ = spec;
  if (spec.isEmpty() || spec == QLatin1String("text")) return f;
  if (spec == QLatin1String("amount")) {
    f.kind_ = Kind::Number;
    f.mask_ = QStringLiteral("### ### ### ##0.00");
    return f;
  }
  if (spec == QLatin1String("percent")) {
    f.kind_ = Kind::Number;
    f.mask_ = QStringLiteral("0.00%");
    return f;
  }
  if (spec.startsWith(u'%')) {
    static const QRegularExpression re(QStringLiteral("^%-?(\\d*)(?:\\.(\\d+))?([dfnDFN])$"));
    const auto m = re.match(spec);
    if (!m.hasMatch()) throw ReportError(QStringLiteral("Nieznany format wyświetlania „%1”.").arg(spec));
    f.kind_ = Kind::Printf;
    f.printfType_ = m.captured(3).toLower()[0];
    f.printfPrecision_ = m.captured(2).isEmpty() ? (f.printfType_ == u'd' ? 0 : 2) : m.captured(2).toInt();
    if (f.printfType_ == u'd') f.printfPrecision_ = 0;
    return f;
  }
  const qsizetype colon = spec.indexOf(u':');
  const QString kind = colon < 0 ? spec : spec.left(colon);
  const QString mask = colon < 0 ? QString() : spec.mid(colon + 1);
  if (kind == QLatin1String("number") && !mask.isEmpty()) {
    f.kind_ = Kind::Number;
    f.mask_ = mask;
  } else if (kind == QLatin1String("percent") && !mask.isEmpty()) {
    f.kind_ = Kind::Number;
    f.mask_ = mask.contains(u'%') ? mask : mask + u'%';
  } else if (kind == QLatin1String("date")) {
    f.kind_ = Kind::Date;
    f.mask_ = mask.isEmpty() ? QStringLiteral("yyyy-MM-dd") : mask;
  } else if (kind == QLatin1String("time")) {
    f.kind_ = Kind::Time;
    f.mask_ = mask.isEmpty() ? QStringLiteral("hh:mm:ss") : mask;
  } else if (kind == QLatin1String("datetime")) {
    f.kind_ = Kind::DateTime;
    f.mask_ = mask.isEmpty() ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : mask;
  } else {
    throw ReportError(QStringLiteral("Nieznany format wyświetlania „%1”.").arg(spec));
  }
  return f;
}

int DisplayFormat::decimals() const {
  if (kind_ == Kind::Printf) return printfPrecision_;
  if (kind_ != Kind::Number) return -1;
  const QString first = sections(mask_).value(0);
  const qsizetype p = first.indexOf(u'.');
  if (p < 0) return 0;
  int n = 0;
  for (qsizetype i = p + 1; i < first.size(); ++i)
    if (first[i] == u'0' || first[i] == u'#') ++n;
  return n;
}

QString DisplayFormat::format(const QVariant& v, const FormatSettings& s) const {
  using namespace report::value;
  if (isNull(v)) return {};
  switch (kind_) {
    case Kind::None:
      return plainText(v, s);
    case Kind::Number:
      return isNumber(v) || isText(v) ? formatNumber(v, mask_, s) : plainText(v, s);
    case Kind::Printf: {
      if (!isNumber(v) && !isText(v)) return plainText(v, s);
      QString mask = printfType_ == u'n' ? QStringLiteral("#,##0") : QStringLiteral("0");
      if (printfPrecision_ > 0) mask += u'.' + QString(printfPrecision_, u'0');
      return formatNumber(v, mask, s);
    }
    case Kind::Date:
    case Kind::Time:
    case Kind::DateTime: {
      static const QLocale pl(QLocale::Polish, QLocale::Poland);
      const int t = v.metaType().id();
      if (kind_ == Kind::Time && t == QMetaType::QTime) return pl.toString(v.toTime(), mask_);
      if (t == QMetaType::QDate) return pl.toString(v.toDate(), mask_);
      if (t == QMetaType::QDateTime) {
        if (kind_ == Kind::Date) return pl.toString(v.toDateTime().date(), mask_);
        if (kind_ == Kind::Time) return pl.toString(v.toDateTime().time(), mask_);
        return pl.toString(v.toDateTime(), mask_);
      }
      return plainText(v, s);
    }
  }
  return plainText(v, s);
}

}  // namespace report
