#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "platform/db/FieldType.h"

namespace db {

class Connection;
class Transaction;

struct ColumnInfo {
  QString name;      // alias as the select list gives it
  QString relation;  // table, when the column comes straight from one
  QString field;     // column of that table
  FieldType type = FieldType::Unknown;
  int sqlType = 0;   // Firebird SQL_* code without the null bit
  int subType = 0;
  int scale = 0;     // negative for NUMERIC/DECIMAL
  int length = 0;    // bytes in the message (characters for WIN1250 text)
  int charset = 0;
  bool nullable = true;
};

enum class StatementKind { Select, SelectForUpdate, Insert, Update, Delete, Ddl, ExecProcedure, Other };

// A prepared SQL statement with named parameters (:NAME, case-insensitive; a name may occur
// several times) and, for selects, a forward cursor. Values are bound, never pasted into the text.
class Statement {
 public:
  explicit Statement(Connection& conn, Transaction* tra = nullptr);
  Statement(Connection& conn, const QString& sql, Transaction* tra = nullptr);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // nullptr: the connection's default transaction.
  void setTransaction(Transaction* tra);
  Transaction& transaction() const;
  Connection& connection() const { return conn_; }

  void prepare(const QString& sql);
  bool isPrepared() const;
  const QString& sql() const { return sql_; }
  StatementKind kind() const;

  QStringList paramNames() const;  // distinct, upper case, in order of first occurrence
  bool hasParam(const QString& name) const;
  // Throws DbError for a name the statement does not have.
  void setParam(const QString& name, const QVariant& value);
  // By the position of the parameter occurrence (0-based); for '?' placeholders.
  void setParamAt(int position, const QVariant& value);
  void setParams(const QVariantMap& values);
  void clearParams();
  QVariant param(const QString& name) const;

  // Runs the statement. A select opens its cursor (read rows with next()); a statement that
  // returns one row (RETURNING, EXECUTE PROCEDURE) has it current at once and next() returns
  // it once as well.
  void execute();
  bool next();
  void close();  // closes an open cursor
  bool isOpen() const;
  qint64 rowsAffected() const;

  int columnCount() const;
  const ColumnInfo& column(int i) const;
  const std::vector<ColumnInfo>& columns() const;
  int columnIndex(const QString& name) const;  // -1 when absent; case-insensitive
  bool isNull(int i) const;
  QVariant value(int i) const;
  QVariant value(const QString& name) const;  // throws DbError for an unknown column

 private:
  friend class Connection;
  friend class Transaction;
  struct Impl;

  // The transaction ended or the connection went away.
  void cursorEnded();
  void invalidate();

  Connection& conn_;
  Transaction* tra_ = nullptr;
  QString sql_;
  std::unique_ptr<Impl> d_;
};

}  // namespace db
