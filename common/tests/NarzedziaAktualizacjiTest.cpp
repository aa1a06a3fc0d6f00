// The tools of the upgrade routines: the key trigger in each of the texts databases keep, and
// objects created only when missing, committed one by one or left to the caller's transaction.
#include <gtest/gtest.h>

#include "common/NarzedziaAktualizacji.h"
#include "platform/sys/AppError.h"
#include "platform/testing/TestDatabase.h"

namespace {

// One set of key-trigger options paired with the exact DDL text that WyzwalaczKluczaDDL must
// produce for them.
struct Wariant {
  OpcjeKlucza opcje;
  const char* ddl;
};

// One row for each text a routine has written.
const Wariant kWarianty[] = {
    {{}, "CREATE TRIGGER TR FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN NEW.K = GEN_ID(GEN_KX, 1); END"},
    {{.kiedy = PrzypisanieKlucza::GdyNull, .generator = QStringLiteral("G")},
     "CREATE TRIGGER TR FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.K IS NULL) THEN NEW.K = GEN_ID(G, 1); "
     "END"},
    {{.zdarzenie = ZdarzenieKlucza::WstawienieLubZmiana, .kiedy = PrzypisanieKlucza::GdyNull},
     "CREATE TRIGGER TR FOR T ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS BEGIN IF (NEW.K IS NULL) THEN NEW.K = "
     "GEN_ID(GEN_KX, 1); END"},
    {{.kiedy = PrzypisanieKlucza::GdyZero, .utworzLubZmien = true},
     "CREATE OR ALTER TRIGGER TR FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.K = 0) THEN NEW.K = "
     "GEN_ID(GEN_KX, 1); END"},
    {{.kiedy = PrzypisanieKlucza::GdyNullLubZero},
     "CREATE TRIGGER TR FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.K IS NULL OR NEW.K = 0) THEN NEW.K = "
     "GEN_ID(GEN_KX, 1); END"},
    {{.kiedy = PrzypisanieKlucza::GdyNullLubZero, .nawiasy = true},
     "CREATE TRIGGER TR FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF ((NEW.K IS NULL) OR (NEW.K = 0)) THEN NEW.K "
     "= GEN_ID(GEN_KX, 1); END"},
    {{.zdarzenie = ZdarzenieKlucza::WstawienieLubZmiana,
      .kiedy = PrzypisanieKlucza::GdyNullLubZero,
      .utworzLubZmien = true,
      .zapis = ZapisWyzwalacza::Wiersze},
     "CREATE OR ALTER TRIGGER TR FOR T ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\nBEGIN\n  IF (NEW.K IS NULL OR NEW.K "
     "= 0) THEN NEW.K = GEN_ID(GEN_KX, 1);\nEND"},
    {{.zdarzenie = ZdarzenieKlucza::WstawienieLubZmiana,
      .kiedy = PrzypisanieKlucza::GdyNullLubZero,
      .generator = QStringLiteral("G"),
      .utworzLubZmien = true,
      .zapis = ZapisWyzwalacza::Wiersze,
      .nawiasy = true},
     "CREATE OR ALTER TRIGGER TR FOR T ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\nBEGIN\n  IF ((NEW.K IS NULL) OR "
     "(NEW.K = 0)) THEN NEW.K = GEN_ID(G, 1);\nEND"},
    {{.zdarzenie = ZdarzenieKlucza::WstawienieLubZmiana,
      .kiedy = PrzypisanieKlucza::GdyNullLubZero,
      .generator = QStringLiteral("G"),
      .utworzLubZmien = true,
      .zapis = ZapisWyzwalacza::Skrypt,
      .nawiasy = true},
     "create or alter trigger TR for T\nactive before insert or update position 0\nas\nbegin\n  if ((new.K is null) or "
     "(new.K = 0)) then\n    new.K = gen_id(G, 1);\nend"},
    {{.kiedy = PrzypisanieKlucza::GdyNullLubZero,
      .pozycja = 3,
      .utworzLubZmien = true,
      .zapis = ZapisWyzwalacza::Skrypt,
      .nawiasy = true,
      .cudzyslow = true},
     "create or alter trigger \"TR\" for \"T\"\nactive before insert position 3\nas\nbegin\n  if ((new.\"K\" is null) or "
     "(new.\"K\" = 0)) then\n    new.\"K\" = gen_id(\"GEN_KX\", 1);\nend"},
};

// Builds each variant for trigger TR on table T with key K and compares whole texts, so any change
// of spacing, line breaks, case or quoting fails. Unset options give GEN_KX, position 0, insert
// only, no condition and plain CREATE. The kiedy option chooses the IF test, nawiasy wraps each
// test in parentheses, Wiersze splits the text into lines, Skrypt writes keywords in lower case
// and cudzyslow quotes every name.
TEST(WyzwalaczKlucza, EachVariantIsWrittenAsTheDatabasesKeepIt) {
  for (const Wariant& w : kWarianty)
    EXPECT_EQ(WyzwalaczKluczaDDL(QStringLiteral("TR"), QStringLiteral("T"), QStringLiteral("K"), w.opcje).toStdString(),
              w.ddl);
}

// Zatwierdzanie chooses whether each created object is committed at once or left to the caller's
// transaction.
class NarzedziaAktualizacji : public kxtest::DbTest {
 protected:
  using Zatwierdzanie = TNarzedziaAktualizacji::Zatwierdzanie;
  // The table DDL used by both tests; UtworzTabele runs it only when T_N is missing.
  const QString tabela = QStringLiteral("CREATE TABLE T_N (ID INTEGER NOT NULL, A INTEGER)");
};

}  // namespace

// Each object is created once and committed at once: a rollback of the routine keeps it, and a
// second run finds it; a required object still missing fails with its place.
TEST_F(NarzedziaAktualizacji, EachObjectIsCreatedOnceAndCommittedAtOnce) {
  {
    // With the default committing, each call creates its object, commits it and returns true.
    TNarzedziaAktualizacji n(*conn_);
    EXPECT_TRUE(n.UtworzTabele(QStringLiteral("T_N"), tabela));
    EXPECT_TRUE(n.DodajPole(QStringLiteral("T_N"), QStringLiteral("B"), QStringLiteral("B INTEGER")));
    EXPECT_TRUE(n.UtworzGenerator(QStringLiteral("G_N")));
    EXPECT_TRUE(n.UtworzWyzwalaczKlucza(QStringLiteral("TR_N"), QStringLiteral("T_N"), QStringLiteral("ID"),
                                        {.kiedy = PrzypisanieKlucza::GdyNullLubZero,
                                         .generator = QStringLiteral("G_N")}));
    // This rollback removes none of the objects above, as the false results of the second tool
    // show.
    conn_->rollback();
  }
  // A second run finds every object and returns false.
  TNarzedziaAktualizacji n(*conn_);
  EXPECT_FALSE(n.UtworzTabele(QStringLiteral("T_N"), tabela));
  EXPECT_FALSE(n.DodajPole(QStringLiteral("T_N"), QStringLiteral("B"), QStringLiteral("B INTEGER")));
  EXPECT_FALSE(n.UtworzGenerator(QStringLiteral("G_N")));
  EXPECT_FALSE(n.UtworzWyzwalaczKlucza(QStringLiteral("TR_N"), QStringLiteral("T_N"), QStringLiteral("ID")));
  // The key trigger from the first run fills a null or zero key from the new G_N, so the zero key
  // becomes G_N's first value, 1.
  conn_->execute(QStringLiteral("INSERT INTO T_N (ID, A) VALUES (0, 1)"));
  EXPECT_EQ(conn_->value(QStringLiteral("SELECT ID FROM T_N WHERE A = 1")).toInt(), 1);

  // The check stays false because the DDL creates a different generator, so Zapewnij throws an
  // AppError whose message is just the place text.
  try {
    n.Zapewnij([&] { return n.JestGenerator(QStringLiteral("G_BRAK")); }, QStringLiteral("CREATE GENERATOR G_INNY"),
               QStringLiteral("miejsce-G1"));
    ADD_FAILURE() << "a missing object passed";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("miejsce-G1"));
  }
}

// In the caller's transaction the routine sees the objects it created before they are
// committed (a column of its new table, too), and a rollback leaves none of them.
TEST_F(NarzedziaAktualizacji, InTheCallersTransactionItsOwnObjectsAreSeenAndARollbackLeavesNone) {
  // Commits first, so the rollback at the end undoes only what the tool did.
  conn_->commit();
  {
    // With Wywolujacego the objects stay in the open transaction yet are still found: column A of
    // the new table, the added column B, and the generator, so a second DodajPole or
    // UtworzGenerator returns false.
    TNarzedziaAktualizacji n(*conn_, Zatwierdzanie::Wywolujacego);
    EXPECT_TRUE(n.UtworzTabele(QStringLiteral("T_N"), tabela));
    EXPECT_TRUE(n.JestPole(QStringLiteral("T_N"), QStringLiteral("A")));
    EXPECT_TRUE(n.DodajPole(QStringLiteral("T_N"), QStringLiteral("B"), QStringLiteral("B INTEGER")));
    EXPECT_FALSE(n.DodajPole(QStringLiteral("T_N"), QStringLiteral("B"), QStringLiteral("B INTEGER")));
    EXPECT_TRUE(n.UtworzGenerator(QStringLiteral("G_N")));
    EXPECT_FALSE(n.UtworzGenerator(QStringLiteral("G_N")));
    // The rollback removes the table and the generator, which a fresh tool with default committing
    // confirms.
    conn_->rollback();
  }
  TNarzedziaAktualizacji n(*conn_);
  EXPECT_FALSE(n.JestTabela(QStringLiteral("T_N")));
  EXPECT_FALSE(n.JestGenerator(QStringLiteral("G_N")));
}
