/*
 * An in-memory Dataset whose named indexes live in two vectors. defs_ holds the definitions at all
 * times; ids_ holds, at the same positions, the key index built for each one while the table is
 * open. doOpen rebuilds ids_ from defs_, so indexes added while closed cost nothing until opening.
 * doPost rejects a row that would repeat a unique key, and loadFromDataset appends rows in bulk,
 * removing them all again on any failure.
 */
#include "platform/db/MemTable.h"

#include <ibase.h>

#include "platform/db/DbError.h"
#include "platform/db/RowStore.h"

namespace db {

namespace {

// Carries the unique-key error code from ibase.h with the SQL codes, so the error can be told
// apart from other DbErrors by its code as well as by its text.
DbError uniqueViolation(const QString& prefix, const QString& index) {
  return DbError(QVector<long>{isc_unique_key_violation}, -803, QStringLiteral("23000"),
                 prefix + QStringLiteral("Naruszenie unikalności indeksu \"%1\": taki klucz już istnieje.").arg(index));
}

}  // namespace

Field& MemTable::addField(const QString& name, FieldType type, int size, bool required) {
  // The row layout is fixed when the table opens (layoutFields in doOpen), so fields can be added
  // only while it is closed.
  if (isActive()) throw DbError(errorPrefix() + QStringLiteral("Nie można dodać pola do otwartej tabeli."));
  if (findField(name)) throw DbError(errorPrefix() + QStringLiteral("Pole '%1' już istnieje.").arg(name));
  Field& f = defineDataField(name, type, size, false);
  f.setRequired(required);
  return f;
}

int MemTable::indexId(const QString& name) const {
  // A linear, case-insensitive search. While the table is open, the position found indexes both
  // defs_ and ids_.
  for (size_t i = 0; i < defs_.size(); ++i)
    if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

void MemTable::declare(const IndexDef& def) {
  // Appends, so ids_ stays in step with defs_ only when definitions are declared in defs_ order.
  ids_.push_back(addKeyIndex(fieldList(def.fields), def.descending, def.caseInsensitive, def.unique));
}

void MemTable::addIndex(const IndexDef& def) {
  if (def.name.isEmpty() || indexId(def.name) >= 0)
    throw DbError(errorPrefix() + QStringLiteral("Indeks \"%1\" już istnieje lub nie ma nazwy.").arg(def.name));
  fieldList(def.fields);  // every field must exist
  // While closed, only the definition is stored. While open, the index is built now and checked
  // against the existing rows. On a repeated key it is dropped again and the definition is not
  // kept, so defs_ and ids_ keep the same length.
  if (isActive()) {
    checkBrowseMode();
    declare(def);
    if (def.unique && keyIndex(ids_.back())->firstDuplicate()) {
      dropKeyIndex(ids_.back());
      ids_.pop_back();
      throw uniqueViolation(errorPrefix(), def.name);
    }
  }
  defs_.push_back(def);
}

void MemTable::addIndex(const QString& name, const QString& fields, bool unique, bool descending) {
  addIndex(IndexDef{name, fields, unique, descending, false});
}

void MemTable::deleteIndex(const QString& name) {
  const int i = indexId(name);
  // An unknown name is ignored.
  if (i < 0) return;
  if (isActive()) {
    dropKeyIndex(ids_[size_t(i)]);
    ids_.erase(ids_.begin() + i);
  }
  defs_.erase(defs_.begin() + i);
  // If the current index is deleted, the view falls back to insertion order.
  if (indexName_.compare(name, Qt::CaseInsensitive) == 0) setIndexName(QString());
}

QStringList MemTable::indexNames() const {
  QStringList out;
  for (const IndexDef& d : defs_) out << d.name;
  return out;
}

void MemTable::setIndexName(const QString& name) {
  const int i = name.isEmpty() ? -1 : indexId(name);
  if (!name.isEmpty() && i < 0) throw DbError(errorPrefix() + QStringLiteral("Nie ma indeksu \"%1\".").arg(name));
  // While closed, the name is only remembered; doOpen applies it.
  if (!isActive()) {
    indexName_ = name;
    return;
  }
  checkBrowseMode();
  indexName_ = name;
  // Sort fields would otherwise take precedence over the index, so they are cleared first.
  if (!sortFields().isEmpty()) Dataset::setSortFields(QString());
  setViewIndex(i < 0 ? -1 : ids_[size_t(i)]);
  // The view is rebuilt in the new order with the current row kept current.
  rebuildView(currentRowPtr(), currentRow());
  notify(DataEvent::DataSetChanged);
}

void MemTable::doOpen() {
  bool anyData = false;
  // At least one data field is needed to lay out a row.
  for (int i = 0; i < fieldCount(); ++i) anyData = anyData || field(i).kind() == FieldKind::Data;
  if (!anyData) throw DbError(errorPrefix() + QStringLiteral("Tabela w pamięci nie ma pól."));
  layoutFields();
  ids_.clear();
  // Rebuilt in defs_ order, so ids_[i] is the key index of defs_[i].
  for (const IndexDef& d : defs_) declare(d);
  const int i = indexName_.isEmpty() ? -1 : indexId(indexName_);
  setViewIndex(i < 0 ? -1 : ids_[size_t(i)]);
}

void MemTable::doPost(const detail::Row* existing, const std::vector<QVariant>&, std::vector<QVariant>& values) {
  std::unique_ptr<std::byte[]> data;
  for (size_t i = 0; i < defs_.size(); ++i) {
    if (!defs_[i].unique) continue;
    // The row is packed at most once, and only when some unique index exists. duplicateOf skips
    // existing, so posting an edited row whose key did not change passes.
    if (!data) data = layout().pack(values);
    if (keyIndex(ids_[i])->duplicateOf(data.get(), existing)) throw uniqueViolation(errorPrefix(), defs_[i].name);
  }
}

void MemTable::emptyTable() {
  checkActive();
  // Any pending edit or insert is cancelled before the rows are cleared.
  if (isEditing()) cancel();
  clearRows();
  rebuildView(nullptr, 0);
  notify(DataEvent::DataSetChanged);
}

void MemTable::loadFromDataset(Dataset& source, bool copyStructure) {
  if (copyStructure) {
    close();
    clearFields();
    for (int i = 0; i < source.fieldCount(); ++i) {
      const Field& s = source.field(i);
      // The table was closed just above, so addField accepts the new fields, each defined as a
      // data field whatever kind the source field had.
      Field& f = addField(s.name(), s.type(), s.size());
      f.setDisplayLabel(s.displayLabel());
      f.setDisplayFormat(s.displayFormat());
      f.setEditFormat(s.editFormat());
      f.setVisible(s.isVisible());
    }
  }
  if (!isActive()) open();
  checkBrowseMode();
  std::vector<std::pair<int, Field*>> map;
  for (int i = 0; i < fieldCount(); ++i) {
    Field& f = field(i);
    if (f.kind() != FieldKind::Data) continue;
    // Source fields are matched by name to data fields only. values is reused for every row, and
    // slots without a source field are never written, so they stay null.
    if (Field* s = source.findField(f.name())) map.emplace_back(slotOf(f), s);
  }
  const size_t before = storedRows();
  std::vector<QVariant> values(size_t(layout().size()));
  try {
    for (int r = 0; r < source.rowCount(); ++r) {
      RowContext ctx(source, r);
      for (const auto& [slot, src] : map) {
        bool ok = false;
        values[size_t(slot)] = convertValue(layout().type(slot), src->value(), &ok);
        if (!ok)
          throw DbError(errorPrefix() + QStringLiteral("Wartość pola '%1' nie pasuje do tabeli.").arg(src->name()));
      }
      loadRow(values);
    }
    // Uniqueness is checked once after all rows are in, on the sorted indexes, rather than row by
    // row.
    invalidateIndexes();
    for (size_t i = 0; i < defs_.size(); ++i)
      if (defs_[i].unique && keyIndex(ids_[i])->firstDuplicate()) throw uniqueViolation(errorPrefix(), defs_[i].name);
  } catch (...) {
    // On any failure, every row added since before is discarded, so the table is back to its
    // earlier rows.
    discardRowsFrom(before);
    notify(DataEvent::DataSetChanged);
    throw;
  }
  rebuildView(nullptr, 0);
  notify(DataEvent::DataSetChanged);
}

}  // namespace db
