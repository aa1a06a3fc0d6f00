// Carrying the approved documents of 2023 whose terms reach into 2024 over into 2024: which
// documents and terms go, the bookings moved from 999 to 998, parent links, and a document that
// cannot be copied whole.
#include <gtest/gtest.h>

#include "KsiegowaniePomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/documents/PrzepisanieNaKolejnyRok.h"

namespace {

// Fixture for carrying 2023 documents into 2024. Each test seeds sources with zrodlo, runs
// przepisz once or twice, then finds the results by number through kopia and terminy. What
// przepisz returns is the list of skipped documents, so an empty list means nothing was skipped.
class NaKolejnyRok : public kxtest::KsiegowanieDbTest {
 protected:
  // An approved document of 2023 (number "D/<id>") with one line per term.
  void zrodlo(int id, const std::vector<std::pair<const char*, double>>& terminy, int parent = 0, int jb = 501) {
    // Each term gets one line with the same classification and the amount given for that term, so
    // the sum of a term's lines equals its amount.
    std::vector<Linia> linie;
    for (const auto& [termin, kwota] : terminy)
      linie.push_back({QString::fromLatin1(termin), QStringLiteral("600/60014/4300"), 0, kwota});
    // The document date 2023-05-10 is the date that appears in the skipped-document message
    // checked in the booking test.
    dokumentZLiniami(id, 11, QStringLiteral("2023-05-10"), linie, parent);
    // The run selects sources by OSTATNI_ZATWIERDZONY: the first test clears it on 2004 and
    // expects no copy. The jb argument lets a test put a source in unit 502, which lacks a 998
    // account.
    DB().execute(QStringLiteral("update FK_DOKUMENTY set OSTATNI_ZATWIERDZONY = 1, ID_JB = :JB where ID = :ID"),
                 {{QStringLiteral("ID"), id}, {QStringLiteral("JB"), jb}});
  }
  // The key of the 2024 copy of "D/<id>", 0 when there is none.
  qint64 kopia(int id) {
    // A copy is found by its number together with the date 2024-01-01. An existing 2024 document
    // with the same number but another date, such as 2103, is not counted as a copy.
    return DB()
        .value(QStringLiteral("select ID from FK_DOKUMENTY where NUMER = :N and DATA_DOK = '2024-01-01'"),
               {{QStringLiteral("N"), QStringLiteral("D/%1").arg(id)}})
        .toLongLong();
  }
  // "date amount linesxsum" of a document's terms, in date order.
  QString terminy(qint64 id) {
    // Each term row carries the count and the sum of its decree lines. For example, "2024-03-01 0
    // 1x200" means the term amount is 0 and it has one line summing to 200.
    db::Statement s(DB(), QStringLiteral("select t.TERMIN, t.KWOTA, (select count(*) from FK_DEKRETACJA d where "
                                         "d.ID_TERMINY = t.ID), (select sum(d.KWOTA) from FK_DEKRETACJA d where "
                                         "d.ID_TERMINY = t.ID) from FK_TERMINY t where t.ID_DOKUMENTY = :D order by t.TERMIN"));
    s.setParam(QStringLiteral("D"), id);
    s.execute();
    QStringList w;
    while (s.next())
      w << QStringLiteral("%1 %2 %3x%4").arg(s.value(0).toDate().toString(Qt::ISODate)).arg(s.value(1).toDouble())
               .arg(s.value(2).toInt()).arg(s.value(3).toDouble());
    // A document without terms gives an empty string.
    return w.join(QStringLiteral("; "));
  }
  // Each entry in the result names a document that could not be copied, in the form "<number> z
  // dnia <date>: <reason>".
  QStringList przepisz() { return Rejestr::PrzepiszNaKolejnyRok(DB(), 2024); }
};

}  // namespace

TEST_F(NaKolejnyRok, OnlyTermsOfTheNewYearAndLaterGoWithTheirLinesSourcesAndFields) {
  // The 2025 year row is removed first, so the check at the end shows that the run stores it again
  // for the copied 2025 term.
  DB().execute(QStringLiteral("delete from KX_LATA where ROKB = 2025"));
  zrodlo(2001, {{"2023-06-01", 100}});
  zrodlo(2002, {{"2023-06-01", 100}, {"2024-03-01", 200}, {"2025-02-01", 300}});
  zrodlo(2003, {{"2024-03-01", 50}});
  zrodlo(2004, {{"2024-03-01", 70}});
  DB().execute(QStringLiteral("update FK_DOKUMENTY set OSTATNI_ZATWIERDZONY = 0 where ID = 2004"));
  // the number of 2003 is already in 2024
  dokument({.id = 2103, .data = QStringLiteral("2024-02-01")});
  DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER = 'D/2003' where ID = 2103"));
  DB().execute(QStringLiteral("update FK_DOKUMENTY set OPIS = 'Umowa na dowóz uczniów' where ID = 2002"));
  // A position of 2002 whose integer and string values must reappear on the copy, with the date
  // value still null.
  DB().execute(QStringLiteral("insert into FK_POZYCJE (ID, ID_DOKUMENTY, ID_S_POZYCJE, VAL_INT, VAL_STR) "
                              "values (7101, 2002, 5, 12, 'abc')"));
  // A funding source is attached to the decree line of 2002's 2024 term. The check further down
  // expects it on the line of the same term in the copy.
  DB().execute(QStringLiteral("insert into FK_ZR_FIN (ID, ID_DEKRETACJA, ID_ZR_FIN, KWOTA) "
                              "select 7201, d.ID, 44, 150 from FK_DEKRETACJA d join FK_TERMINY t on t.ID = d.ID_TERMINY "
                              "where t.ID_DOKUMENTY = 2002 and t.TERMIN = '2024-03-01'"));

  EXPECT_TRUE(przepisz().isEmpty());

  struct Przypadek {
    int id;
    bool przepisany;
  };
  // 2001 has no term after 2023, 2002 reaches into 2024, and 2004 is no longer the last approved
  // version. Of these, only 2002 is copied.
  for (const Przypadek& p : {Przypadek{2001, false}, Przypadek{2002, true}, Przypadek{2004, false}})
    EXPECT_EQ(kopia(p.id) != 0, p.przepisany) << p.id;
  // Two documents carry this number: the source and the 2024 document seeded above. No third one
  // was made.
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_DOKUMENTY where NUMER = 'D/2003'")), 2);

  const qint64 id = kopia(2002);
  // The 2023 term is dropped. The 2024 and 2025 terms keep their lines, but the term amounts are
  // stored as 0.
  EXPECT_EQ(terminy(id), QStringLiteral("2024-03-01 0 1x200; 2025-02-01 0 1x300"));
  // The copy is its own first version, has status and version 0, and keeps the source's type,
  // unit, contractor and description.
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_DOKUMENTY where ID = %1 and ID_PIERWOTNY = ID and STATUS = 0 "
                                  "and WERSJA = 0 and ID_S_DOKUMENTY = 11 and ID_JB = 501 and ID_KONTRAHENCI = 601 "
                                  "and OPIS = 'Umowa na dowóz uczniów'")
                       .arg(id)),
            1);
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_POZYCJE where ID_DOKUMENTY = %1 and ID_S_POZYCJE = 5 and "
                                  "VAL_INT = 12 and VAL_STR = 'abc' and VAL_DATE is null")
                       .arg(id)),
            1);
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_ZR_FIN z join FK_DEKRETACJA d on d.ID = z.ID_DEKRETACJA "
                                  "join FK_TERMINY t on t.ID = d.ID_TERMINY where t.ID_DOKUMENTY = %1 and z.ID_ZR_FIN = 44 "
                                  "and z.KWOTA = 150 and t.TERMIN = '2024-03-01'")
                       .arg(id)),
            1);
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from KX_LATA where ROKB = 2025")), 1);

  // a second run finds every number in 2024 and copies nothing
  const int dokumenty = liczba(QStringLiteral("select count(*) from FK_DOKUMENTY"));
  EXPECT_TRUE(przepisz().isEmpty());
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_DOKUMENTY")), dokumenty);
}

// A child copied with its parent points to the parent's copy. A child whose parent stays in 2023
// keeps its old parent key.
TEST_F(NaKolejnyRok, ACopiedParentTakesItsCopiedChildrenAlong) {
  zrodlo(2010, {{"2024-03-01", 100}});
  zrodlo(2011, {{"2024-04-01", 60}}, 2010);
  // Every term of 2013 is in 2023, so 2013 is not copied, and 2012's copy still points to 2013.
  zrodlo(2013, {{"2023-04-01", 60}});  // stays in 2023
  zrodlo(2012, {{"2024-04-01", 30}}, 2013);
  EXPECT_TRUE(przepisz().isEmpty());
  const auto rodzic = [this](qint64 id) {
    return DB().value(QStringLiteral("select ID_PARENT from FK_DOKUMENTY where ID = :ID"), {{QStringLiteral("ID"), id}});
  };
  ASSERT_NE(kopia(2010), 0);
  EXPECT_EQ(rodzic(kopia(2011)).toLongLong(), kopia(2010));
  EXPECT_EQ(rodzic(kopia(2012)).toLongLong(), 2013);
  // 2010 has no parent, so its copy has none either.
  EXPECT_TRUE(rodzic(kopia(2010)).isNull());
}

TEST_F(NaKolejnyRok, BookingsMoveFrom999To998AndADocumentWithoutIts998AccountStaysWhole) {
  // Creates the account plan of unit 502 under keys from 3100. Removing 3103 leaves unit 502
  // without its 998 account.
  kontaZaangazowania(502, 3100);
  DB().execute(QStringLiteral("delete from FK_S_PLAN_KONT where ID = 3103"));  // unit 502 has no 998
  zrodlo(2020, {{"2024-03-01", 80}});
  zrodlo(2021, {{"2024-03-01", 90}}, 0, 502);
  // A 2024 booking of 2020 on the credit side of 3004. On the copy it is expected on 3003, with
  // the same side, amount, year and date.
  DB().execute(QStringLiteral("insert into FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_MA, KWOTA, ROK, DATA_KSIE) "
                              "values (7301, 2020, 3004, 80, 2024, '2023-05-10')"));
  // The same booking pattern for 2021 in unit 502, on the debit side. It has no 998 account to
  // move to.
  DB().execute(QStringLiteral("insert into FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_WN, KWOTA, ROK, DATA_KSIE) "
                              "values (7302, 2021, 3104, 90, 2024, '2023-05-10')"));
  // Counting terms before the run shows that the failed copy of 2021 leaves no term behind.
  const int terminyPrzed = liczba(QStringLiteral("select count(*) from FK_TERMINY"));

  const QStringList pominiete = przepisz();

  ASSERT_EQ(pominiete.size(), 1);
  // 2021 is skipped whole, with a message that names its number and date and mentions 998.
  EXPECT_TRUE(pominiete[0].startsWith(QStringLiteral("D/2021 z dnia 2023-05-10: "))) << pominiete[0].toStdString();
  EXPECT_TRUE(pominiete[0].contains(QStringLiteral("998"))) << pominiete[0].toStdString();
  EXPECT_EQ(kopia(2021), 0);
  // of 2021 nothing stays: only the term of 2020 is new, and no booking on account 0 or none
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_TERMINY")), terminyPrzed + 1);
  // No booking is left with neither side set, which a move to a missing account could have
  // produced.
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_KSIEGOWANIA where coalesce(ID_KONTA_WN, 0) = 0 and "
                                  "coalesce(ID_KONTA_MA, 0) = 0")),
            0);
  const qint64 id = kopia(2020);
  ASSERT_NE(id, 0);
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_KSIEGOWANIA where ID_DOKUMENTY = %1 and ID_KONTA_MA = 3003 "
                                  "and ID_KONTA_WN is null and KWOTA = 80 and ROK = 2024 and DATA_KSIE = '2023-05-10'")
                       .arg(id)),
            1);
}

// Copied rows must be linked through the keys their own inserts produced. The rows seeded above
// hold higher keys than the generator gives, and a copied child must not attach to them.
TEST_F(NaKolejnyRok, KeysComeFromTheInsertsNotFromTheHighestKeyOfTheTable) {
  // rows another workstation stored meanwhile with higher keys than the generator gives
  DB().execute(QStringLiteral("insert into FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) values (900000000, 1001, "
                              "'2024-12-01', 1)"));
  DB().execute(QStringLiteral("insert into FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                              "values (900000001, 900000000, '600', '60014', '430', '0', 0, 1)"));
  zrodlo(2030, {{"2024-03-01", 100}, {"2025-03-01", 200}});
  DB().execute(QStringLiteral("insert into FK_ZR_FIN (ID, ID_DEKRETACJA, ID_ZR_FIN, KWOTA) select 7401, d.ID, 45, 100 "
                              "from FK_DEKRETACJA d join FK_TERMINY t on t.ID = d.ID_TERMINY where t.ID_DOKUMENTY = 2030 "
                              "and t.TERMIN = '2024-03-01'"));
  EXPECT_TRUE(przepisz().isEmpty());
  EXPECT_EQ(terminy(kopia(2030)), QStringLiteral("2024-03-01 0 1x100; 2025-03-01 0 1x200"));
  // The seeded term still has exactly its one line, so no copied line was attached to it.
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_DEKRETACJA where ID_TERMINY = 900000000")), 1);
  // The copied funding source did not land on the seeded high-key line.
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_ZR_FIN where ID_DEKRETACJA = 900000001")), 0);
  // There are two rows: the source's funding source and the one on the copied 2024 line.
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_ZR_FIN where ID_ZR_FIN = 45")), 2);
}
