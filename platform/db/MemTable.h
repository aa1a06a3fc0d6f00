#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/Dataset.h"

namespace db {

// A table held in memory only, with fields defined at run time and named indexes. Closing it
// drops its rows. Keyed locate and lookup search an index (a declared one with the same fields,
// or one the table builds for the purpose), never the rows one by one.
class MemTable : public Dataset {
 public:
  struct IndexDef {
    QString name;
    QString fields;  // "A;B"
    bool unique = false;
    bool descending = false;
    bool caseInsensitive = false;
  };

  MemTable() = default;

  // While closed.
  Field& addField(const QString& name, FieldType type, int size = 0, bool required = false);

  // A unique index refuses a post that repeats its key (a DbError with isUniqueViolation());
  // nulls count as equal values.
  void addIndex(const IndexDef& def);
  void addIndex(const QString& name, const QString& fields, bool unique = false, bool descending = false);
  void deleteIndex(const QString& name);
  QStringList indexNames() const;
  // The index whose order the rows are shown in; empty = the order they were added in.
  // Setting it clears the sort fields, setting sort fields overrides it.
  void setIndexName(const QString& name);
  const QString& indexName() const { return indexName_; }

  // Deletes every row without events.
  void emptyTable();
  // Appends the visible rows of the source (its fields of the same names; others stay null),
  // without events. With copyStructure the table is first closed and given the source's fields
  // (calculated and lookup ones become data fields). All or nothing: a repeated unique key or a
  // value of a wrong type adds no row and throws DbError.
  void loadFromDataset(Dataset& source, bool copyStructure = false);

 protected:
  void doOpen() override;
  void doPost(const detail::Row* existing, const std::vector<QVariant>& oldValues,
              std::vector<QVariant>& values) override;
  void doDelete(const detail::Row*, const std::vector<QVariant>&) override {}

 private:
  int indexId(const QString& name) const;
  void declare(const IndexDef& def);

  std::vector<IndexDef> defs_;
  std::vector<int> ids_;  // key index of each definition while open
  QString indexName_;
};

}  // namespace db
