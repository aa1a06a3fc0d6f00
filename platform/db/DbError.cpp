/*
 * Classifies database failures by the status codes they carry: each predicate asks hasCode for one
 * or more Firebird error codes, so the answer does not depend on the message text or the server's
 * language. The argument list, filled after construction through setArguments, supplies the names
 * and values that the not-null check, the exception accessors and namesObject read.
 */
#include "platform/db/DbError.h"

#include <ibase.h>

namespace db {

DbError::DbError(QVector<long> gdsCodes, int sqlCode, QString sqlState, QString text)
    : AppError(text, QStringLiteral("EDatabaseError")),
      gds_(std::move(gdsCodes)),
      sqlCode_(sqlCode),
      sqlState_(std::move(sqlState)),
      text_(std::move(text)) {}

// Errors of this layer carry no codes, so every classifier returns false for them.
DbError::DbError(const QString& text) : AppError(text, QStringLiteral("EDatabaseError")), text_(text) {}

bool DbError::isUniqueViolation() const { return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup); }

bool DbError::isLockConflict() const {
  return hasCode(isc_lock_conflict) || hasCode(isc_deadlock) || hasCode(isc_update_conflict) ||
         hasCode(isc_lock_timeout);
}

bool DbError::isLostConnection() const {
  for (long c : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection, isc_conn_lost,
                 isc_att_shutdown, isc_shutdown, isc_bad_db_handle})
    if (hasCode(c)) return true;
  return false;
}

bool DbError::isForeignKeyViolation() const { return hasCode(isc_foreign_key); }

bool DbError::isUserException() const { return hasCode(isc_except) || hasCode(isc_except2); }

bool DbError::isNotNullViolation() const {
  // "validation error for column X, value "*** null ***"": the value the database names
  return hasCode(isc_not_valid) && args_.contains(QStringLiteral("*** null ***"));
}

// The exception's name comes first among the texts, its message next.
QString DbError::exceptionName() const { return isUserException() ? args_.value(0) : QString(); }
// Empty when the exception carried fewer than two texts, since value() gives a default string for
// a missing index.
QString DbError::exceptionMessage() const { return isUserException() ? args_.value(1) : QString(); }

// Compares whole texts only, so a name that appears inside a longer argument does not match.
bool DbError::namesObject(const QString& name) const {
  for (const QString& a : args_)
    if (a.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace db
