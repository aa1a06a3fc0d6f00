// The documents window's accounting commands over a real module and facade: the commitment and
// booking tabs on the module's lists and years, copying from the superior plan, the release of
// funds, the rights each of them needs, and the procurement page's state.
#include <gtest/gtest.h>

#include <QPushButton>
#include <functional>

#include "KsiegowaniePomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/gui/DbGrid.h"
#include "zaangazowanie/documents/FormDokumenty.h"
#include "zaangazowanie/documents/Generowanie.h"

namespace kxtest {
namespace {

// Fixture over commitment 5001 of type 11, with a term of 120 in 2024 and one of 30 in 2025, plus
// accounts 130 and 201 of unit 501 and type 11's scheme of debit 201 and credit 130. Each test
// then calls otworz to get a fresh module, window and facade.
class OknoKsiegowan : public KsiegowanieDbTest {
 protected:
  void SetUp() override {
    // The base fixture's setup runs first, so the rows seeded here are added on top of what it
    // prepares.
    KsiegowanieDbTest::SetUp();
    // a commitment of April with a term in 2024 and one in 2025
    dokumentZLiniami(5001, 11, QStringLiteral("2024-04-15"),
                     {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 0, 120},
                      {QStringLiteral("2025-01-31"), QStringLiteral("801/80101/4210"), 0, 30}});
    // the type's booking scheme and its accounts
    DB().execute(QStringLiteral("INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, KOD_FULL, POZIOM) VALUES (3101, 501, '130', '130', 1)"));
    DB().execute(QStringLiteral("INSERT INTO FK_S_PLAN_KONT (ID, ID_JB, KOD, KOD_FULL, POZIOM) VALUES (3102, 501, '201', '201', 1)"));
    // The scheme names accounts by code, and the codes match KOD of rows 3102 and 3101; that is
    // why generated bookings read "201|130|…".
    DB().execute(QStringLiteral("INSERT INTO FK_SCHEMATY_KSIEGOWANIA (ID, ID_S_DOKUMENTY, KONTO_WN, KONTO_MA) VALUES (0, 11, '201', '130')"));
  }
  void TearDown() override {
    // Released in the reverse of the order otworz builds them, since the window is built on the
    // module and the facade on both.
    fasada.reset();
    okno.reset();
    dane.reset();
    KsiegowanieDbTest::TearDown();
  }
  // The module, the window and the facade as the entry builds them; the window shown.
  void otworz() {
    // Dropping any earlier trio first, in TearDown's order, lets a test reopen the window once per
    // case, as the procurement test does.
    fasada.reset();
    okno.reset();
    dane.reset();
    dane = std::make_unique<TDataDokumenty>(DB());
    okno = std::make_unique<TFormDokumenty>(*dane);
    // Year 2024 and unit 501 match the seeded documents; the module is set up before the facade is
    // built on it, and the page is opened only after both are configured.
    dane->UstawRok(QStringLiteral("2024"));
    dane->UstawJednostke(501);
    fasada = std::make_unique<TDokumenty>(*okno, *dane, DB());
    fasada->UstawRok(QStringLiteral("2024"));
    fasada->UstawMiesiac(QStringLiteral("00"));
    dane->OtworzStrone(0);
    dane->UstawStatusy();
    okno->show();
  }
  // ASSERT inside a void helper returns only from the helper, so a loop that must stop after a
  // failed locate checks with ASSERT_NO_FATAL_FAILURE.
  void idzDo(int id) { ASSERT_TRUE(dane->QueryDok.locate(QStringLiteral("ID"), id)) << id; }
  // Returns an empty list for an inactive dataset; otherwise it rewinds to the first row, so the
  // caller's cursor is not left at eof.
  static QStringList kolumna(db::Dataset& d, const char* pole) {
    QStringList w;
    if (!d.isActive()) return w;
    d.first();
    while (!d.eof()) {
      w << d.fieldByName(QLatin1String(pole)).asString();
      d.next();
    }
    d.first();
    return w;
  }
  // Rows "WN|MA|KWOTA" of a list as shown.
  static QStringList wiersze(db::Dataset& d) {
    // Amounts get two decimals and an empty account side stays empty, so a commitment row reads
    // "|998|120.00". Unlike kolumna, the cursor is left at eof.
    QStringList w;
    d.first();
    while (!d.eof()) {
      w << QStringLiteral("%1|%2|%3").arg(d.fieldByName(QStringLiteral("LU_KONTA_WN")).asString(),
                                          d.fieldByName(QStringLiteral("LU_KONTA_MA")).asString(),
                                          QString::number(d.fieldByName(QStringLiteral("KWOTA")).value().toDouble(), 'f', 2));
      d.next();
    }
    return w;
  }
  // A document with one term of its date and no lines.
  void dokumentBezLinii(const Dok& d) {
    dokument(d);
    // The term's id is the document id plus 10000, so document 5101 gets term 15101 with a zero
    // amount on the document's own date.
    DB().execute(QStringLiteral("INSERT INTO FK_TERMINY (ID, ID_DOKUMENTY, TERMIN, KWOTA) VALUES (:T, :D, :DATA, 0)"),
                 {{QStringLiteral("T"), d.id + 10000}, {QStringLiteral("D"), d.id},
                  {QStringLiteral("DATA"), QDate::fromString(d.data, Qt::ISODate)}});
  }
  // Moving QueryRok is how these tests change the year whose rows the commitment and booking lists
  // show.
  void wybierzRok(const QString& rok) { ASSERT_TRUE(dane->QueryRok.locate(QStringLiteral("ROKB"), rok)) << rok.toStdString(); }
  QString linie(int idDokumentu) {
    // Joins every line of every term of the document with ';' as "dział/rozdział/par followed by
    // par4=amount"; with one line it reads, for example, "600/60014/4300=1000.00".
    return DB()
        .value(QStringLiteral("select list(dk.DZIAL || '/' || dk.ROZDZIAL || '/' || dk.PAR || dk.PAR4 || '=' || "
                              "cast(dk.KWOTA as numeric(18, 2)), ';') from FK_DEKRETACJA dk join FK_TERMINY t on t.ID = "
                              "dk.ID_TERMINY where t.ID_DOKUMENTY = :D"),
               {{QStringLiteral("D"), idDokumentu}})
        .toString();
  }

  std::unique_ptr<TDataDokumenty> dane;
  std::unique_ptr<TFormDokumenty> okno;
  std::unique_ptr<TDokumenty> fasada;
};

TEST_F(OknoKsiegowan, TheTabsShowTheModulesListsYearByYearAndTheirCommandsWrite) {
  otworz();
  idzDo(5001);
  okno->WybierzZakladke(TFormDokumenty::Angazowanie);
  ASSERT_EQ(okno->GridAngazowanie->dataset(), &dane->QueryZaangazowanie);
  ASSERT_EQ(okno->GridRokListaZaang->dataset(), &dane->QueryRok);
  // The year list comes from the terms' dates, one row per year: 2024 and 2025.
  EXPECT_EQ(kolumna(dane->QueryRok, "ROKB"), (QStringList{QStringLiteral("2024"), QStringLiteral("2025")}));
  ASSERT_TRUE(okno->ButtonGenerujAngazowanie->isEnabled());

  // "Automatycznie" asks first: Nie writes nothing
  boxes.answer(gui::MsgButton::No);
  okno->ButtonGenerujAngazowanie->click();
  EXPECT_TRUE(ksiegowania(5001).isEmpty());
  boxes.answer(gui::MsgButton::Yes);
  okno->ButtonGenerujAngazowanie->click();
  // Each term is committed in the year of its term date: 120 in 2024 and 30 in 2025.
  EXPECT_EQ(ksiegowania(5001), (QStringList{QStringLiteral("|998|120.00|2024"), QStringLiteral("|999|30.00|2025")}));
  wybierzRok(QStringLiteral("2024"));
  // With year 2024 current, the list shows only that year's row.
  EXPECT_EQ(wiersze(dane->QueryZaangazowanie), QStringList{QStringLiteral("|998|120.00")});
  wybierzRok(QStringLiteral("2025"));
  EXPECT_EQ(wiersze(dane->QueryZaangazowanie), QStringList{QStringLiteral("|999|30.00")});

  okno->WybierzZakladke(TFormDokumenty::Ksiegowanie);
  ASSERT_EQ(okno->GridKsiegowanie->dataset(), &dane->QueryKsiegowanie);
  ASSERT_EQ(okno->GridRokListaKsie->dataset(), &dane->QueryRok);
  boxes.answer(gui::MsgButton::Yes);
  // Generation books both years (the 2025 booking shows up after the deletion below), but only
  // 2024 is checked here.
  okno->ButtonGenerujKsiegowanie->click();
  wybierzRok(QStringLiteral("2024"));
  EXPECT_EQ(wiersze(dane->QueryKsiegowanie), QStringList{QStringLiteral("201|130|120.00")});
  EXPECT_EQ(wiersze(dane->QueryZaangazowanie), QStringList{QStringLiteral("|998|120.00")}) << "the commitment stays";

  // "Usuń pozycję" asks; Tak takes the current row only
  boxes.answer(gui::MsgButton::Yes);
  // Year 2024 is current, so its booking goes and the 2025 booking and both commitments remain.
  okno->ButtonUsunKsiegowanie->click();
  EXPECT_EQ(ksiegowania(5001), (QStringList{QStringLiteral("201|130|30.00|2025"), QStringLiteral("|998|120.00|2024"),
                                            QStringLiteral("|999|30.00|2025")}));
  okno->WybierzZakladke(TFormDokumenty::Angazowanie);
  wybierzRok(QStringLiteral("2025"));
  boxes.answer(gui::MsgButton::Yes);
  // With 2025 current, the commitment deletion removes only the 30.00 row.
  okno->ButtonUsunAngazowanie->click();
  EXPECT_EQ(ksiegowania(5001), (QStringList{QStringLiteral("201|130|30.00|2025"), QStringLiteral("|998|120.00|2024")}));
  // The commands leave the connection in auto-commit mode.
  EXPECT_TRUE(DB().autoCommit());
}

TEST_F(OknoKsiegowan, ARowOfAnotherVersionIsNotDeletedFromThisOne) {
  // Version 1 of chain 5001 with no lines of its own, while the booking row belongs to 5001.
  dokumentBezLinii({.id = 5002, .data = QStringLiteral("2024-05-01"), .pierwotny = 5001, .wersja = 1});
  DB().execute(QStringLiteral("INSERT INTO FK_KSIEGOWANIA (ID, ID_DOKUMENTY, ID_KONTA_WN, ID_KONTA_MA, KWOTA, ROK) "
                              "VALUES (0, 5001, 3102, 3101, 7, 2024)"));
  otworz();
  idzDo(5002);
  okno->WybierzZakladke(TFormDokumenty::Ksiegowanie);
  // The booking list of version 5002 shows the chain's row of document 5001.
  ASSERT_EQ(wiersze(dane->QueryKsiegowanie), QStringList{QStringLiteral("201|130|7.00")});
  boxes.answer(gui::MsgButton::Yes);
  boxes.answer(gui::MsgButton::Ok);
  okno->ButtonUsunKsiegowanie->click();
  // The second box follows the confirmation, and the row stays under 5001.
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Zmiana księgowania"));
  EXPECT_EQ(ksiegowania(5001), QStringList{QStringLiteral("201|130|7.00|2024")});
}

TEST_F(OknoKsiegowan, TheSuperiorPlanIsCopiedIntoTheTerm) {
  dokumentBezLinii({.id = 5101, .data = QStringLiteral("2024-04-15")});
  otworz();
  idzDo(5101);
  okno->WybierzZakladke(TFormDokumenty::Dekretacja);
  ASSERT_TRUE(okno->ButtonWyzejPrzepisz->isEnabled());
  ASSERT_FALSE(dane->QueryPlan.isEmpty());
  okno->ButtonWyzejPrzepisz->click();
  // The superior plan's line is copied into the term with its amount.
  EXPECT_EQ(linie(5101), QStringLiteral("600/60014/4300=1000.00"));
  // twice: the box says so and nothing is added, by either command
  for (QPushButton* b : {okno->ButtonWyzejPrzepisz, okno->ButtonWyzejPrzepiszPodzialke}) {
    SCOPED_TRACE(b->text().toStdString());
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    b->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(QStringLiteral(" jest już w dekretacji dokumentu."))) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(linie(5101), QStringLiteral("600/60014/4300=1000.00"));
  }
  // "Dopisz wszystko" passes silently over what the term has
  boxes.clear();
  okno->ButtonWyzejPrzepiszWszystko->click();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(linie(5101), QStringLiteral("600/60014/4300=1000.00"));
  // the classification alone, on an empty term
  DB().execute(QStringLiteral("delete from FK_DEKRETACJA dk where exists (select 1 from FK_TERMINY t where t.ID = "
                              "dk.ID_TERMINY and t.ID_DOKUMENTY = 5101)"));
  // The rows are deleted behind the module, so QueryDekretacja is refreshed before the
  // classification is copied.
  dane->QueryDekretacja.refresh();
  okno->ButtonWyzejPrzepiszPodzialke->click();
  // The classification alone comes over with a zero amount.
  EXPECT_EQ(linie(5101), QStringLiteral("600/60014/4300=0.00"));
}

// Every accounting command of the facade refuses without the documents write right and
// changes nothing.
TEST_F(OknoKsiegowan, EveryAccountingCommandNeedsTheDocumentsWriteRight) {
  dokumentBezLinii({.id = 5101, .data = QStringLiteral("2024-04-15")});
  // Commitment and booking are generated directly, so the delete commands have rows they must
  // refuse to remove.
  ASSERT_TRUE(Generowanie::GenerujZaangazowanie(DB(), 5001));
  ASSERT_TRUE(Generowanie::GenerujKsiegowanie(DB(), 5001));
  otworz();
  const struct {
    const char* nazwa;
    int dokument;
    TFormDokumenty::Zakladka zakladka;
    std::function<void(TDokumenty&)> polecenie;
  } przypadki[] = {
      {"Przepisz", 5101, TFormDokumenty::Dekretacja, [](TDokumenty& f) { f.PrzepiszPozycje(true); }},
      {"Przepisz podziałkę", 5101, TFormDokumenty::Dekretacja, [](TDokumenty& f) { f.PrzepiszPodzialke(); }},
      {"Dopisz wszystko", 5101, TFormDokumenty::Dekretacja, [](TDokumenty& f) { f.PrzepiszWszystko(); }},
      {"usunięcie zaangażowania", 5001, TFormDokumenty::Angazowanie, [](TDokumenty& f) { f.UsunZaangazowanie(); }},
      {"usunięcie księgowania", 5001, TFormDokumenty::Ksiegowanie, [](TDokumenty& f) { f.UsunKsiegowanie(); }},
      {"księgowanie", 5001, TFormDokumenty::Ksiegowanie, [](TDokumenty& f) { f.GenerujKsiegowanie(); }},
      {"uwolnienie środków", 1003, TFormDokumenty::Dokumenty, [](TDokumenty& f) { f.UwolnijSrodki(); }},
  };
  // Counts of documents, lines and bookings joined into one string, so a single comparison catches
  // a change in any of them.
  const QString liczby = QStringLiteral(
      "select (select count(*) from FK_DOKUMENTY) || '|' || (select count(*) from FK_DEKRETACJA) || '|' || "
      "(select count(*) from FK_KSIEGOWANIA) from RDB$DATABASE");
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    // Full rights while moving to the document and tab, so navigation cannot fail for lack of
    // rights.
    prawa(true, true, {QStringLiteral("ZaDok"), QStringLiteral("ZaDokSzm")});
    idzDo(p.dokument);
    okno->WybierzZakladke(p.zakladka);
    // Ends the test if idzDo failed, since its ASSERT returned only from the helper.
    ASSERT_NO_FATAL_FAILURE();
    const QString przed = DB().value(liczby).toString();
    // Only then is ZaDok withdrawn, just before the command runs.
    prawa(true, true, {QStringLiteral("ZaDokSzm")});
    boxes.clear();
    boxes.answer(gui::MsgButton::Ok);
    p.polecenie(*fasada);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title.trimmed(), QStringLiteral("Brak uprawnień"));
    EXPECT_EQ(DB().value(liczby).toString(), przed);
  }
}

// An approved document's procurement items: editable only with forced editing, full rights and
// "Więcej operacji" still on offer.
TEST_F(OknoKsiegowan, ApprovedProcurementFollowsFullRightsAndMoreOperations) {
  // CZY_CPV 'T' on type 11 gives document 5201, approved with status 2, its procurement page.
  DB().execute(QStringLiteral("update FK_S_DOKUMENTY set CZY_CPV = 'T' where ID = 11"));
  dokument({.id = 5201, .status = 2, .data = QStringLiteral("2024-04-15"), .kwota = 10});
  const struct {
    bool wymuszona, pelne, wiecejKliknieto;
    bool dostepna, tylkoOdczyt;
  } przypadki[] = {
      {false, true, false, true, true},
      {true, true, false, true, false},
      {true, true, true, true, true},
      {true, false, false, false, true},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(testing::Message() << p.wymuszona << p.pelne << p.wiecejKliknieto);
    // Set before otworz, so each case's window is built with that setting.
    ustawienia->SilowaEdycjaCPV = p.wymuszona;
    otworz();
    idzDo(5201);
    ASSERT_NE(okno->StronaZamowien(), nullptr);
    if (!p.pelne) okno->UstawPelnePrawa(false);
    if (p.wiecejKliknieto) {
      ASSERT_TRUE(okno->ButtonStatusy->isEnabled());
      // After one click the button is disabled, so it cannot be pressed twice.
      okno->ButtonStatusy->click();
      ASSERT_FALSE(okno->ButtonStatusy->isEnabled());
    }
    EXPECT_EQ(okno->StronaZamowien()->Dostepna(), p.dostepna);
    EXPECT_EQ(okno->StronaZamowien()->TylkoOdczyt(), p.tylkoOdczyt);
  }
}

// "Uwolnij środki" on an approved sub-document: an annex of the superior whose year equals its
// sub-documents; with nothing to release the box says so and nothing is made.
TEST_F(OknoKsiegowan, ReleasingFundsFromTheWindowMakesTheSuperiorsAnnex) {
  // Superior 5301 of type 11 with 1000 and sub-document 5302 of type 12 with 600 on the same line
  // and plan item; the final argument ties 5302 to 5301.
  dokumentZLiniami(5301, 11, QStringLiteral("2024-04-01"), {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 4001, 1000}});
  dokumentZLiniami(5302, 12, QStringLiteral("2024-04-02"), {{QStringLiteral("2024-06-30"), QStringLiteral("801/80101/4210"), 4001, 600}}, 5301);
  // Both approved, as release needs.
  DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 2 where ID in (5301, 5302)"));
  const QString annexes = QStringLiteral("select count(*) from FK_DOKUMENTY where ID_PIERWOTNY = 5301");
  otworz();
  idzDo(5302);
  ASSERT_TRUE(okno->SrodkiUwolnijButton->isEnabled());
  okno->SrodkiUwolnijButton->click();
  // The count takes in 5301 itself, so 2 means exactly one annex was made; the next query skips
  // 5301 to find it.
  ASSERT_EQ(liczba(annexes), 2);
  const qint64 aneks = DB().value(QStringLiteral("select ID from FK_DOKUMENTY where ID_PIERWOTNY = 5301 and ID <> 5301")).toLongLong();
  // The annex carries 600, the amount the sub-document uses.
  EXPECT_EQ(DB().value(QStringLiteral("select sum(dk.KWOTA) from FK_DEKRETACJA dk join FK_TERMINY t on t.ID = dk.ID_TERMINY "
                                      "where t.ID_DOKUMENTY = :A"),
                       {{QStringLiteral("A"), aneks}})
                .toDouble(),
            600.0);
  // the sub-document uses all of it now
  idzDo(5302);
  boxes.clear();
  boxes.answer(gui::MsgButton::Ok);
  // All 600 of 5302 is already covered by the annex, so a second release finds nothing.
  okno->SrodkiUwolnijButton->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Brak środków do uwolnienia"));
  EXPECT_EQ(liczba(annexes), 2);
}

}  // namespace
}  // namespace kxtest
