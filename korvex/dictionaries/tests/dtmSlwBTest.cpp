/*
 * Tests the TdtmSlwB data module against a test database seeded through the Slowniki fixture. The
 * tests cover the counted open and release of the module and its scoped hold, and the datasets it
 * lends to the settings window. They check that every catalogued statement runs on the current
 * schema and that units are filtered by year and rights. They also check validation and delete
 * guards, the shared lock, error and commit handlers, the filters driven by the Powiazania
 * callbacks, and the execution lookup used by the task print. Wherever a message is expected, the
 * test answers it in advance through boxes and then compares the recorded text and icon.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/shell/Param.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/sys/SilentAbort.h"

namespace {

using gui::MsgButton;

// Exact text of the message shown when another connection holds the row; it is compared verbatim,
// so it must follow any change to the module's wording.
const QString kZablokowany = QStringLiteral("Modyfikacja rekordu niemozliwa! Ktos inny modyfikuje ten rekord!");

// Full rights to every unit unless a test says otherwise.
class Slowniki : public kxtest::SlownikiDbTest {
 protected:
  // Seeds one unit with no name through the fixture's seeding helper and returns its ID_JB. The
  // dates are stored as given, so an invalid QVariant gives an empty date. The type defaults to U.
  int jednostka(const QString& kod, const QVariant& pocz, const QVariant& kon,
                const QString& typ = QStringLiteral("U")) {
    return zasiew().jednostka({.kod = kod, .nazwa = QVariant(), .typ = typ, .od = pocz, .do_ = kon}).idJb();
  }
  // Collects one field of every row as strings, in row order, reading each row by index through
  // valueAt; an empty dataset gives an empty list.
  QStringList kody(db::Dataset& ds, const QString& pole) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, ds.fieldByName(pole)).toString();
    return out;
  }
};

// ------------------------------------------------------------------ counted holds

TEST_F(Slowniki, HoldsAreCountedAndTheLastReleaseFreesTheModule) {
  // Before any open, the accessor returns null.
  EXPECT_EQ(dtmSlwB(), nullptr);
  ASSERT_TRUE(dmSlwB::OtworzDtmSlwB());
  TdtmSlwB* pierwszy = dtmSlwB();
  ASSERT_NE(pierwszy, nullptr);
  // A second open reuses the same instance and only raises the count to 2.
  ASSERT_TRUE(dmSlwB::OtworzDtmSlwB());
  EXPECT_EQ(dtmSlwB(), pierwszy);
  EXPECT_EQ(dmSlwB::LicznikUzyc(), 2);

  // Releasing one of two holds keeps the instance; the release that brings the count to zero
  // destroys it.
  EXPECT_TRUE(dmSlwB::ZwolnijDtmSlwB());
  EXPECT_EQ(dtmSlwB(), pierwszy);
  EXPECT_TRUE(dmSlwB::ZwolnijDtmSlwB());
  EXPECT_EQ(dtmSlwB(), nullptr);
  EXPECT_TRUE(dmSlwB::ZwolnijDtmSlwB());  // an unmatched release is harmless
  EXPECT_EQ(dtmSlwB(), nullptr);

  // After the stray release, a new open counts 1, so the unmatched release did not push the
  // counter below zero.
  ASSERT_TRUE(dmSlwB::OtworzDtmSlwB());
  EXPECT_NE(dtmSlwB(), nullptr);
  EXPECT_EQ(dmSlwB::LicznikUzyc(), 1);
  // Neither a successful open nor any release shows a message box.
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Slowniki, AHoldIsGivenBackWhenAnExceptionPasses) {
  // The outer hold keeps the module alive, so each inner hold's release can be checked as a return
  // to a count of 1.
  dmSlwB::Trzymanie zewnetrzne;
  ASSERT_TRUE(zewnetrzne.Otwarty());
  try {
    dmSlwB::Trzymanie t;
    // The inner hold raises the count from 1 to 2.
    EXPECT_EQ(dmSlwB::LicznikUzyc(), 2);
    throw std::runtime_error("the command failed");
  } catch (const std::runtime_error&) {
  }
  // Unwinding to the catch ran the inner hold's destructor, which returned the count to 1 and left
  // the module in place.
  EXPECT_EQ(dmSlwB::LicznikUzyc(), 1);
  EXPECT_NE(dtmSlwB(), nullptr);
  try {
    dmSlwB::Trzymanie t;
    // SilentAbort, which the module throws to abandon an action after its own message, must
    // release the hold the same way.
    throw SilentAbort();
  } catch (const SilentAbort&) {
  }
  EXPECT_EQ(dmSlwB::LicznikUzyc(), 1);
}

TEST_F(Slowniki, AFailedOpeningIsReportedHoldsNothingAndReleasesNothing) {
  dm().DB.close();  // every dataset of the module fails to open
  // The error box is answered with Ok in advance; boxes records every message shown.
  boxes.answer(MsgButton::Ok);
  {
    dmSlwB::Trzymanie t;
    // A failed hold reports Otwarty false, leaves no module and does not count itself.
    EXPECT_FALSE(t.Otwarty());
    EXPECT_EQ(dtmSlwB(), nullptr);
    EXPECT_EQ(dmSlwB::LicznikUzyc(), 0);
  }
  // Leaving the scope of a failed hold must not release anything, so the count stays 0 rather than
  // dropping below it.
  EXPECT_EQ(dmSlwB::LicznikUzyc(), 0);
  // Exactly one box is shown. Only its prefix is fixed, because the rest of the text may carry the
  // database error.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(
      boxes.shown()[0].text.startsWith(QStringLiteral("Niepowodzenie przy otwieraniu tabel bazy danych. [dtmSlwB]")))
      << qPrintable(boxes.shown()[0].text);
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
}

TEST_F(Slowniki, TheModuleLendsTheSettingsWindowItsIdentityDatasets) {
  // The provider is tested as a boolean: it is empty until the module opens and is cleared again
  // when the module is released.
  EXPECT_FALSE(Param::ZbioryJST);
  TdtmSlwB& s = otworz();
  ASSERT_TRUE(Param::ZbioryJST);
  // Calling the provider yields pointers into the live module, so the settings window works on the
  // module's own qryParams and qryS_JSTWyk.
  const Param::TZbioryJST z = Param::ZbioryJST();
  EXPECT_EQ(z.qryParams, &s.qryParams);
  EXPECT_EQ(z.qryS_JSTWyk, &s.qryS_JSTWyk);
  // Releasing the only hold must withdraw the provider; otherwise the settings window would keep
  // pointers into a destroyed module.
  dmSlwB::ZwolnijDtmSlwB();
  EXPECT_FALSE(Param::ZbioryJST);
}

TEST_F(Slowniki, EveryStatementOfTheCatalogueRunsOnTheCurrentSchema) {
  TdtmSlwB& s = otworz();
  // Each statement is paired with the table it reads, and a pair whose table is absent from the
  // database is skipped.
  const std::pair<db::SqlQuery*, const char*> zbiory[] = {
      {&s.qryParams, "PARAMS"},
      {&s.qryS_JSTWyk, "S_JSTWYK"},
      {&s.qryJB, "KX_S_JB"},
      {&s.tblJB, "KX_S_JB"},
      {&s.qryJO, "KX_S_JO"},
      {&s.qryKX_ZADANIA_GL, "KX_ZADANIA"},
      {&s.qryKX_ZADANIA, "KX_ZADANIA_R"},
      {&s.qryKX_ZADANIA_K, "KX_ZADANIA_K"},
      {&s.qryZ0, "KX_BUDZET_J_POZ"},
      {&s.qryKX_ZADANIA_LUK, "KX_ZADANIA"},
      {&s.qryZADANIA_PARENT, "KX_ZADANIA"},
      {&s.qryKX_GRZ, "KX_GRUPY_Z"},
      {&s.qryKX_S_TYPY_WPF, "KX_S_TYPY_WPF"},
      {&s.qryKX_PROGRAMY_WPI, "KX_S_PROGRAMY_WPI"},
      {&s.qryKX_CELE, "KX_CELE"},
      {&s.qryKX_MIERNIKI, "KX_MIERNIKI"},
      {&s.qryKX_MIERNIKI_W, "KX_MIERNIKI_W"},
      {&s.qryS_MIERNIKI, "S_MIERNIKI"},
      {&s.S_CELSTRAT, "S_CELSTRAT"},
      {&s.qryKX_GRUPY_P, "KX_GRUPY_PAR"},
      {&s.qryKX_SL_PARAGRAFY, "S_PARD"},
      {&s.qryKX_S_GRUPYZ, "KX_S_GRUPYZ"},
      {&s.qryKX_SL_GRZ, "KX_S_GRUPYZ"},
      {&s.qryKX_S_GRUPY_PAR, "KX_S_GRUPY_PAR"},
  };
  int otwarte = 0;
  for (const auto& [q, tabela] : zbiory) {
    if (!s.JestWBazie(QString::fromLatin1(tabela))) continue;  // comes with a later schema step
    // Parameters get typed placeholder values: ROKB a year string, NOW and DATAH a date, and every
    // other parameter 0. The statement only has to run; it need not return rows.
    for (const QString& p : q->paramNames()) {
      const bool data = p == QLatin1String("NOW") || p == QLatin1String("DATAH");
      q->setParam(p, p == QLatin1String("ROKB") ? QVariant(QStringLiteral("2024"))
                     : data                     ? QVariant(QDate(2024, 1, 1))
                                                : QVariant(0));
    }
    // The query name in the failure output identifies which statement broke.
    EXPECT_NO_THROW(q->open()) << qPrintable(q->name());
    q->close();
    ++otwarte;
  }
  // At least 20 of the 24 pairs must have run, so the skip cannot hide a schema that lacks most of
  // the tables.
  EXPECT_GE(otwarte, 20);
  // These datasets are expected to be active straight after opening, without the test opening
  // them.
  EXPECT_TRUE(s.qryLataB.isActive());
  EXPECT_TRUE(s.qryDecyd.isActive());
  EXPECT_TRUE(s.qryKontr.isActive());
  EXPECT_TRUE(s.qryZrFin.isActive());
  EXPECT_TRUE(s.tblS_GrupyZ.isActive());
}

// ------------------------------------------------------------------ units filter

TEST_F(Slowniki, UnitsListsOnlyUnitsOfTheWholeBudgetYearWithinTheUsersRights) {
  // Each case gives a unit's start and end date and whether it should appear; the expectations
  // assume the current budget year is 2024.
  struct Przypadek {
    const char* kod;
    QVariant pocz, kon;
    bool widoczna;
  };
  const QVariant brak;
  // A unit shows only if its dates cover the whole year. OD02 starts a day late and DO30 ends a
  // day early, so both are hidden. PRZYSZLA starts in 2025, and BEZPRAW fails only on rights.
  const Przypadek przypadki[] = {
      {"CALY", QDate(2024, 1, 1), QDate(2024, 12, 31), true},
      {"OD02", QDate(2024, 1, 2), QDate(2080, 12, 31), false},
      {"DO30", QDate(2001, 1, 1), QDate(2024, 12, 30), false},
      {"BEZKONCA", QDate(2010, 5, 1), brak, true},  // an empty end is open
      {"BEZPOCZ", brak, QDate(2080, 12, 31), true},
      {"BEZDAT", brak, brak, true},
      {"PRZYSZLA", QDate(2025, 1, 1), brak, false},
      {"BEZPRAW", QDate(2001, 1, 1), QDate(2080, 12, 31), false},
  };
  int bezPraw = 0;
  for (const Przypadek& p : przypadki) {
    const int id = jednostka(QString::fromLatin1(p.kod), p.pocz, p.kon);
    // Remember the id of the unit that the rights callback will deny.
    if (QLatin1String(p.kod) == QLatin1String("BEZPRAW")) bezPraw = id;
  }
  // Commit the seeded units before the module opens its queries.
  DB().commit();
  // The rights callback answers 1 for BEZPRAW and 5 for every other unit; only BEZPRAW is expected
  // to be hidden.
  dmSlwB::Powiazania().UprawnienieDoJednostki = [&](int id) { return id == bezPraw ? 1 : 5; };

  TdtmSlwB& s = otworz();
  s.qryJB.open();
  s.tblJB.open();
  const QStringList widoczne = kody(s.qryJB, QStringLiteral("KOD_JB"));
  for (const Przypadek& p : przypadki) EXPECT_EQ(widoczne.contains(QString::fromLatin1(p.kod)), p.widoczna) << p.kod;
  // tblJB applies no such filter and still lists BEZPRAW, which qryJB hides.
  EXPECT_TRUE(kody(s.tblJB, QStringLiteral("KOD_JB")).contains(QStringLiteral("BEZPRAW")));

  // the filter reads the year each time the list is refreshed
  dm().UstawRok(QStringLiteral("2025"));
  // For 2025, PRZYSZLA (from 2025-01-01 with an open end) covers the year, while DO30 (ending
  // 2024-12-30) does not.
  s.qryJB.refresh();
  EXPECT_TRUE(kody(s.qryJB, QStringLiteral("KOD_JB")).contains(QStringLiteral("PRZYSZLA")));
  EXPECT_FALSE(kody(s.qryJB, QStringLiteral("KOD_JB")).contains(QStringLiteral("DO30")));
}

// ------------------------------------------------------------------ rules of units and types

TEST_F(Slowniki, ANewUnitNeedsAFreshCodeAndATypeAndGetsOpenDates) {
  jednostka(QStringLiteral("JB1"), QDate(2001, 1, 1), QDate(2080, 12, 31));
  DB().commit();
  TdtmSlwB& s = otworz();
  s.qryJB.open();

  s.qryJB.append();
  // A new row's ID_JB starts at 0, and its dates default to 2001-01-01 and 2080-12-31.
  EXPECT_EQ(s.qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger(), 0);
  EXPECT_EQ(s.qryJB.fieldByName(QStringLiteral("DPOCZ")).asDate(), QDate(2001, 1, 1));
  EXPECT_EQ(s.qryJB.fieldByName(QStringLiteral("DKON")).asDate(), QDate(2080, 12, 31));

  struct Przypadek {
    const char* kod;
    const char* typ;
    const char* komunikat;
  };
  // Three rejected posts: an empty code, a code already taken by JB1, and a missing type. Each
  // shows one message, throws SilentAbort and leaves the row in Insert state for correction.
  for (const Przypadek& p : {Przypadek{"", "U", "Kod jednostki nie może być pusty!"},
                             Przypadek{"JB1", "U", "Taki kod już istnieje - popraw!"},
                             Przypadek{"JB2", "", "Należy wybrać typ jednostki!"}}) {
    // Clear the recorded boxes and re-arm the Ok answer before each case.
    boxes.clear();
    boxes.answer(MsgButton::Ok);
    s.qryJB.fieldByName(QStringLiteral("KOD_JB")).setValue(QString::fromLatin1(p.kod));
    s.qryJB.fieldByName(QStringLiteral("TYP_JB")).setValue(QString::fromLatin1(p.typ));
    EXPECT_THROW(s.qryJB.post(), SilentAbort) << p.kod;
    ASSERT_EQ(boxes.shown().size(), 1u) << p.kod;
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(p.komunikat));
    EXPECT_EQ(s.qryJB.state(), db::DatasetState::Insert);
  }
  boxes.clear();
  s.qryJB.fieldByName(QStringLiteral("KOD_JB")).setValue(QStringLiteral("JB2"));
  s.qryJB.fieldByName(QStringLiteral("TYP_JB")).setValue(QStringLiteral("U"));
  // A valid post replaces the 0 placeholder with a positive id.
  s.qryJB.post();
  EXPECT_GT(s.qryJB.fieldByName(QStringLiteral("ID_JB")).asInteger(), 0);
  // committed: another attachment sees it
  auto drugie = db_->connect();
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT COUNT(*) FROM KX_S_JB WHERE KOD_JB = 'JB2'")).toInt(), 1);

  // an existing unit keeps its code without the check
  ASSERT_TRUE(s.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("JB1")));
  // Editing JB1 while keeping its code must not run the duplicate-code check, which would
  // otherwise find JB1 itself.
  s.qryJB.edit();
  s.qryJB.fieldByName(QStringLiteral("SKROT")).setValue(QStringLiteral("Szkoła"));
  s.qryJB.post();
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Slowniki, UnitTypesShowTheirKindAndCategory) {
  sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('A', 'a', 0)"));
  sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('B', 'b', 1)"));
  sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('C', 'c', 2)"));
  TdtmSlwB& s = otworz();
  // RODZAJ 0 and 1 map to named kinds in the calculated t_RODZAJ field; any other value, here 2,
  // gives an empty string.
  const std::pair<const char*, const char*> oczekiwane[] = {
      {"A", "wewnętrzna/organizacyjna"}, {"B", "zewnętrzna"}, {"C", ""}};
  for (const auto& [typ, rodzaj] : oczekiwane) {
    ASSERT_TRUE(s.tblTypyJB.locate(QStringLiteral("TYP_JB"), QString::fromLatin1(typ)));
    EXPECT_EQ(s.tblTypyJB.fieldByName(QStringLiteral("t_RODZAJ")).asString(), QString::fromUtf8(rodzaj)) << typ;
  }
  // memTypyJ is expected to hold 2 records, and memKatJ to resolve ID_TYP 1 to a fixed label,
  // regardless of the types inserted above.
  EXPECT_EQ(s.memTypyJ.recordCount(), 2);
  EXPECT_EQ(s.memKatJ.lookup(QStringLiteral("ID_TYP"), 1, QStringLiteral("TYP_J")).toString(),
            QStringLiteral("pozabudżetowa"));
}

// ------------------------------------------------------------------ delete guards

TEST_F(Slowniki, DeleteGuardsRefuseWhileRowsReferToTheEntry) {
  sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('SZ', 'szkoły', 0)"));
  sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('XX', 'wolny', 0)"));
  // Three units of type SZ make that type's reference count 3; type XX is used only by P1.
  for (const char* k : {"S1", "S2", "S3"})
    jednostka(QString::fromLatin1(k), QDate(2001, 1, 1), QDate(2080, 12, 31), QStringLiteral("SZ"));
  const int zPlanem = jednostka(QStringLiteral("P1"), QDate(2001, 1, 1), QDate(2080, 12, 31), QStringLiteral("XX"));
  // This budget row pointing at P1 is what blocks deleting that unit.
  sql(QStringLiteral("INSERT INTO KX_BUDZET_J (IDSPRAW, ID_JB, ID_UCHWALY) VALUES (0, :J, 0)"),
      {{QStringLiteral("J"), zPlanem}});
  TdtmSlwB& s = otworz();

  boxes.answer(MsgButton::Ok);
  ASSERT_TRUE(s.tblTypyJB.locate(QStringLiteral("TYP_JB"), QStringLiteral("SZ")));
  // The guard counts the referencing units, shows the count in a warning and throws before the
  // delete, so the row is still found afterwards.
  EXPECT_THROW(s.tblTypyJB.remove(), SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Usunięcie tego typu jednostki nie jest możliwe!\r\nZostał użyty "
                                                  "w słowniku jednostek (3 poz.)"));
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Warning);
  EXPECT_TRUE(s.tblTypyJB.locate(QStringLiteral("TYP_JB"), QStringLiteral("SZ")));

  boxes.clear();
  boxes.answer(MsgButton::Ok);
  s.qryJB.open();
  ASSERT_TRUE(s.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("P1")));
  EXPECT_THROW(s.qryJB.remove(), SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Usuniecie tej jednostki nie jest mozliwe!"));
  EXPECT_TRUE(s.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("P1")));

  // a unit without plans goes
  ASSERT_TRUE(s.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("S1")));
  // S1 has no budget row, so its count is 0 and the delete goes through without a message.
  s.qryJB.remove();
  EXPECT_FALSE(s.qryJB.locate(QStringLiteral("KOD_JB"), QStringLiteral("S1")));
}

TEST_F(Slowniki, ADeleteGuardWhoseCountFailsRefusesTheDelete) {
  TdtmSlwB& s = otworz();
  boxes.answer(MsgButton::Ok);
  // When the count query itself fails (a missing table), the guard must refuse the delete with an
  // error box carrying the database text, rather than treating the failure as a zero count.
  EXPECT_THROW(s.StrazUsuwania(QStringLiteral("SELECT COUNT(*) AS wartosc FROM BRAK_TABELI WHERE ID = :ID"),
                               {{QStringLiteral("ID"), 1}}, QStringLiteral("Usuniecie nie jest mozliwe!")),
               SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("BRAK_TABELI"))) << qPrintable(boxes.shown()[0].text);
  // the older service method keeps swallowing it, as its callers expect
  EXPECT_EQ(s.Wartosc(QStringLiteral("SELECT COUNT(*) AS wartosc FROM BRAK_TABELI")).toBool(), true);
}

// ------------------------------------------------------------------ handler patterns on one dictionary

// The unit types with the shared patterns as a shared dictionary carries them: lock probe
// before an edit, post-error messages, commit after post.
class WzorceSlownika : public Slowniki {
 protected:
  // Seeds types Q1 and Q2 and opens the module. It then attaches the shared handlers to tblTypyJB
  // and connects a second attachment that acts as another workstation.
  void SetUp() override {
    Slowniki::SetUp();
    sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('Q1', 'urząd', 0)"));
    sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('Q2', 'szkoła', 0)"));
    s = &otworz();
    db::Dataset& t = s->tblTypyJB;
    // Before an edit, a no-op UPDATE of the row's own key takes the row lock. If another
    // connection holds it, the probe shows the locked message and throws, so the edit never
    // starts.
    t.beforeEdit = [this](db::Dataset& ds) {
      // The key is bound as a parameter rather than spliced into the text; the apostrophe test
      // depends on this.
      s->ZablokujWierszLubPrzerwij(QStringLiteral("UPDATE KX_S_JB_TYPY SET TYP_JB = :TYP WHERE TYP_JB = :TYP"),
                                   {{QStringLiteral("TYP"), ds.fieldByName(QStringLiteral("TYP_JB")).asString()}});
    };
    // The module turns post errors into messages; for example, a duplicate key becomes the
    // uniqueness warning.
    t.onPostError = [this](db::Dataset& ds, const std::exception& e, db::ErrorAction& a) {
      s->KomunikatyBleduZapisu(ds, e, a);
    };
    // Committing after each post makes the row visible to the other connection and frees the lock
    // taken before the edit.
    t.afterPost = [this](db::Dataset& ds) { s->ZatwierdzPoZapisie(ds); };
    drugie = db_->connect();
  }
  // Set in SetUp to the module instance the fixture opened.
  TdtmSlwB* s = nullptr;
  // A second attachment used to contend for locks and to see what was committed.
  std::unique_ptr<db::Connection> drugie;
};

TEST_F(WzorceSlownika, ADuplicateKeyWarnsAndKeepsTheRowInEdit) {
  boxes.answer(MsgButton::Ok);
  s->tblTypyJB.append();
  s->tblTypyJB.fieldByName(QStringLiteral("TYP_JB")).setValue(QStringLiteral("Q2"));
  s->tblTypyJB.fieldByName(QStringLiteral("RODZAJ")).setValue(0);
  // Q2 already exists, so the post fails on the key. The handler warns and aborts, and the row
  // keeps its Insert state.
  EXPECT_THROW(s->tblTypyJB.post(), SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Wartosc musi byc unikalna!"));
  EXPECT_EQ(s->tblTypyJB.state(), db::DatasetState::Insert);

  s->tblTypyJB.fieldByName(QStringLiteral("TYP_JB")).setValue(QStringLiteral("Q3"));
  // With a free key the post succeeds, and the commit after the post makes Q3 visible on the other
  // connection.
  s->tblTypyJB.post();
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT COUNT(*) FROM KX_S_JB_TYPY WHERE TYP_JB = 'Q3'")).toInt(), 1);
}

TEST_F(WzorceSlownika, TheLockProbeKeepsTwoWorkstationsFromEditingTheSameRow) {
  // our edit holds the row until its post commits
  ASSERT_TRUE(s->tblTypyJB.locate(QStringLiteral("TYP_JB"), QStringLiteral("Q1")));
  // edit() runs the probe, so from here our transaction holds the lock on Q1's row.
  s->tblTypyJB.edit();
  try {
    // The same no-op update from the other connection must fail with a lock conflict.
    drugie->execute(QStringLiteral("UPDATE KX_S_JB_TYPY SET TYP_JB = TYP_JB WHERE TYP_JB = 'Q1'"));
    ADD_FAILURE() << "the other workstation was not stopped";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.isLockConflict()) << qPrintable(e.text());
  }
  // Roll back the other connection after its failed statement.
  drugie->rollback();
  s->tblTypyJB.fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Urząd gminy"));
  // The post commits through afterPost, which releases our lock.
  s->tblTypyJB.post();
  drugie->execute(QStringLiteral("UPDATE KX_S_JB_TYPY SET TYP_JB = TYP_JB WHERE TYP_JB = 'Q1'"));  // free again

  // the other workstation holds it now: our edit does not start
  boxes.answer(MsgButton::Ok);
  // Our probe now meets the other connection's lock: the locked message appears, SilentAbort is
  // thrown, and the dataset stays in Browse.
  EXPECT_THROW(s->tblTypyJB.edit(), SilentAbort);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, kZablokowany);
  EXPECT_EQ(s->tblTypyJB.state(), db::DatasetState::Browse);

  // another row is free
  ASSERT_TRUE(s->tblTypyJB.locate(QStringLiteral("TYP_JB"), QStringLiteral("Q2")));
  s->tblTypyJB.edit();
  s->tblTypyJB.cancel();
  // Roll back to release the other connection's lock on Q1 before teardown.
  drugie->rollback();
}

TEST_F(WzorceSlownika, AProbeThatFailsForAnotherReasonIsReportedAndStopsTheEdit) {
  boxes.answer(MsgButton::Ok);
  // A probe that fails for a reason other than a lock (an unknown column) shows an error box with
  // the database text and returns false instead of throwing.
  EXPECT_FALSE(s->ZablokujWiersz(QStringLiteral("UPDATE KX_S_JB_TYPY SET BRAK_KOLUMNY = 1 WHERE TYP_JB = :TYP"),
                                 {{QStringLiteral("TYP"), QStringLiteral("Q1")}}));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("BRAK_KOLUMNY"))) << qPrintable(boxes.shown()[0].text);
  // while the older service method answers true for such an error
  EXPECT_TRUE(s->Wykonaj(QStringLiteral("UPDATE KX_S_JB_TYPY SET BRAK_KOLUMNY = 1")));
}

TEST_F(WzorceSlownika, ARowValueWithQuotesDoesNotChangeTheProbe) {
  // The stored key is 'x with a leading apostrophe. Because the probe binds it, the edit and post
  // succeed without any message.
  sql(QStringLiteral("INSERT INTO KX_S_JB_TYPY (TYP_JB, NAZWA, RODZAJ) VALUES ('''x', 'z apostrofem', 0)"));
  s->tblTypyJB.refresh();
  ASSERT_TRUE(s->tblTypyJB.locate(QStringLiteral("TYP_JB"), QStringLiteral("'x")));
  s->tblTypyJB.edit();
  s->tblTypyJB.fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("zmieniona"));
  s->tblTypyJB.post();
  EXPECT_EQ(drugie->value(QStringLiteral("SELECT NAZWA FROM KX_S_JB_TYPY WHERE TYP_JB = '''x'")).toString(),
            QStringLiteral("zmieniona"));
  EXPECT_TRUE(boxes.shown().empty());
}

// ------------------------------------------------------------------ group and programme filters

TEST_F(Slowniki, TaskGroupListsFollowTheOverallBudgetsFlows) {
  struct Grupa {
    const char* kod;
    int typ;
    const char* przeplyw;
  };
  // Empty both group tables so that only the four groups below exist.
  sql(QStringLiteral("DELETE FROM KX_GRUPY_Z"));
  sql(QStringLiteral("DELETE FROM KX_S_GRUPYZ"));
  for (const Grupa& g : {Grupa{"G1", 0, "D"}, Grupa{"G2", 0, "W"}, Grupa{"G3", 2, ""}, Grupa{"U1", 1, "W"}})
    DB().execute(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, TYP_GR, PRZEPLYW) VALUES (0, :K, :T, :P)"),
                 {{QStringLiteral("K"), QString::fromLatin1(g.kod)},
                  {QStringLiteral("T"), g.typ},
                  {QStringLiteral("P"), QString::fromLatin1(g.przeplyw)}});
  DB().commit();
  TdtmSlwB& s = otworz();
  // Only the type 1 group U1 appears in tblS_GrupyZ; the other three groups go to qryKX_SL_GRZ.
  EXPECT_EQ(kody(s.tblS_GrupyZ, QStringLiteral("KOD")), QStringList{QStringLiteral("U1")});

  s.qryKX_SL_GRZ.open();
  EXPECT_EQ(kody(s.qryKX_SL_GRZ, QStringLiteral("KOD")).size(), 3);
  QString litery = QStringLiteral("W");
  // The flow letters come from a callback read at each refilter. With W, only G2 remains, because
  // G1 is D and G3 has no flow.
  dmSlwB::Powiazania().PrzeplywyBudzetuO = [&] { return litery; };
  s.qryKX_SL_GRZ.refilter();
  EXPECT_EQ(kody(s.qryKX_SL_GRZ, QStringLiteral("KOD")), QStringList{QStringLiteral("G2")});
  litery.clear();  // no flow chosen: every group
  s.qryKX_SL_GRZ.refilter();
  EXPECT_EQ(kody(s.qryKX_SL_GRZ, QStringLiteral("KOD")).size(), 3);
}

TEST_F(Slowniki, ParagraphGroupsFollowTheWindowsThatAreOpen) {
  // Skips unless KX_S_GRUPY_PAR_X is listed among the database's relations.
  if (!DB().value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'KX_S_GRUPY_PAR_X'"))
           .toInt())
    GTEST_SKIP() << "the paragraph groups come with a later schema step";
  // Seed year 2024 and a resolution for it; the filters below take the year from there.
  sql(QStringLiteral("UPDATE OR INSERT INTO KX_LATA (ROKB) VALUES ('2024') MATCHING (ROKB)"));
  sql(
      QStringLiteral("INSERT INTO KX_UCHWALY (ID_UCHWALY, ROKB, STATUS, TYPSPR, PODTYP, DATA_U) VALUES (0, '2024', 1, "
                     "'KX', 0, '2023-12-20')"));
  struct Grupa {
    const char* kod;
    const char* przeplyw;
    int rodzaj;
    const char* od;
    const char* do_;
  };
  // D1 and W1 run 2020–2030, W2 only from 2025, W3 has RODZAJ 1, and X1 has no flow.
  for (const Grupa& g :
       {Grupa{"D1", "D", 0, "2020", "2030"}, Grupa{"W1", "W", 0, "2020", "2030"}, Grupa{"W2", "W", 0, "2025", "2030"},
        Grupa{"W3", "W", 1, "2020", "2030"}, Grupa{"X1", "", 0, "2020", "2030"}})
    DB().execute(QStringLiteral("INSERT INTO KX_S_GRUPY_PAR_X (ID_GRPAR, KOD_GRPAR, KOD_R, PRZEPLYW, RODZAJ, ROK_OD, "
                                "ROK_DO, WPF) VALUES (0, :K, :K, :P, :R, :OD, :DO, 'N')"),
                 {{QStringLiteral("K"), QString::fromLatin1(g.kod)},
                  {QStringLiteral("P"), QString::fromLatin1(g.przeplyw)},
                  {QStringLiteral("R"), g.rodzaj},
                  {QStringLiteral("OD"), QString::fromLatin1(g.od)},
                  {QStringLiteral("DO"), QString::fromLatin1(g.do_)}});
  DB().commit();
  dm().qryLata.open();
  dm().qryUchwaly.open();
  dm().UstawRok(QStringLiteral("2024"));
  TdtmSlwB& s = otworz();
  // Refilters and returns the visible codes sorted and comma-joined, so the dataset's row order
  // does not matter.
  auto grupy = [&] {
    s.tblS_GrupyP.refilter();
    QStringList k = kody(s.tblS_GrupyP, QStringLiteral("KOD_GRPAR"));
    k.sort();
    return k.join(u',');
  };
  EXPECT_EQ(grupy(), QStringLiteral("D1,W1,W2,X1"));  // no window: the kind of print only
  // Each callback stays set for the following steps, so the expectations build on one another.
  dmSlwB::TPowiazania& p = dmSlwB::Powiazania();
  p.PrzeplywyBudzetuO = [] { return QStringLiteral("W"); };
  EXPECT_EQ(grupy(), QStringLiteral("W1"));  // expenditure groups valid in the resolution's year
  // With print flows DWS, D1 and W1 pass; W2 is still outside 2024 and X1 has no flow.
  p.PrzeplywyBudzetuJDruk = [] { return QStringLiteral("DWS"); };
  EXPECT_EQ(grupy(), QStringLiteral("D1,W1"));  // the print window decides after the overall budget
  p.PrzeplywGrupParagrafow = [] { return 0; };
  EXPECT_EQ(grupy(), QStringLiteral("D1"));  // the groups window's flow choice decides alone
  // A choice of 2 does not narrow the list, so the result matches the DWS step.
  p.PrzeplywGrupParagrafow = [] { return 2; };
  EXPECT_EQ(grupy(), QStringLiteral("D1,W1"));  // any other choice keeps the verdict
}

TEST_F(Slowniki, WpiProgrammesAreListedInTheYearsTheyRun) {
  // Budget years 2018–2022 exist so that each can be located as the current year.
  for (const char* rok : {"2018", "2019", "2020", "2021", "2022"})
    DB().execute(QStringLiteral("UPDATE OR INSERT INTO KX_LATA (ROKB) VALUES (:R) MATCHING (ROKB)"),
                 {{QStringLiteral("R"), QString::fromLatin1(rok)}});
  // P1 runs from 2019-07-01 to 2021-03-31, so it touches 2019, 2020 and 2021 but not 2018 or 2022.
  DB().execute(
      QStringLiteral("INSERT INTO KX_S_PROGRAMY_WPI (ID_PROG, KOD, NAZWA, DATA_OD, DATA_DO) VALUES (0, 'P1', "
                     "'Program', '2019-07-01', '2021-03-31')"));
  DB().commit();
  dm().qryLata.open();
  TdtmSlwB& s = otworz();
  s.qryKX_PROGRAMY_WPI.open();
  for (const auto& [rok, widoczny] : {std::pair{"2018", false}, std::pair{"2019", true}, std::pair{"2020", true},
                                      std::pair{"2021", true}, std::pair{"2022", false}}) {
    // The filter reads qryLata's current row, so locating a year and refiltering switches the
    // list.
    ASSERT_TRUE(dm().qryLata.locate(QStringLiteral("ROKB"), QString::fromLatin1(rok)));
    s.qryKX_PROGRAMY_WPI.refilter();
    EXPECT_EQ(s.qryKX_PROGRAMY_WPI.recordCount(), widoczny ? 1 : 0) << rok;
  }
}

}  // namespace

namespace {

TEST_F(Slowniki, TheTaskPrintReadsTheExecutionBesideThePlanAmount) {
  TdtmSlwB& s = otworz();
  // what the print wizard writes: a task, its plan amounts and its execution by division and chapter
  s.qryBZ.setSql(QStringLiteral("select 7 as ID_Z0 from RDB$DATABASE union all select 8 from RDB$DATABASE"));
  s.qryBZlvl0.setSql(QStringLiteral("select 7 as ID_ZADANIA from RDB$DATABASE union all select 8 from RDB$DATABASE"));
  s.qryBZPoz.setSql(QStringLiteral(
      "select * from (select 7 as ID_ZADANIA, '600' as DZIAL, '60016' as ROZDZIAL, 100.0e0 as WARTOSC from RDB$DATABASE "
      "union all select 7, '600', '60017', 50.0e0 from RDB$DATABASE "
      "union all select 8, '600', '60016', 30.0e0 from RDB$DATABASE)"));
  s.qryBZPozW.setSql(QStringLiteral(
      "select * from (select 7 as ID_ZADANIA, '600' as DZIAL, '60016' as ROZDZIAL, 80.5e0 as WARTOSCW from RDB$DATABASE "
      "union all select 8, '600', '60016', 12.25e0 from RDB$DATABASE)"));
  s.qryBZ.open();
  s.qryBZlvl0.open();
  // The execution rows are opened before the plan rows, whose WARTOSCW field is read from them.
  s.qryBZPozW.open();
  s.qryBZPoz.open();
  // With qryBZ on task 7, qryBZPoz shows only task 7's two chapters.
  QList<QVariant> wykonanie;
  for (s.qryBZPoz.first(); !s.qryBZPoz.eof(); s.qryBZPoz.next())
    wykonanie << s.qryBZPoz.fieldByName(QStringLiteral("WARTOSCW")).value();
  // the second chapter has no execution yet
  EXPECT_EQ(wykonanie, (QList<QVariant>{80.5, QVariant()}));
  // Moving to task 8 leaves one plan row, with execution 12.25.
  s.qryBZ.next();
  ASSERT_EQ(s.qryBZPoz.recordCount(), 1);
  EXPECT_EQ(s.qryBZPoz.fieldByName(QStringLiteral("WARTOSCW")).asFloat(), 12.25);
  // Close the detail datasets before their masters.
  for (db::Dataset* d : std::initializer_list<db::Dataset*>{&s.qryBZPoz, &s.qryBZPozW, &s.qryBZlvl0, &s.qryBZ}) d->close();
}

}  // namespace
