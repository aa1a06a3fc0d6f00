#pragma once
#include <QString>

#include "platform/db/Connection.h"

namespace db {

// Firebird's own backup and restore through its services API, for the embedded engine (empty
// host) and for a server alike. A restore writes every page anew, so leftovers of an interrupted
// transaction that the engine's checks do not see are gone from the restored database.
// Errors come out as DbError.

// Writes a backup of the database to the file (a path as the engine sees it).
void backupDatabase(const ConnectParams& database, const QString& backupFile);
// Restores the backup into the database of the params; an existing file is replaced only when
// replace is true.
void restoreDatabase(const QString& backupFile, const ConnectParams& database, bool replace);
// Turns the database's forced (synchronous) writes on or off; it is kept in the file's header.
void setForcedWrites(const ConnectParams& database, bool on);

}  // namespace db
