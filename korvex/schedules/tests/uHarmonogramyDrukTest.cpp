// The path of a schedule paragraph group up to its root, as the upgrade creates it.
#include <gtest/gtest.h>

#include "korvex/schedules/uHarmonogramyDruk.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Statement.h"

namespace {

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
  const int korzen = grupa(1, 0);
  const int srodek = grupa(1, korzen);
  const int lisc = grupa(1, srodek);
  const int innegoRodzaju = grupa(0, 0);
  const int podInnym = grupa(1, innegoRodzaju);
  const int sierota = grupa(1, 987654);
  const int samaSobie = grupa(1, 0);
  DB().execute(QStringLiteral("UPDATE KX_S_GRUPY_PAR_X SET PARENT = ID_GRPAR WHERE ID_GRPAR = :ID"),
               {{QStringLiteral("ID"), samaSobie}});
  EXPECT_EQ(sciezka(lisc), (QList<int>{lisc, srodek, korzen}));
  EXPECT_EQ(sciezka(podInnym), QList<int>{podInnym});
  EXPECT_EQ(sciezka(sierota), QList<int>{sierota});
  EXPECT_EQ(sciezka(samaSobie), QList<int>{samaSobie});
  EXPECT_TRUE(sciezka(innegoRodzaju).isEmpty());
}

// Run again on a database that has the procedure, the step changes nothing and shows nothing.
TEST_F(SciezkaGrupy, TheStepLeavesAnExistingProcedure) {
  const QString zrodlo = QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
                                        "'HARM_DRUK_GRP_PATH'");
  const QString przed = DB().value(zrodlo).toString();
  uHarmonogramyDruk::UtworzProcedureGrpPath(dm());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(DB().value(zrodlo).toString(), przed);
}
