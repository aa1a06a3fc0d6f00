#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <map>
#include <memory>
#include <vector>

#include "platform/db/Dataset.h"

namespace db {

class Connection;
class Statement;
class Transaction;

// The statements through which a query stores its rows. In each, :FIELD is the field's new
// value and :OLD_FIELD the value the row had when it was read (null for a new row). An insert or
// modify with RETURNING hands the returned columns back to the fields of the same names;
// refreshSql (a select) rereads the posted row into the fields after every post.
class UpdateSql {
 public:
  QString insertSql;
  QString modifySql;
  QString deleteSql;
  QString refreshSql;
};

// A select on a connection whose rows are all read into memory when it opens, so that a commit
// never closes it. Rows are stored through an UpdateSql, or through statements generated for
// one table (setUpdateTable, or the select's only table and its primary key when neither is
// given). Text columns of type CHAR come without their trailing blanks. Like a Statement, a
// query must not outlive its connection; after a new attachment it prepares its text again.
class SqlQuery : public Dataset {
 public:
  // tra: nullptr = the connection's default transaction.
  explicit SqlQuery(Connection& conn, Transaction* tra = nullptr);
  ~SqlQuery() override;

  Connection& connection() const { return *conn_; }
  void setConnection(Connection& conn);  // closes the query
  Transaction* transaction() const { return tra_; }
  void setTransaction(Transaction* tra);

  // The source text as written (%MACROS% and all); it also becomes the working text. Changing
  // a text closes the query; parameter values whose names remain are kept.
  void setSql(const QString& sql);
  const QString& sql() const { return sourceSql_; }
  // The text that runs. The macro layer builds it from the source before open; the source stays.
  void setWorkingSql(const QString& sql);
  const QString& workingSql() const { return workingSql_; }

  // Named parameters (:NAME) of the working text, upper case.
  const QStringList& paramNames() const { return paramNames_; }
  bool hasParam(const QString& name) const;
  // DbError for a name the text does not have. Takes effect at the next open or refresh.
  void setParam(const QString& name, const QVariant& value);
  QVariant param(const QString& name) const;
  void clearParams();

  void setUpdateObject(UpdateSql* update) { update_ = update; }
  UpdateSql* updateObject() const { return update_; }
  // Statements generated for one table (a plain identifier): a new row gets the fields whose
  // columns come from it (read-only fields not); a changed row only the columns changed since it
  // was read, and only while the stored row still holds the values read of those columns (found
  // by the key fields' old values); otherwise the post fails with a lock conflict and the row
  // stays in edit. Keys and defaults the database assigns come back into the fields.
  void setUpdateTable(const QString& table, const QString& keyFields);
  const QString& updateTable() const { return updateTable_; }

  // Runs the working text as a statement without rows; returns the number of rows changed.
  qint64 execSql();
  qint64 rowsAffected() const { return rowsAffected_; }

 protected:
  void doOpen() override;
  void doRefresh() override;
  void doPost(const detail::Row* existing, const std::vector<QVariant>& oldValues, std::vector<QVariant>& values) override;
  void doDelete(const detail::Row* row, const std::vector<QVariant>& values) override;
  void masterChanged() override;
  bool usesMasterParams() const override { return master_ && masterFieldsText_.isEmpty(); }

 private:
  struct Column {
    int slot;
    bool trim;
    QString relation;
    QString origin;
  };
  struct Generated {
    QString table;
    std::vector<int> keySlots;
    std::vector<int> writeSlots;
    std::vector<QString> writeColumns;  // quoted, one per write slot
    std::vector<bool> writeIsKey;
    QString firstKeyColumn;  // quoted
    std::vector<int> returnSlots;
    QString keyWhere, returning;
    QString insertSql, deleteSql;
  };

  void parseParams();
  void bindParams(Statement& st);
  QVariantMap masterParamValues() const;
  void fetchRows();
  Statement& cached(const QString& sql);
  void bindRow(Statement& st, const std::vector<QVariant>& values, const std::vector<QVariant>& oldValues);
  void takeReturned(Statement& st, std::vector<QVariant>& values);
  const Generated& generated();
  // The update of the columns changed since the row was read, found by its key and the read
  // values of those columns; parameters :V<i> new values, :O<i> read values, :K<i> keys.
  QString updateSql(const Generated& g, const std::vector<int>& changed) const;
  QStringList primaryKey(const QString& table);
  void resetStatements();

  Connection* conn_;
  Transaction* tra_;
  QString sourceSql_;
  QString workingSql_;
  QStringList paramNames_;
  QVariantMap params_;  // upper-case names
  QVariantMap lastMasterParams_;
  UpdateSql* update_ = nullptr;
  QString updateTable_;
  QString updateKeys_;
  std::unique_ptr<Generated> generated_;
  std::unique_ptr<Statement> select_;
  std::map<QString, std::unique_ptr<Statement>> statements_;
  std::vector<Column> columns_;
  qint64 rowsAffected_ = -1;
};

// A query whose rows cannot be changed.
class ReadOnlySqlQuery : public SqlQuery {
 public:
  explicit ReadOnlySqlQuery(Connection& conn, Transaction* tra = nullptr) : SqlQuery(conn, tra) { setReadOnly(true); }
};

}  // namespace db
