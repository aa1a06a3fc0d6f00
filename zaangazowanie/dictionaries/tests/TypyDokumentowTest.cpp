/*
 * Tests the document-type dictionary module TDataSDokumenty against a test database. It covers the
 * checks made when rows are posted, the standard set of types, cascading deletion of a type, the
 * reporting period and the filling in of missing CRU numbers. Each test builds the module through
 * otworz after the fixture has registered a TUstawienia object, and reads results back with plain
 * SQL through liczba. A recording listener captures what the module reports, and queued answers on
 * boxes decide how each message box is closed.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "platform/db/Statement.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/dictionaries/DataSDokumenty.h"
#include "zaangazowanie/dictionaries/SStandard.h"
#include "zaangazowanie/shell/FmZaangazowanieProcedury.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

namespace {

// What the data module reported last.
struct ZapisSluchacza : IDataSDokumentySluchacz {
  // Each flag is stored as 0 or 1 and starts at -1, so a test can tell a report of false from no
  // report at all.
  int pusty = -1, lista = -1, cru = -1;
  void UstawPustySlownik(bool f) override { pusty = f; }
  void UstawEdycjeWartosci(bool f) override { lista = f; }
  db::Dataset* ZrodloKont() override { return nullptr; }
  void UstawTypCRU(bool f) override { cru = f; }
};

class TypyDokumentowTest : public kxtest::RejestrDbTest {
 protected:
  void SetUp() override {
    RejestrDbTest::SetUp();
    // Settings are created over the test database and registered before any module is opened; the
    // CRU tests change StatusNumeruCRU on this object and expect the module to follow it.
    ustawienia = std::make_unique<TUstawienia>(DB());
    UstawUstawienia(ustawienia.get());
  }
  void TearDown() override {
    // The module is destroyed first, so it is gone before the settings it was opened with are
    // unregistered and freed.
    dane.reset();
    UstawUstawienia(nullptr);
    ustawienia.reset();
    RejestrDbTest::TearDown();
  }
  void otworz(int rok = 2025, int miesiac = 0) {
    // Replacing dane destroys any module from an earlier call; month 0 stands for the whole year,
    // as the period test shows.
    dane = std::make_unique<TDataSDokumenty>(rok, miesiac);
    dane->UstawPolaczenie(DB());
    dane->UstawSluchacza(&sluchacz);
    dane->Otworz();
  }
  qint64 liczba(const QString& sql) {
    db::Statement st(DB(), sql);
    st.execute();
    // Gives the first column of the first row, or -1 when the query yields no row.
    return st.next() ? st.value(0).toLongLong() : -1;
  }
  void sql(const QString& tekst, const QVariantMap& p = {}) {
    db::Statement st(DB(), tekst);
    st.setParams(p);
    st.execute();
  }
  void dodajTyp(const QString& kod, int poziom = 1) {
    // Appends through the module's dataset rather than SQL, so its posting checks and listener
    // reports run; the name "Typ " plus the code is what the builder test expects to survive.
    db::Dataset& t = dane->Typy();
    t.append();
    t.fieldByName("KOD").setValue(kod);
    t.fieldByName("NAZWA").setValue("Typ " + kod);
    t.fieldByName("ID_S_POZIOMY").setValue(poziom);
    t.post();
  }

  std::unique_ptr<TUstawienia> ustawienia;
  ZapisSluchacza sluchacz;
  std::unique_ptr<TDataSDokumenty> dane;
};

// Only an empty table or one holding just NIEOKRESLONY counts as empty, both as reported to the
// listener after the last post and through the static PustySlownik; a similar code such as
// NIEOKRESLONY2 does not.
TEST_F(TypyDokumentowTest, OnlyTheUndeterminedTypeCountsAsEmpty) {
  struct Przypadek {
    QStringList kody;
    bool pusty;
  };
  const Przypadek przypadki[] = {
      {{}, true}, {{"NIEOKRESLONY"}, true}, {{"U"}, false}, {{"NIEOKRESLONY", "U"}, false}, {{"NIEOKRESLONY2"}, false}};
  for (const Przypadek& p : przypadki) {
    // Each case starts from an empty table and a freshly opened module.
    sql("delete from FK_S_DOKUMENTY");
    otworz();
    for (const QString& kod : p.kody) dodajTyp(kod);
    EXPECT_EQ(sluchacz.pusty, int(p.pusty)) << p.kody.join(',').toStdString();
    EXPECT_EQ(TDataSDokumenty::PustySlownik(dane->Typy()), p.pusty) << p.kody.join(',').toStdString();
  }
}

// A mask is refused unless it holds the counter placeholder, in either letter case, and an empty
// mask is accepted. A refusal shows one message box, throws SilentAbort and keeps the row in edit.
// The final count shows the refused mask never reached the table.
TEST_F(TypyDokumentowTest, MaskWithoutTheCounterCannotBeSaved) {
  struct Przypadek {
    const char* maska;
    bool zapisana;
  };
  const Przypadek przypadki[] = {
      {"UM/^KOD^/^ROK^", false}, {"UM/^licznik:4^/^ROK^", true}, {"^LICZNIK:4^", true}, {"", true}};
  otworz();
  dodajTyp("U");
  for (const Przypadek& p : przypadki) {
    // Clears the message boxes recorded by earlier cases, so each case counts only its own.
    boxes.clear();
    db::Dataset& t = dane->Typy();
    t.edit();
    t.fieldByName("MASKA_NUMERU_CRU").setValue(QString::fromLatin1(p.maska));
    if (p.zapisana) {
      t.post();
      EXPECT_TRUE(boxes.shown().empty()) << p.maska;
    } else {
      boxes.answer(gui::MsgButton::Ok);
      EXPECT_THROW(t.post(), SilentAbort) << p.maska;
      EXPECT_TRUE(t.isEditing()) << "the row stays in edit";
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, "Brak licznika w masce numeru CRU!");
      t.cancel();
    }
  }
  EXPECT_EQ(liczba("select count(*) from FK_S_DOKUMENTY where MASKA_NUMERU_CRU = 'UM/^KOD^/^ROK^'"), 0);
}

// A type row with nothing filled in is dropped without a message: post throws SilentAbort and the
// row leaves edit. A booking with only KONTO_WN set is instead refused with a message, stays in
// edit until cancelled, and writes nothing to FK_SCHEMATY_KSIEGOWANIA.
TEST_F(TypyDokumentowTest, EmptyRowsAreCancelledSilently) {
  otworz();
  db::Dataset& t = dane->Typy();
  t.append();
  EXPECT_THROW(t.post(), SilentAbort);
  EXPECT_FALSE(t.isEditing());
  dodajTyp("U");
  db::Dataset& ks = dane->Ksiegowanie();
  ks.append();
  ks.fieldByName("KONTO_WN").setValue("201");
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_THROW(ks.post(), SilentAbort);
  EXPECT_TRUE(ks.isEditing()) << "one account alone is refused with a message";
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith("Każde księgowanie musi zostać dokonane na dwóch kontach:"));
  ks.cancel();
  EXPECT_EQ(liczba("select count(*) from FK_SCHEMATY_KSIEGOWANIA"), 0);
}

// With NIEOKRESLONY already present, the builder adds five types to make six and keeps that row's
// ID and name. The counts below pin the standard set: three positions, all on U; five tree links,
// three of which make P a child of F, FU and R; and four booking schemes, one of them 130 against
// 201 on P.
TEST_F(TypyDokumentowTest, PredefinedBuilderOnTheUndeterminedType) {
  otworz();
  dodajTyp("NIEOKRESLONY");
  const qint64 idNieokreslony = dane->Typy().fieldByName("ID").asLargeInt();
  TSStandard::Instancja().DodajTypyDokumentow(*dane);

  EXPECT_EQ(liczba("select count(*) from FK_S_DOKUMENTY"), 6);
  EXPECT_EQ(liczba("select ID from FK_S_DOKUMENTY where KOD = 'NIEOKRESLONY'"), idNieokreslony);
  EXPECT_EQ(liczba("select count(*) from FK_S_DOKUMENTY where NAZWA = 'Typ NIEOKRESLONY'"), 1) << "left as it was";
  EXPECT_EQ(liczba("select count(*) from FK_S_POZYCJE P join FK_S_DOKUMENTY D on D.ID = P.ID_S_DOKUMENTY "
                   "where D.KOD = 'U'"),
            3);
  EXPECT_EQ(liczba("select count(*) from FK_S_POZYCJE"), 3);
  EXPECT_EQ(liczba("select count(*) from FK_S_DOK_TREE"), 5);
  EXPECT_EQ(liczba("select count(*) from FK_SCHEMATY_KSIEGOWANIA"), 4);
  EXPECT_EQ(liczba("select count(*) from FK_S_DOK_TREE T join FK_S_DOKUMENTY A on A.ID = T.ID_PARENT "
                   "join FK_S_DOKUMENTY B on B.ID = T.ID_CHILD where B.KOD = 'P' and A.KOD in ('F', 'FU', 'R')"),
            3);
  EXPECT_EQ(liczba("select count(*) from FK_SCHEMATY_KSIEGOWANIA S join FK_S_DOKUMENTY D on D.ID = S.ID_S_DOKUMENTY "
                   "where D.KOD = 'P' and S.KONTO_WN = '130' and S.KONTO_MA = '201'"),
            1);
  // P's level and its CZY_MENU, ZAANGAZOWANIE and PRZEPLYW values as the builder leaves them.
  EXPECT_EQ(liczba("select count(*) from FK_S_DOKUMENTY where KOD = 'P' and ID_S_POZIOMY = 3 and CZY_MENU = 'N' "
                   "and ZAANGAZOWANIE = 'Wn' and PRZEPLYW = 'W'"),
            1);
  // After building, the listener was last told the dictionary is not empty.
  EXPECT_EQ(sluchacz.pusty, 0);
}

// The standard set is built, then U is given each kind of dependent row: a list-typed field with
// two values, a subtype and a booking scheme.
TEST_F(TypyDokumentowTest, DeletingATypeRemovesEverythingItHoldsInOneTransaction) {
  otworz();
  TSStandard::Instancja().DodajTypyDokumentow(*dane);
  ASSERT_TRUE(dane->Typy().locate("KOD", "U"));
  db::Dataset& pola = dane->Pola();
  ASSERT_TRUE(pola.locate("KOD", "TYTUL"));
  pola.edit();
  // Setting TYP_DANYCH to 3 on TYTUL makes the module report value-list editing on, after which
  // values are added for that field.
  pola.fieldByName("TYP_DANYCH").setValue(3);
  pola.post();
  EXPECT_EQ(sluchacz.lista, 1);
  ASSERT_TRUE(pola.locate("KOD", "TYTUL"));
  for (const char* w : {"umowa", "zlecenie"}) {
    dane->Wartosci().append();
    dane->Wartosci().fieldByName("VAL_STR").setValue(QString::fromLatin1(w));
    dane->Wartosci().post();
  }
  // Both values come back in the order they were added.
  EXPECT_EQ(dane->ListaWartosci(), (QStringList{"umowa", "zlecenie"}));
  dane->Podtypy().append();
  dane->Podtypy().fieldByName("KOD").setValue("UZ");
  dane->Podtypy().post();
  dane->Ksiegowanie().append();
  dane->Ksiegowanie().fieldByName("KONTO_WN").setValue("998");
  dane->Ksiegowanie().fieldByName("KONTO_MA").setValue("201");
  dane->Ksiegowanie().post();
  const qint64 id = dane->Typy().fieldByName("ID").asLargeInt();

  // a failure inside leaves everything as it was
  sql("create exception KX_TEST_STOP 'stop'");
  sql("create trigger KX_TEST_BLOKADA for FK_S_DOKUMENTY before delete as begin exception KX_TEST_STOP; end");
  EXPECT_ANY_THROW(dane->UsunTyp());
  EXPECT_EQ(liczba("select count(*) from FK_S_POZYCJE_ENUM"), 2);
  EXPECT_EQ(liczba("select count(*) from FK_S_POZYCJE where ID_S_DOKUMENTY = " + QString::number(id)), 3);
  EXPECT_EQ(liczba("select count(*) from FK_S_DOK_TREE"), 5);
  sql("drop trigger KX_TEST_BLOKADA");

  // The cursor is placed on U again before the real deletion.
  ASSERT_TRUE(dane->Typy().locate("KOD", "U"));
  dane->UsunTyp();
  const QVariantMap p{{"ID", id}};
  // After success, every row tied to U's ID is gone: list values, positions, subtypes, its tree
  // links and its booking scheme.
  EXPECT_EQ(liczba("select count(*) from FK_S_DOKUMENTY where KOD = 'U'"), 0);
  EXPECT_EQ(liczba("select count(*) from FK_S_POZYCJE_ENUM"), 0);
  EXPECT_EQ(liczba("select count(*) from FK_S_POZYCJE where ID_S_DOKUMENTY = " + QString::number(id)), 0);
  EXPECT_EQ(liczba("select count(*) from FK_S_PODTYPY"), 0);
  EXPECT_EQ(liczba("select count(*) from FK_S_DOK_TREE"), 3) << "the links U-F and U-R went";
  EXPECT_EQ(liczba("select count(*) from FK_SCHEMATY_KSIEGOWANIA where ID_S_DOKUMENTY = " + QString::number(id)), 0);
  EXPECT_EQ(liczba("select count(*) from FK_SCHEMATY_KSIEGOWANIA"), 4) << "other types keep theirs";
}

// Month 0 gives the whole year, and any other month gives its first and last day, including 29
// February in a leap year.
TEST(OkresTypowDokumentow, PeriodOfTheMainWindow) {
  struct Przypadek {
    int rok, miesiac;
    QDate od, doDnia;
  };
  const Przypadek przypadki[] = {
      {2024, 2, QDate(2024, 2, 1), QDate(2024, 2, 29)},  {2025, 2, QDate(2025, 2, 1), QDate(2025, 2, 28)},
      {2025, 0, QDate(2025, 1, 1), QDate(2025, 12, 31)}, {2025, 12, QDate(2025, 12, 1), QDate(2025, 12, 31)},
  };
  for (const Przypadek& p : przypadki) {
    const TDataSDokumenty dane(p.rok, p.miesiac);
    EXPECT_EQ(dane.PoczatekOkresu(), p.od) << p.rok << "/" << p.miesiac;
    EXPECT_EQ(dane.KoniecOkresu(), p.doDnia) << p.rok << "/" << p.miesiac;
  }
}

// Documents of a CRU type: (id, status, number, date).
struct DokumentCRU {
  int id;
  int status;
  // nullptr inserts NULL and "" an empty string; the numbering test treats both as a missing
  // number.
  const char* numer;
  QDate data;
};

// Status and date decide which documents get numbers. With setting 0, documents of status 0 and 2
// both get one; with 2, only the status-2 one does; with 1, none do, and the box only informs.
// 900003 keeps its existing number, and 900004, dated 2024, lies outside the 2025 period, so
// neither changes.
TEST_F(TypyDokumentowTest, MissingCruNumbersOnlyAtTheConfiguredStatusNeverRenumbered) {
  struct Przypadek {
    int ustawienie;
    QStringList oczekiwane;  // NUMER_CRU of documents 1..5 afterwards
  };
  const DokumentCRU dokumenty[] = {
      {900001, 0, "", QDate(2025, 3, 1)},         {900002, 2, nullptr, QDate(2025, 3, 2)},
      {900003, 2, "UM/OLD/1", QDate(2025, 3, 3)}, {900004, 2, "", QDate(2024, 12, 31)},
      {900005, 0, nullptr, QDate(2025, 4, 1)},
  };
  const Przypadek przypadki[] = {
      {0, {"N1", "N2", "UM/OLD/1", "", "N3"}},
      {2, {"", "N1", "UM/OLD/1", "", ""}},
      {1, {"", "", "UM/OLD/1", "", ""}},
  };
  for (const Przypadek& p : przypadki) {
    sql("delete from FK_DOKUMENTY");
    sql("delete from FK_S_DOKUMENTY");
    // The type's ID is read back from the table afterwards instead of being taken from the insert.
    sql("insert into FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, KOD_UMOWY_CRU, MASKA_NUMERU_CRU) "
        "values (0, 'U', 'Umowa', 1, 'UM', 'UM/^LICZNIK:4^')");
    const qint64 typ = liczba("select ID from FK_S_DOKUMENTY where KOD = 'U'");
    for (const DokumentCRU& d : dokumenty)
      sql("insert into FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, STATUS, NUMER_CRU, DATA_DOK) "
          "values (:ID, :ID, :TYP, 1, 0, :STATUS, :NUMER, :DATA)",
          {{"ID", d.id}, {"TYP", typ}, {"STATUS", d.status},
           {"NUMER", d.numer ? QVariant(QString::fromLatin1(d.numer)) : QVariant()}, {"DATA", d.data}});
    // Changed on the registered settings object before the module is opened for the whole of 2025.
    ustawienia->StatusNumeruCRU = p.ustawienie;
    otworz(2025, 0);
    boxes.clear();
    // Setting 1 shows only an informing box, closed with Ok; the other settings ask a question,
    // answered Yes.
    boxes.answer(p.ustawienie == 1 ? gui::MsgButton::Ok : gui::MsgButton::Yes);
    int licznik = 0;
    // The generator runs once per numbered document and returns N1, N2, … in call order, so each
    // expected list shows which documents were numbered and in what sequence.
    dane->NadajBrakujaceNumeryCRU(nullptr, [&](db::Dataset&) { ++licznik; return NumerCRU{"N" + QString::number(licznik), licznik}; });
    QStringList wynik;
    // Reads each document's NUMER_CRU with NULL turned into an empty string, so both forms of a
    // missing number compare alike.
    for (const DokumentCRU& d : dokumenty) {
      db::Statement st(DB(), "select coalesce(NUMER_CRU, '') from FK_DOKUMENTY where ID = :ID");
      st.setParam("ID", d.id);
      st.execute();
      ASSERT_TRUE(st.next());
      wynik << st.value(0).toString();
    }
    EXPECT_EQ(wynik, p.oczekiwane) << "setting " << p.ustawienie;
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains(p.ustawienie == 1 ? "nie zostaną uzupełnione" : "Czy kontynuować???"));
  }
}

// After a No to the question, the generator is never called and no document gets a number. The
// question names the code UM, the year and the month of the period, and ends with a warning that
// the operation cannot be undone.
TEST_F(TypyDokumentowTest, CruNumbersNotGivenWhenTheQuestionIsRefused) {
  sql("insert into FK_S_DOKUMENTY (ID, KOD, NAZWA, ID_S_POZIOMY, KOD_UMOWY_CRU, MASKA_NUMERU_CRU) "
      "values (0, 'U', 'Umowa', 1, 'UM', 'UM/^LICZNIK:4^')");
  sql("insert into FK_DOKUMENTY (ID, ID_PIERWOTNY, ID_S_DOKUMENTY, ID_JB, WERSJA, STATUS, DATA_DOK) "
      "select 900001, 900001, ID, 1, 0, 0, '2025-05-05' from FK_S_DOKUMENTY where KOD = 'U'");
  otworz(2025, 5);
  // Opening with U present reports a CRU type to the listener.
  EXPECT_EQ(sluchacz.cru, 1);
  boxes.answer(gui::MsgButton::No);
  dane->NadajBrakujaceNumeryCRU(nullptr, [](db::Dataset&) -> NumerCRU {
    ADD_FAILURE() << "no number after No";
    return {};
  });
  // The first box shown is the question; the checks below match its line breaks exactly.
  const QString pytanie = boxes.shown()[0].text;
  EXPECT_TRUE(pytanie.contains("\r\n\r\n\"UM\"\r\n\r\ndatowanych w przedziale czasowym określonym w oknie głównym programu: "));
  EXPECT_TRUE(pytanie.contains("Rok: 2025\r\nOkres: " + FmZaangazowanie::NazwaMiesiaca(5) + "\r\n\r\n"));
  EXPECT_TRUE(pytanie.endsWith("Operacja jest nieodwracalna! Czy kontynuować???"));
  EXPECT_EQ(liczba("select count(*) from FK_DOKUMENTY where NUMER_CRU is not null"), 0);
}

}  // namespace
