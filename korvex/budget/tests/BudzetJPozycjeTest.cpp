// The positions of a unit plan held in memory: load and save against the database, numbering of
// equal keys, deletions that wait for the save, a failed save, the checks before a row is posted,
// typed amounts, footers, the by-task view and the merging of request positions into a version.
#include <gtest/gtest.h>

#include <QDate>
#include <set>

#include "korvex/budget/BudzetJPozycje.h"
#include "korvex/budget/tests/BudzetJTestowe.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Statement.h"
#include "platform/sys/SilentAbort.h"

namespace {

using kxtest::BudzetJDbTest;

// Fixture: unit A, the plan resolution 1 (KX, 10 Jan 2024) and the change resolution 2 (KP, 1 Mar
// 2024), and a queue of box answers. Each test seeds its own versions and rows.
class PozycjeBJ : public BudzetJDbTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first because jednostka, uchwala and the answer queue all use what it
    // prepares.
    BudzetJDbTest::SetUp();
    a = jednostka(QStringLiteral("A"));
    uchwala(1, "KX", QDate(2024, 1, 10), 1, 1);
    uchwala(2, "KP", QDate(2024, 3, 1), 1);
    wyczysc();
  }
  // An empty working version of unit A under the resolution.
  int pustaWersja(int idUchwaly) {
    // The row is written with IDSPRAW 0, and the id read back through RETURNING is the one
    // returned. The version is a working one: status 1, version 1, year 2024.
    const int id = DB().value(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                                             "VALUES (0, :JB, '2024', 1, 1, :U) RETURNING IDSPRAW"),
                              {{QStringLiteral("JB"), a}, {QStringLiteral("U"), idUchwaly}})
                       .toInt();
    // Committed at once, as in every seeding helper here, so the rows already exist when a memory
    // table loads them.
    DB().commit();
    return id;
  }
  // Seeds one stored position. The defaults are paragraph 421, no task, flow W and source 0.
  // tabela lets the request fixture reuse it for KX_WNIOSEK_J_POZ, and the stored IDD is returned.
  int dodaj(int idSpraw, double kwota, const char* par = "421", int zadanie = 0, const char* przeplyw = "W",
            int zrfin = 0, const QString& tabela = QStringLiteral("KX_BUDZET_J_POZ")) {
    const int idd = zasiew()
                        .linia({.plan = idSpraw,
                                .zadanie = zadanie,
                                .par = QString::fromLatin1(par),
                                .wartosc = kwota,
                                .przeplyw = QString::fromLatin1(przeplyw),
                                .inne = {{QStringLiteral("ID_ZRFIN"), zrfin},
                                         {QStringLiteral("ID_KONTR"), 0},
                                         {QStringLiteral("STAT_KONTR"), QStringLiteral(" ")}},
                                .tabela = tabela})
                        .idd();
    DB().commit();
    return idd;
  }
  // A financing-source split row tied to a position by IDD. The positions' save and merge tests
  // check that it moves and is deleted with its position.
  void zrodlo(int idd, int idZf, double kwota, int zadanie = 0) {
    sql(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROK, ID_ZF, KWOTA, ROKB, IDD, ID_UCHWALY, RODZAJ) VALUES "
                       "(:Z, '2024', :ZF, :K, '2024', :IDD, 0, 'P')"),
        {{QStringLiteral("Z"), zadanie}, {QStringLiteral("ZF"), idZf}, {QStringLiteral("K"), kwota},
         {QStringLiteral("IDD"), idd}});
  }
  // The positions of the version's flow loaded into a fresh memory table.
  TPozycjeBudzetuJ& wczytaj(int idSpraw, bool trybZmian, const QString& przeplyw = QStringLiteral("W")) {
    // The task filter applies only when wgZadania is set; otherwise 0 is passed and the whole flow
    // is loaded.
    poz = wczytajPozycje(idSpraw, trybZmian, przeplyw, wgZadania ? zadanieWidoku : 0);
    return *poz;
  }
  db::MemTable& mem() { return poz->memBudzet_J_POZ; }
  db::Field& pole(const char* n) { return mem().fieldByName(QString::fromLatin1(n)); }
  double wartosc(int idd) {
    return DB().value(QStringLiteral("SELECT WARTOSC FROM KX_BUDZET_J_POZ WHERE IDD=:I"), {{QStringLiteral("I"), idd}})
        .toDouble();
  }
  int liczba(const QString& sqlText, const QVariantMap& p = {}) { return DB().value(sqlText, p).toInt(); }
  // A new row of the classification, posted.
  void nowy(const char* par, const char* kwota, const char* poleKwoty = "PLAN") {
    mem().append();
    pole("DZIAL").setValue(QStringLiteral("750"));
    pole("ROZDZIAL").setValue(QStringLiteral("75023"));
    pole("PAR").setValue(QString::fromLatin1(par));
    pole("PAR4").setValue(QStringLiteral("0"));
    pole(poleKwoty).setText(QString::fromLatin1(kwota));
    mem().post();
  }
  // Every box of these tests has only the OK button.
  void wyczysc() {
    // Drops earlier boxes and answers, then queues ten OK answers, so a test can compare
    // pokazane() with exactly the boxes shown after this point.
    boxes.clear();
    for (int i = 0; i < 10; ++i) boxes.answer(gui::MsgButton::Ok);
  }
  QStringList pokazane() {
    QStringList out;
    for (const auto& b : boxes.shown()) out << b.text;
    return out;
  }

  int a = 0;
  // wgZadania and zadanieWidoku select the by-task view for the next wczytaj.
  bool wgZadania = false;
  int zadanieWidoku = 0;
  // Replaced on each wczytaj, so a load always starts from a fresh memory table.
  std::unique_ptr<TPozycjeBudzetuJ> poz;
};

// Which memory column gets the stored WARTOSC depends on the mode. In change mode a negative goes
// to ZMIANA_M with its sign dropped (-500 gives 500) and a positive to ZMIANA_P. In plan mode it
// goes to PLAN.
TEST_F(PozycjeBJ, StoredAmountsLoadAndSaveBackByMode) {
  struct Przypadek {
    const char* opis;
    bool zmiana;
    double zapisana;
    double plan, zwiekszenie, zmniejszenie;
  };
  const Przypadek przypadki[] = {
      {"change mode, a decrease", true, -500, 0, 0, 500},
      {"change mode, an increase", true, 250.25, 0, 250.25, 0},
      {"change mode, zero", true, 0, 0, 0, 0},
      {"plan mode, the plan itself", false, 700.1, 700.1, 0, 0},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // The current resolution matches the version's resolution, 2 for change mode and 1 for plan
    // mode.
    biezaca(p.zmiana ? 2 : 1);
    const int v = pustaWersja(p.zmiana ? 2 : 1);
    const int idd = dodaj(v, p.zapisana);
    wczytaj(v, p.zmiana);
    ASSERT_EQ(mem().recordCount(), 1);
    EXPECT_EQ(pole("PLAN").asCurrency(), Currency::fromDouble(p.plan));
    EXPECT_EQ(pole("ZMIANA_P").asCurrency(), Currency::fromDouble(p.zwiekszenie));
    EXPECT_EQ(pole("ZMIANA_M").asCurrency(), Currency::fromDouble(p.zmniejszenie));
    // IDD_SRC ties the memory row to its stored row, and the save writes back through it.
    EXPECT_EQ(pole("IDD_SRC").asInteger(), idd);
    // posted unchanged and written back: the same stored amount (a change another workstation
    // made meanwhile would refuse the save, so the write is seen through the row callback)
    int zapisanych = 0;
    poz->poZapisieWiersza = [&](int) { ++zapisanych; };
    // Editing and posting without a change still marks the row, so the save writes it once.
    mem().edit();
    mem().post();
    ASSERT_TRUE(poz->Zapisz());
    EXPECT_EQ(zapisanych, 1);
    EXPECT_DOUBLE_EQ(wartosc(idd), p.zapisana);
    // Each case releases the shared budget module before the next case changes the current
    // resolution.
    dmBudzetJ::ZwolnijDtmBudzetJ();
  }
}

// 300 rows share the key 421 and one row has 422. UNI_CHK tells equal keys apart, from 0 to 299
// with no repeat. A different key starts again at 0.
TEST_F(PozycjeBJ, RowsOfOneKeyAreNumberedPastTwoHundredFiftyOne) {
  biezaca(1);
  const int v = pustaWersja(1);
  // Amounts 0 to 299 all use the default paragraph 421, so every row falls on the same key.
  for (int i = 0; i < 300; ++i) dodaj(v, i);
  dodaj(v, 5, "422");
  wczytaj(v, false);
  ASSERT_EQ(mem().recordCount(), 301);
  std::set<int> numery;
  for (mem().first(); !mem().eof(); mem().next())
    if (pole("PAR").asString() == QLatin1String("421")) numery.insert(pole("UNI_CHK").asInteger());
  EXPECT_EQ(numery.size(), 300u);
  EXPECT_EQ(*numery.begin(), 0);
  EXPECT_EQ(*numery.rbegin(), 299);
  ASSERT_TRUE(mem().locate(QStringLiteral("PAR"), QStringLiteral("422")));
  EXPECT_EQ(pole("UNI_CHK").asInteger(), 0);
}

TEST_F(PozycjeBJ, NewRowsGetTheirStoredKeysAndEveryPostedRowIsWritten) {
  biezaca(1);
  const int v = pustaWersja(1);
  const int stary = dodaj(v, 10);
  wczytaj(v, false);
  nowy("422", "1500");
  ASSERT_TRUE(poz->Zapisz());
  ASSERT_TRUE(mem().locate(QStringLiteral("PAR"), QStringLiteral("422")));
  // After the save a new row carries the IDD of its stored row, which is larger than the existing
  // one.
  const int idd = pole("IDD_SRC").asInteger();
  EXPECT_GT(idd, stary);
  // POSTED returns to 0 once the row is stored, so a later save does not treat it as new.
  EXPECT_EQ(pole("POSTED").asInteger(), 0);
  EXPECT_DOUBLE_EQ(wartosc(idd), 1500);
  // posted once and saved at once: written, and the second save does not insert it again
  mem().edit();
  pole("PLAN").setText(QStringLiteral("1600"));
  mem().post();
  ASSERT_TRUE(poz->Zapisz());
  EXPECT_DOUBLE_EQ(wartosc(idd), 1600);
  // Two stored rows: the second save updated the 422 row instead of inserting it again.
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S"), {{QStringLiteral("S"), v}}), 2);
  // The save also stamps the version header with the current account in LASTOPERMOD.
  EXPECT_GT(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J WHERE IDSPRAW=:S AND LASTOPERMOD=:O"),
                   {{QStringLiteral("S"), v}, {QStringLiteral("O"), konto}}),
            0);
}

TEST_F(PozycjeBJ, ADeletionReachesTheDatabaseOnlyWithTheSave) {
  biezaca(1);
  const int v = pustaWersja(1);
  const int idd = dodaj(v, 10);
  zrodlo(idd, 7, 10);
  // A remark of kind POZB on the same IDD. Together with the split, three rows hang on the
  // position, so ile counts 3 before the deletion.
  sql(QStringLiteral("INSERT INTO KX_UWAGI (IDD, IDSPRAW, KOD, UWAGI) VALUES (:I, :S, 'POZB', 'x')"),
      {{QStringLiteral("I"), idd}, {QStringLiteral("S"), v}});
  const QString ile = QStringLiteral(
      "SELECT (SELECT COUNT(*) FROM KX_BUDZET_J_POZ WHERE IDD=:I) + (SELECT COUNT(*) FROM KX_ZADANIA_K WHERE IDD=:I) + "
      "(SELECT COUNT(*) FROM KX_UWAGI WHERE IDD=:I) FROM RDB$DATABASE");
  const QVariantMap p{{QStringLiteral("I"), idd}};

  wczytaj(v, false);
  // Usun only empties the memory table and records the IDD for the save.
  poz->Usun();
  EXPECT_EQ(mem().recordCount(), 0);
  DB().commit();  // another commit on the connection does not carry the deletion
  EXPECT_EQ(liczba(ile, p), 3);
  // PorzucZmiany drops the pending deletion, so the following save has nothing to delete and all
  // three rows remain.
  poz->PorzucZmiany();  // "Zamknij bez zapisywania zmian"
  ASSERT_TRUE(poz->Zapisz());
  EXPECT_EQ(liczba(ile, p), 3);

  wczytaj(v, false);
  poz->Usun();
  // This time the save removes the position together with its split and its remark: 3 becomes 0.
  ASSERT_TRUE(poz->Zapisz());
  EXPECT_EQ(liczba(ile, p), 0);
}

// Change mode with one pending deletion (paragraph 423) and two new rows. The row callback throws
// on its first call, so the save fails part way.
TEST_F(PozycjeBJ, AFailedSaveLeavesMemoryAsItWasAndTheNextSaveSucceeds) {
  biezaca(2);
  const int v = pustaWersja(2);
  const int usuwana = dodaj(v, 5, "423");
  wczytaj(v, true);
  poz->Usun();
  nowy("421", "100", "ZMIANA_P");
  nowy("422", "40", "ZMIANA_M");
  int wywolan = 0;
  poz->poZapisieWiersza = [&wywolan](int) {
    if (++wywolan == 1) throw db::DbError(QStringLiteral("awaria"));
  };
  // Only the failed save's box should be shown, so the answers and the box list are reset first.
  wyczysc();
  EXPECT_FALSE(poz->Zapisz());
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("UWAGA! Wystąpił błąd zapisu. Zmiany nie zostały zapisane do bazy danych")});
  // Still one row: the pending deletion did not reach the database.
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S"), {{QStringLiteral("S"), v}}), 1);
  for (mem().first(); !mem().eof(); mem().next()) {
    // After the failure the new rows keep IDD_SRC 0 and POSTED 1, and the deletion list and
    // FZmiany stay set, so the retry can write everything again.
    EXPECT_EQ(pole("IDD_SRC").asInteger(), 0);
    EXPECT_EQ(pole("POSTED").asInteger(), 1);
  }
  EXPECT_EQ(poz->FDoUsuniecia, std::vector<int>{usuwana});
  EXPECT_TRUE(poz->FZmiany);

  // Without the callback the retry writes the same memory state.
  poz->poZapisieWiersza = nullptr;
  ASSERT_TRUE(poz->Zapisz());
  QStringList zapisane;
  db::Statement s(DB(), QStringLiteral("SELECT PAR, WARTOSC FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S ORDER BY PAR"));
  s.setParam(QStringLiteral("S"), v);
  s.execute();
  while (s.next()) zapisane << s.value(0).toString() + QLatin1Char('=') + QString::number(s.value(1).toDouble());
  // A decrease is stored negative: ZMIANA_M 40 becomes -40 and ZMIANA_P 100 becomes 100.
  EXPECT_EQ(zapisane, (QStringList{QStringLiteral("421=100"), QStringLiteral("422=-40")}));
}

TEST_F(PozycjeBJ, ChecksBeforeARowIsPosted) {
  biezaca(1);
  const int v = pustaWersja(1);
  // BlkMin is seeded once and rewritten per case. 0 warns and posts a negative plan; 1 shows the
  // same box and refuses.
  sql(QStringLiteral("INSERT INTO CONF (KOD, IDPAR, PARNUM) VALUES ('BlkMin', 1, 0)"));
  const QString ujemny1 = QStringLiteral("[1] Plan po zmianie jest ujemny.\nPrawdopodobnie nieprawidłowa podziałka "
                                         "klasyfikacyjna lub zadanie.");
  struct Przypadek {
    const char* opis;
    int blkMin;
    const char* przeplyw;
    const char* par;
    const char* par4;
    const char* kwota;
    bool wymaganeZadanie;
    bool zapisany;
    QStringList komunikaty;
  };
  const QString brakPar = QStringLiteral("Przed zapisaniem do bazy należy uzupełnić pole \"Paragraf\"");
  const QString brakPar4 = QStringLiteral("Przed zapisaniem do bazy należy uzupełnić pole \"Paragraf 4-ta cyfra\"");
  // Flow R with paragraph 992 gets message number [2] instead of [1]. Flow S is never checked for
  // a negative plan. A missing PAR and a missing PAR4 give two separate boxes.
  const Przypadek przypadki[] = {
      {"negative plan, BlkMin 0 warns", 0, "W", "421", "0", "-5", false, true, {ujemny1}},
      {"negative plan, BlkMin 1 refuses", 1, "W", "421", "0", "-5", false, false, {ujemny1}},
      {"financing outflow, its own number", 1, "R", "992", "0", "-5", false, false,
       {QStringLiteral("[2] Plan po zmianie jest ujemny.\nPrawdopodobnie nieprawidłowa podziałka klasyfikacyjna lub "
                       "zadanie.")}},
      {"state of funds is never checked", 1, "S", "S01", "", "-5", false, true, {}},
      {"each missing field its own box", 0, "W", "", "", "5", false, false, {brakPar, brakPar4}},
      {"required task", 0, "W", "421", "0", "5", true, false,
       {QStringLiteral("Przed zapisaniem do bazy należy uzupełnić pole \"zadanie\"")}},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    sql(QStringLiteral("UPDATE CONF SET PARNUM=:N WHERE KOD='BlkMin'"), {{QStringLiteral("N"), p.blkMin}});
    // Each case reloads with its own flow, so the checks for that flow apply.
    wczytaj(v, false, QString::fromLatin1(p.przeplyw));
    poz->U.ZadanieWymaganeW = p.wymaganeZadanie;
    wyczysc();
    mem().append();
    pole("DZIAL").setValue(QStringLiteral("750"));
    pole("ROZDZIAL").setValue(QStringLiteral("75023"));
    pole("PAR").setValue(QString::fromLatin1(p.par));
    pole("PAR4").setValue(QString::fromLatin1(p.par4));
    pole("PLAN").setText(QString::fromLatin1(p.kwota));
    bool zapisany = true;
    try {
      // A refusal reaches the caller as SilentAbort from post.
      mem().post();
    } catch (const SilentAbort&) {
      zapisany = false;
    }
    EXPECT_EQ(zapisany, p.zapisany);
    EXPECT_EQ(mem().isEditing(), !p.zapisany);  // a refused row stays in edit with the user's values
    EXPECT_EQ(pokazane(), p.komunikaty);
    // Cancelling drops the row, so the next case starts on a clean table.
    mem().cancel();
  }
}

TEST_F(PozycjeBJ, ADuplicateKeyTypedByHandIsRefused) {
  biezaca(1);
  const int v = pustaWersja(1);
  dodaj(v, 10);
  // Two loaded rows with one key are accepted because their UNI_CHK numbers differ. Only a
  // hand-typed duplicate is refused.
  dodaj(v, 20);  // loaded duplicates are told apart by their number
  wczytaj(v, false);
  EXPECT_EQ(mem().recordCount(), 2);
  wyczysc();
  EXPECT_THROW(nowy("421", "30"), SilentAbort);
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("BŁĄD!! W wierszach planu nie mogą się powtarzać wartości zestawu "
                                                   "Dział, Rozdział, Paragraf, Kod zadania.")});
  // The refused row stays in edit with what was typed.
  EXPECT_TRUE(mem().isEditing());
}

TEST_F(PozycjeBJ, TypedAmounts) {
  biezaca(1);
  const int v = pustaWersja(1);
  dodaj(v, 10);
  wczytaj(v, false);
  struct Przypadek {
    bool grosze;
    const char* tekst;
    const char* wynik;  // nullptr: refused with the message
    const char* komunikat;
  };
  // A comma is a decimal point and a space groups thousands. Empty text means 0. Whole złoty mode
  // refuses 1.5. An exponent is not a number. 2000000000000 is out of range.
  const Przypadek przypadki[] = {
      {true, "1,5", "1.5", nullptr},
      {true, "1 234.56", "1234.56", nullptr},
      {true, "", "0", nullptr},
      {false, "1500", "1500", nullptr},
      {false, "1.5", nullptr, "Kwoty wpisuje się w pełnych złotych, bez groszy."},
      {true, "abc", nullptr, "Wpisana wartość nie jest liczbą."},
      {true, "1e5", nullptr, "Wpisana wartość nie jest liczbą."},
      {true, "2000000000000", nullptr, "Wartość wykracza poza dopuszczalny zakres."},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.tekst);
    poz->U.KwotyZGroszami = p.grosze;
    wyczysc();
    mem().edit();
    // 7 is set first, so a refused text can be seen to leave the old amount in place.
    pole("PLAN").setAsCurrency(Currency::fromInt(7));
    if (p.wynik) {
      pole("PLAN").setText(QString::fromUtf8(p.tekst));
      EXPECT_EQ(pole("PLAN").asCurrency(), *Currency::parse(QString::fromLatin1(p.wynik)));
      EXPECT_TRUE(boxes.shown().empty());
    } else {
      EXPECT_THROW(pole("PLAN").setText(QString::fromUtf8(p.tekst)), SilentAbort);
      EXPECT_EQ(pole("PLAN").asCurrency(), Currency::fromInt(7));
      EXPECT_EQ(pokazane(), QStringList{QString::fromUtf8(p.komunikat)});
    }
    mem().cancel();
  }
}

TEST_F(PozycjeBJ, IncreaseAndDecreaseExcludeEachOther) {
  biezaca(2);
  const int v = pustaWersja(2);
  dodaj(v, 100);
  wczytaj(v, true);
  mem().edit();
  pole("ZMIANA_M").setText(QStringLiteral("40"));
  // The argument names the column just typed: false keeps ZMIANA_M (40) and clears ZMIANA_P; true
  // keeps ZMIANA_P and clears ZMIANA_M.
  poz->WykluczZmiany(false);
  EXPECT_EQ(pole("ZMIANA_P").asCurrency(), Currency());
  EXPECT_EQ(pole("ZMIANA_M").asCurrency(), Currency::fromInt(40));
  pole("ZMIANA_P").setText(QStringLiteral("5"));
  poz->WykluczZmiany(true);
  EXPECT_EQ(pole("ZMIANA_M").asCurrency(), Currency());
}

TEST_F(PozycjeBJ, FootersSumTheColumnsAndTakePercentagesFromTheTotals) {
  biezaca(1);
  const int v = pustaWersja(1);
  dodaj(v, 100, "421");
  dodaj(v, 300, "422");
  // last year's adopted plan of the unit: 50 and 1000
  uchwala(9, "KX", QDate(2023, 1, 10), 1, 1);
  sql(QStringLiteral("UPDATE KX_UCHWALY SET ROKB='2023' WHERE ID_UCHWALY=9"));
  // Last year's stored plan is 50 on 421 (through wersja) and 1000 on 422 (the insert below). The
  // two sum to the 1 050,00 footer.
  const int stara = wersja(a, 9, 9, 1, 50, {}, QStringLiteral("KX_BUDZET_J"), QStringLiteral("2023"));
  DB().execute(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, "
                              "WARTOSC, PRZEPLYW) VALUES (0, :S, 0, '750', '75023', '422', '0', 1000, 'W')"),
               {{QStringLiteral("S"), stara}});
  DB().commit();
  TdtmBudzetJ& m = otworz(0);
  // Unit A is located in qryJB before WczytajPlanPoprzedniegoRoku(9). OdswiezPodstawy then hands
  // the module to the positions for the PlanUb and percentage columns.
  ASSERT_TRUE(m.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("A")));
  m.WczytajPlanPoprzedniegoRoku(9);
  wczytaj(v, false);
  poz->OdswiezPodstawy(&m);
  // Footers use a comma decimal and a space thousands separator: 100 + 300 gives "400,00".
  EXPECT_EQ(poz->TekstStopki(QStringLiteral("PLAN")), QStringLiteral("400,00"));
  EXPECT_EQ(poz->TekstStopki(QStringLiteral("PlanUb")), QStringLiteral("1 050,00"));
  // 400 of 1050, not 200 % + 30 %
  EXPECT_EQ(poz->TekstStopki(QStringLiteral("8_10")), QStringLiteral("38,10"));
  ASSERT_TRUE(mem().locate(QStringLiteral("PAR"), QStringLiteral("421")));
  EXPECT_DOUBLE_EQ(pole("8_10").asFloat(), 200.0);
}

TEST_F(PozycjeBJ, TheByTaskViewLoadsAndSavesOnlyItsTask) {
  biezaca(1);
  const int v = pustaWersja(1);
  // The task-5 row must be neither loaded nor changed by a save of the task-6 view.
  const int inne = dodaj(v, 10, "421", 5);
  dodaj(v, 20, "421", 6);
  wgZadania = true;
  zadanieWidoku = 6;
  wczytaj(v, false);
  ASSERT_EQ(mem().recordCount(), 1);
  EXPECT_EQ(pole("ID_ZADANIA").asInteger(), 6);
  nowy("422", "7");
  EXPECT_EQ(pole("ID_ZADANIA").asInteger(), 6);  // a new row takes the view's task
  ASSERT_TRUE(poz->Zapisz());
  EXPECT_DOUBLE_EQ(wartosc(inne), 10);
  // Task 6 now has the loaded row and the new one. The task-5 row is still 10.
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:S AND ID_ZADANIA=6"),
                   {{QStringLiteral("S"), v}}),
            2);
}

TEST_F(PozycjeBJ, NewRowDefaults) {
  biezaca(1);
  const int v = pustaWersja(1);
  dodaj(v, 10);
  struct Przypadek {
    const char* przeplyw;
    const char* dzial;  // taken over from the row the insertion began on
    int zadanie;
  };
  // On flows W and D a new row takes DZIAL from the row the insertion began on; on P it does not.
  // Only W takes the default task 44.
  const Przypadek przypadki[] = {{"W", "750", 44}, {"D", "750", 0}, {"P", "", 0}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.przeplyw);
    // The stored row is moved to the case's flow, so the load for that flow finds it as the row to
    // copy from.
    sql(QStringLiteral("UPDATE KX_BUDZET_J_POZ SET PRZEPLYW=:F WHERE IDSPRAW=:S"),
        {{QStringLiteral("F"), QString::fromLatin1(p.przeplyw)}, {QStringLiteral("S"), v}});
    wczytaj(v, false, QString::fromLatin1(p.przeplyw));
    poz->FZadanieDomyslne = 44;
    mem().append();
    EXPECT_EQ(pole("DZIAL").asString(), QString::fromLatin1(p.dzial));
    EXPECT_EQ(pole("ID_ZADANIA").asInteger(), p.zadanie);
    EXPECT_EQ(pole("IDD_SRC").asInteger(), 0);
    // A new row gets a temporary idd above 1 while IDD_SRC stays 0 until a save.
    EXPECT_GT(pole("idd").asInteger(), 1);
    mem().cancel();
  }
}

// ------------------------------------------------------------------ merging

class DolaczanieBJ : public PozycjeBJ {
 protected:
  // Every merge goes into cel, an empty working version under resolution 1. wniosek is a request
  // header of unit A with its own positions table.
  void SetUp() override {
    PozycjeBJ::SetUp();
    cel = pustaWersja(1);
    const int wn = DB().value(QStringLiteral("INSERT INTO KX_WNIOSEK_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                                             "VALUES (0, :JB, '2024', 1, 1, 77) RETURNING IDSPRAW"),
                              {{QStringLiteral("JB"), a}})
                       .toInt();
    wniosek = wn;
    DB().commit();
  }
  // A request position on paragraph 421 with no task. Only the amount, source and flow vary.
  int pozWniosku(double kwota, int zrfin = 0, const char* przeplyw = "W") {
    return dodaj(wniosek, kwota, "421", 0, przeplyw, zrfin, QStringLiteral("KX_WNIOSEK_J_POZ"));
  }
  // Opens the single request row by IDD and merges it into cel. The tests use x as +1 to add the
  // position and -1 to take it out.
  void dolacz(int idd, int x) {
    db::SqlQuery q(DB());
    q.setSql(QStringLiteral("select * from KX_WNIOSEK_J_POZ where IDD=:IDD"));
    q.setParam(QStringLiteral("IDD"), idd);
    q.open();
    BudzetJPozycje::DolaczPozycje(DB(), cel, q, x);
    DB().commit();
  }
  // Each target row as "flow/source=amount [ID_ZF:KWOTA,...]", ordered by flow and source. LIST
  // gathers the splits of the row's IDD.
  QStringList stan() {
    QStringList out;
    db::Statement s(DB(), QStringLiteral("SELECT p.PRZEPLYW, p.ID_ZRFIN, p.WARTOSC, (SELECT LIST(k.ID_ZF || ':' || "
                                         "CAST(k.KWOTA AS INTEGER)) FROM KX_ZADANIA_K k WHERE k.IDD=p.IDD) FROM "
                                         "KX_BUDZET_J_POZ p WHERE p.IDSPRAW=:S ORDER BY p.PRZEPLYW, p.ID_ZRFIN"));
    s.setParam(QStringLiteral("S"), cel);
    s.execute();
    while (s.next())
      out << QStringLiteral("%1/%2=%3 [%4]")
                 .arg(s.value(0).toString(), s.value(1).toString(), QString::number(s.value(2).toDouble()),
                      s.value(3).toString());
    return out;
  }
  int cel = 0, wniosek = 0;
};

// 1000 [7:1000] plus 300 [7:200, 8:100] gives 1300 [7:1200, 8:100]. Adding source 7 to source 7
// makes one split. Taking the position out restores the first state.
TEST_F(DolaczanieBJ, AddingAndTakingOutARequestPosition) {
  const int istniejaca = dodaj(cel, 1000);
  zrodlo(istniejaca, 7, 1000);
  const int p1 = pozWniosku(300);
  zrodlo(p1, 7, 200);
  zrodlo(p1, 8, 100);
  dolacz(p1, +1);
  EXPECT_EQ(stan(), QStringList{QStringLiteral("W/0=1300 [7:1200,8:100]")});
  dolacz(p1, -1);
  EXPECT_EQ(stan(), QStringList{QStringLiteral("W/0=1000 [7:1000]")});
}

TEST_F(DolaczanieBJ, ATargetCancelledToZeroIsRemovedWithItsSources) {
  const int p1 = pozWniosku(300);
  zrodlo(p1, 7, 300);
  dolacz(p1, +1);
  EXPECT_EQ(stan(), QStringList{QStringLiteral("W/0=300 [7:300]")});
  // Taking 300 from 300 leaves zero, so the target row goes with its split. Only the request's own
  // source-7 split remains.
  dolacz(p1, -1);
  EXPECT_TRUE(stan().isEmpty());
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA_K WHERE ID_ZF=7")), 1);  // the request's own
}

TEST_F(DolaczanieBJ, InflowsSplitBySourceStayApart) {
  // On flow P the source keeps positions apart: 100 and 50 on source 11 add up to 150, and 200 on
  // 12 stays separate. Neither has splits.
  dolacz(pozWniosku(100, 11, "P"), +1);
  dolacz(pozWniosku(200, 12, "P"), +1);
  dolacz(pozWniosku(50, 11, "P"), +1);
  EXPECT_EQ(stan(), (QStringList{QStringLiteral("P/11=150 []"), QStringLiteral("P/12=200 []")}));
}

}  // namespace
