// Release of funds: the conditions, the releasing annex and its closing as one unit.
#include <gtest/gtest.h>

#include <functional>

#include "KsiegowaniePomoc.h"
#include "platform/db/Connection.h"
#include "zaangazowanie/documents/UwolnienieSrodkow.h"

namespace kxtest {
namespace {

// Builds superior 5001 with two approved sub-documents, the 2025 financing sources of their 4210
// lines and one CPV line. The release of funds is computed on this data.
class UwolnienieSrodkow : public KsiegowanieDbTest {
 protected:
  void SetUp() override {
    KsiegowanieDbTest::SetUp();
    // the superior of 2025: 10000.00 in 2025, 3000.00 in 2026 and 500.00 in 2027, approved
    dokumentZLiniami(5001, 11, QStringLiteral("2025-03-01"),
                     {{QStringLiteral("2025-06-30"), QStringLiteral("801/80101/4210"), 4001, 6000},
                      {QStringLiteral("2025-06-30"), QStringLiteral("801/80101/4300"), 4001, 4000},
                      {QStringLiteral("2026-03-31"), QStringLiteral("801/80101/4210"), 4001, 3000},
                      {QStringLiteral("2027-03-31"), QStringLiteral("801/80101/4300"), 4001, 500}});
    // its approved sub-documents: 7000.00 in 2025 (a 2026 term of theirs does not count)
    dokumentZLiniami(5002, 12, QStringLiteral("2025-04-01"),
                     {{QStringLiteral("2025-05-01"), QStringLiteral("801/80101/4210"), 4001, 3000},
                      {QStringLiteral("2026-05-01"), QStringLiteral("801/80101/4210"), 4001, 800}},
                     5001);
    // 5003's two 2025 lines bring the sub-documents' year to 3000 + 2000 + 2000 = 7000 against the
    // superior's 10000.
    dokumentZLiniami(5003, 12, QStringLiteral("2025-05-01"),
                     {{QStringLiteral("2025-07-01"), QStringLiteral("801/80101/4210"), 4001, 2000},
                      {QStringLiteral("2025-07-01"), QStringLiteral("801/80101/4300"), 4001, 2000}},
                     5001);
    // The cases treat status 2 as approved, and this fixture starts from all three approved.
    DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 2 where ID in (5001, 5002, 5003)"));
    // financing sources of the 4210 lines of 2025: source 1 3000 + 1500, source 2 500
    zrodlo(5002, QStringLiteral("4210"), 1, 3000);
    zrodlo(5003, QStringLiteral("4210"), 1, 1500);
    zrodlo(5003, QStringLiteral("4210"), 2, 500);
    // One CPV line on the superior, which the annex is expected to copy.
    DB().execute(QStringLiteral("insert into FK_CPV (ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO) values (5001, 66, 100)"));
  }
  void zrodlo(int dokument, const QString& par, int zr, double kwota) {
    // Each call adds a row for every line of the document whose PAR and PAR4 joined give the code
    // and whose term falls in 2025. Here that is one line per call.
    DB().execute(QStringLiteral("insert into FK_ZR_FIN (ID_DEKRETACJA, ID_ZR_FIN, KWOTA) select dk.ID, :Z, :K from "
                                "FK_DEKRETACJA dk join FK_TERMINY t on t.ID = dk.ID_TERMINY where t.ID_DOKUMENTY = :D and "
                                "dk.PAR || dk.PAR4 = :P and extract(year from t.TERMIN) = 2025"),
                 {{QStringLiteral("Z"), zr}, {QStringLiteral("K"), kwota}, {QStringLiteral("D"), dokument}, {QStringLiteral("P"), par}});
  }
  QString wiersze(const QString& sql, qint64 id) {
    // The value is returned as text so that a whole row or list can be compared as one string.
    return DB().value(sql, {{QStringLiteral("ID"), id}}).toString();
  }
  // Counts of every table a release writes to.
  QString liczby() {
    QStringList l;
    // The counts are joined with "|" into one string, so comparing it before and after reveals any
    // table that gained or lost rows.
    for (const char* t : {"FK_DOKUMENTY", "FK_TERMINY", "FK_DEKRETACJA", "FK_ZR_FIN", "FK_CPV", "FK_STATUSY", "FK_KSIEGOWANIA", "FK_S_PLAN_KONT"})
      l << QString::number(liczba(QStringLiteral("select count(*) from ") + QLatin1String(t)));
    return l.join(u'|');
  }
};

TEST_F(UwolnienieSrodkow, TheAnnexTakesTheSubDocumentsOfTheYearAndKeepsLaterYears) {
  // Built on sub-document 5003, from which Zrodlo finds superior 5001.
  TSrodkowUwolnienie u(DB(), 5003);
  // Dzisiaj fixes the release date, which becomes the annex's DATA_DOK.
  u.Dzisiaj = QDate(2025, 8, 1);
  ASSERT_EQ(u.Zrodlo(), 5001);
  ASSERT_TRUE(u.SrodkiIstnieja());
  ASSERT_TRUE(u.UwolnicMozna());
  ASSERT_TRUE(u.Uwolnij());
  const qint64 a = u.Aneks();
  ASSERT_GT(a, 0);
  // The amount is 10500 = 7000 from the sub-documents in 2025 + 3000 + 500 from the superior's
  // later years. The number D/5001/1 is version 1 of 5001's chain, saved with status 2.
  EXPECT_EQ(wiersze(QStringLiteral("select ID_PIERWOTNY || '|' || WERSJA || '|' || STATUS || '|' || DATA_DOK || '|' || "
                                   "cast(KWOTA as decimal(18,2)) || '|' || NUMER from FK_DOKUMENTY where ID = :ID"),
                    a),
            QStringLiteral("5001|1|2|2025-08-01|10500.00|D/5001/1"));
  // one term a year on 1 January: the sub-documents' sum of 2025, the superior's later years
  EXPECT_EQ(wiersze(QStringLiteral("select list(TERMIN || '=' || cast(KWOTA as decimal(18,2)), ' ') from (select * from "
                                   "FK_TERMINY where ID_DOKUMENTY = :ID order by TERMIN)"),
                    a),
            QStringLiteral("2025-01-01=7000.00 2026-01-01=3000.00 2027-01-01=500.00"));
  // lines summed by classification
  EXPECT_EQ(wiersze(QStringLiteral("select list(r || ':' || PAR || PAR4 || '/' || ID_ZADANIA || '=' || cast(KWOTA as "
                                   "decimal(18,2)), ' ') from (select extract(year from t.TERMIN) as r, dk.* from "
                                   "FK_DEKRETACJA dk join FK_TERMINY t on t.ID = dk.ID_TERMINY where t.ID_DOKUMENTY = :ID "
                                   "order by t.TERMIN, dk.PAR)"),
                    a),
            QStringLiteral("2025:4210/4001=5000.00 2025:4300/4001=2000.00 2026:4210/4001=3000.00 2027:4300/4001=500.00"));
  // The annex's source rows are summed per source number: 1 gets 3000 + 1500 and 2 gets 500.
  EXPECT_EQ(wiersze(QStringLiteral("select list(ID_ZR_FIN || '=' || cast(KWOTA as decimal(18,2)), ' ') from (select z.* "
                                   "from FK_ZR_FIN z join FK_DEKRETACJA dk on dk.ID = z.ID_DEKRETACJA join FK_TERMINY t on "
                                   "t.ID = dk.ID_TERMINY where t.ID_DOKUMENTY = :ID order by z.ID_ZR_FIN)"),
                    a),
            QStringLiteral("1=4500.00 2=500.00"));
  EXPECT_EQ(wiersze(QStringLiteral("select count(*) from FK_CPV where ID_DOKUMENT = :ID"), a), QStringLiteral("1"));
  // closed: history 0 then 2, and its commitment booked
  EXPECT_EQ(wiersze(QStringLiteral("select list(ID_S_STATUSY, ',') from (select ID_S_STATUSY from FK_STATUSY where "
                                   "ID_DOKUMENTY = :ID order by ID_S_STATUSY)"),
                    a),
            QStringLiteral("0,2"));
  // Closing books the annex's commitment, so there are postings for it.
  EXPECT_FALSE(ksiegowania(int(a)).isEmpty());
  // now nothing is left to release
  u.UstawPoddokument(5002);
  EXPECT_FALSE(u.SrodkiIstnieja());
}

TEST_F(UwolnienieSrodkow, TheConditionsOfARelease) {
  struct Przypadek {
    const char* opis;
    std::function<void()> zmiana;
    int poddokument;
    bool istnieja, mozna;
  } przypadki[] = {
      {"all approved, 7000 of 10000 used", [] {}, 5003, true, true},
      {"an unapproved sub-document blocks it",
       [&] { DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 1 where ID = 5002")); }, 5003, true, false},
      {"the superior not approved", [&] { DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 0 where ID = 5001")); },
       5003, true, false},
      {"a deleted newer version of a sub-document is skipped",
       [&] {
         dokumentZLiniami(5004, 12, QStringLiteral("2025-06-01"),
                          {{QStringLiteral("2025-07-01"), QStringLiteral("801/80101/4210"), 4001, 9000}}, 5001);
         // 5004 becomes version 1 of 5003 with status 7. It is skipped, so 5003's approved version
         // still counts.
         DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_PIERWOTNY = 5003, WERSJA = 1, STATUS = 7 where ID = 5004"));
       },
       5003, true, true},
      {"the unapproved current version counts, not its approved first one",
       [&] {
         dokumentZLiniami(5004, 12, QStringLiteral("2025-06-01"),
                          {{QStringLiteral("2025-07-01"), QStringLiteral("801/80101/4210"), 4001, 9000}}, 5001);
         // With status 0, version 5004 is the current one. Its 9000 plus 5002's 3000 exceeds
         // 10000, so nothing exists and the release is refused.
         DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_PIERWOTNY = 5003, WERSJA = 1, STATUS = 0 where ID = 5004"));
       },
       5003, false, false},
      {"a sub-document deleted whole does not count",
       [&] { DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 7 where ID = 5002")); }, 5003, true, true},
      {"sub-documents equal to the superior's year",
       [&] { DB().execute(QStringLiteral("update FK_DEKRETACJA set KWOTA = 1000 where PAR = '430' and KWOTA = 4000")); }, 5003,
       false, true},
      {"a document without a superior", [] {}, 5001, false, false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // each case on the state of the fixture: its changes are rolled back
    DB().setAutoCommit(false);
    // In the equal case, the superior's 2025 line of 4000 drops to 1000, giving 6000 + 1000 =
    // 7000. That equals the sub-documents' total, so nothing exists while the conditions still
    // allow a release.
    p.zmiana();
    // The object is built after the change, so it computes from the changed state.
    TSrodkowUwolnienie u(DB(), p.poddokument);
    EXPECT_EQ(u.SrodkiIstnieja(), p.istnieja);
    EXPECT_EQ(u.UwolnicMozna(), p.mozna);
    DB().rollback();
    DB().setAutoCommit(true);
  }
}

TEST_F(UwolnienieSrodkow, ARefusedClosingOrAMissingRightLeavesNoAnnex) {
  const QString przed = liczby();
  {
    // no adopted plan of 2025: the closing of the annex is refused as an overrun
    ustawienia->ZaPPln = true;
    TSrodkowUwolnienie u(DB(), 5003);
    u.Dzisiaj = QDate(2025, 8, 1);
    EXPECT_FALSE(u.Uwolnij());
    EXPECT_EQ(u.KodOdmowy(), 2);
    EXPECT_EQ(liczby(), przed);
    EXPECT_TRUE(DB().autoCommit());
  }
  {
    ustawienia->ZaPPln = false;
    // With these rights Uwolnij throws instead of returning false, and still leaves every count as
    // it was.
    prawa(true, false, {QStringLiteral("ZaDok"), QStringLiteral("ZaDokSzm")});
    TSrodkowUwolnienie u(DB(), 5003);
    u.Dzisiaj = QDate(2025, 8, 1);
    EXPECT_ANY_THROW(u.Uwolnij());
    EXPECT_EQ(liczby(), przed);
  }
}

TEST_F(UwolnienieSrodkow, TheCommandOfTheDataModuleTellsWhy) {
  // The full text expected in the box for an unapproved sub-document.
  const QString dlugi = QStringLiteral(
      "Dla utworzenia uwalniającego środki aneksu dokumentu nadrzędnego (poziomu „Doduduvarorez”) wymagane jest "
      "zatwierdzenie tego dokumentu nadrzędnego i wszystkich jego dokumentów podrzędnych (poziomu „Zobowiązanie”).\n"
      "Znaleziono dokument niezatwierdzony.");
  struct Przypadek {
    const char* opis;
    std::function<void()> zmiana;
    int poddokument;
    QString komunikat;  // empty: released
  } przypadki[] = {
      {"nothing to release", [] {}, 5001, QStringLiteral("Brak środków do uwolnienia")},
      {"an unapproved sub-document", [&] { DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 1 where ID = 5002")); },
       5003, dlugi},
      {"a plan overrun",
       [&] {
         ustawienia->ZaPPln = true;
         DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 2 where ID = 5002"));
       },
       5003,
       QStringLiteral("Nie można wykonać operacji. Przekroczono kwotę planu")},
      {"released", [&] { ustawienia->ZaPPln = false; }, 5003, QString()},
  };
  // A single module serves every case, so changes carry over: the plan case sets 5002 back to
  // approved, and the last case turns the plan check off before releasing.
  auto m = modul();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    p.zmiana();
    boxes.clear();
    if (!p.komunikat.isEmpty()) boxes.answer(gui::MsgButton::Ok);
    const QString przed = liczby();
    // UwolnijSrodki returns true only when it releases. Otherwise it shows one box with the reason
    // and writes nothing.
    EXPECT_EQ(m->UwolnijSrodki(p.poddokument), p.komunikat.isEmpty());
    ASSERT_EQ(boxes.shown().size(), p.komunikat.isEmpty() ? 0u : 1u);
    if (!p.komunikat.isEmpty()) {
      EXPECT_EQ(boxes.shown()[0].text, p.komunikat);
      EXPECT_EQ(liczby(), przed);
    }
  }
  // After the loop exactly one approved version 1 of 5001 exists, made by the successful case.
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_DOKUMENTY where ID_PIERWOTNY = 5001 and WERSJA = 1 and STATUS = 2")), 1);
}

}  // namespace
}  // namespace kxtest
