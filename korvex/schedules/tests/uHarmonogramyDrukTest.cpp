// The path of a schedule paragraph group up to its root, as the upgrade creates it.
#include <gtest/gtest.h>

#include "korvex/schedules/uHarmonogramyDruk.h"
#include "common/ApdejtDane.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

namespace {

// Fixture that adds parameter groups directly and reads the rows the path procedure yields for a
// group id.
class SciezkaGrupy : public kxtest::KorvexDbTest {
 protected:
  // A group of the kind given; the key the trigger gave it.
  int grupa(int rodzaj, int parent) {
    db::Statement s(DB(), QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, PARENT, "
                                         "RODZAJ) VALUES (0, 'W', 'H', 'harmonogram', :P, :R) RETURNING ID_GRPAR"));
    s.setParams({{QStringLiteral("P"), parent}, {QStringLiteral("R"), rodzaj}});
    s.execute();
    return s.value(0).toInt();
  }
  // Ids in the order the procedure yields them: the group itself first, then its ancestors.
  QList<int> sciezka(int id) {
    QList<int> w;
    db::Statement s(DB(), QStringLiteral("SELECT ID_GRPAR FROM HARM_DRUK_GRP_PATH(:ID)"));
    s.setParam(QStringLiteral("ID"), id);
    s.execute();
    while (s.next()) w << s.value(0).toInt();
    return w;
  }
};

}  // namespace

TEST_F(SciezkaGrupy, FromTheGroupUpToTheFirstAncestorThatIsNoScheduleGroup) {
  // Cases: a chain of three kind-1 groups, a kind-1 group under a kind-0 group, one under a parent
  // id that has no row, and one that becomes its own parent.
  const int korzen = grupa(1, 0);
  const int srodek = grupa(1, korzen);
  const int lisc = grupa(1, srodek);
  const int innegoRodzaju = grupa(0, 0);
  const int podInnym = grupa(1, innegoRodzaju);
  const int sierota = grupa(1, 987654);
  const int samaSobie = grupa(1, 0);
  // The self-reference is set afterwards, because the key is only known once the trigger has
  // assigned it.
  DB().execute(QStringLiteral("UPDATE KX_S_GRUPY_PAR_X SET PARENT = ID_GRPAR WHERE ID_GRPAR = :ID"),
               {{QStringLiteral("ID"), samaSobie}});
  EXPECT_EQ(sciezka(lisc), (QList<int>{lisc, srodek, korzen}));
  // The parent is kind 0, so the recursive call finds no row and the path ends after the group.
  EXPECT_EQ(sciezka(podInnym), QList<int>{podInnym});
  EXPECT_EQ(sciezka(sierota), QList<int>{sierota});
  // The procedure does not descend when PARENT equals the group's own id, so one row results.
  EXPECT_EQ(sciezka(samaSobie), QList<int>{samaSobie});
  // A kind-0 group is not selected at all, so nothing is returned.
  EXPECT_TRUE(sciezka(innegoRodzaju).isEmpty());
}

// Run again on a database that has the procedure, the step changes nothing and shows nothing.
TEST_F(SciezkaGrupy, TheStepLeavesAnExistingProcedure) {
  // Source text of the procedure in the system catalogue, compared before and after the step.
  const QString zrodlo = QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
                                        "'HARM_DRUK_GRP_PATH'");
  const QString przed = DB().value(zrodlo).toString();
  uHarmonogramyDruk::UtworzProcedureGrpPath(dm());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(DB().value(zrodlo).toString(), przed);
}

// ------------------------------------------------------------------ the print table

namespace {

class DrukTymczasowy : public kxtest::KorvexDbTest {
 protected:
  // Returns an empty string when the insert passes, otherwise the database error message; ID 0
  // lets the key trigger assign the key.
  QString wstaw(int druk, int grupa, int pod) {
    try {
      DB().execute(QStringLiteral("INSERT INTO KX_HARM_DRUKTYMCZ (ID, ID_DRUK, ID_GRP, ID_SUB) VALUES (0, %1, %2, %3)")
                       .arg(druk)
                       .arg(grupa)
                       .arg(pod));
    } catch (const db::DbError& e) {
      return e.message();
    }
    return QString();
  }
};

}  // namespace

TEST_F(DrukTymczasowy, ARowRepeatingPrintGroupAndStartingGroupIsRefused) {
  EXPECT_TRUE(wstaw(1, 2, 3).isEmpty());
  EXPECT_TRUE(wstaw(1, 2, 4).isEmpty());
  // (1, 2, 3) is already present, so the insert trigger raises the duplicate exception with its
  // text.
  EXPECT_TRUE(wstaw(1, 2, 3).contains(QStringLiteral("Wykryto duplikat danych dla wydruku harmonogramu.")));
  // No row kept ID 0, because the key trigger replaced each zero with a generator value.
  EXPECT_GT(DB().value(QStringLiteral("SELECT MIN(ID) FROM KX_HARM_DRUKTYMCZ")).toLongLong(), 0);
  // an update that keeps the three columns passes; one that makes a duplicate does not
  DB().execute(QStringLiteral("UPDATE KX_HARM_DRUKTYMCZ SET ID_SUB = ID_SUB"));
  // Turning (1, 2, 4) into (1, 2, 3) repeats the other row, so it is refused.
  EXPECT_THROW(DB().execute(QStringLiteral("UPDATE KX_HARM_DRUKTYMCZ SET ID_SUB = 3 WHERE ID_SUB = 4")), db::DbError);
  DB().rollback();
}

// Run again, the step creates only what is missing and drops the retired relation.
TEST_F(DrukTymczasowy, TheStepCompletesWhatIsMissingAndDropsTheRetiredRelation) {
  // The schema is broken on purpose and committed, so the step's catalogue checks see a missing
  // trigger and an existing retired table.
  DB().execute(QStringLiteral("DROP TRIGGER KX_HARM_DRUKTYMCZ_TDUPU"));
  DB().execute(QStringLiteral("CREATE TABLE TEMP_PAR_IN_GRP (PAR CHAR(3))"));
  DB().commit();
  uHarmonogramyDruk::UtworzTabeleDrukTymcz(dm());
  EXPECT_TRUE(boxes.shown().empty());
  TApdejtDane katalog(DB());
  EXPECT_EQ(katalog.WyzwalaczAktywny(QStringLiteral("KX_HARM_DRUKTYMCZ_TDUPU")), 1);
  EXPECT_FALSE(katalog.IstniejeTabela(QStringLiteral("TEMP_PAR_IN_GRP")));
  // A second run must leave the whole catalogue listing unchanged.
  const QStringList przed = kxtest::catalogue(DB());
  uHarmonogramyDruk::UtworzTabeleDrukTymcz(dm());
  EXPECT_EQ(kxtest::catalogue(DB()), przed);
}
