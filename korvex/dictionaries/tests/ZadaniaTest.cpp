/*
 * Tests the task dictionary. They cover the data module's task, goal, measure and membership
 * queries, the TZadaniaDane window state, the TfrmZadania and TfrmStdT windows, and the report
 * variables of the print wizard. The fixture seeds and commits its rows, opens the module's year
 * and resolution queries, and then keeps the module as `s` for every test. Most tests edit
 * `qryKX_ZADANIA_GL` through append, edit, post or remove. They read each message box the code
 * shows through `boxes`. An answer must be queued with `boxes.answer` before the call that shows a
 * box, and a refused save or delete is expected to throw SilentAbort. `okno()` rebuilds `dane` on
 * each call, so a reference from an earlier call must not be kept across it.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "korvex/dictionaries/dtmSlwB.h"
#include "korvex/dictionaries/fmStdT.h"
#include "korvex/dictionaries/fmZadania.h"
#include "korvex/dictionaries/fmZadaniaDane.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "common/Nawigator.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/sys/AppError.h"
#include "platform/db/Connection.h"
#include "platform/sys/SilentAbort.h"

namespace {

using gui::MsgButton;

// Two units, the statutory group with KOD_0 "100", the budget year 2024 with a resolution dated
// 2024-01-15 and in force from 2024-02-01, and the dictionaries module open.
class Zadania : public kxtest::SlownikiDbTest {
 protected:
  // Seeds rows and commits them before the module's queries are opened, so those queries read
  // them. The year is set before resolution 500 is located. `s` is assigned last, and every helper
  // below reads it.
  void SetUp() override {
    SlownikiDbTest::SetUp();
    jb1 = jednostka("UG");
    jb2 = jednostka("SP1");
    // Group 7100 has KOD_0 '100' and TYP_GR 1 and is the group new material tasks are expected to
    // get. Group 7200 has an empty KOD_0 and is used later as a membership group.
    sql(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, KOD_0, NAZWA, PRZEPLYW, TYP_GR, DATA_OD, DATA_DO) VALUES "
                       "(7100, '100', '100', 'Wydatki bieżące', 'W', 1, '2001-01-01', '2080-12-31')"));
    sql(QStringLiteral("INSERT INTO KX_S_GRUPYZ (ID_GRZ, KOD, KOD_0, NAZWA, PRZEPLYW, TYP_GR, DATA_OD, DATA_DO) VALUES "
                       "(7200, 'INW', '', 'Inwestycje', 'W', 0, '2001-01-01', '2080-12-31')"));
    // Act 500 is dated 2024-01-15 and in force from 2024-02-01. New rows expect the first date as
    // DATAH_OD, and NowaWersja expects the second.
    zasiew()
        .rok(QStringLiteral("2024"))
        .akt({.id = 500, .data = QDate(2024, 1, 15), .status = 1, .podtyp = 0, .dataUod = QDate(2024, 2, 1)});
    // Committed, so the DB().rollback() calls made by tests cannot remove the seed.
    DB().commit();
    dm().qryLata.open();
    dm().qryUchwaly.open();
    dm().UstawRok(QStringLiteral("2024"));
    // A failed ASSERT here ends SetUp, and the test body does not run.
    ASSERT_TRUE(dm().qryUchwaly.locate(QStringLiteral("ID_UCHWALY"), 500));
    s = &otworz();
  }
  // Releases the window state built over `*s` before the base fixture tears down.
  void TearDown() override {
    dane.reset();
    SlownikiDbTest::TearDown();
  }
  int jednostka(const char* kod) {
    // Each unit is committed at once. Tests only use the returned key.
    const int id = zasiew().jednostka({.kod = QString::fromLatin1(kod), .nazwa = QVariant()}).idJb();
    DB().commit();
    return id;
  }
  // A dictionary version of a level-0 expenditure task.
  void wersja(int id, int hist, int jb, const QString& kod, QDate od, QDate do_, int uchwala = 0) {
    // Every version starts on DATA_OD 2024-01-01 and is valid from `od` to `do_`. Each is named
    // "Zadanie id/hist", which later checks compare against; version 2 of 9001 is "Zadanie
    // 9001/2".
    zasiew().zadanie({.id = id,
                      .hist = hist,
                      .jb = jb,
                      .kod = kod,
                      .nazwa = QStringLiteral("Zadanie %1/%2").arg(id).arg(hist),
                      .od = QDate(2024, 1, 1),
                      .odH = od,
                      .doH = do_,
                      .uchwala = uchwala,
                      .rodzaj = QStringLiteral("M"),
                      .typPG = QStringLiteral("G"),
                      .rodzic = 0,
                      .inne = {{QStringLiteral("TYP_RF"), QStringLiteral("R")},
                               {QStringLiteral("ZAD_LEVEL"), 1},
                               {QStringLiteral("LEVEL_NO"), 0},
                               {QStringLiteral("GRUPA_WZP"), 7100}}});
    DB().commit();
  }
  // Plan 40 of the first unit under act 500 in the status, with one position (41) of task 9001.
  void planZadania9001(int status) {
    // Position 41 makes task 9001 referenced by a plan. The delete guard relies on this, and the
    // date check reads the plan's status.
    zasiew()
        .plan({.id = 40, .jb = jb1, .uchwala = 500, .status = status, .wersja = {}})
        .linia({.idd = 41,
                .zadanie = 9001,
                .dzial = {},
                .rozdzial = {},
                .par = {},
                .par4 = {},
                .wartosc = 10,
                .przeplyw = {}});
    DB().commit();
  }
  // The window's state over the module, dictionary mode, versioning on.
  TZadaniaDane& okno(int tryb = 0) {
    // Replaces any earlier state, so a reference from an earlier call is stale after this. Slownik
    // is true only in mode 0, and the history date is the resolution's date.
    dane = std::make_unique<TZadaniaDane>(*s);
    dane->Tryb = tryb;
    dane->Slownik = tryb == 0;
    dane->Wersjonowanie = true;
    dane->Przygotowane = true;
    dane->DataHistorii = QDate(2024, 1, 15);
    return *dane;
  }
  db::SqlQuery& lista() { return s->qryKX_ZADANIA_GL; }
  // Reads a field of the task list's current row by its Latin-1 name.
  QVariant v(const char* pole) { return lista().fieldByName(QString::fromLatin1(pole)).value(); }
  // Writes a field of the current row. The list must already be in insert or edit state.
  void pisz(const char* pole, const QVariant& w) { lista().fieldByName(QString::fromLatin1(pole)).setValue(w); }
  QString kolumnaZ(const QString& sqlText) { return kxtest::tekst(DB(), sqlText); }
  // Collects the texts of the boxes shown since the last `boxes.clear()`, in the order they were
  // shown.
  QStringList teksty() {
    QStringList t;
    for (const auto& b : boxes.shown()) t << b.text;
    return t;
  }

  int jb1 = 0, jb2 = 0;
  TdtmSlwB* s = nullptr;
  // Owned by the fixture and emptied in TearDown and at the start of some cases.
  std::unique_ptr<TZadaniaDane> dane;
};

TEST_F(Zadania, NewTaskDefaultsFollowTheWindowsChoices) {
  struct Przypadek {
    const char* nazwa;
    bool zOknem;
    int rodzajRF, filtrPrzeplyw;
    bool filtrJB;
    QVariant grupa;
    const char* typRF;
    const char* przeplyw;
    // Case "unit filter sets the unit" is the only one that expects ID_JB to be jb2, the unit
    // located in tblJB.
    bool jednostka;  // ID_JB from the unit filter
  } przypadki[] = {
      {"bare defaults without the window", false, 0, 0, false, QVariant(), "R", "W", false},
      {"material expenditure gets the 100 group", true, 0, 0, false, 7100, "R", "W", false},
      {"financial kind, all flows", true, 1, 0, false, QVariant(), "F", "R", false},
      {"financial kind, revenue filter", true, 1, 1, false, QVariant(), "F", "P", false},
      {"material revenue filter", true, 0, 1, false, QVariant(), "R", "D", false},
      {"unit filter sets the unit", true, 0, 0, true, 7100, "R", "W", true},
  };
  // Each case starts without window state, so the first case sees the module's bare defaults. A
  // revenue filter (FiltrPrzeplyw 1) sets PrzeplywEdytora to 0, and any other filter sets it to 1.
  // For example, RodzajRF 1 with FiltrPrzeplyw 1 expects TYP_RF "F" and PRZEPLYW "P".
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    dane.reset();
    if (p.zOknem) {
      TZadaniaDane& o = okno();
      o.RodzajRF = p.rodzajRF;
      o.FiltrPrzeplyw = p.filtrPrzeplyw;
      o.FiltrJB = p.filtrJB;
      o.PrzeplywEdytora = p.filtrPrzeplyw == 1 ? 0 : 1;
    }
    s->tblJB.open();
    // The current unit row is what a unit filter copies into the new task.
    ASSERT_TRUE(s->tblJB.locate(QStringLiteral("ID_JB"), jb2));
    s->OpenQryZadania();
    lista().append();
    EXPECT_EQ(v("ID_ZADANIA").toInt(), 0);
    EXPECT_EQ(v("DATA_OD").toDate(), QDate(2024, 1, 1));
    // A new row takes the resolution's date, 2024-01-15, and not the budget year's first day.
    EXPECT_EQ(v("DATAH_OD").toDate(), QDate(2024, 1, 15));  // the resolution's date
    EXPECT_EQ(v("DATAH_DO").toDate(), QDate(2080, 12, 31));
    // A null group is mapped to an invalid QVariant, so that cases listing QVariant() compare
    // equal.
    EXPECT_EQ(v("GRUPA_WZP").isNull() ? QVariant() : QVariant(v("GRUPA_WZP").toInt()), p.grupa);
    EXPECT_EQ(v("TYP_RF").toString(), QString::fromLatin1(p.typRF));
    EXPECT_EQ(v("PRZEPLYW").toString(), QString::fromLatin1(p.przeplyw));
    EXPECT_EQ(v("ID_JB").toInt() == jb2, p.jednostka);
    EXPECT_EQ(v("ZAD_LEVEL").toInt(), p.zOknem ? 1 : 0);
    // Cancelled, so no case leaves a row behind for the next one.
    lista().cancel();
  }
}

TEST_F(Zadania, CodesAreUniqueInTheirUnitFlowAndLevel) {
  // The existing code "600-01" in unit jb1 is what the second case collides with.
  wersja(9001, 0, jb1, QStringLiteral("600-01"), QDate(2001, 1, 1), QDate(2080, 12, 31));
  struct Przypadek {
    const char* kod;
    int* jb;
    bool zapisany;
  } przypadki[] = {
      {"600-01", &jb2, true},    // the same code in another unit
      {"600-01", &jb1, false},   // the same unit, flow and level
      {"O'Neil 1", &jb1, true},  // an apostrophe is only a character
  };
  okno();
  s->OpenQryZadania();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.kod);
    // Clears the box record, so teksty() holds only this case's messages.
    boxes.clear();
    lista().append();
    pisz("KOD_Z", QString::fromLatin1(p.kod));
    pisz("NAZWA", QStringLiteral("Nowe zadanie"));
    pisz("ID_JB", *p.jb);
    if (p.zapisany) {
      lista().post();
      EXPECT_TRUE(teksty().isEmpty()) << teksty().join(u'|').toStdString();
      EXPECT_GT(v("ID_ZADANIA").toInt(), 0);  // the key the insert returned
      // The apostrophe is doubled in the SQL literal, so "O'Neil 1" is looked up as written.
      EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_ZADANIA where KOD_Z = '%1' and ID_JB = %2")
                                         .arg(QString::fromLatin1(p.kod).replace(u'\'', QStringLiteral("''")))
                                         .arg(*p.jb)),
                1);
    } else {
      // Queued before post, because the refusal shows a box that needs an answer.
      boxes.answer(MsgButton::Ok);
      EXPECT_THROW(lista().post(), SilentAbort);
      EXPECT_EQ(teksty(), QStringList{QStringLiteral("Taki kod już istnieje - popraw!")});
      // A refused save leaves the row in Insert, so it is cancelled explicitly.
      EXPECT_EQ(lista().state(), db::DatasetState::Insert);
      lista().cancel();
    }
  }
}

TEST_F(Zadania, OverlappingVersionsAreRefusedOutsideModes3And5) {
  // The existing version ends 2024-06-30. A new version starting that same day shares one day with
  // it, and one starting 2024-07-01 does not.
  wersja(9001, 0, jb1, QStringLiteral("600-01"), QDate(2024, 1, 1), QDate(2024, 6, 30));
  struct Przypadek {
    int tryb;
    QDate od;
    bool zapisany;
  } przypadki[] = {
      {0, QDate(2024, 6, 30), false},  // starts on the day the other ends
      {0, QDate(2024, 7, 1), true},
      {3, QDate(2024, 6, 30), true},
      {5, QDate(2024, 6, 30), true},
  };
  // Grows only on saves, so accepted inserts use ID_ZHIST 1, 2 and 3 in turn. A refused case
  // reuses the current value.
  int hist = 1;
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(testing::Message() << p.tryb << " " << p.od.toString().toStdString());
    boxes.clear();
    // A fresh window state per case carries that case's mode. Modes 3 and 5 accept the overlapping
    // start date.
    okno(p.tryb);
    s->OpenQryZadania();
    lista().append();
    pisz("ID_ZADANIA", 9001);
    pisz("ID_ZHIST", hist);
    pisz("KOD_Z", QStringLiteral("600-01"));
    pisz("NAZWA", QStringLiteral("Wersja"));
    pisz("ID_JB", jb1);
    pisz("DATAH_OD", p.od);
    pisz("DATAH_DO", QDate(2024, 12, 31));
    if (p.zapisany) {
      lista().post();
      ++hist;
      // the version just saved does not count against the next case
      sql(QStringLiteral("DELETE FROM KX_ZADANIA WHERE ID_ZADANIA = 9001 AND ID_ZHIST > 0"));
    } else {
      boxes.answer(MsgButton::Ok);
      EXPECT_THROW(lista().post(), SilentAbort);
      EXPECT_EQ(teksty(), QStringList{QStringLiteral("Uwaga. Daty obowiązywania wpisu wersji zadania nakładaja się. "
                                                     "Zmień daty obowiązywania zadania ")});
      lista().cancel();
    }
  }
}

TEST_F(Zadania, NewVersionEndsTheOneBelowInTheSameSave) {
  // Versions 0 and 1 are closed and version 2 is open to 2080-12-31. Only version 2 should be
  // ended by the new one.
  wersja(9001, 0, jb1, QStringLiteral("600-01"), QDate(2001, 1, 1), QDate(2023, 12, 31));
  wersja(9001, 1, jb1, QStringLiteral("600-01"), QDate(2024, 1, 1), QDate(2024, 1, 31));
  wersja(9001, 2, jb1, QStringLiteral("600-01"), QDate(2024, 1, 1), QDate(2080, 12, 31));
  TZadaniaDane& o = okno();
  // Turned off before refreshing, so the list holds the versions the locate below looks for.
  o.Wersjonowanie = false;
  o.OdswiezListeZadan();
  ASSERT_TRUE(lista().locate(QStringLiteral("ID_ZADANIA;ID_ZHIST"), {9001, 2}));
  // Returns the next history number after the highest one, 2, and switches to mode 5 with the row
  // in insert.
  EXPECT_EQ(o.NowaWersja(), 3);
  EXPECT_EQ(o.Tryb, 5);
  EXPECT_EQ(lista().state(), db::DatasetState::Insert);
  // Copied fields come from version 2, while the start date is the act's in-force day.
  EXPECT_EQ(v("DATAH_OD").toDate(), QDate(2024, 2, 1));  // in force from the resolution's day
  EXPECT_EQ(v("NAZWA").toString(), QStringLiteral("Zadanie 9001/2"));
  pisz("DATAH_OD", QDate(2024, 3, 1));
  // Saving from 2024-03-01 ends version 2 the day before, 2024-02-29 in the leap year 2024. The
  // rollback shows that the whole save was committed.
  lista().post();
  DB().rollback();  // nothing was left uncommitted
  EXPECT_EQ(o.Tryb, 0);
  EXPECT_EQ(kolumnaZ(QStringLiteral("select DATAH_DO from KX_ZADANIA where ID_ZADANIA=9001 and ID_ZHIST=2")),
            QStringLiteral("2024-02-29"));
  EXPECT_EQ(kolumnaZ(QStringLiteral("select DATAH_OD from KX_ZADANIA where ID_ZADANIA=9001 and ID_ZHIST=3")),
            QStringLiteral("2024-03-01"));
  EXPECT_EQ(kolumnaZ(QStringLiteral("select DATAH_DO from KX_ZADANIA where ID_ZADANIA=9001 and ID_ZHIST=1")),
            QStringLiteral("2024-01-31"));
  EXPECT_EQ(v("ID_ZHIST").toInt(), 3);  // the list is back on the saved version
}

TEST_F(Zadania, ModesOfThePlanWindowsWriteTheirRowAndReturnTheKey) {
  // A 300-character name and WARTOSC_K 1500 show which fields a mode copies from version 0 and
  // which it resets.
  const QString dluga = QString(300, u'x');
  wersja(9001, 0, jb1, QStringLiteral("600-01"), QDate(2001, 1, 1), QDate(2080, 12, 31));
  sql(QStringLiteral("UPDATE KX_ZADANIA SET NAZWA = :N, WARTOSC_K = 1500 WHERE ID_ZADANIA = 9001"),
      {{QStringLiteral("N"), dluga}});
  struct Przypadek {
    int tryb;
    int nowaWersja;         // the version the window makes, -1 none
    const char* nazwa;      // typed by the user, nullptr: kept
    // For example, mode 2 expects "1|-77|16|0": version 1, the document key 77 stored negated, a
    // 16-character typed name and WARTOSC_K reset to 0.
    const char* oczekiwane; // ID_ZHIST, ID_UCHWALY, NAZWA length, WARTOSC_K of the saved row
  } przypadki[] = {
      {1, 0, "Nowe zadanie z planu", "0|-77|20|0"},
      {2, 1, "Zmiana bez kopii", "1|-77|16|0"},
      {3, 2, nullptr, "2|-77|300|1500"},
      {4, -1, "Poprawiona nazwa", "0|0|16|1500"},
  };
  // The cases share the database. Mode 2 makes version 1 and mode 3 makes version 2 of the same
  // task.
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.tryb);
    boxes.clear();
    TZadaniaDane& o = okno(p.tryb);
    o.IdZadania = p.tryb == 1 ? 0 : 9001;
    o.IdWersji = 0;
    o.IdDokumentu = 77;
    o.IdJednostki = jb1;
    o.OdswiezListeZadan();
    // Modes 1 to 3 create a row starting from version 0. Mode 4 edits the current row in place, so
    // its saved row is version 0 with ID_UCHWALY still 0.
    if (p.tryb <= 3)
      EXPECT_EQ(o.UtworzWersjeZadania(p.tryb, o.IdZadania, o.IdWersji), p.nowaWersja);
    else
      lista().edit();
    if (p.nazwa) pisz("NAZWA", QString::fromUtf8(p.nazwa));
    // Only a new task in mode 1 needs its own code.
    if (p.tryb == 1) pisz("KOD_Z", QStringLiteral("P-1"));
    ASSERT_TRUE(o.Zapisz()) << teksty().join(u'|').toStdString();
    // In mode 1 the key is a freshly inserted task. In the other modes it is the source task,
    // 9001.
    const int klucz = o.KluczWyniku();
    if (p.tryb == 1)
      EXPECT_TRUE(klucz > 0 && klucz != 9001) << klucz;
    else
      EXPECT_EQ(klucz, 9001);
    const int hist = p.tryb == 4 ? 0 : p.nowaWersja;
    EXPECT_EQ(kolumnaZ(QStringLiteral("select ID_ZHIST || '|' || ID_UCHWALY || '|' || char_length(NAZWA) || '|' || "
                                      "coalesce(cast(WARTOSC_K as integer), '') from KX_ZADANIA where ID_ZADANIA = %1 "
                                      "and ID_ZHIST = %2")
                           .arg(klucz)
                           .arg(hist)),
              QString::fromLatin1(p.oczekiwane));
  }
}

TEST_F(Zadania, DateCheckRefusesBeforeAdoptedPlansAndWarnsBeforeWorkingOnes) {
  wersja(9001, 0, jb1, QStringLiteral("600-01"), QDate(2001, 1, 1), QDate(2080, 12, 31));
  // Shown when an adopted plan (status 9) forbids the earlier date.
  const QString zaWczesnie = QStringLiteral("Uwaga. Wybrana data obowiązywania wpisu jest wcześniejsza od daty uchwały "
                                            "budżetowej. ");
  // Shown for a working plan (status 1), whose date is still accepted.
  const QString ostrzezenie = QStringLiteral("Uwaga. Wybrana data obowiązywania wpisu jest wcześniejsza  \n\r od daty "
                                             "uchwały budżetowej ");
  struct Przypadek {
    int status;
    QDate data;
    bool przechodzi;
    QString komunikat;
  } przypadki[] = {
      {9, QDate(2024, 1, 10), false, zaWczesnie},
      {9, QDate(2024, 1, 15), true, QString()},  // not before the resolution
      {1, QDate(2024, 1, 10), true, ostrzezenie},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.status);
    // Positions are emptied before plans, so planZadania9001 can insert plan 40 and position 41
    // again with this case's status.
    sql(QStringLiteral("DELETE FROM KX_BUDZET_J_POZ"));
    sql(QStringLiteral("DELETE FROM KX_BUDZET_J"));
    planZadania9001(p.status);
    boxes.clear();
    // An answer is queued only when a box is expected.
    if (!p.komunikat.isEmpty()) boxes.answer(MsgButton::Ok);
    TZadaniaDane& o = okno(4);
    o.IdZadania = 9001;
    o.IdJednostki = jb1;
    // The window is in mode 4 and checks against the plans of unit jb1 under task 9001.
    EXPECT_EQ(o.SprawdzDateWersji(p.data), p.przechodzi);
    EXPECT_EQ(teksty(), p.komunikat.isEmpty() ? QStringList() : QStringList{p.komunikat});
  }
}

TEST_F(Zadania, DeleteGuardsKeepTasksThatPlansOrSubTasksUse) {
  wersja(9001, 0, jb1, QStringLiteral("600-01"), QDate(2001, 1, 1), QDate(2080, 12, 31));
  wersja(9002, 0, jb1, QStringLiteral("600-02"), QDate(2001, 1, 1), QDate(2080, 12, 31));
  wersja(9003, 0, jb1, QStringLiteral("600-03"), QDate(2001, 1, 1), QDate(2080, 12, 31));
  // Position 41 refers to 9001. Below, 9003 is made a sub-task of 9002.
  planZadania9001(1);
  sql(QStringLiteral("UPDATE KX_ZADANIA SET ZAD_PARENT = 9002 WHERE ID_ZADANIA = 9003"));
  struct Przypadek {
    int id;
    QString komunikat;
  } przypadki[] = {
      {9001, QStringLiteral("Usuniecie tego zadania nie jest mozliwe!")},
      {9002, QStringLiteral("Usuniecie tego zadania nie jest mozliwe! Dla wybranego zadania\n\r istnieją zadania "
                            "podrzędne. ")},
      {9003, QString()},
  };
  s->OpenQryZadania();
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.id);
    boxes.clear();
    ASSERT_TRUE(lista().locate(QStringLiteral("ID_ZADANIA"), p.id));
    if (p.komunikat.isEmpty()) {
      // The only task neither used by a plan nor a parent. Its delete goes through without a box.
      lista().remove();
    } else {
      boxes.answer(MsgButton::Ok);
      EXPECT_THROW(lista().remove(), SilentAbort);
      EXPECT_EQ(teksty(), QStringList{p.komunikat});
    }
    // Discards anything uncommitted, so the count shows the committed state: 0 means the delete of
    // 9003 was committed.
    DB().rollback();
    EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_ZADANIA where ID_ZADANIA = %1").arg(p.id)),
              p.komunikat.isEmpty() ? 0 : 1);
  }
}

// A goal of task 9001 with measure 300 (valid in 2024) and 301 (valid until 2023).
class CeleIMierniki : public Zadania {
 protected:
  // Measure 300 is valid in 2024 and has type 3. Measure 301 ended on 2023-12-31. Both are linked
  // to goal 600 as keys 700 and 701, computed as 700 + m - 300. The measure query is read on
  // 2024-02-01, the act's in-force day.
  void SetUp() override {
    Zadania::SetUp();
    wersja(9001, 0, jb1, QStringLiteral("600-01"), QDate(2001, 1, 1), QDate(2080, 12, 31));
    sql(QStringLiteral("INSERT INTO S_MIERNIKI (ID_MIERNIK, ID_MHIST, KOD, NAZWA, TYP, DATA_OD, DATA_DO) VALUES "
                       "(300, 0, 'M1', 'Uczniowie', 3, '2020-01-01', '2080-12-31')"));
    sql(QStringLiteral("INSERT INTO S_MIERNIKI (ID_MIERNIK, ID_MHIST, KOD, NAZWA, TYP, DATA_OD, DATA_DO) VALUES "
                       "(301, 0, 'M2', 'Stary', 4, '2020-01-01', '2023-12-31')"));
    sql(QStringLiteral("INSERT INTO KX_CELE (ID_CEL, ID_CHIST, ID_ZADANIA, CEL, DATA_OD, DATA_DO) VALUES "
                       "(600, 0, 9001, 'Cel', '2024-01-01', '2080-12-31')"));
    for (int m : {300, 301})
      sql(QStringLiteral("INSERT INTO KX_MIERNIKI (ID_MIERNIKI, ID_CEL, ID_MIERNIK) VALUES (:K, 600, :M)"),
          {{QStringLiteral("K"), 700 + m - 300}, {QStringLiteral("M"), m}});
    okno();
    s->OpenQryZadania();
    ASSERT_TRUE(lista().locate(QStringLiteral("ID_ZADANIA"), 9001));
    s->qryKX_CELE.setParam(QStringLiteral("ID_ZADANIA"), 9001);
    s->qryKX_CELE.open();
    s->qryKX_MIERNIKI.setParam(QStringLiteral("ID_CEL"), 600);
    s->qryKX_MIERNIKI.setParam(QStringLiteral("DATAH"), QDate(2024, 2, 1));
    s->qryKX_MIERNIKI.open();
    s->qryKX_MIERNIKI_W.open();
  }
  db::SqlQuery& wartosci() { return s->qryKX_MIERNIKI_W; }
  // Appends a value row without posting it. WSK_F is left untouched unless given.
  void wartosc(int rodzaj, const QVariant& wskF = {}) {
    wartosci().append();
    wartosci().fieldByName(QStringLiteral("RODZAJ")).setValue(rodzaj);
    wartosci().fieldByName(QStringLiteral("WART_I")).setValue(25);
    if (!wskF.isNull()) wartosci().fieldByName(QStringLiteral("WSK_F")).setValue(wskF);
  }
};

TEST_F(CeleIMierniki, TheGoalListsMeasuresValidOnTheDayInForce) {
  // Only measure 300 is valid on the query's day.
  ASSERT_EQ(s->qryKX_MIERNIKI.rowCount(), 1);
  EXPECT_EQ(s->qryKX_MIERNIKI.fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("M1"));
  // The view takes the type of the current measure, 3 for M1.
  EXPECT_EQ(dane->Widok.Typ, 3);
}

TEST_F(CeleIMierniki, OneValueOfAKindPerMeasureAndRealisationUpTo100) {
  struct Przypadek {
    const char* nazwa;
    int rodzaj;
    QVariant wskF;
    QString komunikat;
  } przypadki[] = {
      {"base value", 1, {}, {}},
      {"a second base value", 1, {}, QStringLiteral("Nie można dodać dwóch pól tego samego typu!")},
      {"execution at 100%", 4, 100.0, {}},
      {"a plan for the year", 2, {}, {}},
  };
  // The cases build on each other. The first base value saves, the second of the same kind is
  // refused, and kinds 4 and 2 save, leaving 3 rows.
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.nazwa);
    boxes.clear();
    wartosc(p.rodzaj, p.wskF);
    if (p.komunikat.isEmpty()) {
      wartosci().post();
      EXPECT_TRUE(teksty().isEmpty());
    } else {
      boxes.answer(MsgButton::Ok);
      EXPECT_THROW(wartosci().post(), SilentAbort);
      EXPECT_EQ(teksty(), QStringList{p.komunikat});
      wartosci().cancel();
    }
  }
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_MIERNIKI_W where ID_MIERNIKI = 700 and "
                                                "ID_ZADANIA = 9001")),
            3);
  // editing the only value of its kind saves; turning it into a kind already there does not
  ASSERT_TRUE(wartosci().locate(QStringLiteral("RODZAJ"), 4));
  boxes.clear();
  wartosci().edit();
  // 101 is outside the 0–100 range checked on save, and 80 inside it saves.
  wartosci().fieldByName(QStringLiteral("WSK_F")).setValue(101.0);
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(wartosci().post(), SilentAbort);
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Poziom realizacji nie może być mniejszy od 0% ani większy od 100% !")});
  wartosci().fieldByName(QStringLiteral("WSK_F")).setValue(80.0);
  wartosci().post();
  ASSERT_TRUE(wartosci().locate(QStringLiteral("RODZAJ"), 2));
  boxes.clear();
  wartosci().edit();
  // Changing kind 2 into kind 1, which is already present, is refused as a duplicate.
  wartosci().fieldByName(QStringLiteral("RODZAJ")).setValue(1);
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(wartosci().post(), SilentAbort);
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Nie można dodać dwóch pól tego samego typu!")});
  wartosci().cancel();
}

TEST_F(CeleIMierniki, AGoalOrMeasureInUseIsNotDeleted) {
  // Goal 600 has linked measures, so deleting it is refused. Its message is not checked here.
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(s->qryKX_CELE.remove(), SilentAbort);
  wartosc(1);
  // Gives measure link 700 a value, which then blocks its delete.
  wartosci().post();
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  EXPECT_THROW(s->qryKX_MIERNIKI.remove(), SilentAbort);
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Nie można usunąć tego miernika. Są do niego przypisane wartości.")});
  EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select count(*) from KX_MIERNIKI where ID_MIERNIKI = 700")), 1);
  // a goal without text is refused while the window edits it
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  // A new goal takes the current task's key, 9001. Saving it with an empty goal text is refused.
  s->qryKX_CELE.append();
  EXPECT_EQ(s->qryKX_CELE.fieldByName(QStringLiteral("ID_ZADANIA")).asInteger(), 9001);
  EXPECT_THROW(s->qryKX_CELE.post(), SilentAbort);
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Nie można zapisać nieokreślonego celu.")});
  s->qryKX_CELE.cancel();
}

// ------------------------------------------------------------------ the window

// Text typed into an editor and confirmed.
void wpisz(gui::DbLineEdit* e, const QString& t) {
  e->setText(t);
  emit e->textEdited(t);
  emit e->editingFinished();
}

// The logged user: the administrator (every right) or a new account without rights.
void zalogujZadania(TdtmMain& dm, kxtest::SesjaTestu& sesja, bool administrator) {
  // The administrator is looked up by USERID 'ADM'. Any other login gets a new account with only
  // the S_Zad function bit.
  int id = kxtest::liczba(dm.DB, QStringLiteral("select ID from USER_ where USERID = 'ADM'"));
  if (!administrator) {
    uzyt::Konto k;
    k.login = QStringLiteral("CZYTELNIK");
    id = uzyt::DodajKonto(dm.DB, k);
    uzyt::UstawPrawa(dm.DB, id, uzyt::Bity({uzyt::BitFunkcji(QLatin1String("S_Zad"))}), uzyt::Bity({}));
  }
  sesja.s().UserID = id;
  // Closed before the parameter changes, so the reopen reads the rights of the new user.
  dm.qryUserRights.close();
  dm.qryUserRights.setParam(QStringLiteral("ID"), id);
  dm.qryUserRights.open();
}

TEST_F(Zadania, TheWindowOpenedAsThePlanWindowsDoReturnsTheKeys) {
  wersja(9001, 0, jb1, QStringLiteral("600-01"), QDate(2001, 1, 1), QDate(2080, 12, 31));
  kxtest::SesjaTestu sesja;
  zalogujZadania(dm(), sesja, true);
  struct Przypadek {
    int tryb, idZadania, idWersji;
    const char* nazwa;
    int wersja;  // of the saved row
  } przypadki[] = {
      {1, 0, 0, "Zadanie zaproponowane", 0},
      {2, 9001, 0, "Zmiana tożsamości", 1},
      {3, 9001, 0, nullptr, 2},
      {4, 9001, 0, "Zmiana w miejscu", 0},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.tryb);
    boxes.clear();
    TfrmZadania okno(*s);
    // Each case gets a new window, opened with this mode, task and unit jb1.
    okno.UstawArgumenty(p.tryb, p.idZadania, p.idWersji, 55, jb1, QStringLiteral("R"), QString(), 0);
    s->OpenQryZadania();
    okno.show();
    QApplication::processEvents();
    EXPECT_TRUE(okno.btnZapisz->isVisible());
    EXPECT_FALSE(okno.navEdycja->isVisible());
    EXPECT_EQ(okno.PageControl1->currentIndex(), 1);  // the editor only
    if (p.tryb == 1) {
      wpisz(okno.edKod, QStringLiteral("NZ-1"));
    }
    // Only a new task (mode 1) and an in-place edit (mode 4) allow typing the code.
    EXPECT_EQ(okno.edKod->isEnabled(), p.tryb == 1 || p.tryb == 4);  // a new version keeps its symbol
    if (p.nazwa) {
      wpisz(okno.edNazwa, QString::fromUtf8(p.nazwa));
    }
    okno.btnZapisz->click();
    EXPECT_TRUE(teksty().isEmpty()) << teksty().join(u'|').toStdString();
    // The key is read after closing, as the caller of the window would read it.
    okno.btnZamknij->click();
    const int klucz = okno.Dane().KluczWyniku();
    ASSERT_GT(klucz, 0);
    EXPECT_EQ(p.tryb == 1, klucz != 9001);
    EXPECT_EQ(kxtest::tekst(DB(), QStringLiteral("select NAZWA from KX_ZADANIA where ID_ZADANIA = %1 and ID_ZHIST = %2")
                                      .arg(klucz)
                                      .arg(p.wersja)),
              p.nazwa ? QString::fromUtf8(p.nazwa) : QStringLiteral("Zadanie 9001/0"));
    EXPECT_EQ(kxtest::liczba(DB(), QStringLiteral("select ID_UCHWALY from KX_ZADANIA where ID_ZADANIA = %1 and "
                                                  "ID_ZHIST = %2")
                                       .arg(klucz)
                                       .arg(p.wersja)),
              p.tryb == 4 ? 0 : -55);
  }
  // "Anuluj" gives nothing back
  TfrmZadania okno(*s);
  okno.UstawArgumenty(1, 0, 0, 55, jb1, QStringLiteral("R"), QString(), 0);
  s->OpenQryZadania();
  okno.show();
  // Cancelling leaves the result key at 0.
  okno.btnAnuluj->click();
  EXPECT_EQ(okno.Dane().KluczWyniku(), 0);
}

TEST_F(Zadania, WithoutFullRightsTheDictionaryOnlyReads) {
  wersja(9001, 0, jb1, QStringLiteral("600-01"), QDate(2001, 1, 1), QDate(2080, 12, 31));
  for (bool administrator : {true, false}) {
    SCOPED_TRACE(administrator);
    kxtest::SesjaTestu sesja;
    zalogujZadania(dm(), sesja, administrator);
    TfrmZadania okno(*s);
    okno.UstawArgumenty(0, 0, 0, 0, 0, QString(), QString(), 0);
    s->OpenQryZadania();
    okno.show();
    QApplication::processEvents();
    // The list shows the task for both users. Only editing is gated by rights.
    EXPECT_EQ(lista().rowCount(), 1);
    for (QWidget* w : std::initializer_list<QWidget*>{okno.navEdycja, okno.edKod, okno.edNazwa, okno.btnNowaWerZad,
                                                      okno.Button1, okno.btnGZAdd})
      EXPECT_EQ(w->isEnabled(), administrator) << w->metaObject()->className();
    okno.btnZamknij->click();
  }
}

TEST_F(Zadania, TheDictionaryWindowAddsATaskAndANewVersion) {
  kxtest::SesjaTestu sesja;
  zalogujZadania(dm(), sesja, true);
  TfrmZadania okno(*s);
  okno.UstawArgumenty(0, 0, 0, 0, 0, QString(), QString(), 0);
  s->OpenQryZadania();
  okno.show();
  okno.PageControl1->setCurrentIndex(1);
  // Inserting through the navigator applies the dictionary defaults, including group 7100.
  okno.navEdycja->przycisk(TNawigator::Wstaw)->click();
  ASSERT_EQ(lista().state(), db::DatasetState::Insert);
  EXPECT_EQ(v("GRUPA_WZP").toInt(), 7100);  // a material expenditure of type "M"
  pisz("KOD_Z", QStringLiteral("750-01"));
  pisz("NAZWA", QStringLiteral("Administracja"));
  pisz("ID_JB", jb2);
  okno.navEdycja->przycisk(TNawigator::Zapisz)->click();
  EXPECT_TRUE(teksty().isEmpty()) << teksty().join(u'|').toStdString();
  const int id = v("ID_ZADANIA").toInt();
  ASSERT_GT(id, 0);
  // leaving the editor with a pending change is refused
  lista().edit();
  boxes.answer(MsgButton::Ok);
  okno.PageControl1->setCurrentIndex(0);
  EXPECT_EQ(okno.PageControl1->currentIndex(), 1);
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Zatwierdź albo porzuć zmiany przed zamknięciem formatki!")});
  lista().cancel();
  okno.PageControl1->setCurrentIndex(0);
  // A new version switches to mode 5 and locks the code until it is saved.
  okno.btnNowaWerZad->click();
  EXPECT_EQ(okno.Dane().Tryb, 5);
  EXPECT_FALSE(okno.edKod->isEnabled());
  pisz("DATAH_OD", QDate(2024, 5, 1));
  // Saving from 2024-05-01 ends version 0 on 2024-04-30 and returns the window to mode 0.
  okno.navEdycja->przycisk(TNawigator::Zapisz)->click();
  EXPECT_EQ(okno.Dane().Tryb, 0);
  EXPECT_TRUE(okno.edKod->isEnabled());
  EXPECT_EQ(kxtest::tekst(DB(), QStringLiteral("select DATAH_DO from KX_ZADANIA where ID_ZADANIA = %1 and ID_ZHIST = 0")
                                    .arg(id)),
            QStringLiteral("2024-04-30"));
  okno.btnZamknij->click();
}

TEST_F(Zadania, TheTaskPickerListsEveryVersionButThoseOfTheGivenTask) {
  // Three rows in all: versions 0 and 1 of 9001 and version 0 of 9002.
  wersja(9001, 0, jb1, QStringLiteral("600-01"), QDate(2001, 1, 1), QDate(2023, 12, 31));
  wersja(9001, 1, jb1, QStringLiteral("600-01"), QDate(2024, 1, 1), QDate(2080, 12, 31));
  wersja(9002, 0, jb1, QStringLiteral("600-02"), QDate(2001, 1, 1), QDate(2080, 12, 31));
  struct Przypadek {
    int pomin;
    int wiersze;
  } przypadki[] = {{0, 3}, {9001, 1}, {9002, 2}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.pomin);
    TfrmStdT okno(p.pomin);
    EXPECT_EQ(okno.windowTitle(), QStringLiteral("Wybierz zadanie"));
    EXPECT_EQ(okno.qryZadania.rowCount(), p.wiersze);
    okno.qryZadania.last();
    // Even the last row never yields the excluded task.
    EXPECT_NE(okno.Wybrane(), p.pomin);
  }
}

TEST_F(Zadania, LevelsFollowTheSettingOfTheirNumber) {
  struct Przypadek {
    int zpoz;  // -1: no row
    int liczba, najwyzszy;
    QStringList podpisy;  // of the visible choices
  } przypadki[] = {
      {0, 2, 1, {QStringLiteral("Zadanie"), QStringLiteral("Zadanie nadrzędne")}},
      {2, 4, 3, {QStringLiteral("Poddziałanie"), QStringLiteral("Działanie"), QStringLiteral("Podzadanie"),
                 QStringLiteral("Zadanie")}},
      {-1, 1, 0, {QStringLiteral("Poziom0"), QStringLiteral("Poziom1"), QStringLiteral("Poziom2"),
                  QStringLiteral("Poziom3")}},
  };
  kxtest::SesjaTestu sesja;
  zalogujZadania(dm(), sesja, true);
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.zpoz);
    // Each case changes CONF before asking for the level counts, so every answer reflects only
    // this case's setting.
    if (p.zpoz < 0)
      sql(QStringLiteral("DELETE FROM CONF WHERE KOD = 'ZPoz'"));
    else
      sql(QStringLiteral("UPDATE CONF SET PARNUM = :N WHERE KOD = 'ZPoz'"), {{QStringLiteral("N"), p.zpoz}});
    // For example, PARNUM 2 gives 4 levels with highest level 3. Without the row there is 1 level,
    // 0, yet four generic captions are shown.
    EXPECT_EQ(fmZadania::LiczbaPoziomowZadan(), p.liczba);
    EXPECT_EQ(fmZadania::NajwyzszyPoziomZadan(), p.najwyzszy);
    TfrmZadania okno(*s);
    okno.UstawArgumenty(0, 0, 0, 0, 0, QString(), QString(), 0);
    s->OpenQryZadania();
    okno.show();
    QStringList podpisy;
    for (QRadioButton* r : okno.rbPoziomy)
      if (r->isVisible()) podpisy << r->text();
    EXPECT_EQ(podpisy, p.podpisy);
    // a task of the highest level has no superior task to choose
    if (p.zpoz == 0) {
      // Button 1 is the highest level when PARNUM is 0, so choosing it hides the parent picker,
      // and button 0 shows it again.
      okno.rbPoziomy[1]->click();
      EXPECT_TRUE(okno.cbParent->isHidden());
      okno.rbPoziomy[0]->click();
      EXPECT_FALSE(okno.cbParent->isHidden());
    }
    okno.btnZamknij->click();
  }
}

TEST_F(Zadania, AVersionOfAMissingSourceIsReportedNotAnsweredWithZero) {
  TZadaniaDane& o = okno(2);
  o.IdZadania = 9999;
  o.IdJednostki = jb1;
  o.OdswiezListeZadan();
  try {
    // Version 0 of task 9999 was never seeded, so the call raises AppError rather than returning a
    // number.
    o.UtworzWersjeZadania(2, 9999, 0);
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Nie znaleziono wersji 0 zadania 9999")))
        << e.what();
  }
  // The list is not left in insert after the failure.
  EXPECT_EQ(lista().state(), db::DatasetState::Browse);
}

TEST_F(CeleIMierniki, ThePageOfTheWindowOpensTheGoalsOfTheCurrentTask) {
  // The window builds its own state, so the fixture's state is dropped first.
  dane.reset();  // the window keeps its own
  s->qryKX_CELE.close();
  // Goal 601 has no measures, which the second half of the test needs.
  sql(QStringLiteral("INSERT INTO KX_CELE (ID_CEL, ID_CHIST, ID_ZADANIA, CEL, DATA_OD, DATA_DO) VALUES "
                     "(601, 0, 9001, 'Bez miernikow', '2024-01-01', '2080-12-31')"));
  kxtest::SesjaTestu sesja;
  zalogujZadania(dm(), sesja, true);
  TfrmZadania okno(*s);
  okno.UstawArgumenty(0, 0, 0, 0, 0, QString(), QString(), 0);
  s->OpenQryZadania();
  okno.show();
  ASSERT_TRUE(lista().locate(QStringLiteral("ID_ZADANIA"), 9001));
  // Opening the goals page reads both goals of task 9001.
  okno.PageControl1->setCurrentIndex(2);
  ASSERT_EQ(s->qryKX_CELE.rowCount(), 2);
  ASSERT_TRUE(s->qryKX_CELE.locate(QStringLiteral("ID_CEL"), 600));
  okno.PageControl2->setCurrentIndex(1);
  // only the measure whose version is valid on the day the resolution is in force
  ASSERT_EQ(s->qryKX_MIERNIKI.rowCount(), 1);
  EXPECT_EQ(s->qryKX_MIERNIKI.fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("M1"));
  EXPECT_TRUE(okno.gridWartosci->isEnabled());
  // The editor for whole-number values shows for M1. The text editor stays hidden.
  EXPECT_TRUE(okno.edWartI->isVisibleTo(&okno));  // a whole-number measure
  EXPECT_FALSE(okno.edWartT->isVisibleTo(&okno));
  // a goal without measures: no values to edit, only Insert stays
  okno.PageControl2->setCurrentIndex(0);
  ASSERT_TRUE(s->qryKX_CELE.locate(QStringLiteral("ID_CEL"), 601));
  // With goal 601 current the measure query is empty. Editing values is disabled and only Insert
  // stays enabled.
  okno.PageControl2->setCurrentIndex(1);
  EXPECT_EQ(s->qryKX_MIERNIKI.rowCount(), 0);
  EXPECT_FALSE(okno.gridWartosci->isEnabled());
  EXPECT_TRUE(okno.navWartosci->przycisk(TNawigator::Wstaw)->isEnabled());
  EXPECT_FALSE(okno.navWartosci->przycisk(TNawigator::Edytuj)->isEnabled());
  // leaving the page closes its datasets
  okno.PageControl1->setCurrentIndex(0);
  EXPECT_FALSE(s->qryKX_CELE.isActive());
  EXPECT_FALSE(s->qryKX_MIERNIKI.isActive());
  okno.btnZamknij->click();
}

TEST_F(Zadania, TheUndertakingTypeStaysWhileTheTaskIsSplitIntoUndertakings) {
  wersja(9001, 0, jb1, QStringLiteral("600-01"), QDate(2001, 1, 1), QDate(2080, 12, 31));
  sql(QStringLiteral("UPDATE KX_ZADANIA SET TYP_WPF = 5, ID_PROG = 3 WHERE ID_ZADANIA = 9001"));
  struct Przypadek {
    const char* rodzaj;  // of the task's row in KX_ZADANIA_K, nullptr: none
    bool usuniety;
  } przypadki[] = {{"U", false}, {"O", true}, {nullptr, true}};
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.rodzaj ? p.rodzaj : "-");
    sql(QStringLiteral("DELETE FROM KX_ZADANIA_K"));
    // TYP_WPF and ID_PROG are restored, because the previous case may have cleared them.
    sql(QStringLiteral("UPDATE KX_ZADANIA SET TYP_WPF = 5, ID_PROG = 3 WHERE ID_ZADANIA = 9001"));
    if (p.rodzaj)
      sql(QStringLiteral("INSERT INTO KX_ZADANIA_K (ID_ZADANIA, ROKB, ROK, ID_ZF, KWOTA, RODZAJ, IDD, ID_UCHWALY) "
                         "VALUES (9001, '2024', '2024', 1, 10, :R, 0, 0)"),
          {{QStringLiteral("R"), QString::fromLatin1(p.rodzaj)}});
    boxes.clear();
    // Only the refusal shows a box, an "Info" message.
    if (!p.usuniety) boxes.answer(MsgButton::Ok);
    TZadaniaDane& o = okno();
    o.OdswiezListeZadan();
    ASSERT_TRUE(lista().locate(QStringLiteral("ID_ZADANIA"), 9001));
    EXPECT_EQ(o.UsunTypWPF(), p.usuniety);
    EXPECT_EQ(v("TYP_WPF").isNull(), p.usuniety);
    EXPECT_EQ(v("ID_PROG").isNull(), p.usuniety);
    if (!p.usuniety) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text,
                QStringLiteral("To zadanie jest rozpisane w przedsięwzieciach i nie można usunąć typu WPF."));
      EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Info"));
    } else {
      // Posting saves the cleared fields, and the column then reads empty.
      lista().post();
      EXPECT_TRUE(kxtest::tekst(DB(), QStringLiteral("select TYP_WPF from KX_ZADANIA where ID_ZADANIA = 9001")).isEmpty());
    }
  }
}

TEST_F(Zadania, ATypedMembershipDateIsProposedForTheNextOne) {
  wersja(9001, 0, jb1, QStringLiteral("600-01"), QDate(2001, 1, 1), QDate(2080, 12, 31));
  sql(QStringLiteral("INSERT INTO KX_GRUPY_Z (ID_ZADANIA, ID_GRZ, DATA_OD, DATA_DO) VALUES (9001, 7200, "
                     "'2024-01-01', '2080-12-31')"));
  TZadaniaDane& o = okno();
  // Before any membership is edited, the proposal is the budget year's first day.
  EXPECT_EQ(o.CzlonekOd, QDate(2024, 1, 1));  // the budget year's first day at first
  db::SqlQuery& g = s->qryKX_GRZ;
  g.setParam(QStringLiteral("ID_ZADANIA"), 9001);
  g.open();
  ASSERT_EQ(g.rowCount(), 1);
  g.edit();
  // The editable date fields are DATA_OD_1 and DATA_DO_1. The saved row's DATA_OD changes, and the
  // rollback shows it was committed.
  g.fieldByName(QStringLiteral("DATA_OD_1")).setValue(QDate(2024, 4, 1));
  g.fieldByName(QStringLiteral("DATA_DO_1")).setValue(QDate(2025, 12, 31));
  g.post();
  DB().rollback();
  EXPECT_EQ(kxtest::tekst(DB(), QStringLiteral("select DATA_OD from KX_GRUPY_Z where ID_ZADANIA = 9001")),
            QStringLiteral("2024-04-01"));
  // The typed range is remembered as the proposal for the next membership.
  EXPECT_EQ(o.CzlonekOd, QDate(2024, 4, 1));
  EXPECT_EQ(o.CzlonekDo, QDate(2025, 12, 31));
  // a membership cannot be added to a task that is not saved yet
  s->OpenQryZadania();
  lista().append();
  boxes.answer(MsgButton::Ok);
  // With the task list in insert, adding a membership is refused before anything is written.
  EXPECT_THROW(g.append(), SilentAbort);
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Zpisz zadanie !!")});
  lista().cancel();
}

TEST(ZmienneRaportuZadan, AnswerFromThePrintWizardsChoices) {
  TParametryWydrukuZadan p;
  p.TitleText = QStringLiteral("Budżet zadaniowy");
  // TypDaty 1 and the three dates show how each variable reads the wizard's choices.
  p.Jb = QStringLiteral("UG, SP1");
  p.TypDaty = 1;
  p.DataWydruku = QDate(2024, 5, 6);
  p.MiernikaZeraUkryj = true;
  p.PlanNaDzien = QDate(2024, 6, 30);
  p.WykonanieNaDzien = QDate(2023, 12, 31);
  struct Przypadek {
    const char* nazwa;
    QVariant wartosc;  // invalid: no such variable
  } przypadki[] = {
      {"rokb", QStringLiteral("2024")},
      {"titleText", QStringLiteral("Budżet zadaniowy")},
      {"TITLETEXT", QVariant()},  // the first names are compared as written
      {"jb", QStringLiteral("UG, SP1")},
      {"typ_daty", 1},
      {"data_wydruku", QStringLiteral("2024-05-06")},
      {"DataWydruku", QDate(2024, 5, 6)},  // the later ones in capitals
      {"co_cele_otworz", QString()},
      {"MIERNIKA_ZERA_UKRYJ", true},
      {"MIERNIKI_BEZ_WARTOSCI_UKRYJ", false},
      {"Rok_z_wykonania_na_dzien", 2023},
      {"S_PLANNADZIEN", QStringLiteral("2024-06-30")},
      {"nieznana", QVariant()},
  };
  for (const Przypadek& c : przypadki) {
    SCOPED_TRACE(c.nazwa);
    // Static, so no window state is needed. An unknown name yields an empty optional.
    const std::optional<QVariant> w =
        TZadaniaDane::WartoscZmiennejRaportu(QString::fromLatin1(c.nazwa), p, QStringLiteral("2024"));
    // An invalid expected value stands for "no such variable", so presence must match validity
    // before the value is compared.
    ASSERT_EQ(w.has_value(), c.wartosc.isValid());
    if (w) {
      EXPECT_EQ(*w, c.wartosc);
    }
  }
}

}  // namespace
