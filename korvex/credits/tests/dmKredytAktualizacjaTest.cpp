// The credits' upgrade step: one transaction, rolled back whole when a statement fails, and
// never doubling its dictionary rows.
#include <gtest/gtest.h>

#include "common/ApdejtDane.h"
#include "korvex/testing/KorvexTestDatabase.h"

namespace {

// The helpers read the stored schema version, one integer from SQL, and the dictionary rows this
// step adds.
class KredytyAktualizacja : public kxtest::KorvexBaseDbTest {
 protected:
  QString wersja() { return dm().ConfTekst(QStringLiteral("VerDB")); }
  int liczba(const QString& sql) { return DB().value(sql).toInt(); }
  // Category 7 comes as "K<ID> <NAZWA>" and rates above 6 as "S<ID> <NAME> <WALUTA>". UNION ALL
  // keeps duplicates, so a doubled row would show in the list.
  QStringList slowniki() {
    return kxtest::rows(DB(), QStringLiteral("SELECT 'K' || ID_KATEGORIA || ' ' || NAZWA FROM KREDYT_KATEGORIA WHERE "
                                             "ID_KATEGORIA = 7 UNION ALL SELECT 'S' || ID_STOPA_PROCENTOWA || ' ' || "
                                             "NAZWA_STOPA_PROCENTOWA || ' ' || WALUTA FROM KREDYT_S_SPROCENTOWA WHERE "
                                             "ID_STOPA_PROCENTOWA > 6"));
  }
};

}  // namespace

TEST_F(KredytyAktualizacja, AFailingStatementRollsTheStepBackWholeAndARerunAddsNoRows) {
  // 1.42 is the version just before the credits step, which the error text below names as 1.43.
  ASSERT_TRUE(kxtest::upgradeKorvexDatabaseTo(dm(), QStringLiteral("1.42")).isEmpty());
  ASSERT_EQ(wersja(), QStringLiteral("1.42"));
  // the last statement of the step fails
  DB().execute(QStringLiteral("CREATE EXCEPTION TEST_AWARIA 'awaria testu'"));
  DB().commit();
  // The trigger raises on the rate with ID 8, the step's last insert. By then every table and the
  // earlier dictionary rows have been written in the same transaction.
  DB().execute(QStringLiteral("CREATE TRIGGER TEST_AWARIA_T FOR KREDYT_S_SPROCENTOWA ACTIVE BEFORE INSERT POSITION 0 AS "
                              "BEGIN IF (NEW.ID_STOPA_PROCENTOWA = 8) THEN EXCEPTION TEST_AWARIA; END"));
  DB().commit();
  const QStringList bledy = kxtest::upgradeKorvexDatabase(dm());
  ASSERT_EQ(bledy.size(), 1);
  EXPECT_TRUE(bledy[0].startsWith(QStringLiteral("Błąd w czasie aktualizacji \"1.43\".")));
  EXPECT_TRUE(bledy[0].contains(QStringLiteral("awaria testu")));
  // The version, the tables, the generator and the dictionary rows are all back to how they were,
  // so the whole step was rolled back.
  EXPECT_EQ(wersja(), QStringLiteral("1.42"));
  TApdejtDane katalog(DB());
  for (const char* t : {"KREDYT_ODMIANA", "KREDYT_ODMIANA_KURS", "KREDYT_OBLIGACJE_EMISJA", "KREDYT_OBLIGACJE_SERIA"})
    EXPECT_FALSE(katalog.IstniejeTabela(QString::fromLatin1(t))) << t;
  EXPECT_FALSE(katalog.IstniejeGenerator(QStringLiteral("GEN_KREDYT_EMISJA")));
  EXPECT_TRUE(slowniki().isEmpty());

  DB().execute(QStringLiteral("DROP TRIGGER TEST_AWARIA_T"));
  DB().commit();
  dm().ZadanieZakonczenia = false;
  ASSERT_TRUE(kxtest::upgradeKorvexDatabase(dm()).isEmpty());
  // Once the trigger is dropped, the upgrade runs through the credits step and on to 1.68.
  EXPECT_EQ(wersja(), QStringLiteral("1.68"));
  const QStringList oczekiwane = {"K7 dług spłacany wydatkami", "S7 REDYSKONT PLN", "S8 BONY SKAR PLN"};
  EXPECT_EQ(slowniki(), oczekiwane);
  // Both the composite key and the two columns added by DodajPole must be present after the
  // successful run.
  EXPECT_TRUE(katalog.IstniejeKluczGlowny(QStringLiteral("PK_KREDYT_ODMIANA_1")));
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                  "'KREDYT_OBLIGACJE_EMISJA' AND RDB$FIELD_NAME IN ('NUMER_UCHWALY', 'DATA_UCHWALY')")),
            2);

  // run again from before the step: nothing doubled, nothing shown
  DB().execute(QStringLiteral("UPDATE CONF SET PARSTR = '1.42' WHERE KOD = 'VerDB'"));
  DB().commit();
  // Rewinding VerDB makes the step run over objects and rows that already exist. An empty error
  // list shows it creates none of them again.
  ASSERT_TRUE(kxtest::upgradeKorvexDatabase(dm()).isEmpty());
  EXPECT_EQ(slowniki(), oczekiwane);
}

// A new bond issue, series and variant take their keys from their own generators.
TEST_F(KredytyAktualizacja, NewIssuesSeriesAndVariantsGetTheirKeys) {
  ASSERT_TRUE(kxtest::upgradeKorvexDatabase(dm()).isEmpty());
  // A supplied 0 here, like the NULL for the series below, must come back as a positive key, so
  // the test requires the key triggers to replace both.
  const int emisja = DB().value(QStringLiteral("INSERT INTO KREDYT_OBLIGACJE_EMISJA (ID_EMISJA, NAZWA_EMISJI, "
                                               "NUMER_UCHWALY) VALUES (0, 'Emisja', 'XX/1/24') RETURNING ID_EMISJA"))
                         .toInt();
  EXPECT_GT(emisja, 0);
  EXPECT_GT(DB().value(QStringLiteral("INSERT INTO KREDYT_OBLIGACJE_SERIA (ID_SERIA, ID_EMISJA, ID_KREDYT) VALUES (NULL, "
                                      ":E, 1) RETURNING ID_SERIA"),
                       {{QStringLiteral("E"), emisja}})
                .toInt(),
            0);
  EXPECT_GT(DB().value(QStringLiteral("INSERT INTO KREDYT_ODMIANA (ID_KREDYT, ID_ODMIANA, NAZWA) VALUES (1, 0, 'Wariant') "
                                      "RETURNING ID_ODMIANA"))
                .toInt(),
            0);
  // Rolled back so the inserted rows do not outlast the test.
  DB().rollback();
}
