// Copying documents from 2023 into 2024 by terms and by marks: dates, bookings, versions, parent
// copies, marks, procurement items, a document that fails, the linking of earlier copies and the
// two prints.
#include <gtest/gtest.h>

#include "KsiegowaniePomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/testing/TestDatabase.h"
#include "zaangazowanie/documents/PrzepiszMiedzyLatamiDane.h"

namespace {

// Fixture for copying between 2023 and 2024. zrodlo seeds sources with terms and lines, and
// przepisz runs a mode and returns its summary. kopia finds a copy through ID_ZRODLOWEGO, and
// terminy renders terms together with their bookings.
class MiedzyLatami : public kxtest::KsiegowanieDbTest {
 protected:
  void SetUp() override {
    KsiegowanieDbTest::SetUp();
    ustawienia->KsiazkaPodawcza = false;
  }
  struct Termin {
    const char* data;
    double kwota;
    // When false, the term is stored without a decree line.
    bool dekret = true;
  };
  // A document of 2023 ("D/<id>", unit 501, contractor 601), closed unless said, with one line
  // of its amount under each term.
  void zrodlo(int id, const std::vector<Termin>& terminy, int status = 2, int parent = 0, int pierwotny = 0,
              int wersja = 0, const char* data = "2023-05-10") {
    // Status defaults to 2, which the tests treat as closed. parent, pierwotny and wersja set up
    // parent links and versions.
    dokument({.id = id, .status = status, .data = QString::fromLatin1(data), .parent = parent, .pierwotny = pierwotny,
              .wersja = wersja});
    int n = 0;
    for (const Termin& t : terminy) {
      // Term keys are derived from the document key, for example 2001 gives 20011, 20012 and
      // 20013. Each decree line reuses its term's key.
      const int idt = id * 10 + ++n;
      DB().execute(QStringLiteral("insert into FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) values (:T, :D, :DATA, :K)"),
                   {{QStringLiteral("T"), idt},
                    {QStringLiteral("D"), id},
                    {QStringLiteral("DATA"), QDate::fromString(QString::fromLatin1(t.data), Qt::ISODate)},
                    {QStringLiteral("K"), t.kwota}});
      if (t.dekret)
        DB().execute(QStringLiteral("insert into FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, "
                                    "KWOTA) values (:ID, :T, '600', '60014', '430', '0', 0, :K)"),
                     {{QStringLiteral("ID"), idt}, {QStringLiteral("T"), idt}, {QStringLiteral("K"), t.kwota}});
    }
  }
  // Runs a mode from 2023 into 2024; the summary box is answered.
  QString przepisz(int tryb, bool bezCPV = false) {
    // The Ok answer is queued for the summary box that Wykonaj shows at the end.
    boxes.answer(gui::MsgButton::Ok);
    // With bezCPV the subclass is used, which the procurement test shows copies no procurement
    // items.
    std::unique_ptr<TPrzepiszMiedzyLatamiDane> d =
        bezCPV ? std::make_unique<TPrzepiszMiedzyLatamiBezCPV>(DB(), nullptr, 2023, 2024)
               : std::make_unique<TPrzepiszMiedzyLatamiDane>(DB(), nullptr, 2023, 2024);
    d->Wykonaj(tryb);
    // The connection must be back in autocommit after the run, whether documents were copied or
    // failed.
    EXPECT_TRUE(DB().autoCommit());
    return d->Podsumowanie();
  }
  qint64 kopia(int id) {
    return DB()
        .value(QStringLiteral("select ID from FK_DOKUMENTY where ID_ZRODLOWEGO = :Z"), {{QStringLiteral("Z"), id}})
        .toLongLong();
  }
  QVariant pole(qint64 id, const char* kolumna) {
    // The column name is formatted into the SQL text, so only the column constants used in these
    // tests go here.
    return DB().value(QStringLiteral("select %1 from FK_DOKUMENTY where ID = :ID").arg(QString::fromLatin1(kolumna)),
                      {{QStringLiteral("ID"), id}});
  }
  // "date amount/lines sum/account" of a document's terms with the booking of each line.
  QString terminy(qint64 id) {
    // The left join keeps terms that have no line. A booking is shown against a line when it
    // belongs to the document, falls in the term's year and has the line's amount, so "2024-03-01
    // 200/200 998" is a term of 200 with a 200 line booked on 998.
    db::Statement s(DB(), QStringLiteral("select t.TERMIN, t.KWOTA, d.KWOTA, (select list(coalesce(wn.KOD_FULL, ma.KOD_FULL)) "
                                         "from FK_KSIEGOWANIA k left join FK_S_PLAN_KONT wn on wn.ID = k.ID_KONTA_WN left "
                                         "join FK_S_PLAN_KONT ma on ma.ID = k.ID_KONTA_MA where k.ID_DOKUMENTY = t.ID_DOKUMENTY "
                                         "and k.ROK = extract(year from t.TERMIN) and k.KWOTA = d.KWOTA) from FK_TERMINY t "
                                         "left join FK_DEKRETACJA d on d.ID_TERMINY = t.ID where t.ID_DOKUMENTY = :D "
                                         "order by t.TERMIN, t.KWOTA desc"));
    s.setParam(QStringLiteral("D"), id);
    s.execute();
    QStringList w;
    while (s.next())
      w << QStringLiteral("%1 %2/%3 %4")
               .arg(s.value(0).toDate().toString(Qt::ISODate))
               .arg(s.value(1).toDouble())
               .arg(s.value(2).toDouble())
               .arg(s.value(3).toString());
    return w.join(QStringLiteral("; "));
  }
};

}  // namespace

TEST_F(MiedzyLatami, ByTermsCopiesTheFutureTermsOnceWithTheirBookings) {
  zrodlo(2001, {{"2023-06-01", 100}, {"2024-03-01", 200}, {"2025-02-01", 300}});
  // None of these four is copied. Reasons in order: not closed, no term after 2023, a future term
  // without a line, and a future term of 0.
  zrodlo(2002, {{"2024-03-01", 50}}, 0);                         // not closed
  zrodlo(2003, {{"2023-03-01", 50}});                            // nothing after 2023
  zrodlo(2004, {{"2024-03-01", 50, false}});                     // a future term without a line
  zrodlo(2005, {{"2024-03-01", 0}});                             // a future term of nothing
  DB().execute(QStringLiteral("update FK_DOKUMENTY set OPIS = 'Umowa na dowóz uczniów', KWOTA = 600 where ID = 2001"));

  const QString podsumowanie = przepisz(1);

  for (const int id : {2002, 2003, 2004, 2005}) EXPECT_EQ(kopia(id), 0) << id;
  const qint64 id = kopia(2001);
  ASSERT_NE(id, 0);
  // The copy is dated on the first day of the target year, keeps the source number and is its own
  // first version.
  EXPECT_EQ(pole(id, "DATA_DOK").toDate(), QDate(2024, 1, 1));
  EXPECT_EQ(pole(id, "NUMER").toString(), QStringLiteral("D/2001"));
  EXPECT_EQ(pole(id, "ID_PIERWOTNY").toLongLong(), id);
  EXPECT_EQ(pole(id, "OPIS").toString(), QStringLiteral("Umowa na dowóz uczniów"));
  EXPECT_EQ(pole(id, "KWOTA").toDouble(), 600.0);
  // In mode 1 the source is marked copied with 1.
  EXPECT_EQ(pole(2001, "CZY_PRZEPISANY").toInt(), 1);
  // a 2024 term is commitment of the year (998), a 2025 one of later years (999)
  EXPECT_EQ(terminy(id), QStringLiteral("2024-03-01 200/200 998; 2025-02-01 300/300 999"));
  EXPECT_EQ(podsumowanie, QStringLiteral("Zakończono przepisywanie dokumentów wg terminów z roku 2023 do roku 2024.\r\n\r\n"
                                         "Ilość dokumentów przepisanych: 1\r\n"
                                         "Ilość dokumentów pominiętych z powodu duplikatu/niezgodności: 0\r\n\r\n"
                                         "Ilość aneksów dokumentów przepisanych: 0\r\n"
                                         "Ilość aneksów pominiętych z powodu duplikatu/niezgodności: 0"));
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown().back().text, podsumowanie);

  // a second run finds every source copied
  const int dokumenty = liczba(QStringLiteral("select count(*) from FK_DOKUMENTY"));
  // On the second run, every source that was eligible already has a copy.
  EXPECT_TRUE(przepisz(1).contains(QStringLiteral("Ilość dokumentów przepisanych: 0\r\n")));
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_DOKUMENTY")), dokumenty);
}

TEST_F(MiedzyLatami, ALaterVersionBringsItsFirstVersionAlong) {
  // Version 0 has only a 2023 term, version 1 is not closed, and version 2 is closed with a 2024
  // term.
  zrodlo(2101, {{"2023-06-01", 100}});
  zrodlo(2102, {{"2024-03-01", 100}}, 0, 0, 2101, 1);
  zrodlo(2103, {{"2024-03-01", 150}}, 2, 0, 2101, 2);
  przepisz(1);
  const qint64 pierwsza = kopia(2101);
  const qint64 trzecia = kopia(2103);
  ASSERT_NE(pierwsza, 0);
  ASSERT_NE(trzecia, 0);
  // The unclosed version 1 is not copied.
  EXPECT_EQ(kopia(2102), 0);
  EXPECT_EQ(pole(pierwsza, "ID_PIERWOTNY").toLongLong(), pierwsza);
  EXPECT_EQ(pole(trzecia, "ID_PIERWOTNY").toLongLong(), pierwsza);
  // The copy of version 2 becomes version 1 of the copied chain, one above the copied first
  // version.
  EXPECT_EQ(pole(trzecia, "WERSJA").toInt(), pole(pierwsza, "WERSJA").toInt() + 1);
  // The first version is copied without terms, because its only term is in 2023.
  EXPECT_EQ(terminy(pierwsza), QString());
  EXPECT_EQ(terminy(trzecia), QStringLiteral("2024-03-01 150/150 998"));
}

// In each case the child is copied first and needs its parent's copy. The parent's number is
// already taken in 2024, so the copy gets the number with ".*" appended, or ".*1" when that one is
// taken too.
TEST_F(MiedzyLatami, AParentWhoseNumberIsTakenIsCopiedUnderAFreeNumberWithZeroAmounts) {
  struct Przypadek {
    int dziecko, rodzic;
    QStringList zajete;  // numbers of 2024 beside the parent's own
    const char* numer;
  };
  const Przypadek przypadki[] = {
      {2201, 2202, {}, "D/2202.*"},
      {2211, 2212, {QStringLiteral("D/2212.*")}, "D/2212.*1"},
  };
  // Keys of the documents that occupy numbers start at 2301.
  int nastepny = 2300;
  for (const Przypadek& p : przypadki) {
    zrodlo(p.rodzic, {{"2024-05-01", 500}});
    zrodlo(p.dziecko, {{"2024-04-01", 80}}, 2, p.rodzic);
    // the child (lower key) comes first in the list: its parent is copied for it
    const QStringList zajete = QStringList(p.zajete) << QStringLiteral("D/%1").arg(p.rodzic);
    for (const QString& n : zajete) {
      dokument({.id = ++nastepny, .data = QStringLiteral("2024-02-01")});
      DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER = :N where ID = :ID"),
                   {{QStringLiteral("N"), n}, {QStringLiteral("ID"), nastepny}});
    }
  }
  przepisz(1);
  for (const Przypadek& p : przypadki) {
    const qint64 rodzic = kopia(p.rodzic);
    ASSERT_NE(rodzic, 0) << p.numer;
    EXPECT_EQ(pole(rodzic, "NUMER").toString(), QString::fromLatin1(p.numer));
    // The parent copy is flagged as zeroed and carries amount 0 on the document, the term and the
    // line, with a 998 booking of that 0.
    EXPECT_EQ(pole(rodzic, "CZY_WYNIKOWY_ZEROWANY").toString(), QStringLiteral("T"));
    EXPECT_EQ(pole(rodzic, "KWOTA").toDouble(), 0.0);
    EXPECT_EQ(terminy(rodzic), QStringLiteral("2024-05-01 0/0 998"));
    // The child's copy points to the parent copy under its new number.
    EXPECT_EQ(pole(kopia(p.dziecko), "ID_PARENT").toLongLong(), rodzic) << p.numer;
  }
}

TEST_F(MiedzyLatami, ByMarksCopiesTheMarkedAndAnnexesTheSourceButUnmarksTheWronglyMarked) {
  zrodlo(2401, {{"2023-03-01", 100}});
  // 2402 is marked but has a 2024 term, so mode 2 refuses it.
  zrodlo(2402, {{"2024-03-01", 70}});  // marked, but reaches into 2024
  zrodlo(2403, {{"2023-04-01", 30}});  // not marked
  DB().execute(QStringLiteral("update FK_DOKUMENTY set CZY_PRZEPISZ = 'T' where ID in (2401, 2402)"));

  // Mode 2 copies by mark instead of by term.
  const QString podsumowanie = przepisz(2);

  const qint64 id = kopia(2401);
  ASSERT_NE(id, 0);
  EXPECT_EQ(kopia(2402), 0);
  EXPECT_EQ(kopia(2403), 0);
  EXPECT_EQ(pole(id, "DATA_DOK").toDate(), QDate(2024, 1, 1));
  // The 2023 amount reappears as one 2024-01-01 term booked on 998.
  EXPECT_EQ(terminy(id), QStringLiteral("2024-01-01 100/100 998"));
  EXPECT_EQ(pole(2401, "CZY_PRZEPISZ").toString(), QStringLiteral("N"));
  // In mode 2 the source is marked copied with 2, unlike 1 in mode 1, and flagged 1 as having an
  // annex.
  EXPECT_EQ(pole(2401, "CZY_PRZEPISANY").toInt(), 2);
  EXPECT_EQ(pole(2401, "CZY_PRZEPISANYANEKS").toInt(), 1);
  EXPECT_EQ(pole(2402, "CZY_PRZEPISZ").toString(), QStringLiteral("N"));
  // The wrongly marked 2402 is only unmarked and never counted as copied.
  EXPECT_TRUE(pole(2402, "CZY_PRZEPISANY").isNull());

  // the zeroing annex: the next version of the source, on the last day of 2023
  const qint64 aneks = DB().value(QStringLiteral("select ID from FK_DOKUMENTY where CZY_PRZEPISANYANEKS = 2")).toLongLong();
  ASSERT_NE(aneks, 0);
  EXPECT_EQ(pole(aneks, "ID_PIERWOTNY").toLongLong(), 2401);
  EXPECT_EQ(pole(aneks, "WERSJA").toInt(), 1);
  // The annex is version 1 of 2401, numbered with "/1.pa", dated 2023-12-31 and not linked as a
  // copy.
  EXPECT_EQ(pole(aneks, "NUMER").toString(), QStringLiteral("D/2401/1.pa"));
  EXPECT_EQ(pole(aneks, "DATA_DOK").toDate(), QDate(2023, 12, 31));
  EXPECT_TRUE(pole(aneks, "ID_ZRODLOWEGO").isNull());
  // The annex zeroes the 2023 term without a booking and moves its 100 to a 2024-01-01 term booked
  // on 999.
  EXPECT_EQ(terminy(aneks), QStringLiteral("2023-03-01 0/0 ; 2024-01-01 100/100 999"));
  EXPECT_TRUE(podsumowanie.contains(QStringLiteral("Ilość aneksów dokumentów przepisanych: 1")));
  // The summary ends with the count of wrongly marked documents.
  EXPECT_TRUE(podsumowanie.endsWith(QStringLiteral("\r\n\r\nIlość dokumentów błędnie zaznaczonych: 1")));
}

TEST_F(MiedzyLatami, ProcurementItemsGoWithACodeValidInTheNewYearUnlessLeftOut) {
  // The procurement kind and code seeded here are valid only during 2023.
  DB().execute(QStringLiteral("insert into FK_S_CPV_RODZAJ (ID, KOD, NAZWA, DATA_POCZ, DATA_KONC) values (8001, 'R', "
                              "'Roboty', '2023-01-01', '2023-12-31')"));
  DB().execute(QStringLiteral("insert into FK_S_CPV (ID, KOD, NAZWA, TYP, ID_RODZAJ, DATA_POCZ, DATA_KONC) values (8002, "
                              "'45000000', 'Roboty budowlane', 1, 8001, '2023-01-01', '2023-12-31')"));
  struct Przypadek {
    int id;
    bool bezCPV;
    int pozycje;
  };
  // 2501 is run without procurement items and 2502 with them. Each case copies only its own
  // source, because the earlier source already has a copy.
  for (const Przypadek& p : {Przypadek{2501, true, 0}, Przypadek{2502, false, 1}}) {
    zrodlo(p.id, {{"2024-03-01", 100}});
    DB().execute(QStringLiteral("insert into FK_CPV (ID, ID_DOKUMENT, ID_S_CPV, KATEGORIA, KWOTA_NETTO) values (:ID, :D, "
                                "8002, 1, 81.3)"),
                 {{QStringLiteral("ID"), p.id + 5000}, {QStringLiteral("D"), p.id}});
    // The dictionary count is taken per case. Copying an item adds one code row, while leaving
    // items out adds none.
    const int slownik = liczba(QStringLiteral("select count(*) from FK_S_CPV"));
    przepisz(1, p.bezCPV);
    const qint64 id = kopia(p.id);
    ASSERT_NE(id, 0) << p.id;
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_CPV where ID_DOKUMENT = %1").arg(id)), p.pozycje);
    EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_S_CPV")), slownik + p.pozycje);
  }
  // The copied item points to a code row with the same code, dated 2024-01-01, under kind R dated
  // from 2024-01-01, and keeps the net amount.
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_CPV c join FK_S_CPV s on s.ID = c.ID_S_CPV join "
                                  "FK_S_CPV_RODZAJ r on r.ID = s.ID_RODZAJ where c.ID_DOKUMENT = %1 and s.KOD = '45000000' "
                                  "and s.DATA_POCZ = '2024-01-01' and s.DATA_KONC = '2024-01-01' and r.KOD = 'R' and "
                                  "r.DATA_POCZ = '2024-01-01' and c.KWOTA_NETTO = 81.3")
                       .arg(kopia(2502))),
            1);
}

TEST_F(MiedzyLatami, ADocumentThatFailsLeavesNothingAndTheSummaryCountsOnlyWhatWasStored) {
  zrodlo(2601, {{"2024-03-01", 100}});
  // The 2025 line of 2602 carries 666, which the trigger below rejects.
  zrodlo(2602, {{"2024-03-01", 100}, {"2025-03-01", 666}});
  // the second line of 2602 cannot be stored
  DB().execute(QStringLiteral("create exception KX_TEST_BLAD 'blad testowy'"));
  // The trigger raises KX_TEST_BLAD only on inserts of a decree line with amount 666.
  DB().execute(QStringLiteral("create trigger KX_TEST_BLAD_TRIG for FK_DEKRETACJA active before insert position 99 as "
                              "begin if (new.KWOTA = 666) then exception KX_TEST_BLAD; end"));
  const int dokumenty = liczba(QStringLiteral("select count(*) from FK_DOKUMENTY"));
  const int terminyPrzed = liczba(QStringLiteral("select count(*) from FK_TERMINY"));

  // This first answer goes to the error box. przepisz queues a second one for the summary.
  boxes.answer(gui::MsgButton::Ok);  // the error box, then the summary
  const QString podsumowanie = przepisz(1);

  ASSERT_GE(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Błąd w trakcie przepisywania dokumentów według termiów.")));
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("D/2602"))) << boxes.shown()[0].text.toStdString();
  EXPECT_NE(kopia(2601), 0);
  EXPECT_EQ(kopia(2602), 0);
  // Only 2601's document and term remain, so nothing stored for 2602 before the failing line
  // survives.
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_DOKUMENTY")), dokumenty + 1);
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_TERMINY")), terminyPrzed + 1);
  // The failed source is not marked copied.
  EXPECT_TRUE(pole(2602, "CZY_PRZEPISANY").isNull());
  EXPECT_TRUE(podsumowanie.contains(QStringLiteral("Ilość dokumentów przepisanych: 1\r\n")));
}

// Sources marked copied but without a copy pointing to them are linked to a 2024 document of the
// same number. Duplicate numbers stop the whole linking.
TEST_F(MiedzyLatami, LinkingStopsOnNumberDuplicatesAndOtherwiseLinksTheSingleCandidate) {
  // sources of 2023 marked as copied, without a copy pointing to them
  zrodlo(2701, {{"2023-03-01", 10}});
  zrodlo(2702, {{"2023-03-01", 10}});
  DB().execute(QStringLiteral("update FK_DOKUMENTY set CZY_PRZEPISANY = 1 where ID in (2701, 2702)"));
  // 2711 carries 2701's number in 2024 and is the single candidate. 2712's number matches no
  // source.
  dokument({.id = 2711, .data = QStringLiteral("2024-01-01")});
  DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER = 'D/2701' where ID = 2711"));
  dokument({.id = 2712, .data = QStringLiteral("2024-02-01")});
  DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER = 'D/2702-bis' where ID = 2712"));
  // a duplicate: the same number twice in a year (under different parents, then made equal)
  dokument({.id = 2721, .data = QStringLiteral("2024-05-01"), .parent = 1001});
  dokument({.id = 2722, .data = QStringLiteral("2024-05-01")});
  DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER = 'D/2721' where ID = 2722"));
  DB().execute(QStringLiteral("alter trigger DOKUMENTY_NUMER_TRIGU inactive"));
  DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_PARENT = null where ID = 2721"));
  DB().execute(QStringLiteral("alter trigger DOKUMENTY_NUMER_TRIGU active"));

  TPrzepiszMiedzyLatamiDane dane(DB(), nullptr, 2023, 2024);
  // No is queued for the question whether to print the duplicates.
  boxes.answer(gui::MsgButton::No);
  // With duplicates present, linking returns false and 2711 stays unlinked.
  EXPECT_FALSE(dane.PowiazKopieDanych());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Znaleziono duplikaty numerów dokumentów w obrębie roku, JB i "
                                                  "kontrahenta.\r\nCzy wydrukować listę duplikatów?"));
  EXPECT_TRUE(pole(2711, "ID_ZRODLOWEGO").isNull());

  DB().execute(QStringLiteral("delete from FK_DOKUMENTY where ID = 2722"));
  boxes.clear();
  boxes.answer(gui::MsgButton::No);
  // After the duplicate is gone, linking succeeds and counts one linked and one unlinked source.
  EXPECT_TRUE(dane.PowiazKopieDanych());
  EXPECT_EQ(pole(2711, "ID_ZRODLOWEGO").toLongLong(), 2701);
  // A link found by number alone is flagged as uncertain.
  EXPECT_EQ(pole(2711, "CZY_ID_ZRODLOWEGO_NIEPEWNE").toString(), QStringLiteral("T"));
  EXPECT_TRUE(pole(2712, "ID_ZRODLOWEGO").isNull());
  EXPECT_EQ(dane.Powiazane, 1);
  EXPECT_EQ(dane.Niepowiazane, 1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The closing box offers to print the unlinked sources.
  EXPECT_TRUE(boxes.shown()[0].text.endsWith(QStringLiteral("Ilość dokumentów przyporządkowanych: 1\r\nIlość dokumentów "
                                                            "nie przyporządkowanych: 1\r\n\r\nCzy wydrukować listę "
                                                            "dokumentów nie przyporządkowanych?")));
}

TEST_F(MiedzyLatami, ThePrintsListTheDuplicatesAndTheUnlinkedSourcesWithTheirCandidates) {
  // The prints load their layouts from the reports directory of the source tree.
  dm().KatalogProgramu = kxtest::sourceDir() + QStringLiteral("/reports/");
  zrodlo(2801, {{"2023-03-01", 10}});
  DB().execute(QStringLiteral("update FK_DOKUMENTY set CZY_PRZEPISANY = 1 where ID = 2801"));
  dokument({.id = 2811, .data = QStringLiteral("2024-02-01")});
  DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER = 'D/2801-bis' where ID = 2811"));
  dokument({.id = 2821, .data = QStringLiteral("2024-05-01"), .parent = 1001});
  dokument({.id = 2822, .data = QStringLiteral("2024-05-01")});
  DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER = 'D/2821' where ID = 2822"));
  DB().execute(QStringLiteral("alter trigger DOKUMENTY_NUMER_TRIGU inactive"));
  DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_PARENT = null where ID = 2821"));
  DB().execute(QStringLiteral("alter trigger DOKUMENTY_NUMER_TRIGU active"));

  TPrzepiszMiedzyLatamiDane dane(DB(), nullptr, 2023, 2024);
  {
    report::Report r;
    dane.DrukujDuplikaty(r);
    const report::PreparedReport& p = r.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    // The duplicate print lists both documents numbered D/2821 with their unit code, contractor
    // and date, and a total of 2.
    EXPECT_EQ(p.texts(QStringLiteral("numer")), (QStringList{QStringLiteral("D/2821"), QStringLiteral("D/2821")}));
    EXPECT_EQ(p.texts(QStringLiteral("kodJB")), (QStringList{QStringLiteral("T-1"), QStringLiteral("T-1")}));
    EXPECT_EQ(p.texts(QStringLiteral("kontrahent")), (QStringList{QStringLiteral("Firma"), QStringLiteral("Firma")}));
    EXPECT_EQ(p.texts(QStringLiteral("data")), (QStringList{QStringLiteral("2024-05-01"), QStringLiteral("2024-05-01")}));
    EXPECT_EQ(p.texts(QStringLiteral("razem")), QStringList{QStringLiteral("Dokumentów: 2")});
  }
  {
    report::Report r;
    dane.DrukujNiepowiazane(r);
    const report::PreparedReport& p = r.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    // The unlinked print lists source D/2801 beside the 2024 document D/2801-bis with its date,
    // unit and contractor.
    EXPECT_EQ(p.texts(QStringLiteral("numer")), QStringList{QStringLiteral("D/2801")});
    EXPECT_EQ(p.texts(QStringLiteral("numerKopii")), QStringList{QStringLiteral("D/2801-bis")});
    EXPECT_EQ(p.texts(QStringLiteral("dataKopii")), QStringList{QStringLiteral("2024-02-01")});
    EXPECT_EQ(p.texts(QStringLiteral("jednostka")), QStringList{QStringLiteral("T-1 Szkoła 1")});
    EXPECT_EQ(p.texts(QStringLiteral("kontrahentKopii")), QStringList{QStringLiteral("Firma Firma sp. z o.o.")});
  }
}
