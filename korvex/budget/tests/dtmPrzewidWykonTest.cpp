// The expected-execution data module on a seeded database: a new execution from the plan or
// from commitment, unit documents by header state, refill and save of positions, the mismatch
// rule, the execution year and the recalculation.
#include <gtest/gtest.h>

#include "korvex/budget/fmSzacowanieObliczenia.h"
#include "korvex/budget/tests/PrzewidWykonTestowe.h"
#include "platform/gui/MessageBox.h"

namespace {

using kxtest::PrzewidWykonDbTest;

// Fixture over the seeded database: the helpers open a header and read the in-memory positions,
// and `boxes` answers and records any message box, so a test queues an answer before each call
// expected to show one.
class PrzewidWykon : public PrzewidWykonDbTest {
 protected:
  // A new header of 30 June for every unit, opened at unit a's positions.
  int nowe(TdtmPrzewidWykon& m, int procent, bool zaang) {
    // Kind 1 with the last argument 0; the commitment test shows that this makes one unit document
    // per seeded unit, two in all.
    const int id = m.NoweWykonanie(1, QDate(2024, 6, 30), procent, zaang, 0);
    // Level 1 lists the header's unit documents; unit a is located there before level 2 opens, so
    // the positions loaded are those of a's document.
    m.OtworzPoziom(1);
    EXPECT_TRUE(m.qryKX_PWYK_J.locate(QStringLiteral("ID_JB"), a));
    m.OtworzPoziom(2);
    return id;
  }
  // "flow par=amount" of the in-memory positions.
  QStringList pamiec(TdtmPrzewidWykon& m) {
    // The positions' table is walked from its current state, so any cursor move made by a test is
    // lost after this call.
    QStringList out;
    auto& p = m.kbmKX_PWYK_J_POZ;
    for (p.first(); !p.eof(); p.next())
      out << QStringLiteral("%1 %2=%3").arg(p.fieldByName(QStringLiteral("PRZEPLYW")).asString(),
                                           p.fieldByName(QStringLiteral("PAR")).asString(),
                                           QString::number(p.fieldByName(QStringLiteral("WARTOSC")).asFloat()));
    // Sorted so the comparison does not depend on the table's order; amounts print through
    // QString::number, so 2000.0 reads "2000" and 1234.5 reads "1234.5".
    out.sort();
    return out;
  }
  bool naPozycji(TdtmPrzewidWykon& m, const char* przeplyw, const char* par) {
    // A successful locate leaves the cursor on the found position, and the tests' edit() and
    // remove() then act on that row.
    return m.kbmKX_PWYK_J_POZ.locate(QStringLiteral("PRZEPLYW;PAR"),
                                     {QString::fromLatin1(przeplyw), QString::fromLatin1(par)});
  }
  // Owned by the fixture, so every test starts with no queued answers and nothing shown.
  gui::ScriptedMessageBoxes boxes;
};

TEST_F(PrzewidWykon, NewExecutionFromThePlanOrFromCommitment) {
  rejestr();
  struct Przypadek {
    const char* opis;
    int procent;
    bool zaang;
    QStringList pozycje, zrodla421;
  };
  // The seeded plan of unit a is D 421=300, W 421=2000 and W 431=500, with sources 1200 and 800 on
  // W 421; at 50 % these give 150, 1000, 250 and 600, 400.
  const Przypadek przypadki[] = {
      {"half of the plan", 50, false, {"D 421=150", "W 421=1000", "W 431=250"}, {"1=600", "2=400"}},
      // revenue 0; commitment of 421 (the unapproved contract left out); 431 without commitment 0;
      // the 999 line the plan lacks dropped; source 3 without a plan row dropped, source 2 0
      {"commitment", 100, true, {"D 421=0", "W 421=700", "W 431=0"}, {"1=500", "2=0"}},
  };
  // The second case uses kind 2 on the same day, because a second header of one day and kind is
  // refused.
  int typ = 1;
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    TdtmPrzewidWykon& m = otworz();
    const QDate dzien(2024, 6, 30);
    // The last argument 0 lets the header receive documents for the units, which the count below
    // checks.
    const int id = m.NoweWykonanie(typ, dzien, p.procent, p.zaang, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(pozycje(id, a), p.pozycje);
    EXPECT_EQ(zrodla(id, a, "W", "421"), p.zrodla421);
    // One unit document per seeded unit.
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_PWYK_J where ID_PWYK=:P"), {{QStringLiteral("P"), id}}), 2);
    // committed at once
    DB().rollback();
    // Three positions in each of the two unit documents.
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_PWYK_J_POZ p join KX_PWYK_J j on j.ID_PWYK_J=p.ID_PWYK_J "
                                    "where j.ID_PWYK=:P"),
                     {{QStringLiteral("P"), id}}),
              6);
    // Releases the module so the next case's otworz() starts from a fresh one.
    dmPrzewidWykon::ZwolnijDtmPrzewidWykon();
    ++typ;  // the other kind, the same day
  }
}

TEST_F(PrzewidWykon, ASecondHeaderOfTheSameDayAndKindIsRefused) {
  TdtmPrzewidWykon& m = otworz();
  const QDate dzien(2024, 6, 30);
  // With the last argument 2 no unit documents are made, as the final count of KX_PWYK_J shows.
  ASSERT_GT(m.NoweWykonanie(1, dzien, 100, false, 2), 0);
  boxes.answer(gui::MsgButton::Ok);
  // The refusal returns 0 and shows exactly one message naming the day.
  EXPECT_EQ(m.NoweWykonanie(1, dzien, 100, false, 0), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Dokument na dzień: 2024-06-30 już istnieje!"));
  // Only the kind differs, and that is enough for the header to be accepted.
  EXPECT_GT(m.NoweWykonanie(2, dzien, 100, false, 2), 0);
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_PWYK")), 2);
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_PWYK_J")), 0);
}

TEST_F(PrzewidWykon, NewExecutionForChosenUnitTypesOnly) {
  // Unit b is moved to the new type "UU", so each type list picks a known set of units.
  sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA) VALUES ('UU', 'Inny')"));
  sql(QStringLiteral("UPDATE KX_S_JB SET TYP_JB='UU' WHERE ID_JB=:B"), {{QStringLiteral("B"), b}});
  TdtmPrzewidWykon& m = otworz();
  struct Przypadek {
    QStringList typy;
    int jednostek;
  };
  // exact types: "U" does not take "UU"
  const Przypadek przypadki[] = {{{}, 0}, {{QStringLiteral("U")}, 1}, {{QStringLiteral("U"), QStringLiteral("UU")}, 2}};
  // Each case takes its own day so that no header is refused as a duplicate.
  int dzien = 1;
  for (const auto& p : przypadki) {
    const int id = m.NoweWykonanie(1, QDate(2024, 6, dzien++), 100, false, 1, p.typy);
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_PWYK_J where ID_PWYK=:P"), {{QStringLiteral("P"), id}}),
              p.jednostek);
  }
}

// Unit documents: each action on a working and on an approved header.
TEST_F(PrzewidWykon, UnitDocumentActionsByHeaderState) {
  // valid from December: no May header takes it by itself
  const int c = jednostka(QStringLiteral("C"), QDate(2024, 12, 1));
  struct Przypadek {
    const char* akcja;
    bool zatwierdzony;
    const char* statusA;  // status of unit a's document afterwards, "-" when gone
    int dokumentow;       // documents under the header afterwards
  };
  // Working header: add gives a third document, final leaves a's status 0, back returns it to 1
  // and delete removes it; on an approved header every action leaves a at 9 with two documents.
  const Przypadek przypadki[] = {
      {"add", false, "1", 3},   {"add", true, "9", 2},     {"final", false, "0", 2}, {"final", true, "9", 2},
      {"back", false, "1", 2},  {"back", true, "9", 2},    {"delete", false, "-", 1}, {"delete", true, "9", 2},
  };
  // Each case uses a separate May day, avoiding the same-day refusal.
  int dzien = 1;
  for (const auto& p : przypadki) {
    SCOPED_TRACE(std::string(p.akcja) + (p.zatwierdzony ? " approved" : " working"));
    TdtmPrzewidWykon& m = otworz();
    const int id = m.NoweWykonanie(1, QDate(2024, 5, dzien++), 100, false, 0);
    // Approved before any unit action, so each action meets an approved header.
    if (p.zatwierdzony) m.ZatwierdzWykonNagl();
    m.OtworzPoziom(1);
    ASSERT_TRUE(m.qryKX_PWYK_J.locate(QStringLiteral("ID_JB"), a));
    const std::string akcja = p.akcja;
    if (akcja == "add") {
      // The unit to add is appended to the lookup table that DodajJednostke reads.
      m.qryJB.open();
      m.kbmJBLookup.open();
      m.kbmJBLookup.append();
      m.kbmJBLookup.fieldByName(QStringLiteral("ID_JB")).setValue(c);
      m.kbmJBLookup.post();
      // A positive result comes only on a working header; in both cases the lookup is emptied
      // afterwards.
      EXPECT_EQ(m.DodajJednostke(100, false) > 0, !p.zatwierdzony);
      EXPECT_TRUE(m.kbmJBLookup.isEmpty());
    } else if (akcja == "final") {
      // The argument 0 is used the same way in every test that makes a document final.
      m.ZatwierdzWykonJednost(0);
    } else if (akcja == "back") {
      m.ZatwierdzWykonJednost(0);
      // Withdrawal is tested on a document first made final, since that is the state it reverses.
      m.CofnijZatwierdzJedn();
    } else {
      m.UsunWykonJednost();
    }
    // Anything still readable after the rollback was committed by the action itself.
    DB().rollback();  // every action is committed at once
    const QVariant s = DB().value(QStringLiteral("select STATUS from KX_PWYK_J where ID_PWYK=:P and ID_JB=:JB"),
                                  {{QStringLiteral("P"), id}, {QStringLiteral("JB"), a}});
    // A NULL STATUS means no document row was found, shown as "-".
    EXPECT_EQ(s.isNull() ? QStringLiteral("-") : s.toString(), QString::fromLatin1(p.statusA));
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_PWYK_J where ID_PWYK=:P"), {{QStringLiteral("P"), id}}),
              p.dokumentow);
    dmPrzewidWykon::ZwolnijDtmPrzewidWykon();
  }
  // nothing of a deleted document stays behind, its sources included
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_ZADANIA_K k where k.ID_UCHWALY=0 and k.IDD > 0 and not exists "
                                  "(select 1 from KX_PWYK_J_POZ p where p.ID_PWYK_J_POZ=k.IDD) and not exists (select 1 "
                                  "from KX_BUDZET_J_POZ b where b.IDD=k.IDD)")),
            0);
  // the added unit got its plan (none) and the documents of a and b their lines
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_PWYK_J_POZ p join KX_PWYK_J j on j.ID_PWYK_J=p.ID_PWYK_J "
                                  "where j.ID_JB=:C"),
                   {{QStringLiteral("C"), c}}),
            0);
}

// The header is created without unit documents, so unit a's document comes only from
// DodajJednostke.
TEST_F(PrzewidWykon, AddedUnitDocumentIsFilledFromThePlanInOneSave) {
  TdtmPrzewidWykon& m = otworz();
  const int id = m.NoweWykonanie(1, QDate(2024, 6, 30), 100, false, 2);
  m.OtworzPoziom(1);
  m.qryJB.open();
  m.kbmJBLookup.open();
  m.kbmJBLookup.append();
  m.kbmJBLookup.fieldByName(QStringLiteral("ID_JB")).setValue(a);
  m.kbmJBLookup.post();
  // At 40 % the plan gives 300→120, 2000→800, 500→200, and the sources 1200→480 and 800→320.
  ASSERT_GT(m.DodajJednostke(40, false), 0);
  // The rollback shows that the document and its positions were committed together by the add.
  DB().rollback();
  EXPECT_EQ(pozycje(id, a), (QStringList{"D 421=120", "W 421=800", "W 431=200"}));
  EXPECT_EQ(zrodla(id, a, "W", "421"), (QStringList{"1=480", "2=320"}));
}

TEST_F(PrzewidWykon, ApprovalAndItsWithdrawal) {
  TdtmPrzewidWykon& m = otworz();
  // At 100 %, and with unit a's document current at level 1 for the approval below.
  const int id = nowe(m, 100, false);
  m.OtworzPoziom(1);
  m.ZatwierdzWykonJednost(0);  // a's document final first: the header approves it too
  // Approving the header sets status 9 together with the approval date and operator on both unit
  // documents.
  m.ZatwierdzWykonNagl();
  DB().rollback();
  const QString stan = QStringLiteral("select count(*) from KX_PWYK_J where ID_PWYK=:P and STATUS=%1 and %2");
  const QVariantMap p{{QStringLiteral("P"), id}};
  EXPECT_EQ(liczba(stan.arg(9).arg(QStringLiteral("DATAZATW is not null and ZATWOPER is not null")), p), 2);
  // Withdrawal clears the date and operator and returns the header and both documents to status 1.
  m.CofnijZatwierdzenieNaglowka();
  DB().rollback();
  EXPECT_EQ(liczba(stan.arg(1).arg(QStringLiteral("DATAZATW is null and ZATWOPER is null")), p), 2);
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_PWYK where ID_PWYK=:P and STATUS=1 and DATAZATW is null and "
                                  "ZATWOPER is null"),
                   p),
            1);
}

TEST_F(PrzewidWykon, RefillOfTheWholePlanKeepsStoredKeysAndTheSaveReplacesTemporaryOnes) {
  TdtmPrzewidWykon& m = otworz();
  // Opened at 50 %, so the positions are 150, 1000 and 250 before the refill.
  const int id = nowe(m, 50, false);
  // Key of unit a's document, taken while it is current.
  const int dok = m.IdJednostkiDok();
  // a stored line removed from the document and a new plan line the document lacks
  const int usuniety = liczba(QStringLiteral("select ID_PWYK_J_POZ from KX_PWYK_J_POZ where ID_PWYK_J=:J and PAR='431'"),
                              {{QStringLiteral("J"), dok}});
  // The stored 431 line is deleted from the database, not in memory, so only the refill can
  // restore it.
  sql(QStringLiteral("delete from KX_PWYK_J_POZ where ID_PWYK_J_POZ=:K"), {{QStringLiteral("K"), usuniety}});
  // Version of a's plan with status 9; linia adds the W 443 line of 80 to it.
  const int v = liczba(QStringLiteral("select IDSPRAW from KX_BUDZET_J where ID_JB=:A and STATUS=9"),
                       {{QStringLiteral("A"), a}});
  linia(v, "W", "443", 80);
  // Committed so that the module's queries can see both changes.
  DB().commit();
  // Reopening level 2 loads the positions without the 431 line.
  m.OtworzPoziom(2);
  QHash<QString, int> stare;
  for (m.kbmKX_PWYK_J_POZ.first(); !m.kbmKX_PWYK_J_POZ.eof(); m.kbmKX_PWYK_J_POZ.next())
    stare.insert(m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("PRZEPLYW")).asString() +
                     m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("PAR")).asString(),
                 m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("ID_PWYK_J_POZ")).asInteger());

  // The refill sets every line to the full plan amount, not to the header's 50 %.
  m.WypelnijZPlanu(false, false, {}, {}, false);
  EXPECT_EQ(pamiec(m), (QStringList{"D 421=300", "W 421=2000", "W 431=500", "W 443=80"}));
  QSet<int> tymczasowe;
  for (m.kbmKX_PWYK_J_POZ.first(); !m.kbmKX_PWYK_J_POZ.eof(); m.kbmKX_PWYK_J_POZ.next()) {
    const QString k = m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("PRZEPLYW")).asString() +
                      m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("PAR")).asString();
    const int klucz = m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("ID_PWYK_J_POZ")).asInteger();
    // Lines that were already stored keep their database keys; only lines new to memory are
    // collected.
    if (stare.contains(k)) EXPECT_EQ(klucz, stare.value(k)) << k.toStdString();
    else tymczasowe.insert(klucz);
  }
  // The restored 431 and the new 443 get temporary keys -1 and -2.
  EXPECT_EQ(tymczasowe, (QSet<int>{-1, -2}));

  // the user drops the revenue line before saving: the save deletes it with its sources
  ASSERT_TRUE(naPozycji(m, "D", "421"));
  // Removed in memory only; the save has to delete the stored row and its sources.
  m.kbmKX_PWYK_J_POZ.remove();
  ASSERT_TRUE(m.Zapis_PozWyk(dok));
  DB().rollback();
  EXPECT_EQ(pozycje(id, a), (QStringList{"W 421=2000", "W 431=500", "W 443=80"}));
  // The sources follow the refill to the full plan of 1200 and 800.
  EXPECT_EQ(zrodla(id, a, "W", "421"), (QStringList{"1=1200", "2=800"}));
  // No negative temporary key reaches the database.
  EXPECT_EQ(liczba(QStringLiteral("select min(ID_PWYK_J_POZ) from KX_PWYK_J_POZ where ID_PWYK_J=:J"),
                   {{QStringLiteral("J"), dok}}) > 0,
            true);
  // the memory took the stored keys: a second save changes nothing
  ASSERT_TRUE(m.Zapis_PozWyk(dok));
  EXPECT_EQ(pozycje(id, a), (QStringList{"W 421=2000", "W 431=500", "W 443=80"}));
}

TEST_F(PrzewidWykon, RefillByExpenditureParagraphGroupsLeavesTheRevenueLineAlone) {
  TdtmPrzewidWykon& m = otworz();
  nowe(m, 50, false);
  // Only expenditure lines of paragraph 421 are refilled: W 421 goes to its plan of 2000, while D
  // 421 stays at 150 and W 431 at 250.
  m.WypelnijZPlanu(true, false, {}, {QStringLiteral("421")}, false, QLatin1Char('W'));
  EXPECT_EQ(pamiec(m), (QStringList{"D 421=150", "W 421=2000", "W 431=250"}));
  // The save is made but its result is not checked.
  m.Zapis_PozWyk(m.IdJednostkiDok());
}

TEST_F(PrzewidWykon, SaveKeepsRevenueAndExpenditureOfOneParagraphApart) {
  TdtmPrzewidWykon& m = otworz();
  const int id = nowe(m, 50, false);
  ASSERT_TRUE(naPozycji(m, "W", "421"));
  // the current position's sources, each with the plan beside it
  QStringList zrodlaPozycji;
  // At this point the sources table shows only the current position's sources, each with its plan.
  for (m.kbmZadaniaK.first(); !m.kbmZadaniaK.eof(); m.kbmZadaniaK.next())
    zrodlaPozycji << QStringLiteral("%1/%2").arg(m.kbmZadaniaK.fieldByName(QStringLiteral("WYKONANIE")).asFloat())
                         .arg(m.kbmZadaniaK.fieldByName(QStringLiteral("PLAN")).asFloat());
  zrodlaPozycji.sort();
  // At 50 %, 1200 and 800 give 600 and 400.
  EXPECT_EQ(zrodlaPozycji, (QStringList{"400/800", "600/1200"}));
  // 600 + 400.
  EXPECT_DOUBLE_EQ(m.SumaZrodel(), 1000);
  // the mismatch sums are no edit
  m.PrzeliczSumyZrodel();
  EXPECT_FALSE(dmPrzewidWykon::ZmianyPozycji());
  m.kbmKX_PWYK_J_POZ.edit();
  m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("WARTOSC")).setValue(1234.5);
  m.kbmKX_PWYK_J_POZ.post();
  EXPECT_TRUE(dmPrzewidWykon::ZmianyPozycji());
  ASSERT_TRUE(m.Zapis_PozWyk(m.IdJednostkiDok()));
  // The revenue line of the same paragraph keeps 150, so the edit and its save touch only the W
  // line.
  EXPECT_EQ(pozycje(id, a), (QStringList{"D 421=150", "W 421=1234.5", "W 431=250"}));
}

TEST_F(PrzewidWykon, AFailedSaveRollsBackAndKeepsTheEdits) {
  TdtmPrzewidWykon& m = otworz();
  const int id = nowe(m, 100, false);
  // The 431 edit stays in memory and lets the test check that a failed save keeps it.
  ASSERT_TRUE(naPozycji(m, "W", "431"));
  m.kbmKX_PWYK_J_POZ.edit();
  m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("WARTOSC")).setValue(1.0);
  m.kbmKX_PWYK_J_POZ.post();
  // two sources of one position with the same key: the second insert breaks the primary key
  m.kbmZadaniaK.setFiltered(false);
  m.kbmZadaniaK.deleteIndex(QStringLiteral("IndIDD"));
  ASSERT_TRUE(m.kbmZadaniaK.locate(QStringLiteral("ID_ZF"), zf[1]));
  // The values follow the field order of kbmZadaniaK and copy ID_ZADANIA and IDD from the located
  // source, so the new row repeats that source's key.
  const QVariantList wiersz{m.kbmZadaniaK.fieldByName(QStringLiteral("ID_ZADANIA")).value(),
                            QStringLiteral("2024"), zf[1], QStringLiteral("W"), QVariant(), QVariant(),
                            QStringLiteral("2024"), m.kbmZadaniaK.fieldByName(QStringLiteral("IDD")).value(),
                            QStringLiteral("ZF1"), 1.0, 1.0};
  m.kbmZadaniaK.appendRecord(wiersz);
  boxes.answer(gui::MsgButton::Ok);
  // The save reports failure with one message whose text starts with the database error prefix.
  EXPECT_FALSE(m.Zapis_PozWyk(m.IdJednostkiDok()));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(
      QStringLiteral("Błąd podczas zapisu do bazy danych. Zmiany nie zostały zapisne!\r\n\r\n{")));
  // The database keeps the amounts of the header opened at 100 %, since the save was rolled back.
  EXPECT_EQ(pozycje(id, a), (QStringList{"D 421=300", "W 421=2000", "W 431=500"}));
  // The memory keeps the user's 1 on W 431.
  EXPECT_EQ(pamiec(m), (QStringList{"D 421=300", "W 421=2000", "W 431=1"}));
}

TEST(PrzewidWykonRoznica, MismatchShowsAboveOneHundredThousandth) {
  struct Przypadek {
    double wartosc, suma;
    bool widoczna;
  };
  // A difference of 0.00001 is hidden and one of 0.00002 is shown, in either direction, and near
  // 1e9 a difference of 0.00001 is still hidden.
  const Przypadek przypadki[] = {{100.00001, 100, false}, {100.00002, 100, true}, {100, 100.00001, false},
                                 {100, 100.00002, true},  {0, 0, false},          {1e9 + 0.00001, 1e9, false}};
  for (const auto& p : przypadki)
    EXPECT_EQ(TdtmPrzewidWykon::RoznicaWidoczna(p.wartosc, p.suma), p.widoczna) << p.wartosc << " " << p.suma;
}

TEST_F(PrzewidWykon, ExecutionYearStaysAtThePreviousYearOnly) {
  struct Przypadek {
    const char* ustawiony;
    const char* oczekiwany;
  };
  // The only resolution for 2023, the year before the one the other cases fall back to.
  sql(QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U, DATA_UOD, KOLEJ_U, NR_U) "
                     "VALUES (50, '2023', 1, 'KX', 0, '2023-01-10', '2023-01-10', 1, 'U/50')"));
  // A preset year survives only when it is 2023, which has the resolution, or already 2024; 2022,
  // 2025 and an empty value all become 2024.
  const Przypadek przypadki[] = {{"2023", "2023"}, {"2022", "2024"}, {"2025", "2024"}, {"", "2024"}, {"2024", "2024"}};
  for (const auto& p : przypadki) {
    // The year is set before opening, and opening checks it and may replace it.
    fmPrzewidWykon::RokWykonania() = QString::fromLatin1(p.ustawiony);
    ASSERT_TRUE(dmPrzewidWykon::OtworzDtmPrzewidWykon());
    EXPECT_EQ(fmPrzewidWykon::RokWykonania(), QString::fromLatin1(p.oczekiwany)) << p.ustawiony;
    dmPrzewidWykon::ZwolnijDtmPrzewidWykon();
  }
}

TEST_F(PrzewidWykon, AYearWithoutResolutionsRefusesToOpen) {
  sql(QStringLiteral("DELETE FROM KX_BUDZET_J_POZ"));
  sql(QStringLiteral("DELETE FROM KX_BUDZET_J"));
  sql(QStringLiteral("DELETE FROM KX_UCHWALY"));
  boxes.answer(gui::MsgButton::Ok);
  // Opening fails, with no resolutions left for the active period.
  EXPECT_FALSE(dmPrzewidWykon::OtworzDtmPrzewidWykon());
  // A failed open leaves no module behind.
  EXPECT_EQ(dtmPrzewidWykon(), nullptr);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Brak zainicjowanych uchwał dla aktywnego okresu w systemie!"));
}

// ------------------------------------------------------------------ recalculation

TEST_F(PrzewidWykon, RecalculationByPercentCommitmentOrPlanOnly) {
  rejestr();
  struct Przypadek {
    const char* opis;
    bool tylkoPlan, zaang;
    int procent;
    QStringList pozycje, zrodla421;
  };
  // Each case starts from the edited memory: D 421=3, W 421=7 with sources 1 and 1, and the 431
  // line removed.
  const Przypadek przypadki[] = {
      {"half of the whole plan", false, false, 50, {"D 421=150", "W 421=1000", "W 431=250"}, {"1=600", "2=400"}},
      // lines without commitment become 0, sources stay at the plan
      {"commitment", false, true, 100, {"D 421=0", "W 421=700", "W 431=0"}, {"1=1200", "2=800"}},
      // the missing line comes back at 100 %, the edited amounts stay
      {"plan only", true, false, 100, {"D 421=3", "W 421=7", "W 431=500"}, {"1=1", "2=1"}},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    TdtmPrzewidWykon& m = otworz();
    // The same day and kind in every case, which the clean-up at the end of the loop allows.
    const int id = nowe(m, 100, false);
    // amounts typed by the user, and the 431 line removed
    for (auto& [par, kwota] : std::vector<std::pair<const char*, double>>{{"421", 3}}) {
      ASSERT_TRUE(naPozycji(m, "D", par));
      m.kbmKX_PWYK_J_POZ.edit();
      m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("WARTOSC")).setValue(kwota);
      m.kbmKX_PWYK_J_POZ.post();
    }
    ASSERT_TRUE(naPozycji(m, "W", "421"));
    m.kbmKX_PWYK_J_POZ.edit();
    m.kbmKX_PWYK_J_POZ.fieldByName(QStringLiteral("WARTOSC")).setValue(7.0);
    m.kbmKX_PWYK_J_POZ.post();
    // Every source of the current W 421 position is set to 1.
    for (m.kbmZadaniaK.first(); !m.kbmZadaniaK.eof(); m.kbmZadaniaK.next()) {
      m.kbmZadaniaK.edit();
      m.kbmZadaniaK.fieldByName(QStringLiteral("WYKONANIE")).setValue(1.0);
      m.kbmZadaniaK.post();
    }
    ASSERT_TRUE(naPozycji(m, "W", "431"));
    m.kbmKX_PWYK_J_POZ.remove();

    // as the dialog's "Przelicz" does it: refill first, then recalculate unless plan only
    m.WypelnijZPlanu(false, false, {}, {}, p.tylkoPlan);
    if (!p.tylkoPlan) {
      // The commitment query is opened first, since Przelicz reads it when zaang is set.
      if (p.zaang) m.OtworzZaangazowanie();
      // No task or paragraph groups are passed, so every line is scaled; at 50 % the refilled 2000
      // gives 1000.
      fmSzacowanie::Przelicz(m.kbmKX_PWYK_J_POZ, &m.qryZaangazowanie, {}, {}, false, false, p.procent, p.zaang,
                             &m.kbmZadaniaK);
    }
    ASSERT_TRUE(m.Zapis_PozWyk(m.IdJednostkiDok()));
    EXPECT_EQ(pozycje(id, a), p.pozycje);
    EXPECT_EQ(zrodla(id, a, "W", "421"), p.zrodla421);
    dmPrzewidWykon::ZwolnijDtmPrzewidWykon();
    // Sources are deleted before their positions, because the subquery finds them through the
    // positions' keys; emptying every table lets the next case reuse 30 June and kind 1 without
    // the duplicate refusal.
    sql(QStringLiteral("delete from KX_ZADANIA_K where IDD in (select ID_PWYK_J_POZ from KX_PWYK_J_POZ)"));
    sql(QStringLiteral("delete from KX_PWYK_J_POZ"));
    sql(QStringLiteral("delete from KX_PWYK_J"));
    sql(QStringLiteral("delete from KX_PWYK"));
  }
}

TEST(Szacowanie, ListsSelectExactValues) {
  // A table with only the fields Przelicz reads, built without the database.
  db::MemTable t;
  t.addField(QStringLiteral("DZIAL"), db::FieldType::String, 3);
  t.addField(QStringLiteral("ROZDZIAL"), db::FieldType::String, 5);
  t.addField(QStringLiteral("PAR"), db::FieldType::String, 3);
  t.addField(QStringLiteral("PAR4"), db::FieldType::String, 1);
  t.addField(QStringLiteral("ID_ZADANIA"), db::FieldType::Integer);
  t.addField(QStringLiteral("PRZEPLYW"), db::FieldType::String, 1);
  t.addField(QStringLiteral("WARTOSC"), db::FieldType::Float);
  t.open();
  struct Wiersz {
    const char* par;
    int zadanie;
    const char* przeplyw;
  };
  // Row order matters, because the expected values are compared position by position.
  const Wiersz wiersze[] = {{"421", 12, "W"}, {"421", 112, "W"}, {"421", 0, "W"}, {"042", 12, "W"}, {"421", 12, "D"}};
  struct Przypadek {
    const char* opis;
    bool wgZadan, wgPar;
    QList<int> zadania;
    QStringList paragrafy;
    QList<double> wynik;
  };
  // Rows of task 12 are halved whatever their flow or paragraph, while 112 and task 0 are not;
  // paragraph 421 halves only expenditure rows; an empty paragraph list changes nothing.
  const Przypadek przypadki[] = {
      {"task 12 is not task 112; task 0 never", true, false, {12}, {}, {50, 100, 100, 50, 50}},
      {"paragraph 421 of expenditure, not 042 nor revenue", false, true, {}, {"421"}, {50, 50, 50, 100, 100}},
      {"no group chosen", false, true, {}, {}, {100, 100, 100, 100, 100}},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Emptied and refilled so that every case starts from 100 on all rows.
    t.emptyTable();
    for (const auto& w : wiersze)
      t.appendRecord({QStringLiteral("750"), QStringLiteral("75023"), QString::fromLatin1(w.par), QStringLiteral("0"),
                      w.zadanie, QString::fromLatin1(w.przeplyw), 100.0});
    // Every case passes 50 % and flow 'W'.
    fmSzacowanie::Przelicz(t, nullptr, p.zadania, p.paragrafy, p.wgZadan, p.wgPar, 50, false, nullptr, QLatin1Char('W'));
    QList<double> wynik;
    for (t.first(); !t.eof(); t.next()) wynik << t.fieldByName(QStringLiteral("WARTOSC")).asFloat();
    EXPECT_EQ(wynik, p.wynik);
  }
  // A trailing comma becomes a space, and an empty string stays empty.
  EXPECT_EQ(fmSzacowanie::ObetnijPrzecinek(QStringLiteral("1,2,")), QStringLiteral("1,2 "));
  EXPECT_EQ(fmSzacowanie::ObetnijPrzecinek(QString()), QString());
}

}  // namespace
