// Closing a document: the checks that refuse it, the booking of its commitment on the analytic
// off-balance accounts, and that a closing is written whole or not at all.
#include <gtest/gtest.h>

#include "KsiegowaniePomoc.h"
#include "platform/db/Connection.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/documents/DokumentZamknij.h"
#include "zaangazowanie/shell/JednaTransakcja.h"

namespace kxtest {
namespace {

// Extends KsiegowanieDbTest with readers for a document's status and its status-history count, and
// with a wrapper that runs one closing.
class Zamkniecie : public KsiegowanieDbTest {
 protected:
  int status(int id) {
    return DB().value(QStringLiteral("select STATUS from FK_DOKUMENTY where ID = :ID"), {{QStringLiteral("ID"), id}}).toInt();
  }
  int historia(int id) {
    return DB().value(QStringLiteral("select count(*) from FK_STATUSY where ID_DOKUMENTY = :ID"), {{QStringLiteral("ID"), id}})
        .toInt();
  }
  // Runs one closing with the booking switch on or off and returns Wykonaj's result, which is 0
  // for every successful closing here.
  int zamknij(int id, bool ksieguj = true) {
    TDokumentZamknij z(DB(), id);
    z.UstawKsiegowanie(ksieguj);
    return z.Wykonaj();
  }
  // What a refused or failed closing must leave untouched.
  QString stan(int id) {
    // Joins the status, the history count, the total number of plan accounts and the document's
    // bookings. An account or booking left behind by a failed closing therefore changes the
    // string.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(status(id))
        .arg(historia(id))
        .arg(liczba(QStringLiteral("select count(*) from FK_S_PLAN_KONT")))
        .arg(ksiegowania(id).join(QLatin1Char(';')));
  }
};

TEST_F(Zamkniecie, TheAnalyticAccountOfAClassificationIsMadeOnceAndBookedOn) {
  dokumentZLiniami(2001, 11, QStringLiteral("2024-03-15"), {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 4001, 250.5}});
  ASSERT_EQ(zamknij(2001), 0);
  EXPECT_EQ(status(2001), 2);
  EXPECT_EQ(historia(2001), 1);
  const auto konto = [&] {
    return DB().value(QStringLiteral("select KOD || '|' || POZIOM || '|' || ID_PARENT || '|' || CZY_KLAS_B || '|' || "
                                     "ID_ZADANIA || '|' || ID_KONTRAHENCI || '|' || NAZWA from FK_S_PLAN_KONT where "
                                     "KOD_FULL = '998/801/80101/4210/ZAD1'"))
        .toString();
  };
  // The account is created under parent 3003 at level 2 and carries task 4001 and contractor 601.
  // Its KOD is the classification and task code, and KOD_FULL prefixes it with 998.
  EXPECT_EQ(konto(), QStringLiteral("801/80101/4210/ZAD1|2|3003|T|4001|601|Konto 998"));
  // Rows of ksiegowania read as debit|credit|amount|year. The commitment is booked on the credit
  // side of the new account: 250.5 as 250.50, in the term's year 2024.
  EXPECT_EQ(ksiegowania(2001), QStringList{QStringLiteral("|998/801/80101/4210/ZAD1|250.50|2024")});
  // The booking date is the document's date, not the term's.
  EXPECT_EQ(DB().value(QStringLiteral("select DATA_KSIE from FK_KSIEGOWANIA where ID_DOKUMENTY = 2001")).toDate(),
            QDate(2024, 3, 15));

  // closing again refreshes the account and replaces the bookings; a booking between two ordinary
  // accounts stays
  DB().execute(QStringLiteral("INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, KOD_FULL, POZIOM) VALUES (3101, 501, '201', '201', 1)"));
  // Accounts 201 and 130, together with the booking between them, stand for an ordinary booking
  // that closing must keep.
  DB().execute(QStringLiteral("INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, KOD_FULL, POZIOM) VALUES (3102, 501, '130', '130', 1)"));
  DB().execute(QStringLiteral("INSERT INTO FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_WN, ID_KONTA_MA, KWOTA, ROK) "
                              "VALUES (0, 2001, 3101, 3102, 7, 2024)"));
  // Resetting the status to 0 lets the document be closed again.
  DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 0 where ID = 2001"));
  ASSERT_EQ(zamknij(2001), 0);
  // The analytic account is found again, not made a second time.
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_S_PLAN_KONT where KOD_FULL = '998/801/80101/4210/ZAD1'")), 1);
  // The earlier analytic booking is replaced by a single new row, and the ordinary booking is
  // kept.
  EXPECT_EQ(ksiegowania(2001), (QStringList{QStringLiteral("201|130|7.00|2024"), QStringLiteral("|998/801/80101/4210/ZAD1|250.50|2024")}));
}

struct PrzypadekKonta {
  const char* nazwa;
  const char* termin;
  const char* klasyfikacja;
  const char* konto;
};

TEST_F(Zamkniecie, TheAccountFollowsTheTermsYearAndTheEuDigit) {
  const PrzypadekKonta przypadki[] = {
      {"this year", "2024-11-30", "801/80101/4210", "|998/801/80101/4210/|"},
      {"a later year", "2025-01-31", "801/80101/4210", "|999/801/80101/4210/|"},
      {"EU digit 7 this year", "2024-11-30", "801/80101/4217", "|983/801/80101/4217/|"},
      {"EU digit 8 a later year", "2026-02-28", "801/80101/4218", "|984/801/80101/4218/|"},
  };
  int id = 2100;
  for (const PrzypadekKonta& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    ++id;
    // Task 0 leaves the task part of the account code empty, hence the trailing slash.
    dokumentZLiniami(id, 11, QStringLiteral("2024-03-15"),
                     {{QString::fromLatin1(p.termin), QString::fromLatin1(p.klasyfikacja), 0, 40}});
    ASSERT_EQ(zamknij(id), 0);
    // The booking year is the term's year, even though every document here is dated 2024.
    const QString rok = QString::fromLatin1(p.termin).left(4);
    // With the document in 2024, a term in 2024 books on 998 and a later one on 999. In place of
    // those, digit 7 in this year gives 983 and digit 8 in a later year gives 984.
    EXPECT_EQ(ksiegowania(id), QStringList{QString::fromLatin1(p.konto) + QStringLiteral("40.00|") + rok});
  }
}

TEST_F(Zamkniecie, TheTypesSideDecidesTheBooking) {
  // Two lines of 2024 and one of 2025, all under one classification.
  const std::vector<Linia> linie{{QStringLiteral("2024-05-31"), QStringLiteral("801/80101/4210"), 0, 10},
                                 {QStringLiteral("2024-05-31"), QStringLiteral("801/80101/4210"), 0, 5},
                                 {QStringLiteral("2025-05-31"), QStringLiteral("801/80101/4210"), 0, 1}};
  // "Wn" debit only, lines of one classification and year summed
  dokumentZLiniami(2201, 14, QStringLiteral("2024-03-15"), linie);
  // Type 14 sums lines by classification and year: 10 + 5 = 15 in 2024 and 1 in 2025.
  ASSERT_EQ(zamknij(2201), 0);
  EXPECT_EQ(ksiegowania(2201), (QStringList{QStringLiteral("998/801/80101/4210/||15.00|2024"),
                                            QStringLiteral("999/801/80101/4210/||1.00|2025")}));
  // "--" books nothing and keeps what the document has
  dokumentZLiniami(2202, 16, QStringLiteral("2024-03-15"), linie);
  // A credit booking already on the document, against account 3003, which shows as 998.
  DB().execute(QStringLiteral("INSERT INTO FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_MA, KWOTA, ROK) VALUES (0, 2202, 3003, 3, 2024)"));
  ASSERT_EQ(zamknij(2202), 0);
  EXPECT_EQ(status(2202), 2);
  // Type 16 adds nothing and keeps that existing booking, yet the status still becomes 2.
  EXPECT_EQ(ksiegowania(2202), QStringList{QStringLiteral("|998|3.00|2024")});
  // without the booking switch only the status changes
  dokumentZLiniami(2203, 11, QStringLiteral("2024-03-15"), linie);
  // With the switch off, the document is closed without touching its bookings.
  ASSERT_EQ(zamknij(2203, false), 0);
  EXPECT_EQ(status(2203), 2);
  EXPECT_TRUE(ksiegowania(2203).isEmpty());
}

TEST_F(Zamkniecie, AClosingThatCannotBookWritesNothing) {
  // a unit without commitment accounts
  dokument({.id = 2301, .data = QStringLiteral("2024-03-15"), .jb = 502, .kwota = 100});
  // a task without a history row on the document's date, and one of a row that does not count
  zadanie(4002, QStringLiteral("ZAD2"), -1);
  // Only the 4210 line with task 4001 is expected to pass, so only the other two lines are
  // reported.
  dokumentZLiniami(2302, 11, QStringLiteral("2024-03-15"),
                   {{QStringLiteral("2024-04-30"), QStringLiteral("801/80101/4210"), 4001, 1},
                    {QStringLiteral("2024-04-30"), QStringLiteral("801/80101/4220"), 4002, 2},
                    {QStringLiteral("2024-04-30"), QStringLiteral("801/80101/4230"), 4999, 3}});
  // every unit may be written (unit 502 too)
  prawa(true, true, {QStringLiteral("ZaDok"), QStringLiteral("ZaDokSzm")}, true);
  struct Przypadek {
    const char* nazwa;
    int id;
    QStringList tekst;
  };
  // For the unit, the message names the unit, the account and the classification. For tasks, it
  // lists each refused line with its task, and adds the term for task 4002.
  const Przypadek przypadki[] = {
      {"no account", 2301, {QStringLiteral("jednostki T-2 nie ma konta 998 dla klasyfikacji 600/60014/4300")}},
      {"tasks without history", 2302,
       {QStringLiteral("801/80101/4220, zadanie 4002, termin 2024-04-30"), QStringLiteral("801/80101/4230, zadanie 4999")}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    // The state is captured before the closing and compared after the throw.
    const QString przed = stan(p.id);
    try {
      zamknij(p.id);
      // Reached only when the closing did not throw.
      ADD_FAILURE() << "closed";
    } catch (const AppError& e) {
      for (const QString& t : p.tekst) EXPECT_TRUE(e.message().contains(t)) << e.message().toStdString();
      // The 4210 line with task 4001 is not among the refused lines.
      EXPECT_FALSE(e.message().contains(QStringLiteral("4210, zadanie")));
    }
    EXPECT_EQ(stan(p.id), przed);
    // The closing's transaction is ended after the error.
    EXPECT_TRUE(DB().autoCommit());
  }
}

TEST_F(Zamkniecie, TheRightsAreCheckedByTheClosing) {
  dokumentZLiniami(2401, 11, QStringLiteral("2024-03-15"), {{QStringLiteral("2024-04-30"), QStringLiteral("801/80101/4210"), 0, 1}});
  struct Przypadek {
    const char* nazwa;
    bool zapisJednostki;
    QStringList kody;
  };
  const Przypadek przypadki[] = {{"no documents right", true, {QStringLiteral("ZaDokSzm")}},
                                 {"unit read only", false, {QStringLiteral("ZaDok"), QStringLiteral("ZaDokSzm")}}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    prawa(true, p.zapisJednostki, p.kody);
    // Both a missing ZaDok and a read-only unit make the closing throw AppError before any status
    // or history is written.
    EXPECT_THROW(zamknij(2401), AppError);
    EXPECT_EQ(status(2401), 0);
    EXPECT_EQ(historia(2401), 0);
  }
}

// The release of funds closes inside its own unit of work: the closing's writes go with it, and a
// closing that fails takes the caller's writes back with its own.
TEST_F(Zamkniecie, InsideTheCallersUnitOfWork) {
  // A document in unit 501 that can be closed.
  dokumentZLiniami(2501, 11, QStringLiteral("2024-03-15"), {{QStringLiteral("2024-04-30"), QStringLiteral("801/80101/4210"), 0, 5}});
  // A document in unit 502, which has no commitment accounts, so closing it fails.
  dokument({.id = 2502, .data = QStringLiteral("2024-03-15"), .jb = 502, .kwota = 100});
  prawa(true, true, {QStringLiteral("ZaDok"), QStringLiteral("ZaDokSzm")}, true);
  const auto pracaWywolujacego = [&](int id) {
    // JednaTransakcja runs the body as one transaction: the caller's OPIS update first, then the
    // closing.
    Rejestr::JednaTransakcja(DB(), [&] {
      DB().execute(QStringLiteral("update FK_DOKUMENTY set OPIS = 'aneks' where ID = 1002"));
      EXPECT_EQ(zamknij(id), 0);
    });
  };
  pracaWywolujacego(2501);
  EXPECT_EQ(status(2501), 2);
  EXPECT_EQ(ksiegowania(2501).size(), 1);
  // The caller's update is committed together with the closing's writes.
  EXPECT_EQ(DB().value(QStringLiteral("select OPIS from FK_DOKUMENTY where ID = 1002")).toString(), QStringLiteral("aneks"));

  // Reset outside any transaction, so the null stays whatever happens next.
  DB().execute(QStringLiteral("update FK_DOKUMENTY set OPIS = null where ID = 1002"));
  // The closing's AppError passes out of JednaTransakcja and takes the caller's update back with
  // it.
  EXPECT_THROW(pracaWywolujacego(2502), AppError);
  EXPECT_EQ(status(2502), 0);
  EXPECT_TRUE(DB().value(QStringLiteral("select OPIS from FK_DOKUMENTY where ID = 1002")).isNull());
  EXPECT_TRUE(DB().autoCommit());
}

}  // namespace
}  // namespace kxtest
