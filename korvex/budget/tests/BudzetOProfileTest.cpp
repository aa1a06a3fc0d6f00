// Print profiles of the overall budget on the database: what a save stores, reading back over
// new defaults, which profiles are listed, deleting, and lists that are too long or broken.
#include <gtest/gtest.h>

#include "korvex/budget/BudzetOProfile.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/db/Statement.h"
#include "platform/gui/MessageBox.h"

namespace {

using namespace BudzetOProfile;

// Fixture over the budget database: each test saves profiles against one default value per
// parameter and reads back which parameter rows were stored. Message boxes are scripted, so each
// expected box needs a queued answer.
class ProfileDruku : public kxtest::BudzetJDbTest {
 protected:
  void SetUp() override {
    BudzetJDbTest::SetUp();
    // Parameters are indexed from 1 to kLiczbaParametrow inclusive.
    for (int i = 1; i <= kLiczbaParametrow; ++i) {
      const char r = Parametry()[i].rodzaj;
      // The default follows the parameter's kind: 'I' gives 0, 'B' gives true, any other kind an
      // empty string.
      domyslne[i] = r == 'I' ? QVariant(0) : r == 'B' ? QVariant(true) : QVariant(QString());
    }
  }
  // Saves a profile named after its code for 2024, as a plan profile unless told otherwise, with
  // three headers where the third is empty. It returns what ZapiszProfil gives: the profile id, or
  // 0 when the save is refused or fails.
  int zapisz(const char* kod, int user, const TWartosci& w, bool plan = true) {
    TProfil p;
    p.kod = QString::fromLatin1(kod);
    p.nazwa = p.kod;
    p.userId = user;
    return ZapiszProfil(DB(), p, plan, 2024, w, domyslne, {QStringLiteral("N0 <NR_U>"), QStringLiteral("N1"), QString()});
  }
  QList<int> parametry(int id) {
    QList<int> l;
    // Sorted by PARAM_ID so the tests compare against fixed lists whatever order the rows were
    // written in.
    db::Statement q(DB(), QStringLiteral("SELECT PARAM_ID FROM KX_DRUK_PAR WHERE ID_DRUK = :ID ORDER BY PARAM_ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    while (q.next()) l << q.value(0).toInt();
    return l;
  }
  QStringList kody(const QList<TProfil>& l) {
    QStringList k;
    for (const TProfil& p : l) k << p.kod;
    return k;
  }
  TWartosci domyslne;
  gui::ScriptedMessageBoxes boxes;
};

TEST_F(ProfileDruku, OnlyDifferingParametersAndTheHeadersAreStored) {
  TWartosci w = domyslne;
  w[IndeksParametru(102)] = 12;
  w[IndeksParametru(213)] = false;
  w[IndeksParametru(525)] = QStringLiteral(" 5,  7, ");
  const int id = zapisz("P1", 0, w);
  ASSERT_GT(id, 0);
  // Three changed parameters are stored, plus rows 302, 303 and 304, which the test name ties to
  // the headers. The third header is empty and still has its row.
  EXPECT_EQ(parametry(id), (QList<int>{102, 213, 302, 303, 304, 525}));

  // saving again replaces the rows
  w[IndeksParametru(213)] = true;
  TProfil p{id, QStringLiteral("P1"), QStringLiteral("P1"), 0};
  // Passing the existing id saves over the same profile. Because 213 is back at its default, its
  // row goes, while the header rows stay even with no headers passed.
  ASSERT_EQ(ZapiszProfil(DB(), p, true, 2024, w, domyslne, {}), id);
  EXPECT_EQ(parametry(id), (QList<int>{102, 302, 303, 304, 525}));
}

TEST_F(ProfileDruku, ReadingBackRestoresOverNewDefaults) {
  TWartosci w = domyslne;
  w[IndeksParametru(102)] = 12;
  w[IndeksParametru(525)] = QStringLiteral(" 5,  7, ");
  QString dluga;
  // Each item such as " 1000, " is 7 characters, so 100 items give 700. The length check below
  // makes sure the list is longer than 250.
  for (int i = 1000; i < 1100; ++i) dluga += QStringLiteral(" %1, ").arg(i);
  ASSERT_GT(dluga.size(), 250);
  w[IndeksParametru(535)] = dluga;
  const int id = zapisz("P1", 0, w);

  TWartosci nowe = domyslne;
  nowe[IndeksParametru(205)] = 1;  // e.g. another resolution's start
  nowe[IndeksParametru(102)] = 3;
  // Parameters the profile stored override the defaults passed in, so 102 reads 12 rather than 3.
  // Parameters it did not store, such as 205, keep the new defaults.
  const TOdczytProfilu r = CzytajProfil(DB(), id, nowe);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.bledy.isEmpty());
  EXPECT_EQ(r.wartosci[IndeksParametru(102)].toInt(), 12);
  EXPECT_EQ(r.wartosci[IndeksParametru(205)].toInt(), 1);
  EXPECT_EQ(r.wartosci[IndeksParametru(525)].toString(), QStringLiteral(" 5,  7, "));
  EXPECT_EQ(r.wartosci[IndeksParametru(535)].toString(), dluga);  // kept whole
  EXPECT_EQ(r.nag.nag0, QStringLiteral("N0 <NR_U>"));
  EXPECT_EQ(r.nag.nag1, QStringLiteral("N1"));
  // The third header is marked present even though it was saved empty.
  EXPECT_TRUE(r.maNaglowek[2]);
}

TEST_F(ProfileDruku, BrokenStoredListIsReportedNotUsed) {
  const int id = zapisz("P1", 0, domyslne);
  // Rows are written directly: 525 holds text that is not a plain list of numbers, and 415 holds a
  // non-numeric item.
  sql(QStringLiteral("INSERT INTO KX_DRUK_PAR (ID_DRUK, PARAM_ID, PARAM_VALUE_CHR) VALUES (:ID, 525, ' 5) OR 1=1 --, ')"),
      {{QStringLiteral("ID"), id}});
  sql(QStringLiteral("INSERT INTO KX_DRUK_PAR (ID_DRUK, PARAM_ID, PARAM_VALUE_CHR) VALUES (:ID, 415, ' ZZ, ')"),
      {{QStringLiteral("ID"), id}});
  const TOdczytProfilu r = CzytajProfil(DB(), id, domyslne);
  // Each bad row adds one error: 525 is left empty and 415 counts as not stored.
  EXPECT_EQ(r.bledy.size(), 2);
  EXPECT_EQ(r.wartosci[IndeksParametru(525)].toString(), QString());
  EXPECT_FALSE(r.zapisany[IndeksParametru(415)]);
}

TEST_F(ProfileDruku, ListingByClassAndOwner) {
  const int ja = konto;
  zapisz("OGOLNY", 0, domyslne);
  zapisz("MOJ", ja, domyslne);
  zapisz("CUDZY", ja + 100, domyslne);
  zapisz("ZMIANY", 0, domyslne, false);
  // The arguments select plan profiles, general profiles (user 0) and the user's own. Another
  // user's profile shows only for that user, and the codes come back in alphabetical order.
  EXPECT_EQ(kody(ListaProfili(DB(), true, true, true, ja)), (QStringList{"MOJ", "OGOLNY"}));
  EXPECT_EQ(kody(ListaProfili(DB(), true, false, true, ja)), QStringList{"MOJ"});
  EXPECT_EQ(kody(ListaProfili(DB(), true, true, false, ja)), QStringList{"OGOLNY"});
  EXPECT_TRUE(ListaProfili(DB(), true, false, false, ja).isEmpty());
  EXPECT_EQ(kody(ListaProfili(DB(), false, true, true, ja)), QStringList{"ZMIANY"});
  EXPECT_EQ(kody(ListaProfili(DB(), true, true, true, ja + 100)), (QStringList{"CUDZY", "OGOLNY"}));
}

TEST_F(ProfileDruku, DuplicateCodeIsRefused) {
  ASSERT_GT(zapisz("P1", 0, domyslne), 0);
  // The refused duplicate shows exactly one box, answered here, and adds no KX_DRUK row.
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_EQ(zapisz("P1", 0, domyslne), 0);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_DRUK")).toInt(), 1);
}

TEST_F(ProfileDruku, FailedSaveKeepsTheOldRowsAndAddsNoProfile) {
  TWartosci w = domyslne;
  w[IndeksParametru(102)] = 4;
  const int id = zapisz("P1", 0, w);
  // The check rejects any row with PARAM_ID 525. That makes both the resave of P1 and the new P2
  // fail, with one box each, so two answers are queued.
  sql(QStringLiteral("ALTER TABLE KX_DRUK_PAR ADD CONSTRAINT KX_DRUK_PAR_TEST CHECK (PARAM_ID <> 525)"));
  w[IndeksParametru(525)] = QStringLiteral(" 1, ");
  boxes.answer(gui::MsgButton::Ok);
  boxes.answer(gui::MsgButton::Ok);
  TProfil p{id, QStringLiteral("P1"), QStringLiteral("P1"), 0};
  EXPECT_EQ(ZapiszProfil(DB(), p, true, 2024, w, domyslne, {}), 0);
  EXPECT_EQ(parametry(id), (QList<int>{102, 302, 303, 304}));
  EXPECT_EQ(zapisz("P2", 0, w), 0);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_DRUK")).toInt(), 1);
  EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(ProfileDruku, DeleteRemovesBothTablesAndLeavesTheNeighbour) {
  const int a = zapisz("A", 0, domyslne), b = zapisz("B", 0, domyslne), c = zapisz("C", 0, domyslne);
  // After a deletion the selection moves to the next profile when the first is removed, otherwise
  // to the previous one, and to 0 when none is left.
  EXPECT_EQ(Sasiad({a, b, c}, a), b);  // the first: the next one
  EXPECT_EQ(Sasiad({a, b, c}, c), b);  // otherwise the previous one
  EXPECT_EQ(Sasiad({a}, a), 0);
  ASSERT_TRUE(UsunProfil(DB(), b));
  // The rollback shows the deletion was already committed: the rows stay gone afterwards.
  DB().rollback();
  EXPECT_EQ(DB().value(QStringLiteral("SELECT COUNT(*) FROM KX_DRUK_PAR WHERE ID_DRUK = :ID"), {{QStringLiteral("ID"), b}}).toInt(), 0);
  EXPECT_EQ(kody(ListaProfili(DB(), true, true, true, konto)), (QStringList{"A", "C"}));
}

TEST(InfoProfilu, CountyPartsOnlyForKindM) {
  // The text "Część gminna budżetu" appears only for kind M.
  EXPECT_TRUE(InfoProfilu(QStringLiteral("M")).contains(QStringLiteral("Część gminna budżetu")));
  EXPECT_FALSE(InfoProfilu(QStringLiteral("G")).contains(QStringLiteral("Część gminna budżetu")));
  // the tab "Wybór" lists its headings only
  EXPECT_FALSE(InfoProfilu(QStringLiteral("G")).contains(QStringLiteral("lista wybranych źródeł")));
}

}  // namespace
