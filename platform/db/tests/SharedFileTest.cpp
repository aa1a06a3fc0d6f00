// Several programs of one workstation on one embedded database file (Korvex beside the register,
// isql-fb for a look or a backup): the engine shares the file between processes.
#include <gtest/gtest.h>

#include <QProcess>
#include <string>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/testing/TestDatabase.h"

namespace {

// The other program: kx_db_peer on the same file, one command and one answer at a time.
class Peer {
 public:
  explicit Peer(const QString& database) {
    const QString program = kxtest::builtProgram(QStringLiteral("kx_db_peer"));
    EXPECT_FALSE(program.isEmpty()) << "kx_db_peer is not built";
    process_.start(program, {database});
    EXPECT_TRUE(process_.waitForStarted(10000));
  }
  ~Peer() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.write("quit\n");
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
  }

  // text for readable failure messages
  std::string answer() {
    while (!process_.canReadLine())
      if (!process_.waitForReadyRead(20000)) return "<no answer> " + process_.readAllStandardError().toStdString();
    return process_.readLine().trimmed().toStdString();
  }
  std::string ask(const char* command) {
    process_.write(QByteArray(command) + '\n');
    return answer();
  }
  int quit() {
    process_.write("quit\n");
    process_.closeWriteChannel();
    EXPECT_TRUE(process_.waitForFinished(20000));
    return process_.exitCode();
  }

 private:
  QProcess process_;
};

class SharedEmbeddedFile : public kxtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    conn_->execute(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)"));
    conn_->commit();
    conn_->execute(QStringLiteral("INSERT INTO T VALUES (1, 10)"));
    conn_->execute(QStringLiteral("INSERT INTO T VALUES (2, 20)"));
    conn_->commit();
  }
  QVariant v(int id) { return conn_->value(QStringLiteral("SELECT V FROM T WHERE ID = :ID"), {{QStringLiteral("ID"), id}}); }
};

TEST_F(SharedEmbeddedFile, AnotherProcessEditsThisOneSeesItsCommitAndMeetsItsLock) {
  v(1);  // this program is attached and inside a transaction while the other one works
  Peer peer(db_->path());
  ASSERT_EQ(peer.answer(), "ready");

  ASSERT_EQ(peer.ask("update 1 11"), "ok");
  EXPECT_EQ(v(1).toInt(), 10);  // not committed yet
  ASSERT_EQ(peer.ask("commit"), "ok");
  EXPECT_EQ(v(1).toInt(), 11);  // read committed: seen in the same open transaction

  // a row the other process holds is refused at once, not waited for
  ASSERT_EQ(peer.ask("update 2 21"), "ok");
  try {
    conn_->execute(QStringLiteral("UPDATE T SET V = 22 WHERE ID = 2"));
    FAIL() << "no lock conflict";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
  }
  ASSERT_EQ(peer.ask("rollback"), "ok");
  conn_->execute(QStringLiteral("UPDATE T SET V = 22 WHERE ID = 2"));
  conn_->commit();
  EXPECT_EQ(peer.ask("value 2"), "ok 22");

  // and the other way round: this program's lock is the other's conflict
  conn_->execute(QStringLiteral("UPDATE T SET V = 12 WHERE ID = 1"));
  EXPECT_EQ(peer.ask("update 1 13"), "conflict");
  conn_->rollback();
  EXPECT_EQ(peer.quit(), 0);
}

TEST_F(SharedEmbeddedFile, IsqlReadsTheFileWhileTheProgramHoldsIt) {
  conn_->execute(QStringLiteral("UPDATE T SET V = 15 WHERE ID = 1"));
  conn_->commit();
  conn_->execute(QStringLiteral("UPDATE T SET V = 25 WHERE ID = 2"));  // held, not committed

  QProcess isql;
  isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), db_->path()});
  ASSERT_TRUE(isql.waitForStarted(10000));
  isql.write("SET LIST ON;\nSELECT ID, V FROM T ORDER BY ID;\n");
  isql.closeWriteChannel();
  ASSERT_TRUE(isql.waitForFinished(30000));
  const QString err = QString::fromUtf8(isql.readAllStandardError());
  const std::string out = isql.readAllStandardOutput().simplified().toStdString();
  EXPECT_TRUE(err.isEmpty()) << err.toStdString();
  EXPECT_EQ(out, "ID 1 V 15 ID 2 V 20");
  EXPECT_EQ(v(2).toInt(), 25);
  conn_->rollback();
}

}  // namespace
