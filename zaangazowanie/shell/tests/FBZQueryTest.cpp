/*
 * Checks that TFBZQuery writes only through the statements of an attached TFBZUpdateSQL, and that
 * it ignores client-side filtering, sorting and record numbers. The fixture creates table T with
 * rows (1, 'B') and (2, 'A') and builds the query ordered by ID. It also fills pelne with insert,
 * modify and delete statements keyed by :OLD_ID. Each test attaches or detaches update objects and
 * checks both the AppError text raised and the rows left in T.
 */
#include <gtest/gtest.h>

#include "platform/db/Field.h"
#include "platform/sys/AppError.h"
#include "platform/testing/TestDatabase.h"
#include "zaangazowanie/shell/FBZQuery.h"

namespace {

class FBZQuery : public kxtest::DbTest {
 protected:
  void SetUp() override {
    kxtest::DbTest::SetUp();
    conn_->execute(QStringLiteral("create table T (ID integer not null primary key, NAZWA varchar(20))"));
    conn_->commit();
    conn_->execute(QStringLiteral("insert into T values (1, 'B')"));
    conn_->execute(QStringLiteral("insert into T values (2, 'A')"));
    conn_->commit();
    q = std::make_unique<TFBZQuery>(*conn_);
    q->setSql(QStringLiteral("select ID, NAZWA from T order by ID"));
    pelne.insertSql = QStringLiteral("insert into T (ID, NAZWA) values (:ID, :NAZWA)");
    pelne.modifySql = QStringLiteral("update T set NAZWA = :NAZWA where ID = :OLD_ID");
    pelne.deleteSql = QStringLiteral("delete from T where ID = :OLD_ID");
  }
  void TearDown() override {
    // q is built on *conn_, so it is destroyed before the base class teardown runs.
    q.reset();
    kxtest::DbTest::TearDown();
  }
  QString nazwa(int id) {
    return conn_->value(QStringLiteral("select NAZWA from T where ID = :ID"), {{QStringLiteral("ID"), id}}).toString();
  }
  // the message of the error the operation raises, empty when none
  template <class Fn>
  QString blad(Fn&& fn) {
    try {
      fn();
    } catch (const AppError& e) {
      return e.message();
    }
    return {};
  }
  std::unique_ptr<TFBZQuery> q;
  TFBZUpdateSQL pelne;
};

}  // namespace

TEST_F(FBZQuery, PostsOnlyThroughUpdateStatementsWithBothInsertAndModify) {
  q->open();
  q->edit();
  q->fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("X"));
  // No update object is attached yet, so post refuses before touching the row.
  EXPECT_TRUE(blad([&] { q->post(); }).contains(QLatin1String("brak wskazania na objekt klasy TZUpdateSQL")));
  TFBZUpdateSQL bezWstawiania = pelne;
  // Dropping only the insert statement is enough to refuse posting an edit of an existing row.
  bezWstawiania.insertSql.clear();
  q->setUpdateObject(&bezWstawiania);
  const QString tekst = blad([&] { q->post(); });
  EXPECT_TRUE(tekst.contains(QStringLiteral("brak zapytań SQL.\r\n(„Post” nie jest"))) << tekst.toStdString();
  EXPECT_TRUE(tekst.endsWith(QStringLiteral("(„Post” nie jest w pełni kompatybilne z technologią SQL)")));
  EXPECT_EQ(nazwa(1), QStringLiteral("B")) << "an edited row without an insert statement is not written";
  q->setUpdateObject(&pelne);
  EXPECT_EQ(blad([&] { q->post(); }), QString());
  EXPECT_EQ(nazwa(1), QStringLiteral("X"));
  // An empty message means no AppError was raised; the next line then checks that row 3 really
  // reached the table.
  EXPECT_FALSE(blad([&] { q->DopiszRekord({3, QStringLiteral("C")}); }).size());
  EXPECT_EQ(nazwa(3), QStringLiteral("C"));
}

TEST_F(FBZQuery, DeletesOnlyWithADeleteStatement) {
  TFBZUpdateSQL bezUsuwania = pelne;
  // A delete statement of blanks counts as none.
  bezUsuwania.deleteSql = QStringLiteral("  ");
  q->setUpdateObject(&bezUsuwania);
  q->open();
  const QString tekst = blad([&] { q->remove(); });
  EXPECT_TRUE(tekst.contains(QStringLiteral("(„Delete” nie jest w pełni kompatybilne z technologią SQL)")))
      << tekst.toStdString();
  EXPECT_EQ(nazwa(1), QStringLiteral("B"));
  q->setUpdateObject(nullptr);
  // With no update object at all, UsunSprawdzone fails with the Post message rather than the
  // Delete one.
  EXPECT_TRUE(blad([&] { q->UsunSprawdzone(); }).contains(QStringLiteral("(„Post” nie jest")));
  q->setUpdateObject(&pelne);
  q->remove();
  EXPECT_EQ(conn_->value(QStringLiteral("select count(*) from T")).toInt(), 1);
}

TEST_F(FBZQuery, FilterSortAndRecordNumbersAreIgnored) {
  q->open();
  q->setFilter(QStringLiteral("NAZWA = 'A'"));
  q->setFiltered(true);
  // This handler would reject every row, yet recordCount below still reports 2.
  q->onFilterRecord = [](db::Dataset&, bool& przyjmij) { przyjmij = false; };
  q->setSortFields(QStringLiteral("NAZWA"));
  EXPECT_FALSE(q->isFiltered());
  EXPECT_EQ(q->filter(), QString());
  EXPECT_EQ(q->sortFields(), QString());
  EXPECT_EQ(q->recordCount(), 2);
  q->first();
  EXPECT_EQ(q->fieldByName(QStringLiteral("ID")).asInteger(), 1) << "the server's order stays";
  // The query is positioned on a row, yet recNo still reports -1.
  EXPECT_EQ(q->recNo(), -1);
  q->next();
  EXPECT_EQ(q->recNo(), -1);
}
