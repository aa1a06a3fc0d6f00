/*
 * Tests the booking lists the documents module opens on page 4 for annex 1004: QueryZaangazowanie,
 * QueryKsiegowanie and the year selector QueryRok. The fixture adds accounts 9001 and 9003, coded
 * 998 and 999, the ordinary 9002 coded 130, and a 2025 term on 1004. Helpers insert bookings of
 * amount 10, open the module on the annex and collect a dataset's IDs. Other tests cover the
 * refusal to change another version's booking, the account checks on post, the merge marks, and
 * the sums of CPV and sub-documents.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/sys/SilentAbort.h"

namespace {

using kxtest::DokumentyDbTest;

class Ksiegowania : public DokumentyDbTest {
 protected:
  void SetUp() override {
    DokumentyDbTest::SetUp();
    for (const char* s : {
             "insert into FK_S_PLAN_KONT (ID, ID_JB, KOD, KOD_FULL) values (9001, 501, '998', '998/600/60014/4300')",
             "insert into FK_S_PLAN_KONT (ID, ID_JB, KOD, KOD_FULL) values (9002, 501, '130', '130')",
             "insert into FK_S_PLAN_KONT (ID, ID_JB, KOD, KOD_FULL) values (9003, 501, '999', '999/600/60014/4300')",
             // the annex 1004 has a term in 2025 too, so the year selector offers 2024 and 2025
             "insert into FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) values (19004, 1004, '2025-02-01', 10)",
         })
      DB().execute(QString::fromUtf8(s));
  }
  // Inserts a booking of amount 10 dated 2024-05-02; a null QVariant for wn, ma or rok stores
  // NULL.
  void ksiegowanie(int id, int dokument, QVariant wn, QVariant ma, QVariant rok = 2024) {
    DB().execute(QStringLiteral("insert into FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_WN, ID_KONTA_MA, KWOTA, ROK, DATA_KSIE) "
                                "values (:ID, :D, :WN, :MA, 10, :ROK, '2024-05-02')"),
                 {{QStringLiteral("ID"), id},
                  {QStringLiteral("D"), dokument},
                  {QStringLiteral("WN"), wn},
                  {QStringLiteral("MA"), ma},
                  {QStringLiteral("ROK"), rok}});
  }
  // With 1004 current, page 4 opens the year selector and both lists for it; a failed locate is
  // recorded but the module is still returned.
  std::unique_ptr<TDataDokumenty> naAneksie() {
    auto m = modul();
    EXPECT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1004));
    m->OtworzStrone(4);
    return m;
  }
  // Walks the dataset from its first row, collecting each ID and leaving it at eof.
  static QSet<int> klucze(db::Dataset& d) {
    QSet<int> k;
    for (d.first(); !d.eof(); d.next()) k << d.fieldByName(QStringLiteral("ID")).asInteger();
    return k;
  }
};

}  // namespace

TEST_F(Ksiegowania, EachBookingShowsInItsListsByItsAccountsVersionAndYear) {
  struct Przypadek {
    const char* opis;
    int id, dokument;
    QVariant wn, ma, rok;
    bool zaangazowanie, ksiegowanie;
  } przypadki[] = {
      {"a commitment and an ordinary account: both lists", 501, 1004, 9001, 9002, 2024, true, true},
      {"two commitment accounts: the commitment list", 502, 1004, 9001, 9003, 2024, true, false},
      {"two ordinary accounts: the bookings", 503, 1004, 9002, 9002, 2024, false, true},
      {"one account empty: the commitment list", 504, 1004, QVariant(), 9001, 2024, true, false},
      {"without a year: shown in any year", 505, 1004, 9001, 9002, QVariant(), true, true},
      {"another year: hidden", 506, 1004, 9001, 9002, 2025, false, false},
      {"accounts missing from the chart count as ordinary", 507, 1004, 99998, 99999, 2024, false, true},
      {"the first version's booking: the chain's bookings only", 508, 1001, 9001, 9002, 2024, false, true},
  };
  QSet<int> zaangazowanie, ksiegowania;
  for (const Przypadek& p : przypadki) {
    ksiegowanie(p.id, p.dokument, p.wn, p.ma, p.rok);
    if (p.zaangazowanie) zaangazowanie << p.id;
    if (p.ksiegowanie) ksiegowania << p.id;
  }
  auto m = naAneksie();
  ASSERT_TRUE(m->QueryRok.isActive());
  // The terms give years 2024 and 2025, and the selector starts on 2024.
  EXPECT_EQ(m->QueryRok.recordCount(), 2);
  EXPECT_EQ(m->QueryRok.fieldByName(QStringLiteral("ROKB")).asString(), QStringLiteral("2024"));
  EXPECT_EQ(klucze(m->QueryZaangazowanie), zaangazowanie);
  EXPECT_EQ(klucze(m->QueryKsiegowanie), ksiegowania);
  // the year selector moves the lists
  m->QueryRok.next();
  EXPECT_EQ(klucze(m->QueryZaangazowanie), (QSet<int>{505, 506}));
  EXPECT_EQ(klucze(m->QueryKsiegowanie), (QSet<int>{505, 506}));
  // other pages close them
  m->OtworzStrone(0);
  EXPECT_FALSE(m->QueryZaangazowanie.isActive());
  EXPECT_FALSE(m->QueryKsiegowanie.isActive());
  EXPECT_FALSE(m->QueryRok.isActive());
}

TEST_F(Ksiegowania, ABookingOfAnotherVersionNeedsAStorno) {
  // 508 belongs to 1001, another version of the annex's chain; edit and remove each show the same
  // box and throw SilentAbort, so two Ok answers are queued, and the row stays.
  ksiegowanie(508, 1001, 9001, 9002);
  auto m = naAneksie();
  ASSERT_TRUE(m->QueryKsiegowanie.locate(QStringLiteral("ID"), 508));
  const QString tekst = QStringLiteral("To księgowanie dotyczy innej wersji bieżącego dokumentu.\nAby dokonać zmiany, należy dodać storno.");
  boxes.answer(gui::MsgButton::Ok);
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_THROW(m->QueryKsiegowanie.edit(), SilentAbort);
  EXPECT_THROW(m->QueryKsiegowanie.remove(), SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 2u);
  for (const gui::MessageRequest& r : boxes.shown()) {
    EXPECT_EQ(r.title, QStringLiteral("Zmiana księgowania"));
    EXPECT_EQ(r.text, tekst);
  }
  EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_KSIEGOWANIA where ID = 508")).toInt(), 1);
  // a new booking (the storno) goes on the current version, dated today, in the chosen year
  m->QueryKsiegowanie.append();
  m->QueryKsiegowanie.fieldByName(QStringLiteral("ID_KONTA_WN")).setValue(9002);
  m->QueryKsiegowanie.fieldByName(QStringLiteral("ID_KONTA_MA")).setValue(9001);
  m->QueryKsiegowanie.fieldByName(QStringLiteral("KWOTA")).setValue(-10.0);
  m->QueryKsiegowanie.post();
  EXPECT_EQ(DB().value(QStringLiteral("select ID_DOKUMENTY || '|' || ROK || '|' || iif(DATA_KSIE = current_date, 'T', 'N') from "
                                      "FK_KSIEGOWANIA where KWOTA = -10"))
                .toString(),
            QStringLiteral("1004|2024|T"));
  // The bookings list now holds 508 and the new row; the commitment list holds only the new row,
  // whose Ma side is 9001.
  EXPECT_EQ(m->QueryKsiegowanie.recordCount(), 2);
  EXPECT_EQ(m->QueryZaangazowanie.recordCount(), 1) << "both lists are refreshed";
}

TEST_F(Ksiegowania, APostNeedsTheAccountsItsListAsksFor) {
  const QString dwa = QStringLiteral("Każde księgowanie musi zostać dokonane na dwóch kontach:\n - na jednym koncie po stronie "
                                     "Wn,\n - na drugim koncie po stronie Ma.");
  const QString jedno = QStringLiteral("Księgowanie zaangażowania musi zostać dokonane na przynajmniej jednym koncie.");
  struct Przypadek {
    const char* opis;
    bool zaangazowanie;
    QVariant wn, ma, kwota;
    const QString* komunikat;  // nullptr: posted, or cancelled when nothing was given
    bool zapisane;
  } przypadki[] = {
      {"ordinary with one account", false, 9002, QVariant(), 5.0, &dwa, false},
      {"ordinary with both", false, 9002, 9002, 5.0, nullptr, true},
      {"commitment without accounts", true, QVariant(), QVariant(), 5.0, &jedno, false},
      {"commitment with one account", true, QVariant(), 9001, 5.0, nullptr, true},
      {"an empty row is dropped silently", false, QVariant(), QVariant(), QVariant(), nullptr, false},
  };
  auto m = naAneksie();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Each case starts from an empty table and a clean box log, reusing the same module and lists.
    DB().execute(QStringLiteral("delete from FK_KSIEGOWANIA"));
    boxes.clear();
    db::SqlQuery& q = p.zaangazowanie ? m->QueryZaangazowanie : m->QueryKsiegowanie;
    q.append();
    q.fieldByName(QStringLiteral("ID_KONTA_WN")).setValue(p.wn);
    q.fieldByName(QStringLiteral("ID_KONTA_MA")).setValue(p.ma);
    q.fieldByName(QStringLiteral("KWOTA")).setValue(p.kwota);
    if (p.komunikat) boxes.answer(gui::MsgButton::Ok);
    // The empty row has no message and is not stored: post still throws SilentAbort but shows no
    // box, and the row leaves edit.
    if (p.komunikat || !p.zapisane) {
      EXPECT_THROW(q.post(), SilentAbort);
    } else {
      q.post();
    }
    ASSERT_EQ(boxes.shown().size(), p.komunikat ? 1u : 0u);
    if (p.komunikat) {
      EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Nieprawidłowe księgowanie"));
      EXPECT_EQ(boxes.shown()[0].text, *p.komunikat);
      EXPECT_TRUE(q.isEditing()) << "the row stays in edit";
      q.cancel();
    } else {
      EXPECT_FALSE(q.isEditing());
    }
    EXPECT_EQ(DB().value(QStringLiteral("select count(*) from FK_KSIEGOWANIA")).toInt(), p.zapisane ? 1 : 0);
  }
}

TEST_F(Ksiegowania, MergeMarksFollowTheMergedRows) {
  auto m = modul();
  // Reads ID_SCALENIA_CRU of a document, giving -1 for NULL.
  const auto scalenie = [&](int id) { return DB().value(QStringLiteral("select coalesce(ID_SCALENIA_CRU, -1) from FK_DOKUMENTY where ID = %1").arg(id)).toInt(); };
  // nothing points to 1002: no mark
  m->OznaczUmoweScalajaca(1002);
  EXPECT_EQ(scalenie(1002), -1);
  EXPECT_FALSE(m->MaUmowyScalone(1002));
  // 1001's chain is merged into 1002: the mark is set, and the annex 1004 knows its merging contract
  DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_SCALENIA_CRU = 1002 where ID = 1001"));
  EXPECT_TRUE(m->MaUmowyScalone(1002));
  m->OznaczUmoweScalajaca(1002);
  EXPECT_EQ(scalenie(1002), 1002);
  // 1002 now carries the mark but 1001 has nothing pointing to it, while PierwotnyScalony reports
  // 1001's chain as merged.
  EXPECT_FALSE(m->MaUmowyScalone(1001));
  EXPECT_TRUE(m->PierwotnyScalony(1001));
  // The module's rows are refreshed so the located annex sees the new ID_SCALENIA_CRU values.
  m->OdswiezDokumenty();
  ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1004));
  EXPECT_TRUE(m->CzyScalony());
  EXPECT_EQ(m->IdUmowyScalajacej(), 1002);
  EXPECT_EQ(m->IdPierwotnyUmowyScalajacej(), 1002);
  EXPECT_FALSE(m->CzyUmowaScalajacaZatwierdzona()) << "the annex itself carries no mark";
  ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1003));
  EXPECT_FALSE(m->CzyScalony());
  EXPECT_EQ(m->IdUmowyScalajacej(), 0);
  // the mark stays while 1001 still points to it, and goes when nothing does
  m->OdznaczUmoweScalajaca(1002);
  EXPECT_EQ(scalenie(1002), 1002);
  DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_SCALENIA_CRU = null where ID = 1001"));
  m->OdznaczUmoweScalajaca(1002);
  EXPECT_EQ(scalenie(1002), -1);
}

TEST_F(Ksiegowania, SumsOfProcurementAndOfTheCountedVersionsOfSubDocuments) {
  auto m = modul();
  // With no FK_CPV rows the sum is an empty Currency; 80.5 and 19.254 then make 99.754, expected
  // as 99.75.
  EXPECT_EQ(m->SumaCPV(1001), Currency());
  DB().execute(QStringLiteral("insert into FK_CPV (ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO) values (1001, 1, 80.5)"));
  DB().execute(QStringLiteral("insert into FK_CPV (ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO) values (1001, 2, 19.254)"));
  EXPECT_EQ(m->SumaCPV(1001), Currency::fromDouble(99.75));
  // Steps run in order on the same data, each checking the running sum for 1001. 1003 alone gives
  // 200, and its version-1 annex 1010 replaces it with 250. A 2025 term of 40 leaves 250, and
  // version 2 with status 7 is skipped. A new sub-document of 0.125 makes 250.125, expected as
  // 250.13.
  struct Krok {
    const char* opis;
    std::function<void()> zmiana;
    double suma;
  } kroki[] = {
      {"the sub-document 1003 alone", [] {}, 200},
      {"its annex replaces it",
       [&] { dokument({.id = 1010, .typ = 12, .data = QStringLiteral("2024-06-01"), .parent = 1001, .pierwotny = 1003, .wersja = 1, .kwota = 250}); },
       250},
      {"a term of a later year does not count",
       [&] {
         DB().execute(QStringLiteral("insert into FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) values (19010, 1010, '2025-01-01', 40)"));
         DB().execute(QStringLiteral("insert into FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                                     "values (29010, 19010, '600', '60014', '430', '0', 0, 40)"));
       },
       250},
      {"a deleted newer version is skipped",
       [&] { dokument({.id = 1011, .typ = 12, .status = 7, .data = QStringLiteral("2024-07-01"), .parent = 1001, .pierwotny = 1003, .wersja = 2, .kwota = 999}); },
       250},
      {"a second sub-document adds",
       [&] { dokument({.id = 1012, .typ = 12, .data = QStringLiteral("2024-08-01"), .parent = 1001, .kwota = 0.125}); },
       250.13},
  };
  for (const Krok& k : kroki) {
    SCOPED_TRACE(k.opis);
    k.zmiana();
    EXPECT_EQ(m->SumaPoddokumentow(1001), Currency::fromDouble(k.suma));
  }
}
