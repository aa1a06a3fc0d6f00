/*
 * Maps the exchange file's type names to memory-table field types in both directions, and searches
 * a read-only memory-mapped file for byte patterns. Both type lookups scan the same table in
 * order, so the first matching entry wins. A TSeekInXMLFile returns nothing from FindPattern or
 * ReadBetween until SetFileName has mapped a file. Close drops the mapping, and it runs before
 * each new mapping and on destruction. Unless CaseSensitive is set, FindPattern compares bytes
 * through a lower-case table built from CP1250.
 */
#include "korvex/exchange/XMLDatasetUtils.h"

#include <QFileInfo>
#include <array>

#include "platform/db/Field.h"
#include "platform/sys/AppError.h"
#include "platform/sys/Cp1250.h"

namespace XMLDatasetUtils {

namespace {
struct NazwaTypu {
  const char* nazwa;
  db::FieldType typ;
};

// Names of the file that the memory tables hold, with the type they are read into. The first
// entry of a type is the name it is written under.
const NazwaTypu NazwyTypow[] = {
    {"string", db::FieldType::String},     {"smallint", db::FieldType::SmallInt},
    {"integer", db::FieldType::Integer},   {"largeint", db::FieldType::BigInt},
    {"float", db::FieldType::Float},       {"currency", db::FieldType::Currency},
    {"boolean", db::FieldType::Boolean},   {"date", db::FieldType::Date},
    {"time", db::FieldType::Time},         {"datetime", db::FieldType::DateTime},
    {"memo", db::FieldType::Memo},         {"blob", db::FieldType::Blob},
    {"bytes", db::FieldType::Bytes},       {"word", db::FieldType::Integer},
    {"autoinc", db::FieldType::Integer},   {"bcd", db::FieldType::Currency},
    {"fixedchar", db::FieldType::String},  {"widestring", db::FieldType::String},
    {"varbytes", db::FieldType::Bytes},    {"fmtmemo", db::FieldType::Memo},
    {"graphic", db::FieldType::Blob},      {"paradoxole", db::FieldType::Blob},
    {"dbaseole", db::FieldType::Blob},     {"typedbinary", db::FieldType::Blob},
};
}  // namespace

// Returns the first entry of the type, so Integer is written as "integer" and never as "word" or
// "autoinc". A type with no entry, such as Unknown, gives "unknown", which is not in the table and
// so reads back as Unknown.
QString FieldTypeName(db::FieldType type) {
  for (const auto& n : NazwyTypow)
    if (n.typ == type) return QString::fromLatin1(n.nazwa);
  return QStringLiteral("unknown");
}

QString FieldTypeName(const db::Field& field) { return FieldTypeName(field.type()); }

// The match ignores case, so "WORD" and "Word" both give Integer. Only exact whole names match; a
// name that merely shares a prefix, such as "int", gives Unknown.
db::FieldType FieldTypeFromName(const QString& name) {
  for (const auto& n : NazwyTypow)
    if (name.compare(QLatin1String(n.nazwa), Qt::CaseInsensitive) == 0) return n.typ;
  return db::FieldType::Unknown;
}

}  // namespace XMLDatasetUtils

namespace {
// Lower case of every byte in the installation's code page, built once.
const std::array<uchar, 256>& MaleLitery() {
  // The table is built on the first call through a static local, which C++11 initializes once even
  // across threads. Each byte is decoded from CP1250, lower-cased and encoded back; a byte whose
  // lower case does not encode to exactly one byte maps to itself.
  static const std::array<uchar, 256> tabela = [] {
    std::array<uchar, 256> t{};
    for (int b = 0; b < 256; ++b) {
      const char c = char(b);
      const QByteArray male = Cp1250::encode(Cp1250::decode(&c, 1).toLower());
      t[size_t(b)] = male.size() == 1 ? uchar(male[0]) : uchar(b);
    }
    return t;
  }();
  return tabela;
}
}  // namespace

void TSeekInXMLFile::SetFileName(const QString& fileName) {
  // Closing first means a failed open leaves no mapping of the previous file behind.
  Close();
  if (fileName.isEmpty()) throw AppError(QStringLiteral("No FileName Given..."));
  if (!QFileInfo::exists(fileName)) throw AppError(fileName + QStringLiteral("\rDoes NOT Exist..."));
  file_.setFileName(fileName);
  if (!file_.open(QIODevice::ReadOnly)) throw AppError(fileName + QStringLiteral("\rCould NOT be Opened For Reading..."));
  const qint64 rozmiar = file_.size();
  // A zero-byte file is never mapped, so an empty file fails here with the MapFile message, as the
  // tests expect.
  uchar* p = rozmiar > 0 ? file_.map(0, rozmiar) : nullptr;
  if (!p) {
    file_.close();
    throw AppError(QStringLiteral("MapFile Could not be opened."));
  }
  data_ = p;
  size_ = qsizetype(rozmiar);
  fileName_ = fileName;
}

void TSeekInXMLFile::Close() {
  // QFile::map hands out a non-const pointer; the const_cast gives unmap the pointer it returned.
  if (data_) file_.unmap(const_cast<uchar*>(data_));
  data_ = nullptr;
  size_ = 0;
  if (file_.isOpen()) file_.close();
}

// Horspool search. Every byte shifts by m by default, and each pattern byte except the last shifts
// by its distance from the end. For "<row>" that gives '<' 4, 'r' 3, 'o' 2 and 'w' 1; '>' keeps 5.
// Windows are compared right to left.
qsizetype TSeekInXMLFile::FindPattern(const QByteArray& pattern, qsizetype from, qsizetype to) const {
  const qsizetype m = pattern.size();
  if (!data_ || m == 0) return -1;
  if (from < 0) from = 0;
  if (to > size_) to = size_;
  // The match must end by to: "<row>" at position 3 ends at 8, so the range 0 to 7 finds nothing.
  if (from >= to || to - from < m) return -1;
  const auto& male = MaleLitery();
  // Folding both the pattern and the data through the same table makes the search case-insensitive
  // on both sides.
  auto zn = [&](uchar b) { return CaseSensitive ? b : male[b]; };
  QByteArray wzor(m, Qt::Uninitialized);
  for (qsizetype i = 0; i < m; ++i) wzor[i] = char(zn(uchar(pattern[i])));
  std::array<qsizetype, 256> przesuniecie;
  przesuniecie.fill(m);
  for (qsizetype i = 0; i + 1 < m; ++i) przesuniecie[uchar(wzor[i])] = m - 1 - i;
  qsizetype i = from;
  while (i + m <= to) {
    qsizetype j = m - 1;
    while (j >= 0 && zn(data_[i + j]) == uchar(wzor[j])) --j;
    if (j < 0) return i;
    // The shift is taken from the last byte of the current window, also folded.
    i += przesuniecie[zn(data_[i + m - 1])];
  }
  return -1;
}

QByteArray TSeekInXMLFile::ReadBetween(qsizetype from, qsizetype to) const {
  if (!data_) return {};
  // Both ends are exclusive: ReadBetween(2, 8) returns bytes 3 to 7. A start below zero is clamped
  // to the first byte, and an end past the file is clamped to its size.
  from = std::max<qsizetype>(from + 1, 0);
  to = std::min(to, size_);
  if (from >= to) return {};
  return QByteArray(reinterpret_cast<const char*>(data_ + from), to - from);
}
