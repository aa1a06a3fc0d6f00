// Queries against a real embedded database: reading, storing through update statements or
// generated ones, refresh, parameters and the macro hook, master-detail by parameters, locks.
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/sys/SilentAbort.h"
#include "platform/testing/TestDatabase.h"

using db::DbError;
using db::SqlQuery;
using db::UpdateSql;

namespace {

class Queries : public kxtest::DbTest {
 protected:
  // The trigger gives a new key from GEN_JB when ID_JB is null or 0 and stamps LASTMODIFY with one
  // fixed time, so the tests can check values the server wrote.
  void SetUp() override {
    DbTest::SetUp();
    for (const char* sql : {
             "CREATE TABLE JB (ID_JB INTEGER NOT NULL PRIMARY KEY, KOD_JB CHAR(15) NOT NULL, NAZWA VARCHAR(60), "
             "KWOTA NUMERIC(18,2), UDZIAL DOUBLE PRECISION, DATA_OD DATE, UWAGI BLOB SUB_TYPE TEXT, "
             "PRAWA CHAR(4) CHARACTER SET OCTETS, LASTMODIFY TIMESTAMP, TYP CHAR(2))",
             "CREATE TABLE TYPY (TYP CHAR(2) NOT NULL PRIMARY KEY, OPIS VARCHAR(40))",
             "CREATE TABLE KONTA (ID INTEGER NOT NULL PRIMARY KEY, ID_JB INTEGER, KONTO VARCHAR(30))",
             "CREATE GENERATOR GEN_JB",
             "CREATE TRIGGER JB_BI FOR JB BEFORE INSERT OR UPDATE AS BEGIN "
             "IF (NEW.ID_JB IS NULL OR NEW.ID_JB = 0) THEN NEW.ID_JB = GEN_ID(GEN_JB, 1); "
             "NEW.LASTMODIFY = TIMESTAMP '2025-01-02 03:04:05'; END",
         })
      conn_->execute(QString::fromLatin1(sql));
    // The new tables are committed before any row is written to them.
    conn_->commit();
    // With the generator at 100, the first generated key is 101.
    conn_->execute(QStringLiteral("SET GENERATOR GEN_JB TO 100"));
    // The explicit length keeps the embedded zero byte, at which a plain C string would end.
    const QByteArray prawa("\x80\x00\xFF\x01", 4);
    // Rows 1, 2 and 3 have amounts 1234.56, -0.01 and 0; the parameter and update tests count rows
    // by these amounts.
    for (auto [id, kod, nazwa, kwota] : {std::tuple{1, "801", "Szkoła", "1234.56"}, {2, "852", "Ośrodek", "-0.01"},
                                         {3, "600", "Drogi", "0"}})
      conn_->execute(QStringLiteral("INSERT INTO JB (ID_JB, KOD_JB, NAZWA, KWOTA, UDZIAL, DATA_OD, UWAGI, PRAWA, TYP) "
                                    "VALUES (:ID, :KOD, :NAZWA, :KWOTA, 0.5, DATE '2025-01-01', :UWAGI, :PRAWA, 'G')"),
                     {{"ID", id}, {"KOD", kod}, {"NAZWA", QString::fromUtf8(nazwa)},
                      {"KWOTA", QVariant::fromValue(*Currency::parse(QString::fromLatin1(kwota)))},
                      {"UWAGI", QStringLiteral("notatka\nw dwóch liniach")}, {"PRAWA", prawa}});
    conn_->execute(QStringLiteral("INSERT INTO TYPY VALUES ('G', 'Gminna')"));
    // JB row 1 has accounts A and B, row 2 has C, and row 3 has none, which the master-detail test
    // relies on.
    for (const char* k : {"1, 1, 'A'", "2, 1, 'B'", "3, 2, 'C'"})
      conn_->execute(QStringLiteral("INSERT INTO KONTA VALUES (%1)").arg(QLatin1String(k)));
    conn_->commit();
  }
  // A second attachment reads only what was committed, so this shows what a post really stored.
  QVariant stored(const QString& sql) {
    auto other = db_->connect();
    return other->value(sql);
  }
};

}  // namespace

TEST_F(Queries, OpenReadsEveryRowAndACommitDoesNotCloseIt) {
  SqlQuery q(*conn_);
  q.setSql(QStringLiteral("SELECT * FROM JB ORDER BY ID_JB"));
  q.open();
  // The commit must not close the query, which holds all three rows.
  conn_->commit();
  ASSERT_TRUE(q.isActive());
  EXPECT_EQ(q.recordCount(), 3);
  EXPECT_EQ(q.fieldByName(QStringLiteral("KOD_JB")).asString(), QStringLiteral("801"));  // CHAR without its blanks
  // The size comes from CHAR(15), not from the trimmed value.
  EXPECT_EQ(q.fieldByName(QStringLiteral("KOD_JB")).size(), 15);
  EXPECT_EQ(q.fieldByName(QStringLiteral("KWOTA")).type(), db::FieldType::Currency);
  // NUMERIC(18,2) maps to Currency with four raw decimals: 1234.56 is raw 12345600.
  EXPECT_EQ(q.fieldByName(QStringLiteral("KWOTA")).asCurrency(), Currency::fromRaw(12345600));
  EXPECT_EQ(q.fieldByName(QStringLiteral("UWAGI")).asString(), QStringLiteral("notatka\nw dwóch liniach"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("PRAWA")).asBytes(), QByteArray("\x80\x00\xFF\x01", 4));
  EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_OD")).asDate(), QDate(2025, 1, 1));
  q.next();
  EXPECT_EQ(q.fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("Ośrodek"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("KWOTA")).asCurrency(), Currency::fromRaw(-100));
  // fields keep their settings over a reopen
  q.fieldByName(QStringLiteral("KWOTA")).setDisplayFormat(QStringLiteral("#0.00"));
  q.close();
  q.open();
  // The reopen goes back to the first row, shown with the format set before the close.
  EXPECT_EQ(q.fieldByName(QStringLiteral("KWOTA")).displayText(), QStringLiteral("1234,56"));

  // a new attachment after a schema change: the query sees the new column
  q.close();
  conn_->execute(QStringLiteral("ALTER TABLE JB ADD NOWA INTEGER"));
  conn_->commit();
  conn_->close();
  // Only the new attachment sees the added column, and the field settings outlive even this.
  conn_->open(db_->params());
  q.open();
  ASSERT_TRUE(q.findField(QStringLiteral("NOWA")));
  EXPECT_EQ(q.fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("Szkoła"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("KWOTA")).displayText(), QStringLiteral("1234,56"));
}

TEST_F(Queries, UpdateSqlStoresWithOldValuesReturningAndRefresh) {
  SqlQuery q(*conn_);
  UpdateSql upd;
  // RETURNING brings the key the trigger chose back into the row.
  upd.insertSql = QStringLiteral("INSERT INTO JB (ID_JB, KOD_JB, NAZWA, KWOTA) VALUES (:ID_JB, :KOD_JB, :NAZWA, :KWOTA) "
                                 "RETURNING ID_JB");
  // OLD_ID_JB is the key before the edit, so the row is still found when ID_JB itself changes.
  upd.modifySql = QStringLiteral("UPDATE JB SET ID_JB = :ID_JB, KOD_JB = :KOD_JB, NAZWA = :NAZWA, KWOTA = :KWOTA "
                                 "WHERE ID_JB = :OLD_ID_JB");
  upd.deleteSql = QStringLiteral("DELETE FROM JB WHERE ID_JB = :OLD_ID_JB");
  // After each post this reads the trigger's LASTMODIFY into the row by its current key.
  upd.refreshSql = QStringLiteral("SELECT LASTMODIFY FROM JB WHERE ID_JB = :ID_JB");
  q.setUpdateObject(&upd);
  q.setSql(QStringLiteral("SELECT ID_JB, KOD_JB, NAZWA, KWOTA, LASTMODIFY FROM JB ORDER BY ID_JB"));
  q.open();
  int afterPost = 0;
  // Every post commits here, and the count shows how many times posting ran this hook.
  q.afterPost = [&](db::Dataset&) {
    ++afterPost;
    conn_->commit();
  };
  q.append();
  // A key of 0 leaves the choice to the trigger.
  q.fieldByName(QStringLiteral("ID_JB")).setAsInteger(0);
  q.fieldByName(QStringLiteral("KOD_JB")).setAsString(QStringLiteral("900"));
  // Raw 10000050 is 1000.005; stored as NUMERIC(18,2) it becomes 1000.01, raw 10000100.
  q.fieldByName(QStringLiteral("KWOTA")).setAsCurrency(Currency::fromRaw(10000050));
  q.post();
  EXPECT_EQ(q.fieldByName(QStringLiteral("ID_JB")).asInteger(), 101);  // from the trigger, by RETURNING
  EXPECT_EQ(q.fieldByName(QStringLiteral("LASTMODIFY")).asDateTime(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
  EXPECT_EQ(stored(QStringLiteral("SELECT KWOTA FROM JB WHERE KOD_JB = '900'")).value<Currency>(), Currency::fromRaw(10000100))
      << "NUMERIC(18,2) rounds half away from zero";

  ASSERT_TRUE(q.locate(QStringLiteral("ID_JB"), 2));
  q.edit();
  q.fieldByName(QStringLiteral("ID_JB")).setAsInteger(20);  // the key itself changes: found by its old value
  q.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Żłobek"));
  q.post();
  EXPECT_EQ(stored(QStringLiteral("SELECT NAZWA FROM JB WHERE ID_JB = 20")).toString(), QStringLiteral("Żłobek"));
  EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM JB WHERE ID_JB = 2")).toInt(), 0);

  // Deletes the row now keyed 20; a remove does not run afterPost, so it is committed by hand.
  q.remove();
  conn_->commit();
  // Three rows: the first three, plus 101, less the deleted one.
  EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM JB")).toInt(), 3);
  EXPECT_EQ(afterPost, 2);

  upd.deleteSql.clear();  // a missing statement is an error, never a silent no-op
  EXPECT_THROW(q.remove(), DbError);
  // The failed delete leaves the row in the query.
  EXPECT_EQ(q.recordCount(), 3);
}

TEST_F(Queries, GeneratedStatementsWriteTheTableAndTakeBackItsKeys) {
  SqlQuery q(*conn_);
  q.setSql(QStringLiteral("SELECT J.ID_JB, J.KOD_JB, J.NAZWA, J.TYP, J.LASTMODIFY, J.UWAGI, T.OPIS FROM JB J "
                          "LEFT JOIN TYPY T ON T.TYP = J.TYP ORDER BY J.ID_JB"));
  // The table name is matched without regard to case.
  q.setUpdateTable(QStringLiteral("jb"), QStringLiteral("ID_JB"));
  q.open();
  // A read-only field is left out of the generated statements, so the trigger's value is not
  // overwritten.
  q.fieldByName(QStringLiteral("LASTMODIFY")).setReadOnly(true);
  q.append();
  q.fieldByName(QStringLiteral("ID_JB")).setAsInteger(0);
  q.fieldByName(QStringLiteral("KOD_JB")).setAsString(QStringLiteral("750"));
  q.fieldByName(QStringLiteral("OPIS")).setAsString(QStringLiteral("not written: another table"));
  q.fieldByName(QStringLiteral("UWAGI")).setAsString(QStringLiteral("memo zapisane"));
  q.post();
  // The trigger's key, taken back into the row as with a RETURNING clause.
  EXPECT_EQ(q.fieldByName(QStringLiteral("ID_JB")).asInteger(), 101);
  EXPECT_EQ(q.fieldByName(QStringLiteral("LASTMODIFY")).asDateTime().date(), QDate(2025, 1, 2));
  q.edit();
  q.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("Kultura"));
  q.post();
  conn_->commit();
  EXPECT_EQ(stored(QStringLiteral("SELECT NAZWA FROM JB WHERE ID_JB = 101")).toString(), QStringLiteral("Kultura"));
  EXPECT_EQ(stored(QStringLiteral("SELECT UWAGI FROM JB WHERE ID_JB = 101")).toString(), QStringLiteral("memo zapisane"));
  EXPECT_EQ(q.fieldByName(QStringLiteral("UWAGI")).asString(), QStringLiteral("memo zapisane"));

  // a row another workstation deleted: the change is not reported as saved
  auto other = db_->connect();
  other->execute(QStringLiteral("DELETE FROM JB WHERE ID_JB = 1"));
  other->commit();
  ASSERT_TRUE(q.locate(QStringLiteral("ID_JB"), 1));
  q.edit();
  q.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("x"));
  // No row matched the update, so the post fails and the row stays in edit with its changes.
  EXPECT_THROW(q.post(), DbError);
  EXPECT_EQ(q.state(), db::DatasetState::Edit);
  q.cancel();

  // without a table given: the select's only table and its primary key
  SqlQuery plain(*conn_);
  plain.setSql(QStringLiteral("SELECT * FROM KONTA ORDER BY ID"));
  plain.open();
  plain.last();
  // The last row by ID is 3 with account C; after this and the append the stored accounts read A,
  // B, D.
  plain.remove();
  plain.appendRecord({10, 2, QStringLiteral("D")});
  conn_->commit();
  EXPECT_EQ(stored(QStringLiteral("SELECT LIST(KONTO, '') FROM (SELECT KONTO FROM KONTA ORDER BY ID)")).toString(),
            QStringLiteral("ABD"));
  SqlQuery joined(*conn_);
  joined.setSql(QStringLiteral("SELECT J.KOD_JB, T.OPIS FROM JB J JOIN TYPY T ON T.TYP = J.TYP"));
  joined.open();
  joined.edit();
  joined.fieldByName(QStringLiteral("OPIS")).setAsString(QStringLiteral("x"));
  // With two tables and no update table set, a post has no table to write to and fails.
  EXPECT_THROW(joined.post(), DbError);
  // A table name that is not a plain name is refused when it is set, before any statement is
  // built.
  EXPECT_THROW(q.setUpdateTable(QStringLiteral("JB; DROP TABLE JB"), QStringLiteral("ID_JB")), DbError);
}

TEST_F(Queries, RefreshAndBookmarksFindTheRowByItsKey) {
  SqlQuery q(*conn_);
  q.setSql(QStringLiteral("SELECT * FROM JB ORDER BY KOD_JB"));
  q.setKeyFields(QStringLiteral("ID_JB"));
  q.open();
  ASSERT_TRUE(q.locate(QStringLiteral("ID_JB"), 1));
  // Sorted by KOD_JB the rows are 600, 801, 852, so ID 1 (801) is the second row.
  EXPECT_EQ(q.recNo(), 2);
  const db::Bookmark b = q.bookmark();
  auto other = db_->connect();
  other->execute(QStringLiteral("INSERT INTO JB (ID_JB, KOD_JB) VALUES (50, '100')"));
  other->commit();
  conn_->commit();
  q.refresh();
  EXPECT_EQ(q.recordCount(), 4);
  EXPECT_EQ(q.fieldByName(QStringLiteral("ID_JB")).asInteger(), 1);
  // The new row with KOD_JB '100' sorts first, so ID 1 moves to the third row and the refresh
  // follows it by its key.
  EXPECT_EQ(q.recNo(), 3);
  q.close();
  q.open();
  ASSERT_TRUE(q.bookmarkValid(b));
  q.gotoBookmark(b);
  EXPECT_EQ(q.fieldByName(QStringLiteral("ID_JB")).asInteger(), 1);
  other->execute(QStringLiteral("DELETE FROM JB WHERE ID_JB = 1"));
  other->commit();
  conn_->commit();
  // ID 1 is gone, so the bookmark no longer resolves, and the position stays where that row was.
  q.refresh();
  EXPECT_FALSE(q.bookmarkValid(b));
  EXPECT_EQ(q.recNo(), 3);  // where the row was
}

TEST_F(Queries, ParametersMacroTextAndStatementsWithoutRows) {
  SqlQuery q(*conn_);
  q.setName(QStringLiteral("qryJB"));
  q.setSql(QStringLiteral("SELECT * FROM JB WHERE KWOTA >= :KWOTA ORDER BY %SORT%"));
  // The macro is not a parameter; only colon names count.
  EXPECT_EQ(q.paramNames(), QStringList{"KWOTA"});
  // Parameter names are matched without regard to case.
  q.setParam(QStringLiteral("kwota"), 0);
  EXPECT_THROW(q.setParam(QStringLiteral("BRAK"), 1), DbError);
  EXPECT_THROW(q.open(), DbError) << "the macro was not replaced";
  QString working = q.sql();
  // The working text is what runs; sql() keeps the text with the macro for the next replacement.
  q.setWorkingSql(working.replace(QStringLiteral("%SORT%"), QStringLiteral("KOD_JB DESC")));
  EXPECT_EQ(q.sql(), QStringLiteral("SELECT * FROM JB WHERE KWOTA >= :KWOTA ORDER BY %SORT%"));
  EXPECT_EQ(q.param(QStringLiteral("KWOTA")).toInt(), 0) << "a parameter kept over the new text";
  q.open();
  // KWOTA >= 0 keeps 1234.56 and 0; by KOD_JB DESC, 801 comes before 600.
  EXPECT_EQ(q.recordCount(), 2);
  EXPECT_EQ(q.fieldByName(QStringLiteral("KOD_JB")).asString(), QStringLiteral("801"));
  // With -1 the amount -0.01 passes too, and the refresh reruns with all three rows.
  q.setParam(QStringLiteral("KWOTA"), QVariant::fromValue(Currency::fromInt(-1)));
  q.refresh();
  EXPECT_EQ(q.recordCount(), 3);

  SqlQuery exec(*conn_);
  exec.setSql(QStringLiteral("UPDATE JB SET NAZWA = :N WHERE KWOTA <= 0"));
  exec.setParam(QStringLiteral("N"), QStringLiteral("zero albo mniej"));
  // execSql gives the number of rows changed: -0.01 and 0 are at most zero.
  EXPECT_EQ(exec.execSql(), 2);
  // A statement without rows cannot be opened as a dataset.
  EXPECT_THROW(exec.open(), DbError);

  db::ReadOnlySqlQuery ro(*conn_);
  ro.setSql(QStringLiteral("SELECT * FROM JB"));
  ro.open();
  EXPECT_THROW(ro.edit(), DbError);
  EXPECT_THROW(ro.append(), DbError);
  EXPECT_THROW(ro.remove(), DbError);
}

TEST_F(Queries, DetailByParametersReopensWhenTheMasterMoves) {
  SqlQuery master(*conn_), detail(*conn_);
  master.setSql(QStringLiteral("SELECT * FROM JB ORDER BY ID_JB"));
  detail.setSql(QStringLiteral("SELECT * FROM KONTA WHERE ID_JB = :ID_JB ORDER BY ID"));
  // The detail's :ID_JB takes the ID_JB of the master's current row.
  detail.setMasterSource(&master);
  int opens = 0;
  detail.afterOpen = [&](db::Dataset&) { ++opens; };
  master.open();
  detail.open();
  auto konta = [&] {
    QStringList out;
    for (int r = 0; r < detail.rowCount(); ++r) out << detail.valueAt(r, detail.fieldByName(QStringLiteral("KONTO"))).toString();
    return out;
  };
  EXPECT_EQ(konta(), (QStringList{"A", "B"}));
  master.next();
  EXPECT_EQ(konta(), QStringList{"C"});
  master.next();
  EXPECT_TRUE(konta().isEmpty());
  master.refresh();  // same master row: no reopen
  // One open for each of the three master rows; the refresh on the same row adds none.
  EXPECT_EQ(opens, 3);
  master.close();
  // With the master closed the detail shows no rows.
  EXPECT_TRUE(konta().isEmpty());
}

TEST_F(Queries, LockConflictOfAnotherWorkstationReachesThePostErrorHandler) {
  auto other = db_->connect();
  // not committed; another column than this user's, so that the retry below may write its own
  other->execute(QStringLiteral("UPDATE JB SET KWOTA = 7 WHERE ID_JB = 1"));
  SqlQuery q(*conn_);
  q.setSql(QStringLiteral("SELECT * FROM JB ORDER BY ID_JB"));
  q.open();
  bool conflict = false;
  db::ErrorAction answer = db::ErrorAction::Abort;
  q.onPostError = [&](db::Dataset&, const std::exception& e, db::ErrorAction& a) {
    const auto* dbe = dynamic_cast<const DbError*>(&e);
    conflict = dbe && dbe->isLockConflict();
    a = answer;
  };
  q.edit();
  q.fieldByName(QStringLiteral("NAZWA")).setAsString(QStringLiteral("moje"));
  // An Abort answer ends the post with SilentAbort, and the row stays in edit with the user's
  // text.
  EXPECT_THROW(q.post(), SilentAbort);
  EXPECT_TRUE(conflict);
  EXPECT_EQ(q.state(), db::DatasetState::Edit);
  EXPECT_EQ(q.fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("moje"));
  other->commit();
  answer = db::ErrorAction::Fail;
  // The other transaction has committed, so the retried post no longer meets the lock.
  q.post();
  conn_->commit();
  // The other's KWOTA of 7 is kept, so the retried update must not write KWOTA back from this
  // query's old 1234.56.
  EXPECT_EQ(stored(QStringLiteral("SELECT NAZWA || ' ' || KWOTA FROM JB WHERE ID_JB = 1")).toString(),
            QStringLiteral("moje 7.00"));

  // deleting a row held by the other workstation: the delete-error handler decides
  other->execute(QStringLiteral("UPDATE JB SET NAZWA = 'znowu' WHERE ID_JB = 2"));
  conflict = false;
  q.onDeleteError = q.onPostError;
  answer = db::ErrorAction::Abort;
  q.next();
  // The other's uncommitted update holds row 2; with Abort the delete ends silently and the row
  // stays current in the query.
  EXPECT_THROW(q.remove(), SilentAbort);
  EXPECT_TRUE(conflict);
  EXPECT_EQ(q.recordCount(), 3);
  EXPECT_EQ(q.fieldByName(QStringLiteral("ID_JB")).asInteger(), 2);
}
