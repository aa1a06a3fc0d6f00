// Financing-source splits of plan positions and the notes of positions: sums, "Przepisz sumę",
// change mode, duplicates, the source filter by flow, the save in the positions' transaction and
// splits that cannot be loaded.
#include <gtest/gtest.h>

#include <tuple>

#include "korvex/budget/tests/WersjeTestowe.h"
#include "platform/db/SqlQuery.h"
#include "platform/sys/SilentAbort.h"

namespace {

using kxtest::WersjeDbTest;

// Fixture over the version fixture. zr gives the split table of the current position and mem gives
// the positions table. dodajZrodlo appends and posts one split of a source with an amount typed
// into the named column. stored reads the KWOTA written to KX_ZADANIA_K for a position and source.
class ZrodlaBJ : public WersjeDbTest {
 protected:
  db::MemTable& zr() { return poz->kbmZadaniaK; }
  db::MemTable& mem() { return poz->memBudzet_J_POZ; }
  void dodajZrodlo(int idZf, const char* pole, const char* kwota) {
    zr().append();
    zr().fieldByName(QStringLiteral("ID_ZF")).setValue(idZf);
    // The amount goes in as text, as typed in the grid, so it passes the field's own parsing.
    zr().fieldByName(QString::fromLatin1(pole)).setText(QString::fromLatin1(kwota));
    zr().post();
  }
  // Reads only one row per position and source. Positions with the same source twice are checked
  // by counting rows instead.
  double stored(int idd, int idZf) {
    return kwota(QStringLiteral("SELECT KWOTA FROM KX_ZADANIA_K WHERE IDD=:I AND ID_ZF=:Z"),
                 {{QStringLiteral("I"), idd}, {QStringLiteral("Z"), idZf}});
  }
};

// Splits of 600 and 300 give 900 against a position of 1000, a difference of -100. Since splits
// exist, copying the sum writes 900 into the position without asking.
TEST_F(ZrodlaBJ, SumDifferenceAndCopyingTheSumIntoThePosition) {
  biezaca(1);
  const int v = nowaWersja(1);
  dodaj(v, 1000);
  wczytaj(v, false);
  zr().open();
  dodajZrodlo(1, "PLAN", "600");
  dodajZrodlo(2, "PLAN", "300");
  EXPECT_EQ(poz->SumaZrodel(), Currency::fromDouble(900));
  EXPECT_EQ(poz->WartoscPozycji(), Currency::fromDouble(1000));
  EXPECT_EQ(poz->SumaZrodel() - poz->WartoscPozycji(), Currency::fromDouble(-100));
  EXPECT_TRUE(poz->PrzepiszSumeZrodel());
  EXPECT_EQ(poz->WartoscPozycji(), Currency::fromDouble(900));
  // No box was shown, because the question only comes when there are no splits.
  EXPECT_TRUE(boxes.shown().empty());
}

// With no splits, copying the sum first asks whether to zero the position. No keeps 1000 and
// returns false. Yes zeroes it and returns true.
TEST_F(ZrodlaBJ, CopyingTheSumWithoutSplitsAsksFirst) {
  struct Przypadek {
    gui::MsgButton odpowiedz;
    double wynik;
  };
  // Each case builds a fresh version and reloads it, so the first answer leaves nothing behind for
  // the second.
  for (const Przypadek p : {Przypadek{gui::MsgButton::No, 1000}, Przypadek{gui::MsgButton::Yes, 0}}) {
    biezaca(1);
    const int v = nowaWersja(1);
    dodaj(v, 1000);
    wczytaj(v, false);
    boxes.clear();
    odpowiedz(p.odpowiedz);
    EXPECT_EQ(poz->PrzepiszSumeZrodel(), p.odpowiedz == gui::MsgButton::Yes);
    EXPECT_EQ(poz->WartoscPozycji(), Currency::fromDouble(p.wynik));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("Pozycja nie została rozpisana na źródła finansowania. Czy wyzerować pozycję planu?"));
  }
}

// In change mode (wczytaj with true) a decrease is typed as a positive amount in ZMIANA_M. It is
// stored as the signed -50 and shown again after a reload in ZMIANA_M, with ZMIANA_P empty and the
// position's source total at -50.
TEST_F(ZrodlaBJ, ChangeModeStoresASignedChangeAndLoadsItBack) {
  biezaca(2);
  const int v = nowaWersja(2);
  const int idd = dodaj(v, -50);
  wczytaj(v, true);
  zr().open();
  // nothing planned from the source before: the warning of a negative plan, then stored
  odpowiedz(gui::MsgButton::Ok);
  dodajZrodlo(1, "ZMIANA_M", "50");
  ASSERT_TRUE(poz->Zapisz());
  EXPECT_DOUBLE_EQ(stored(idd, 1), -50);
  // A second load reads the split back from the database rather than from the edited memory table.
  wczytaj(v, true);
  ASSERT_EQ(zr().recordCount(), 1);
  EXPECT_EQ(zr().fieldByName(QStringLiteral("ZMIANA_M")).asCurrency(), Currency::fromDouble(50));
  EXPECT_EQ(zr().fieldByName(QStringLiteral("ZMIANA_P")).asCurrency(), Currency());
  EXPECT_EQ(mem().fieldByName(QStringLiteral("sZrFin")).asCurrency(), Currency::fromDouble(-50));
}

// A second split of source 1 is refused on post with one box. The pending row must then be
// cancelled; after that only the first split's 60 counts.
TEST_F(ZrodlaBJ, TheSameSourceTwiceIsRefused) {
  biezaca(1);
  const int v = nowaWersja(1);
  dodaj(v, 100);
  wczytaj(v, false);
  zr().open();
  dodajZrodlo(1, "PLAN", "60");
  boxes.clear();
  odpowiedz(gui::MsgButton::Ok);
  // odpowiedz queues Ok before the post because the refusal box appears during it. The post then
  // throws, which leaves the row in insert state.
  EXPECT_ANY_THROW(dodajZrodlo(1, "PLAN", "40"));
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Nie można zapisać dwóch pozycji dla tego samego źródła "
                                                   "finansowania.")});
  // Without this cancel the refused row would still be pending in the split table.
  zr().cancel();
  EXPECT_EQ(poz->SumaZrodel(), Currency::fromDouble(60));
}

// Which sources the picker offers for a position's flow. W takes only kind Z and D only kind D. R,
// P and S are accepted for every kind tried here.
TEST_F(ZrodlaBJ, ThePickerOffersTheSourcesOfTheFlow) {
  struct Przypadek {
    const char* przeplyw;
    const char* rodzaj;
    bool widoczne;
  };
  const Przypadek przypadki[] = {{"W", "Z", true}, {"W", "D", false}, {"D", "D", true}, {"D", "Z", false},
                                 {"R", "Z", true}, {"P", "D", true},  {"S", "Z", true}, {"S", "D", true}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(std::string(p.przeplyw) + p.rodzaj);
    EXPECT_EQ(TPozycjeBudzetuJ::ZrodloDlaPrzeplywu(QString::fromLatin1(p.przeplyw), QString::fromLatin1(p.rodzaj)),
              p.widoczne);
  }
}

// Two splits (700 and 300), a note of source 2 and a note of the position are loaded. The test
// then removes source 2, gives source 1 a new note, and blanks the position's note, and checks
// that all of it reaches the database only through Zapisz.
TEST_F(ZrodlaBJ, SplitsAndNotesAreWrittenByTheSaveAndDeletedNotesGoWithIt) {
  biezaca(1);
  const int v = nowaWersja(1);
  const int idd = dodaj(v, 1000);
  zrodlo(idd, 1, 700);
  zrodlo(idd, 2, 300);
  uwaga("ZRFB", v, idd, 2, {}, QStringLiteral("stara uwaga źródła"));
  uwaga("POZB", v, idd, {}, {}, QStringLiteral("uwaga pozycji"));
  wczytaj(v, false);
  EXPECT_EQ(mem().fieldByName(QStringLiteral("UWAGI")).asString(), QStringLiteral("uwaga pozycji"));
  ASSERT_EQ(zr().recordCount(), 2);
  ASSERT_TRUE(zr().locate(QStringLiteral("ID_ZF"), 2));
  EXPECT_EQ(zr().fieldByName(QStringLiteral("UWAGI")).asString(), QStringLiteral("stara uwaga źródła"));
  // deleting the source keeps its note until the save
  zr().remove();
  const QString uwagiZr = QStringLiteral("SELECT COUNT(*) FROM KX_UWAGI WHERE KOD='ZRFB' AND IDD=:I");
  // Right after the removal the old source-2 note is still stored: one ZRFB row.
  EXPECT_EQ(liczba(uwagiZr, {{QStringLiteral("I"), idd}}), 1);
  ASSERT_TRUE(zr().locate(QStringLiteral("ID_ZF"), 1));
  zr().edit();
  zr().fieldByName(QStringLiteral("UWAGI")).setValue(QStringLiteral("nowa"));
  zr().post();
  // a note of blanks only is not stored
  mem().edit();
  mem().fieldByName(QStringLiteral("UWAGI")).setValue(QStringLiteral("   "));
  mem().post();
  // One save writes the splits, the source notes and the position note together.
  ASSERT_TRUE(poz->Zapisz());
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA_K WHERE IDD=:I"), {{QStringLiteral("I"), idd}}), 1);
  EXPECT_DOUBLE_EQ(stored(idd, 1), 700);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT UWAGI FROM KX_UWAGI WHERE KOD='ZRFB' AND IDD=:I AND ID_ZF=1"),
                       {{QStringLiteral("I"), idd}})
                .toString(),
            QStringLiteral("nowa"));
  // Still one ZRFB row after the save. Source 2's old note is gone and source 1's new note took
  // its place, as the query above shows.
  EXPECT_EQ(liczba(uwagiZr, {{QStringLiteral("I"), idd}}), 1);
  // The blank position note is not stored, and the old POZB note is removed, so no row is left.
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_UWAGI WHERE KOD='POZB' AND IDD=:I"),
                   {{QStringLiteral("I"), idd}}),
            0);
}

// A trigger refuses any split of source 2. Raising the position to 1500 and adding that split
// makes Zapisz fail. The position value, the existing split and the split count must all stay as
// before, since the position and its splits share one transaction.
TEST_F(ZrodlaBJ, ASplitThatCannotBeWrittenRollsTheWholeSaveBack) {
  biezaca(1);
  const int v = nowaWersja(1);
  const int idd = dodaj(v, 1000);
  zrodlo(idd, 1, 1000);
  wczytaj(v, false);
  // A database exception and trigger are created in the test database. They turn an insert with
  // ID_ZF 2 into an error at save time.
  sql(QStringLiteral("CREATE EXCEPTION KX_TEST_ZR 'split refused'"));
  sql(QStringLiteral("CREATE TRIGGER KX_TEST_ZR_BI FOR KX_ZADANIA_K BEFORE INSERT AS BEGIN IF (NEW.ID_ZF = 2) THEN "
                     "EXCEPTION KX_TEST_ZR; END"));
  mem().edit();
  mem().fieldByName(QStringLiteral("PLAN")).setText(QStringLiteral("1500"));
  mem().post();
  dodajZrodlo(2, "PLAN", "500");
  boxes.clear();
  // One Ok is queued for the error box of the failed save.
  odpowiedz(gui::MsgButton::Ok);
  EXPECT_FALSE(poz->Zapisz());
  // nothing of the save: the old amount, the old split, no new split
  EXPECT_DOUBLE_EQ(kwota(QStringLiteral("SELECT WARTOSC FROM KX_BUDZET_J_POZ WHERE IDD=:I"), {{QStringLiteral("I"), idd}}),
                   1000);
  EXPECT_DOUBLE_EQ(stored(idd, 1), 1000);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA_K WHERE IDD=:I"), {{QStringLiteral("I"), idd}}), 1);
}

// Two stored rows of source 1 for one position (2024 and 2023) cannot load into a table keyed one
// row per source. The position becomes read-only: ZrodlaBledne is set, and both editing and Usun
// abort silently. The test then saves another position.
TEST_F(ZrodlaBJ, AStoredSplitThatCannotBeLoadedKeepsThePositionReadOnly) {
  biezaca(1);
  const int v = nowaWersja(1);
  const int idd = dodaj(v, 1000);
  dodaj(v, 50, "422");
  // one source twice (two years) does not fit the memory table's one row per source
  zrodlo(idd, 1, 600);
  zrodlo(idd, 1, 400, QStringLiteral("2023"));
  boxes.clear();
  // Three Ok answers are queued for the boxes of the load. The test only requires the load error
  // to be among them.
  odpowiedz(gui::MsgButton::Ok, 3);
  wczytaj(v, false);
  EXPECT_TRUE(pokazane().contains(QStringLiteral("Błąd wczytywania źródeł.")));
  ASSERT_TRUE(mem().locate(QStringLiteral("IDD_SRC"), idd));
  EXPECT_TRUE(poz->ZrodlaBledne());
  EXPECT_THROW(mem().edit(), SilentAbort);
  EXPECT_THROW(poz->Usun(), SilentAbort);
  // the other position stays editable, and its save leaves the unloaded splits alone
  ASSERT_TRUE(mem().locate(QStringLiteral("PAR"), QStringLiteral("422")));
  mem().edit();
  mem().fieldByName(QStringLiteral("PLAN")).setText(QStringLiteral("60"));
  mem().post();
  // Saving the other position leaves both unloaded rows of the broken position stored.
  ASSERT_TRUE(poz->Zapisz());
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA_K WHERE IDD=:I"), {{QStringLiteral("I"), idd}}), 2);
}

}  // namespace

namespace {

// With the positions table read-only, adding or removing splits aborts silently. Copying the sum
// returns false and shows no box, and the one split stays.
TEST_F(ZrodlaBJ, SplitsOfAVersionThatMayNotBeChangedStayAsTheyAre) {
  biezaca(1);
  const int v = nowaWersja(1);
  const int idd = dodaj(v, 1000);
  zrodlo(idd, 1, 1000);
  wczytaj(v, false);
  mem().setReadOnly(true);
  EXPECT_THROW(zr().append(), SilentAbort);
  EXPECT_THROW(zr().remove(), SilentAbort);
  EXPECT_FALSE(poz->PrzepiszSumeZrodel());
  EXPECT_EQ(zr().recordCount(), 1);
  EXPECT_TRUE(boxes.shown().empty());
}

// Choosing a source in change mode fills PLAN with that source's plan before the change, taken
// from the adopted base. Source 1 brings 250 and source 2, absent from the base, brings 0. After
// typing 100 into ZMIANA_P, PlanNowy is 350 or 100 and KWOTA is 100.
TEST_F(ZrodlaBJ, ChoosingASourceBringsItsPlanBeforeTheChange) {
  struct Przypadek {
    int idZf;
    double plan;  // the source's plan before the change; 0: none
  };
  // adopted under the budget plan: the line with source 1, and the same classification in
  // revenues with source 3, which must not be taken
  const int przyjeta = nowaWersja(1, 1, 9);
  zrodlo(dodaj(przyjeta, 250), 1, 250);
  zrodlo(dodaj(przyjeta, 70, "421", "D"), 3, 70);
  for (const Przypadek p : {Przypadek{1, 250}, Przypadek{2, 0}}) {
    SCOPED_TRACE(p.idZf);
    biezaca(2);
    const int v = nowaWersja(2);
    dodaj(v, 100);
    wczytaj(v, true);
    // the base as the window reads it: the data module's query of the sources' plan before
    TdtmBudzetJ& m = *dtmBudzetJ();
    // Same order as the window: bind the base's parameters, open the plan before changes, then
    // hand its query to the positions object.
    m.UstawParametryPlanuPoZ(true);
    m.OtworzPlanPrzedZmianami();
    poz->UstawPlanZrodel(&m.qryZadaniaKStare);
    zr().open();
    zr().append();
    zr().fieldByName(QStringLiteral("ID_ZF")).setValue(p.idZf);
    // WybranoZrodlo runs while the appended row is still in insert state, before the amount is
    // typed.
    poz->WybranoZrodlo();
    // shown while the row is still edited, before the amount is typed
    EXPECT_EQ(zr().fieldByName(QStringLiteral("PLAN")).asCurrency(), Currency::fromDouble(p.plan));
    zr().fieldByName(QStringLiteral("ZMIANA_P")).setText(QStringLiteral("100"));
    zr().post();
    EXPECT_EQ(zr().fieldByName(QStringLiteral("PlanNowy")).asCurrency(), Currency::fromDouble(p.plan + 100));
    EXPECT_EQ(zr().fieldByName(QStringLiteral("KWOTA")).asCurrency(), Currency::fromDouble(100));
  }
}

// Summary view of a resolution on 1 March 2024. Position values count versions adopted by that
// date. The sources shown for a paragraph count adopted versions effective by it. Non-adopted
// versions, non-adopted resolutions and other units are left out everywhere.
TEST_F(ZrodlaBJ, TheSummaryOfAResolutionShowsTheSourcesOfTheAdoptedVersions) {
  // adopted: resolution 1 (adopted and effective before 1 March) and 3 (adopted in May,
  // effective from February); resolution 2 is not adopted
  sql(QStringLiteral("UPDATE KX_UCHWALY SET STATUS=9 WHERE ID_UCHWALY=1"));
  uchwala(3, "KP", QDate(2024, 5, 1), 3);
  sql(QStringLiteral("UPDATE KX_UCHWALY SET STATUS=9, DATA_UOD=:D WHERE ID_UCHWALY=3"),
      {{QStringLiteral("D"), QDate(2024, 2, 1)}});
  const int b = jednostka(QStringLiteral("B"));
  struct Wersja {
    int uchwala, status, jednostka;
    const char* par;
    std::vector<std::pair<int, double>> zrodla;
  };
  const Wersja wersje[] = {
      {1, 9, a, "421", {{1, 600}, {2, 400}}},
      {1, 9, a, "430", {{1, 5000}}},  // another paragraph
      {1, 1, a, "421", {{1, 7}}},     // a version not adopted
      {2, 9, a, "421", {{1, 50}}},    // its resolution is not adopted
      {3, 9, a, "421", {{1, 100}}},   // counted only from the effective date
      {1, 9, b, "421", {{2, 3000}}},  // another unit
  };
  // Starts at 10 so the six versions get the numbers 11 to 16 in turn, each distinct.
  int nr = 10;
  for (const Wersja& w : wersje) {
    const int v = nowaWersja(w.uchwala, ++nr, w.status, QStringLiteral("2024"), w.jednostka);
    double suma = 0;
    // The position value is the sum of its splits, so each version's position and splits agree.
    for (const auto& [zf, k] : w.zrodla) suma += k;
    const int idd = dodaj(v, suma, w.par);
    for (const auto& [zf, k] : w.zrodla) zrodlo(idd, zf, k);
  }
  DB().commit();
  // the summary's rows: one per classification of the unit
  const int widok = nowaWersja(1, 99, 1);
  dodaj(widok, 0, "421");
  dodaj(widok, 0, "430");
  // Opens the data module only when no earlier step left one open.
  if (!dtmBudzetJ()) otworz(0);
  TdtmBudzetJ& m = *dtmBudzetJ();
  // The positions object is set up by hand for the summary: plan mode, summary view, year 2024,
  // unit a, both dates 1 March and flow W.
  poz = std::make_unique<TPozycjeBudzetuJ>(DB());
  poz->U.PlanKX = true;
  poz->U.WidokSum = true;
  poz->U.RokB = QStringLiteral("2024");
  poz->U.IdJB = a;
  poz->U.DataUOd = QDate(2024, 3, 1);
  poz->U.DataU = QDate(2024, 3, 1);
  poz->FPrzeplyw = QStringLiteral("W");
  m.qryBudzetJ_Poz.close();
  m.qryBudzetJ_Poz.setParam(QStringLiteral("IDSPRAW"), widok);
  m.qryBudzetJ_Poz.setParam(QStringLiteral("PRZEPLYW"), QStringLiteral("W"));
  m.qryBudzetJ_Poz.open();
  poz->Wczytaj(m.qryBudzetJ_Poz);
  // Read-only, as the summary is shown.
  mem().setReadOnly(true);

  struct Oczekiwane {
    const char* par;
    double poWczytaniu;                   // adopted by the resolution's effective date
    std::vector<std::pair<int, double>> zrodla;  // effective by that date
  };
  // 421 loads as 1000 (600 + 400 of resolution 1). Resolution 3 was adopted only in May, so it is
  // not in that value. Its 100, effective from February, raises source 1 to 700 once the sources
  // are shown. 430 has the single 5000.
  for (const Oczekiwane& o : {Oczekiwane{"421", 1000, {{1, 700}, {2, 400}}}, Oczekiwane{"430", 5000, {{1, 5000}}}}) {
    SCOPED_TRACE(o.par);
    ASSERT_TRUE(mem().locate(QStringLiteral("PAR"), QString::fromLatin1(o.par)));
    EXPECT_EQ(mem().fieldByName(QStringLiteral("sZrFin")).asCurrency(), Currency::fromDouble(o.poWczytaniu));
    poz->PokazZrodlaWidoku();
    ASSERT_EQ(zr().recordCount(), int(o.zrodla.size()));
    double suma = 0;
    for (const auto& [zf, k] : o.zrodla) {
      ASSERT_TRUE(zr().locate(QStringLiteral("ID_ZF"), zf));
      EXPECT_EQ(zr().fieldByName(QStringLiteral("KWOTA")).asCurrency(), Currency::fromDouble(k));
      EXPECT_EQ(zr().fieldByName(QStringLiteral("PLAN")).asCurrency(), Currency::fromDouble(k));
      EXPECT_EQ(zr().fieldByName(QStringLiteral("RODZAJ")).asString(), QStringLiteral("P"));
      suma += k;
    }
    EXPECT_EQ(poz->SumaZrodel(), Currency::fromDouble(suma));
    // After PokazZrodlaWidoku the position's source total follows the shown splits, e.g. 1100 for
    // 421 instead of the loaded 1000.
    EXPECT_EQ(mem().fieldByName(QStringLiteral("sZrFin")).asCurrency(), Currency::fromDouble(suma));
    // the summary stays read-only and changes nothing to save
    EXPECT_TRUE(mem().isReadOnly());
    EXPECT_FALSE(poz->FZmiany);
  }
  // Two splits of version 11 and one for each of the other five versions make 7. The summary adds
  // no row of its own.
  EXPECT_DOUBLE_EQ(kwota(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA_K")), 7);
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
