/*
 * Exercises the paragraph-groups window, which lists the pairs of KX_KODY_GRUP together with the
 * names of their groups. SetUp adds group GP1 and two pairs, GP1/FE1 and ZZZ/FE0, where ZZZ
 * matches no group, then builds the window on the test database. ds is the pairs dataset and
 * wiersz renders its current row. The tests check the listing, then adding, editing and deleting
 * through the buttons, and the Insert key.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/DbGrid.h"
#include "zaangazowanie/dictionaries/ParagrafyGrupujaceOkno.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

// Pairs of a private register database: one whose paragraph group exists, one whose codes match
// no group at all.
class ParagrafyGrupujaceSlownik : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    RejestrDbTest::SetUp();
    DB().execute(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, PARENT, RODZAJ) "
                                "VALUES (0, 'W', 'GP1', 'Wynagrodzenia', 0, 0)"));
    // Each pair is inserted with ID 0; the next-but-one test shows the trigger giving a posted
    // pair its key.
    for (const auto& [kod, fejk] : {std::pair{"GP1", "FE1"}, std::pair{"ZZZ", "FE0"}})
      DB().execute(QStringLiteral("INSERT INTO KX_KODY_GRUP (ID_KODY_GRUP, KOD_GRPAR, KOD_GRPAR_FEJK) VALUES (0, :K, :F)"),
                   {{QStringLiteral("K"), QString::fromLatin1(kod)}, {QStringLiteral("F"), QString::fromLatin1(fejk)}});
    okno = std::make_unique<TParagrafyGrupujaceOkno>(nullptr, nullptr, DB());
  }
  void TearDown() override {
    okno.reset();
    RejestrDbTest::TearDown();
  }
  db::Dataset& ds() { return *okno->Dane().qryKodyGrup; }
  QString wiersz() {
    auto t = [this](const char* p) { return ds().fieldByName(QString::fromLatin1(p)).asString(); };
    // Fake code, code, group name and fake-group name, joined by "|". A missing name gives an
    // empty field.
    return t("KOD_GRPAR_FEJK") + u'|' + t("KOD_GRPAR") + u'|' + t("GPAR_NAZWA") + u'|' + t("GFEJK_NAZWA");
  }
  std::unique_ptr<TParagrafyGrupujaceOkno> okno;
};

TEST_F(ParagrafyGrupujaceSlownik, PairsAreListedWithOrWithoutTheirGroups) {
  QStringList wiersze;
  for (ds().first(); !ds().eof(); ds().next()) wiersze << wiersz();
  // Rows come ordered by fake code. ZZZ has no group, so its names are empty, and neither pair has
  // a fake-group name.
  EXPECT_EQ(wiersze, (QStringList{"FE0|ZZZ||", "FE1|GP1|Wynagrodzenia|"}));
  EXPECT_EQ(okno->windowTitle(), QStringLiteral("Paragrafy grupujące"));
  EXPECT_EQ(okno->GridKody->columnOf(QStringLiteral("KOD_GRPAR_FEJK")), 0);
}

TEST_F(ParagrafyGrupujaceSlownik, ANewPairGetsItsKeyFromTheTriggerAndDeletingAsksFirst) {
  okno->btnNowy->click();
  ASSERT_TRUE(ds().isEditing());
  ds().fieldByName(QStringLiteral("KOD_GRPAR")).setValue(QStringLiteral("GP2"));
  ds().fieldByName(QStringLiteral("KOD_GRPAR_FEJK")).setValue(QStringLiteral("FE2"));
  ds().post();
  // The posted row already shows the key the trigger gave it.
  const int id = ds().fieldByName(QStringLiteral("ID_KODY_GRUP")).value().toInt();
  EXPECT_GT(id, 0);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT KOD_GRPAR_FEJK FROM KX_KODY_GRUP WHERE ID_KODY_GRUP = :ID"),
                       {{QStringLiteral("ID"), id}})
                .toString()
                .trimmed(),
            QStringLiteral("FE2"));

  // an edit keeps the key; a delete goes after "Tak" only
  ds().edit();
  ds().fieldByName(QStringLiteral("KOD_GRPAR")).setValue(QStringLiteral("GP3"));
  ds().post();
  EXPECT_EQ(DB().value(QStringLiteral("SELECT KOD_GRPAR FROM KX_KODY_GRUP WHERE ID_KODY_GRUP = :ID"),
                       {{QStringLiteral("ID"), id}})
                .toString()
                .trimmed(),
            QStringLiteral("GP3"));
  // The first click is declined and deletes nothing. Only the second, answered Yes, removes the
  // pair, leaving the two pairs from SetUp.
  for (auto odpowiedz : {gui::MsgButton::No, gui::MsgButton::Yes}) {
    ASSERT_TRUE(ds().locate(QStringLiteral("ID_KODY_GRUP"), id));
    boxes.answer(odpowiedz);
    okno->btnUsun->click();
  }
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT count(*) FROM KX_KODY_GRUP")).toInt(), 2);

  // Insert in the grid adds nothing
  okno->show();
  QKeyEvent ins(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
  // Insert in the grid is expected not to start a new row.
  QApplication::sendEvent(okno->GridKody, &ins);
  EXPECT_FALSE(ds().isEditing());
}

}  // namespace
