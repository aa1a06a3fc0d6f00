/*
 * Tests the document list module TDataDokumenty. It covers filtering by year, month, unit, parent
 * and the statuses ticked in the listener, and the calculated and looked-up columns. It also
 * covers the editing flags derived from status and unit rights, the unit dictionary, the detail
 * datasets each page opens, and lookups fed from the listener's in-memory tables. Documents 1001
 * to 1005 come from the DokumentyDbTest fixture. Most tests run a table of cases under
 * SCOPED_TRACE, and each case uses a fresh module, so no filter state carries over.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "DokumentyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"

namespace {

using kxtest::DokumentyDbTest;

class ListaDokumentow : public DokumentyDbTest {
 protected:
  // Walks QueryDok from first to eof and sorts the ids, so comparisons ignore the list's own
  // order.
  QList<int> identyfikatory(TDataDokumenty& m) {
    QList<int> ids;
    db::Dataset& d = m.QueryDok;
    d.first();
    while (!d.eof()) {
      ids << d.fieldByName(QStringLiteral("ID")).asInteger();
      d.next();
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

}  // namespace

TEST_F(ListaDokumentow, ListsTheUnitsDocumentsOfThePeriodAndTheTickedStatuses) {
  // Four extra documents sit on month edges: a leap day, the last day of February 2023, the first
  // of March 2023 and the last day of January 2024.
  dokument({.id = 1010, .data = QStringLiteral("2024-02-29")});
  dokument({.id = 1011, .data = QStringLiteral("2023-02-28")});
  dokument({.id = 1012, .data = QStringLiteral("2023-03-01")});
  dokument({.id = 1013, .data = QStringLiteral("2024-01-31")});
  struct Przypadek {
    const char* opis;
    const char* rok;
    const char* miesiac;
    QSet<int> zaznaczone;
    qint64 nadrzedny;
    bool bezPoddokumentow;
    QList<int> oczekiwane;
  } przypadki[] = {
      {"no status ticked: empty", "2024", "00", {}, 0, false, {}},
      {"the whole year", "2024", "00", {0, 7}, 0, false, {1001, 1002, 1003, 1004, 1005, 1010, 1013}},
      {"only the ticked statuses", "2024", "00", {7}, 0, false, {1005}},
      {"February of a leap year ends on the 29th", "2024", "02", {0}, 0, false, {1010}},
      {"February of another year ends on the 28th", "2023", "02", {0}, 0, false, {1011}},
      {"a month", "2024", "03", {0}, 0, false, {1001, 1002}},
      {"a parent filter lists the whole year", "2024", "03", {0}, 1001, false, {1003}},
      {"documents without sub-documents", "2024", "03", {0}, 0, true, {1002}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // The module reads the ticked statuses and the sub-document switch from the listener, so these
    // fields are set before the module is built.
    sluchacz.zaznaczone = p.zaznaczone;
    sluchacz.bezPoddokumentow = p.bezPoddokumentow;
    TDataDokumenty m(DB());
    m.UstawSluchacza(&sluchacz);
    m.UstawRok(QLatin1String(p.rok));
    m.UstawMiesiac(QLatin1String(p.miesiac));
    m.UstawJednostke(501);
    m.FiltrujNadrzedny(p.nadrzedny);
    m.OtworzSlowniki();
    m.UstawStatusy();
    // Ids are read after UstawStatusy, so the expected list reflects every filter set above.
    EXPECT_EQ(identyfikatory(m), p.oczekiwane);
    // the unit and the dates are bound, never written into the statement
    EXPECT_FALSE(m.TekstListy().contains(QLatin1String("501")));
    EXPECT_FALSE(m.TekstListy().contains(QLatin1String("2024-")));
    if (p.zaznaczone.isEmpty()) {
      // With nothing ticked the statement carries the placeholder list (-1), which matches no
      // status and gives the empty result.
      EXPECT_TRUE(m.TekstListy().contains(QLatin1String("D.STATUS in (-1)")));
    }
  }
}

TEST_F(ListaDokumentow, CalculatedAndLookedUpColumnsAndTheOrderByCaption) {
  // Sorting is chosen by the caption "Data", and the statement must end with the DATA_DOK order
  // clause.
  sluchacz.sortowanie = QStringLiteral("Data");
  // Document 1002 gets both transfer flags so its lookups read "Tak", while 1004 keeps "N" and
  // reads "Nie".
  DB().execute(QStringLiteral("update FK_DOKUMENTY set CZY_PRZEPISZ = 'T', CZY_PRZEPISANY = 2 where ID = 1002"));
  auto m = modul(QStringLiteral("00"));
  db::Dataset& d = m->QueryDok;
  ASSERT_TRUE(d.locate(QStringLiteral("ID"), 1002));
  EXPECT_EQ(d.fieldByName(QStringLiteral("LU_CZY_PRZEPISZ")).asString(), QStringLiteral("Tak"));
  EXPECT_EQ(d.fieldByName(QStringLiteral("LU_CZY_PRZEPISANY")).asString(), QStringLiteral("Tak"));
  ASSERT_TRUE(d.locate(QStringLiteral("ID"), 1004));
  EXPECT_EQ(d.fieldByName(QStringLiteral("C_WERSJA")).asString(), QStringLiteral("Aneks 1"));
  EXPECT_EQ(d.fieldByName(QStringLiteral("C_ROKB")).asString(), QStringLiteral("2024"));
  EXPECT_EQ(d.fieldByName(QStringLiteral("LU_KONTRAHENT")).asString(), QStringLiteral("Firma"));
  EXPECT_EQ(d.fieldByName(QStringLiteral("LU_STATUS")).asString(), QStringLiteral("Wprowadzony"));
  EXPECT_EQ(d.fieldByName(QStringLiteral("CZY_PRZEPISZ")).asString(), QStringLiteral("N"));
  EXPECT_EQ(d.fieldByName(QStringLiteral("LU_CZY_PRZEPISZ")).asString(), QStringLiteral("Nie"));
  EXPECT_EQ(d.fieldByName(QStringLiteral("LU_CZY_PRZEPISANY")).asString(), QStringLiteral("Nie"));
  ASSERT_TRUE(d.locate(QStringLiteral("ID"), 1003));
  // Sub-document 1003 shows the number of its parent, D/1001.
  EXPECT_EQ(d.fieldByName(QStringLiteral("LU_NUMER")).asString(), QStringLiteral("D/1001"));
  EXPECT_EQ(d.fieldByName(QStringLiteral("C_WERSJA")).asString(), QStringLiteral("Pierwotna"));
  EXPECT_TRUE(m->CzyPoddokument());
  ASSERT_TRUE(d.locate(QStringLiteral("ID"), 1001));
  EXPECT_TRUE(m->MaAneksy());
  EXPECT_TRUE(m->MaPoddokumenty());
  EXPECT_EQ(m->OstatniaWersja(), 1);
  EXPECT_TRUE(m->CzySamodzielny());
  d.first();
  // A default QDate is invalid and compares below every valid date, so the first row always passes
  // the order check.
  QDate poprzednia;
  while (!d.eof()) {
    const QDate data = d.fieldByName(QStringLiteral("DATA_DOK")).asDate();
    EXPECT_LE(poprzednia, data);
    poprzednia = data;
    d.next();
  }
  // The order clause is expected with a trailing space.
  EXPECT_TRUE(m->TekstListy().endsWith(QLatin1String("order by D.DATA_DOK ")));
}

TEST_F(ListaDokumentow, EditingFlagsFollowTheStatusAndTheUnitRight) {
  struct Przypadek {
    const char* opis;
    bool odczyt, zapis, ijbZapis;
    bool edycja;  // the unit level allows editing
  } przypadki[] = {
      {"read and write of the unit (5)", true, true, false, true},
      {"no unit row, no I_JB (1)", false, false, false, false},
      {"read of the unit only (3)", true, false, false, false},
      {"no unit row, I_JB write only (4)", false, false, true, false},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    // Rights are rewritten before each case and a new module is built, so CzyEdycjaJednostki sees
    // only this case's rights.
    prawa(p.odczyt, p.zapis, {}, p.ijbZapis);
    auto m = modul(QStringLiteral("03"));
    EXPECT_EQ(m->CzyEdycjaJednostki(), p.edycja);
    ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1002));
    // The reset makes the next assertion prove that OdswiezStan sent a fresh state to the
    // listener.
    sluchacz.stan.reset();
    m->OdswiezStan();
    ASSERT_TRUE(sluchacz.stan);
    const TStanDokumentu& s = *sluchacz.stan;
    // status 0 allows everything
    EXPECT_EQ(s.EdycjaNaglowka, p.edycja);
    EXPECT_EQ(s.EdycjaKwot, p.edycja);
    EXPECT_EQ(s.EdycjaDekretacji, p.edycja);
    EXPECT_EQ(s.EdycjaZaangazowania, p.edycja);
    EXPECT_EQ(s.EdycjaKsiegowan, p.edycja);
    EXPECT_EQ(s.MoznaUsunac, p.edycja);
    EXPECT_EQ(s.BlokadaNaglowka, !p.edycja);
  }
  // an approved status: no header edit, no delete
  prawa(true, true, {});
  // Status 2 removes header editing and deletion but leaves bookings editable.
  DB().execute(QStringLiteral("update FK_DOKUMENTY set STATUS = 2 where ID = 1002"));
  auto m = modul(QStringLiteral("03"));
  ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1002));
  m->OdswiezStan();
  EXPECT_FALSE(sluchacz.stan->EdycjaNaglowka);
  EXPECT_FALSE(sluchacz.stan->MoznaUsunac);
  EXPECT_TRUE(sluchacz.stan->EdycjaKsiegowan);
  // a document with an annex cannot be deleted
  ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1001));
  m->OdswiezStan();
  EXPECT_FALSE(sluchacz.stan->MoznaUsunac);
  EXPECT_TRUE(sluchacz.stan->MaAneksy);
}

TEST_F(ListaDokumentow, AnUnknownStatusShowsItsBoxOnEveryScroll) {
  // Status 55 has no entry in the status dictionary.
  dokument({.id = 1020, .status = 55, .data = QStringLiteral("2024-03-20")});
  // opened without a listener: every status is listed
  TDataDokumenty m(DB());
  m.UstawRok(QStringLiteral("2024"));
  m.UstawMiesiac(QStringLiteral("03"));
  m.UstawJednostke(501);
  m.OtworzSlowniki();
  m.OtworzDokumenty();
  m.UstawSluchacza(&sluchacz);
  // Ten Ok answers are queued, more than the scrolls need, so no box waits for input.
  for (int i = 0; i < 10; ++i) boxes.answer(gui::MsgButton::Ok);
  // Each pass moves off document 1020 and back to it. If 1020 is already the first row, next()
  // steps away, so every locate is a real scroll and one box is expected per pass, two in all.
  for (int i = 0; i < 2; ++i) {
    m.QueryDok.first();
    if (m.QueryDok.fieldByName(QStringLiteral("ID")).asInteger() == 1020) m.QueryDok.next();
    ASSERT_TRUE(m.QueryDok.locate(QStringLiteral("ID"), 1020));
  }
  int ile = 0;
  for (const gui::MessageRequest& r : boxes.shown())
    if (r.text == QStringLiteral("Brak informacji o aktualnym statusie tego dokumentu.")) {
      ++ile;
      EXPECT_EQ(r.title, QStringLiteral("Brak statusu"));
    }
  EXPECT_EQ(ile, 2);
  boxes.clear();
}

TEST_F(ListaDokumentow, TheUnitListFollowsTheUnitRights) {
  struct Przypadek {
    const char* opis;
    bool ijbRw;  // I_JB_RW granted
    bool ijb5;   // I_JB read and write
    bool zapis;  // the row of unit T-1 grants writing
    QStringList oczekiwane;
  } przypadki[] = {
      {"neither right: the units of the read rights", false, false, false, {QStringLiteral("T-1")}},
      {"I_JB_RW: the units of the write rights", true, false, false, {}},
      {"I_JB_RW: a unit with write rights", true, false, true, {QStringLiteral("T-1")}},
      {"I_JB at 5: every unit", false, true, false, {QStringLiteral("T-1"), QStringLiteral("T-2")}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.opis);
    QStringList kody;
    if (p.ijbRw) kody << QStringLiteral("I_JB_RW");
    if (p.ijb5) kody << QStringLiteral("I_JB");
    // Read is always granted, write follows the case, and I_JB write is granted only in the I_JB
    // case.
    prawa(true, p.zapis, kody, p.ijb5);
    TDataDokumenty m(DB());
    m.OtworzSlowniki();
    QStringList jednostki;
    for (m.QueryJB.first(); !m.QueryJB.eof(); m.QueryJB.next()) {
      const QString kod = m.QueryJB.fieldByName(QStringLiteral("KOD_JB")).asString();
      // Only units coded "T-" are compared, which leaves out the fixture's other units.
      if (kod.startsWith(QLatin1String("T-"))) jednostki << kod;
    }
    jednostki.sort();
    EXPECT_EQ(jednostki, p.oczekiwane);
  }
}

TEST_F(ListaDokumentow, ThePagesOpenTheirDetails) {
  // Two status history rows go on different versions, 1001 and 1004, and the annex's page 1 must
  // show both.
  DB().execute(QStringLiteral("insert into FK_STATUSY (ID_DOKUMENTY, ID_S_STATUSY, ID_UZYTKOWNIK, CZAS_STATUSU) "
                              "values (1001, 0, :U, '2024-03-10 10:00')"),
               {{QStringLiteral("U"), idUzytkownika}});
  DB().execute(QStringLiteral("insert into FK_STATUSY (ID_DOKUMENTY, ID_S_STATUSY, ID_UZYTKOWNIK, CZAS_STATUSU) "
                              "values (1004, 1, :U, '2024-05-02 10:00')"),
               {{QStringLiteral("U"), idUzytkownika}});
  // The file and the label are attached to 1001 only, but they must show on annex 1004.
  DB().execute(QStringLiteral("insert into FK_PLIKI (ID, ID_DOKUMENTY, NAZWA, TYP, POZYCJA) values (0, 1001, 'umowa.pdf', 'pdf', 1)"));
  DB().execute(QStringLiteral("insert into FK_S_ETYKIETY (ID, KOD, NAZWA) values (0, 'PILNE', 'Pilne')"));
  DB().execute(QStringLiteral("insert into FK_ETYKIETY (ID_DOKUMENTY, ID_S_ETYKIETY) select 1001, ID from FK_S_ETYKIETY "
                              "where KOD = 'PILNE'"));
  auto m = modul(QStringLiteral("00"));
  // the annex: history, files and labels are of the whole chain
  ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1004));
  struct Przypadek {
    int strona;
    // Lists the datasets that must be active after opening the page. Every other dataset in
    // wszystkie must be closed, and page 0 must close them all.
    QList<const db::Dataset*> otwarte;
  } przypadki[] = {
      {1, {&m->QueryDokStatusy, &m->QueryOpis}},
      {2, {&m->QueryPliki}},
      {3, {&m->QueryTerminy, &m->QueryDekretacja, &m->QueryPoziom, &m->QueryPlan}},
      {4, {&m->QueryTerminy, &m->QueryDekretacja}},
      {6, {&m->QueryEtykiety, &m->QuerySEtykiety}},
      {0, {}},
  };
  const QList<const db::Dataset*> wszystkie = {&m->QueryDokStatusy, &m->QueryOpis,      &m->QueryPliki,
                                               &m->QueryTerminy,    &m->QueryDekretacja, &m->QueryPoziom,
                                               &m->QueryPlan,       &m->QueryEtykiety,   &m->QuerySEtykiety};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.strona);
    m->OtworzStrone(p.strona);
    // The failure message names the dataset that is open or closed by mistake.
    for (const db::Dataset* d : wszystkie) EXPECT_EQ(d->isActive(), p.otwarte.contains(d)) << d->name().toStdString();
    if (p.strona == 1) {
      ASSERT_EQ(m->QueryDokStatusy.recordCount(), 2);
      m->QueryDokStatusy.first();
      EXPECT_EQ(m->QueryDokStatusy.fieldByName(QStringLiteral("LU_S_STATUSY")).asString(), QStringLiteral("Zaakceptowany"));
      EXPECT_EQ(m->QueryDokStatusy.fieldByName(QStringLiteral("LU_USERID")).asString(), QStringLiteral("KOWAL"));
    }
    if (p.strona == 2) {
      EXPECT_EQ(m->QueryPliki.recordCount(), 1);
    }
    if (p.strona == 6) {
      EXPECT_EQ(m->QueryEtykiety.fieldByName(QStringLiteral("LU_NAZWA_ETYKIETY")).asString(), QStringLiteral("Pilne"));
    }
  }
  // the types of a sub-document: one level lower, children of the type
  m->OtworzPodtypyPoddokumentu();
  ASSERT_EQ(m->QuerySPodDok.recordCount(), 1);
  EXPECT_EQ(m->QuerySPodDok.fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("ZB"));
}

TEST_F(ListaDokumentow, SubtypesAndWpfTypesComeFromTheWindowsDictionaries) {
  db::MemTable podtypy, wpf;
  // Both dictionaries share the ID, KOD and NAZWA columns that the lookups read.
  for (db::MemTable* t : {&podtypy, &wpf}) {
    t->addField(QStringLiteral("ID"), db::FieldType::Integer);
    t->addField(QStringLiteral("KOD"), db::FieldType::String, 15);
    t->addField(QStringLiteral("NAZWA"), db::FieldType::String, 250);
    t->open();
  }
  podtypy.appendRecord({31, QStringLiteral("DOST"), QStringLiteral("Dostawy")});
  wpf.appendRecord({41, QStringLiteral("WPF-1"), QStringLiteral("Przedsięwzięcie")});
  sluchacz.podtypy = &podtypy;
  sluchacz.typyWpf = &wpf;
  DB().execute(QStringLiteral("update FK_DOKUMENTY set ID_S_PODTYPY = 31, ID_S_TYPY_WPF = 41 where ID = 1002"));
  // NazwaPodtypu switches the subtype lookup between NAZWA and KOD, while the WPF lookup shows KOD
  // in both cases.
  for (const bool nazwa : {false, true}) {
    SCOPED_TRACE(nazwa);
    ustawienia->NazwaPodtypu = nazwa;
    auto m = modul(QStringLiteral("00"));
    ASSERT_TRUE(m->QueryDok.locate(QStringLiteral("ID"), 1002));
    EXPECT_EQ(m->QueryDok.fieldByName(QStringLiteral("LU_NAZWA_S_PODTYPY")).asString(),
              nazwa ? QStringLiteral("Dostawy") : QStringLiteral("DOST"));
    EXPECT_EQ(m->QueryDok.fieldByName(QStringLiteral("LU_S_TYPY_WPF")).asString(), QStringLiteral("WPF-1"));
  }
}
