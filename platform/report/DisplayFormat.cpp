/*
 * Converts report values into display text. DisplayFormat::parse reads a template format string
 * and keeps a kind plus an internal mask. format() then sends numbers to formatNumber, which hands
 * the mask to db::DisplayFormat. It sends dates and times to a Polish QLocale, and everything else
 * to plainText. formatDateTime is a separate mask interpreter for Delphi-style masks, with its own
 * month names. dateInWords writes a day, a genitive month name and a year.
 */
#include "platform/report/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "platform/db/DisplayFormat.h"
#include "platform/report/ReportError.h"
#include "platform/report/Value.h"

namespace report {
namespace {

// m is 1-based. A month outside 1..12 gives an empty string. The short form is the first three
// letters of the nominative name, so 3 gives "mar".
QString monthName(int m, bool shortName) {
  static const char* names[] = {"styczeń", "luty",     "marzec",   "kwiecień", "maj",      "czerwiec",
                                "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
  if (m < 1 || m > 12) return {};
  const QString n = QString::fromUtf8(names[m - 1]);
  return shortName ? n.left(3) : n;
}

}  // namespace

// d.month() is 1..12 for any valid date, so genitive[d.month() - 1] stays in range once the
// validity check passes. 2024-03-05 gives "5 marca 2024 r.".
QString dateInWords(const QDate& d) {
  static const char* genitive[] = {"stycznia", "lutego",   "marca",    "kwietnia", "maja",         "czerwca",
                                   "lipca",    "sierpnia", "września", "października", "listopada", "grudnia"};
  if (!d.isValid()) return {};
  return QStringLiteral("%1 %2 %3 r.").arg(d.day()).arg(QString::fromUtf8(genitive[d.month() - 1])).arg(d.year());
}

// Currency is tested first, then integers, then other numbers. Text is formatted only when
// Currency::parse accepts it. Anything else, including text that does not parse, falls back to
// plainText without the mask.
QString formatNumber(const QVariant& v, const QString& mask) {
  using namespace report::value;
  if (isCurrency(v)) return db::DisplayFormat::formatNumber(mask, v.value<Currency>());
  if (isInteger(v)) {
    const qlonglong x = v.toLongLong();
    // Integers strictly inside this bound are formatted through Currency. Integers outside it go
    // through the double overload.
    if (x > -900000000000000LL && x < 900000000000000LL) return db::DisplayFormat::formatNumber(mask, Currency::fromInt(x));
    return db::DisplayFormat::formatNumber(mask, double(x));
  }
  if (isNumber(v)) return db::DisplayFormat::formatNumber(mask, v.toDouble());
  if (isText(v)) {
    if (auto c = Currency::parse(v.toString())) return db::DisplayFormat::formatNumber(mask, *c);
  }
  return plainText(v);
}

// Null gives an empty string. QDate and QDateTime use ISO order. A QDateTime at exactly midnight
// drops its time part, so 2024-03-05 00:00 shows as "2024-03-05".
QString plainText(const QVariant& v) {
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
    case QMetaType::Float:
      return db::DisplayFormat::plainNumber(v.toDouble());
    case QMetaType::QByteArray:
      return QString::fromUtf8(v.toByteArray());
    default:
      break;
  }
  // Types the switch does not name are checked for Currency before the QVariant::toString
  // fallback.
  if (isCurrency(v)) return db::DisplayFormat::plainNumber(v.value<Currency>());
  return v.toString();
}

// A QDate is treated as the start of that day. A QTime is set on a fixed base date, so only time
// tokens give meaningful output for it. A value that does not convert to a valid QDateTime returns
// its own toString unchanged.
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
    // A quoted run is copied literally without its quotes. An unclosed quote copies the rest of
    // the mask.
    if (c == u'"' || c == u'\'') {
      const qsizetype end = mask.indexOf(c, i + 1);
      out += mask.mid(i + 1, (end < 0 ? mask.size() : end) - i - 1);
      i = end < 0 ? mask.size() : end + 1;
      continue;
    }
    // Letters are grouped into runs of one letter, ignoring case, and the run length n picks the
    // form. For 2024-03-05 with mask "dd.mm.yyyy": dd gives "05", "." is copied, mm gives "03" (no
    // h run just before it), yyyy gives "2024".
    qsizetype n = 1;
    while (i + n < mask.size() && mask[i + n].toLower() == c.toLower()) ++n;
    const QChar l = c.toLower();
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (l == u'y') {
      out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, u'0') : QString::number(d.year());
    } else if (l == u'm') {
      // An m or mm run right after an h run is read as minutes. Otherwise mmmm is the full month
      // name, mmm the short name, and m/mm the month number.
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
      // Any run of z prints milliseconds as three digits, whatever the run length.
      out += QString::number(t.msec()).rightJustified(3, u'0');
    } else {
      // Letters that are not tokens, and punctuation, are copied as the whole run. Such a run also
      // clears lastWasHour.
      out += QString(n, c);
    }
    // A quoted literal skips this line through continue, so it leaves lastWasHour as it was.
    lastWasHour = l == u'h';
    i += n;
  }
  return out;
}

DisplayFormat DisplayFormat::amount() { return parse(QStringLiteral("amount")); }

// The trimmed text is stored in text_ even when parsing throws afterwards. An empty string and
// "text" both give Kind::None, which shows plain text.
DisplayFormat DisplayFormat::parse(const QString& textIn) {
  const QString text = textIn.trimmed();
  DisplayFormat f;
  f.text_ = text;
  if (text.isEmpty() || text == QLatin1String("text")) return f;
  if (text == QLatin1String("amount")) {
    f.kind_ = Kind::Number;
    f.mask_ = QStringLiteral("### ### ### ##0.00");
    return f;
  }
  if (text == QLatin1String("percent")) {
    f.kind_ = Kind::Number;
    f.mask_ = QStringLiteral("0.00%");
    return f;
  }
  // "%W.Pt" formats become number masks. "%2.2n" gives "#,##0.00". "%5d" gives "0". "%f" without a
  // precision defaults to 2 decimals, giving "0.00". The type letter is matched in either case.
  if (text.startsWith(u'%')) {
    static const QRegularExpression re(QStringLiteral("^%-?(\\d*)(?:\\.(\\d+))?([dfnDFN])$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) throw ReportError(QStringLiteral("Nieznany format wyświetlania „%1”.").arg(text));
    // the same as a number mask: n groups thousands, f does not, d has no decimals
    const QChar type = m.captured(3).toLower()[0];
    const int decimals = type == u'd' ? 0 : (m.captured(2).isEmpty() ? 2 : m.captured(2).toInt());
    f.kind_ = Kind::Number;
    f.mask_ = type == u'n' ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0) f.mask_ += u'.' + QString(decimals, u'0');
    return f;
  }
  // Other formats take the form "kind:mask". "number" and "percent" need a non-empty mask, or they
  // reach the unknown-format error. Dates and times fall back to ISO-style Qt masks when no mask
  // is given.
  const qsizetype colon = text.indexOf(u':');
  const QString kind = colon < 0 ? text : text.left(colon);
  const QString mask = colon < 0 ? QString() : text.mid(colon + 1);
  if (kind == QLatin1String("number") && !mask.isEmpty()) {
    f.kind_ = Kind::Number;
    f.mask_ = mask;
  } else if (kind == QLatin1String("percent") && !mask.isEmpty()) {
    f.kind_ = Kind::Number;
    // "percent:0.0" becomes "0.0%". A mask that already has a '%' is kept as written.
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
    throw ReportError(QStringLiteral("Nieznany format wyświetlania „%1”.").arg(text));
  }
  return f;
}

// Only the first ';' section of the mask is read. Every '0' or '#' after its '.' counts as one
// place, so "#,##0.00" gives 2, "0.00%" gives 2 and "0" gives 0.
int DisplayFormat::decimals() const {
  if (kind_ != Kind::Number) return -1;
  const QString first = mask_.section(u';', 0, 0);
  const qsizetype p = first.indexOf(u'.');
  if (p < 0) return 0;
  int n = 0;
  for (qsizetype i = p + 1; i < first.size(); ++i)
    if (first[i] == u'0' || first[i] == u'#') ++n;
  return n;
}

QString DisplayFormat::format(const QVariant& v) const {
  using namespace report::value;
  if (isNull(v)) return {};
  switch (kind_) {
    case Kind::None:
      return plainText(v);
    case Kind::Number:
      return formatNumber(v, mask_);
    case Kind::Date:
    case Kind::Time:
    case Kind::DateTime: {
      // Dates and times use Qt masks through a Polish QLocale, so MMMM gives Polish month names.
      static const QLocale pl(QLocale::Polish, QLocale::Poland);
      const int t = v.metaType().id();
      // A QDateTime is cut down to its date for Kind::Date and to its time for Kind::Time. A QTime
      // value reaches the locale only for Kind::Time and otherwise falls through to plainText.
      if (kind_ == Kind::Time && t == QMetaType::QTime) return pl.toString(v.toTime(), mask_);
      if (t == QMetaType::QDate) return pl.toString(v.toDate(), mask_);
      if (t == QMetaType::QDateTime) {
        if (kind_ == Kind::Date) return pl.toString(v.toDateTime().date(), mask_);
        if (kind_ == Kind::Time) return pl.toString(v.toDateTime().time(), mask_);
        return pl.toString(v.toDateTime(), mask_);
      }
      return plainText(v);
    }
  }
  return plainText(v);
}

}  // namespace report
