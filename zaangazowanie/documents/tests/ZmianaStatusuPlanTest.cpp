// The status change by SQL with its plan check: the codes of a refused change, what the check
// counts, and the statement built from the templates.
#include <gtest/gtest.h>

#include "KsiegowaniePomoc.h"
#include "platform/db/Connection.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/documents/DokumentZamknij.h"
#include "zaangazowanie/documents/ZmianaStatusuPlan.h"

namespace kxtest {
namespace {

// Checks the closing of a document through TDokumentZamknij with the plan check on, and the column
// templates that the check's SQL is built from. The fixture adds two KX_BUDZET_J_POZ plan rows for
// 801/80101/4210 on top of what KsiegowanieDbTest prepares. Each case builds documents, sets
// ustawienia and constructs TDokumentZamknij on the checked document. It then compares the code
// from Wykonaj with the STATUS and FK_STATUSY rows left behind. Cases in one test share the
// database, so ids keep rising and each case undoes what the next must not see.
class ZmianaStatusuPlanu : public KsiegowanieDbTest {
 protected:
  void SetUp() override {
    KsiegowanieDbTest::SetUp();
    // the plan of 801/80101/4210: 1000 from January, 7000 more from July
    DB().execute(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                                "PRZEPLYW) VALUES (911, 801, 0, '801', '80101', '421', '0', 1000, 'W')"));
    // With the 1000 row this makes 8000, the limit the year-end cases meet exactly; a document
    // dated in March is held to the 1000 alone, as the 1000.01 case shows.
    DB().execute(QStringLiteral("INSERT INTO KX_BUDZET_J_POZ (IDD, IDSPRAW, ID_ZADANIA, DZIAL, ROZDZIAL, PAR, PAR4, WARTOSC, "
                                "PRZEPLYW) VALUES (912, 803, 0, '801', '80101', '421', '0', 7000, 'W')"));
  }
};

// One row of the closing table: zaPPln and zaPKnR go into ustawienia->ZaPPln and
// KontrolaDoKoncaRoku, typ and klasyfikacja into the checked document, whose counted line carries
// kwota.
struct PrzypadekPlanu {
  const char* nazwa;
  bool zaPPln;
  bool zaPKnR;
  int typ;
  const char* klasyfikacja;
  double kwota;
  double ponizej;  // a sub-document's line of the same classification (0: none)
  int zerowany;  // 1 the document, 2 its superior document
  // 0 expects the close to pass, leaving STATUS 2 and one FK_STATUSY row; any other code expects
  // STATUS 0 and no row.
  int kod;
};

TEST_F(ZmianaStatusuPlanu, TheCodeOfTheClosing) {
  const PrzypadekPlanu przypadki[] = {
      {"check off", false, false, 11, "801/80101/4210", 5000, 0, 0, 0},
      {"within the plan", true, false, 11, "801/80101/4210", 1000, 0, 0, 0},
      {"over the plan of the document's date", true, false, 11, "801/80101/4210", 1000.01, 0, 0, 2},
      {"the year's plan with the year-end control", true, true, 11, "801/80101/4210", 8000, 0, 0, 0},
      {"over the year's plan", true, true, 11, "801/80101/4210", 8000.01, 0, 0, 2},
      {"no adopted plan", true, false, 11, "852/85203/4300", 1, 0, 0, 2},
      {"a zeroed document passes", true, false, 11, "852/85203/4300", 1, 0, 1, 0},
      {"a zeroed superior passes", true, false, 11, "852/85203/4300", 1, 0, 2, 0},
      {"more below than at the level", true, false, 11, "801/80101/4210", 500, 600, 0, 2},
      {"level 2 is not checked", true, false, 12, "852/85203/4300", 1, 0, 0, 0},
  };
  // Ids are pre-incremented from here, so every document of the table gets an id from 3001 up, the
  // range the reset at the end of the loop sets back to STATUS 7.
  int id = 3000;
  for (const PrzypadekPlanu& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    ustawienia->ZaPPln = p.zaPPln;
    ustawienia->KontrolaDoKoncaRoku = p.zaPKnR;
    int nadrzedny = 0;
    // The superior must exist before the checked document so it can be passed as its parent.
    if (p.zerowany == 2) {
      nadrzedny = ++id;
      dokument({.id = nadrzedny, .status = 7});
      DB().execute(QStringLiteral("update FK_DOKUMENTY set CZY_WYNIKOWY_ZEROWANY = 'T' where ID = :ID"), {{QStringLiteral("ID"), nadrzedny}});
    }
    const int dok = ++id;
    // Only the 2024 line is expected to count: in the "within the plan" case 1000 fits, while
    // adding the 99999 of 2025 would not.
    dokumentZLiniami(dok, p.typ, QStringLiteral("2024-03-15"),
                     {{QStringLiteral("2024-09-30"), QString::fromLatin1(p.klasyfikacja), 0, p.kwota},
                      // a term of the next year is not counted
                      {QStringLiteral("2025-09-30"), QString::fromLatin1(p.klasyfikacja), 0, 99999}},
                     nadrzedny);
    // In the "more below than at the level" case the 600 below exceeds the level's 500, and code 2
    // is expected although 500 alone fits the plan of 1000.
    if (p.ponizej > 0)
      dokumentZLiniami(++id, 12, QStringLiteral("2024-03-10"),
                       {{QStringLiteral("2024-09-30"), QString::fromLatin1(p.klasyfikacja), 0, p.ponizej}}, dok);
    if (p.zerowany == 1)
      DB().execute(QStringLiteral("update FK_DOKUMENTY set CZY_WYNIKOWY_ZEROWANY = 'T' where ID = :ID"), {{QStringLiteral("ID"), dok}});
    TDokumentZamknij z(DB(), dok);
    // UstawKsiegowanie(false) is set for every case here; the WPF test below does not call it and
    // counts ksiegowania rows instead.
    z.UstawKsiegowanie(false);
    EXPECT_EQ(z.Wykonaj(), p.kod);
    EXPECT_EQ(liczba(QStringLiteral("select STATUS from FK_DOKUMENTY where ID = %1").arg(dok)), p.kod == 0 ? 2 : 0);
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_STATUSY where ID_DOKUMENTY = %1").arg(dok)), p.kod == 0 ? 1 : 0);
    // the next case starts from a level without this document
    DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 7 where ID >= 3001"));
  }
}

TEST_F(ZmianaStatusuPlanu, OnlyTheLatestCountedVersionOfAChainCountsAtTheLevel) {
  ustawienia->ZaPPln = true;
  // an older version of another document (600 then 300), dated before the checked one
  dokumentZLiniami(3101, 11, QStringLiteral("2024-02-01"), {{QStringLiteral("2024-09-30"), QStringLiteral("801/80101/4210"), 0, 600}});
  // 3102 is version 1 of 3101, dated 2024-02-20, so both versions come before the checked
  // 2024-03-15.
  dokument({.id = 3102, .data = QStringLiteral("2024-02-20"), .pierwotny = 3101, .wersja = 1});
  DB().execute(QStringLiteral("INSERT INTO FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) VALUES (59001, 3102, '2024-09-30', 300)"));
  DB().execute(QStringLiteral("INSERT INTO FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                              "VALUES (69001, 59001, '801', '80101', '421', '0', 0, 300)"));
  // 300 + 700 fits the plan of 1000; 600 + 700 would not
  dokumentZLiniami(3103, 11, QStringLiteral("2024-03-15"), {{QStringLiteral("2024-09-30"), QStringLiteral("801/80101/4210"), 0, 700}});
  TDokumentZamknij z(DB(), 3103);
  z.UstawKsiegowanie(false);
  // Code 0 means only the version's 300 was counted with the 700: 1000 equals the plan, and
  // equality passes as in the "within the plan" case.
  EXPECT_EQ(z.Wykonaj(), 0);
}

TEST_F(ZmianaStatusuPlanu, DoubledWpfTasksRefuseTheClosing) {
  DB().execute(QStringLiteral("update KX_ZADANIA set TYP_WPF = 1 where ID_ZADANIA = 4001"));
  struct Przypadek {
    const char* nazwa;
    bool typWpf;
    int kod;
  };
  // The same line on task 4001 gives code 3 when the document is WPF-typed and passes when it is
  // not.
  const Przypadek przypadki[] = {{"a WPF document", true, 3}, {"an ordinary document", false, 0}};
  int id = 3200;
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    dokumentZLiniami(++id, 12, QStringLiteral("2024-03-15"), {{QStringLiteral("2024-09-30"), QStringLiteral("801/80101/4210"), 4001, 5}});
    if (p.typWpf) DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_S_TYPY_WPF = 1 where ID = %1").arg(id));
    TDokumentZamknij z(DB(), id);
    // A passing close leaves one ksiegowania row, a refused one none.
    EXPECT_EQ(z.Wykonaj(), p.kod);
    EXPECT_EQ(ksiegowania(id).size(), p.kod == 0 ? 1 : 0);
  }
}

TEST_F(ZmianaStatusuPlanu, AnUnknownLevelStopsTheConstruction) {
  // Type 17 is expected to have no level, so the constructor itself throws; ADD_FAILURE is reached
  // only if construction returns.
  dokumentZLiniami(3301, 17, QStringLiteral("2024-03-15"), {});
  try {
    TDokumentZamknij z(DB(), 3301);
    ADD_FAILURE() << "made";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nieznany poziom dokumentu!")));
  }
}

// As the expectation traces, a known marker matches whatever its case (#dekretacje#, #Wyzej#) and
// is replaced by its fixed text, while #INNY#, not on the list, keeps its hashes.
TEST(SzablonyPlanu, MarkersAreReplacedFromTheFixedListOnly) {
  const QStringList linie{QStringLiteral("#dekretacje#.PAR = :PAR as #Wyzej#, #POZIOM#, #NIZEJ# #INNY#")};
  EXPECT_EQ(TDekretacjiKolumny::PodstawKolumny(linie),
            QStringList{QStringLiteral("Dekretacje.PAR = :PAR as WYZEJ, POZIOM, NIZEJ #INNY#")});
  // Every line of the three templates of TDekretacjiKolumny1 must come out without a '#', so each
  // marker they use is on the fixed list.
  TDekretacjiKolumny1 k;
  for (const QStringList& s : {k.SzablonWyzej(), k.SzablonPoziom(), k.SzablonNizej()})
    for (const QString& l : TDekretacjiKolumny::PodstawKolumny(s)) EXPECT_FALSE(l.contains(QLatin1Char('#'))) << l.toStdString();
}

}  // namespace
}  // namespace kxtest
