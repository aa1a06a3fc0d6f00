/*
 * Formats numbers with Delphi-style masks. The mask is split on unquoted semicolons into sections,
 * and the chosen section is parsed into digit placeholders and literals before and after the
 * point. The value becomes unsigned integer and fraction digits, rounded to the section's
 * decimals, and render lays those digits into the placeholders. formatWith picks the zero section
 * when the digits rounded for the first section are all zero, else the negative section for
 * negative values, else the first section with a minus sign in front. Currency values round in
 * fixed point; doubles go through Currency when they fit, else through QString::number.
 */
#include "platform/db/DisplayFormat.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace db::DisplayFormat {

namespace {

// Separators used in the output; the mask itself always writes '.' and ','.
constexpr QChar kDecimal = u',';
constexpr QChar kThousands = u' ';

struct Item {
  enum Kind { Zero, Hash, Literal } kind;
  QString text;
};

struct Section {
  std::vector<Item> intItems;
  std::vector<Item> fracItems;
  bool hasPoint = false;
  bool thousands = false;
  // Counts every placeholder after the point; this is how many fraction digits the value is
  // rounded to.
  int decimals() const {
    int n = 0;
    for (const Item& i : fracItems)
      if (i.kind != Item::Literal) ++n;
    return n;
  }
  // The position of the last '0' after the point: fraction digits up to it stay even when zero.
  // For ".0#0#" the placeholders are 0,#,0,# and the result is 3.
  int minDecimals() const {
    int n = 0, last = 0;
    for (const Item& i : fracItems) {
      if (i.kind == Item::Literal) continue;
      ++n;
      if (i.kind == Item::Zero) last = n;
    }
    return last;
  }
};

// Quotes stay in the section text so that parseSection still sees them, and a ';' inside quotes
// does not split. An unclosed quote runs to the end of the mask.
QStringList splitSections(const QString& mask) {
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
  // The last section is appended even when empty, so "0;" yields two sections, the second one
  // empty.
  out << cur;
  return out;
}

// Only the first '.' switches to the fraction; a later '.' becomes a literal. A ',' is never
// stored: before the point it turns grouping on, after it it is dropped.
Section parseSection(const QString& s) {
  Section sec;
  std::vector<Item>* items = &sec.intItems;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'"' || c == u'\'') {
      const qsizetype end = s.indexOf(c, i + 1);
      const QString lit = end < 0 ? s.mid(i + 1) : s.mid(i + 1, end - i - 1);
      items->push_back({Item::Literal, lit});
      // An unclosed quote takes the rest of the section; setting i to the size ends the loop.
      i = end < 0 ? s.size() : end;
    } else if (c == u'0') {
      items->push_back({Item::Zero, {}});
    } else if (c == u'#') {
      items->push_back({Item::Hash, {}});
    } else if (c == u'.' && !sec.hasPoint) {
      sec.hasPoint = true;
      items = &sec.fracItems;
    } else if (c == u',') {
      if (!sec.hasPoint) sec.thousands = true;
    } else {
      items->push_back({Item::Literal, QString(c)});
    }
  }
  return sec;
}

// |value| as integer digits ("" for 0) and exactly `decimals` fraction digits, rounded half away.
struct Digits {
  QString integer;
  QString fraction;
  bool zero() const {
    for (QChar c : integer + fraction)
      if (c != u'0') return false;
    return true;
  }
};

// Rounds only when fewer decimals than Currency holds are asked for. The magnitude is built in
// unsigned arithmetic so that negating the raw value cannot overflow.
Digits digitsOf(Currency v, int decimals) {
  const Currency r = decimals < Currency::Decimals ? v.rounded(decimals) : v;
  const qint64 raw = r.raw();
  const quint64 a = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
  Digits d;
  const quint64 ip = a / quint64(Currency::Scale);
  d.integer = ip == 0 ? QString() : QString::number(ip);
  // The scaled remainder is padded to Currency::Decimals digits, then cut to the requested count
  // or extended with zeros past it.
  QString frac = QStringLiteral("%1").arg(a % quint64(Currency::Scale), Currency::Decimals, 10, QLatin1Char('0'));
  if (decimals <= Currency::Decimals)
    frac.truncate(decimals);
  else
    frac += QString(decimals - Currency::Decimals, u'0');
  d.fraction = frac;
  return d;
}

// Values in range with at most Currency's decimals use Currency's rounding; other finite values
// fall back to QString::number in fixed notation. Non-finite values print as a single 0.
Digits digitsOf(double v, int decimals) {
  if (std::isfinite(v) && std::fabs(v) < 9.0e14 && decimals <= Currency::Decimals)
    return digitsOf(Currency::fromDouble(v), decimals);
  Digits d;
  if (!std::isfinite(v)) {
    d.integer = QStringLiteral("0");
    return d;
  }
  const QString t = QString::number(std::fabs(v), 'f', decimals);
  const qsizetype p = t.indexOf(u'.');
  d.integer = p < 0 ? t : t.left(p);
  // A lone "0" integer part is emptied, as in the Currency path, so that '#' placeholders drop it.
  if (d.integer == u"0") d.integer.clear();
  d.fraction = p < 0 ? QString() : t.mid(p + 1);
  return d;
}

QString render(const Section& sec, const Digits& dg, bool minus) {
  // leading literals stay in front
  size_t first = 0;
  QString prefix;
  while (first < sec.intItems.size() && sec.intItems[first].kind == Item::Literal) prefix += sec.intItems[first++].text;
  // Minimum integer digits are the placeholders from the first '0' on. For "#0.00" that is 1, so
  // 0.5 gives "0,50", while "#.00" gives ",50".
  int minInt = 0;
  bool seenZero = false;
  for (size_t i = first; i < sec.intItems.size(); ++i) {
    if (sec.intItems[i].kind == Item::Zero) seenZero = true;
    if (seenZero && sec.intItems[i].kind != Item::Literal) ++minInt;
  }
  QString digits = dg.integer;
  if (digits.size() < minInt) digits = QString(minInt - digits.size(), u'0') + digits;

  QString intText;
  // With grouping, placeholders set only the minimum width. Digits are grouped by three from the
  // right ("1234" becomes "1 234"). Only literals after the last placeholder are kept; literals
  // between placeholders are dropped.
  if (sec.thousands) {
    for (qsizetype i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) intText += kThousands;
      intText += digits[i];
    }
    QString trailing;
    for (size_t j = sec.intItems.size(); j > first && sec.intItems[j - 1].kind == Item::Literal; --j)
      trailing = sec.intItems[j - 1].text + trailing;
    intText += trailing;
  } else {
    // Digits fill placeholders from the right. A literal between placeholders is copied only while
    // digits remain to its left, so "### ### ##0" prints 1234 as "1 234" and 5 as "5". Digits
    // beyond the placeholders go in front without separators.
    QString rev;  // built right to left
    qsizetype k = 0;
    QString trailing;
    bool digitSeen = false;
    for (size_t j = sec.intItems.size(); j > first; --j) {
      const Item& it = sec.intItems[j - 1];
      if (it.kind == Item::Literal) {
        if (!digitSeen) {
          trailing = it.text + trailing;  // literals between the digits and the point
        } else if (k < digits.size()) {
          for (qsizetype c = it.text.size(); c > 0; --c) rev += it.text[c - 1];
        }
        continue;
      }
      digitSeen = true;
      if (k < digits.size()) rev += digits[digits.size() - 1 - k++];
    }
    QString body;
    for (qsizetype c = rev.size(); c > 0; --c) body += rev[c - 1];
    intText = digits.left(digits.size() - k) + body + trailing;
  }

  QString frac = dg.fraction;
  const int minDec = sec.minDecimals();
  while (frac.size() > minDec && frac.endsWith(u'0')) frac.chop(1);
  QString fracText;
  qsizetype fi = 0;
  for (const Item& it : sec.fracItems) {
    if (it.kind == Item::Literal) {
      fracText += it.text;
      continue;
    }
    if (fi < frac.size()) fracText += frac[fi++];
  }
  QString out = prefix + intText;
  // The comma appears only while a fraction digit remains, but literals after the point are
  // written regardless.
  if (!frac.isEmpty()) out += kDecimal;
  out += fracText;
  return minus ? QStringLiteral("-") + out : out;
}

template <class V>
QString formatWith(const QString& mask, V value, bool negative) {
  if (mask.isEmpty()) return plainNumber(value);
  const QStringList sections = splitSections(mask);
  const Section first = parseSection(sections[0]);
  const Digits d1 = digitsOf(value, first.decimals());
  // The zero section is chosen by the digits rounded for the first section, so with "0.00;;'zero'"
  // the value 0.001 counts as zero.
  if (d1.zero() && sections.size() >= 3 && !sections[2].isEmpty()) {
    const Section z = parseSection(sections[2]);
    return render(z, digitsOf(value, z.decimals()), false);
  }
  // A negative section is rendered without a minus sign; any sign or brackets must come from the
  // mask.
  if (negative && sections.size() >= 2 && !sections[1].isEmpty()) {
    const Section n = parseSection(sections[1]);
    return render(n, digitsOf(value, n.decimals()), false);
  }
  // A value that rounds to zero loses its sign: -0.001 with "0.00" prints "0,00".
  return render(first, d1, negative && !d1.zero());
}

}  // namespace

QString formatNumber(const QString& mask, Currency value) { return formatWith(mask, value, value.raw() < 0); }

QString formatNumber(const QString& mask, double value) { return formatWith(mask, value, value < 0); }

// Currency's own text with its '.' replaced by the comma.
QString plainNumber(Currency value) { return value.toString().replace(u'.', kDecimal); }

// Up to 15 significant digits; the 'g' format can switch to exponent notation for very large or
// very small values.
QString plainNumber(double value) { return QString::number(value, 'g', 15).replace(u'.', kDecimal); }

}  // namespace db::DisplayFormat
