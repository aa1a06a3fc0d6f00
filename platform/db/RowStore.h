#pragma once
// Internal to the dataset layer: compact rows, text order and key indexes. Features use Dataset,
// Field, SqlQuery and MemTable; no header of platform/db and nothing outside it includes this.
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "platform/db/FieldType.h"

namespace db {

// Text order of the datasets: letters compare by the Polish alphabet (a ą b c ć ... z ź ż) with
// case folded; ties are broken by the exact characters unless caseInsensitive.
int compareText(QStringView a, QStringView b, bool caseInsensitive);

namespace detail {

// One stored row. The data block holds, in one allocation, the null bits, one 8-byte slot per
// data field and the text and byte contents; a row being inserted has no block yet.
struct Row {
  std::unique_ptr<std::byte[]> data;
  double seq = 0;     // natural order (order of loading, insert before, append)
  int viewPos = -1;   // position among the visible rows, -1 when hidden; may be stale (see Dataset)
  bool deleted = false;
};

class RowLayout {
 public:
  void reset(std::vector<FieldType> types);
  int size() const { return int(types_.size()); }
  FieldType type(int slot) const { return types_[size_t(slot)]; }

  // values: canonical, one per slot
  std::unique_ptr<std::byte[]> pack(const std::vector<QVariant>& values) const;
  void unpack(const std::byte* row, std::vector<QVariant>& out) const;

  bool isNull(const std::byte* row, int slot) const;
  QVariant value(const std::byte* row, int slot) const;
  QStringView text(const std::byte* row, int slot) const;
  QByteArrayView bytes(const std::byte* row, int slot) const;
  qint64 integer(const std::byte* row, int slot) const;
  double real(const std::byte* row, int slot) const;

  int compare(const std::byte* a, const std::byte* b, int slot, bool caseInsensitive) const;
  // prefix: a text cell matches when it begins with the value (case folded, exact letters are
  // checked by matches()).
  int compareTo(const std::byte* row, int slot, const QVariant& value, bool caseInsensitive, bool prefix) const;
  bool matches(const std::byte* row, int slot, const QVariant& value, bool caseInsensitive, bool prefix) const;

 private:
  const std::byte* slotPtr(const std::byte* row, int slot) const { return row + headerBytes_ + size_t(slot) * 8; }
  std::vector<FieldType> types_;
  size_t headerBytes_ = 0;
};

// One part of a key: a data slot and its direction.
struct KeyPart {
  int slot = 0;
  bool descending = false;
};

// Rows ordered by a key, then by natural order. Kept up to date by the dataset once built.
class KeyIndex {
 public:
  KeyIndex(const RowLayout& layout, std::vector<KeyPart> parts, bool caseInsensitive, bool unique)
      : layout_(layout), parts_(std::move(parts)), ci_(caseInsensitive), unique_(unique) {}

  const std::vector<KeyPart>& parts() const { return parts_; }
  bool caseInsensitive() const { return ci_; }
  bool unique() const { return unique_; }
  bool built() const { return built_; }
  void invalidate() {
    built_ = false;
    entries_.clear();
  }
  template <class Rows>
  void build(const Rows& rows) {
    entries_.clear();
    for (auto& r : rows)
      if (!r.deleted && r.data) entries_.push_back(const_cast<Row*>(&r));
    sortEntries();
    built_ = true;
  }
  void insert(Row* row);
  void remove(Row* row);  // by the row's current data
  // Another row with the same key as data (null equals null), or nullptr.
  Row* duplicateOf(const std::byte* data, const Row* self) const;
  // Two rows with the same key (after build), or nullptr.
  Row* firstDuplicate() const;
  // Rows whose key equals the values; with prefix the text parts up to the first one are
  // compared as beginnings (the caller checks every part with RowLayout::matches).
  std::pair<std::vector<Row*>::const_iterator, std::vector<Row*>::const_iterator> range(
      const std::vector<QVariant>& values, bool prefix) const;
  int compareRows(const Row* a, const Row* b) const;
  long long lastUse = 0;

 private:
  void sortEntries();
  const RowLayout& layout_;
  std::vector<KeyPart> parts_;
  bool ci_;
  bool unique_;
  bool built_ = false;
  std::vector<Row*> entries_;
};

// The stored rows of a dataset and their layout. A deque keeps the rows where they are, since the
// view, the indexes and bookmarks point at them.
struct RowStore {
  RowLayout layout;
  std::deque<Row> rows;
};

}  // namespace detail
}  // namespace db
