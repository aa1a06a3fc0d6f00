#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Services.h"
#include "platform/testing/TestDatabase.h"

using kxtest::DbTest;

// The rebuild through backup and restore keeps every row and the generators; a restore never
// overwrites a database unless told to, and a missing backup is an error, not an empty base.
TEST_F(DbTest, BackupAndRestoreThroughTheServicesRebuildTheDatabase) {
  conn_->execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(20))"));
  conn_->execute(QStringLiteral("CREATE GENERATOR GEN_T"));
  conn_->commit();
  for (int i = 1; i <= 300; ++i)
    conn_->execute(QStringLiteral("INSERT INTO T VALUES (:I, :N)"),
                   {{QStringLiteral("I"), i}, {QStringLiteral("N"), QStringLiteral("żółć %1").arg(i)}});
  conn_->execute(QStringLiteral("SET GENERATOR GEN_T TO 77"));
  conn_->commit();
  conn_->close();

  QTemporaryDir dir;
  const QString kopia = dir.filePath(QStringLiteral("t.fbk"));
  db::backupDatabase(db_->params(), kopia);
  ASSERT_TRUE(QFile::exists(kopia));
  db::ConnectParams nowa = kxtest::embeddedParams(dir.filePath(QStringLiteral("nowa.fdb")));
  db::restoreDatabase(kopia, nowa, false);

  db::Connection c;
  c.open(nowa);
  EXPECT_EQ(c.value(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 300);
  EXPECT_EQ(c.value(QStringLiteral("SELECT NAZWA FROM T WHERE ID = 42")).toString(), QStringLiteral("żółć 42"));
  EXPECT_EQ(c.value(QStringLiteral("SELECT GEN_ID(GEN_T, 0) FROM RDB$DATABASE")).toInt(), 77);
  c.close();

  EXPECT_THROW(db::restoreDatabase(kopia, nowa, false), db::DbError);
  db::restoreDatabase(kopia, nowa, true);
  EXPECT_THROW(db::restoreDatabase(dir.filePath(QStringLiteral("brak.fbk")),
                                   kxtest::embeddedParams(dir.filePath(QStringLiteral("x.fdb"))), false),
               db::DbError);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.fdb"))));
}

// A test database is written without forced writes; the setting turns them on and off in the
// file, so a later attachment sees it.
TEST_F(DbTest, ForcedWritesFollowTheSettingInTheFile) {
  const QString tryb = QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE");
  EXPECT_EQ(conn_->value(tryb).toInt(), 0);
  conn_->close();
  db_->setForcedWrites(true);
  conn_->open(db_->params());
  EXPECT_EQ(conn_->value(tryb).toInt(), 1);
  conn_->close();
  db::setForcedWrites(db_->params(), false);
  conn_->open(db_->params());
  EXPECT_EQ(conn_->value(tryb).toInt(), 0);
}
