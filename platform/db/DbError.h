#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

#include "platform/sys/AppError.h"

namespace db {

// A failure reported by the database. Callers classify it by its codes, never by its text.
class DbError : public AppError {
 public:
  DbError(QVector<long> gdsCodes, int sqlCode, QString sqlState, QString text);
  // An error of this layer itself (bad parameter name, closed connection...).
  explicit DbError(const QString& text);

  const QVector<long>& gdsCodes() const { return gds_; }
  long gdsCode() const { return gds_.isEmpty() ? 0 : gds_.first(); }
  bool hasCode(long code) const { return gds_.contains(code); }
  int sqlCode() const { return sqlCode_; }
  const QString& sqlState() const { return sqlState_; }
  // The database's own text, without place tags added on the way up.
  const QString& text() const { return text_; }
  // The texts the database put into the error, in its order: names of the constraint, index,
  // column, table or exception concerned, and values.
  const QStringList& arguments() const { return args_; }
  void setArguments(QStringList arguments) { args_ = std::move(arguments); }
  // The error names this database object (a constraint, an index, an exception), in any case.
  bool namesObject(const QString& name) const;

  // Duplicate value of a primary key, unique constraint or unique index.
  bool isUniqueViolation() const;
  // The row is locked or was changed by another transaction (no-wait conflict, deadlock).
  bool isLockConflict() const;
  // The connection to the database is gone; only a new attachment helps.
  bool isLostConnection() const;
  bool isForeignKeyViolation() const;
  // A user-defined exception raised by a procedure or trigger (EXCEPTION statement).
  bool isUserException() const;
  // The name and the message of a user-defined exception; empty for other errors.
  QString exceptionName() const;
  QString exceptionMessage() const;
  // A column that requires a value was given none (NOT NULL).
  bool isNotNullViolation() const;

 private:
  QVector<long> gds_;
  int sqlCode_ = 0;
  QString sqlState_;
  QString text_;
  QStringList args_;
};

}  // namespace db
