/*
 * Runs the db layer against a real Firebird database. Most cases use the DbTest fixture's conn_
 * attachment and open further attachments through db_->connect(), which see only what was
 * committed. They cover CP1250 text, exact numerics and the other column types, parameter binding,
 * RETURNING and generators, how errors are classified, lock conflicts, scripts with SET TERM,
 * cursors ending at commit, and lost attachments. The last two tests check database-string parsing
 * and, when KX_FB_SERVER is set, the same layer over TCP.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/sys/Cp1250.h"
#include "platform/sys/Currency.h"
#include "platform/testing/TestDatabase.h"

using db::DbError;
using db::Statement;
using kxtest::DbTest;

namespace {

// Shorthand for Connection::execute with an optional map of named parameters.
void exec(db::Connection& c, const QString& sql, const QVariantMap& p = {}) { c.execute(sql, p); }

}  // namespace

TEST_F(DbTest, EveryCp1250ByteRoundTripsThroughAWin1250CharColumn) {
  exec(*conn_, QStringLiteral("CREATE TABLE BYTES_T (ID INTEGER, C CHAR(128), V VARCHAR(128) COLLATE PXW_PLK)"));
  conn_->commit();
  QByteArray high;
  // All 128 bytes from 0x80 to 0xFF are decoded as CP1250 into 128 characters, which fill both
  // columns exactly.
  for (int b = 0x80; b <= 0xFF; ++b) high.append(char(b));
  const QString text = Cp1250::decode(high);
  exec(*conn_, QStringLiteral("INSERT INTO BYTES_T VALUES (1, :C, :V)"), {{"C", text}, {"V", text}});
  conn_->commit();

  auto other = db_->connect();  // a fresh attachment reads what is stored, not a cache
  Statement s(*other, QStringLiteral("SELECT C, V, OCTET_LENGTH(C) FROM BYTES_T"));
  s.execute();
  ASSERT_TRUE(s.next());
  // Encoding back must give the same bytes, and an OCTET_LENGTH of 128 shows that each character
  // is stored as one byte.
  EXPECT_EQ(Cp1250::encode(s.value(0).toString()), high);
  EXPECT_EQ(Cp1250::encode(s.value(1).toString()), high);
  EXPECT_EQ(s.value(2).toInt(), 128);
  EXPECT_EQ(s.column(0).type, db::FieldType::String);
  // the server sees the same text as a literal would give: Polish letters compare as letters
  EXPECT_EQ(other->value(QStringLiteral("SELECT COUNT(*) FROM BYTES_T WHERE POSITION(:P IN V) > 0"),
                         {{"P", QStringLiteral("ąćęłńóśźż")}})
                .toInt(),
            0);
  // The _WIN1250 introducer gives the literal a character set, so UPPER folds the Polish letters
  // as well.
  EXPECT_EQ(other->value(QStringLiteral("SELECT UPPER(_WIN1250 'zażółć') FROM RDB$DATABASE")).toString(),
            QStringLiteral("ZAŻÓŁĆ"));
}

TEST_F(DbTest, ExactNumericRoundTrips) {
  exec(*conn_, QStringLiteral("CREATE TABLE AMOUNTS (ID INTEGER, A2 NUMERIC(18,2), A4 NUMERIC(18,4), D DOUBLE PRECISION)"));
  conn_->commit();
  // Raw values carry four decimals, as the checks below show (raw 123456 reads as 12.3456). So
  // 125000 is 12.5, -100 is -0.01 and 1 is 0.0001, and the extremes sit near what NUMERIC(18,4)
  // can hold.
  const qint64 raws[] = {1234567890123456LL * 100, -100, 1, 0, -999999999999999900LL, 125000};
  Statement ins(*conn_, QStringLiteral("INSERT INTO AMOUNTS VALUES (:ID, :A2, :A4, :D)"));
  int id = 0;
  for (qint64 raw : raws) {
    const Currency c = Currency::fromRaw(raw);
    // One prepared statement serves every row, and each setParam replaces the value bound before
    // the next execute.
    ins.setParam(QStringLiteral("ID"), ++id);
    ins.setParam(QStringLiteral("A2"), QVariant::fromValue(c.rounded(2)));
    // A4 has the same four decimals as raw, so it must come back exactly, while A2 gets the value
    // already rounded to two places. D is written but never read back.
    ins.setParam(QStringLiteral("A4"), QVariant::fromValue(c));
    ins.setParam(QStringLiteral("D"), c.toDouble());
    ins.execute();
  }
  conn_->commit();
  Statement sel(*conn_, QStringLiteral("SELECT A2, A4 FROM AMOUNTS ORDER BY ID"));
  sel.execute();
  for (qint64 raw : raws) {
    ASSERT_TRUE(sel.next());
    EXPECT_EQ(sel.column(0).type, db::FieldType::Currency);
    EXPECT_EQ(sel.value(0).value<Currency>(), Currency::fromRaw(raw).rounded(2)) << raw;
    EXPECT_EQ(sel.value(1).value<Currency>(), Currency::fromRaw(raw)) << raw;
  }
  // Exactly one row per raw value, in ID order.
  EXPECT_FALSE(sel.next());
  // a double bound to a NUMERIC(18,2) parameter is converted by the server, a text one too
  exec(*conn_, QStringLiteral("INSERT INTO AMOUNTS (ID, A2, A4) VALUES (100, :X, :Y)"),
       {{"X", 0.145}, {"Y", QStringLiteral("12.3456")}});
  Statement back(*conn_, QStringLiteral("SELECT A2, A4, A2 + A4 FROM AMOUNTS WHERE ID = 100"));
  back.execute();
  ASSERT_TRUE(back.next());
  // The double 0.145 lands in NUMERIC(18,2) as 0.15 (raw 1500), the text 12.3456 keeps all four
  // decimals, and their sum 12.4956 is raw 124956.
  EXPECT_EQ(back.value(0).value<Currency>().raw(), 1500);
  EXPECT_EQ(back.value(1).value<Currency>().raw(), 123456);
  EXPECT_EQ(back.value(2).value<Currency>().raw(), 124956);
}

TEST_F(DbTest, TypesNullsAndRepeatedNamedParameters) {
  exec(*conn_, QStringLiteral("CREATE TABLE TYPES_T (I SMALLINT, J INTEGER, K BIGINT, D DATE, T TIME, TS TIMESTAMP, "
                              "B BOOLEAN, M BLOB SUB_TYPE TEXT, R BLOB SUB_TYPE BINARY, O CHAR(4) CHARACTER SET OCTETS, "
                              "S VARCHAR(20))"));
  conn_->commit();
  QByteArray bin;
  // At 70000 bytes the blob holds more than 65535 bytes, the most one blob segment holds, so
  // writing and reading it must span several segments.
  for (int i = 0; i < 70000; ++i) bin.append(char(i % 251));
  const QString memo = QStringLiteral("Opis zadania: żółw\r\n").repeated(3000);
  // Milliseconds are included, and the round trip must keep them.
  const QDateTime ts(QDate(2026, 12, 13), QTime(13, 45, 7, 123));
  Statement ins(*conn_, QStringLiteral("INSERT INTO TYPES_T VALUES (:I, :J, :K, :D, :T, :TS, :B, :M, :R, :O, :S)"));
  // The lower-case key "i" still binds :I, K needs more than 32 bits, and the invalid QVariant for
  // S binds NULL.
  ins.setParams({{"i", 7}, {"J", -70000}, {"K", qlonglong(1) << 40}, {"D", QDate(1999, 1, 31)}, {"T", QTime(23, 59, 58)},
                 {"TS", ts}, {"B", true}, {"M", memo}, {"R", bin}, {"O", QByteArray("\x00\xff\x20\x80", 4)}, {"S", QVariant()}});
  ins.execute();
  EXPECT_EQ(ins.rowsAffected(), 1);
  EXPECT_THROW(ins.setParam(QStringLiteral("NOPE"), 1), DbError);

  // :V occurs three times. The single setParam with lower-case "v" binds every occurrence, and the
  // row matches through J = -70000.
  Statement sel(*conn_, QStringLiteral("SELECT * FROM TYPES_T WHERE S IS NULL AND (J = :V OR K = :V OR :V IS NULL)"));
  sel.setParam(QStringLiteral("v"), -70000);
  sel.execute();
  ASSERT_TRUE(sel.next());
  EXPECT_EQ(sel.value(QStringLiteral("I")), QVariant(7));
  EXPECT_EQ(sel.value(QStringLiteral("j")).toInt(), -70000);
  EXPECT_EQ(sel.value(QStringLiteral("K")).toLongLong(), qlonglong(1) << 40);
  EXPECT_EQ(sel.value(QStringLiteral("D")).toDate(), QDate(1999, 1, 31));
  EXPECT_EQ(sel.value(QStringLiteral("T")).toTime(), QTime(23, 59, 58));
  EXPECT_EQ(sel.value(QStringLiteral("TS")).toDateTime(), ts);
  EXPECT_EQ(sel.value(QStringLiteral("B")).toBool(), true);
  EXPECT_EQ(sel.value(QStringLiteral("M")).toString(), memo);
  EXPECT_EQ(sel.value(QStringLiteral("R")).toByteArray(), bin);
  EXPECT_EQ(sel.value(QStringLiteral("O")).toByteArray(), QByteArray("\x00\xff\x20\x80", 4));
  EXPECT_TRUE(sel.isNull(sel.columnIndex(QStringLiteral("S"))));
  // A NULL column reads as an invalid QVariant, not as a default value.
  EXPECT_FALSE(sel.value(QStringLiteral("S")).isValid());
  // Text blobs map to Memo, binary blobs to Blob, and CHAR in OCTETS to Bytes.
  EXPECT_EQ(sel.column(sel.columnIndex(QStringLiteral("M"))).type, db::FieldType::Memo);
  EXPECT_EQ(sel.column(sel.columnIndex(QStringLiteral("R"))).type, db::FieldType::Blob);
  EXPECT_EQ(sel.column(sel.columnIndex(QStringLiteral("O"))).type, db::FieldType::Bytes);
  EXPECT_FALSE(sel.next());
  EXPECT_THROW(sel.value(QStringLiteral("NO_SUCH")), DbError);
}

TEST_F(DbTest, InsertReturningAndGenerators) {
  exec(*conn_, QStringLiteral("CREATE GENERATOR GEN_T"));
  exec(*conn_, QStringLiteral("CREATE TABLE RET_T (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(20))"));
  conn_->commit();
  // generatorValue adds its step (1 unless one is given) and returns the new value: 0 becomes 1,
  // then adding 10 gives 11.
  EXPECT_EQ(conn_->generatorValue(QStringLiteral("GEN_T")), 1);
  EXPECT_EQ(conn_->generatorValue(QStringLiteral("GEN_T"), 10), 11);
  // A name that carries more SQL must throw DbError.
  EXPECT_THROW(conn_->generatorValue(QStringLiteral("GEN_T; DROP TABLE RET_T")), DbError);
  // GEN_ID adds 1 to 11, so the first insert returns 12 and the second returns 13.
  Statement s(*conn_, QStringLiteral("INSERT INTO RET_T (ID, NAZWA) VALUES (GEN_ID(GEN_T, 1), :N) RETURNING ID, NAZWA"));
  s.setParam(QStringLiteral("N"), QStringLiteral("pierwszy"));
  s.execute();
  EXPECT_EQ(s.value(0).toInt(), 12);  // current at once
  EXPECT_EQ(s.value(1).toString(), QStringLiteral("pierwszy"));
  ASSERT_TRUE(s.next());  // and once through next()
  EXPECT_FALSE(s.next());
  // The statement stays prepared, so setting N again and executing inserts a second row.
  s.setParam(QStringLiteral("N"), QStringLiteral("drugi"));
  s.execute();
  EXPECT_EQ(s.value(QStringLiteral("ID")).toInt(), 13);
}

TEST_F(DbTest, UniqueViolationAndFailedUnitRolledBackLeaveNothing) {
  exec(*conn_, QStringLiteral("CREATE TABLE U_T (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(10))"));
  exec(*conn_, QStringLiteral("CREATE TABLE U_LOG (ID INTEGER)"));
  conn_->commit();
  // The three inserts share one transaction. The third fails on the duplicate ID, and the rollback
  // also discards the two that succeeded.
  try {
    exec(*conn_, QStringLiteral("INSERT INTO U_LOG VALUES (1)"));
    exec(*conn_, QStringLiteral("INSERT INTO U_T VALUES (1, 'a')"));
    exec(*conn_, QStringLiteral("INSERT INTO U_T VALUES (1, 'b')"));
    conn_->commit();
    FAIL() << "duplicate key accepted";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isUniqueViolation()) << e.text().toStdString();
    EXPECT_FALSE(e.isLockConflict());
    EXPECT_FALSE(e.isLostConnection());
    conn_->rollback();
  }
  // After the rollback no transaction is left running, and a fresh attachment counts no rows in
  // either table.
  EXPECT_FALSE(conn_->inTransaction());
  auto other = db_->connect();
  EXPECT_EQ(other->value(QStringLiteral("SELECT COUNT(*) FROM U_T")).toInt(), 0);
  EXPECT_EQ(other->value(QStringLiteral("SELECT COUNT(*) FROM U_LOG")).toInt(), 0);
}

// Refusals are told apart by their codes and by the objects they name, never by their text.
TEST_F(DbTest, ErrorsNameTheConstraintIndexOrExceptionThatRefused) {
  exec(*conn_, QStringLiteral("CREATE EXCEPTION E_ZAKRES 'Zły zakres'"));
  exec(*conn_, QStringLiteral("CREATE TABLE N_T (ID INTEGER NOT NULL, K INTEGER NOT NULL, V INTEGER, "
                              "CONSTRAINT N_T_PK PRIMARY KEY (ID))"));
  exec(*conn_, QStringLiteral("CREATE UNIQUE INDEX N_T_K_UQ ON N_T (K)"));
  exec(*conn_, QStringLiteral("CREATE TABLE N_D (ID INTEGER, CONSTRAINT N_D_FK FOREIGN KEY (ID) REFERENCES N_T (ID))"));
  conn_->commit();
  // The trigger body contains semicolons, so it goes through ScriptRunner with SET TERM rather
  // than through execute.
  db::ScriptRunner(*conn_).run(QStringLiteral(
      "SET TERM ^ ;\nCREATE TRIGGER N_T_BI FOR N_T BEFORE INSERT AS BEGIN IF (NEW.V < 0) THEN EXCEPTION E_ZAKRES; "
      "END^\nSET TERM ; ^\n"));
  conn_->commit();
  exec(*conn_, QStringLiteral("INSERT INTO N_T (ID, K) VALUES (1, 1)"));
  exec(*conn_, QStringLiteral("INSERT INTO N_D (ID) VALUES (1)"));
  // Returns the error the statement raised. When the statement is accepted instead, the test is
  // marked failed and an empty DbError lets the remaining checks go on.
  auto blad = [&](const QString& sql) {
    try {
      exec(*conn_, sql);
    } catch (const DbError& e) {
      return e;
    }
    ADD_FAILURE() << "accepted: " << qPrintable(sql);
    return DbError(QString());
  };
  const DbError pk = blad(QStringLiteral("INSERT INTO N_T (ID, K) VALUES (1, 2)"));
  EXPECT_TRUE(pk.isUniqueViolation());
  EXPECT_TRUE(pk.namesObject(QStringLiteral("N_T_PK"))) << qPrintable(pk.arguments().join(QLatin1Char('|')));
  const DbError uq = blad(QStringLiteral("INSERT INTO N_T (ID, K) VALUES (2, 1)"));
  EXPECT_TRUE(uq.isUniqueViolation());
  // The lower-case index name still matches, so namesObject ignores case, and this error does not
  // name the primary key.
  EXPECT_TRUE(uq.namesObject(QStringLiteral("n_t_k_uq"))) << qPrintable(uq.arguments().join(QLatin1Char('|')));
  EXPECT_FALSE(uq.namesObject(QStringLiteral("N_T_PK")));
  const DbError nn = blad(QStringLiteral("INSERT INTO N_T (ID, K) VALUES (3, NULL)"));
  EXPECT_TRUE(nn.isNotNullViolation()) << qPrintable(nn.arguments().join(QLatin1Char('|')));
  EXPECT_FALSE(nn.isUniqueViolation());
  // V = -1 makes the BEFORE INSERT trigger raise E_ZAKRES, whose message is the text given in
  // CREATE EXCEPTION.
  const DbError ex = blad(QStringLiteral("INSERT INTO N_T (ID, K, V) VALUES (4, 4, -1)"));
  EXPECT_TRUE(ex.isUserException());
  EXPECT_TRUE(ex.namesObject(QStringLiteral("E_ZAKRES"))) << qPrintable(ex.arguments().join(QLatin1Char('|')));
  EXPECT_EQ(ex.exceptionName(), QStringLiteral("E_ZAKRES"));
  EXPECT_EQ(ex.exceptionMessage(), QStringLiteral("Zły zakres"));
  EXPECT_FALSE(ex.isNotNullViolation());
  EXPECT_TRUE(pk.exceptionMessage().isEmpty());
  // Row 1 is still referenced by the N_D row inserted above in the same transaction.
  const DbError fk = blad(QStringLiteral("DELETE FROM N_T WHERE ID = 1"));
  EXPECT_TRUE(fk.isForeignKeyViolation());
  EXPECT_TRUE(fk.namesObject(QStringLiteral("N_D_FK"))) << qPrintable(fk.arguments().join(QLatin1Char('|')));
  // Nothing after the schema was committed, so the rollback removes both inserted rows.
  conn_->rollback();
}

TEST_F(DbTest, SecondAttachmentHitsALockedRowAtOnce) {
  exec(*conn_, QStringLiteral("CREATE TABLE L_T (ID INTEGER NOT NULL PRIMARY KEY, V INTEGER)"));
  conn_->commit();
  exec(*conn_, QStringLiteral("INSERT INTO L_T VALUES (1, 0)"));
  conn_->commit();
  auto second = db_->connect();
  exec(*conn_, QStringLiteral("UPDATE L_T SET V = 1 WHERE ID = 1"));  // kept uncommitted
  try {
    // no wait: answers with a conflict instead of blocking until the first one commits
    exec(*second, QStringLiteral("UPDATE L_T SET V = 2 WHERE ID = 1"));
    FAIL() << "the locked row was updated";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isLockConflict()) << e.text().toStdString();
  }
  second->rollback();
  // read committed: the second attachment sees the committed value only after commit
  EXPECT_EQ(second->value(QStringLiteral("SELECT V FROM L_T WHERE ID = 1")).toInt(), 0);
  conn_->commit();
  EXPECT_EQ(second->value(QStringLiteral("SELECT V FROM L_T WHERE ID = 1")).toInt(), 1);
}

TEST_F(DbTest, ScriptWithSetTermCreatesProceduresAndBlocksTakeParameters) {
  db::ScriptRunner runner(*conn_);
  runner.run(QStringLiteral(
      "CREATE TABLE P_T (ID INTEGER, KWOTA NUMERIC(15,2));\n"
      "INSERT INTO P_T VALUES (1, 10.50);\n"
      "INSERT INTO P_T VALUES (2, 0.25);\n"
      "COMMIT;\n"
      "SET TERM ^ ;\n"
      "CREATE PROCEDURE P_SUMA (MNOZNIK INTEGER) RETURNS (SUMA NUMERIC(15,2)) AS\n"
      "DECLARE VARIABLE K NUMERIC(15,2);\n"
      "BEGIN\n"
      "  SUMA = 0;\n"
      "  FOR SELECT KWOTA FROM P_T INTO :K DO SUMA = SUMA + :K * :MNOZNIK;\n"
      "  SUSPEND;\n"
      "END^\n"
      "CREATE PROCEDURE P_DODAJ (ID INTEGER, KWOTA NUMERIC(15,2)) AS\n"
      "BEGIN\n"
      "  INSERT INTO P_T VALUES (:ID, :KWOTA);\n"
      "END^\n"
      "SET TERM ; ^\n"));
  conn_->commit();
  // Adds 1.25 (raw 12500), so the sum becomes 10.50 + 0.25 + 1.25 = 12.00, and P_SUMA with MNOZNIK
  // 2 returns 24.00.
  Statement exe(*conn_, QStringLiteral("EXECUTE PROCEDURE P_DODAJ(:ID, :KWOTA)"));
  exe.setParams({{"ID", 3}, {"KWOTA", QVariant::fromValue(Currency::fromRaw(12500))}});
  exe.execute();
  Statement sel(*conn_, QStringLiteral("SELECT SUMA FROM P_SUMA(:M)"));
  sel.setParam(QStringLiteral("M"), 2);
  sel.execute();
  ASSERT_TRUE(sel.next());
  EXPECT_EQ(sel.value(0).value<Currency>(), Currency::parse(u"24.00"));
  // Only the :X in the block's parameter list is a statement parameter. The :X and :Z in the body
  // are block variables, and the result 20 * 2 + 1 = 41 depends on that.
  Statement blk(*conn_, QStringLiteral("EXECUTE BLOCK (X INTEGER = :X) RETURNS (Y INTEGER) AS "
                                       "DECLARE Z INTEGER; BEGIN Z = :X * 2; Y = :Z + 1; SUSPEND; END"));
  blk.setParam(QStringLiteral("X"), 20);
  blk.execute();
  ASSERT_TRUE(blk.next());
  EXPECT_EQ(blk.value(0).toInt(), 41);
  // a failing statement names its line
  try {
    runner.run(QStringLiteral("INSERT INTO P_T VALUES (4, 1);\n\nINSERT INTO NO_SUCH VALUES (1);\n"));
    FAIL();
  } catch (const DbError& e) {
    EXPECT_TRUE(e.text().contains(QStringLiteral("wiersz 3"))) << e.text().toStdString();
  }
}

TEST_F(DbTest, CommitEndsCursorsAndAutoCommitMode) {
  exec(*conn_, QStringLiteral("CREATE TABLE C_T (ID INTEGER)"));
  conn_->commit();
  for (int i = 0; i < 3; ++i) exec(*conn_, QStringLiteral("INSERT INTO C_T VALUES (:I)"), {{"I", i}});
  Statement sel(*conn_, QStringLiteral("SELECT ID FROM C_T ORDER BY ID"));
  sel.execute();
  ASSERT_TRUE(sel.next());
  // Commit ends the open cursor after one row, so isOpen() turns false and next() returns false.
  conn_->commit();
  EXPECT_FALSE(sel.isOpen());
  EXPECT_FALSE(sel.next());
  sel.execute();  // runs again in the next transaction
  int n = 0;
  while (sel.next()) ++n;
  EXPECT_EQ(n, 3);

  auto other = db_->connect();
  // In auto-commit mode each statement is committed at once, so the other attachment sees the row
  // without an explicit commit.
  conn_->setAutoCommit(true);
  exec(*conn_, QStringLiteral("INSERT INTO C_T VALUES (9)"));
  EXPECT_EQ(other->value(QStringLiteral("SELECT COUNT(*) FROM C_T WHERE ID = 9")).toInt(), 1);
}

TEST_F(DbTest, LostConnectionIsRecognised) {
  auto victim = db_->connect();
  int told = 0;
  victim->onConnectionLost = [&] { ++told; };
  EXPECT_TRUE(victim->ping());
  // CURRENT_CONNECTION is the id of the victim's own attachment.
  const int id = victim->value(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toInt();
  // Deleting the attachment's row from MON$ATTACHMENTS makes the server end that attachment.
  exec(*conn_, QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"), {{"ID", id}});
  conn_->commit();
  try {
    victim->value(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    FAIL() << "a killed attachment answered";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isLostConnection()) << e.text().toStdString();
  }
  EXPECT_TRUE(victim->isLost());
  // The callback ran exactly once for this failure.
  EXPECT_EQ(told, 1);
  // a new attachment on the same object works again
  victim->open(db_->params());
  EXPECT_FALSE(victim->isLost());
  EXPECT_TRUE(victim->ping());
}

TEST(ConnectParams, DatabaseStrings) {
  struct Case {
    const char* in;
    const char* host;
    const char* port;
    const char* path;
  } cases[] = {
      {"/var/db/korvex.fdb", "", "", "/var/db/korvex.fdb"},
      {"serwer:/var/db/k.fdb", "serwer", "", "/var/db/k.fdb"},
      {"10.0.0.5/3051:C:\\Bazy\\k.fdb", "10.0.0.5", "3051", "C:\\Bazy\\k.fdb"},
      {"C:\\Bazy\\k.fdb", "", "", "C:\\Bazy\\k.fdb"},
  };
  // Each string must split into host, port and path, and databaseString() must rebuild it exactly.
  // A drive letter before the colon is not taken for a host.
  for (const auto& c : cases) {
    const auto p = db::ConnectParams::fromDatabaseString(QString::fromUtf8(c.in));
    EXPECT_EQ(p.host, QString::fromUtf8(c.host)) << c.in;
    EXPECT_EQ(p.port, QString::fromUtf8(c.port)) << c.in;
    EXPECT_EQ(p.path, QString::fromUtf8(c.path)) << c.in;
    EXPECT_EQ(p.databaseString(), QString::fromUtf8(c.in));
  }
}

// Client/server mode against the server that ./test starts on 127.0.0.1.
TEST(ServerMode, SameLayerThroughTheServer) {
  const QString server = qEnvironmentVariable("KX_FB_SERVER");
  if (server.isEmpty()) GTEST_SKIP() << "no test server (KX_FB_SERVER)";
  db::ConnectParams p = db::ConnectParams::fromDatabaseString(
      server + u':' + qEnvironmentVariable("KX_FB_SERVER_DIR") + QStringLiteral("/server-%1.fdb").arg(getpid()));
  p.user = qEnvironmentVariable("KX_FB_SERVER_USER");
  p.password = qEnvironmentVariable("KX_FB_SERVER_PASSWORD");
  ASSERT_FALSE(p.host.isEmpty());
  db::Connection::createDatabase(p);
  // The guard drops the database on every exit from the test and ignores errors from the drop.
  struct Drop {
    db::ConnectParams p;
    ~Drop() {
      try {
        db::Connection::dropDatabase(p);
      } catch (...) {
      }
    }
  } drop{p};
  db::Connection a, b;
  a.open(p);
  b.open(p);
  // The attachment reports TCPv4 as its remote protocol, so it really goes through the server.
  EXPECT_EQ(a.value(QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                   "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                .toString()
                .trimmed(),
            QStringLiteral("TCPv4"));
  a.execute(QStringLiteral("CREATE TABLE S_T (ID INTEGER NOT NULL PRIMARY KEY, V VARCHAR(20), K NUMERIC(18,2))"));
  a.commit();
  a.execute(QStringLiteral("INSERT INTO S_T VALUES (1, :V, :K)"),
            {{"V", QStringLiteral("Łódź")}, {"K", QVariant::fromValue(Currency::fromRaw(-123456))}});
  a.commit();
  // a keeps this update uncommitted, so b's update of the same row conflicts.
  a.execute(QStringLiteral("UPDATE S_T SET V = 'x' WHERE ID = 1"));
  try {
    b.execute(QStringLiteral("UPDATE S_T SET V = 'y' WHERE ID = 1"));
    FAIL();
  } catch (const DbError& e) {
    EXPECT_TRUE(e.isLockConflict());
  }
  a.rollback();
  b.rollback();
  Statement s(b, QStringLiteral("SELECT V, K FROM S_T"));
  s.execute();
  ASSERT_TRUE(s.next());
  EXPECT_EQ(s.value(0).toString(), QStringLiteral("Łódź"));
  // Raw -123456 is -12.3456; stored in NUMERIC(18,2) it becomes -12.35, which is raw -123500.
  EXPECT_EQ(s.value(1).value<Currency>().raw(), -123500);
}
