/*
 * GUI tests of two pickers over a dictionary query. The like list filters the query by the typed
 * prefix while a code cell is edited, and writes the clicked code into the caller's field. The
 * locate dialog is a modal list that returns which button closed it. The fixture builds a
 * three-code table, an ordered query on it and a one-field row in insert state. The tests check
 * that the like list swaps the query's filter for its own while open and gives the original back
 * when closed or replaced, and that the locate dialog closes the like list first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Statement.h"
#include "platform/gui/DbGrid.h"
#include "platform/testing/TestDatabase.h"
#include "zaangazowanie/shell/FmLikeData.h"
#include "zaangazowanie/shell/FmLocateData.h"

namespace {

// A dictionary of codes in the database and a row of the caller whose code cell is typed in.
class WyborZListy : public kxtest::DbTest {
 protected:
  void SetUp() override {
    kxtest::DbTest::SetUp();
    // The dictionary table holds codes 801, 803 and 900, and the query reads them ordered by KOD.
    conn_->execute(QStringLiteral("create table SLOWNIK_KODOW (KOD varchar(10) not null primary key, NAZWA varchar(60))"));
    conn_->commit();
    for (const auto& [kod, nazwa] : {std::pair{"801", "Oświata i wychowanie"}, std::pair{"803", "Szkolnictwo wyższe"},
                                     std::pair{"900", "Gospodarka komunalna"}}) {
      db::Statement st(*conn_, QStringLiteral("insert into SLOWNIK_KODOW (KOD, NAZWA) values (:KOD, :NAZWA)"));
      st.setParam(QStringLiteral("KOD"), QString::fromUtf8(kod));
      st.setParam(QStringLiteral("NAZWA"), QString::fromUtf8(nazwa));
      st.execute();
    }
    conn_->commit();
    slownik = std::make_unique<db::SqlQuery>(*conn_);
    slownik->setSql(QStringLiteral("select KOD, NAZWA from SLOWNIK_KODOW order by KOD"));
    slownik->open();
    wiersz.addField(QStringLiteral("KOD"), db::FieldType::String, 10);
    wiersz.open();
    // wiersz is left in insert state so the like list has an editable field to write the picked
    // code into.
    wiersz.append();
  }
  void TearDown() override {
    // The like list is closed before the query is destroyed, because the list holds a filter on
    // it.
    FmLikeData::ZamknijPodobne();
    slownik.reset();
    kxtest::DbTest::TearDown();
  }
  std::unique_ptr<db::SqlQuery> slownik;
  db::MemTable wiersz;
};

TEST_F(WyborZListy, TheLikeListShowsTheCodesStartingWithTheTypedText) {
  // The list is created hidden and appears only once a filter finds rows; 380x190 is the size
  // these arguments must give.
  FmLikeData::PokazPodobne(*slownik, wiersz.fieldByName(QStringLiteral("KOD")), QStringLiteral("NAZWA"), 50, 300, 10,
                           130);
  TFormLikeData* lista = FmLikeData::Podobne();
  ASSERT_NE(lista, nullptr);
  EXPECT_FALSE(lista->isVisible());
  EXPECT_EQ(lista->size(), QSize(380, 190));
  struct Przypadek {
    const char* tekst;
    bool widoczna;
    int wierszy;
  } przypadki[] = {
      {"80", true, 2}, {"8", true, 2}, {"9", true, 1}, {"7", false, 0}, {"803", true, 1}, {"8030", false, 0},
      {"80", true, 2},
      {"", false, 2},  // an empty cell hides the list and leaves the filter
  };
  // Prefixes 80 and 8 match 801 and 803, 9 matches 900, and 7 and 8030 match nothing and hide the
  // list. Empty text hides it but keeps the last filter, so 2 rows remain.
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.tekst);
    FmLikeData::FiltrujPodobne(QString::fromUtf8(p.tekst));
    EXPECT_EQ(lista->isVisible(), p.widoczna);
    EXPECT_EQ(slownik->recordCount(), p.wierszy);
  }
  FmLikeData::FiltrujPodobne(QStringLiteral("80"));
  // Row 1 under the 80 filter is 803; the click writes it into the caller's KOD and hides the
  // list.
  lista->GridLikeDataCellClick(1, 0);
  EXPECT_EQ(wiersz.fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("803"));
  EXPECT_FALSE(lista->isVisible());
  // Closing destroys the list and lifts its filter, so all three codes are back.
  FmLikeData::ZamknijPodobne();
  EXPECT_EQ(FmLikeData::Podobne(), nullptr);
  EXPECT_EQ(slownik->recordCount(), 3);
  FmLikeData::FiltrujPodobne(QStringLiteral("80"));  // no list: nothing happens
  EXPECT_EQ(slownik->recordCount(), 3);
}

TEST_F(WyborZListy, ClosingTheLikeListGivesTheDictionaryItsOwnFilterBack) {
  // The query's own filter hides code 900.
  slownik->onFilterRecord = [](db::Dataset& d, bool& przyjmij) {
    przyjmij = d.fieldByName(QStringLiteral("KOD")).asString() != QStringLiteral("900");
  };
  slownik->setFiltered(true);
  ASSERT_EQ(slownik->recordCount(), 2);
  FmLikeData::PokazPodobne(*slownik, wiersz.fieldByName(QStringLiteral("KOD")), QStringLiteral("NAZWA"), 50, 300, 0, 0);
  // While the list is open its prefix filter replaces the query's own, which is why 9 finds 900.
  FmLikeData::FiltrujPodobne(QStringLiteral("9"));
  EXPECT_EQ(slownik->recordCount(), 1);
  // a second list replaces the first, which gives the filter back first
  FmLikeData::PokazPodobne(*slownik, wiersz.fieldByName(QStringLiteral("KOD")), QStringLiteral("NAZWA"), 50, 300, 0, 0);
  EXPECT_EQ(slownik->recordCount(), 2);
  FmLikeData::FiltrujPodobne(QStringLiteral("801"));
  EXPECT_EQ(slownik->recordCount(), 1);
  // On close the query's own filter is on again and hides 900.
  FmLikeData::ZamknijPodobne();
  EXPECT_TRUE(slownik->isFiltered());
  EXPECT_EQ(slownik->recordCount(), 2);
}

TEST_F(WyborZListy, TheLocatePickerIsSizedByItsColumnsAndDeletesNothing) {
  FmLikeData::PokazPodobne(*slownik, wiersz.fieldByName(QStringLiteral("KOD")), QStringLiteral("NAZWA"), 50, 300, 0, 0);
  FmLikeData::FiltrujPodobne(QStringLiteral("80"));
  QSize rozmiar;
  QString tytul, naglowek;
  int kolumnaWartosci = 0, kolumnaOpisu = 0;
  // The zero-delay timer runs inside the modal dialog's event loop. It reads the size, title,
  // header and column widths, sends Ctrl+Delete to the grid and to the dialog, moves the query to
  // its last row and presses OK.
  QTimer::singleShot(0, [&] {
    auto* okno = dynamic_cast<TFormLocateData*>(QApplication::activeModalWidget());
    if (!okno) return;
    rozmiar = okno->size();
    tytul = okno->windowTitle();
    naglowek = okno->HeaderPanelWartosc->text();
    kolumnaWartosci = okno->GridWartosc->columnWidth(0);
    kolumnaOpisu = okno->GridWartosc->columnWidth(1);
    okno->GridWartosc->setFocus();
    QKeyEvent ctrlDel(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(okno->GridWartosc, &ctrlDel);
    QKeyEvent ctrlDelOkno(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(okno, &ctrlDelOkno);
    slownik->last();
    okno->ButtonOK->click();
  });
  // OK returns 1. The dialog title is built from the caption in lower case, and the two column
  // widths are the last two arguments.
  EXPECT_EQ(FmLocateData::WybierzZListy(*slownik, QStringLiteral("KOD"), QStringLiteral("NAZWA"), QStringLiteral("Dział"),
                                        50, 500),
            1);
  EXPECT_EQ(FmLikeData::Podobne(), nullptr);  // the like list was closed first
  EXPECT_EQ(rozmiar, QSize(585, 439));
  EXPECT_EQ(tytul, QStringLiteral("Wybierz dział z listy:"));
  EXPECT_EQ(naglowek, QStringLiteral("Dział"));
  EXPECT_EQ(kolumnaWartosci, 50);
  EXPECT_EQ(kolumnaOpisu, 500);
  EXPECT_EQ(slownik->fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("900"));  // the caller reads its row
  // After a refresh all three rows are still there, so neither Ctrl+Delete removed one.
  slownik->refresh();
  EXPECT_EQ(slownik->recordCount(), 3);

  // Cancel makes WybierzZListy return 2.
  QTimer::singleShot(0, [] {
    if (auto* okno = dynamic_cast<TFormLocateData*>(QApplication::activeModalWidget())) okno->ButtonAnuluj->click();
  });
  EXPECT_EQ(FmLocateData::WybierzZListy(*slownik, QStringLiteral("KOD"), QStringLiteral("NAZWA"), QStringLiteral("Konto"),
                                        50, 300),
            2);
}

}  // namespace
