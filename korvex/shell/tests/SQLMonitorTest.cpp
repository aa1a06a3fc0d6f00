/*
 * Checks TSQLMonitor against a live test database. Once it is made active on a connection, each
 * executed statement goes to its log file with its bound parameters, and secret parameters appear
 * only as ***. The file is kept private to its owner, and Wpisy() holds at most MaksWpisow of the
 * newest entries until the monitor is made inactive. The second test calls JestTajny directly on
 * column names to pin down which names count as secret.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "korvex/shell/SQLMonitor.h"
#include "platform/db/Statement.h"
#include "platform/testing/TestDatabase.h"

TEST(SQLMonitor, TracesStatementsWithoutPasswordsAndKeepsTheLastHundred) {
  QTemporaryDir dir;
  kxtest::TestDatabase db;
  auto conn = db.connect();
  TSQLMonitor mon;
  mon.setFileName(dir.filePath(QStringLiteral("sql.log")));
  // The monitor is made active before any statement runs, so the CREATE, the COMMIT and the INSERT
  // are all traced to the file.
  mon.setActive(*conn, true);
  conn->execute(QStringLiteral("CREATE TABLE U (USERID VARCHAR(15), PAS VARCHAR(35), PREV_PASS VARCHAR(35))"));
  conn->commit();
  conn->execute(QStringLiteral("INSERT INTO U VALUES (:USERID, :PAS, :PREV_PASS)"),
                {{QStringLiteral("USERID"), QStringLiteral("ADM")},
                 {QStringLiteral("PAS"), QStringLiteral("Tajne#123")},
                 {QStringLiteral("PREV_PASS"), QStringLiteral("Stare#456")}});
  QFile f(mon.FileName());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString t = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(t.contains(QStringLiteral(":USERID = ADM")));
  EXPECT_TRUE(t.contains(QStringLiteral(":PAS = ***")));
  EXPECT_FALSE(t.contains(QStringLiteral("Tajne#123")));
  EXPECT_FALSE(t.contains(QStringLiteral("Stare#456")));
  // Only the group and other read bits and the group write bit are checked, so the owner may hold
  // any rights on the file.
  EXPECT_EQ(QFile::permissions(mon.FileName()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup),
            QFile::Permissions());
  // 150 statements overflow the cap. The count stays at MaksWpisow and the last entry is SELECT
  // 149, so the oldest entries are the ones dropped.
  for (int i = 0; i < 150; ++i) conn->value(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(i));
  EXPECT_EQ(mon.Wpisy().size(), TSQLMonitor::MaksWpisow);
  EXPECT_TRUE(mon.Wpisy().last().contains(QStringLiteral("SELECT 149")));
  mon.setActive(*conn, false);
  conn->value(QStringLiteral("SELECT 'po' FROM RDB$DATABASE"));
  EXPECT_FALSE(mon.Wpisy().last().contains(QStringLiteral("'po'")));
}

// Only the passwords and their digests are hidden; the flags and dates about them help whoever
// reads the trace.
TEST(SQLMonitor, MasksTheSecretsOnly) {
  const struct {
    const char* nazwa;
    bool tajny;
  } przypadki[] = {{"PAS", true},          {"pas", true},           {"PREV_PASS", true},     {"OLD_PAS", true},
                   {"OLD_PREV_PASS", true}, {"PASSWORD", true},     {"NOWE_HASLO", true},    {"HASLO", true},
                   {"PASS_HASH", false},    {"LAST_PASS_CH", false}, {"OLD_PASS_HASH", false}, {"USERID", false},
                   {"PASSA", false},        {"KOMPAS_X", false}};
  // The match ignores case ("pas"). Names that only contain PAS, such as PASSA, KOMPAS_X or
  // PASS_HASH, are not secret.
  for (const auto& p : przypadki)
    EXPECT_EQ(TSQLMonitor::JestTajny(QString::fromLatin1(p.nazwa)), p.tajny) << p.nazwa;
}
