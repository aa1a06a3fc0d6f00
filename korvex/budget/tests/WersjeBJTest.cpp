// Plan versions: numbering under the unit's row lock, approval, archiving, the final version,
// the accepted requests merged into a new version, the copy of a version and of the previous
// year's plan, each one transaction.
#include <gtest/gtest.h>

#include "korvex/budget/BudzetJWersje.h"
#include "korvex/budget/tests/WersjeTestowe.h"
#include "platform/db/MemTable.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace {

using kxtest::WersjeDbTest;
namespace W = BudzetJWersje;

// Adds to the version fixture a status reader, a version counter and a task inserter for unit a.
class WersjeBJ : public WersjeDbTest {
 protected:
  int status(int id) {
    return liczba(QStringLiteral("SELECT STATUS FROM KX_BUDZET_J WHERE IDSPRAW=:I"), {{QStringLiteral("I"), id}});
  }
  int wersji() { return liczba(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J")); }
  // Inserts a task entry of unit a valid from 2001 to 2080. The tests pass -version as ID_UCHWALY
  // for a task proposed in that version and +version for one approved for it; hist is the history
  // number.
  void zadanie(int id, int hist, int idUchwaly) {
    sql(QStringLiteral("INSERT INTO KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_JB, KOD_Z, NAZWA, PRZEPLYW, DATA_OD, DATA_DO, "
                       "DATAH_OD, DATAH_DO, ID_UCHWALY) VALUES (:ID, :H, :JB, 'Z' || :ID, 'Zadanie', 'W', '2001-01-01', "
                       "'2080-12-31', '2001-01-01', '2080-12-31', :U)"),
        {{QStringLiteral("ID"), id}, {QStringLiteral("H"), hist}, {QStringLiteral("JB"), a}, {QStringLiteral("U"), idUchwaly}});
  }
};

// Existing numbers 1, 2 and 4 (4 archived, status 10) give 5, so archived versions count in the
// maximum. Version 9 of resolution 2 is ignored. The new version has status 1, and unit B starts
// its own numbering at 1.
TEST_F(WersjeBJ, ANewVersionTakesTheHighestNumberArchivedIncluded) {
  nowaWersja(1, 1);
  nowaWersja(1, 2);
  nowaWersja(1, 4, 10);
  nowaWersja(2, 9);  // another resolution does not count
  const int id = W::NowaPustaWersja(DB(), a, 1);
  ASSERT_GT(id, 0);
  EXPECT_EQ(liczba(QStringLiteral("SELECT WERSJA FROM KX_BUDZET_J WHERE IDSPRAW=:I"), {{QStringLiteral("I"), id}}), 5);
  EXPECT_EQ(status(id), 1);
  EXPECT_EQ(W::NowaPustaWersja(DB(), jednostka(QStringLiteral("B")), 1) > 0, true);
  EXPECT_EQ(liczba(QStringLiteral("SELECT MAX(WERSJA) FROM KX_BUDZET_J WHERE ID_JB<>:A"), {{QStringLiteral("A"), a}}), 1);
}

// A second transaction holds unit a's KX_S_JB row through a no-op update, so numbering cannot lock
// it. The call returns 0 after one message, and after the rollback only the seeded version is
// left.
TEST_F(WersjeBJ, ANumberClashWithAnotherWorkstationCreatesNothing) {
  nowaWersja(1, 1);
  db::Transaction inna(DB());
  db::Statement s(DB(), QStringLiteral("UPDATE KX_S_JB SET ID_JB = ID_JB WHERE ID_JB = :ID"), &inna);
  s.setParam(QStringLiteral("ID"), a);
  s.execute();
  // Boxes are answered from a queue, so the answer is queued before the call that shows the box.
  odpowiedz(gui::MsgButton::Ok);
  EXPECT_EQ(W::NowaPustaWersja(DB(), a, 1), 0);
  EXPECT_EQ(pokazane(), QStringList{QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!")});
  inna.rollback();
  EXPECT_EQ(wersji(), 1);
}

// Statuses here are 0 final, 1 and 10 archived. Making v2 final drops the earlier final v1 of the
// same resolution to 1 and leaves resolution 2's final version alone. Repeating an action, or
// applying it to an archived version, returns false and changes nothing. No refusal shows a box.
TEST_F(WersjeBJ, StatusActions) {
  const int v1 = nowaWersja(1, 1, 0);
  const int v2 = nowaWersja(1, 2, 1);
  const int arch = nowaWersja(1, 3, 10);
  const int inna = nowaWersja(2, 1, 0);
  EXPECT_TRUE(W::UstawOstateczna(DB(), 0, v2));
  EXPECT_EQ(status(v2), 0);
  EXPECT_EQ(status(v1), 1);
  EXPECT_EQ(status(inna), 0);  // the final version of another resolution stays
  EXPECT_FALSE(W::UstawOstateczna(DB(), 0, v2));
  EXPECT_FALSE(W::UstawOstateczna(DB(), 0, arch));
  EXPECT_EQ(status(arch), 10);

  // Approval sets DATAZATW but leaves status 1.
  EXPECT_TRUE(W::Zatwierdz(DB(), 0, v1));
  const QVariant data = DB().value(QStringLiteral("SELECT DATAZATW FROM KX_BUDZET_J WHERE IDSPRAW=:I"),
                                   {{QStringLiteral("I"), v1}});
  EXPECT_FALSE(data.isNull());
  EXPECT_FALSE(W::Zatwierdz(DB(), 0, v1));
  EXPECT_EQ(status(v1), 1);
  EXPECT_FALSE(W::Zatwierdz(DB(), 0, arch));

  EXPECT_TRUE(W::Archiwizuj(DB(), 0, v1));
  EXPECT_EQ(status(v1), 10);
  EXPECT_FALSE(W::Archiwizuj(DB(), 0, v1));
  EXPECT_TRUE(boxes.shown().empty());
}

// Resolution 1 has an accepted request (status 9) whose version holds W 500 and Z 0. A new empty
// version of resolution 1 receives one position, W 500; the zero Z line is not present.
TEST_F(WersjeBJ, ANewVersionMergesTheRequestsAcceptedIntoTheResolution) {
  // The key is inserted as 0 and the stored key is read back through RETURNING.
  const int w = DB().value(QStringLiteral("INSERT INTO KX_WNIOSKI (ID_WNIOSKU, ID_JB, ROKB, NR_W, STATUS, ID_UCHWALY) "
                                          "VALUES (0, :JB, '2024', 1, 9, 1) RETURNING ID_WNIOSKU"),
                           {{QStringLiteral("JB"), a}})
                    .toInt();
  const int wv = DB().value(QStringLiteral("INSERT INTO KX_WNIOSEK_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                                           "VALUES (0, :JB, '2024', 9, 1, :W) RETURNING IDSPRAW"),
                            {{QStringLiteral("JB"), a}, {QStringLiteral("W"), w}})
                     .toInt();
  DB().commit();
  dodaj(wv, 500, "421", "W", 0, QStringLiteral("KX_WNIOSEK_J_POZ"));
  dodaj(wv, 0, "421", "Z", 0, QStringLiteral("KX_WNIOSEK_J_POZ"));
  const int id = W::NowaPustaWersja(DB(), a, 1);
  ASSERT_GT(id, 0);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:I"), {{QStringLiteral("I"), id}}), 1);
  EXPECT_DOUBLE_EQ(kwota(QStringLiteral("SELECT WARTOSC FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:I AND PRZEPLYW='W'"),
                         {{QStringLiteral("I"), id}}),
                   500);
}

// Source: version 1 of resolution 1 with version notes, a W position of 1000 split 600/400 over
// sources 1 and 2, and a D position of 300. It also has a ZRFB note on the source-2 split, a POZB
// note on the position, a PRZB justification for flow W, and task 77 proposed in it (ID_UCHWALY =
// -src).
class KopiaBJ : public WersjeBJ {
 protected:
  void SetUp() override {
    WersjeBJ::SetUp();
    src = nowaWersja(1, 1);
    sql(QStringLiteral("UPDATE KX_BUDZET_J SET UWAGI='uwagi wersji' WHERE IDSPRAW=:I"), {{QStringLiteral("I"), src}});
    idd = dodaj(src, 1000);
    dodaj(src, 300, "001", "D");
    zrodlo(idd, 1, 600);
    zrodlo(idd, 2, 400);
    uwaga("ZRFB", src, idd, 2, {}, QStringLiteral("uwaga źródła"));
    uwaga("POZB", src, idd, {}, {}, QStringLiteral("uwaga pozycji"));
    uwaga("PRZB", src, {}, {}, QStringLiteral("W"), QStringLiteral("uzasadnienie"));
    zadanie(77, 0, -src);
  }
  int src = 0, idd = 0;
};

// The copy becomes version 2 with both positions under new IDDs and the 1000 split intact. Notes
// are re-keyed to the new IDD or version, and task 77 is copied under -id with history 1.
TEST_F(KopiaBJ, ACopyOfAVersionCarriesPositionsSplitsNotesAndTasks) {
  const int id = W::KopiujWersje(DB(), src, a, 1);
  ASSERT_GT(id, 0);
  const QVariantMap v{{QStringLiteral("I"), id}};
  EXPECT_EQ(liczba(QStringLiteral("SELECT WERSJA FROM KX_BUDZET_J WHERE IDSPRAW=:I"), v), 2);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT UWAGI FROM KX_BUDZET_J WHERE IDSPRAW=:I"), v).toString(),
            QStringLiteral("uwagi wersji"));
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:I"), v), 2);
  const int nowa = liczba(QStringLiteral("SELECT IDD FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:I AND PRZEPLYW='W'"), v);
  const QVariantMap n{{QStringLiteral("I"), nowa}};
  EXPECT_DOUBLE_EQ(kwota(QStringLiteral("SELECT WARTOSC FROM KX_BUDZET_J_POZ WHERE IDD=:I"), n), 1000);
  EXPECT_DOUBLE_EQ(kwota(QStringLiteral("SELECT SUM(KWOTA) FROM KX_ZADANIA_K WHERE IDD=:I"), n), 1000);
  struct Uwaga {
    const char* kod;
    const char* gdzie;
    const char* tekst;
  };
  for (const Uwaga& u : {Uwaga{"ZRFB", "IDD=:I AND ID_ZF=2", "uwaga źródła"}, Uwaga{"POZB", "IDD=:I", "uwaga pozycji"}}) {
    EXPECT_EQ(DB().value(QStringLiteral("SELECT UWAGI FROM KX_UWAGI WHERE KOD='%1' AND %2").arg(QLatin1String(u.kod),
                                                                                           QLatin1String(u.gdzie)),
                         n)
                  .toString(),
              QString::fromUtf8(u.tekst))
        << u.kod;
  }
  EXPECT_EQ(DB().value(QStringLiteral("SELECT UWAGI FROM KX_UWAGI WHERE KOD='PRZB' AND IDSPRAW=:I AND PRZEPLYW='W'"), v)
                .toString(),
            QStringLiteral("uzasadnienie"));
  EXPECT_EQ(liczba(QStringLiteral("SELECT ID_ZHIST FROM KX_ZADANIA WHERE ID_ZADANIA=77 AND ID_UCHWALY=:M"),
                   {{QStringLiteral("M"), -id}}),
            1);
  // the source keeps its own
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA_K WHERE IDD=:I"), {{QStringLiteral("I"), idd}}), 2);
}

// A trigger makes every insert into KX_ZADANIA_K fail. The copy returns 0 with one error box, and
// autocommit is as it was before the call. The counts equal the fixture's (1 version, 2 positions,
// 3 notes, 1 task), so nothing of the copy stays.
TEST_F(KopiaBJ, AFailureInTheSplitsStepLeavesNothingNotEvenTheVersion) {
  sql(QStringLiteral("CREATE EXCEPTION KX_TEST_ZR 'split refused'"));
  sql(QStringLiteral("CREATE TRIGGER KX_TEST_ZR_BI FOR KX_ZADANIA_K BEFORE INSERT AS BEGIN EXCEPTION KX_TEST_ZR; END"));
  DB().setAutoCommit(true);
  odpowiedz(gui::MsgButton::Ok);
  EXPECT_EQ(W::KopiujWersje(DB(), src, a, 1), 0);
  EXPECT_TRUE(DB().autoCommit());
  DB().setAutoCommit(false);
  EXPECT_EQ(pokazane(),
            QStringList{QStringLiteral("UWAGA! Wystąpił błąd zapisu. Zmiany nie zostały zapisane do bazy danych")});
  EXPECT_EQ(wersji(), 1);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ")), 2);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_UWAGI")), 3);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA")), 1);
}

// Last year's plan is version 1 of resolution 7 for 2023: W 421 1000, W 430 200 and Z 421 0, with
// splits on 421 and 430. The recalculated rows keep only 421, as W 1100 and Z 0.
TEST_F(WersjeBJ, ThePreviousYearBringsPositionsAndSplitsSkippingUnmatchedOnes) {
  const int stara = nowaWersja(7, 1, 9, QStringLiteral("2023"));
  const int p1 = dodaj(stara, 1000, "421");
  const int p2 = dodaj(stara, 200, "430");
  dodaj(stara, 0, "421", "Z");
  zrodlo(p1, 1, 1000, QStringLiteral("2023"));
  zrodlo(p2, 2, 200, QStringLiteral("2023"));
  // the rows as the recalculation left them: 430 dropped, 421 scaled
  db::MemTable wiersze;
  for (const char* n : {"DZIAL", "ROZDZIAL", "PAR", "PAR4", "PRZEPLYW"})
    wiersze.addField(QString::fromLatin1(n), db::FieldType::String, 5);
  wiersze.addField(QStringLiteral("ID_ZADANIA"), db::FieldType::Integer);
  wiersze.addField(QStringLiteral("WARTOSC"), db::FieldType::Float);
  wiersze.open();
  wiersze.appendRecord({QStringLiteral("750"), QStringLiteral("75023"), QStringLiteral("421"), QStringLiteral("0"),
                        QStringLiteral("W"), 0, 1100.0});
  wiersze.appendRecord({QStringLiteral("750"), QStringLiteral("75023"), QStringLiteral("421"), QStringLiteral("0"),
                        QStringLiteral("Z"), 0, 0.0});
  odpowiedz(gui::MsgButton::Ok);
  // The result is one position, W 421 1100, so the Z 0 row is not stored and 430, which has no
  // row, is skipped.
  const int id = W::PrzepiszPlanPoprzedniegoRoku(DB(), a, 1, 2024, wiersze);
  ASSERT_GT(id, 0);
  const QVariantMap v{{QStringLiteral("I"), id}};
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:I"), v), 1);
  const int nowa = liczba(QStringLiteral("SELECT IDD FROM KX_BUDZET_J_POZ WHERE IDSPRAW=:I"), v);
  EXPECT_DOUBLE_EQ(kwota(QStringLiteral("SELECT WARTOSC FROM KX_BUDZET_J_POZ WHERE IDD=:I"), {{QStringLiteral("I"), nowa}}),
                   1100);
  // the split keeps last year's sum, this year, no resolution key
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA_K WHERE IDD=:I AND ROK='2024' AND ROKB='2024' AND "
                                  "ID_UCHWALY=0 AND KWOTA=1000 AND RODZAJ='P'"),
                   {{QStringLiteral("I"), nowa}}),
            1);
  // The skipped 430 split is not written with IDD 0 either.
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA_K WHERE IDD=0")), 0);
  // A single box reports the skipped line by its section, chapter and four-digit paragraph; the
  // queued Ok answers it.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("dział 750, rozdział 75023, paragraf 4300")));
}

}  // namespace

namespace {

// Spaces only, and an RTF whose body is only spaces and \par, count as empty: nothing is stored
// and Uzasadnienie returns an empty string. Saving "" after "nowe" deletes the stored row.
TEST_F(WersjeBJ, AJustificationOfBlanksIsNotStoredAndEmptyingDeletesIt) {
  const int v = nowaWersja(1);
  struct Przypadek {
    const char* tekst;
    bool zapisany;
  };
  const Przypadek przypadki[] = {{"   ", false},
                                 {"Uzasadnienie wydatków 2024", true},
                                 {"{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0  \\par }", false},
                                 {"nowe", true},
                                 {"", false}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.tekst);
    W::ZapiszUzasadnienie(DB(), 0, v, QStringLiteral("W"), QString::fromUtf8(p.tekst));
    EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_UWAGI WHERE KOD='PRZB' AND IDSPRAW=:S AND PRZEPLYW='W'"),
                     {{QStringLiteral("S"), v}}),
              p.zapisany ? 1 : 0);
    EXPECT_EQ(W::Uzasadnienie(DB(), 0, v, QStringLiteral("W")), p.zapisany ? QString::fromUtf8(p.tekst) : QString());
  }
  // the request kind is kept apart
  W::ZapiszUzasadnienie(DB(), 1, v, QStringLiteral("W"), QStringLiteral("wniosek"));
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_UWAGI WHERE KOD='PRZW'")), 1);
  EXPECT_EQ(W::Uzasadnienie(DB(), 0, v, QStringLiteral("W")), QString());
}

}  // namespace

namespace {

// Both request versions have resolution key 55. The copy brings the position with its own UWAGI,
// the -250 split, ZRFW and POZW notes on the new IDD, a PRZW justification on dst and task 81
// under -dst. No code ending in B is created.
TEST_F(WersjeBJ, ARequestVersionCopiesWithItsOwnNotesAndKindLetters) {
  auto wersjaWniosku = [this](int nr) {
    const int id = DB().value(QStringLiteral("INSERT INTO KX_WNIOSEK_J (IDSPRAW, ID_JB, ROK, STATUS, WERSJA, ID_UCHWALY) "
                                             "VALUES (0, :JB, '2024', 1, :N, 55) RETURNING IDSPRAW"),
                              {{QStringLiteral("JB"), a}, {QStringLiteral("N"), nr}})
                       .toInt();
    DB().commit();
    return id;
  };
  const int src = wersjaWniosku(1), dst = wersjaWniosku(2);
  const int idd = dodaj(src, -250, "421", "W", 0, QStringLiteral("KX_WNIOSEK_J_POZ"));
  sql(QStringLiteral("UPDATE KX_WNIOSEK_J_POZ SET UWAGI='uwaga w pozycji' WHERE IDD=:I"), {{QStringLiteral("I"), idd}});
  zrodlo(idd, 1, -250);
  uwaga("ZRFW", src, idd, 1, {}, QStringLiteral("źródło wniosku"));
  uwaga("POZW", src, idd, {}, {}, QStringLiteral("pozycja wniosku"));
  uwaga("PRZW", src, {}, {}, QStringLiteral("W"), QStringLiteral("uzasadnienie wniosku"));
  zadanie(81, 0, -src);
  W::KopiujWersjeWniosku(DB(), src, dst);
  DB().commit();
  const int nowa = liczba(QStringLiteral("SELECT IDD FROM KX_WNIOSEK_J_POZ WHERE IDSPRAW=:S"), {{QStringLiteral("S"), dst}});
  ASSERT_GT(nowa, 0);
  const QVariantMap n{{QStringLiteral("I"), nowa}};
  EXPECT_DOUBLE_EQ(kwota(QStringLiteral("SELECT WARTOSC FROM KX_WNIOSEK_J_POZ WHERE IDD=:I"), n), -250);
  EXPECT_EQ(DB().value(QStringLiteral("SELECT UWAGI FROM KX_WNIOSEK_J_POZ WHERE IDD=:I"), n).toString(),
            QStringLiteral("uwaga w pozycji"));
  EXPECT_DOUBLE_EQ(kwota(QStringLiteral("SELECT KWOTA FROM KX_ZADANIA_K WHERE IDD=:I AND ID_ZF=1"), n), -250);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_UWAGI WHERE IDD=:I AND ((KOD='ZRFW' AND ID_ZF=1) OR KOD='POZW')"),
                   n),
            2);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_UWAGI WHERE IDSPRAW=:S AND KOD='PRZW' AND PRZEPLYW='W'"),
                   {{QStringLiteral("S"), dst}}),
            1);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_UWAGI WHERE KOD LIKE '%B'")), 0);
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA WHERE ID_ZADANIA=81 AND ID_UCHWALY=:M"),
                   {{QStringLiteral("M"), -dst}}),
            1);
}

// Task 90 has a proposal (hist 1, -src) and an approval (hist 2, src), and task 91 only a proposal
// (hist 0). The copy writes two entries under -dst: 90 once, with hist 3 after its highest 2, and
// 91 with hist 1.
TEST_F(WersjeBJ, ATaskProposedAndAlreadyApprovedIsCopiedOnceFromTheApprovedEntry) {
  const int src = nowaWersja(1, 1), dst = nowaWersja(1, 2);
  zadanie(90, 1, -src);  // proposed ...
  zadanie(90, 2, src);   // ... and approved for the version
  zadanie(91, 0, -src);  // proposed only
  W::KopiujZadaniaWersji(DB(), src, dst);
  DB().commit();
  const QVariantMap m{{QStringLiteral("M"), -dst}};
  EXPECT_EQ(liczba(QStringLiteral("SELECT COUNT(*) FROM KX_ZADANIA WHERE ID_UCHWALY=:M"), m), 2);
  // each copy takes the next history number of its task
  EXPECT_EQ(liczba(QStringLiteral("SELECT ID_ZHIST FROM KX_ZADANIA WHERE ID_ZADANIA=90 AND ID_UCHWALY=:M"), m), 3);
  EXPECT_EQ(liczba(QStringLiteral("SELECT ID_ZHIST FROM KX_ZADANIA WHERE ID_ZADANIA=91 AND ID_UCHWALY=:M"), m), 1);
}

}  // namespace
