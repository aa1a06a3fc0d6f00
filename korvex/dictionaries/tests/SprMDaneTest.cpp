/*
 * Tests the measures data module TdtmSprM against the database that SprMDbTest seeds. The cases
 * cover which plan and execution values a document shows, number uniqueness, the period filter,
 * value typing and date checks, duplicate-day refusals, deletions, remarks, approval, copying and
 * a failed second opening. Each test inserts documents with dokument and amount values with
 * wartosc, then opens the module in a mode with otworzSprM (1 protocol, 2 plan) and moves to a
 * document and measure with naMierniku. It then calls the module and compares pokazane rows,
 * database rows and the text of the last message box. A box's answer is queued with boxes.answer
 * before the call that should show it. Tests that change mode release the module with
 * dmSprM::ZwolnijDtmSprM between cases.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <stdexcept>

#include "korvex/dictionaries/tests/SprMTestowe.h"
#include "platform/sys/SilentAbort.h"

namespace {

using kxtest::rows;

class SprMDane : public kxtest::SprMDbTest {
 protected:
  // Rows of a query on the fixture's database, each row's columns joined with '|' and a null
  // written as "<null>", as the expected strings show.
  QStringList wDb(const QString& s) { return rows(DB(), s); }
  // Text of the last message box shown, or an empty string when none was, so an empty expected
  // refusal means "no box".
  QString ostatniBox() { return boxes.shown().empty() ? QString() : boxes.shown().back().text; }
};

// Documents are dated in March and values are mostly for 30 June, so every document of a test
// competes for the same day.
const QDate k10Mar(2024, 3, 10), k15Mar(2024, 3, 15), k20Mar(2024, 3, 20), k22Mar(2024, 3, 22), k25Mar(2024, 3, 25),
    k30Cze(2024, 6, 30);

// Approved plans of 10 and 20 March carry a value for 30 June, an unapproved one of 22 March too:
// each later plan shows the value of the latest approved plan not after its own date.
TEST_F(SprMDane, PlanShowsTheLatestApprovedValuePerDay) {
  // Plans 1 (10 Mar) and 2 (20 Mar) are approved; 3, 4 and 5 are not.
  dokument(1, 2, QStringLiteral("P10"), k10Mar, true);
  dokument(2, 2, QStringLiteral("P20"), k20Mar, true);
  dokument(3, 2, QStringLiteral("P22"), k22Mar, false);
  dokument(4, 2, QStringLiteral("P25"), k25Mar, false);
  dokument(5, 2, QStringLiteral("P15"), k15Mar, false);
  // All three values are for the same day: 10 in plan 1, 20 in plan 2, 99 in the unapproved plan
  // 3.
  wartosc(11, 1, 6, k30Cze, 10);
  wartosc(12, 2, 6, k30Cze, 20);
  wartosc(13, 3, 6, k30Cze, 99);
  // Opened once in plan mode; each case only moves to another document.
  TdtmSprM& m = otworzSprM(2);
  const struct {
    int dokument;
    QStringList pokazane;
  } przypadki[] = {
      {4, {QStringLiteral("Plan na dzień 2024-06-30|20|2")}},
      {5, {QStringLiteral("Plan na dzień 2024-06-30|10|1")}},
      // the unapproved plan shows its own value and the latest approved one before it
      {3, {QStringLiteral("Plan na dzień 2024-06-30|20|2"), QStringLiteral("Plan na dzień 2024-06-30|99|3")}},
  };
  // Trace: plan 4 (25 Mar) gets 20 from plan 2; plan 5 (15 Mar) gets 10 from plan 1, because plan
  // 2 is later than it; plan 3 (22 Mar) gets plan 2's 20 plus its own 99.
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.dokument);
    naMierniku(m, p.dokument);
    QStringList w = pokazane(m);
    // Sorted, so only which rows are shown is compared and not their order.
    w.sort();
    EXPECT_EQ(w, p.pokazane);
  }
}

// A protocol shows the approved protocols' execution values only, a plan never shows execution.
TEST_F(SprMDane, EachKindShowsOnlyItsOwnApprovedValues) {
  // Kind 1 documents are protocols and kind 2 are plans; only the first of each kind is approved.
  dokument(1, 1, QStringLiteral("PR1"), k10Mar, true);
  dokument(2, 1, QStringLiteral("PR2"), k20Mar, false);
  dokument(3, 2, QStringLiteral("P1"), k10Mar, true);
  dokument(4, 2, QStringLiteral("P2"), k20Mar, false);
  // RODZAJ 4 is execution on a day and 6 is plan on a day, as wartosc documents; values 12 and 14
  // are of the kind that does not match their document.
  wartosc(11, 1, 4, k30Cze, 1);  // execution in the approved protocol
  wartosc(12, 1, 6, k15Mar, 2);  // a plan-on-day value in that protocol
  wartosc(13, 3, 6, k30Cze, 3);  // plan in the approved plan
  wartosc(14, 3, 4, k15Mar, 4);  // execution written into the approved plan
  const struct {
    int tryb, dokument;
    QStringList pokazane;
  } przypadki[] = {
      {1, 2, {QStringLiteral("Wyk. na dzień 2024-06-30|1|1")}},
      {2, 4, {QStringLiteral("Plan na dzień 2024-06-30|3|3")}},
  };
  // Each case opens the module in its own mode, which is why it is released at the end of the
  // pass.
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.tryb);
    TdtmSprM& m = otworzSprM(p.tryb);
    naMierniku(m, p.dokument);
    EXPECT_EQ(pokazane(m), p.pokazane);
    dmSprM::ZwolnijDtmSprM();
  }
}

TEST_F(SprMDane, DocumentNumberIsUniqueWithinItsKind) {
  // The existing number belongs to a protocol, while the new document is a plan.
  dokument(1, 1, QStringLiteral("1/2024"), k10Mar, false);
  TdtmSprM& m = otworzSprM(2);
  m.qrySprM.append();
  m.qrySprM.fieldByName(QStringLiteral("NUMER_S")).setValue(QStringLiteral("1/2024"));
  EXPECT_TRUE(m.ZakonczEdycjeDokumentu()) << "the same number in the other kind";
  EXPECT_EQ(wDb(QStringLiteral("select TYP_S, NUMER_S from KX_SPR_MIERNIKI order by TYP_S")),
            (QStringList{QStringLiteral("1|1/2024"), QStringLiteral("2|1/2024")}));
  // The saved new document has a key.
  EXPECT_GT(m.IdDokumentu(), 0);

  m.qrySprM.append();
  m.qrySprM.fieldByName(QStringLiteral("NUMER_S")).setValue(QStringLiteral("1/2024"));
  // Queued Ok for the duplicate-number refusal that follows.
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(m.ZakonczEdycjeDokumentu());
  EXPECT_EQ(ostatniBox(), QStringLiteral("Dokument o takim numerze już istnieje - popraw!"));
  // The refused row stays in Insert so it can be corrected; cancel then drops it, leaving the two
  // stored rows.
  EXPECT_EQ(m.qrySprM.state(), db::DatasetState::Insert);
  m.qrySprM.cancel();
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_SPR_MIERNIKI")), 2);
}

TEST_F(SprMDane, PeriodFilterIncludesBothEnds) {
  // Dates on each side of March and on its first and last day.
  dokument(1, 2, QStringLiteral("A"), QDate(2024, 2, 29), false);
  dokument(2, 2, QStringLiteral("B"), QDate(2024, 3, 1), false);
  dokument(3, 2, QStringLiteral("C"), QDate(2024, 3, 31), false);
  dokument(4, 2, QStringLiteral("D"), QDate(2024, 4, 1), false);
  TdtmSprM& m = otworzSprM(2);
  // Filtering 1 to 31 March keeps B and C, so both ends of the period are included.
  m.UstawFiltrOkresu(true, QDate(2024, 3, 1), QDate(2024, 3, 31));
  QStringList numery;
  for (m.qrySprM.first(); !m.qrySprM.eof(); m.qrySprM.next()) numery << m.qrySprM.fieldByName(QStringLiteral("NUMER_S")).asString();
  EXPECT_EQ(numery, (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
  // With the filter off, all four documents come back.
  m.UstawFiltrOkresu(false, {}, {});
  EXPECT_EQ(m.qrySprM.recordCount(), 4);
}

TEST_F(SprMDane, NewDocumentWithoutKeyHidesTheSecondPage) {
  dokument(1, 2, QStringLiteral("A"), k10Mar, false);
  TdtmSprM& m = otworzSprM(2);
  std::vector<bool> widoczne;
  // The hook records every call the module makes to show or hide the goals-and-measures page.
  m.Okno.PokazCeleIMierniki = [&](bool w) { widoczne.push_back(w); };
  m.qrySprM.first();
  // afterScroll is fired by hand, so the existing document's call is recorded before the append.
  m.qrySprM.afterScroll(m.qrySprM);
  m.qrySprM.append();
  // Guards front() and back() below.
  ASSERT_GE(widoczne.size(), 2u);
  EXPECT_TRUE(widoczne.front());
  EXPECT_FALSE(widoczne.back());
  // A new row takes the mode's kind (2) and today's date.
  EXPECT_EQ(m.qrySprM.fieldByName(QStringLiteral("TYP_S")).asInteger(), 2);
  EXPECT_EQ(m.qrySprM.fieldByName(QStringLiteral("DATA_S")).asDate(), QDate::currentDate());
}

// The editor's text against the measure's type: what is stored, or the refusal.
TEST_F(SprMDane, ValueIsCheckedAgainstTheMeasureTypeAndStoredWithItsRemark) {
  dokument(1, 2, QStringLiteral("P"), k10Mar, false);
  TdtmSprM& m = otworzSprM(2);
  const struct {
    int typ;
    QString tekst, wybor;
    QString zapisane;  // WART_T|WART_I|WART_F|UWAGI, empty when refused
    QString pokazane;
  } przypadki[] = {
      {1, QStringLiteral("dobry"), {}, QStringLiteral("dobry|<null>|<null>|uwaga 1"), QStringLiteral("dobry")},
      {2, {}, QStringLiteral("TAK"), QStringLiteral("<null>|1|<null>|uwaga 2"), QStringLiteral("TAK")},
      {2, {}, QStringLiteral("NIE"), QStringLiteral("<null>|0|<null>|uwaga 2"), QStringLiteral("NIE")},
      {3, QStringLiteral("12"), {}, QStringLiteral("<null>|12|<null>|uwaga 3"), QStringLiteral("12")},
      {3, QStringLiteral("1.5"), {}, {}, {}},
      {3, QStringLiteral("abc"), {}, {}, {}},
      {4, QStringLiteral("1 234,5"), {}, QStringLiteral("<null>|<null>|1234.5|uwaga 4"), QStringLiteral("1 234,5")},
      {5, QStringLiteral("1,5"), {}, QStringLiteral("<null>|<null>|1.5|uwaga 5"), QStringLiteral("1,5")},
      {5, QStringLiteral("x"), {}, {}, {}},
  };
  // Each case writes on its own July day, so the query by DATA_M finds only that case's row.
  int dzien = 1;
  for (const auto& p : przypadki) {
    // Trace label such as "3 abc": the type followed by the typed text or the choice.
    SCOPED_TRACE(QStringLiteral("%1 %2%3").arg(p.typ).arg(p.tekst, p.wybor).toStdString());
    // Measure 400 + typ has value type typ, as SprMDbTest seeds it, for example 404 for type 4.
    naMierniku(m, 1, 400 + p.typ);
    const QDate d(2024, 7, dzien++);
    // Cleared so ostatniBox reflects only this save.
    boxes.clear();
    // Ok is queued only when a refusal box is expected.
    if (p.zapisane.isEmpty()) boxes.answer(gui::MsgButton::Ok);
    // Action 1 is the add of the duplicate-days cases; the list is the day as yyyy-MM-dd, text,
    // choice and remark.
    const bool zapisano =
        m.ZapiszWartosc(1, {d.toString(QStringLiteral("yyyy-MM-dd")), p.tekst, p.wybor, QStringLiteral("uwaga %1").arg(p.typ)});
    // Stored as in the cases: type 2 TAK/NIE as 1/0 in WART_I, type 3 in WART_I, types 4 and 5 in
    // WART_F with "1 234,5" giving 1234.5.
    const QStringList w = rows(DB(), QStringLiteral("select WART_T, WART_I, WART_F, UWAGI from KX_MIERNIKI_W where DATA_M = '%1'")
                                         .arg(d.toString(QStringLiteral("yyyy-MM-dd"))));
    if (p.zapisane.isEmpty()) {
      EXPECT_FALSE(zapisano);
      EXPECT_TRUE(w.isEmpty());
      EXPECT_EQ(ostatniBox(), QStringLiteral("Użyto niewłaściwego typu wartości!"));
    } else {
      EXPECT_TRUE(zapisano);
      EXPECT_EQ(w, QStringList{p.zapisane});
      // The list shows the value as typed, and UWAGI_BOOL TAK marks that a remark is present.
      EXPECT_EQ(m.kbmListMiW.fieldByName(QStringLiteral("WART")).asString(), p.pokazane);
      EXPECT_EQ(m.kbmListMiW.fieldByName(QStringLiteral("UWAGI_BOOL")).asString(), QStringLiteral("TAK"));
    }
  }
}

TEST_F(SprMDane, TypedDayThatIsNoDateIsRefused) {
  dokument(1, 2, QStringLiteral("P"), k10Mar, false);
  TdtmSprM& m = otworzSprM(2);
  naMierniku(m, 1);
  // An impossible day, a text not in the yyyy-MM-dd form that carries a quote and a statement, and
  // an empty text.
  for (const QString& d : {QStringLiteral("2024-02-30"), QStringLiteral("30.06.2024'); delete from KX_SPR_MIERNIKI; --"), QString()}) {
    boxes.answer(gui::MsgButton::Ok);
    EXPECT_FALSE(m.ZapiszWartosc(1, {d, QStringLiteral("1"), {}, {}}));
    EXPECT_EQ(ostatniBox(), QStringLiteral("Nieprawidłowa data!"));
  }
  // Nothing was stored, and the one document is still there.
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_MIERNIKI_W")), 0);
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_SPR_MIERNIKI")), 1);
}

// Duplicate days: read from the database at the moment of saving.
TEST_F(SprMDane, DuplicateDaysAreRefused) {
  // Plan 1 is approved and holds a plan for 30 June; protocol 3 is unapproved and holds an
  // execution for 30 June.
  dokument(1, 2, QStringLiteral("P10"), k10Mar, true);
  dokument(2, 2, QStringLiteral("P20"), k20Mar, false);
  dokument(3, 1, QStringLiteral("PR1"), k10Mar, false);
  dokument(4, 1, QStringLiteral("PR2"), k20Mar, false);
  wartosc(11, 1, 6, k30Cze, 10);
  wartosc(12, 3, 4, k30Cze, 5);
  // The cases share the database and run in order: the second case's save makes the third case's
  // identical modify a second plan for that day in document 2.
  const struct {
    const char* opis;
    int tryb, dokument, akcja;
    QDate dzien;
    QString odmowa;  // empty: saved
  } przypadki[] = {
      {"plan add over an approved earlier plan", 2, 2, 1, k30Cze, QStringLiteral("Nie można dodać dwóch planów z tą samą datą!")},
      {"plan modify of the earlier plan's day", 2, 2, 2, k30Cze, {}},
      {"plan modify twice in one document", 2, 2, 2, k30Cze,
       QStringLiteral("Nie można dodać więcej niż jednego planu na ten dzień dla tego dokumentu!")},
      {"plan add on a free day", 2, 2, 1, QDate(2024, 9, 30), {}},
      {"protocol add against an unapproved protocol", 1, 4, 1, k30Cze,
       QStringLiteral("Nie można dodać dwóch wykonań z tą samą datą!")},
      {"protocol add on a free day", 1, 4, 1, QDate(2024, 9, 30), {}},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    TdtmSprM& m = otworzSprM(p.tryb);
    naMierniku(m, p.dokument);
    boxes.clear();
    if (!p.odmowa.isEmpty()) boxes.answer(gui::MsgButton::Ok);
    // Count taken before the save; it must grow by one only when the save is accepted.
    const int przed = kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_MIERNIKI_W"));
    // The save returns true exactly when no refusal is expected.
    EXPECT_EQ(m.ZapiszWartosc(p.akcja, {p.dzien.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("7"), {}, {}}), p.odmowa.isEmpty());
    EXPECT_EQ(ostatniBox(), p.odmowa);
    EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_MIERNIKI_W")), przed + (p.odmowa.isEmpty() ? 1 : 0));
    // Released so the next case can reopen in its own mode.
    dmSprM::ZwolnijDtmSprM();
  }
}

TEST_F(SprMDane, ValueApprovedInAnotherDocumentIsNotDeleted) {
  // Document 2 lists value 11 from the earlier approved plan besides its own value 12.
  dokument(1, 2, QStringLiteral("P10"), k10Mar, true);
  dokument(2, 2, QStringLiteral("P20"), k20Mar, false);
  wartosc(11, 1, 6, k30Cze, 10);
  wartosc(12, 2, 6, QDate(2024, 9, 30), 20);
  TdtmSprM& m = otworzSprM(2);
  naMierniku(m, 2);
  ASSERT_TRUE(m.kbmListMiW.locate(QStringLiteral("ID_MIERNIK_W"), 11));
  boxes.answer(gui::MsgButton::Ok);
  // Refused: value 11 belongs to approved document 1.
  EXPECT_FALSE(m.UsunWartosc());
  EXPECT_EQ(ostatniBox(), QStringLiteral("Nie można usunąć wartości jeśli jest zatwierdzona w innym dokumencie!"));
  ASSERT_TRUE(m.kbmListMiW.locate(QStringLiteral("ID_MIERNIK_W"), 12));
  // Document 2's own value is deleted, and the list then shows only the value inherited from plan
  // 1.
  EXPECT_TRUE(m.UsunWartosc());
  EXPECT_EQ(wDb(QStringLiteral("select ID_MIERNIK_W from KX_MIERNIKI_W")), QStringList{QStringLiteral("11")});
  EXPECT_EQ(pokazane(m), QStringList{QStringLiteral("Plan na dzień 2024-06-30|10|1")});
}

TEST_F(SprMDane, DocumentIsDeletedWithItsValuesOrNotAtAll) {
  dokument(1, 2, QStringLiteral("P"), k10Mar, false);
  dokument(2, 2, QStringLiteral("Q"), k20Mar, false);
  wartosc(11, 1, 6, k30Cze, 10);
  wartosc(12, 2, 6, k30Cze, 20);
  TdtmSprM& m = otworzSprM(2);
  ASSERT_TRUE(m.qrySprM.locate(QStringLiteral("ID_SPRAW"), 1));
  // The hook runs after the values are deleted; its throw must undo the whole deletion.
  m.PoUsunieciuWartosci = [] { throw std::runtime_error("awaria"); };
  boxes.answer(gui::MsgButton::Ok);
  // False, and the box carries the exception text.
  EXPECT_FALSE(m.UsunDokument());
  EXPECT_TRUE(ostatniBox().contains(QStringLiteral("awaria")));
  // Both values and both documents are still stored, so the deletion of the values was undone too.
  EXPECT_EQ(wDb(QStringLiteral("select ID_MIERNIK_W, ID_SPRAW from KX_MIERNIKI_W order by 1")),
            (QStringList{QStringLiteral("11|1"), QStringLiteral("12|2")}));
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_SPR_MIERNIKI")), 2);

  // Without the hook, document 1 and its value 11 go, and document 2 with value 12 stays.
  m.PoUsunieciuWartosci = nullptr;
  ASSERT_TRUE(m.qrySprM.locate(QStringLiteral("ID_SPRAW"), 1));
  EXPECT_TRUE(m.UsunDokument());
  EXPECT_EQ(wDb(QStringLiteral("select ID_MIERNIK_W from KX_MIERNIKI_W")), QStringList{QStringLiteral("12")});
  EXPECT_EQ(wDb(QStringLiteral("select ID_SPRAW from KX_SPR_MIERNIKI")), QStringList{QStringLiteral("2")});
  EXPECT_EQ(m.qrySprM.recordCount(), 1);
}

TEST_F(SprMDane, RemarkOfAStoredValueIsWrittenBound) {
  dokument(1, 2, QStringLiteral("P"), k10Mar, false);
  wartosc(11, 1, 6, k30Cze, 10);
  TdtmSprM& m = otworzSprM(2);
  naMierniku(m, 1);
  m.kbmListMiW.edit();
  // Marks the remark as edited, which the module clears after storing it.
  m.UwagiEdytowane = true;
  // The remark has an apostrophe and must be stored exactly as typed.
  const QString uwaga = QStringLiteral("za mało ' uczniów");
  m.kbmListMiW.fieldByName(QStringLiteral("UWAGI")).setValue(uwaga);
  m.ZakonczEdycjeWartosci();
  EXPECT_EQ(wDb(QStringLiteral("select UWAGI from KX_MIERNIKI_W")), QStringList{uwaga});
  EXPECT_EQ(m.kbmListMiW.fieldByName(QStringLiteral("UWAGI_BOOL")).asString(), QStringLiteral("TAK"));
  EXPECT_FALSE(m.UwagiEdytowane);
}

TEST_F(SprMDane, ApprovalAndItsWithdrawal) {
  dokument(1, 2, QStringLiteral("P"), k10Mar, false);
  TdtmSprM& m = otworzSprM(2);
  m.qrySprM.first();
  EXPECT_TRUE(m.DokumentOtwarty());
  // Approved under the logged-in administrator's id; an approved document is no longer open.
  m.ZatwierdzDokument(sesja->s().UserID);
  EXPECT_TRUE(m.Zatwierdzony());
  EXPECT_FALSE(m.DokumentOtwarty());
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_SPR_MIERNIKI where DATA_ZATW is not null")), 1);
  // Withdrawal clears both the approval date and the approving operator.
  m.OdtwierdzDokument();
  EXPECT_TRUE(m.DokumentOtwarty());
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_SPR_MIERNIKI where DATA_ZATW is null and ZATWOPER is null")), 1);
}

TEST_F(SprMDane, PlanCopiedAsProtocolCarriesTheTasksAndNoValues) {
  dokument(1, 2, QStringLiteral("P"), k10Mar, true);
  wartosc(11, 1, 6, k30Cze, 10);
  wartosc(12, 1, 6, QDate(2024, 9, 30), 12);
  TdtmSprM& m = otworzSprM(1);
  // The copy's key is taken from the generator and passed in.
  const int nowy = int(DB().generatorValue(QStringLiteral("GEN_KX")));
  // Copies document 1 under the key nowy as kind 1, as the stored TYP_S 1 shows; the number stays
  // empty and the copy is not approved.
  m.KopiujDokument(1, nowy, 1);
  EXPECT_EQ(m.IdDokumentu(), nowy);
  EXPECT_EQ(wDb(QStringLiteral("select TYP_S, NUMER_S, DATA_ZATW from KX_SPR_MIERNIKI where ID_SPRAW = %1").arg(nowy)),
            QStringList{QStringLiteral("1||<null>")});
  QStringList zad;
  for (m.kbmListZad.first(); !m.kbmListZad.eof(); m.kbmListZad.next())
    zad << m.kbmListZad.fieldByName(QStringLiteral("KOD_Z")).asString() + QLatin1Char('|') + m.kbmListZad.fieldByName(QStringLiteral("KOD_JB")).asString();
  EXPECT_EQ(zad, QStringList{QStringLiteral("Z1|SP1")});
  // The copy gets no values, only the task Z1 of unit SP1.
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_MIERNIKI_W where ID_SPRAW = %1").arg(nowy)), 0);
  // the tasks without values are gone at the next reload
  m.WczytajZadaniaDokumentu();
  EXPECT_TRUE(m.kbmListZad.isEmpty());
}

// A failed opening holds nothing: the window's one release then frees the module, which must not
// outlive the core connection.
TEST_F(SprMDane, AFailedOpeningHoldsNothing) {
  TdtmSprM& m = otworzSprM(2);
  // The main query's SQL is replaced by one on a missing table, so the second opening throws.
  m.qrySprM.setSql(QStringLiteral("SELECT * FROM BRAK_TAKIEJ_TABELI WHERE 1 = :TYP_S"));
  EXPECT_ANY_THROW(dmSprM::OtworzDtmSprM(2));
  // The failed opening leaves the count of openings at 1.
  EXPECT_EQ(dmSprM::LicznikOtwarc(), 1);
  // No wait cursor is left behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  dmSprM::ZwolnijDtmSprM();
  EXPECT_EQ(dtmSprM(), nullptr);
}

}  // namespace
