/*
 * Tests how commitment documents are inserted into a test database. It covers an annex made by
 * TDokumentuAneks from document 3003 and a plain sub-document made through the base
 * TDokumentInsert steps only. The fixture seeds a three-version chain whose last version is the
 * annex source, and termin adds terms to it with accounting lines and funding sources. Each test
 * runs Wykonaj and reads the written rows back through w and ile. The checks cover the annex
 * number and date, the rounding of copied amounts, the mail-book number, and that a refusal or
 * failure leaves no row and no open transaction.
 */
#include <gtest/gtest.h>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "zaangazowanie/documents/WstawianieDokumentu.h"

namespace {

using kxtest::DokumentyDbTest;

// A new sub-document of 1001 of type 12 in unit 501, through the base steps only.
class NowyPoddokument : public TDokumentInsert {
 public:
  using TDokumentInsert::TDokumentInsert;
  // Holds the id drawn in UstawParametry, so a test can check that Wykonaj returns the very id
  // that was inserted.
  qint64 id = 0;

 protected:
  void UstawParametry() override {
    // ID_PIERWOTNY is set to the new id itself, which makes the document the first of its own
    // chain. No number, date or contractor is given here, so the base steps must supply those.
    id = NoweId();
    parametry_.insert(QStringLiteral("ID"), id);
    parametry_.insert(QStringLiteral("ID_PIERWOTNY"), id);
    parametry_.insert(QStringLiteral("ID_S_DOKUMENTY"), 12);
    parametry_.insert(QStringLiteral("ID_JB"), 501);
    parametry_.insert(QStringLiteral("ID_PARENT"), 1001);
  }
};

class WstawianieDokumentu : public DokumentyDbTest {
 protected:
  void SetUp() override {
    DokumentyDbTest::SetUp();
    // Gives the rights an annex needs, with both flags true and the ZaDok code; the failure test
    // calls prawa again per case with other arguments.
    prawa(true, true, {QStringLiteral("ZaDok")});
    // a chain numbered U1/FV/5 with versions 1 to 3 of 2024; the last one is the source
    dokument({.id = 3001, .data = QStringLiteral("2024-02-01"), .kwota = 100});
    dokument({.id = 3002, .data = QStringLiteral("2024-03-01"), .pierwotny = 3001, .wersja = 2, .kwota = 100});
    dokument({.id = 3003, .data = QStringLiteral("2024-04-01"), .parent = 1001, .pierwotny = 3001, .wersja = 3});
    // Only the first version carries a number. The annex number is built from it and not from
    // 3003: U1/FV/5 plus /4 for version 4.
    DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER = 'U1/FV/5' where ID = 3001"));
    // Description, decision and value are set on the source only, so the annex checks can tell
    // that they are copied from 3003 and not from the first version.
    DB().execute(QStringLiteral("update FK_DOKUMENTY set OPIS = 'Opis aneksu', ID_DECYD = 7, WARTOSC = 12.5 where ID = 3003"));
  }
  // A term of 3003 with its lines (amount, sources of each line as source id -> amount).
  void termin(int id, const QString& data, QVariant kwota, const QList<std::pair<double, QList<std::pair<int, double>>>>& linie) {
    // Each term always goes to document 3003, with the stored total kwota taken as given, even
    // when it differs from the sum of its lines.
    DB().execute(QStringLiteral("insert into FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) values (:ID, 3003, :T, :K)"),
                 {{QStringLiteral("ID"), id}, {QStringLiteral("T"), QDate::fromString(data, Qt::ISODate)}, {QStringLiteral("K"), kwota}});
    int n = 0;
    for (const auto& [kwotaLinii, zrodla] : linie) {
      const int idLinii = id * 10 + n++;
      DB().execute(QStringLiteral("insert into FK_DEKRETACJA (ID, ID_TERMINY, DZIAL, ROZDZIAL, PAR, PAR4, ID_ZADANIA, KWOTA) "
                                  "values (:ID, :T, '600', '60014', '430', :P4, 0, :K)"),
                   {{QStringLiteral("ID"), idLinii}, {QStringLiteral("T"), id}, {QStringLiteral("P4"), QString::number(n)},
                    {QStringLiteral("K"), kwotaLinii}});
      // An empty source list inserts no FK_ZR_FIN row, which gives a line without sources.
      for (const auto& [zr, k] : zrodla)
        DB().execute(QStringLiteral("insert into FK_ZR_FIN (ID_DEKRETACJA, ID_ZR_FIN, KWOTA) values (:D, :Z, :K)"),
                     {{QStringLiteral("D"), idLinii}, {QStringLiteral("Z"), zr}, {QStringLiteral("K"), k}});
    }
  }
  // Returns the first column of sql with :ID bound to id.
  QVariant w(const QString& sql, qint64 id) { return DB().value(sql, {{QStringLiteral("ID"), id}}); }
  int ile(const QString& sql) { return DB().value(sql).toInt(); }
};

}  // namespace

TEST_F(WstawianieDokumentu, TheAnnexIsTheNextVersionNumberedAfterTheFirst) {
  struct Przypadek {
    const char* opis;
    const char* zajety;  // a number another document of the unit and year holds
    QDate dzisiaj;
    const char* numer;
    QDate data;
  } przypadki[] = {
      {"free number, a source of an earlier year: 31 December of it", nullptr, QDate(2026, 5, 4), "U1/FV/5/4",
       QDate(2024, 12, 31)},
      {"the number taken: the next counter", "U1/FV/5/4", QDate(2026, 5, 4), "U1/FV/5/5", QDate(2024, 12, 31)},
      {"a source of the current year: today", nullptr, QDate(2024, 6, 7), "U1/FV/5/4", QDate(2024, 6, 7)},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Removes the number holder 3090 and any document from ID 3100 up, so a case does not see the
    // previous case's holder.
    DB().execute(QStringLiteral("delete from FK_DOKUMENTY where ID >= 3100 or ID = 3090"));
    if (p.zajety) {
      // The holder is dated 2024 like the chain, so it occupies the number in the same unit and
      // year and forces the annex counter on to the next value.
      dokument({.id = 3090, .data = QStringLiteral("2024-01-20")});
      DB().execute(QStringLiteral("update FK_DOKUMENTY set NUMER = :N where ID = 3090"), {{QStringLiteral("N"), QString::fromUtf8(p.zajety)}});
    }
    TDokumentuAneks aneks(DB(), 3003);
    // Dzisiaj fixes the current date. With today 2026-05-04 and the source dated 2024-04-01, the
    // annex gets 2024-12-31; today 2024-06-07 falls in the source year and is taken as it is.
    aneks.Dzisiaj = p.dzisiaj;
    const qint64 id = aneks.Wykonaj();
    ASSERT_GT(id, 0);
    // Three versions exist, so the annex is version 4 in every case.
    EXPECT_EQ(aneks.Wersja(), 4);
    EXPECT_EQ(w(QStringLiteral("select NUMER from FK_DOKUMENTY where ID = :ID"), id).toString(), QString::fromUtf8(p.numer));
    EXPECT_EQ(w(QStringLiteral("select DATA_DOK from FK_DOKUMENTY where ID = :ID"), id).toDate(), p.data);
    // Chain, parent, decision and value come from 3003, while the status starts again at 0.
    EXPECT_EQ(w(QStringLiteral("select WERSJA || '|' || ID_PIERWOTNY || '|' || STATUS || '|' || ID_PARENT || '|' || "
                               "ID_KONTRAHENCI || '|' || ID_DECYD || '|' || cast(WARTOSC as decimal(18,2)) from FK_DOKUMENTY where ID = :ID"),
                id)
                  .toString(),
              QStringLiteral("4|3001|0|1001|601|7|12.50"));
    EXPECT_EQ(w(QStringLiteral("select OPIS from FK_DOKUMENTY where ID = :ID"), id).toString(), QStringLiteral("Opis aneksu"));
    // its first status, by the logged user
    EXPECT_EQ(w(QStringLiteral("select ID_S_STATUSY || '/' || ID_UZYTKOWNIK from FK_STATUSY where ID_DOKUMENTY = :ID"), id)
                  .toString(),
              QStringLiteral("0/%1").arg(idUzytkownika));
    // Deleting the annex and its status row lets the next case produce version 4 again and frees
    // U1/FV/5/4.
    DB().execute(QStringLiteral("delete from FK_STATUSY where ID_DOKUMENTY = :ID"), {{QStringLiteral("ID"), id}});
    DB().execute(QStringLiteral("delete from FK_DOKUMENTY where ID = :ID"), {{QStringLiteral("ID"), id}});
  }
}

TEST_F(WstawianieDokumentu, CopiesAndAmountsAreTheSumsOfTheCopiedLinesToTheGrosz) {
  // stored totals that are wrong on purpose; a term without lines; a line without sources
  termin(4001, QStringLiteral("2024-04-01"), 999.99, {{10.333, {{1, 6.0}, {2, 4.333}}}, {10.333, {}}});
  // Term 4002 stores a total of 50 but has no lines, so the copied term's total comes out null
  // instead of 50.
  termin(4002, QStringLiteral("2025-01-15"), 50, {});
  // The single line of 0.125 rounds up to 0.13 on the copied term.
  termin(4003, QStringLiteral("2025-06-30"), 1, {{0.125, {{3, 0.125}}}});
  DB().execute(QStringLiteral("insert into FK_POZYCJE (ID_DOKUMENTY, ID_S_POZYCJE, VAL_STR, VAL_INT) values (3003, 55, 'pole', 3)"));
  DB().execute(QStringLiteral("insert into FK_CPV (ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO, OPIS, KATEGORIA) values (3003, 66, 80.5, 'roboty', 2)"));
  // With the mail-book setting off, the annex gets no KSIAZKA_POD, which the last check confirms.
  ustawienia->KsiazkaPodawcza = false;
  TDokumentuAneks aneks(DB(), 3003);
  const qint64 id = aneks.Wykonaj();
  ASSERT_GT(id, 0);
  // terms in the source's order with their sums: 20.666 → 20.67, none → null, 0.125 → 0.13
  EXPECT_EQ(w(QStringLiteral("select list(coalesce(cast(cast(KWOTA as decimal(18,4)) as varchar(20)), 'null'), ' ') from (select KWOTA from "
                             "FK_TERMINY where ID_DOKUMENTY = :ID order by TERMIN)"),
              id)
                .toString(),
            QStringLiteral("20.6700 null 0.1300"));
  // The document total is the rounded sum of all copied lines, 10.333 + 10.333 + 0.125 = 20.791 →
  // 20.79. The sum of the rounded terms would give 20.80.
  EXPECT_DOUBLE_EQ(w(QStringLiteral("select KWOTA from FK_DOKUMENTY where ID = :ID"), id).toDouble(), 20.79);
  // Three lines were seeded, two under term 4001 and one under 4003.
  EXPECT_EQ(w(QStringLiteral("select count(*) from FK_DEKRETACJA d join FK_TERMINY t on t.ID = d.ID_TERMINY where "
                             "t.ID_DOKUMENTY = :ID and d.DZIAL = '600' and d.PAR = '430'"),
              id)
                .toInt(),
            3);
  // the sources go with their line only
  EXPECT_EQ(w(QStringLiteral("select list(z.ID_ZR_FIN || ':' || cast(z.KWOTA as decimal(18,3)) || '@' || cast(d.KWOTA as decimal(18,3)), ' ') from (select z.* from FK_ZR_FIN z order by z.ID_ZR_FIN) z "
                             "join FK_DEKRETACJA d on d.ID = z.ID_DEKRETACJA join FK_TERMINY t on t.ID = d.ID_TERMINY "
                             "where t.ID_DOKUMENTY = :ID"),
              id)
                .toString(),
            QStringLiteral("1:6.000@10.333 2:4.333@10.333 3:0.125@0.125"));
  // Document items and procurement rows are copied field by field onto the annex.
  EXPECT_EQ(w(QStringLiteral("select VAL_STR || VAL_INT || ID_S_POZYCJE from FK_POZYCJE where ID_DOKUMENTY = :ID"), id).toString(),
            QStringLiteral("pole355"));
  EXPECT_EQ(w(QStringLiteral("select ID_S_CPV || '|' || cast(KWOTA_NETTO as decimal(18,2)) || '|' || OPIS || '|' || KATEGORIA from FK_CPV where ID_DOKUMENT = :ID"), id)
                .toString(),
            QStringLiteral("66|80.50|roboty|2"));
  // the source is untouched
  EXPECT_DOUBLE_EQ(DB().value(QStringLiteral("select KWOTA from FK_TERMINY where ID = 4001")).toDouble(), 999.99);
  EXPECT_TRUE(w(QStringLiteral("select KSIAZKA_POD from FK_DOKUMENTY where ID = :ID"), id).isNull());
}

// NowyPoddokument supplies only ids, type, unit and parent, so everything else checked here comes
// from the base insert.
TEST_F(WstawianieDokumentu, ANewDocumentTakesTheSuperiorsContractorAndTheUnitAndTypeNumber) {
  NowyPoddokument nowy(DB());
  // Fixes the date that becomes DATA_DOK.
  nowy.Dzisiaj = QDate(2024, 9, 2);
  const qint64 id = nowy.Wykonaj();
  ASSERT_EQ(id, nowy.id);
  // The number is built from the unit and the type with counter 1, as the first such document. The
  // version is 1, and the contractor 601 is taken from superior 1001.
  EXPECT_EQ(w(QStringLiteral("select NUMER || '|' || WERSJA || '|' || STATUS || '|' || DATA_DOK || '|' || ID_KONTRAHENCI || "
                             "'|' || ID_PARENT from FK_DOKUMENTY where ID = :ID"),
              id)
                .toString(),
            QStringLiteral("T-1/ZB/1|1|0|2024-09-02|601|1001"));
  // Exactly one status row, of status 0, is written for the new document.
  EXPECT_EQ(w(QStringLiteral("select count(*) from FK_STATUSY where ID_DOKUMENTY = :ID and ID_S_STATUSY = 0"), id).toInt(), 1);
}

TEST_F(WstawianieDokumentu, TheMailBookNumberFollowsTheSetting) {
  ustawienia->KsiazkaPodawcza = true;
  // gen_id with step 0 reads the generator without advancing it, so the annex is expected to draw
  // the value one above.
  const qint64 nastepny = DB().value(QStringLiteral("select gen_id(GEN_ZANG_KSIA, 0) from RDB$DATABASE")).toLongLong() + 1;
  TDokumentuAneks aneks(DB(), 3003);
  const qint64 id = aneks.Wykonaj();
  EXPECT_EQ(w(QStringLiteral("select KSIAZKA_POD from FK_DOKUMENTY where ID = :ID"), id).toString(), QString::number(nastepny));
}

TEST_F(WstawianieDokumentu, AFailureOrAMissingRightLeavesNothing) {
  // A term with a funded line gives the rollback checks a term and a source to lose.
  termin(4001, QStringLiteral("2024-04-01"), 10, {{10, {{1, 10}}}});
  // A procurement row on 3003 makes the copy go as far as the FK_CPV step.
  DB().execute(QStringLiteral("insert into FK_CPV (ID_DOKUMENT, ID_S_CPV, KWOTA_NETTO) values (3003, 66, 80.5)"));
  struct Przypadek {
    const char* opis;
    QStringList kody;
    bool zapisJednostki;
    bool odmowaCpv;  // the procurement copy fails, the last step of the copy
  } przypadki[] = {
      {"the procurement copy fails", {QStringLiteral("ZaDok")}, true, true},
      {"no write right for documents", {QStringLiteral("ZaDokSo")}, true, false},
      {"no write right in the unit", {QStringLiteral("ZaDok")}, false, false},
  };
  // Counts are taken once before all cases; every case must leave them unchanged.
  const int dokumentow = ile(QStringLiteral("select count(*) from FK_DOKUMENTY"));
  const int terminow = ile(QStringLiteral("select count(*) from FK_TERMINY"));
  const int statusow = ile(QStringLiteral("select count(*) from FK_STATUSY"));
  const int zrodel = ile(QStringLiteral("select count(*) from FK_ZR_FIN"));
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Rights are set anew per case: ZaDokSo in place of ZaDok, or no unit write, makes Wykonaj
    // refuse.
    prawa(true, p.zapisJednostki, p.kody);
    if (p.odmowaCpv) {
      DB().execute(QStringLiteral("create exception TEST_ODMOWA 'odmowa'"));
      // The trigger refuses FK_CPV inserts for any document other than 3003, which means the
      // annex's copied rows. By then the annex document, its terms, lines and sources are already
      // written and must be taken back.
      DB().execute(QStringLiteral("create trigger TEST_ODMOWA_CPV for FK_CPV before insert as begin "
                                  "if (new.ID_DOKUMENT <> 3003) then exception TEST_ODMOWA; end"));
    }
    TDokumentuAneks aneks(DB(), 3003);
    EXPECT_ANY_THROW(aneks.Wykonaj());
    // Dropped before the checks, so later cases fail only on rights.
    if (p.odmowaCpv) DB().execute(QStringLiteral("drop trigger TEST_ODMOWA_CPV"));
    EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_DOKUMENTY")), dokumentow);
    EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_TERMINY")), terminow);
    EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_STATUSY")), statusow);
    EXPECT_EQ(ile(QStringLiteral("select count(*) from FK_ZR_FIN")), zrodel);
    // autoCommit being on again shows that the annex's transaction was ended after the throw, not
    // left open.
    EXPECT_TRUE(DB().autoCommit());
  }
}
