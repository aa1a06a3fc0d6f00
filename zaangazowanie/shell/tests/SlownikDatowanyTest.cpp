/*
 * Tests the UtilRejestru helpers for dictionaries of dated codes against a scratch table T_SLW.
 * The fixture opens an SqlQuery on it with PrzedZapisemSlownikaDatowanego hooked into beforePost
 * and BladZapisuSlownikaDatowanego into onPostError. A trigger raises the database's named
 * exceptions, so every post passes the helper first and, on a database error, the handler. The
 * tests check the default dates and key, the empty-code warning, which errors are recognized and
 * the refresh helpers.
 */
#include <gtest/gtest.h>

#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/shell/UtilRejestru.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

using namespace UtilRejestru;

namespace {

// A dictionary of dated codes whose trigger raises the database's own exceptions.
class SlownikDatowany : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    kxtest::RejestrDbTest::SetUp();
    // Each exception is created only when missing, since the database may already define it. The
    // trigger names them, and the checks compare the helper's own texts rather than the 'x'
    // message.
    for (const char* w : {"BLEDNA_KOLEJNOSC_DAT", "DUPLIKAT_ZAKRESU_DAT", "ZMIANA_DAT_NIEMOZLIWA"})
      if (kxtest::liczba(DB(), QStringLiteral("select count(*) from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = '%1'")
                                   .arg(QString::fromLatin1(w))) == 0)
        DB().execute(QStringLiteral("create exception %1 'x'").arg(QString::fromLatin1(w)));
    DB().execute(
        QStringLiteral("create table T_SLW (ID integer not null primary key, KOD varchar(10), "
                       "DATA_POCZ date, DATA_KONC date)"));
    // The trigger raises BLEDNA_KOLEJNOSC_DAT when the start date is after the end date. It raises
    // DUPLIKAT_ZAKRESU_DAT when another row has the same code.
    DB().execute(
        QStringLiteral("create trigger T_SLW_BI for T_SLW before insert or update as begin "
                       "if (new.DATA_POCZ > new.DATA_KONC) then exception BLEDNA_KOLEJNOSC_DAT; "
                       "if (exists(select 1 from T_SLW where KOD = new.KOD and ID <> new.ID)) then exception "
                       "DUPLIKAT_ZAKRESU_DAT; end"));
    q = std::make_unique<db::SqlQuery>(DB());
    q->setSql(QStringLiteral("select ID, KOD, DATA_POCZ, DATA_KONC from T_SLW order by ID"));
    q->setUpdateTable(QStringLiteral("T_SLW"), QStringLiteral("ID"));
    q->beforePost = [this](db::Dataset& ds) {
      PrzedZapisemSlownikaDatowanego(ds, DB(), QStringLiteral("ID"), pokazOstrzezenie);
    };
    // rozpoznany keeps the handler's result for a DbError and stays -1 if the handler is not
    // reached. The tests expect 1 for the trigger's exceptions and 0 for any other error.
    q->onPostError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& akcja) {
      if (const auto* b = dynamic_cast<const db::DbError*>(&e))
        rozpoznany = BladZapisuSlownikaDatowanego(ds, *b, akcja);
    };
    q->open();
  }
  // The query is released before the base TearDown because it was opened on DB().
  void TearDown() override {
    q.reset();
    kxtest::RejestrDbTest::TearDown();
  }
  void wiersz(const QString& kod, const QVariant& od, const QVariant& doDaty) {
    q->append();
    q->fieldByName(QStringLiteral("KOD")).setValue(kod);
    q->fieldByName(QStringLiteral("DATA_POCZ")).setValue(od);
    q->fieldByName(QStringLiteral("DATA_KONC")).setValue(doDaty);
  }
  std::unique_ptr<db::SqlQuery> q;
  bool pokazOstrzezenie = true;
  int rozpoznany = -1;
};

}  // namespace

// Empty dates become 2000-01-01 to 2100-12-31, and ID gets a positive key before the insert.
TEST_F(SlownikDatowany, ARowWithEmptyDatesGetsTheOpenRangeAndANewKey) {
  wiersz(QStringLiteral("A"), QVariant(), QVariant());
  q->post();
  EXPECT_GT(q->fieldByName(QStringLiteral("ID")).asLargeInt(), 0);
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("select KOD, DATA_POCZ, DATA_KONC from T_SLW")),
            QStringList{QStringLiteral("A|2000-01-01|2100-12-31")});
}

// A code of blanks counts as empty. With warnings on, a box is shown and SilentAbort thrown,
// leaving the row in edit. With warnings off, an AppError carries the title and text joined by
// ".\r\n".
TEST_F(SlownikDatowany, AnEmptyCodeWarnsOrRaises) {
  boxes.answer(gui::MsgButton::Ok);
  wiersz(QStringLiteral("  "), QVariant(), QVariant());
  EXPECT_THROW(q->post(), SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Proszę uzupełnić pole \"Kod\"!"));
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Niepełne dane słowników"));
  EXPECT_TRUE(q->isEditing()) << "the row stays in edit";
  pokazOstrzezenie = false;
  try {
    q->post();
    FAIL() << "an empty code raises";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Niepełne dane słowników.\r\nProszę uzupełnić pole \"Kod\"!"));
  }
}

TEST_F(SlownikDatowany, TheDatabasesOwnExceptionsAreKnownByName) {
  boxes.answer(gui::MsgButton::Ok);
  wiersz(QStringLiteral("A"), QDate(2024, 5, 1), QDate(2024, 1, 1));
  EXPECT_ANY_THROW(q->post());
  EXPECT_EQ(rozpoznany, 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Data początkowa jest późniejsza od daty końcowej!"));
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Nieprawidłowe dane słownikowe"));
  q->cancel();

  wiersz(QStringLiteral("B"), QVariant(), QVariant());
  q->post();
  boxes.answer(gui::MsgButton::Ok);
  wiersz(QStringLiteral("B"), QVariant(), QVariant());
  EXPECT_ANY_THROW(q->post());
  EXPECT_EQ(boxes.shown().back().text, QStringLiteral("Duplikat okresu lub części okresu ważności kodu \"B\"!"));
  q->cancel();

  // any other error is not the rule's
  rozpoznany = -1;
  // Reusing B's key makes the insert fail on the primary key, a database error that is none of the
  // named exceptions. The handler returns 0 and no third box appears.
  const QVariant kluczB = DB().value(QStringLiteral("select ID from T_SLW where KOD = 'B'"));
  wiersz(QStringLiteral("C"), QVariant(), QVariant());
  q->fieldByName(QStringLiteral("ID")).setValue(kluczB);
  EXPECT_ANY_THROW(q->post());
  EXPECT_EQ(rozpoznany, 0);
  EXPECT_EQ(boxes.shown().size(), 2u);
}

// Both refresh helpers reopen the query and find the row again by ID. The cursor therefore stays
// on B even after a row with ID 1 is inserted before it.
TEST_F(SlownikDatowany, ARefreshComesBackToTheSameRowAndTTextsAreYes) {
  for (const char* k : {"A", "B", "C"}) {
    wiersz(QString::fromLatin1(k), QVariant(), QVariant());
    q->post();
  }
  q->locate(QStringLiteral("KOD"), QStringLiteral("B"));
  DB().execute(QStringLiteral("insert into T_SLW values (1, 'Z', null, null)"));
  OdswiezSlownikDatowany(*q, QStringLiteral("ID"), true);
  EXPECT_EQ(q->fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("B"));
  EXPECT_EQ(q->recordCount(), 4);
  OdswiezZachowajPozycje(*q, QStringLiteral("ID"));
  EXPECT_EQ(q->fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("B"));

  db::MemTable m;
  m.addField(QStringLiteral("F"), db::FieldType::String, 1);
  m.open();
  m.appendRecord({QStringLiteral("t")});
  EXPECT_TRUE(PoleJestTak(m.fieldByName(QStringLiteral("F"))));
  m.close();
  // PoleJestTak reads 't' as yes and raises AppError once the table is closed.
  EXPECT_THROW(PoleJestTak(m.fieldByName(QStringLiteral("F"))), AppError);
}
