// Copying the superior level's lines (the unit's plan) into a term of the document.
#include <gtest/gtest.h>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"

namespace kxtest {
namespace {

// Fixture over document 1002, whose term 11002 receives the copied lines. The superior level
// (Wyzej) offers the seeded 600 line and the 801 plan line inserted here.
class Przepisanie : public DokumentyDbTest {
 protected:
  void SetUp() override {
    DokumentyDbTest::SetUp();
    // copying writes the decree: the documents write right
    prawa(true, true, {QStringLiteral("ZaDok")});
    ustawienia->ZaPPD = false;
    ustawienia->ZaPPln = false;
    // a second line of the plan of 2024
    DB().execute(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                                "PRZEPLYW) VALUES (911, 801, 0, '801', '80101', '421', '0', 300, 'W')"));
    m = modul(QStringLiteral("00"));
    // The form is built over *m, so m must exist first. TearDown releases them in the opposite
    // order.
    f = std::make_unique<TDokumenty>(okno, *m, DB());
    m->UstawStatusy();
    // Document 1002 is located before page 3 is opened. Every test then acts on that document.
    m->OtworzDokumenty();
    EXPECT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1002));
    m->OtworzStrone(3);
  }
  void TearDown() override {
    // f is released before m because f holds a reference to *m.
    f.reset();
    m.reset();
    DokumentyDbTest::TearDown();
  }
  // The lines of document 1002's term as "section/chapter/paragraph|amount", sorted.
  QStringList linie() {
    // PAR and PAR4 are concatenated, so "430" with "0" gives "4300" and "421" with "0" gives
    // "4210". The cast prints amounts as 100.00.
    db::Statement st(DB(), QStringLiteral("select DZIAL || '/' || ROZDZIAL || '/' || PAR || PAR4 || '|' || "
                                          "cast(KWOTA as decimal(18,2)) from FK_DEKRETACJA where ID_TERMINY = 11002 "
                                          "order by 1"));
    st.execute();
    QStringList w;
    while (st.next()) w << st.value(0).toString();
    return w;
  }
  // Moves the superior level's cursor to the row with the given section, and fails the test if
  // there is none.
  void naWyzej(const char* dzial) { ASSERT_TRUE(m->Wyzej().locate(QStringLiteral("DZIAL"), QString::fromLatin1(dzial))); }

  OknoDokumentowTestowe okno;
  std::unique_ptr<TDataDokumenty> m;
  std::unique_ptr<TDokumenty> f;
};

TEST_F(Przepisanie, ALineIsCopiedOnceAndTheSecondTimeTheBoxSaysSo) {
  // The two rows are the seeded 600 line and the 801 line inserted in SetUp.
  ASSERT_EQ(m->Wyzej().rowCount(), 2);
  naWyzej("801");
  f->PrzepiszPozycje(true);
  EXPECT_EQ(linie(), (QStringList{QStringLiteral("600/60014/4300|100.00"), QStringLiteral("801/80101/4210|300.00")}));
  EXPECT_TRUE(boxes.shown().empty());
  // the document has it now, as it had the other one from the start
  for (const char* dzial : {"801", "600"}) {
    SCOPED_TRACE(dzial);
    naWyzej(dzial);
    // The Ok answer is queued before the call because the duplicate box is expected to appear
    // during it.
    boxes.answer(gui::MsgButton::Ok);
    f->PrzepiszPozycje(true);
    ASSERT_FALSE(boxes.shown().empty());
    const QString tekst = boxes.shown().back().text;
    EXPECT_TRUE(tekst.startsWith(QStringLiteral("Pozycja: \"%1\"+").arg(QString::fromLatin1(dzial)))) << tekst.toStdString();
    EXPECT_TRUE(tekst.endsWith(QStringLiteral("\" jest już w dekretacji dokumentu."))) << tekst.toStdString();
  }
  // Neither repeated attempt added a line.
  EXPECT_EQ(linie().size(), 2);
}

TEST_F(Przepisanie, EverythingIsCopiedSilentlyPastWhatTheTermHas) {
  // The second pass finds both lines already present. It must add nothing, show no box and leave
  // no record in editing.
  for (int raz = 1; raz <= 2; ++raz) {
    SCOPED_TRACE(raz);
    f->PrzepiszWszystko();
    EXPECT_EQ(linie(), (QStringList{QStringLiteral("600/60014/4300|100.00"), QStringLiteral("801/80101/4210|300.00")}));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(m->QueryDekretacja.isEditing());
    EXPECT_EQ(m->QueryDekretacja.rowCount(), 2);
  }
  // The copy must not leave the connection in a manual transaction.
  EXPECT_TRUE(DB().autoCommit());
}

TEST_F(Przepisanie, TheClassificationWithoutItsAmount) {
  naWyzej("801");
  // Copies the classification of the current 801 line with amount 0.
  f->PrzepiszPodzialke();
  EXPECT_EQ(linie(), (QStringList{QStringLiteral("600/60014/4300|100.00"), QStringLiteral("801/80101/4210|0.00")}));
  // with grouping paragraphs a top-level document's new line waits for its paragraph
  DB().execute(QStringLiteral("delete from FK_DEKRETACJA where ID_TERMINY = 11002 and DZIAL = '801'"));
  // The line was deleted straight in the table, so the dataset is refreshed to match it.
  m->QueryDekretacja.refresh();
  ustawienia->ParagrafyGrupujace = true;
  // With grouping paragraphs, the new line is left in editing with PAR empty, so nothing is stored
  // until a paragraph is given.
  f->PrzepiszPodzialke();
  ASSERT_TRUE(m->QueryDekretacja.isEditing());
  EXPECT_TRUE(m->QueryDekretacja.fieldByName(QStringLiteral("PAR")).isNull());
  EXPECT_EQ(m->QueryDekretacja.fieldByName(QStringLiteral("PAR4")).asString(), QStringLiteral("0"));
  EXPECT_EQ(m->QueryDekretacja.fieldByName(QStringLiteral("DZIAL")).asString(), QStringLiteral("801"));
  // Cancelling drops the unsaved line, leaving only the 600 line in the table.
  m->QueryDekretacja.cancel();
  EXPECT_EQ(linie().size(), 1);
}

}  // namespace
}  // namespace kxtest
