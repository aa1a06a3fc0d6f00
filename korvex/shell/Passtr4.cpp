/*
 * Implements the Passtr4 text helpers over QString. Each function first cuts its input at the
 * first NUL through untilNul. Every count, width and position is clamped to 0–255 through
 * byteCount, so negative or oversized arguments never reach Qt's string calls. The functions share
 * no state and can be called in any order.
 */
#include "korvex/shell/Passtr4.h"

namespace Passtr4 {

namespace {
// Text after an embedded NUL is dropped: "ab\0cd" is treated as "ab".
QString untilNul(const QString& s) {
  const qsizetype z = s.indexOf(QChar(0));
  return z < 0 ? s : s.left(z);
}
// Clamps to the 0–255 range: -3 becomes 0 and 300 becomes 255, so Left(s, 300) returns at most 255
// characters.
int byteCount(int n) { return std::clamp(n, 0, 255); }
}  // namespace

QString LTrim(const QString& text) {
  const QString s = untilNul(text);
  qsizetype i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  return s.mid(i);
}

QString RTrim(const QString& text) {
  QString s = untilNul(text);
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] == u' ') --n;
  s.truncate(n);
  return s;
}

QString AllTrim(const QString& text) { return LTrim(RTrim(text)); }

QString Left(const QString& text, int count) { return untilNul(text).left(byteCount(count)); }

QString Right(const QString& text, int count) {
  const QString s = untilNul(text);
  count = byteCount(count);
  if (s.isEmpty() || count == 0) return {};
  // Right("abc", 5) returns "abc" whole; Right("abcdef", 2) returns "ef".
  return s.size() > count ? s.right(count) : s;
}

QString SubStr(const QString& text, int position, int count) {
  const QString s = untilNul(text);
  // Positions below 1 become 1: SubStr("abcdef", 0, 2) gives "ab", while SubStr("abc", 5, 1) gives
  // an empty text.
  position = std::max(1, byteCount(position));
  if (position > s.size()) return {};
  return s.mid(position - 1, byteCount(count));
}

QString PadL(const QString& text, int width, QChar fill) {
  const QString s = untilNul(text);
  width = byteCount(width);
  // Text already at or above the width comes back unshortened: PadL("12345", 3, '0') stays
  // "12345", while PadL("7", 3, '0') gives "007".
  return s.size() < width ? QString(width - s.size(), fill) + s : s;
}

QString PadR(const QString& text, int width, QChar fill) {
  const QString s = untilNul(text);
  width = byteCount(width);
  return s.size() < width ? s + QString(width - s.size(), fill) : s;
}

QString Replicate(int count, QChar c) {
  // A NUL fill character gives an empty result, consistent with every input being cut at its first
  // NUL.
  if (c.isNull()) return {};
  return QString(byteCount(count), c);
}

QString StrTran(const QString& text, const QString& searched, const QString& replacement) {
  const QString s = untilNul(text);
  const QString what = untilNul(searched);
  if (s.size() < 2 || what.isEmpty()) return s;
  const QString with = untilNul(replacement);
  QString out;
  out.reserve(s.size() + 16);
  qsizetype i = 0;
  while (i < s.size() && out.size() < 32767) {
    if (QStringView(s).mid(i).startsWith(what)) {
      out += with;
      i += what.size();
    } else {
      out += s[i++];
    }
  }
  // Growth is capped at 32767 characters during the loop, and the result is then cut to the
  // input's length. For example, StrTran("a-b", "-", "--") builds "a--b" and returns "a--".
  out.truncate(std::min<qsizetype>(32767, s.size()));
  return out;
}

}  // namespace Passtr4
