/*
 * A dataset backed by a Firebird SELECT. It prepares the working SQL, turns the result columns
 * into data fields and fetches rows, binding parameters from the master dataset's fields or from
 * its own values. Edits are written back in one of two ways: through the user-given statements in
 * update_, or through INSERT, UPDATE and DELETE generated once from the select's single source
 * table and its key. Generated updates set only the changed columns and compare the old values of
 * non-key columns, so a row changed or deleted by another attachment affects no rows and raises an
 * update-conflict DbError. Prepared write statements are cached by their text and dropped together
 * with the select.
 */
#include "platform/db/SqlQuery.h"

#include <ibase.h>

#include <QRegularExpression>
#include <algorithm>
#include <QSet>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/FbClient.h"
#include "platform/db/RowStore.h"
#include "platform/db/SqlText.h"
#include "platform/db/Statement.h"

namespace db {

using detail::Row;

namespace {

QString quoted(const QString& identifier) { return SqlText::quotedIdentifier(identifier); }

// Text of the conflict error thrown by doPost when a generated UPDATE affects no rows.
const QString kChangedMeanwhile = QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!");

// Whether a field still holds the value it was read with (canonical values of one type).
bool sameValue(const QVariant& a, const QVariant& b) {
  // A null equals only a null, so a field that was null and is still null counts as unchanged.
  const bool an = isNullValue(a), bn = isNullValue(b);
  if (an || bn) return an == bn;
  return a == b;
}

QString rtrim(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] == u' ') --n;
  // Only trailing spaces are removed: "AB  " becomes "AB". A string without them is returned as it
  // is.
  return n == s.size() ? s : s.left(n);
}

}  // namespace

SqlQuery::SqlQuery(Connection& conn, Transaction* tra) : conn_(&conn), tra_(tra) {}

SqlQuery::~SqlQuery() = default;

// Prepared statements belong to one connection and transaction, so both setters below drop them.
void SqlQuery::resetStatements() {
  select_.reset();
  statements_.clear();
}

void SqlQuery::setConnection(Connection& conn) {
  if (&conn == conn_) return;
  close();
  resetStatements();
  conn_ = &conn;
}

void SqlQuery::setTransaction(Transaction* tra) {
  if (tra == tra_) return;
  close();
  resetStatements();
  tra_ = tra;
}

void SqlQuery::setSql(const QString& sql) {
  close();
  sourceSql_ = sql;
  workingSql_ = sql;
  generated_.reset();
  parseParams();
}

void SqlQuery::setWorkingSql(const QString& sql) {
  close();
  workingSql_ = sql;
  generated_.reset();
  parseParams();
}

// Names keep their first-occurrence order without duplicates. Values of names still in the SQL are
// kept, the others are dropped. Example: values for A and B, new SQL uses B and C, so B keeps its
// value, C is null and A is gone.
void SqlQuery::parseParams() {
  paramNames_.clear();
  for (const QString& n : SqlText::parseParams(workingSql_).occurrences)
    if (!n.isEmpty() && !paramNames_.contains(n)) paramNames_ << n;
  QVariantMap kept;
  for (const QString& n : paramNames_) kept.insert(n, params_.value(n));
  params_ = kept;
}

// Names are trimmed and upper-cased on every access, so setParam(" id ") and param("ID") reach the
// same entry.
bool SqlQuery::hasParam(const QString& name) const { return paramNames_.contains(name.trimmed().toUpper()); }

void SqlQuery::setParam(const QString& name, const QVariant& value) {
  const QString n = name.trimmed().toUpper();
  // Only names found in the SQL are accepted, since bindParams binds nothing else.
  if (!paramNames_.contains(n))
    throw DbError(errorPrefix() + QStringLiteral("Nie znaleziono parametru \"%1\" w zapytaniu.").arg(name));
  params_.insert(n, value);
}

QVariant SqlQuery::param(const QString& name) const { return params_.value(name.trimmed().toUpper()); }

void SqlQuery::clearParams() {
  // The names stay; only their values become null.
  for (auto it = params_.begin(); it != params_.end(); ++it) it.value() = QVariant();
}

void SqlQuery::setUpdateTable(const QString& table, const QString& keyFields) {
  // Only plain unquoted identifiers are accepted. An empty name means the table is taken from the
  // select's columns in generated().
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  if (!table.isEmpty() && !plain.match(table).hasMatch())
    throw DbError(errorPrefix() + QStringLiteral("Niepoprawna nazwa tabeli \"%1\".").arg(table));
  updateTable_ = table.toUpper();
  updateKeys_ = keyFields;
  if (!keyFields.isEmpty()) setKeyFields(keyFields);
  // The next write regenerates its statements for the new table and keys.
  generated_.reset();
}

QVariantMap SqlQuery::masterParamValues() const {
  QVariantMap out;
  // Only parameters named like a master field are taken from the master; with the master closed or
  // without a current row they are null.
  if (!usesMasterParams()) return out;
  const bool live = master_->isActive() && master_->currentRow() >= 0;
  for (const QString& n : paramNames_)
    if (Field* f = master_->findField(n)) out.insert(n, live ? f->value() : QVariant());
  return out;
}

void SqlQuery::bindParams(Statement& st) {
  const QVariantMap fromMaster = masterParamValues();
  // A master value overrides the query's own value of the same name. The values used are
  // remembered so masterChanged can tell whether a reopen is needed.
  for (const QString& n : paramNames_) st.setParam(n, fromMaster.contains(n) ? fromMaster.value(n) : params_.value(n));
  lastMasterParams_ = fromMaster;
}

void SqlQuery::doOpen() {
  if (workingSql_.trimmed().isEmpty()) throw DbError(errorPrefix() + QStringLiteral("Brak treści zapytania."));
  // Re-prepared when the text changed or the statement is no longer prepared, and the generated
  // write statements are dropped with it.
  if (!select_ || select_->sql() != workingSql_ || !select_->isPrepared()) {
    // also after a new attachment: the columns may have changed with the schema
    if (!select_) select_ = std::make_unique<Statement>(*conn_, tra_);
    select_->prepare(workingSql_);
    generated_.reset();
  }
  if (select_->columnCount() == 0) throw DbError(errorPrefix() + QStringLiteral("Polecenie nie zwraca wierszy."));

  // fields from the columns; a second column of the same name becomes NAME_1
  const std::vector<ColumnInfo>& cols = select_->columns();
  QStringList names;
  QSet<QString> used;
  for (const ColumnInfo& c : cols) {
    QString n = c.name.isEmpty() ? QStringLiteral("COLUMN") : c.name;
    // Names are compared without case: columns "Id" and "ID" give fields Id and ID_1, and a third
    // gives ID_2.
    for (int k = 1; used.contains(n.toUpper()); ++k) n = QStringLiteral("%1_%2").arg(c.name).arg(k);
    used.insert(n.toUpper());
    names << n;
  }
  // Fields defined beforehand must still appear in the result, unless they were created
  // automatically.
  for (int i = 0; i < fieldCount(); ++i) {
    Field& f = field(i);
    if (f.kind() == FieldKind::Data && !used.contains(f.name().toUpper()) && !isAutoCreated(f))
      throw DbError(errorPrefix() + QStringLiteral("Nie znaleziono pola '%1' w wyniku zapytania.").arg(f.name()));
  }
  removeAutoFields(names);
  std::vector<Field*> colFields;
  for (size_t i = 0; i < cols.size(); ++i) {
    const ColumnInfo& c = cols[i];
    int size = 0;
    // The byte length is turned into characters by dividing by the largest character size: 4 for
    // UTF-8, 3 for FSS, so 40 bytes in UTF-8 give 10.
    if (c.type == FieldType::String || c.type == FieldType::Bytes) {
      size = c.length;
      if (unsigned(c.charset) == fb::kCharsetUtf8) size /= 4;
      else if (unsigned(c.charset) == fb::kCharsetFss) size /= 3;
    }
    colFields.push_back(&defineDataField(names[qsizetype(i)], c.type, size, true));
  }
  layoutFields();
  columns_.clear();
  // Each entry maps a result column to its slot. CHAR columns, except octets, are trimmed because
  // the engine pads them with spaces. The source relation and column are kept for generated().
  for (size_t i = 0; i < cols.size(); ++i)
    columns_.push_back({slotOf(*colFields[i]), cols[i].sqlType == SQL_TEXT && unsigned(cols[i].charset) != fb::kCharsetOctets,
                        cols[i].relation, cols[i].field});
  fetchRows();
}

void SqlQuery::fetchRows() {
  bindParams(*select_);
  select_->execute();
  // One vector is reused for all rows; each row overwrites every column slot before loadRow.
  std::vector<QVariant> values(size_t(layout().size()));
  const int n = int(columns_.size());
  // The cursor is closed whether fetching ends normally or throws.
  try {
    while (select_->next()) {
      for (int i = 0; i < n; ++i) {
        const Column& c = columns_[size_t(i)];
        QVariant v = select_->value(i);
        if (c.trim && !v.isNull()) v = rtrim(v.toString());
        values[size_t(c.slot)] = std::move(v);
      }
      loadRow(values);
    }
  } catch (...) {
    select_->close();
    throw;
  }
  select_->close();
}

// Reruns the select with the current parameters, then rebuilds the view.
void SqlQuery::doRefresh() {
  clearRows();
  fetchRows();
  rebuildView(nullptr, 0);
}

void SqlQuery::masterChanged() {
  if (!usesMasterParams()) {
    Dataset::masterChanged();
    return;
  }
  // When the master's values compare equal to those last bound, the open rows are left untouched.
  if (!isActive() || masterParamValues() == lastMasterParams_) return;
  checkBrowseMode();
  ControlsDisabled quiet(*this);
  close();
  open();
}

qint64 SqlQuery::execSql() {
  if (workingSql_.trimmed().isEmpty()) throw DbError(errorPrefix() + QStringLiteral("Brak treści zapytania."));
  Statement& st = cached(workingSql_);
  bindParams(st);
  st.execute();
  rowsAffected_ = st.rowsAffected();
  st.close();
  return rowsAffected_;
}

// The cache is keyed by exact text, so each distinct generated UPDATE (one per set of changed
// columns) is prepared once and reused.
Statement& SqlQuery::cached(const QString& sql) {
  auto it = statements_.find(sql);
  if (it == statements_.end()) {
    auto st = std::make_unique<Statement>(*conn_, tra_);
    st->prepare(sql);
    it = statements_.emplace(sql, std::move(st)).first;
  }
  return *it->second;
}

// Each parameter resolves in order: a data field of that name (new value), then OLD_ plus a data
// field (value when read), then a query parameter. Any other name throws.
void SqlQuery::bindRow(Statement& st, const std::vector<QVariant>& values, const std::vector<QVariant>& oldValues) {
  for (const QString& n : st.paramNames()) {
    Field* f = findField(n);
    if (f && f->kind() == FieldKind::Data) {
      st.setParam(n, values[size_t(slotOf(*f))]);
      continue;
    }
    if (n.startsWith(QLatin1String("OLD_"))) {
      f = findField(n.mid(4));
      if (f && f->kind() == FieldKind::Data) {
        st.setParam(n, oldValues[size_t(slotOf(*f))]);
        continue;
      }
    }
    if (params_.contains(n)) {
      st.setParam(n, params_.value(n));
      continue;
    }
    throw DbError(errorPrefix() + QStringLiteral("Nieznany parametr :%1 polecenia zapisu zmian.").arg(n));
  }
}

// Returned columns are matched to data fields by name. A value that does not convert to the
// field's type leaves the field as it was.
void SqlQuery::takeReturned(Statement& st, std::vector<QVariant>& values) {
  for (int i = 0; i < st.columnCount(); ++i) {
    Field* f = findField(st.column(i).name);
    if (!f || f->kind() != FieldKind::Data) continue;
    QVariant v = st.value(i);
    if (st.column(i).sqlType == SQL_TEXT && unsigned(st.column(i).charset) != fb::kCharsetOctets && !v.isNull()) v = rtrim(v.toString());
    bool ok = false;
    v = convertValue(f->type(), v, &ok);
    if (ok) values[size_t(slotOf(*f))] = v;
  }
}

// The primary key columns are read in index order, in the query's own transaction.
QStringList SqlQuery::primaryKey(const QString& table) {
  Statement st(*conn_,
               QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                              "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                              "WHERE C.RDB$RELATION_NAME = :T AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                              "ORDER BY S.RDB$FIELD_POSITION"),
               tra_);
  st.setParam(QStringLiteral("T"), table);
  st.execute();
  QStringList out;
  while (st.next()) out << st.value(0).toString();
  return out;
}

// Built at the first write and cached until setSql, setWorkingSql, setUpdateTable or a new prepare
// resets it.
const SqlQuery::Generated& SqlQuery::generated() {
  if (generated_) return *generated_;
  auto g = std::make_unique<Generated>();
  const auto noStatements = [this] {
    return DbError(errorPrefix() + QStringLiteral("Zapytanie nie ma poleceń zapisu zmian."));
  };
  g->table = updateTable_;
  // Columns without a relation (expressions) are ignored; columns from two different tables leave
  // nothing to write to.
  if (g->table.isEmpty()) {
    // the select's only table
    for (const Column& c : columns_) {
      if (c.relation.isEmpty()) continue;
      if (g->table.isEmpty()) g->table = c.relation;
      else if (g->table != c.relation) throw noStatements();
    }
    if (g->table.isEmpty()) throw noStatements();
  }
  // Finds the result column of that slot that comes directly from a column of the write table.
  auto columnOf = [&](int slot) -> const Column* {
    for (const Column& c : columns_)
      if (c.slot == slot && c.relation == g->table && !c.origin.isEmpty()) return &c;
    return nullptr;
  };
  QStringList keyNames;
  // Explicit key fields are used only together with an explicit table; otherwise the table's
  // primary key is used.
  if (!updateTable_.isEmpty() && !updateKeys_.isEmpty()) {
    for (Field* f : fieldList(updateKeys_)) {
      if (f->kind() != FieldKind::Data || !columnOf(slotOf(*f)))
        throw DbError(errorPrefix() + QStringLiteral("Pole klucza '%1' nie pochodzi z tabeli %2.").arg(f->name(), g->table));
      g->keySlots.push_back(slotOf(*f));
    }
  } else {
    for (const QString& k : primaryKey(g->table)) {
      int slot = -1;
      for (const Column& c : columns_)
        if (c.relation == g->table && c.origin == k) slot = c.slot;
      // Every primary key column must be in the result, or no statements can be generated.
      if (slot < 0) throw noStatements();
      g->keySlots.push_back(slot);
    }
    if (g->keySlots.empty()) throw noStatements();
  }
  QStringList cols, vals, rets, where;
  // Every column of the table is returned. Read-only fields are not written but are still
  // refreshed through RETURNING. V parameters are numbered by their write position.
  for (const Column& c : columns_) {
    if (c.relation != g->table || c.origin.isEmpty()) continue;
    g->returnSlots.push_back(c.slot);
    rets << quoted(c.origin);
    const Field* f = nullptr;
    for (int i = 0; i < fieldCount(); ++i)
      if (field(i).kind() == FieldKind::Data && slotOf(field(i)) == c.slot) f = &field(i);
    if (f && f->isReadOnly()) continue;
    const QString p = QStringLiteral(":V%1").arg(g->writeSlots.size());
    g->writeSlots.push_back(c.slot);
    g->writeColumns.push_back(quoted(c.origin));
    g->writeIsKey.push_back(std::find(g->keySlots.begin(), g->keySlots.end(), c.slot) != g->keySlots.end());
    cols << quoted(c.origin);
    vals << p;
  }
  // K parameters follow the key order; doPost binds them with the old values, so a row whose key
  // was edited is still found.
  for (size_t i = 0; i < g->keySlots.size(); ++i)
    where << quoted(columnOf(g->keySlots[i])->origin) + QStringLiteral(" = :K%1").arg(i);
  g->firstKeyColumn = quoted(columnOf(g->keySlots.front())->origin);
  // The table name is quoted only now, after the checks above have compared it with the unquoted
  // relation names.
  g->table = quoted(g->table);
  g->keyWhere = where.join(QStringLiteral(" AND "));
  g->returning = QStringLiteral(" RETURNING ") + rets.join(QStringLiteral(", "));
  g->insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(g->table, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", "))) + g->returning;
  g->deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(g->table, g->keyWhere);
  generated_ = std::move(g);
  return *generated_;
}

// Example: columns "A" (key), "B" and "C", only B changed, giving UPDATE T SET "B" = :V1 WHERE "A"
// = :K0 AND "B" IS NOT DISTINCT FROM :O1 RETURNING "A", "B", "C".
QString SqlQuery::updateSql(const Generated& g, const std::vector<int>& changed) const {
  QStringList sets, where{g.keyWhere};
  for (int i : changed) {
    const QString& c = g.writeColumns[size_t(i)];
    sets << QStringLiteral("%1 = :V%2").arg(c).arg(i);
    // the key columns are compared by the key already
    if (!g.writeIsKey[size_t(i)]) where << QStringLiteral("%1 IS NOT DISTINCT FROM :O%2").arg(c).arg(i);
  }
  if (sets.isEmpty()) {
    // nothing changed: the row is still written (its triggers run, it is locked as before), and a
    // row deleted meanwhile is found missing; a key column only when there is no other
    QString c = g.firstKeyColumn;
    for (size_t i = 0; i < g.writeSlots.size(); ++i)
      if (!g.writeIsKey[i]) {
        c = g.writeColumns[i];
        break;
      }
    sets << c + QStringLiteral(" = ") + c;
  }
  return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(g.table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))) +
         g.returning;
}

void SqlQuery::doPost(const Row* existing, const std::vector<QVariant>& oldValues, std::vector<QVariant>& values) {
  // With user statements, a missing text for the needed case throws. Returned columns and the
  // refresh statement then update the values.
  if (update_) {
    const QString& text = existing ? update_->modifySql : update_->insertSql;
    if (text.trimmed().isEmpty())
      throw DbError(errorPrefix() + (existing ? QStringLiteral("Brak polecenia zapisu zmienionego rekordu.")
                                              : QStringLiteral("Brak polecenia zapisu nowego rekordu.")));
    Statement& st = cached(text);
    bindRow(st, values, oldValues);
    st.execute();
    if (st.columnCount() > 0 && st.next()) takeReturned(st, values);
    st.close();
    if (!update_->refreshSql.trimmed().isEmpty()) {
      Statement& rs = cached(update_->refreshSql);
      bindRow(rs, values, oldValues);
      rs.execute();
      if (rs.next()) takeReturned(rs, values);
      rs.close();
    }
    return;
  }
  const Generated& g = generated();
  std::vector<int> changed;
  // For an update, only columns whose value differs from the one read are collected; an insert
  // writes every column.
  if (existing)
    for (size_t i = 0; i < g.writeSlots.size(); ++i) {
      const size_t s = size_t(g.writeSlots[i]);
      if (!sameValue(values[s], oldValues[s])) changed.push_back(int(i));
    }
  Statement& st = cached(existing ? updateSql(g, changed) : g.insertSql);
  if (existing) {
    for (int i : changed) {
      const size_t s = size_t(g.writeSlots[size_t(i)]);
      st.setParam(QStringLiteral("V%1").arg(i), values[s]);
      if (!g.writeIsKey[size_t(i)]) st.setParam(QStringLiteral("O%1").arg(i), oldValues[s]);
    }
    for (size_t i = 0; i < g.keySlots.size(); ++i) st.setParam(QStringLiteral("K%1").arg(i), oldValues[size_t(g.keySlots[i])]);
  } else {
    for (size_t i = 0; i < g.writeSlots.size(); ++i) st.setParam(QStringLiteral("V%1").arg(i), values[size_t(g.writeSlots[i])]);
  }
  st.execute();
  if (existing && st.rowsAffected() == 0) {
    // another attachment changed what this user changed, or deleted the row, since it was read
    st.close();
    // It carries isc_update_conflict, so callers testing the codes see a conflict; its text has no
    // error prefix.
    throw DbError(QVector<long>{isc_update_conflict}, -913, QStringLiteral("40001"), kChangedMeanwhile);
  }
  // RETURNING columns arrive in returnSlots order. CHAR values are trimmed, as they are when
  // fetched.
  if (st.next()) {
    for (size_t i = 0; i < g.returnSlots.size(); ++i) {
      QVariant v = st.value(int(i));
      if (st.column(int(i)).sqlType == SQL_TEXT && unsigned(st.column(int(i)).charset) != fb::kCharsetOctets && !v.isNull())
        v = rtrim(v.toString());
      values[size_t(g.returnSlots[i])] = v;
    }
  }
  st.close();
}

void SqlQuery::doDelete(const Row*, const std::vector<QVariant>& values) {
  if (update_) {
    if (update_->deleteSql.trimmed().isEmpty())
      throw DbError(errorPrefix() + QStringLiteral("Brak polecenia usunięcia rekordu."));
    Statement& st = cached(update_->deleteSql);
    // The row's values are bound both as field values and as their OLD_ versions.
    bindRow(st, values, values);
    st.execute();
    return;
  }
  const Generated& g = generated();
  Statement& st = cached(g.deleteSql);
  // The row is found by the key values it holds.
  for (size_t i = 0; i < g.keySlots.size(); ++i) st.setParam(QStringLiteral("K%1").arg(i), values[size_t(g.keySlots[i])]);
  st.execute();
}

}  // namespace db
