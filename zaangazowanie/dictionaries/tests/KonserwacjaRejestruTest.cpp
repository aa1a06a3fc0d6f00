// The maintenance routines of the options window: the EU-funds rewrite onto 983/984 and the
// highest mail-book number.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/Connection.h"
#include "zaangazowanie/dictionaries/KonserwacjaRejestru.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

using kxtest::rows;

namespace {

// Unit of every account and document below. The KX_S_JB insert in SetUp repeats the number as a
// literal, so both must change together.
constexpr int kJednostka = 77001;

// One unit with its classification, task Z01 and the accounts 998, 999, 983 and 984 with the
// analytic accounts of 998/999 (joined paragraphs, so the 18th character is the fourth digit).
// Documents: 1 of 2010 (4301, booked 100 on 998), 2 of 2011 with its term in 2012 (4303, 250 on
// 999), 3 of 2011 on a digit not listed (4215, 70 on 998), 4 of 2012 (4301, 40 on 998).
class KonserwacjaRejestru : public kxtest::RejestrDbTest {
 protected:
  // The base SetUp runs first because it provides DB(). Every classification row is valid from
  // 2001 to 2080, so the document dates of 2010 to 2012 fall inside them.
  void SetUp() override {
    RejestrDbTest::SetUp();
    const char* const dane[] = {
        "insert into KX_S_JB (ID_JB, ID_PARENT, KOD_JB, TYP_JB, NAZWA) values (77001, 0, 'T-77001', 'T', 'Urząd')",
        "insert into S_DZIAL (DZIAL, NAZWA, DPOCZ, DKON) values ('600', '600', '2001-01-01', '2080-12-31')",
        "insert into S_DZIAL (DZIAL, NAZWA, DPOCZ, DKON) values ('801', '801', '2001-01-01', '2080-12-31')",
        "insert into S_ROZDZ (DZIAL, ROZDZIAL, NAZWA, DPOCZ, DKON) values ('600', '60016', 'R', '2001-01-01', '2080-12-31')",
        "insert into S_ROZDZ (DZIAL, ROZDZIAL, NAZWA, DPOCZ, DKON) values ('801', '80101', 'R', '2001-01-01', '2080-12-31')",
        "insert into S_PARW (PAR, NAZWA, DPOCZ, DKON) values ('430', 'P', '2001-01-01', '2080-12-31')",
        "insert into S_PARW (PAR, NAZWA, DPOCZ, DKON) values ('421', 'P', '2001-01-01', '2080-12-31')",
        "update or insert into S_PARD4 (PAR4, NAZWA) values ('1', '1') matching (PAR4)",
        "update or insert into S_PARD4 (PAR4, NAZWA) values ('3', '3') matching (PAR4)",
        "update or insert into S_PARD4 (PAR4, NAZWA) values ('5', '5') matching (PAR4)",
        "insert into KX_ZADANIA (ID_ZADANIA, ID_ZHIST, ID_UCHWALY, ID_JB, LEVEL_NO, ZAD_LEVEL, KOD_Z, NAZWA, PRZEPLYW, "
        "DATAH_OD, DATAH_DO) values (77201, 77201, 0, 77001, 0, 1, 'Z01', 'Zadanie', 'W', '2001-01-01', '2080-12-31')",
    };
    // Statements run in array order, so the unit exists before anything that names it. The "update
    // or insert ... matching (PAR4)" form keeps a digit row from failing if that digit is already
    // present.
    for (const char* sql : dane) DB().execute(QString::fromUtf8(sql));
    // The synthetic accounts sit at level 1. 983 and 984 start with no analytics, so any account
    // under them in the tests is made by the rewrite.
    for (const char* kod : {"998", "999", "983", "984"}) konto(kod, 1);
    // Level-5 analytics in the joined form, where 4301 is paragraph 430 followed by digit 1.
    konto("998/600/60016/4301/Z01", 5);
    konto("999/600/60016/4303/Z01", 5);
    konto("998/801/80101/4215/Z01", 5);
    // Document 1 is of 2010 on digit 1 with its term in the same year, so the rewrite moves it to
    // 983.
    dokument(1, "2010-05-01", "2010-06-01", "600", "60016", "430", "1", "998/600/60016/4301/Z01", 100, 2010);
    // Document 2 is of 2011 on digit 3 with its term in 2012, so the expected rows send it to 984
    // rather than 983.
    dokument(2, "2011-03-01", "2012-02-01", "600", "60016", "430", "3", "999/600/60016/4303/Z01", 250, 2011);
    // Document 3 is on digit 5, which no list set in these tests names, so it stays on 998.
    dokument(3, "2011-04-01", "2011-05-01", "801", "80101", "421", "5", "998/801/80101/4215/Z01", 70, 2011);
    // Document 4 is of 2012, outside the years rewritten, so it stays on 998 although its digit 1
    // is listed.
    dokument(4, "2012-02-01", "2012-03-01", "600", "60016", "430", "1", "998/600/60016/4301/Z01", 40, 2012);
  }

  // Adds a chart account of the unit whose code, name and full code are all kod. Later lookups go
  // by KOD_FULL, so each full code should be inserted only once.
  void konto(const QString& kod, int poziom) {
    DB().execute(QStringLiteral("insert into FK_S_PLAN_KONT (ID, ID_JB, KOD, NAZWA, KOD_FULL, POZIOM, CZY_KLAS_B) "
                                "values (0, :JB, :KOD, :KOD, :KOD, :POZIOM, 'N')"),
                 {{QStringLiteral("JB"), kJednostka}, {QStringLiteral("KOD"), kod}, {QStringLiteral("POZIOM"), poziom}});
  }

  // Writes one document with one term, one decree and one booking, all for the same amount. The
  // booking is credited (ID_KONTA_MA) to the account found by its full code, so that account must
  // already exist.
  void dokument(int nr, const char* data, const char* termin, const char* dzial, const char* rozdzial, const char* par,
                const char* par4, const char* konto, double kwota, int rok) {
    // Each document owns a block of ten keys: the document itself, then +1 for the term, +2 for
    // the decree and +3 for the booking. For nr 5 these are 77350 to 77353, which the
    // all-or-nothing test relies on to attach a second booking to document 5.
    const int id = 77300 + nr * 10;
    DB().execute(QStringLiteral("insert into FK_DOKUMENTY (ID, ID_PIERWOTNY, WERSJA, ID_JB, ID_S_DOKUMENTY, NUMER, "
                                "DATA_DOK) values (:ID, :ID, 0, :JB, 1, :NUMER, :DATA)"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("JB"), kJednostka},
                  {QStringLiteral("NUMER"), QStringLiteral("U/%1").arg(nr)},
                  {QStringLiteral("DATA"), QString::fromLatin1(data)}});
    // The term date is what separates the expected accounts: document 2, dated 2011 with its term
    // in 2012, goes to 984, while document 1, with both dates in 2010, goes to 983.
    DB().execute(QStringLiteral("insert into FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) values (:T, :ID, :TERMIN, :K)"),
                 {{QStringLiteral("T"), id + 1},
                  {QStringLiteral("ID"), id},
                  {QStringLiteral("TERMIN"), QString::fromLatin1(termin)},
                  {QStringLiteral("K"), kwota}});
    DB().execute(QStringLiteral("insert into FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                                "values (:DK, :T, :D, :R, :P, :C, 77201, :K)"),
                 {{QStringLiteral("DK"), id + 2},
                  {QStringLiteral("T"), id + 1},
                  {QStringLiteral("D"), QString::fromLatin1(dzial)},
                  {QStringLiteral("R"), QString::fromLatin1(rozdzial)},
                  {QStringLiteral("P"), QString::fromLatin1(par)},
                  {QStringLiteral("C"), QString::fromLatin1(par4)},
                  {QStringLiteral("K"), kwota}});
    // The booking date equals the document date. In the expected rows this date stays on the
    // zeroed original booking.
    DB().execute(QStringLiteral("insert into FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_MA, KWOTA, ROK, DATA_KSIE) "
                                "values (:KS, :ID, (select ID from FK_S_PLAN_KONT where KOD_FULL = :KONTO), :K, :ROK, :DATA)"),
                 {{QStringLiteral("KS"), id + 3},
                  {QStringLiteral("ID"), id},
                  {QStringLiteral("KONTO"), QString::fromLatin1(konto)},
                  {QStringLiteral("K"), kwota},
                  {QStringLiteral("ROK"), rok},
                  {QStringLiteral("DATA"), QString::fromLatin1(data)}});
  }

  // Writes a CONF option by its code. "matching (KOD)" updates a row that already exists, so a
  // test can set the same option again on each loop pass.
  void ustaw(const QString& kod, const QString& wartosc) {
    DB().execute(QStringLiteral("update or insert into CONF (KOD, IDPAR, OPIS, PARSTR) values (:KOD, 0, :KOD, :W) "
                                "matching (KOD)"),
                 {{QStringLiteral("KOD"), kod}, {QStringLiteral("W"), wartosc}});
  }

  // document number|account|amount|year|booking date
  QStringList ksiegowania() {
    // Each row reads "number|full code|amount|year|date". The double cast turns 100 into "100.00",
    // and ordering by number and full code makes comparisons independent of insert order. A
    // missing booking date comes out as <null>, as the all-or-nothing test expects.
    return rows(DB(), QStringLiteral("select d.NUMER, k.KOD_FULL, cast(cast(ks.KWOTA as numeric(18,2)) as varchar(20)), "
                                     "ks.ROK, cast(ks.DATA_KSIE as varchar(10)) from FK_KSIEGOWANIA ks "
                                     "join FK_DOKUMENTY d on d.ID = ks.ID_DOKUMENTY "
                                     "join FK_S_PLAN_KONT k on k.ID = ks.ID_KONTA_MA order by d.NUMER, k.KOD_FULL"));
  }
  // Lists the full codes that start with 98, that is 983, 984 and everything generated under them.
  QStringList konta() {
    return rows(DB(), QStringLiteral("select KOD_FULL from FK_S_PLAN_KONT where KOD_FULL starting with '98' "
                                     "order by KOD_FULL"));
  }
};

}  // namespace

// Both structures of the chart: the bookings of 2010 and 2011 on the listed digits move to the
// analytic accounts generated under 983 (term in the same year) and 984 (a later year).
TEST_F(KonserwacjaRejestru, TheEuRewriteMovesOnlyThe2010And2011BookingsOfTheListedDigits) {
  // The booking moved to 984 is expected to carry the date of the run, so the expectation is built
  // from today's date.
  const QString dzis = QDate::currentDate().toString(Qt::ISODate);
  // A moved booking keeps its original row with amount 0.00 and its own date, and gains a row of
  // the full amount on the generated account. U/1 goes to 983 dated 2010-12-01 and U/2 goes to 984
  // dated today, while U/3 and U/4 stay untouched.
  const QStringList przeniesione = {
      QStringLiteral("U/1|983/600/60016/4301/Z01|100.00|2010|2010-12-01"),
      QStringLiteral("U/1|998/600/60016/4301/Z01|0.00|2010|2010-05-01"),
      QStringLiteral("U/2|984/600/60016/4303/Z01|250.00|2011|") + dzis,
      QStringLiteral("U/2|999/600/60016/4303/Z01|0.00|2011|2011-03-01"),
      QStringLiteral("U/3|998/801/80101/4215/Z01|70.00|2011|2011-04-01"),
      QStringLiteral("U/4|998/600/60016/4301/Z01|40.00|2012|2012-02-01"),
  };
  // Each case names a value of the StrPlK option and the accounts expected under 983 and 984 for
  // it.
  const struct {
    const char* struktura;
    QStringList konta;
  } przypadki[] = {
      // the tree of every listed line under each account met
      {"drzewo",
       {"983", "983/600", "983/600/60016", "983/600/60016/4301", "983/600/60016/4301/Z01", "983/600/60016/4303",
        "983/600/60016/4303/Z01", "984", "984/600", "984/600/60016", "984/600/60016/4301", "984/600/60016/4301/Z01",
        "984/600/60016/4303", "984/600/60016/4303/Z01"}},
      // one account per line
      {"linia", {"983", "983/600/60016/4301/Z01", "984", "984/600/60016/4303/Z01"}},
  };
  // Taken before the first pass, so each pass can bring the bookings back to their starting
  // amounts.
  const QStringList przed = ksiegowania();
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.struktura);
    // the state before the rewrite
    DB().execute(QStringLiteral("delete from FK_KSIEGOWANIA where ID_KONTA_MA in (select ID from FK_S_PLAN_KONT where "
                                "KOD_FULL starting with '98')"));
    // Restores each document's amount. After the delete above, each document has one booking left,
    // so updating every booking of the document is enough.
    for (const QString& w : przed) {
      const QStringList pola = w.split(QLatin1Char('|'));
      DB().execute(QStringLiteral("update FK_KSIEGOWANIA set KWOTA = :K where ID_DOKUMENTY = (select ID from FK_DOKUMENTY "
                                  "where NUMER = :N)"),
                   {{QStringLiteral("K"), pola[2].toDouble()}, {QStringLiteral("N"), pola[0]}});
    }
    // Drops the analytics generated by the previous pass but keeps 983 and 984 themselves at level
    // 1.
    DB().execute(QStringLiteral("delete from FK_S_PLAN_KONT where KOD_FULL starting with '98' and POZIOM > 1"));
    ustaw(QStringLiteral("StrPlK"), QString::fromLatin1(p.struktura));
    // The space after the comma is part of the list value; the all-or-nothing test uses "1,3"
    // without it.
    ustaw(QStringLiteral("Za4Par"), QStringLiteral("1, 3"));

    Rejestr::PrzepiszZaangazowanieUE(DB());

    // A successful rewrite shows no message box.
    EXPECT_TRUE(boxes.shown().empty());
    // The tree structure gives both 983 and 984 the whole tree of both listed lines, 4301 and
    // 4303. The line structure makes only the one account each moved booking needs.
    EXPECT_EQ(konta(), p.konta);
    EXPECT_EQ(ksiegowania(), przeniesione);
  }
}

// A document whose second booking cannot be written keeps both its bookings as they were; the
// documents before it stay moved.
TEST_F(KonserwacjaRejestru, EachDocumentIsMovedWholeOrNotAtAll) {
  // Document 5 (keys 77350 to 77353) is of 2011 on digit 1 with its term in the same year, so it
  // qualifies for 983.
  dokument(5, "2011-06-01", "2011-07-01", "600", "60016", "430", "1", "998/600/60016/4301/Z01", 10, 2011);
  // A second booking of document 5 with the amount 666. It is inserted before the trigger exists
  // and without a booking date.
  DB().execute(QStringLiteral("insert into FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_MA, KWOTA, ROK) values (77399, "
                              "77350, (select ID from FK_S_PLAN_KONT where KOD_FULL = '998/600/60016/4301/Z01'), 666, 2011)"));
  DB().execute(QStringLiteral("create exception TEST_ODMOWA 'odmowa'"));
  // The trigger refuses any booking insert with the amount 666, so writing the moved copy of
  // document 5's second booking fails.
  DB().execute(QStringLiteral("create trigger TEST_ODMOWA_KS for FK_KSIEGOWANIA before insert as begin "
                              "if (new.KWOTA = 666) then exception TEST_ODMOWA; end"));
  ustaw(QStringLiteral("StrPlK"), QStringLiteral("linia"));
  ustaw(QStringLiteral("Za4Par"), QStringLiteral("1,3"));

  // The failure is expected to come out of the call as an exception.
  EXPECT_ANY_THROW(Rejestr::PrzepiszZaangazowanieUE(DB()));

  const QStringList jest = ksiegowania();
  // Document 1's move is expected to remain after the failure on document 5.
  EXPECT_TRUE(jest.contains(QStringLiteral("U/1|983/600/60016/4301/Z01|100.00|2010|2010-12-01")));
  // Neither booking of document 5 is zeroed and nothing of it reaches 983: both rows are exactly
  // as inserted.
  EXPECT_EQ(jest.filter(QStringLiteral("U/5|")),
            (QStringList{QStringLiteral("U/5|998/600/60016/4301/Z01|10.00|2011|2011-06-01"),
                         QStringLiteral("U/5|998/600/60016/4301/Z01|666.00|2011|<null>")}));
}

// A list that names no digit, or holds anything else, is refused with a warning and nothing moves.
TEST_F(KonserwacjaRejestru, WithoutAValidListOfDigitsNothingIsRewritten) {
  // The first two values name no digit. The third holds characters other than digits and commas,
  // and the warning quotes it back.
  const struct {
    const char* lista;
    const char* komunikat;
  } przypadki[] = {
      {"", "Nie wybrano paragrafów do przepisania"},
      {" , ", "Nie wybrano paragrafów do przepisania"},
      {"1) or (1=1", "Lista paragrafów do przepisania może zawierać tylko cyfry od 0 do 9 oddzielone przecinkami: "
                     "\"1) or (1=1\""},
  };
  // Bookings and 98 accounts are compared together, so a wrongly generated account also shows up
  // as a difference.
  const QStringList przed = ksiegowania() + konta();
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.lista);
    // Each pass starts with no recorded box and one Ok queued for the warning.
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    ustaw(QStringLiteral("Za4Par"), QString::fromUtf8(p.lista));
    Rejestr::PrzepiszZaangazowanieUE(DB());
    // Exactly one message is shown on each pass.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(p.komunikat));
    EXPECT_EQ(ksiegowania() + konta(), przed);
  }
}

TEST_F(KonserwacjaRejestru, TheHighestMailBookNumberIsTheLargestLeadingNumber) {
  const struct {
    const char* numer;  // nullptr: none
    const char* data;
  } numery[] = {
      {"12/2020", "2020-03-01"}, {"7", "2020-04-01"},  {"", "2020-05-01"},
      {nullptr, "2020-05-02"},   {"A3", "2020-06-01"}, {"99999999999/1", "2020-07-01"},
      {"30/2019", "2019-12-30"},
  };
  // Clearing KSIAZKA_POD on the existing documents leaves the rows inserted below as the only
  // numbered ones.
  DB().execute(QStringLiteral("delete from FK_KSIEGOWANIA"));
  DB().execute(QStringLiteral("update FK_DOKUMENTY set KSIAZKA_POD = null"));
  int id = 77500;
  // Keys 77501 to 77507, each document numbered K/ followed by its key. A null numer becomes a
  // null QVariant, so KSIAZKA_POD stays null for it.
  for (const auto& n : numery)
    DB().execute(QStringLiteral("insert into FK_DOKUMENTY (ID, ID_PIERWOTNY, WERSJA, ID_JB, ID_S_DOKUMENTY, NUMER, DATA_DOK, "
                                "KSIAZKA_POD) values (:ID, :ID, 0, :JB, 1, :NUMER, :DATA, :K)"),
                 {{QStringLiteral("ID"), ++id},
                  {QStringLiteral("JB"), kJednostka},
                  {QStringLiteral("NUMER"), QStringLiteral("K/%1").arg(id)},
                  {QStringLiteral("DATA"), QString::fromLatin1(n.data)},
                  {QStringLiteral("K"), n.numer ? QVariant(QString::fromLatin1(n.numer)) : QVariant()}});
  // For 2020 the values are 12/2020, 7, an empty string, null, A3 and 99999999999/1; the result is
  // 12, so A3 and the eleven-digit number do not count. For 2019 the result is 30. For 0 and -1 it
  // is 30, the largest over every year. For 2018, which has no number, it is "0".
  const struct {
    int rok;
    const char* wynik;
  } przypadki[] = {{2020, "12"}, {2019, "30"}, {0, "30"}, {-1, "30"}, {2018, "0"}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.rok);
    // The result is compared as text.
    EXPECT_EQ(Rejestr::NajwyzszyNumerKsiazki(DB(), p.rok), QLatin1String(p.wynik));
  }
}
