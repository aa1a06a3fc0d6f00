// Generating a document's commitment and bookings and the analytic accounts its lines need.
#include <gtest/gtest.h>

#include "KsiegowaniePomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/sys/AppError.h"
#include "zaangazowanie/documents/Generowanie.h"
#include "zaangazowanie/documents/Ksiegowanie.h"

namespace kxtest {
namespace {

class GenerowanieZaangazowania : public KsiegowanieDbTest {
 protected:
  // Lists KOD_FULL of unit 501's accounts whose code starts with the given code and a slash,
  // sorted; the given account itself, e.g. "998", is not included.
  QStringList kontaPod(const QString& kod) {
    db::Statement st(DB(), QStringLiteral("select KOD_FULL from FK_S_PLAN_KONT where ID_JB = 501 and KOD_FULL starting "
                                          "with :K order by KOD_FULL"));
    st.setParam(QStringLiteral("K"), kod + QLatin1Char('/'));
    st.execute();
    QStringList w;
    while (st.next()) w << st.value(0).toString();
    return w;
  }
};

TEST_F(GenerowanieZaangazowania, EachLineOnTheAccountOfItsTermsYear) {
  // a realisation ("Wn") dated 2024 with terms in 2024 and 2025 and an EU digit
  dokumentZLiniami(5001, 14, QStringLiteral("2024-03-15"),
                   {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 0, 100},
                    {QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 0, 20},
                    {QStringLiteral("2025-01-31"), QStringLiteral("801/80101/4210"), 0, 30},
                    {QStringLiteral("2025-01-31"), QStringLiteral("801/80101/4217"), 0, 4}});
  // a booking between two other accounts is not the commitment's
  DB().execute(QStringLiteral("INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, KOD_FULL, POZIOM) VALUES (3101, 501, '201', '201', 1)"));
  // This booking between two 201 accounts belongs to 5001 but not to its commitment; it must
  // survive both generation runs and the removal.
  DB().execute(QStringLiteral("INSERT INTO FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_WN, ID_KONTA_MA, KWOTA, ROK) "
                              "VALUES (0, 5001, 3101, 3101, 7, 2024)"));
  // Each row reads Wn code, Ma code, amount and year. The 4210 lines go on 998 for 2024 terms and
  // 999 for the 2025 term, the 4217 line on 984. The two 2024 lines of 100 and 20 stay separate
  // rows rather than summed.
  const QStringList oczekiwane{QStringLiteral("201|201|7.00|2024"), QStringLiteral("984||4.00|2025"),
                               QStringLiteral("998||100.00|2024"), QStringLiteral("998||20.00|2024"),
                               QStringLiteral("999||30.00|2025")};
  // A second run must give the same rows, so generation replaces the earlier commitment rather
  // than adding to it.
  for (int raz = 1; raz <= 2; ++raz) {
    SCOPED_TRACE(raz);
    EXPECT_TRUE(Generowanie::GenerujZaangazowanie(DB(), 5001));
    EXPECT_EQ(ksiegowania(5001), oczekiwane);
  }
  // The 2025 booking keeps the document date 2024-03-15 as DATA_KSIE; only ROK follows the term.
  EXPECT_EQ(DB().value(QStringLiteral("select DATA_KSIE from FK_KSIEGOWANIA where ID_DOKUMENTY = 5001 and ID_KONTA_MA is null "
                                      "and ROK = 2025 and KWOTA = 30"))
                .toDate(),
            QDate(2024, 3, 15));
  // the cancellation takes the commitment away and keeps the other booking
  Generowanie::UsunZaangazowanie(DB(), 5001);
  EXPECT_EQ(ksiegowania(5001), QStringList{QStringLiteral("201|201|7.00|2024")});
}

TEST_F(GenerowanieZaangazowania, AnAnalyticAccountOfTheLineIsTakenBeforeTheSynthetic) {
  // Line one belongs to task 4001, line two to no task. With false, the 998 tree gains only the
  // two leaf accounts, not their parents: one ending in "ZAD1" and one ending in an empty segment.
  dokumentZLiniami(5101, 11, QStringLiteral("2024-03-15"),
                   {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 4001, 10},
                    {QStringLiteral("2024-06-30"), QStringLiteral("852/85203/4300"), 0, 5}});
  Generowanie::UtworzKontaKlasyfikacji(DB(), 5101, false);
  EXPECT_EQ(kontaPod(QStringLiteral("998")),
            (QStringList{QStringLiteral("998/801/80101/4210/ZAD1"), QStringLiteral("998/852/85203/4300/")}));
  // Each line's amount then books on the leaf created for it, with the Ma side empty.
  EXPECT_TRUE(Generowanie::GenerujZaangazowanie(DB(), 5101));
  EXPECT_EQ(ksiegowania(5101), (QStringList{QStringLiteral("|998/801/80101/4210/ZAD1|10.00|2024"),
                                            QStringLiteral("|998/852/85203/4300/|5.00|2024")}));
  // the deepest fitting account; a line of a task needs an account of that task
  DB().execute(QStringLiteral("update FK_S_PLAN_KONT set ID_KONTRAHENCI = 601 where KOD_FULL = '998/852/85203/4300/'"));
  // Each case asks KontoDlaKlasyfikacji, for unit 501 under 998, for a classification, task and
  // contractor, and names the expected KOD_FULL. "" means no account. Task 4001 gets its own leaf,
  // task 4002 gets nothing, and 4220 without a task falls back to 998. After the update above, the
  // 4300 leaf belongs to contractor 601, so contractor 602 falls back to 998.
  const struct {
    const char* nazwa;
    const char* klasyfikacja;
    qint64 zadanie;
    qint64 kontrahent;
    const char* konto;
  } przypadki[] = {{"the line's own", "801/80101/4210", 4001, 602, "998/801/80101/4210/ZAD1"},
                   {"another task: none", "801/80101/4210", 4002, 601, ""},
                   {"another paragraph without a task: the synthetic", "801/80101/4220", 0, 601, "998"},
                   {"the contractor's account", "852/85203/4300", 0, 601, "998/852/85203/4300/"},
                   {"another contractor: the synthetic", "852/85203/4300", 0, 602, "998"}};
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    const QStringList k = QString::fromLatin1(p.klasyfikacja).split(QLatin1Char('/'));
    // The third segment is split into its first three characters and the rest, e.g. "4210" is
    // passed as "421" and "0".
    const qint64 id = KontaZaangazowania::KontoDlaKlasyfikacji(DB(), 501, k[0], k[1], k[2].left(3), k[2].mid(3), p.zadanie,
                                                               p.kontrahent, QStringLiteral("998"));
    // An ID that matches no account gives no value, whose text is "", so it meets the "none" case.
    EXPECT_EQ(DB().value(QStringLiteral("select KOD_FULL from FK_S_PLAN_KONT where ID = :ID"), {{QStringLiteral("ID"), id}})
                  .toString(),
              QString::fromLatin1(p.konto));
  }
}

TEST_F(GenerowanieZaangazowania, TheTreeHoldsEveryValueTheLinesUse) {
  // The classification tables get every section, chapter and paragraph the two lines use, valid
  // over a wide date range; "900" and "90001" are extra and no account is expected for them.
  for (const char* d : {"801", "852", "900"})
    DB().execute(QStringLiteral("insert into S_DZIAL (DZIAL, NAZWA, DPOCZ, DKON) values (:D, :D, '2001-01-01', '2080-12-31')"),
                 {{QStringLiteral("D"), QString::fromLatin1(d)}});
  for (const char* r : {"80101", "85203", "90001"})
    DB().execute(QStringLiteral("insert into S_ROZDZ (DZIAL, ROZDZIAL, NAZWA, DPOCZ, DKON) values (:D, :R, :R, "
                                "'2001-01-01', '2080-12-31')"),
                 {{QStringLiteral("D"), QString::fromLatin1(r).left(3)}, {QStringLiteral("R"), QString::fromLatin1(r)}});
  for (const char* p : {"421", "430"})
    DB().execute(QStringLiteral("insert into S_PARW (PAR, NAZWA, DPOCZ, DKON) values (:P, :P, '2001-01-01', '2080-12-31')"),
                 {{QStringLiteral("P"), QString::fromLatin1(p)}});
  // The value '0' is made to exist in S_PARD4 without failing if it is already there.
  DB().execute(QStringLiteral("update or insert into S_PARD4 (PAR4, NAZWA) values ('0', '0') matching (PAR4)"));
  // two lines of different sections, chapters, paragraphs and tasks
  dokumentZLiniami(5201, 11, QStringLiteral("2024-03-15"),
                   {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 4001, 10},
                    {QStringLiteral("2025-06-30"), QStringLiteral("852/85203/4300"), 0, 5}});
  // With true the whole path is built under 998: section, chapter, paragraph and the task leaf.
  // 999 gets as many accounts, and 983 holds at least the 4300 path.
  Generowanie::UtworzKontaKlasyfikacji(DB(), 5201, true);
  const QStringList drzewo{QStringLiteral("998/801"), QStringLiteral("998/801/80101"), QStringLiteral("998/801/80101/4210"),
                           QStringLiteral("998/801/80101/4210/ZAD1"), QStringLiteral("998/852"),
                           QStringLiteral("998/852/85203"), QStringLiteral("998/852/85203/4300")};
  // No trailing-slash leaf like "998/852/85203/4300/" appears here, unlike the run with false; a
  // line without a task ends at its paragraph.
  EXPECT_EQ(kontaPod(QStringLiteral("998")), drzewo);
  EXPECT_EQ(kontaPod(QStringLiteral("999")).size(), drzewo.size());
  EXPECT_TRUE(kontaPod(QStringLiteral("983")).contains(QStringLiteral("983/852/85203/4300")));
}

TEST_F(GenerowanieZaangazowania, WhatGeneratesNothing) {
  // Type 16 yields false and writes no bookings.
  dokumentZLiniami(5301, 16, QStringLiteral("2024-03-15"), {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 0, 1}});
  EXPECT_FALSE(Generowanie::GenerujZaangazowanie(DB(), 5301));
  EXPECT_TRUE(ksiegowania(5301).isEmpty());

  // no account of the unit: refused, the old rows stay
  dokument({.id = 5302, .typ = 14, .data = QStringLiteral("2024-03-15"), .jb = 502, .kwota = 100});
  // An earlier commitment row of 5302 on 3003 must survive the refused run; afterwards the table
  // must hold no row with both accounts empty.
  DB().execute(QStringLiteral("INSERT INTO FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_WN, KWOTA, ROK) VALUES (0, 5302, 3003, 9, 2024)"));
  prawa(true, true, {QStringLiteral("ZaDok")}, true);
  try {
    Generowanie::GenerujZaangazowanie(DB(), 5302);
    ADD_FAILURE() << "generated";
  } catch (const AppError& e) {
    // Only the start of the message is compared: unit, account 998 and the line's classification.
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("W planie kont jednostki T-2 nie ma konta 998 dla klasyfikacji "
                                                      "600/60014/4300.")))
        << e.message().toStdString();
  }
  EXPECT_EQ(ksiegowania(5302), QStringList{QStringLiteral("998||9.00|2024")});
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_KSIEGOWANIA where coalesce(ID_KONTA_WN, 0) = 0 and "
                                  "coalesce(ID_KONTA_MA, 0) = 0")),
            0);

  // without the right to write documents
  prawa(true, true, {QStringLiteral("ZaDokSzm")});
  dokumentZLiniami(5303, 14, QStringLiteral("2024-03-15"), {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 0, 1}});
  // With only "ZaDokSzm" granted, generation for 5303 throws AppError and writes nothing.
  EXPECT_THROW(Generowanie::GenerujZaangazowanie(DB(), 5303), AppError);
  EXPECT_TRUE(ksiegowania(5303).isEmpty());
}

TEST_F(GenerowanieZaangazowania, BookingsByTheTypesSchemeGetTheTermsYear) {
  DB().execute(QStringLiteral("INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, KOD_FULL, POZIOM) VALUES (3101, 501, '130', '130', 1)"));
  DB().execute(QStringLiteral("INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, KOD_FULL, POZIOM) VALUES (3102, 501, '201', '201', 1)"));
  // Type 14 gets two scheme rows, 201 against 130 and 999 against 999; the expected bookings hold
  // only the 201|130 pair, one row per line with its amount and term year.
  DB().execute(QStringLiteral("INSERT INTO FK_SCHEMATY_KSIEGOWANIA (ID, ID_S_DOKUMENTY, KONTO_WN, KONTO_MA) VALUES (0, 14, '201', '130')"));
  DB().execute(QStringLiteral("INSERT INTO FK_SCHEMATY_KSIEGOWANIA (ID, ID_S_DOKUMENTY, KONTO_WN, KONTO_MA) VALUES (0, 14, '999', '999')"));
  dokumentZLiniami(5401, 14, QStringLiteral("2024-03-15"),
                   {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 0, 12},
                    {QStringLiteral("2025-06-30"), QStringLiteral("801/80101/4210"), 0, 3}});
  // The commitment comes first; two runs of GenerujKsiegowanie must keep its 998 and 999 rows and
  // not duplicate the 201|130 rows.
  ASSERT_TRUE(Generowanie::GenerujZaangazowanie(DB(), 5401));
  for (int raz = 1; raz <= 2; ++raz) {
    SCOPED_TRACE(raz);
    EXPECT_TRUE(Generowanie::GenerujKsiegowanie(DB(), 5401));
    EXPECT_EQ(ksiegowania(5401), (QStringList{QStringLiteral("201|130|12.00|2024"), QStringLiteral("201|130|3.00|2025"),
                                              QStringLiteral("998||12.00|2024"), QStringLiteral("999||3.00|2025")}));
  }
  // a type without a scheme: its box, nothing changes
  dokumentZLiniami(5402, 13, QStringLiteral("2024-03-15"), {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 0, 1}});
  // Type 13 has no scheme: one box titled "Brak schematu księgowania", answered Ok in advance, and
  // a false result.
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(Generowanie::GenerujKsiegowanie(DB(), 5402));
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown().back().title, QStringLiteral("Brak schematu księgowania"));
  EXPECT_TRUE(ksiegowania(5402).isEmpty());
}

// The approval through the facade: the accounts of the lines, then the commitment on them, with
// the status; a commitment that cannot be written stops the approval whole.
TEST_F(GenerowanieZaangazowania, ClosingInTheWindowGeneratesTheCommitment) {
  ustawienia->StrukturaPlanuKont = 1;
  prawa(true, true, {QStringLiteral("ZaDok"), QStringLiteral("ZaDokSzm")});
  dokumentZLiniami(5501, 11, QStringLiteral("2024-03-15"), {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 4001, 8}});
  dokumentZLiniami(5502, 11, QStringLiteral("2024-03-15"), {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4220"), 0, 2}});
  // Both documents start at STATUS 1, so ZmienStatus(2) moves the current one to 2.
  DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 1 where ID in (5501, 5502)"));
  auto m = modul(QStringLiteral("00"));
  OknoDokumentowTestowe okno;
  // The facade is built on the module before UstawStatusy and OtworzDokumenty; the Yes queued
  // below answers the box ZmienStatus is expected to show.
  TDokumenty f(okno, *m, DB());
  m->UstawStatusy();
  m->OtworzDokumenty();
  ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 5501));
  boxes.answer(gui::MsgButton::Yes);
  m->ZmienStatus(2);
  EXPECT_EQ(liczba(QStringLiteral("select STATUS from FK_DOKUMENTY where ID = 5501")), 2);
  // The line's task 4001 leads to the ZAD1 leaf under 998, with the Ma side empty.
  EXPECT_EQ(ksiegowania(5501), QStringList{QStringLiteral("|998/801/80101/4210/ZAD1|8.00|2024")});

  // the unit's commitment accounts gone: the approval is refused with nothing written
  DB().execute(QStringLiteral("delete from FK_S_PLAN_KONT where KOD_FULL starting with '99'"));
  ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 5502));
  boxes.answer(gui::MsgButton::Yes);
  // With every account starting with "99" deleted, the approval throws and leaves STATUS 1, no
  // FK_STATUSY row and no bookings, and the connection is back in autoCommit mode.
  EXPECT_THROW(m->ZmienStatus(2), AppError);
  EXPECT_EQ(liczba(QStringLiteral("select STATUS from FK_DOKUMENTY where ID = 5502")), 1);
  EXPECT_EQ(liczba(QStringLiteral("select count(*) from FK_STATUSY where ID_DOKUMENTY = 5502")), 0);
  EXPECT_TRUE(ksiegowania(5502).isEmpty());
  EXPECT_TRUE(DB().autoCommit());
}

}  // namespace
}  // namespace kxtest
