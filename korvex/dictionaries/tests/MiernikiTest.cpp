// The measures dictionary and the unit assignment of a measure version, on the real database
// and offscreen, as a logged user with the rights to edit and add measures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "korvex/dictionaries/SMiernikiDane.h"
#include "korvex/dictionaries/SMiernikiJBokno.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/fmS_Mierniki.h"
#include "korvex/dictionaries/tests/SlownikiTestowe.h"
#include "korvex/shell/DataWersji.h"
#include "korvex/testing/KorvexTestDatabase.h"
#include "korvex/testing/SesjaTestu.h"
#include "korvex/testing/UzytkownicyPomoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/gui/DbGrid.h"
#include "platform/sys/SilentAbort.h"

namespace {

using gui::MsgButton;

// Fixture for every test below. Each test runs as user M1 holding the measure edit and add
// function bits, with the same bit set passed twice to zalogujZPrawami. It starts from an empty
// S_MIERNIKI table. A second connection checks what the window really wrote.
class Mierniki : public kxtest::SlownikiDbTest {
 protected:
  // Order matters: the base SetUp must come first, because it provides the database that the
  // session, the second connection and the DELETE use.
  void SetUp() override {
    SlownikiDbTest::SetUp();
    sesja = std::make_unique<kxtest::SesjaTestu>();
    auto bit = [](const char* kod) { return uzyt::BitFunkcji(QLatin1String(kod)); };
    const QByteArray rw = uzyt::Bity({bit("P_BZSMed"), bit("P_BZSMins")});
    zalogujZPrawami(*sesja, QStringLiteral("M1"), rw, rw);
    // The second connection is separate from the window's own, so every check through drugim sees
    // only what the window has written and committed.
    drugie = db_->connect();
    sql(QStringLiteral("DELETE FROM S_MIERNIKI"));
  }
  // Teardown runs in the reverse order of SetUp: the second connection and the session are
  // released before the base class closes the database underneath them.
  void TearDown() override {
    drugie.reset();
    sesja.reset();
    SlownikiDbTest::TearDown();
  }

 public:
  // Inserts one version row directly, bypassing the window. A version is identified by the pair
  // (ID_MIERNIK, ID_MHIST). The code is written to both KOD and NAZWA, and TYP is always 3.
  void miernik(int id, int hist, const char* kod, QDate od, QDate do_) {
    sql(QStringLiteral("INSERT INTO S_MIERNIKI (ID_MIERNIK, ID_MHIST, KOD, NAZWA, TYP, DATA_OD, DATA_DO) VALUES (:ID, :H, "
                       ":K, :K, 3, :OD, :DO)"),
        {{QStringLiteral("ID"), id},
         {QStringLiteral("H"), hist},
         {QStringLiteral("K"), QString::fromUtf8(kod)},
         {QStringLiteral("OD"), od},
         {QStringLiteral("DO"), do_}});
  }
  // Seeds one unit through the seeding builder, with open dates and the given REGON (empty by
  // default), and returns its ID_JB. The commit makes the unit visible to the window's queries and
  // to the second connection.
  int jednostka(const char* kod, const char* nazwa, const char* regon = "") {
    const int id = zasiew()
                       .jednostka({.kod = QString::fromUtf8(kod),
                                   .nazwa = QString::fromUtf8(nazwa),
                                   .od = {},
                                   .do_ = {},
                                   .inne = {{QStringLiteral("REGON"), QString::fromUtf8(regon)}}})
                       .idJb();
    DB().commit();
    return id;
  }
  // Reads one value on the second connection and commits right after, so the next read starts a
  // fresh transaction.
  QVariant drugim(const QString& s, const QVariantMap& p = {}) {
    const QVariant v = drugie->value(s, p);
    drugie->commit();
    return v;
  }
  // Collects one field of every row as strings, in the dataset's current order and filter. An
  // empty dataset gives an empty list.
  QStringList kolumna(db::Dataset& ds, const char* pole) {
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, ds.fieldByName(QLatin1String(pole))).toString();
    return out;
  }
  // Texts of the message boxes shown since the last boxes.clear(), in the order they appeared.
  QStringList teksty() {
    QStringList t;
    for (const auto& b : boxes.shown()) t << b.text;
    return t;
  }
  // The window over every version, shown.
  std::unique_ptr<TfrmS_Mierniki> okno() {
    // The filter date is set before open() so the query opens with a defined date. show() makes
    // the window's visibility checks meaningful.
    auto o = std::make_unique<TfrmS_Mierniki>();
    o->DataFiltru = QDateTime::currentDateTime();
    o->S_MIERNIKI.open();
    o->show();
    return o;
  }
  std::unique_ptr<kxtest::SesjaTestu> sesja;
  std::unique_ptr<db::Connection> drugie;
};

}  // namespace

// ------------------------------------------------------------------ the dictionary

TEST_F(Mierniki, TheFirstKeyComesFromTheTriggerAndTheNextFromTheGenerator) {
  // The key stays 0 while the row is being inserted. It is only filled once post() stores the row,
  // which the test name attributes to a trigger.
  auto o = okno();
  db::SqlQuery& q = o->S_MIERNIKI;
  o->NowaPozycja();
  EXPECT_EQ(q.fieldByName(QStringLiteral("ID_MIERNIK")).asInteger(), 0);
  q.fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("UCZ"));
  q.fieldByName(QStringLiteral("TYP")).setValue(3);
  q.post();
  const int pierwszy = q.fieldByName(QStringLiteral("ID_MIERNIK")).asInteger();
  EXPECT_GT(pierwszy, 0);
  EXPECT_EQ(drugim(QStringLiteral("SELECT ID_MIERNIK FROM S_MIERNIKI WHERE KOD = 'UCZ'")).toInt(), pierwszy);
  // The second new row already carries a key greater than the first one before it is posted, which
  // the test name attributes to the generator.
  o->NowaPozycja();
  const int drugi = q.fieldByName(QStringLiteral("ID_MIERNIK")).asInteger();
  EXPECT_GT(drugi, pierwszy);
  // A code with an apostrophe must survive saving; in the SQL check below it is written with a
  // doubled quote.
  q.fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("KM'D"));
  q.fieldByName(QStringLiteral("TYP")).setValue(4);
  q.post();
  EXPECT_EQ(drugim(QStringLiteral("SELECT ID_MIERNIK FROM S_MIERNIKI WHERE KOD = 'KM''D'")).toInt(), drugi);
  // accept() returns the key of the current row, here the last one posted.
  o->accept();
  EXPECT_EQ(o->Wynik, drugi);
}

// Measure 50 has three consecutive versions, 0 to 2, and only version 2 reaches 2080. Every
// NowaWersja call below asks one confirmation first.
TEST_F(Mierniki, ANewVersionEndsThePreviousOneOnlyWhenItIsSaved) {
  miernik(50, 0, "UCZ", QDate(2020, 1, 1), QDate(2021, 12, 31));
  miernik(50, 1, "UCZ", QDate(2022, 1, 1), QDate(2022, 12, 31));
  miernik(50, 2, "UCZ", QDate(2023, 1, 1), QDate(2080, 12, 31));
  auto koniec = [&](int h) {
    return drugim(QStringLiteral("SELECT DATA_DO FROM S_MIERNIKI WHERE ID_MIERNIK = 50 AND ID_MHIST = :H"),
                  {{QStringLiteral("H"), h}})
        .toDate();
  };
  auto o = okno();
  db::SqlQuery& q = o->S_MIERNIKI;
  // The current row is version 0, yet the new version gets number 3, one past the highest existing
  // version rather than one past the current row.
  ASSERT_TRUE(q.locate(QStringLiteral("ID_MIERNIK;ID_MHIST"), {50, 0}));
  // No to the confirmation: no version
  boxes.answer(MsgButton::No);
  EXPECT_FALSE(o->NowaWersja(QDate(2024, 7, 1)));
  EXPECT_FALSE(q.isEditing());
  // a new version given up keeps the latest one open
  boxes.answer(MsgButton::Yes);
  ASSERT_TRUE(o->NowaWersja(QDate(2024, 7, 1)));
  EXPECT_EQ(q.fieldByName(QStringLiteral("ID_MHIST")).asInteger(), 3);
  // Cancelling the insert must leave version 2 open; the earlier version is only closed when the
  // new one is saved.
  q.cancel();
  EXPECT_EQ(koniec(2), QDate(2080, 12, 31));
  // saved, it ends version 2 on the day before
  boxes.answer(MsgButton::Yes);
  ASSERT_TRUE(o->NowaWersja(QDate(2024, 7, 1)));
  EXPECT_EQ(q.fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("UCZ"));
  // Before post() the database still shows the old end date, so the closing of version 2 happens
  // at save time.
  EXPECT_EQ(koniec(2), QDate(2080, 12, 31));
  q.post();
  // The new version starts on 2024-07-01, so version 2 now ends one day earlier, on 2024-06-30.
  // Version 3 inherits the open end of 2080-12-31.
  EXPECT_EQ(koniec(2), QDate(2024, 6, 30));
  EXPECT_EQ(koniec(3), QDate(2080, 12, 31));
  EXPECT_EQ(drugim(QStringLiteral("SELECT DATA_OD FROM S_MIERNIKI WHERE ID_MIERNIK = 50 AND ID_MHIST = 3")).toDate(),
            QDate(2024, 7, 1));
  // The window's own dataset shows the shortened end date too, not only the database.
  ASSERT_TRUE(q.locate(QStringLiteral("ID_MIERNIK;ID_MHIST"), {50, 2}));
  EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_DO")).asDate(), QDate(2024, 6, 30));
  // Three confirmations were shown, one per NowaWersja call, including the call answered No.
  EXPECT_EQ(teksty(), QStringList(3, QStringLiteral("Edytujesz istniejący miernik!\rCzy chcesz kontynuować?")));
  // the date filter then shows the version valid on the day
  o->DataFiltru = QDateTime(QDate(2024, 6, 30), QTime());
  q.setFiltered(true);
  EXPECT_EQ(kolumna(q, "ID_MHIST"), QStringList{QStringLiteral("2")});
}

// btnNowaWersjaClick opens a modal date dialog. The zero-delay timer runs inside that dialog's
// event loop, fills in the date, then either confirms or cancels.
TEST_F(Mierniki, DodajNowaWersjeAsksTheStartDayFirst) {
  miernik(55, 0, "UCZ", QDate(2020, 1, 1), QDate(2080, 12, 31));
  auto o = okno();
  // The date filter is switched on first, so the test can see the click switch it off.
  o->UstawFiltrDaty(true);
  struct Przypadek {
    bool ok;
    int wiersze;  // versions listed afterwards, the new one included
  } przypadki[] = {{false, 1}, {true, 2}};
  for (const Przypadek& p : przypadki) {
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<TfrmDataWersji*>(QApplication::activeModalWidget());
      if (!d) {
        ADD_FAILURE() << "no date dialog";
        return;
      }
      d->edData->setDate(QDate(2024, 7, 1));
      (p.ok ? d->btnOK : d->btnAnuluj)->click();
    });
    // The confirmation is only reached when the date is accepted; the cancel path shows no message
    // box.
    if (p.ok) boxes.answer(MsgButton::Yes);
    o->btnNowaWersjaClick();
    EXPECT_FALSE(o->cbFiltrDaty->isChecked());  // every version is shown
    // After the cancelled case only version 0 is listed. After the accepted one, versions 0 and 1
    // are listed.
    EXPECT_EQ(o->S_MIERNIKI.rowCount(), p.wiersze);
    EXPECT_EQ(fmDataWersji::frmDataWersji(), nullptr);  // the dialog was freed
  }
  // After saving, the current row is the new version 1, starting on the chosen day.
  EXPECT_EQ(o->S_MIERNIKI.fieldByName(QStringLiteral("DATA_OD")).asDate(), QDate(2024, 7, 1));
  EXPECT_EQ(o->S_MIERNIKI.fieldByName(QStringLiteral("ID_MHIST")).asInteger(), 1);
}

// Measure 60 has code UCZ in version 0, and measure 61 has code KM in version 1. A new row created
// by NowaPozycja is checked against codes carrying its own version number.
TEST_F(Mierniki, SavingChecksTheCodeTypeAndTheCodeWithinTheVersion) {
  miernik(60, 0, "UCZ", QDate(2020, 1, 1), QDate(2080, 12, 31));
  miernik(61, 1, "KM", QDate(2020, 1, 1), QDate(2080, 12, 31));
  struct Przypadek {
    const char* kod;
    int typ;
    const char* komunikat;  // empty: saved
  } przypadki[] = {
      {"", 3, "Należy podać kod miernika!"},
      {"NOWY", 0, "Należy podać typ miernika!"},
      {"UCZ", 3, "Taki kod już istnieje - popraw!"},  // the same code and version number
      {"KM", 3, ""},                                  // the same code in another version number
  };
  auto o = okno();
  db::SqlQuery& q = o->S_MIERNIKI;
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.kod);
    boxes.clear();
    o->NowaPozycja();
    q.fieldByName(QStringLiteral("KOD")).setValue(QString::fromUtf8(p.kod));
    q.fieldByName(QStringLiteral("TYP")).setValue(p.typ);
    // An empty message string has '\0' as its first character, which selects the branch where the
    // row must be saved without any message box.
    if (*p.komunikat) {
      boxes.answer(MsgButton::Ok);
      // A refused save shows one message and aborts with SilentAbort, leaving the row in Insert
      // state. It is then cancelled so the next case starts from browse mode.
      EXPECT_THROW(q.post(), SilentAbort);
      EXPECT_EQ(q.state(), db::DatasetState::Insert);
      EXPECT_EQ(teksty(), QStringList{QString::fromUtf8(p.komunikat)});
      q.cancel();
    } else {
      q.post();
      EXPECT_TRUE(teksty().isEmpty());
    }
  }
  // an edit asks first and then checks the code against the other measures
  ASSERT_TRUE(q.locate(QStringLiteral("ID_MIERNIK"), 60));
  q.edit();
  q.fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Uczniowie"));
  boxes.clear();
  // Editing an existing row asks for confirmation first. Yes lets the change through, and No
  // aborts the save so the stored name stays unchanged.
  boxes.answer(MsgButton::Yes);
  q.post();
  EXPECT_EQ(drugim(QStringLiteral("SELECT NAZWA FROM S_MIERNIKI WHERE ID_MIERNIK = 60")).toString(), QStringLiteral("Uczniowie"));
  q.edit();
  q.fieldByName(QStringLiteral("NAZWA")).setValue(QStringLiteral("Inaczej"));
  boxes.answer(MsgButton::No);
  EXPECT_THROW(q.post(), SilentAbort);
  q.cancel();
  EXPECT_EQ(drugim(QStringLiteral("SELECT NAZWA FROM S_MIERNIKI WHERE ID_MIERNIK = 60")).toString(), QStringLiteral("Uczniowie"));
}

// Measure 70 has two versions. The goal link in KX_MIERNIKI names only ID_MIERNIK, so deletion is
// refused in every version of that measure.
TEST_F(Mierniki, AMeasureOfAGoalCannotBeDeletedInAnyVersion) {
  miernik(70, 0, "A", QDate(2020, 1, 1), QDate(2022, 12, 31));
  miernik(70, 1, "A", QDate(2023, 1, 1), QDate(2080, 12, 31));
  miernik(71, 0, "B", QDate(2020, 1, 1), QDate(2080, 12, 31));
  sql(QStringLiteral("INSERT INTO KX_MIERNIKI (ID_MIERNIKI, ID_CEL, ID_MIERNIK) VALUES (0, 1, 70)"));
  auto o = okno();
  db::SqlQuery& q = o->S_MIERNIKI;
  for (int h : {0, 1}) {
    ASSERT_TRUE(q.locate(QStringLiteral("ID_MIERNIK;ID_MHIST"), {70, h}));
    boxes.clear();
    boxes.answer(MsgButton::Ok);
    EXPECT_THROW(q.remove(), SilentAbort);
    EXPECT_EQ(teksty(), QStringList{QStringLiteral("Nie można usunąć tego miernika ze słownika. Są do niego przypisane wartości.")});
  }
  ASSERT_TRUE(q.locate(QStringLiteral("ID_MIERNIK"), 71));
  q.remove();
  // The three rows (70/0, 70/1 and 71/0) drop to two once measure 71, which has no goal link, is
  // removed.
  EXPECT_EQ(drugim(QStringLiteral("SELECT COUNT(*) FROM S_MIERNIKI")).toInt(), 2);
}

// With UstawPrzyciski(true), "Wybierz i Zamknij" refuses to close while the dictionary is empty.
// Closing is also refused while a new row is still pending.
TEST_F(Mierniki, ClosingWaitsForAPendingChangeAndAChoiceNeedsAMeasure) {
  auto o = okno();
  o->UstawPrzyciski(true);
  boxes.answer(MsgButton::Ok);
  o->accept();
  EXPECT_TRUE(o->isVisible());
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Przed zamknięciem formatki przyciskiem \"Wybierz i Zamknij\" musisz "
                                                 "wprowadzić przynajmniej jeden wpis do słownika mierników!")});
  o->NowaPozycja();
  boxes.clear();
  boxes.answer(MsgButton::Ok);
  o->reject();
  EXPECT_TRUE(o->isVisible());
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Przed zamknięciem formatki musisz zatwierdzić lub anulować poprzednia akcję!")});
  // Once the pending insert is cancelled, reject() closes the window and the result is -1.
  o->S_MIERNIKI.cancel();
  o->reject();
  EXPECT_FALSE(o->isVisible());
  EXPECT_EQ(o->Wynik, -1);
}

// WybierzMiernik returns -1 and shows a message when the requested key is not in the dictionary.
TEST_F(Mierniki, TheEntryRoutineFindsTheLatestVersionOrTellsItIsMissing) {
  miernik(80, 0, "A", QDate(2020, 1, 1), QDate(2022, 12, 31));
  miernik(80, 1, "A", QDate(2023, 1, 1), QDate(2080, 12, 31));
  boxes.answer(MsgButton::Ok);
  EXPECT_EQ(fmS_Mierniki::WybierzMiernik(nullptr, false, 999), -1);
  EXPECT_EQ(teksty(), QStringList{QStringLiteral("Brak szukanej pozycji w słowniku mierników!")});
  struct Przypadek {
    int klucz;
    bool wybierz;
    int wynik;
    bool anulujWidoczny;
  } przypadki[] = {{80, true, 80, true}, {80, false, -1, true}, {-1, true, 80, false}};
  for (const Przypadek& p : przypadki) {
    int wersja = -1;
    bool anuluj = false;
    QTimer::singleShot(0, [&] {
      auto* o = dynamic_cast<TfrmS_Mierniki*>(QApplication::activeModalWidget());
      if (!o) {
        ADD_FAILURE() << "no window";
        return;
      }
      wersja = o->S_MIERNIKI.fieldByName(QStringLiteral("ID_MHIST")).asInteger();
      anuluj = o->btnAnuluj->isVisible();
      if (p.wybierz)
        o->btnOK->click();
      else
        o->btnAnuluj->click();
    });
    EXPECT_EQ(fmS_Mierniki::WybierzMiernik(nullptr, false, p.klucz), p.wynik);
    // A given key opens on its latest version (1 of 0..1). Without a key, the version shown is not
    // checked.
    if (p.klucz > 0) {
      EXPECT_EQ(wersja, 1);
    }
    EXPECT_EQ(anuluj, p.anulujWidoczny);
  }
}

// ------------------------------------------------------------------ units of a measure version

TEST_F(Mierniki, UnitsAreAssignedOnceAlsoWhenAnotherUserWasFirst) {
  miernik(90, 0, "A", QDate(2020, 1, 1), QDate(2080, 12, 31));
  const int sp = jednostka("SP1", "Szkoła Podstawowa nr 1");
  const int ug = jednostka("UG", "Urząd Gminy");
  // The window edits the units assigned to measure 90, version 0. The upper grid lists assigned
  // units, and the lower grid lists free ones.
  TSMiernikiJBokno o;
  o.UstawIdMiernika(90);
  o.UstawIdWersji(0);
  o.show();
  TSMiernikiDane& d = o.Dane();
  EXPECT_TRUE(kolumna(d.SMiernikiJB, "KOD_JB").isEmpty());
  ASSERT_TRUE(d.SJBbezPrzypisanych.locate(QStringLiteral("ID_JB"), sp));
  o.Przypisz();
  EXPECT_EQ(kolumna(d.SMiernikiJB, "KOD_JB"), QStringList{QStringLiteral("SP1")});
  EXPECT_FALSE(kolumna(d.SJBbezPrzypisanych, "KOD_JB").contains(QStringLiteral("SP1")));
  // After SP1 is assigned, the free list moves to its remaining neighbour, UG.
  EXPECT_EQ(d.SJBbezPrzypisanych.fieldByName(QStringLiteral("ID_JB")).asInteger(), ug);  // the neighbour
  // another workstation assigns UG meanwhile: the list still offers it, nothing is added twice
  drugie->execute(QStringLiteral("INSERT INTO S_MIERNIKI_JB (ID, ID_MIERNIK, ID_MHIST, ID_JB) VALUES (0, 90, 0, :J)"),
                  {{QStringLiteral("J"), ug}});
  drugie->commit();
  const qint64 jego = drugim(QStringLiteral("SELECT ID FROM S_MIERNIKI_JB WHERE ID_JB = :J"), {{QStringLiteral("J"), ug}}).toLongLong();
  // UG is still offered because the window has not re-read the assignment made by the other
  // connection.
  ASSERT_TRUE(d.SJBbezPrzypisanych.locate(QStringLiteral("ID_JB"), ug));
  // Assigning UG again adds no second row. The upper list's current row becomes the other
  // workstation's existing assignment.
  o.Przypisz();
  EXPECT_EQ(drugim(QStringLiteral("SELECT COUNT(*) FROM S_MIERNIKI_JB WHERE ID_MIERNIK = 90")).toInt(), 2);
  EXPECT_EQ(d.SMiernikiJB.fieldByName(QStringLiteral("ID")).value().toLongLong(), jego);
  // Enter in the upper list removes the current assignment, space in the lower one assigns
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(o.gridPrzypisane, &enter);
  EXPECT_EQ(drugim(QStringLiteral("SELECT COUNT(*) FROM S_MIERNIKI_JB WHERE ID_MIERNIK = 90")).toInt(), 1);
  EXPECT_EQ(kolumna(d.SJBbezPrzypisanych, "KOD_JB").size(), 1);
  QKeyEvent spacja(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  QApplication::sendEvent(o.gridWolne, &spacja);
  EXPECT_EQ(drugim(QStringLiteral("SELECT COUNT(*) FROM S_MIERNIKI_JB WHERE ID_MIERNIK = 90")).toInt(), 2);
  // UsunWszystkie empties the whole table here, since measure 90 version 0 holds its only
  // assignments.
  o.UsunWszystkie();
  EXPECT_EQ(drugim(QStringLiteral("SELECT COUNT(*) FROM S_MIERNIKI_JB")).toInt(), 0);
}

// Measure 91 has versions 0 and 1, and the window works on version 1. All four units start free.
TEST_F(Mierniki, FiltersMatchASubstringInAnyCaseAndAssignAllReleasesThem) {
  miernik(91, 0, "A", QDate(2020, 1, 1), QDate(2080, 12, 31));
  miernik(91, 1, "A", QDate(2020, 1, 1), QDate(2080, 12, 31));
  jednostka("SP1", "Szkoła Podstawowa nr 1", "123456785");
  jednostka("ZS", "ZESPÓŁ SZKÓŁ", "987654321");
  jednostka("UG", "Urząd Gminy 100%", "");
  jednostka("O'K", "Ośrodek Kultury", "");
  TSMiernikiJBokno o;
  o.UstawIdMiernika(91);
  o.UstawIdWersji(1);
  o.show();
  TSMiernikiDane& d = o.Dane();
  struct Przypadek {
    QLineEdit* pole;
    const char* tekst;
    QStringList kody;
  } przypadki[] = {
      {o.FiltrDolny.Nazwa, "szkoła", {"SP1"}},
      {o.FiltrDolny.Nazwa, "szkół", {"ZS"}},
      {o.FiltrDolny.Nazwa, "PODSTAWOWA", {"SP1"}},
      {o.FiltrDolny.Nazwa, "%", {"UG"}},  // the typed text, not a wildcard
      {o.FiltrDolny.Nazwa, "_", {}},
      {o.FiltrDolny.Kod, "o'", {"O'K"}},
      {o.FiltrDolny.Regon, "5678", {"SP1"}},
  };
  for (const Przypadek& p : przypadki) {
    SCOPED_TRACE(p.tekst);
    // All three fields are cleared first, so each case filters on a single criterion.
    for (QLineEdit* e : {o.FiltrDolny.Kod, o.FiltrDolny.Nazwa, o.FiltrDolny.Regon}) e->clear();
    p.pole->setText(QString::fromUtf8(p.tekst));
    o.FiltrDolny.Filtruj->setChecked(true);
    // While the filter is on, the field it uses is disabled. Switching it off re-enables the field
    // and lists all four units again.
    EXPECT_FALSE(p.pole->isEnabled());
    EXPECT_EQ(kolumna(d.SJBbezPrzypisanych, "KOD_JB"), p.kody);
    o.FiltrDolny.Filtruj->setChecked(false);
    EXPECT_TRUE(p.pole->isEnabled());
    EXPECT_EQ(kolumna(d.SJBbezPrzypisanych, "KOD_JB").size(), 4);
  }
  // "Przypisz wszystkie " with the lower list filtered releases the filter and assigns every free unit
  o.FiltrDolny.Nazwa->setText(QStringLiteral("szkoła"));
  o.FiltrDolny.Filtruj->setChecked(true);
  ASSERT_EQ(kolumna(d.SJBbezPrzypisanych, "KOD_JB").size(), 1);
  // With one free unit visible, PrzypiszWszystkie first drops the filter. It then assigns all four
  // free units to version 1 only, and version 0 receives none.
  o.PrzypiszWszystkie();
  EXPECT_FALSE(o.FiltrDolny.Filtruj->isChecked());
  EXPECT_EQ(drugim(QStringLiteral("SELECT COUNT(*) FROM S_MIERNIKI_JB WHERE ID_MIERNIK = 91 AND ID_MHIST = 1")).toInt(), 4);
  EXPECT_EQ(drugim(QStringLiteral("SELECT COUNT(*) FROM S_MIERNIKI_JB WHERE ID_MHIST = 0")).toInt(), 0);
  EXPECT_EQ(kolumna(d.SMiernikiJB, "KOD_JB").size(), 4);
  EXPECT_TRUE(d.SJBbezPrzypisanych.isEmpty());
  // the upper list filters the same way, on its own
  o.FiltrGorny.Nazwa->setText(QStringLiteral("szkoła"));
  o.FiltrGorny.Filtruj->setChecked(true);
  EXPECT_EQ(kolumna(d.SMiernikiJB, "KOD_JB"), QStringList{QStringLiteral("SP1")});
}
