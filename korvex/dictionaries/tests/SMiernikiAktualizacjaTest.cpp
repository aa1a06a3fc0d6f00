// The measures' upgrade steps: units of a measure version and the strategic goals.
#include <gtest/gtest.h>

#include "korvex/dictionaries/SMiernikiAktualizacja.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/DbError.h"

namespace {

class MiernikiAktualizacja : public kxtest::KorvexDbTest {
 protected:
  // Runs one statement and returns the database's error message, or an empty string when it is
  // accepted; after an error it rolls back so the test can go on.
  QString blad(const QString& sql) {
    try {
      DB().execute(sql);
    } catch (const db::DbError& e) {
      DB().rollback();
      return e.message();
    }
    return QString();
  }
};

}  // namespace

TEST_F(MiernikiAktualizacja, UnitsOfAMeasureVersionFollowTheMeasure) {
  // Unit 5 names itself as parent.
  DB().execute(QStringLiteral("INSERT INTO KX_S_JB (ID_JB, KOD_JB, NAZWA, ID_PARENT) VALUES (5, 'UG', 'Urząd', 5)"));
  const int miernik = DB().value(QStringLiteral("INSERT INTO S_MIERNIKI (ID_MIERNIK, ID_MHIST, KOD, TYP) VALUES (0, 0, "
                                                "'M1', 1) RETURNING ID_MIERNIK"))
                          .toInt();
  const QVariantMap p{{QStringLiteral("M"), miernik}};
  // ID 0 lets the database give the key, which the next check compares with the generator's
  // current value.
  const qlonglong id = DB().value(QStringLiteral("INSERT INTO S_MIERNIKI_JB (ID, ID_MIERNIK, ID_MHIST, ID_JB) VALUES (0, "
                                                 ":M, 0, 5) RETURNING ID"),
                                  p)
                           .toLongLong();
  // the key comes from the measures' generator
  EXPECT_EQ(id, DB().value(QStringLiteral("SELECT GEN_ID(GEN_MIERNIKI, 0) FROM RDB$DATABASE")).toLongLong());
  // Assigning the same measure version to the same unit a second time is refused.
  EXPECT_FALSE(blad(QStringLiteral("INSERT INTO S_MIERNIKI_JB (ID, ID_MIERNIK, ID_MHIST, ID_JB) VALUES (0, %1, 0, 5)")
                        .arg(miernik))
                   .isEmpty());
  // Deleting the measure removes its unit assignments with it.
  DB().execute(QStringLiteral("DELETE FROM S_MIERNIKI WHERE ID_MIERNIK = :M"), p);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM S_MIERNIKI_JB")).toInt(), 0);
  // Drops all uncommitted rows of this test.
  DB().rollback();
}

TEST_F(MiernikiAktualizacja, StrategicGoalsHaveKeysDatesAndTheirOrder) {
  // IIF reports only whether a key was given, so the result does not hang on the generator's
  // value; omitted dates get the widest range.
  EXPECT_EQ(kxtest::rows(DB(), QStringLiteral("INSERT INTO S_CELSTRAT (ID_CELSTRAT, ID_HIST, KOD) VALUES (0, 0, 'C1') "
                                              "RETURNING IIF(ID_CELSTRAT > 0, 'klucz', 'brak'), DATA_POCZ, DATA_KONC")),
            QStringList{QStringLiteral("klucz|0001-01-01|9999-12-31")});
  // A start later than the end is refused with the check's own message.
  EXPECT_TRUE(blad(QStringLiteral("INSERT INTO S_CELSTRAT (ID_CELSTRAT, ID_HIST, KOD, DATA_POCZ, DATA_KONC) VALUES (0, 0, "
                                  "'C2', '2025-01-01', '2024-01-01')"))
                  .contains(QStringLiteral("Data początkowa jest późniejsza od daty końcowej!")));
  DB().rollback();
}

// Both steps run again over their own result change nothing and show nothing.
TEST_F(MiernikiAktualizacja, TheStepsRunAgainChangeNothing) {
  // kxtest::catalogue is taken before and after the steps, and no box may appear in between.
  const QStringList przed = kxtest::catalogue(DB());
  SMierniki_d::AktualizujS_MIERNIKI_JB(dm());
  SMierniki_d::AktualizujS_CELSTRAT(dm());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(kxtest::catalogue(DB()), przed);
}
