/*
 * Drives page 3 of the document module, where each decree line of a document carries computed
 * sums: the level above (the plan, or the superior document's line), this level's used amount, the
 * level below and the free amount. Each test changes the fixture's database with plain SQL and
 * then opens the module afresh through strona3, so that its queries read the change. It then
 * checks the lookup fields of QueryDekretacja, the message boxes recorded by boxes, or the flags
 * the listener sluchacz received. Posting a line is driven to show when the plan check refuses it,
 * which surfaces as a SilentAbort exception.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/sys/SilentAbort.h"

namespace {

using kxtest::DokumentyDbTest;

// Fixture helpers that read the current decree line's fields and the stored amount, so that each
// case compares plain numbers.
class Dekretacja : public DokumentyDbTest {
 protected:
  // The module on page 3 (terms, lines and sums open) at the document.
  std::unique_ptr<TDataDokumenty> strona3(int id) {
    auto m = modul(QStringLiteral("00"));
    // The document must be in the list before page 3 opens, because the page's queries follow
    // QueryDok's current row.
    EXPECT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), id));
    sluchacz.strona = 3;
    m->OtworzStrone(3);
    return m;
  }
  static QVariant pole(TDataDokumenty& m, const char* nazwa) {
    return m.QueryDekretacja.fieldByName(QLatin1String(nazwa)).value();
  }
  static double kwota(TDataDokumenty& m, const char* nazwa) {
    const QVariant v = pole(m, nazwa);
    // An empty field becomes -999999, the marker the case tables use for "empty", so a single
    // EXPECT_EQ covers both a number and its absence.
    return v.isNull() ? -999999 : v.value<Currency>().toDouble();
  }
  double zapisana(int idLinii) {
    // Reads the committed row straight from FK_DEKRETACJA, not the dataset's buffer, so a refused
    // post is seen to leave the stored amount untouched.
    return DB().value(QStringLiteral("select KWOTA from FK_DEKRETACJA where ID = %1").arg(idLinii)).toDouble();
  }
};

}  // namespace

// Each case reopens the module with the year-end setting switched. The free amount is the level
// above minus this level: 1000 - 985 = 15, 8000 - 1025 = 6975, 885 - 200 = 685. A top-level
// document has no level below, so that field stays empty.
TEST_F(Dekretacja, LevelSumsOfATopLevelDocumentAndOfASubDocument) {
  dokument({.id = 1030, .data = QStringLiteral("2024-11-20"), .kwota = 40});
  struct Przypadek {
    const char* opis;
    int dokument;
    bool doKoncaRoku;
    double wyzej, poziom, nizej, wolne;  // -999999: empty
  } przypadki[] = {
      // the plan of status 9 in force on the date; the unit's own documents counted at their
      // version of the date: not the deleted one, not unit 502's, not the later annex
      {"top level", 1002, false, 1000, 985, -999999, 15},
      // to the end of the year: the July resolution and the November document count too
      {"top level to the end of the year", 1002, true, 8000, 1025, -999999, 6975},
      // a sub-document: its parent's lines, the parent's sub-documents
      {"sub-document", 1003, false, 885, 200, -999999, 685},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // The setting is read when the page opens, so it is set before strona3.
    ustawienia->KontrolaDoKoncaRoku = p.doKoncaRoku;
    auto m = strona3(p.dokument);
    ASSERT_EQ(m->QueryDekretacja.recordCount(), 1);
    EXPECT_EQ(kwota(*m, "LU_WYZEJ"), p.wyzej);
    EXPECT_EQ(kwota(*m, "LU_POZIOM"), p.poziom);
    EXPECT_EQ(kwota(*m, "LU_NIZEJ"), p.nizej);
    EXPECT_EQ(kwota(*m, "C_WOLNE"), p.wolne);
  }
  // the parent sees its sub-document's sum on the sub-document's date
  DB().execute(QStringLiteral("update FK_DOKUMENTY set DATA_DOK = '2024-03-01' where ID = 1003"));
  auto m = strona3(1001);
  EXPECT_EQ(kwota(*m, "LU_NIZEJ"), 200);
  // With the sub-document's 200 below the parent's level sum, the line is within its limit.
  EXPECT_FALSE(m->PozycjaPonadLimit(m->QueryDekretacja));
  // lower sum above the level sum: over the limit
  DB().execute(QStringLiteral("update FK_DEKRETACJA set KWOTA = 900 where ID = 21003"));
  m = strona3(1001);
  EXPECT_TRUE(m->PozycjaPonadLimit(m->QueryDekretacja));
}

// Documents whose later versions moved to another unit or another parent count only where their
// newest version in force on the date sits. On 15 March, 1040 (300) still counts for unit 501. By
// the year's end, 1040's annex has gone to 502, while 1050's annex (20) has come to 501.
TEST_F(Dekretacja, ChainsMovedBetweenUnitsAndParentsCountAtTheirLatestVersionOnly) {
  // a chain of unit 501 whose annex moved to unit 502, a chain of 502 whose annex moved to 501,
  // and a sub-document of 1001 whose annex moved under 1002
  dokument({.id = 1040, .data = QStringLiteral("2024-02-01"), .kwota = 300});
  // pierwotny names the chain's first document and wersja the annex's number within that chain.
  dokument({.id = 1041, .data = QStringLiteral("2024-04-01"), .jb = 502, .pierwotny = 1040, .wersja = 1, .kwota = 700});
  dokument({.id = 1050, .data = QStringLiteral("2024-02-01"), .jb = 502, .kwota = 50});
  dokument({.id = 1051, .data = QStringLiteral("2024-04-01"), .pierwotny = 1050, .wersja = 1, .kwota = 20});
  dokument({.id = 1060, .typ = 12, .data = QStringLiteral("2024-02-01"), .parent = 1001, .kwota = 30});
  dokument({.id = 1061, .typ = 12, .data = QStringLiteral("2024-03-20"), .parent = 1002, .pierwotny = 1060, .wersja = 1,
            .kwota = 60});
  struct Przypadek {
    const char* opis;
    int dokument;
    bool doKoncaRoku;
    double poziom, nizej;  // -999999: empty
  } przypadki[] = {
      // on 15 March: 1040 still in 501, 1050 still in 502
      {"top level on its date", 1002, false, 1285, -999999},
      // at the end of the year: 1040's annex is 502's, 1050's annex is 501's
      {"top level to the end of the year", 1002, true, 1005, -999999},
      // on 1 April 1060 already sits under 1002
      {"sub-document", 1003, false, 200, -999999},
      // the parent's sub-documents on its date: 1060 only
      {"parent", 1001, false, 1185, 30},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    ustawienia->KontrolaDoKoncaRoku = p.doKoncaRoku;
    auto m = strona3(p.dokument);
    ASSERT_EQ(m->QueryDekretacja.recordCount(), 1);
    EXPECT_EQ(kwota(*m, "LU_POZIOM"), p.poziom);
    EXPECT_EQ(kwota(*m, "LU_NIZEJ"), p.nizej);
  }
}

// The line of 1002 starts at 100 with 15 free, so any amount up to 100 + 15 = 115 passes. At 120
// the plan is exceeded: the box appears and the post throws. The check is skipped when ZaPPD is
// off or the document is marked zeroed.
TEST_F(Dekretacja, PostingALineChecksThePlan) {
  struct Przypadek {
    const char* opis;
    double nowa;
    bool kontrola;   // ZaPPD
    bool zerowany;   // the document is zeroed
    bool odpowiedzOk;  // the answer to the box, when one is shown
    const char* okno;  // the box's title, or nullptr
    double zapisana;
    bool wEdycji;  // the line stays in edit
  } przypadki[] = {
      {"15 free: 100 to 115 passes", 115, true, false, true, nullptr, 115, false},
      {"15 free: 100 to 120 is refused, OK keeps the edit", 120, true, false, true, "Przekroczenie Planu", 100, true},
      {"refused, Cancel drops the edit", 120, true, false, false, "Przekroczenie Planu", 100, false},
      {"no check without ZaPPD", 5000, false, false, true, nullptr, 5000, false},
      {"a zeroed document is never compared", 5000, true, true, true, nullptr, 5000, false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Each case starts from the same stored 100, because a passing case writes its new amount.
    DB().execute(QStringLiteral("update FK_DEKRETACJA set KWOTA = 100 where ID = 21002"));
    DB().execute(QStringLiteral("update FK_DOKUMENTY set CZY_WYNIKOWY_ZEROWANY = :Z where ID = 1002"),
                 {{QStringLiteral("Z"), p.zerowany ? QStringLiteral("T") : QStringLiteral("N")}});
    ustawienia->ZaPPD = p.kontrola;
    boxes.clear();
    sluchacz.odrzuconePozycje = 0;
    auto m = strona3(1002);
    // The answer is queued before posting, because the box is shown from inside post().
    if (p.okno) boxes.answer(p.odpowiedzOk ? gui::MsgButton::Ok : gui::MsgButton::Cancel);
    m->QueryDekretacja.edit();
    m->QueryDekretacja.fieldByName(QStringLiteral("KWOTA")).setValue(p.nowa);
    if (p.okno) {
      EXPECT_THROW(m->QueryDekretacja.post(), SilentAbort);
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8(p.okno));
      EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Przekroczenie planu w dekretacji. Proszę poprawić pozycję."));
      // OK reports the refused line to the listener and leaves the row in edit for correction.
      // Cancel reports nothing and drops the edit. Either way the stored amount stays 100.
      EXPECT_EQ(sluchacz.odrzuconePozycje, p.odpowiedzOk ? 1 : 0);
    } else {
      m->QueryDekretacja.post();
      EXPECT_TRUE(boxes.shown().empty());
    }
    EXPECT_EQ(m->QueryDekretacja.isEditing(), p.wEdycji);
    // A row still in edit is cancelled, so that the next case's strona3 starts from a browsing
    // dataset.
    if (m->QueryDekretacja.isEditing()) m->QueryDekretacja.cancel();
    EXPECT_EQ(zapisana(21002), p.zapisana);
  }
}

// New lines appended to document 1002 with ZaPPD on. The cases cover a key absent from the plan,
// the same key entered twice in one term, and a line without a paragraph.
TEST_F(Dekretacja, NewLinesMissingKeysAndRepeatedKeys) {
  ustawienia->ZaPPD = true;
  auto m = strona3(1002);
  db::Dataset& d = m->QueryDekretacja;
  const auto nowa = [&d](const char* par, const QVariant& kwota) {
    d.append();
    d.fieldByName(QStringLiteral("DZIAL")).setValue(QStringLiteral("600"));
    d.fieldByName(QStringLiteral("ROZDZIAL")).setValue(QStringLiteral("60014"));
    d.fieldByName(QStringLiteral("PAR")).setValue(QLatin1String(par));
    d.fieldByName(QStringLiteral("PAR4")).setValue(QStringLiteral("0"));
    d.fieldByName(QStringLiteral("KWOTA")).setValue(kwota);
  };
  // a key the plan does not have: no plan box, the superior amount is missing
  nowa("421", 70.0);
  d.post();
  EXPECT_TRUE(boxes.shown().empty());
  ASSERT_TRUE(d.locate(QStringLiteral("PAR"), QStringLiteral("421")));
  // With no plan position for paragraph 421 the superior amount is null. The free amount is then 0
  // - 70 = -70, and the listener is told that the source is missing above.
  EXPECT_TRUE(pole(*m, "LU_WYZEJ").isNull());
  EXPECT_EQ(kwota(*m, "C_WOLNE"), -70);
  EXPECT_EQ(pole(*m, "ID_ZADANIA").toInt(), 0);
  ASSERT_TRUE(sluchacz.brakWyzej);
  EXPECT_TRUE(*sluchacz.brakWyzej);
  // the same key again in the term: the question; Cancel drops the line
  boxes.answer(gui::MsgButton::Cancel);
  nowa("421", 5.0);
  // The duplicate key is caught on post: Cancel on the question throws and takes the row out of
  // edit.
  EXPECT_THROW(d.post(), SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Podziałka dekretacyjna"));
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Wybrana podziałka dekretacyjna już istnieje!"));
  EXPECT_FALSE(d.isEditing());
  // Only the first 421 line reached the table.
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_DEKRETACJA where PAR = '421'")).toInt(), 1);
  // an empty paragraph: dropped without a box, the listener told
  sluchacz.odrzuconePozycje = 0;
  nowa("421", 5.0);
  d.fieldByName(QStringLiteral("PAR")).clear();
  EXPECT_THROW(d.post(), SilentAbort);
  // The count stays at the one earlier box, so the empty paragraph is rejected without a new
  // message; only the listener's counter rises.
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(sluchacz.odrzuconePozycje, 1);
  EXPECT_FALSE(d.isEditing());
}

// Adding a 23.45 line to term 11002 (which already holds 100) and a new term of 10 shows the
// recount. The term becomes the sum of its lines, 123.45, and the document becomes the sum of its
// terms, 123.45 + 10 = 133.45.
TEST_F(Dekretacja, TermAndDocumentAmountsAreRecounted) {
  DB().execute(QStringLiteral("INSERT INTO FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                              "VALUES (0, 11002, '600', '60014', '421', '0', 0, 23.45)"));
  DB().execute(QStringLiteral("INSERT INTO FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) VALUES (0, 1002, '2024-06-01', 10)"));
  TDataDokumenty m(DB());
  m.PrzeliczKwoty(11002, 1002);
  EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("select KWOTA from FK_TERMINY where ID = 11002")).toDouble(), 123.45);
  EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("select KWOTA from FK_DOKUMENTY where ID = 1002")).toDouble(), 133.45);
}

TEST_F(Dekretacja, TheNextYearsMode) {
  struct Przypadek {
    const char* opis;
    int status;
    bool nowyTermin;  // a term of 1 January of the next year is added at once
  } przypadki[] = {
      {"an open document gets its next year's term", 0, true},
      {"an approved document does not", 2, false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Removes the next year's terms left by the previous case, so the count below only sees what
    // this case added.
    DB().execute(QStringLiteral("delete from FK_TERMINY where ID_DOKUMENTY = 1002 and TERMIN > '2024-12-31'"));
    DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = :S where ID = 1002"), {{QStringLiteral("S"), p.status}});
    ustawienia->ZaPPD = true;
    auto m = strona3(1002);
    // Switching to the next years makes Terminy() return QueryLataNastepne instead of
    // QueryTerminy. For an open document (status 0) it also inserts a term dated 1 January 2025;
    // an approved one (status 2) gets none.
    m->UstawLataNastepne(true);
    EXPECT_TRUE(m->CzyLataNastepne());
    EXPECT_EQ(&m->Terminy(), &m->QueryLataNastepne);
    EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_TERMINY where ID_DOKUMENTY = 1002 and TERMIN = "
                                        "'2025-01-01'")).toInt(),
              p.nowyTermin ? 1 : 0);
    if (!p.nowyTermin) continue;
    EXPECT_EQ(m->QueryLataNastepne.recordCount(), 1);
    // The freshly added next-year term has no decree lines yet.
    EXPECT_TRUE(m->QueryDekretacja.isEmpty());
    // a line of the next year: never compared with the plan, its free amount empty
    db::Dataset& d = m->QueryDekretacja;
    d.append();
    for (const auto& [pole, wartosc] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"DZIAL", QStringLiteral("600")}, {"ROZDZIAL", QStringLiteral("60014")}, {"PAR", QStringLiteral("430")},
             {"PAR4", QStringLiteral("0")}, {"KWOTA", 5000.0}})
      d.fieldByName(QLatin1String(pole)).setValue(wartosc);
    d.post();
    EXPECT_TRUE(boxes.shown().empty());
    // The level sum holds only this line's 5000. The free amount stays empty and the line is not
    // over its limit, although 5000 far exceeds the plan.
    EXPECT_EQ(kwota(*m, "LU_POZIOM"), 5000);
    EXPECT_TRUE(pole(*m, "C_WOLNE").isNull());
    ASSERT_TRUE(sluchacz.ponadLimit);
    EXPECT_FALSE(*sluchacz.ponadLimit);
    // back to the document's year: its own line and sums
    m->UstawLataNastepne(false);
    EXPECT_EQ(&m->Terminy(), &m->QueryTerminy);
    ASSERT_EQ(m->QueryDekretacja.recordCount(), 1);
    // Back in the document's own year, the original line shows its 985 used and 15 free again.
    EXPECT_EQ(kwota(*m, "LU_POZIOM"), 985);
    EXPECT_EQ(kwota(*m, "C_WOLNE"), 15);
  }
}

// Two more plan positions for paragraph 430 are added, with tasks 55 and 77. The task dictionary
// lists only 0 and 55, so task 77 passes only when no filter is set.
TEST_F(Dekretacja, TheSuperiorListFollowsTheTaskFilters) {
  DB().execute(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                              "PRZEPLYW) VALUES (904, 801, 55, '600', '60014', '430', '0', 300, 'W')"));
  DB().execute(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                              "PRZEPLYW) VALUES (905, 801, 77, '600', '60014', '430', '0', 200, 'W')"));
  db::MemTable zadania;
  zadania.addField(QStringLiteral("ID_ZADANIA"), db::FieldType::Integer);
  zadania.addField(QStringLiteral("TYP_PG"), db::FieldType::String, 2);
  zadania.addField(QStringLiteral("GRUPA_WZP"), db::FieldType::Integer);
  zadania.addField(QStringLiteral("KOD_Z"), db::FieldType::String, 20);
  zadania.addField(QStringLiteral("NAZWA"), db::FieldType::String, 250);
  zadania.open();
  zadania.appendRecord({0, QStringLiteral("B"), 1, QStringLiteral("Z-0"), QStringLiteral("Bieżące")});
  zadania.appendRecord({55, QStringLiteral("I"), 2, QStringLiteral("Z-55"), QStringLiteral("Inwestycja")});
  sluchacz.zadania = &zadania;
  struct Przypadek {
    const char* opis;
    const char* rodzaj;
    int grupa;
    QList<int> zadaniaPlanu;
  } przypadki[] = {
      {"no filter: every position, also of a task not in the dictionary", "", 0, {0, 55, 77}},
      {"a task kind", "B", 0, {0}},
      {"a task group", "", 2, {55}},
      {"kind and group must both match", "B", 2, {}},
  };
  auto m = strona3(1002);
  // the line's task from the window's dictionary
  EXPECT_EQ(pole(*m, "LU_ZADANIA").toString(), QStringLiteral("Z-0"));
  EXPECT_EQ(pole(*m, "LU_NAZWA_Z").toString(), QStringLiteral("Bieżące"));
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // The kind compares with TYP_PG and the group with GRUPA_WZP. An empty kind or a group of 0
    // leaves that part unfiltered, and when both are set a position must match both.
    m->UstawFiltrWyzej(QLatin1String(p.rodzaj), p.grupa);
    QList<int> wynik;
    for (m->QueryPlan.first(); !m->QueryPlan.eof(); m->QueryPlan.next())
      wynik << m->QueryPlan.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger();
    // Sorted because the tests do not rely on the plan query's order.
    std::sort(wynik.begin(), wynik.end());
    EXPECT_EQ(wynik, p.zadaniaPlanu);
  }
}

// Builds a grouping paragraph 990 in group FE1, which carries a plan of 2000, and puts the
// official paragraphs 430 and 421 in group GP1. KX_KODY_GRUP pairs GP1 with FE1. With the pair, a
// 430 line draws on the 2000 of 990, so its free amount is 2000 - 985 = 1015. The line of 100 may
// then grow to 100 + 1015 = 1115, while 1116 is refused. Without the pair, the line has no plan:
// the superior amount is empty and its free amount is 0 - 985 = -985.
TEST_F(Dekretacja, APlanInGroupingParagraphsComesThroughThePairsOfGroups) {
  for (const char* s : {
           "INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, PARENT, RODZAJ, PAR4GSET) "
           "VALUES (9101, 'W', 'FE1', 'Grupujący', 0, 0, '0123456789')",
           "INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, HIST) VALUES ('990', 9101, 0)",
           "INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, PRZEPLYW, KOD_GRPAR, NAZWA, PARENT, RODZAJ, PAR4GSET) "
           "VALUES (9102, 'W', 'GP1', 'Usługi', 0, 0, '0123456789')",
           "INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, HIST) VALUES ('430', 9102, 0)",
           "INSERT INTO KX_GRUPY_PAR (PAR, ID_GRPAR, HIST) VALUES ('421', 9102, 0)",
           // the plan written on the grouping paragraph
           "INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, PRZEPLYW) "
           "VALUES (906, 801, 0, '600', '60014', '990', '0', 2000, 'W')"})
    DB().execute(QString::fromUtf8(s));
  // Makes sure the PAR4 codes used by the groups' PAR4GSET exist in S_PARW4, inserting only the
  // ones missing.
  for (const char* c : {"0", "1", "2", "7"})
    DB().execute(QStringLiteral("UPDATE OR INSERT INTO S_PARW4 (PAR4, NAZWA) VALUES (:C, :C) MATCHING (PAR4)"),
                 {{QStringLiteral("C"), QString::fromLatin1(c)}});
  ustawienia->ParagrafyGrupujace = true;
  ustawienia->ZaPPD = true;
  struct Przypadek {
    const char* opis;
    bool para;     // KX_KODY_GRUP pairs the groups
    double wyzej;  // -999999: empty
    double wolne;
    double nowa;   // the line of 1002 edited from 100
    bool odmowa;
  } przypadki[] = {
      {"the pair gives the group's plan to the official paragraphs", true, 2000, 1015, 1115, false},
      {"over the group's plan", true, 2000, 1015, 1116, true},
      {"without the pair there is no plan for the line", false, -999999, -985, 5000, false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // The pair is cleared and written again in each case, so the case without it sees none.
    DB().execute(QStringLiteral("delete from KX_KODY_GRUP"));
    if (p.para)
      DB().execute(QStringLiteral("INSERT INTO KX_KODY_GRUP (ID_KODY_GRUP, KOD_GRPAR, KOD_GRPAR_FEJK) VALUES (0, 'GP1', 'FE1')"));
    DB().execute(QStringLiteral("update FK_DEKRETACJA set KWOTA = 100 where ID = 21002"));
    boxes.clear();
    auto m = strona3(1002);
    EXPECT_EQ(kwota(*m, "LU_WYZEJ"), p.wyzej);
    EXPECT_EQ(kwota(*m, "C_WOLNE"), p.wolne);
    if (p.para) {
      // the plan grid's level sum of the grouping paragraph
      EXPECT_EQ(m->QueryPoziomFejk.lookup(QStringLiteral("DZIAL;ROZDZIAL;PAR;PAR4;ID_ZADANIA"),
                                          {QStringLiteral("600"), QStringLiteral("60014"), QStringLiteral("990"),
                                           QStringLiteral("0"), 0},
                                          QStringLiteral("KWOTA"))
                    .value<Currency>(),
                Currency::fromInt(985));
    }
    m->QueryDekretacja.edit();
    m->QueryDekretacja.fieldByName(QStringLiteral("KWOTA")).setValue(p.nowa);
    // Only the refused case queues Cancel, which throws and keeps the stored 100.
    if (p.odmowa) {
      boxes.answer(gui::MsgButton::Cancel);
      EXPECT_THROW(m->QueryDekretacja.post(), SilentAbort);
      EXPECT_EQ(zapisana(21002), 100);
    } else {
      m->QueryDekretacja.post();
      EXPECT_EQ(zapisana(21002), p.nowa);
    }
  }
}

// A code typed into PAR that the dictionary lacks opens a picker over that dictionary. OK takes
// the list's current row, while Anuluj throws SilentAbort and leaves the field at the line's
// stored 430.
TEST_F(Dekretacja, ATypedCodeMissingFromItsDictionaryIsPickedFromTheList) {
  db::MemTable paragrafy;
  paragrafy.addField(QStringLiteral("PAR"), db::FieldType::String, 3);
  paragrafy.addField(QStringLiteral("NAZWA"), db::FieldType::String, 100);
  paragrafy.open();
  paragrafy.appendRecord({QStringLiteral("421"), QStringLiteral("Zakup materiałów")});
  paragrafy.appendRecord({QStringLiteral("430"), QStringLiteral("Zakup usług")});
  sluchacz.klasyfikacja.insert(QStringLiteral("PAR"), &paragrafy);
  struct Przypadek {
    const char* opis;
    const char* wpisany;
    const char* przycisk;  // the picker's answer, nullptr: no picker
    const char* wynik;     // the field afterwards
  } przypadki[] = {
      {"a code of the dictionary", "421", nullptr, "421"},
      {"an unknown code, the current row of the list chosen", "999", "OK", "421"},
      {"an unknown code, the list cancelled", "999", "Anuluj", "430"},
  };
  auto m = strona3(1002);
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // The list's current row is put back on 421 before each case, so OK always picks 421.
    paragrafy.first();
    m->QueryDekretacja.edit();
    bool pokazana = false;
    if (p.przycisk) {
      // A zero-delay timer runs once the picker's modal event loop is running, and clicks the
      // named button from inside it.
      QTimer::singleShot(0, [&p, &pokazana] {
        auto* okno = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(okno, nullptr);
        pokazana = true;
        for (QPushButton* b : okno->findChildren<QPushButton*>())
          if (b->text() == QLatin1String(p.przycisk)) b->click();
      });
    }
    db::Field& par = m->QueryDekretacja.fieldByName(QStringLiteral("PAR"));
    if (p.przycisk && QByteArray(p.przycisk) == "Anuluj")
      EXPECT_THROW(par.setText(QLatin1String(p.wpisany)), SilentAbort);
    else
      par.setText(QLatin1String(p.wpisany));
    EXPECT_EQ(pokazana, p.przycisk != nullptr);
    EXPECT_EQ(par.asString(), QLatin1String(p.wynik));
    // The edit is dropped so that each case starts from the stored line.
    m->QueryDekretacja.cancel();
  }
}

// After the term's amount is posted and the amounts recounted, closing the details closes
// QueryTerminy. The document list keeps its place on 1002.
TEST_F(Dekretacja, AChangedTermAmountRefreshesTheListWhenTheDetailsClose) {
  auto m = strona3(1002);
  m->QueryTerminy.edit();
  m->QueryTerminy.fieldByName(QStringLiteral("KWOTA")).setValue(123.0);
  m->QueryTerminy.post();
  m->PrzeliczKwoty(11002, 1002);
  m->ZamknijSzczegoly();
  EXPECT_FALSE(m->QueryTerminy.isActive());
  EXPECT_EQ(m->QueryDok.fieldByName(QStringLiteral("ID")).asInteger(), 1002);
  EXPECT_DOUBLE_EQ(m->QueryDok.fieldByName(QStringLiteral("KWOTA")).asFloat(), 100);
}
