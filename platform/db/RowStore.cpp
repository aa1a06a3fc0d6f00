/*
 * Holds value conversion and ordering, plus the packed row storage behind in-memory datasets.
 * compareText orders text case-folded with Polish letters after their base letters; convertValue
 * turns any QVariant into the canonical value of a field type, and compareValues orders such
 * values. RowLayout packs a row into one block: a null bitmap, one 8-byte slot per field, then a
 * variable area holding text as UTF-16 and byte arrays. KeyIndex keeps row pointers sorted by its
 * key parts and answers duplicate and range queries by binary search.
 */
#include "platform/db/RowStore.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "platform/sys/Cp1250.h"
#include "platform/sys/Currency.h"

namespace db {

namespace {

// Packs a DateTime as julianDay * kMsPerDay + ms since midnight, one integer that orders like the
// date and time.
constexpr qint64 kMsPerDay = 86400000;

// Sort weight of one UTF-16 unit: case folded, Polish letters right after their base letter.
inline quint32 weight(char16_t c) {
  // Each letter's weight is its lowercase code times 4, which leaves room for variants right after
  // it. 'A' and 'a' weigh 388, 'ą' 389 and 'b' 392; 'z' < 'ź' < 'ż'.
  if (c < 0x80) {
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    return quint32(c) * 4u;
  }
  const char16_t f = QChar(c).toCaseFolded().unicode();
  switch (f) {
    case u'ą': return u'a' * 4u + 1;
    case u'ć': return u'c' * 4u + 1;
    case u'ę': return u'e' * 4u + 1;
    case u'ł': return u'l' * 4u + 1;
    case u'ń': return u'n' * 4u + 1;
    case u'ó': return u'o' * 4u + 1;
    case u'ś': return u's' * 4u + 1;
    case u'ź': return u'z' * 4u + 1;
    case u'ż': return u'z' * 4u + 2;
    default: return quint32(f) * 4u;
  }
}

inline int sign(qint64 d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }
template <class A, class B>
inline int cmp(A a, B b) {
  using T = std::conditional_t<std::is_floating_point_v<A> || std::is_floating_point_v<B>, double, qint64>;
  return T(a) < T(b) ? -1 : T(b) < T(a) ? 1 : 0;
}

bool isTextType(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }
bool isBytesType(FieldType t) { return t == FieldType::Blob || t == FieldType::Bytes; }

bool isCurrency(const QVariant& v) { return v.metaType() == QMetaType::fromType<Currency>(); }

// Digits with ' ', no-break space as group separators and ',' or '.' as the decimal point.
QString numberText(const QString& s) {
  QString t = s.trimmed();
  t.remove(u' ');
  t.remove(QChar(0x00A0));
  t.replace(u',', u'.');
  return t;
}

// Uses fixed formats, not the locale: ISO-style dates and times, and doubles with 15 significant
// digits.
QString variantText(const QVariant& v) {
  if (isCurrency(v)) return v.value<Currency>().toString();
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray: return Cp1250::decode(v.toByteArray());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return v.toString();
  }
}

// Integers and booleans convert to every numeric type.
bool isNumberVariant(const QVariant& v) { return isIntegerVariant(v) || v.typeId() == QMetaType::Bool; }

std::optional<qint64> toInteger(const QVariant& v) {
  if (isCurrency(v)) {
    // A Currency is rounded to a whole number before dividing out its scale.
    const Currency c = v.value<Currency>().rounded(0);
    return c.raw() / Currency::Scale;
  }
  if (isNumberVariant(v)) return v.toLongLong();
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
    const double d = v.toDouble();
    // The bound keeps llround within qint64; NaN and infinity are rejected. llround rounds halves
    // away from zero, so 2.5 gives 3.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return std::nullopt;
    return std::llround(d);
  }
  bool ok = false;
  const qint64 x = numberText(v.toString()).toLongLong(&ok);
  if (!ok) return std::nullopt;
  return x;
}

std::optional<double> toReal(const QVariant& v) {
  if (isCurrency(v)) return v.value<Currency>().toDouble();
  if (isNumberVariant(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return v.toDouble();
  bool ok = false;
  const double x = numberText(v.toString()).toDouble(&ok);
  if (!ok || !std::isfinite(x)) return std::nullopt;
  return x;
}

std::optional<Currency> toCurrency(const QVariant& v) {
  try {
    if (isCurrency(v)) return v.value<Currency>();
    if (isNumberVariant(v)) return Currency::fromInt(v.toLongLong());
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
      const double d = v.toDouble();
      if (!std::isfinite(d)) return std::nullopt;
      return Currency::fromDouble(d);
    }
    return Currency::parse(v.toString());
  } catch (const std::exception&) {
    return std::nullopt;  // out of range
  }
}

std::optional<bool> toBool(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (isCurrency(v)) return !v.value<Currency>().isZero();
  if (isNumberVariant(v) || v.typeId() == QMetaType::Double) return v.toDouble() != 0;
  const QString s = v.toString().trimmed().toUpper();
  // After trimming and upper-casing, only these words are accepted; any other text gives no value,
  // so the conversion fails.
  if (s == u"T" || s == u"TAK" || s == u"TRUE" || s == u"1" || s == u"Y" || s == u"YES") return true;
  if (s == u"N" || s == u"NIE" || s == u"FALSE" || s == u"0" || s == u"F" || s == u"NO") return false;
  return std::nullopt;
}

QDate parseDate(const QString& s) {
  const QString t = s.trimmed();
  // The first ten characters are tried as year-month-day with dashes, then as day.month.year with
  // dots.
  QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
  if (!d.isValid()) d = QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy"));
  return d;
}

QTime parseTime(const QString& s) {
  const QString t = s.trimmed();
  for (const char* f : {"hh:mm:ss.zzz", "hh:mm:ss", "hh:mm"}) {
    const QTime x = QTime::fromString(t, QLatin1String(f));
    if (x.isValid()) return x;
  }
  return {};
}

QDateTime parseDateTime(const QString& s) {
  const QString t = s.trimmed();
  const QDate d = parseDate(t);
  if (!d.isValid()) return {};
  // A text no longer than a date means midnight; otherwise the time starts after the one separator
  // character at index 10.
  if (t.size() <= 10) return QDateTime(d, QTime(0, 0));
  const QTime tm = parseTime(t.mid(11));
  if (!tm.isValid()) return {};
  return QDateTime(d, tm);
}

}  // namespace

// Compares in three passes. The first compares weights, ignoring case and putting Polish letters
// after their base letters. Then the shorter text comes first. If still equal and case matters,
// raw code units decide. "abc" < "ABD" because c weighs less than d. "ab" > "AB" case-sensitively,
// since 'a' (97) is above 'A' (65).
int compareText(QStringView a, QStringView b, bool caseInsensitive) {
  const qsizetype n = std::min(a.size(), b.size());
  const char16_t* pa = a.utf16();
  const char16_t* pb = b.utf16();
  for (qsizetype i = 0; i < n; ++i) {
    if (pa[i] == pb[i]) continue;
    const quint32 wa = weight(pa[i]);
    const quint32 wb = weight(pb[i]);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  // A text that is a prefix of another sorts first: "ab" < "abc".
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  if (caseInsensitive) return 0;
  for (qsizetype i = 0; i < n; ++i)
    if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
  return 0;
}

QVariant convertValue(FieldType type, const QVariant& v, bool* ok) {
  *ok = true;
  if (isNullValue(v)) return {};
  const bool isText = v.typeId() == QMetaType::QString;
  // Blank text put into a non-text field gives null with ok still true; "  " into Integer is null,
  // not an error.
  if (isText && !isTextType(type) && v.toString().trimmed().isEmpty()) return {};
  switch (type) {
    case FieldType::String:
    // A non-text value put into a text field takes its variantText form, so true becomes "True".
    case FieldType::Memo: return isText ? v : QVariant(variantText(v));
    case FieldType::SmallInt:
    case FieldType::Integer: {
      const auto x = toInteger(v);
      const qint64 lo = type == FieldType::SmallInt ? -32768 : std::numeric_limits<int>::min();
      const qint64 hi = type == FieldType::SmallInt ? 32767 : std::numeric_limits<int>::max();
      // Out-of-range values fail: 40000 into SmallInt sets ok to false, while text "1 000" gives
      // 1000.
      if (!x || *x < lo || *x > hi) break;
      return int(*x);
    }
    case FieldType::BigInt: {
      const auto x = toInteger(v);
      if (!x) break;
      return qlonglong(*x);
    }
    case FieldType::Float: {
      const auto x = toReal(v);
      if (!x) break;
      return *x;
    }
    case FieldType::Currency: {
      const auto x = toCurrency(v);
      if (!x) break;
      return QVariant::fromValue(*x);
    }
    case FieldType::Boolean: {
      const auto x = toBool(v);
      if (!x) break;
      return *x;
    }
    case FieldType::Date: {
      QDate d;
      if (v.typeId() == QMetaType::QDate) d = v.toDate();
      else if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime().date();
      else d = parseDate(v.toString());
      if (!d.isValid()) break;
      return d;
    }
    case FieldType::Time: {
      QTime t;
      if (v.typeId() == QMetaType::QTime) t = v.toTime();
      else if (v.typeId() == QMetaType::QDateTime) t = v.toDateTime().time();
      else t = parseTime(v.toString());
      if (!t.isValid()) break;
      return t;
    }
    case FieldType::DateTime: {
      QDateTime t;
      if (v.typeId() == QMetaType::QDateTime) t = v.toDateTime();
      else if (v.typeId() == QMetaType::QDate) t = QDateTime(v.toDate(), QTime(0, 0));
      else t = parseDateTime(v.toString());
      if (!t.isValid()) break;
      return t;
    }
    case FieldType::Blob:
    case FieldType::Bytes:
      if (v.typeId() == QMetaType::QByteArray) return v;
      // Text put into a byte field is encoded as CP1250.
      return Cp1250::encode(v.toString());
    // Unknown passes the value through unchanged.
    case FieldType::Unknown: return v;
  }
  *ok = false;
  return {};
}

int compareValues(FieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive) {
  const bool na = isNullValue(a), nb = isNullValue(b);
  // Expects canonical values of type; a null sorts before any value and equals another null.
  if (na || nb) return na == nb ? 0 : na ? -1 : 1;
  switch (type) {
    case FieldType::String:
    case FieldType::Memo: return compareText(a.toString(), b.toString(), caseInsensitive);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
    // Booleans order as 0 and 1, so false comes first.
    case FieldType::Boolean: return cmp(a.toLongLong(), b.toLongLong());
    case FieldType::Float: return cmp(a.toDouble(), b.toDouble());
    case FieldType::Currency: return cmp(a.value<Currency>().raw(), b.value<Currency>().raw());
    case FieldType::Date: return cmp(a.toDate().toJulianDay(), b.toDate().toJulianDay());
    case FieldType::Time: return cmp(a.toTime().msecsSinceStartOfDay(), b.toTime().msecsSinceStartOfDay());
    case FieldType::DateTime: return a.toDateTime() < b.toDateTime() ? -1 : b.toDateTime() < a.toDateTime() ? 1 : 0;
    case FieldType::Blob:
    case FieldType::Bytes: return sign(qint64(a.toByteArray().compare(b.toByteArray())));
    case FieldType::Unknown: break;
  }
  // Unknown compares as text.
  return compareText(a.toString(), b.toString(), caseInsensitive);
}

namespace detail {

void RowLayout::reset(std::vector<FieldType> types) {
  types_ = std::move(types);
  // The bitmap needs one bit per field and is rounded up to whole 8-byte words so the slots stay
  // 8-aligned: 10 fields need 2 bytes, giving 8; 70 fields need 9, giving 16.
  headerBytes_ = ((types_.size() + 7) / 8 + 7) / 8 * 8;
}

// The first pass sizes the variable area and the second fills it. Both must apply the same
// alignment so the sizes agree.
std::unique_ptr<std::byte[]> RowLayout::pack(const std::vector<QVariant>& values) const {
  const size_t n = types_.size();
  size_t var = 0;
  for (size_t i = 0; i < n; ++i) {
    const QVariant& v = values[i];
    if (!v.isValid() || v.isNull()) continue;
    if (isTextType(types_[i])) {
      // Text starts at an even offset so its UTF-16 units are 2-byte aligned from varBase.
      var = (var + 1) & ~size_t(1);
      var += size_t(v.toString().size()) * 2;
    } else if (isBytesType(types_[i])) {
      var += size_t(v.toByteArray().size());
    }
  }
  const size_t total = headerBytes_ + n * 8 + var;
  auto block = std::make_unique_for_overwrite<std::byte[]>(total);
  std::byte* base = block.get();
  // Only the bitmap is cleared here, because the loop below writes every slot.
  std::memset(base, 0, headerBytes_);
  std::byte* varBase = base + headerBytes_ + n * 8;
  size_t off = 0;
  for (size_t i = 0; i < n; ++i) {
    std::byte* slot = base + headerBytes_ + i * 8;
    const QVariant& v = values[i];
    if (!v.isValid() || v.isNull()) {
      // Slot i's null bit is bit i % 8 of byte i / 8; slot 10 uses bit 2 of byte 1.
      base[i / 8] |= std::byte(1u << (i % 8));
      std::memset(slot, 0, 8);
      continue;
    }
    qint64 x = 0;
    switch (types_[i]) {
      case FieldType::String:
      case FieldType::Memo: {
        off = (off + 1) & ~size_t(1);
        const QString s = v.toString();
        std::memcpy(varBase + off, s.constData(), size_t(s.size()) * 2);
        // The slot holds the offset into the variable area and the length, in UTF-16 units for
        // text and in bytes for byte arrays.
        const quint32 parts[2] = {quint32(off), quint32(s.size())};
        std::memcpy(slot, parts, 8);
        off += size_t(s.size()) * 2;
        continue;
      }
      case FieldType::Blob:
      case FieldType::Bytes: {
        const QByteArray b = v.toByteArray();
        std::memcpy(varBase + off, b.constData(), size_t(b.size()));
        const quint32 parts[2] = {quint32(off), quint32(b.size())};
        std::memcpy(slot, parts, 8);
        off += size_t(b.size());
        continue;
      }
      case FieldType::Float: {
        const double d = v.toDouble();
        std::memcpy(slot, &d, 8);
        continue;
      }
      case FieldType::Currency: x = v.value<Currency>().raw(); break;
      case FieldType::Boolean: x = v.toBool() ? 1 : 0; break;
      case FieldType::Date: x = v.toDate().toJulianDay(); break;
      case FieldType::Time: x = v.toTime().msecsSinceStartOfDay(); break;
      case FieldType::DateTime: {
        const QDateTime t = v.toDateTime();
        x = t.date().toJulianDay() * kMsPerDay + t.time().msecsSinceStartOfDay();
        break;
      }
      // SmallInt, Integer, BigInt and Unknown are stored as their integer value.
      default: x = v.toLongLong(); break;
    }
    std::memcpy(slot, &x, 8);
  }
  return block;
}

void RowLayout::unpack(const std::byte* row, std::vector<QVariant>& out) const {
  out.resize(types_.size());
  for (int i = 0; i < size(); ++i) out[size_t(i)] = value(row, i);
}

bool RowLayout::isNull(const std::byte* row, int slot) const {
  return (std::to_integer<unsigned>(row[slot / 8]) >> (slot % 8)) & 1u;
}

qint64 RowLayout::integer(const std::byte* row, int slot) const {
  qint64 x;
  std::memcpy(&x, slotPtr(row, slot), 8);
  return x;
}

double RowLayout::real(const std::byte* row, int slot) const {
  double x;
  std::memcpy(&x, slotPtr(row, slot), 8);
  return x;
}

QStringView RowLayout::text(const std::byte* row, int slot) const {
  quint32 parts[2];
  std::memcpy(parts, slotPtr(row, slot), 8);
  // Offsets count from the start of the variable area, which follows the header and all slots.
  const std::byte* p = row + headerBytes_ + types_.size() * 8 + parts[0];
  return QStringView(reinterpret_cast<const char16_t*>(p), qsizetype(parts[1]));
}

QByteArrayView RowLayout::bytes(const std::byte* row, int slot) const {
  quint32 parts[2];
  std::memcpy(parts, slotPtr(row, slot), 8);
  const std::byte* p = row + headerBytes_ + types_.size() * 8 + parts[0];
  return QByteArrayView(p, qsizetype(parts[1]));
}

QVariant RowLayout::value(const std::byte* row, int slot) const {
  if (isNull(row, slot)) return {};
  // Read before the switch; for text and byte fields the slot holds offset and length, and this
  // value goes unused.
  const qint64 x = integer(row, slot);
  switch (types_[size_t(slot)]) {
    case FieldType::String:
    case FieldType::Memo: return text(row, slot).toString();
    case FieldType::Blob:
    case FieldType::Bytes: return bytes(row, slot).toByteArray();
    case FieldType::Float: return real(row, slot);
    case FieldType::Currency: return QVariant::fromValue(Currency::fromRaw(x));
    case FieldType::Boolean: return x != 0;
    case FieldType::Date: return QDate::fromJulianDay(x);
    case FieldType::Time: return QTime::fromMSecsSinceStartOfDay(int(x));
    case FieldType::DateTime: {
      // Floor division keeps times before Julian day 0 right: x = -1 gives day -1 and ms 86399999.
      qint64 day = x / kMsPerDay, ms = x % kMsPerDay;
      if (ms < 0) {
        ms += kMsPerDay;
        --day;
      }
      return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
    }
    case FieldType::BigInt: return qlonglong(x);
    case FieldType::SmallInt:
    case FieldType::Integer: return int(x);
    case FieldType::Unknown: break;
  }
  return {};
}

// Nulls come first. Every type without its own case compares the packed integer, whose encodings
// order like the values.
int RowLayout::compare(const std::byte* a, const std::byte* b, int slot, bool ci) const {
  const bool na = isNull(a, slot), nb = isNull(b, slot);
  if (na || nb) return na == nb ? 0 : na ? -1 : 1;
  switch (types_[size_t(slot)]) {
    case FieldType::String:
    case FieldType::Memo: return compareText(text(a, slot), text(b, slot), ci);
    case FieldType::Blob:
    case FieldType::Bytes: return sign(qint64(bytes(a, slot).compare(bytes(b, slot))));
    case FieldType::Float: return cmp(real(a, slot), real(b, slot));
    default: return cmp(integer(a, slot), integer(b, slot));
  }
}

// v must be canonical for the slot's type. With prefix, the cell is cut to v's length and compared
// ignoring case: cell "Kowalski" against "kow" gives 0.
int RowLayout::compareTo(const std::byte* row, int slot, const QVariant& v, bool ci, bool prefix) const {
  const bool na = isNull(row, slot), nb = !v.isValid() || v.isNull();
  if (na || nb) return na == nb ? 0 : na ? -1 : 1;
  const FieldType t = types_[size_t(slot)];
  switch (t) {
    case FieldType::String:
    case FieldType::Memo: {
      const QString s = v.toString();
      QStringView cell = text(row, slot);
      if (prefix) return compareText(cell.left(s.size()), s, true);
      return compareText(cell, s, ci);
    }
    case FieldType::Blob:
    case FieldType::Bytes: return sign(qint64(bytes(row, slot).compare(QByteArrayView(v.toByteArray()))));
    case FieldType::Float: return cmp(real(row, slot), v.toDouble());
    case FieldType::Currency: return cmp(integer(row, slot), v.value<Currency>().raw());
    case FieldType::Boolean: return cmp(integer(row, slot), qint64(v.toBool() ? 1 : 0));
    case FieldType::Date: return cmp(integer(row, slot), v.toDate().toJulianDay());
    case FieldType::Time: return cmp(integer(row, slot), qint64(v.toTime().msecsSinceStartOfDay()));
    case FieldType::DateTime: {
      const QDateTime d = v.toDateTime();
      return cmp(integer(row, slot), qint64(d.date().toJulianDay() * kMsPerDay + d.time().msecsSinceStartOfDay()));
    }
    default: return cmp(integer(row, slot), v.toLongLong());
  }
}

bool RowLayout::matches(const std::byte* row, int slot, const QVariant& v, bool ci, bool prefix) const {
  const FieldType t = types_[size_t(slot)];
  if (isTextType(t) && v.isValid() && !v.isNull() && !isNull(row, slot)) {
    const QString s = v.toString();
    const QStringView cell = text(row, slot);
    const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A case-insensitive prefix matches if either Qt's case-insensitive startsWith or
    // compareText's weighting accepts it.
    if (prefix) return cell.startsWith(s, cs) || (ci && compareText(cell.left(s.size()), s, true) == 0);
    return ci ? compareText(cell, s, true) == 0 : cell == s;
  }
  return compareTo(row, slot, v, ci, false) == 0;
}

int KeyIndex::compareRows(const Row* a, const Row* b) const {
  for (const KeyPart& p : parts_) {
    int c = layout_.compare(a->data.get(), b->data.get(), p.slot, ci_);
    if (c) return p.descending ? -c : c;
  }
  // Equal keys are ordered by seq, so insertion order is kept and no two rows tie. lower_bound in
  // remove can therefore land on the row itself.
  return cmp(a->seq, b->seq);
}

void KeyIndex::sortEntries() {
  std::sort(entries_.begin(), entries_.end(), [this](const Row* a, const Row* b) { return compareRows(a, b) < 0; });
}

void KeyIndex::insert(Row* row) {
  // An index that is not built takes no entries.
  if (!built_) return;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), row,
                             [this](const Row* a, const Row* b) { return compareRows(a, b) < 0; });
  entries_.insert(it, row);
}

void KeyIndex::remove(Row* row) {
  if (!built_) return;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), row,
                             [this](const Row* a, const Row* b) { return compareRows(a, b) < 0; });
  for (; it != entries_.end(); ++it)
    if (*it == row) {
      entries_.erase(it);
      return;
    }
  // not where the key says: the data changed behind the index; find it anyway
  auto any = std::find(entries_.begin(), entries_.end(), row);
  if (any != entries_.end()) entries_.erase(any);
}

// Compares keys only, without seq. lower_bound finds the first row with an equal key, and the
// first such row other than self (the row being edited, or null for an insert) is returned.
Row* KeyIndex::duplicateOf(const std::byte* data, const Row* self) const {
  auto keyCmp = [this](const std::byte* a, const std::byte* b) {
    for (const KeyPart& p : parts_) {
      int c = layout_.compare(a, b, p.slot, ci_);
      if (c) return p.descending ? -c : c;
    }
    return 0;
  };
  auto it = std::lower_bound(entries_.begin(), entries_.end(), data,
                             [&](const Row* e, const std::byte* d) { return keyCmp(e->data.get(), d) < 0; });
  for (; it != entries_.end() && keyCmp((*it)->data.get(), data) == 0; ++it)
    if (*it != self) return *it;
  return nullptr;
}

// Entries are sorted, so equal keys are neighbours. Nulls compare equal, so two null keys count as
// a duplicate.
Row* KeyIndex::firstDuplicate() const {
  for (size_t i = 1; i < entries_.size(); ++i) {
    bool same = true;
    for (const KeyPart& p : parts_)
      if (layout_.compare(entries_[i - 1]->data.get(), entries_[i]->data.get(), p.slot, ci_) != 0) {
        same = false;
        break;
      }
    if (same) return entries_[i];
  }
  return nullptr;
}

std::pair<std::vector<Row*>::const_iterator, std::vector<Row*>::const_iterator> KeyIndex::range(
    const std::vector<QVariant>& values, bool prefix) const {
  // values needs one value per compared key part. With prefix, the key is cut after its first text
  // part, which matches as a prefix. For a key of (NAME, CITY), only NAME is compared.
  size_t count = parts_.size();
  if (prefix) {
    for (size_t i = 0; i < parts_.size(); ++i) {
      const FieldType t = layout_.type(parts_[i].slot);
      if (t == FieldType::String || t == FieldType::Memo) {
        count = i + 1;
        break;
      }
    }
  }
  auto keyCmp = [&](const Row* e) {
    for (size_t i = 0; i < count; ++i) {
      const KeyPart& p = parts_[i];
      const FieldType t = layout_.type(p.slot);
      const bool pre = prefix && (t == FieldType::String || t == FieldType::Memo);
      int c = layout_.compareTo(e->data.get(), p.slot, values[i], ci_ || pre, pre);
      if (c) return p.descending ? -c : c;
    }
    return 0;
  };
  // The two partition points bound the entries equal to the key. This also holds when the
  // comparison ignores case on a case-sensitive index, because compareText orders by weight before
  // case, so texts equal ignoring case sit together.
  auto lo = std::partition_point(entries_.begin(), entries_.end(), [&](const Row* e) { return keyCmp(e) < 0; });
  auto hi = std::partition_point(lo, entries_.cend(), [&](const Row* e) { return keyCmp(e) <= 0; });
  return {lo, hi};
}

}  // namespace detail
}  // namespace db
