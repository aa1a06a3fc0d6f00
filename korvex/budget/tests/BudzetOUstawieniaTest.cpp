// The overall budget's print settings in CONF: the dotation sets, the style settings, the paragraph
// lists by the date in force, the "rezerwa" group and the first revenue group of the unit
// statements; texts with apostrophes and failed writes.
#include <gtest/gtest.h>

#include "korvex/budget/BudzetOUstawienia.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/gui/MessageBox.h"

namespace {

using namespace BudzetOUstawienia;

class UstawieniaDrukuO : public kxtest::BudzetJDbTest {
 protected:
  int konf(const char* kod) {
    return DB().value(QStringLiteral("SELECT COUNT(*) FROM CONF WHERE KOD = :K"), {{QStringLiteral("K"), QString::fromLatin1(kod)}})
        .toInt();
  }
  // A group of kind 0 with its KOD_0 and its paragraphs valid in the given span.
  void grupa(int id, const char* kod0, const QStringList& paragrafy, const QDate& od = QDate(2000, 1, 1),
             const QDate& doDnia = QDate(2080, 12, 31)) {
    sql(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, KOD_0, RODZAJ, ROK_OD, "
                       "ROK_DO) VALUES (:ID, 'W', :K, :K, :K0, 0, '2000', '2080')"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("K"), QStringLiteral("G%1").arg(id)}, {QStringLiteral("K0"), QString::fromLatin1(kod0)}});
    for (const QString& p : paragrafy)
      sql(QStringLiteral("INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, DATA_OD, DATA_DO, HIST) VALUES (:P, :ID, :OD, :DO, 0)"),
          {{QStringLiteral("P"), p}, {QStringLiteral("ID"), id}, {QStringLiteral("OD"), od}, {QStringLiteral("DO"), doDnia}});
  }
  gui::ScriptedMessageBoxes boxes;
};

TEST_F(UstawieniaDrukuO, EachSetRoundTripsAlone) {
  TUstawieniaDotacji u;
  for (int i = 0; i < kLiczbaDotacji; ++i) u.wpisy[i] = {QStringLiteral("K'%1").arg(i), 100 + i, {}};
  u.sposob = 0;
  u.grupyZadan = true;

  // the style settings are stored alone
  ASSERT_TRUE(ZapiszZestaw(DB(), u, 'S'));
  EXPECT_EQ(konf("D_W1Po") + konf("D_D1Po"), 0);
  TUstawieniaDotacji s;
  CzytajStyl(DB(), s);
  EXPECT_EQ(s.sposob, 0);
  EXPECT_TRUE(s.grupyZadan);

  // the expense set leaves the revenue rows alone, and the reverse
  ASSERT_TRUE(ZapiszZestaw(DB(), u, 'W'));
  EXPECT_EQ(konf("D_D1Po"), 0);
  ASSERT_TRUE(ZapiszZestaw(DB(), u, 'D'));
  DB().rollback();  // the saves committed: nothing is left to lose

  TUstawieniaDotacji r;
  CzytajZestaw(DB(), r, 0, QDate(2024, 1, 1));
  for (int i = 0; i < kLiczbaDotacji; ++i) {
    EXPECT_EQ(r.wpisy[i].tekst, u.wpisy[i].tekst) << i;
    EXPECT_EQ(r.wpisy[i].idGrupy, 100 + i) << i;
  }
  EXPECT_EQ(r.wpisy[0].opis, QStringLiteral("Dotacje podmiotowe dla jed. SFP [W]."));
  EXPECT_EQ(r.wpisy[11].opis, QStringLiteral("Dotacje celowe dla jed. spoza SFP [D]."));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(UstawieniaDrukuO, MissingRowsReadEmptyAndManual) {
  TUstawieniaDotacji r;
  CzytajZestaw(DB(), r, 'W', QDate(2024, 1, 1));
  CzytajStyl(DB(), r);
  EXPECT_EQ(r.wpisy[0].idGrupy, -1);
  EXPECT_TRUE(r.wpisy[0].tekst.isEmpty());
  EXPECT_EQ(r.sposob, 1);
  EXPECT_FALSE(r.grupyZadan);
}

TEST_F(UstawieniaDrukuO, ParagraphListsByDateInForce) {
  // the seeded dictionary's groups stand aside
  sql(QStringLiteral("DELETE FROM KX_GRUPY_PAR"));
  sql(QStringLiteral("DELETE FROM KX_S_GRUPY_PAR_X"));
  grupa(1, "d1Po", {QStringLiteral("200"), QStringLiteral("205")});
  grupa(2, "B000", {QStringLiteral("205"), QStringLiteral("211")});
  grupa(3, "d2C", {QStringLiteral("626")}, QDate(2000, 1, 1), QDate(2023, 12, 31));  // expired
  TUstawieniaDotacji u;
  u.Ustaw(QStringLiteral("D_W1Po"), QStringLiteral("G2"), 2, {});
  u.Ustaw(QStringLiteral("D_W2C"), QStringLiteral("G3"), 3, {});
  u.Ustaw(QStringLiteral("D_D1Po"), QStringLiteral("G1"), 1, {});
  UstawListyDotacji(DB(), u, QDate(2024, 3, 1));
  EXPECT_EQ(u.Lista(QStringLiteral("D_W1Po")), QStringLiteral("'205','211'"));
  EXPECT_EQ(u.Lista(QStringLiteral("D_D1Po")), QStringLiteral("'200','205'"));
  EXPECT_EQ(u.Lista(QStringLiteral("d1Po")), QStringLiteral("'200','205'"));  // whatever the settings
  EXPECT_EQ(u.Lista(QStringLiteral("D_W2C")), QString());                       // no paragraph valid on the date
  EXPECT_EQ(u.Lista(QStringLiteral("d2C")), QString());
  UstawListyDotacji(DB(), u, QDate(2023, 6, 1));
  EXPECT_EQ(u.Lista(QStringLiteral("d2C")), QStringLiteral("'626'"));
}

TEST_F(UstawieniaDrukuO, ReserveAndFirstRevenueGroupWithApostrophes) {
  ASSERT_TRUE(ZapiszRezerwe(DB(), QStringLiteral("RE'Z")));
  EXPECT_EQ(CzytajRezerwe(DB()), QStringLiteral("RE'Z"));
  ASSERT_TRUE(ZapiszRezerwe(DB(), QStringLiteral("R2")));
  EXPECT_EQ(CzytajRezerwe(DB()), QStringLiteral("R2"));
  EXPECT_EQ(konf("RGrPZ"), 1);

  EXPECT_FALSE(CzytajDrO12d(DB()).jest);  // creates the row
  EXPECT_EQ(konf("DrO12d"), 1);
  ASSERT_TRUE(ZapiszDrO12d(DB(), QStringLiteral(" D'1, D2"), QStringLiteral(" 4, 5")));
  DB().rollback();
  const TGrupaDrO12d g = CzytajDrO12d(DB());
  EXPECT_TRUE(g.jest);
  EXPECT_EQ(g.tekst, QStringLiteral(" D'1, D2"));
  EXPECT_EQ(g.idList, QStringLiteral(" 4, 5"));
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(UstawieniaDrukuO, FailedWriteIsShownAndRolledBack) {
  ASSERT_TRUE(ZapiszDrO12d(DB(), QStringLiteral("D1"), QStringLiteral(" 1")));
  boxes.answer(gui::MsgButton::Ok);
  // OPIS holds 50 characters
  EXPECT_FALSE(ZapiszDrO12d(DB(), QString(60, u'x'), QStringLiteral(" 2")));
  ASSERT_EQ(boxes.shown().size(), 1u);
  const TGrupaDrO12d g = CzytajDrO12d(DB());
  EXPECT_EQ(g.tekst, QStringLiteral("D1"));
  EXPECT_EQ(g.idList, QStringLiteral(" 1"));
}

}  // namespace
