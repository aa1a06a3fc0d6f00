/*
 * Tests the quick search that SzybkieSzukanie_f::Podlacz attaches to a DbGrid: F3 over a
 * searchable column opens a box, and typing in it moves the grid to the first row whose value
 * begins with the text. The fixture builds a private GRUPY table of five rows read in KOD order
 * and shows it in a 600×300 grid. The helper f3 queues a zero-delay timer before sending F3, so
 * the callback runs once events are processed with the box up, whether that happens in the box's
 * own event loop or in the processEvents that follows. The callback finds the visible box, runs
 * the test's code on it and closes it with Enter. Other tests drive the key handler KlawiszSiatki
 * and the TSzybkieSzukanie and TFrmSzybkieSzukanie classes directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QTimer>
#include <functional>

#include "common/SzybkieSzukanie_f.h"
#include "platform/testing/TestDatabase.h"
#include "platform/db/SqlQuery.h"
#include "platform/gui/DbGrid.h"

namespace {

// The search box being shown, if any.
TFrmSzybkieSzukanie* pokazanyBox() {
  // Only a visible box counts, so a hidden box left from an earlier case is not returned.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = dynamic_cast<TFrmSzybkieSzukanie*>(w); b && b->isVisible()) return b;
  return nullptr;
}

// A grid over a small table of a private database: a text column and a memo column.
class SzybkieSzukanie : public kxtest::DbTest {
 protected:
  // After this runs, the current row is the first one (G01), and the grid is filled and has search
  // attached.
  void SetUp() override {
    DbTest::SetUp();
    DB().execute(QStringLiteral(
        "CREATE TABLE GRUPY (ID_GRZ INTEGER NOT NULL PRIMARY KEY, KOD VARCHAR(6), NAZWA VARCHAR(100), "
        "UWAGI BLOB SUB_TYPE 1 CHARACTER SET WIN1250)"));
    DB().commit();
    const char* grupy[][2] = {{"G01", "Oświata"}, {"G02", "ABC inwestycje"}, {"G03", "Zieleń miejska"},
                              {"G04", "abecadło"}, {"G05", "Żłobki"}};
    int id = 0;
    for (const auto& [kod, nazwa] : grupy)
      DB().execute(QStringLiteral("INSERT INTO GRUPY (ID_GRZ, KOD, NAZWA, UWAGI) VALUES (:I, :K, :N, :U)"),
                   {{QStringLiteral("I"), ++id},
                    {QStringLiteral("K"), QString::fromUtf8(kod)},
                    {QStringLiteral("N"), QString::fromUtf8(nazwa)},
                    {QStringLiteral("U"), QStringLiteral("uwagi ") + QString::fromUtf8(nazwa)}});
    DB().commit();
    zapytanie = std::make_unique<db::SqlQuery>(DB());
    // Ordering by KOD fixes the grid order G01..G05, so "ABC inwestycje" (G02) comes before
    // "abecadło" (G04), and a shared prefix finds G02.
    qry().setSql(QStringLiteral("select ID_GRZ, KOD, NAZWA, UWAGI from GRUPY order by KOD"));
    qry().open();
    okno.resize(600, 300);
    siatka = new gui::DbGrid(&okno);
    siatka->setGeometry(0, 0, 600, 300);
    siatka->setDataset(&qry());
    // Search is attached only once the grid has its dataset.
    SzybkieSzukanie_f::Podlacz(siatka);
    okno.show();
  }
  void TearDown() override {
    // The grid holds a pointer to the query, so the grid is deleted before the query is released.
    delete siatka;
    zapytanie.reset();
    DbTest::TearDown();
  }

  void naKolumne(const QString& pole) {
    // The current row is kept and only the current column changes.
    siatka->setCurrentIndex(siatka->model()->index(qry().currentRow(), siatka->columnOf(pole)));
  }
  // Presses F3 in the grid; while a box is shown, `wBoksie` runs and Enter closes it.
  // True when a box was shown.
  bool f3(const std::function<void(TFrmSzybkieSzukanie&)>& wBoksie = {}) {
    bool pokazany = false;
    // The lambda captures `pokazany` and `wBoksie` by reference, which is only valid because
    // processEvents below lets it run before f3 returns.
    QTimer::singleShot(0, [&] {
      auto* box = pokazanyBox();
      if (!box) return;
      pokazany = true;
      if (wBoksie) wBoksie(*box);
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      // Enter is sent to the edit field, where the box reads it as the end of the search.
      QApplication::sendEvent(box->MaskEditSzukane, &enter);
    });
    QKeyEvent k(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    QApplication::sendEvent(siatka, &k);
    // If the box ran no event loop of its own, the queued timer fires here.
    QApplication::processEvents();
    return pokazany;
  }
  db::Connection& DB() { return *conn_; }
  db::SqlQuery& qry() { return *zapytanie; }
  // Reads the KOD of whichever row the grid's query is on right now.
  QString kod() { return qry().fieldByName(QStringLiteral("KOD")).asString(); }

  std::unique_ptr<db::SqlQuery> zapytanie;
  QWidget okno;
  gui::DbGrid* siatka = nullptr;
};

TEST_F(SzybkieSzukanie, TypingMovesToTheFirstRowBeginningWithTheText) {
  struct Przypadek {
    const char* tekst;
    const char* oczekiwany;  // the row after typing, starting from G01
  } przypadki[] = {
      {"ab", "G02"},           // prefix: the first of two matches in the grid's order
      {"ABE", "G04"},          // case does not matter
      {"zieleń", "G03"},       // Polish letters, lower case against mixed case
      {"  żło ", "G05"},       // the text is trimmed
      {"xyz", "G01"},          // no match keeps the row
      {"eń", "G01"},           // the middle of a value is no prefix
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.tekst);
    // Every case starts again from G01 in the NAZWA column, so a case with no match must leave
    // G01.
    qry().first();
    naKolumne(QStringLiteral("NAZWA"));
    QString wPudelku;
    const bool pokazany = f3([&](TFrmSzybkieSzukanie& box) {
      box.MaskEditSzukane->setText(QString::fromUtf8(p.tekst));
      // Read while the box is still open, to show that the grid follows the typing and does not
      // wait for the box to close.
      wPudelku = kod();
    });
    EXPECT_TRUE(pokazany);
    EXPECT_EQ(wPudelku, QString::fromUtf8(p.oczekiwany));  // the grid moves while the user types
    EXPECT_EQ(kod(), QString::fromUtf8(p.oczekiwany));     // and stays there after the box closes
  }
}

TEST_F(SzybkieSzukanie, BoxSitsOverTheColumnAndLimitsTheTextToTheField) {
  naKolumne(QStringLiteral("KOD"));
  QRect miejsce;
  int dlugosc = 0;
  EXPECT_TRUE(f3([&](TFrmSzybkieSzukanie& box) {
    miejsce = box.geometry();
    // KOD is VARCHAR(6), so the edit field is expected to accept at most 6 characters.
    dlugosc = box.MaskEditSzukane->maxLength();
    // With no focus widget at all (as on a display-less run), the focus check is skipped.
    EXPECT_TRUE(box.MaskEditSzukane->hasFocus() || !QApplication::focusWidget());
  }));
  EXPECT_EQ(dlugosc, 6);
  // The KOD column's left edge in global coordinates; the box is expected 5 pixels to its left,
  // within 1, and 28 pixels wider than the column.
  const int lewy = siatka->viewport()->mapToGlobal(QPoint(siatka->columnViewportPosition(siatka->columnOf("KOD")), 0)).x();
  EXPECT_NEAR(miejsce.left(), lewy - 5, 1);
  EXPECT_EQ(miejsce.width(), siatka->columnWidth(siatka->columnOf("KOD")) + 28);
}

TEST_F(SzybkieSzukanie, WholeRowGridsMemoColumnsAndOtherKeysOpenNoBox) {
  // a memo column: the key is taken, but there is nothing to search
  naKolumne(QStringLiteral("UWAGI"));
  // A key code that KlawiszSiatki takes on a memo column: it returns true and zeroes the code, yet
  // no box appears.
  int klawisz = 114;
  bool pokazany = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* w = pokazanyBox()) {
      pokazany = true;
      w->close();
    }
  });
  EXPECT_TRUE(SzybkieSzukanie_f::KlawiszSiatki(&okno, siatka, klawisz, Qt::NoModifier));
  EXPECT_EQ(klawisz, 0);
  QApplication::processEvents();
  EXPECT_FALSE(pokazany);
  {
    TSzybkieSzukanie s(&okno, siatka);
    // Pokaz returns 0 when nothing can be searched.
    EXPECT_EQ(s.Pokaz(), 0);
  }

  // whole-row selection: the key stays for the grid
  naKolumne(QStringLiteral("NAZWA"));
  siatka->setRowSelect(true);
  klawisz = 114;
  // With whole-row selection the handler returns false and leaves the code, so the grid keeps the
  // key.
  EXPECT_FALSE(SzybkieSzukanie_f::KlawiszSiatki(&okno, siatka, klawisz, Qt::NoModifier));
  EXPECT_EQ(klawisz, 114);
  EXPECT_FALSE(f3());
  siatka->setRowSelect(false);

  // another key
  klawisz = Qt::Key_F4;
  // A key the search does not handle is left alone and does not move the row.
  EXPECT_FALSE(SzybkieSzukanie_f::KlawiszSiatki(&okno, siatka, klawisz, Qt::NoModifier));
  EXPECT_EQ(klawisz, int(Qt::Key_F4));
  EXPECT_EQ(kod(), QStringLiteral("G01"));
}

TEST_F(SzybkieSzukanie, TheBoxNotesWhereColumnsAreDrawnAndGivesTheGridItsDrawingBack) {
  QAbstractItemDelegate* wlasne = siatka->itemDelegate();
  const QPalette paleta = siatka->palette();
  const QImage przed = siatka->grab().toImage();
  naKolumne(QStringLiteral("NAZWA"));
  const QImage zKolumna = siatka->grab().toImage();
  bool zaznaczenieWidoczne = false;
  int kod = -2, nazwa = -2;
  EXPECT_TRUE(f3([&](TFrmSzybkieSzukanie& box) {
    // While the box is up the grid draws through a different delegate.
    EXPECT_NE(siatka->itemDelegate(), wlasne);
    kod = box.LewaKrawedz(siatka->columnOf(QStringLiteral("KOD")));
    nazwa = box.LewaKrawedz(siatka->columnOf(QStringLiteral("NAZWA")));
    const QPalette p = siatka->palette();
    // Equal inactive and active highlight colours keep the current cell marked while the focus is
    // in the box.
    zaznaczenieWidoczne = p.color(QPalette::Inactive, QPalette::Highlight) == p.color(QPalette::Active, QPalette::Highlight);
  }));
  EXPECT_EQ(kod, siatka->columnViewportPosition(siatka->columnOf(QStringLiteral("KOD"))));
  EXPECT_EQ(nazwa, siatka->columnViewportPosition(siatka->columnOf(QStringLiteral("NAZWA"))));
  EXPECT_TRUE(zaznaczenieWidoczne);
  // closed: the grid's own drawing and colours again, and it draws as it did
  EXPECT_EQ(siatka->itemDelegate(), wlasne);
  EXPECT_EQ(siatka->palette().color(QPalette::Inactive, QPalette::Highlight),
            paleta.color(QPalette::Inactive, QPalette::Highlight));
  // After closing, the grid must look exactly as it did with NAZWA current before F3.
  EXPECT_EQ(siatka->grab().toImage(), zKolumna);
  EXPECT_FALSE(przed.isNull());
}

TEST_F(SzybkieSzukanie, OnlyAColumnOnScreenWithATextFieldCanBeSearched) {
  struct Przypadek {
    const char* opis;
    const char* pole;
    std::function<void(gui::DbGrid&)> ustaw;
    bool mozliwe;
  } przypadki[] = {
      {"text column", "KOD", {}, true},
      {"number column", "ID_GRZ", {}, true},
      {"memo column", "UWAGI", {}, false},
      {"whole-row grid", "NAZWA", [](gui::DbGrid& g) { g.setRowSelect(true); }, false},
      {"column scrolled away",
       "KOD",
       [](gui::DbGrid& g) {
         // A 3000-pixel NAZWA column makes room to scroll the KOD column out of view.
         g.setColumnWidth(g.columnOf(QStringLiteral("NAZWA")), 3000);
         QApplication::processEvents();  // the scroll range follows the widths
         g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
       },
       false},
  };
  for (const auto& p : przypadki) {
    SCOPED_TRACE(p.opis);
    naKolumne(QString::fromUtf8(p.pole));
    if (p.ustaw) p.ustaw(*siatka);
    QApplication::processEvents();
    {
      TSzybkieSzukanie s(&okno, siatka);
      // SzukanieMozliwe is checked on a freshly built search object for each case.
      EXPECT_EQ(s.Okno().SzukanieMozliwe(), p.mozliwe);
    }
    // The cases share one grid, so every change a case made is undone before the next.
    siatka->setRowSelect(false);
    siatka->setColumnWidth(siatka->columnOf(QStringLiteral("NAZWA")), 100);
    siatka->horizontalScrollBar()->setValue(0);
  }
}

TEST_F(SzybkieSzukanie, TheCloseButtonShowsItsHintAtOnce) {
  naKolumne(QStringLiteral("KOD"));
  bool nadX = false, poWyjsciu = true;
  QString tekst;
  int czas = 0;
  EXPECT_TRUE(f3([&](TFrmSzybkieSzukanie& box) {
    // The edit field's hint is expected to stay up for 4000 ms.
    czas = box.MaskEditSzukane->toolTipDuration();
    QEvent wejscie(QEvent::Enter);
    // An Enter event on the close button should show its hint at once, with no hover delay.
    QApplication::sendEvent(box.ZamknijButton, &wejscie);
    nadX = QToolTip::isVisible();
    tekst = QToolTip::text();
    QEvent wyjscie(QEvent::Leave);
    QApplication::sendEvent(box.ZamknijButton, &wyjscie);
    QApplication::processEvents();
    // The Leave event should hide the hint again.
    poWyjsciu = QToolTip::isVisible();
  }));
  EXPECT_EQ(czas, 4000);
  EXPECT_TRUE(nadX);
  EXPECT_EQ(tekst, QStringLiteral("Esc, Enter = zakończenie wyszukiwania"));
  EXPECT_FALSE(poWyjsciu);
}

}  // namespace
