/*
 * Checks that editing the header of a document in a merging group, through the module's QueryDok
 * dataset, copies the changed value and number to the other members of the group and reports it in
 * a box. The fixture links 1101, 1102 and 1103 through ID_SCALENIA_CRU = 1101 and leaves 1104
 * outside the group. Each case resets those rows, edits and posts one document, then reads every
 * other row back with direct SQL. The box answer has to be queued before post, because post is
 * where the box appears. After every post, and after merely scrolling, Synchro() must report no
 * change left.
 */
#include <gtest/gtest.h>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"

namespace {

using kxtest::DokumentyDbTest;

// A merging contract 1101 of unit 501 with 1102 (unit 502) and 1103 (unit 501) merged into it.
class Scalone : public DokumentyDbTest {
 protected:
  void SetUp() override {
    DokumentyDbTest::SetUp();
    // Rows 1101, 1103 and 1104 use the helper's default unit and 1102 uses unit 502, so every
    // synchronisation crosses units.
    dokument({.id = 1101, .data = QStringLiteral("2024-04-10")});
    dokument({.id = 1102, .data = QStringLiteral("2024-04-10"), .jb = 502});
    dokument({.id = 1103, .data = QStringLiteral("2024-04-11")});
    dokument({.id = 1104, .data = QStringLiteral("2024-04-12")});
    // 1101 points at itself, which makes it the merging contract of the group, and all three
    // members start at WARTOSC 10.
    DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_SCALENIA_CRU = 1101, WARTOSC = 10 where ID in (1101, 1102, 1103)"));
    // Row 1006 holds D/1006, the number the NUMER case tries to spread, so that a member's unit
    // already holding it refuses the copy.
    DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER = 'D/1006', DATA_DOK = '2024-04-10' where ID = 1006"));
  }
  QVariant kolumna(int id, const char* nazwa) {
    // The column name is pasted into the SQL text and the row is read straight from the table,
    // without going through the dataset.
    return DB().value(QStringLiteral("select %1 from FK_DOKUMENTY where ID = %2").arg(QLatin1String(nazwa)).arg(id));
  }
};

}  // namespace

TEST_F(Scalone, HeadersOfMergedContractsStayInStep) {
  struct Przypadek {
    const char* opis;
    int zmieniany;
    const char* pole;
    QVariant wartosc;
    const char* przygotowanie;     // SQL run first, or nullptr
    QList<int> zWartoscia;         // documents whose WARTOSC follows (555)
    QList<int> zNumerem;           // documents that take the changed document's number
    const char* komunikat;         // the box's title, or nullptr
  } przypadki[] = {
      {"only the description: nothing", 1103, "OPIS", QStringLiteral("nowy opis"), nullptr, {}, {}, nullptr},
      {"a merged document updates the merging contract and the others", 1103, "WARTOSC", 555.0, nullptr,
       {1101, 1102}, {1102}, " INFORMACJA "},
      {"the merging contract updates the merged ones", 1101, "WARTOSC", 555.0, nullptr, {1102, 1103}, {1102},
       " INFORMACJA "},
      {"an approved merging contract: nothing", 1103, "WARTOSC", 555.0,
       "update FK_DOKUMENTY set STATUS = 2 where ID = 1101", {}, {}, nullptr},
      {"a key naming no merging contract: nothing", 1104, "WARTOSC", 555.0,
       "update FK_DOKUMENTY set ID_SCALENIA_CRU = 1002 where ID = 1104", {}, {}, nullptr},
      // unit 502 has D/1006 already; unit 501 holds the changed document's own new number
      {"a number taken in a member's unit stays there", 1101, "NUMER", QStringLiteral("D/1006"), nullptr, {}, {}, " INFORMACJA "},
      {"a free number follows in another unit", 1103, "NUMER", QStringLiteral("N/5"), nullptr, {}, {1102}, " INFORMACJA "},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Before each case the three members go back to value 10, status 0 and number D/<ID>, for
    // example D/1102, which the number checks compare against.
    DB().execute(QStringLiteral("update FK_DOKUMENTY set WARTOSC = 10, STATUS = 0, NUMER = 'D/' || ID where ID in (1101, 1102, 1103)"));
    // This undoes the key case's preparation; 1104's null value reads back as 0.0 in the checks
    // below.
    DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_SCALENIA_CRU = null, WARTOSC = null where ID = 1104"));
    if (p.przygotowanie) DB().execute(QString::fromUtf8(p.przygotowanie));
    boxes.clear();
    auto m = modul(QStringLiteral("00"));
    ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), p.zmieniany));
    m->QueryDok.edit();
    m->QueryDok.fieldByName(QLatin1String(p.pole)).setValue(p.wartosc);
    // Cases that expect no box queue no answer, so a box that was not expected shows up in the
    // empty check below.
    if (p.komunikat) boxes.answer(gui::MsgButton::Ok);
    m->QueryDok.post();
    for (const int id : {1101, 1102, 1103, 1104}) {
      if (id == p.zmieniany) continue;
      SCOPED_TRACE(id);
      // Example: editing WARTOSC of 1103 expects 555 on 1101 and 1102, 0.0 on 1104 from its null,
      // and 10 on any member not listed.
      EXPECT_EQ(kolumna(id, "WARTOSC").toDouble(), p.zWartoscia.contains(id) ? 555.0 : (id == 1104 ? 0.0 : 10.0));
      // the number group goes with every synchronisation, except into a unit where it is taken
      const QString numer = QLatin1String(p.pole) == QLatin1String("NUMER") ? p.wartosc.toString()
                                                                             : QStringLiteral("D/%1").arg(p.zmieniany);
      // In the D/1006 case zNumerem is empty: unit 502 already has D/1006 and unit 501 holds it on
      // 1101, so 1102 and 1103 keep their own numbers.
      EXPECT_EQ(kolumna(id, "NUMER").toString(), p.zNumerem.contains(id) ? numer : QStringLiteral("D/%1").arg(id));
    }
    if (p.komunikat) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8(p.komunikat));
    } else {
      EXPECT_TRUE(boxes.shown().empty());
    }
    // Once post returns, the synchronisation must have finished and left nothing marked as
    // changed.
    EXPECT_FALSE(m->Synchro().Zmieniony());
  }
}

TEST_F(Scalone, MovingThroughTheListChangesNothing) {
  auto m = modul(QStringLiteral("00"));
  // Only edits may mark a change; walking every row must not.
  for (m->QueryDok.first(); !m->QueryDok.eof(); m->QueryDok.next()) {
  }
  EXPECT_FALSE(m->Synchro().Zmieniony());
  ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1101));
  // SetUp left 1101's status at 0, so it heads a group that has merged documents but is not
  // approved.
  EXPECT_TRUE(m->Synchro().MaScalone());
  EXPECT_FALSE(m->Synchro().ScalajacaZatwierdzona());
  ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1002));
  EXPECT_FALSE(m->Synchro().MaScalone());
}
