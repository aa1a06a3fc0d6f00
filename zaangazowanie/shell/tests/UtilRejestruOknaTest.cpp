/*
 * Tests the UtilRejestru helpers used by the register's windows. They move a container's queries
 * to another connection and close them, stretch and colour grid columns, and sort through header
 * panels. They also walk child widgets, scale sizes by DPI, save and restore hint times, set tab
 * fonts, pass the report-edit setting to reports, show message boxes and the current error, and
 * format amounts. Message boxes go through gui::ScriptedMessageBoxes: answers are queued with
 * answer() and the boxes shown are read back from shown(), so the tests check text, title, icon
 * and count without a user. The grid tests build a MemTable and a shown DbGrid, so column widths
 * are real.
 */
#include <gtest/gtest.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/DbGrid.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "platform/testing/TestDatabase.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"
#include "zaangazowanie/testing/RejestrTestDatabase.h"

using namespace UtilRejestru;

namespace {

// ---- the queries of a container

class ZapytaniaKontenera : public kxtest::DbTest {
 protected:
  // Table T holds one committed row. pa and pb are updatable queries, pc is read-only, and all
  // three start on conn_ with the same select, while drugie is a second connection to the same
  // database.
  void SetUp() override {
    kxtest::DbTest::SetUp();
    conn_->execute(QStringLiteral("create table T (ID integer not null primary key)"));
    conn_->commit();
    conn_->execute(QStringLiteral("insert into T values (1)"));
    conn_->commit();
    drugie = db_->connect();
    pa = std::make_unique<db::SqlQuery>(*conn_);
    pb = std::make_unique<db::SqlQuery>(*conn_);
    pc = std::make_unique<db::ReadOnlySqlQuery>(*conn_);
    for (db::SqlQuery* q : {pa.get(), pb.get(), static_cast<db::SqlQuery*>(pc.get())})
      q->setSql(QStringLiteral("select ID from T"));
  }
  void TearDown() override {
    // The queries go before drugie, because after UstawPolaczenie they may be bound to it.
    pa.reset(), pb.reset(), pc.reset();
    drugie.reset();
    kxtest::DbTest::TearDown();
  }
  std::unique_ptr<db::Connection> drugie;
  std::unique_ptr<db::SqlQuery> pa, pb;
  std::unique_ptr<db::ReadOnlySqlQuery> pc;
};

TEST_F(ZapytaniaKontenera, EveryQueryTakesTheConnectionAndOnlyUpdatableOnesClose) {
  const Zapytania wszystkie{pa.get(), pb.get(), pc.get()};
  // Every query, the read-only one included, must move to drugie.
  ASSERT_TRUE(UstawPolaczenie(wszystkie, *drugie, true, true));
  for (db::SqlQuery* q : wszystkie) {
    EXPECT_EQ(&q->connection(), drugie.get());
    q->open();
  }
  // Closing with false closes only the updatable queries.
  EXPECT_TRUE(ZamknijZapytania(wszystkie, false));
  EXPECT_FALSE(pa->isActive());
  EXPECT_FALSE(pb->isActive());
  EXPECT_TRUE(pc->isActive());  // read-only queries stay open
}

TEST_F(ZapytaniaKontenera, AFailedCloseIsShownOrSkipped) {
  gui::ScriptedMessageBoxes boxes;
  pa->open();
  pb->open();
  // pa's close now throws. With false, the error is shown once with the title " BŁĄD " and the
  // round stops, so pb stays open.
  pa->beforeClose = [](db::Dataset&) { throw AppError(QStringLiteral("nie da się")); };
  boxes.answer(gui::MsgButton::Ok);
  EXPECT_FALSE(ZamknijZapytania({pa.get(), pb.get()}, false));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Błąd w trakcie zamykania danych.\r\n\r\n--\r\nnie da się")));
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral(" BŁĄD "));
  EXPECT_TRUE(pb->isActive());  // the failure ends the round

  // With true, pa's failure is passed over without a box, pb is closed and the call answers true.
  EXPECT_TRUE(ZamknijZapytania({pa.get(), pb.get()}, true));
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_FALSE(pb->isActive());
  // The hook is cleared so TearDown can close pa.
  pa->beforeClose = nullptr;
}

TEST_F(ZapytaniaKontenera, AFailedConnectIsShownThenRaisedOrAnswersFalse) {
  gui::ScriptedMessageBoxes boxes;
  pa->open();
  pa->beforeClose = [](db::Dataset&) { throw AppError(QStringLiteral("zajęte")); };
  boxes.answer(gui::MsgButton::Ok);
  // With both flags true the error is shown, then AppError is raised. With both false there is no
  // box and the answer is false.
  EXPECT_THROW(UstawPolaczenie({pa.get()}, *drugie, true, true), AppError);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(
      QStringLiteral("Błąd w trakcie ustawiania dostępu do danych.\r\n\r\n--\r\nzajęte")));
  EXPECT_FALSE(UstawPolaczenie({pa.get()}, *drugie, false, false));
  EXPECT_EQ(boxes.shown().size(), 1u);
  pa->beforeClose = nullptr;
}

TEST_F(ZapytaniaKontenera, TheUtilityModuleRunsOnTheGivenConnectionAndNeedsOne) {
  {
    // The module's query runs on the connection it was given.
    TUtilDataModule modul(drugie.get());
    modul.Query.setSql(QStringLiteral("select count(*) as N from T"));
    modul.Query.open();
    EXPECT_EQ(modul.Query.fieldByName(QStringLiteral("N")).asInteger(), 1);
    EXPECT_EQ(&modul.Query.connection(), drugie.get());
  }
  // With no global data module to fall back on, a module built without a connection must raise the
  // AppError below.
  ASSERT_EQ(DataZaangazowanie(), nullptr);
  try {
    TUtilDataModule bez;
    FAIL() << "a module without a connection";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Brak określenia właściwości „Connection”"));
  }
}

// ---- grids

struct Siatka {
  // String fields 20 long, columns 60 pixels wide, and a 600 by 200 shown grid, so the working
  // width is real.
  db::MemTable t;
  gui::DbGrid grid;
  explicit Siatka(std::initializer_list<const char*> pola) {
    for (const char* p : pola) t.addField(QString::fromLatin1(p), db::FieldType::String, 20);
    t.open();
    grid.setDataset(&t);
    for (const char* p : pola) grid.addColumn(QString::fromLatin1(p), {}, 60);
    grid.resize(600, 200);
    grid.show();
  }
};

TEST(SiatkiRejestru, TheNameColumnTakesTheFreeWidthCountingAPixelForEveryOtherColumn) {
  for (const char* nazwa : {"NAZWA", "LU_NAZWA"}) {
    Siatka s({"KOD", nazwa, "OPIS"});
    // The NAZWA or LU_NAZWA column gets the working width less 61 for each other column, its 60
    // pixels plus one. For example, a working width of 500 leaves 500 − 122 = 378.
    const int robocza = Util::SzerokoscRoboczaSiatki(&s.grid, 2);
    EXPECT_EQ(RozciagnijKolumneNazwa(&s.grid), robocza - 2 * 61) << nazwa;
    EXPECT_EQ(s.grid.columnWidth(1), robocza - 2 * 61) << nazwa;
    QFrame naglowek;
    // The header frame is given the same width as the column.
    EXPECT_EQ(RozciagnijKolumneNazwaZNaglowkiem(&s.grid, &naglowek), robocza - 2 * 61);
    EXPECT_EQ(naglowek.width(), robocza - 2 * 61);
  }
  Siatka bez({"KOD", "OPIS"});
  // With no name column the answer is -1. Field lookup ignores case, so "opis" finds column 1.
  EXPECT_EQ(RozciagnijKolumneNazwa(&bez.grid), -1);
  EXPECT_EQ(IndeksKolumnyPola(&bez.grid, QStringLiteral("opis")), 1);
  EXPECT_EQ(IndeksKolumnyPola(&bez.grid, QStringLiteral("NAZWA")), -1);
}

TEST(SiatkiRejestru, ListedColumnsShareTheFreeWidthAndHiddenOnesDoNotCount) {
  Siatka s({"KOD", "NAZWA", "OPIS", "UWAGI"});
  // The hidden UWAGI takes no share. The free width, less 61 for KOD, is split between NAZWA and
  // OPIS and rounded. For example, a working width of 500 gives 439 / 2 = 219.5, so 220 each,
  // while KOD keeps 60.
  s.grid.setColumnHidden(3, true);
  const int robocza = Util::SzerokoscRoboczaSiatki(&s.grid, 2);
  const int szer = RozciagnijKolumnyZListy(&s.grid, QStringLiteral("NAZWA;OPIS;UWAGI"));
  EXPECT_EQ(szer, qRound((robocza - 61) / 2.0));
  EXPECT_EQ(s.grid.columnWidth(1), szer);
  EXPECT_EQ(s.grid.columnWidth(2), szer);
  EXPECT_EQ(s.grid.columnWidth(0), 60);
  EXPECT_EQ(RozciagnijKolumnyZListy(&s.grid, QStringLiteral("CENA")), -1);
}

TEST(SiatkiRejestru, TheCurrentColumnGetsTheLightBlueUnlessHighlightedOrRowsAreSelected) {
  Siatka s({"KOD", "NAZWA"});
  s.t.append();
  s.t.fieldByName(QStringLiteral("KOD")).setValue(QStringLiteral("1"));
  s.t.post();
  // The current cell is in column 1. Only an unhighlighted cell of that column, in a grid without
  // row select, gets a colour. In the other cases the colour argument is left invalid.
  s.grid.setCurrentIndex(s.grid.model()->index(0, 1));
  QColor tlo;
  KolorWybranejBiezacejKomorki(&s.grid, 0, false, tlo);
  EXPECT_FALSE(tlo.isValid());
  KolorWybranejBiezacejKomorki(&s.grid, 1, true, tlo);
  EXPECT_FALSE(tlo.isValid());
  KolorWybranejBiezacejKomorki(&s.grid, 1, false, tlo);
  EXPECT_EQ(tlo.rgb(), QColor(202, 223, 247).rgb());
  EXPECT_EQ(tlo.rgb() & 0xFFFFFF, QRgb(0xCADFF7));  // the window colour 16244682 read as BGR
  QColor wiersz;
  s.grid.setRowSelect(true);
  KolorWybranejBiezacejKomorki(&s.grid, 1, false, wiersz);
  EXPECT_FALSE(wiersz.isValid());
}

TEST(SiatkiRejestru, HeaderClicksSortAscendingThenDescendingAndColourThePanels) {
  Siatka s({"KOD", "NAZWA"});
  for (const char* k : {"2", "1", "3"}) {
    s.t.append();
    s.t.fieldByName(QStringLiteral("KOD")).setValue(QString::fromLatin1(k));
    s.t.post();
  }
  QWidget pasek;
  // Both panels are children of pasek. Sorting by one panel gives it the dark colour and resets
  // its siblings under that parent to the light one.
  auto* kod = new TPanelNaglowka(&pasek);
  auto* nazwa = new TPanelNaglowka(&pasek);
  const auto pierwszy = [&] {
    s.t.first();
    return s.t.fieldByName(QStringLiteral("KOD")).asString();
  };
  // The first click on a panel sorts ascending, the next click on the same panel descending, and a
  // third ascending again. Clicking another panel starts that column ascending.
  SortujWgKolumny(kod, &s.grid, QStringLiteral("KOD"));
  EXPECT_EQ(s.t.sortFields(), QStringLiteral("KOD Asc"));
  EXPECT_EQ(pierwszy(), QStringLiteral("1"));
  EXPECT_EQ(kod->KolorPoczatkowy, QColor(0, 78, 152));
  EXPECT_EQ(nazwa->KolorPoczatkowy, QColor(92, 195, 229));
  SortujWgKolumny(kod, &s.grid, QStringLiteral("KOD"));
  EXPECT_EQ(s.t.sortFields(), QStringLiteral("KOD Desc"));
  EXPECT_EQ(pierwszy(), QStringLiteral("3"));
  SortujWgKolumny(kod, &s.grid, QStringLiteral("KOD"));
  EXPECT_EQ(s.t.sortFields(), QStringLiteral("KOD Asc"));
  SortujWgKolumny(nazwa, &s.grid, QStringLiteral("NAZWA"));
  EXPECT_EQ(s.t.sortFields(), QStringLiteral("NAZWA Asc"));
  EXPECT_EQ(kod->KolorPoczatkowy, QColor(92, 195, 229));
  EXPECT_EQ(nazwa->KolorPoczatkowy, QColor(0, 78, 152));
}

TEST(SiatkiRejestru, GridTitlesOfTheWholeWindowGetTheRegistersColours) {
  QWidget okno;
  auto* ramka = new QFrame(&okno);
  auto* gleboka = new gui::DbGrid(ramka);
  auto* plytka = new gui::DbGrid(&okno);
  TDataZaangazowanie dm;
  // The grid in a nested frame must be coloured as well as the direct child, so the walk goes
  // through the whole window.
  dm.KolorujNaglowkiSiatek(&okno);
  for (gui::DbGrid* g : {gleboka, plytka}) {
    EXPECT_TRUE(g->horizontalHeader()->styleSheet().contains(QStringLiteral("rgb(95, 144, 169)")));
    EXPECT_TRUE(g->horizontalHeader()->styleSheet().contains(QStringLiteral("color: white")));
  }
}

// ---- windows and controls

TEST(OknaRejestru, ControlsAreVisitedParentsFirstAndSizesScaleByDpi) {
  QWidget okno;
  auto* a = new QWidget(&okno);
  auto* a1 = new QWidget(a);
  auto* b = new QWidget(&okno);
  QList<QWidget*> kolejnosc;
  // Depth-first with parents before their children, and the window itself is not visited.
  DlaKazdejKontrolki(&okno, [&](QWidget* w) { kolejnosc << w; });
  EXPECT_EQ(kolejnosc, (QList<QWidget*>{a, a1, b}));

  // The value is scaled by dpi/96 and rounded. For example, 98·120/96 = 122.5 gives 123, and
  // 98·144/96 = 147.
  EXPECT_EQ(SkalujDoDPI(98, 96), 98);
  EXPECT_EQ(SkalujDoDPI(98, 120), 123);  // 122.5 rounds up
  EXPECT_EQ(SkalujDoDPI(98, 144), 147);
  EXPECT_GT(SzerokoscPaskaPrzewijaniaLubDomyslna(), 0);
}

TEST(OknaRejestru, HintTimesAreSavedAndPutBack) {
  const CzasPodpowiedzi przed = BiezacyCzasPodpowiedzi();
  CzasPodpowiedzi zapis;
  // The current times are stored into zapis before the new ones apply. Restoring them below keeps
  // this global setting from leaking into other tests.
  UstawCzasPodpowiedzi(50, 30000, zapis);
  EXPECT_EQ(BiezacyCzasPodpowiedzi().pauza, 50);
  EXPECT_EQ(BiezacyCzasPodpowiedzi().ukrycie, 30000);
  EXPECT_EQ(zapis.pauza, przed.pauza);
  EXPECT_EQ(zapis.ukrycie, przed.ukrycie);
  PrzywrocCzasPodpowiedzi(zapis);
  EXPECT_EQ(BiezacyCzasPodpowiedzi().pauza, przed.pauza);
  EXPECT_EQ(BiezacyCzasPodpowiedzi().ukrycie, przed.ukrycie);
}

TEST(OknaRejestru, TabFontsTakeTheWindowsFontKeepTheirStyleAndGrowByResolution) {
  QWidget okno;
  QFont f(QStringLiteral("DejaVu Sans"), 9);
  okno.setFont(f);
  TMalarzZakladek malarz;
  malarz.Wybrana.setBold(true);
  malarz.Wylaczona.setItalic(true);
  malarz.KolorWybranej = Qt::blue;
  // With these arguments, the fonts grow by 2 points at 96 dpi or less and by 1 above that. They
  // take the window's family but keep their own bold and italic, and the selected colour is
  // untouched.
  UstawCzcionkiZakladek(&okno, malarz, 2, 1);
  const int przyrost = okno.logicalDpiY() <= 96 ? 2 : 1;
  for (const QFont* c : {&malarz.Normalna, &malarz.Wybrana, &malarz.Wylaczona}) {
    EXPECT_EQ(c->family(), f.family());
    EXPECT_EQ(c->pointSize(), 9 + przyrost);
  }
  EXPECT_FALSE(malarz.Normalna.bold());
  EXPECT_TRUE(malarz.Wybrana.bold());
  EXPECT_TRUE(malarz.Wylaczona.italic());
  EXPECT_EQ(malarz.KolorWybranej, QColor(Qt::blue));
}

class EdycjaRaportow : public kxtest::RejestrDbTest {};

TEST_F(EdycjaRaportow, TheSettingReachesEveryReportOfTheContainer) {
  QObject modul;
  auto* r1 = new TKomponentRaportu(&modul);
  auto* r2 = new TKomponentRaportu(&modul);
  // The global settings are swapped for a local object, then put back at the end.
  TUstawienia* poprzednie = Ustawienia();
  TUstawienia ustawienia(DB());
  UstawUstawienia(&ustawienia);
  TDataZaangazowanie& dm = this->dm();
  ustawienia.EdycjaRaportow = true;
  // Every report owned by modul follows EdycjaRaportow, both when it is switched on and when it is
  // switched off.
  dm.UstawEdycjeRaportow(&modul);
  for (auto* r : {r1, r2}) {
    EXPECT_TRUE(r->EdycjaWPodgladzie);
    EXPECT_TRUE(r->PrzyciskEdycji);
  }
  ustawienia.EdycjaRaportow = false;
  dm.UstawEdycjeRaportow(&modul);
  for (auto* r : {r1, r2}) {
    EXPECT_FALSE(r->EdycjaWPodgladzie);
    EXPECT_FALSE(r->PrzyciskEdycji);
  }
  UstawUstawienia(poprzednie);
}

TEST(OknaRejestru, AFindBoxIsEmptied) {
  QLineEdit szukaj(QStringLiteral("abc"));
  WyczyscPoleSzukania(&szukaj);
  EXPECT_TRUE(szukaj.text().isEmpty());
}

// ---- message boxes, amounts, the current exception

TEST(KomunikatyRejestru, TheGivenTitleAndTheDefaultButtonOnlyWhenTheSetHasIt) {
  gui::ScriptedMessageBoxes boxes;
  boxes.answer(gui::MsgButton::Ok);
  // Type 1 shows the error icon with the given title. Type 9 shows no icon, and an empty title is
  // replaced with a non-empty one.
  KomunikatZTytulem(QStringLiteral("t"), QStringLiteral("Mój tytuł"), 1);
  boxes.answer(gui::MsgButton::Ok);
  KomunikatZTytulem(QStringLiteral("t"), QString(), 9);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Mój tytuł"));
  EXPECT_EQ(boxes.shown()[0].icon, gui::MsgIcon::Error);
  EXPECT_FALSE(boxes.shown()[1].title.isEmpty());
  EXPECT_EQ(boxes.shown()[1].icon, gui::MsgIcon::None);

  struct P {
    gui::MsgButtons zestaw;
    gui::MsgButton domyslny, oczekiwany;
  };
  // A default that is in the button set is used as given. Cancel is not in YesNo, so the default
  // falls back to Yes.
  const P przypadki[] = {
      {gui::MsgButtons::YesNo, gui::MsgButton::No, gui::MsgButton::No},
      {gui::MsgButtons::YesNoCancel, gui::MsgButton::Cancel, gui::MsgButton::Cancel},
      {gui::MsgButtons::OkCancel, gui::MsgButton::Cancel, gui::MsgButton::Cancel},
      {gui::MsgButtons::AbortRetryIgnore, gui::MsgButton::Ignore, gui::MsgButton::Ignore},
      {gui::MsgButtons::YesNo, gui::MsgButton::Cancel, gui::MsgButton::Yes},  // not in the set
  };
  for (const P& p : przypadki) {
    boxes.clear();
    boxes.answer(p.oczekiwany);
    EXPECT_EQ(KomunikatDlgDomyslny(QStringLiteral("?"), TypDialogu::Potwierdzenie, p.zestaw, p.domyslny),
              int(p.oczekiwany));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].defaultButton, p.oczekiwany);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral(" POTWIERDZENIE "));
  }
}

TEST(KomunikatyRejestru, TheCurrentErrorIsShownWithoutItsOwnTextAndASilentAbortNot) {
  gui::ScriptedMessageBoxes boxes;
  // Outside a catch there is no current exception, and nothing is shown.
  EXPECT_FALSE(BiezacyWyjatek());
  PokazBiezacyBlad(QStringLiteral("nic"), QStringLiteral(" BŁĄD "));
  try {
    throw AppError(QStringLiteral("wewnętrzny"));
  } catch (...) {
    EXPECT_TRUE(BiezacyWyjatek());
    boxes.answer(gui::MsgButton::Ok);
    // Inside the catch, only the given text is shown, not the exception's own message. A
    // SilentAbort shows nothing, so one box is shown in all.
    PokazBiezacyBlad(QStringLiteral("Nie zapisano."), QStringLiteral(" BŁĄD "));
  }
  try {
    throw SilentAbort();
  } catch (...) {
    PokazBiezacyBlad(QStringLiteral("cicho"), QStringLiteral(" BŁĄD "));
  }
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Nie zapisano."));
  boxes.answer(gui::MsgButton::Ok);
  // A message about an invalid floating point value shows a fixed box and answers true. Any other
  // message answers false and shows nothing.
  EXPECT_TRUE(BladFormatu(AppError(QStringLiteral("'x' is not a valid floating point value"))));
  EXPECT_FALSE(BladFormatu(AppError(QStringLiteral("inny"))));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("Nieprawidłowy format liczby!"));
}

TEST(KwotyRejestru, FixedNotationWithAPointAndTheGivenDecimals) {
  FormatKwot format;
  // The separator comes out as a point whatever character is passed in.
  UstawieniaFormatuKwot(2, u' ', format);
  EXPECT_EQ(format.separatorDziesietny, QChar(u'.'));
  struct P {
    const char* kwota;
    int miejsca;
    const char* tekst;
  };
  // Halves round away from zero: 0.125 gives 0.13 and -0.125 gives -0.13. -0.004 rounds to 0.00
  // with no minus sign, and 0.5 with no decimals gives 1.
  const P przypadki[] = {
      {"1234567.125", 2, "1234567.13"}, {"-0.125", 2, "-0.13"}, {"-0.004", 2, "0.00"},
      {"5", 0, "5"},                   {"0.5", 0, "1"},       {"12.3456", 4, "12.3456"},
  };
  for (const P& p : przypadki)
    EXPECT_EQ(KwotaJakoTekst(format, p.miejsca, *Currency::parse(QString::fromLatin1(p.kwota))),
              QString::fromLatin1(p.tekst))
        << p.kwota;
  EXPECT_EQ(ZaokraglijDo4Miejsc(*Currency::parse(u"1.2345")).toString(), QStringLiteral("1.2345"));
  // Seconds since midnight always lie in 0..86399.
  const int s = SekundyOdPolnocy();
  EXPECT_GE(s, 0);
  EXPECT_LT(s, 86400);
}

}  // namespace
