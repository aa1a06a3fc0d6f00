// The grid and its model over a dataset: following the cursor, editing through the dataset,
// check-box columns, colours, title-click sort and copying.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbGrid.h"
#include "platform/sys/SilentAbort.h"

using db::FieldType;
using gui::DbGrid;

namespace {

// Three rows, and four columns: KOD with a title, NAZWA 200 wide, KWOTA with no title (its header
// shows the field name), and AKTYWNA as a check box with T and N.
class Grid : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::setDataErrorHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    t.addField(QStringLiteral("KOD"), FieldType::String, 3);
    t.addField(QStringLiteral("NAZWA"), FieldType::String, 30);
    t.addField(QStringLiteral("KWOTA"), FieldType::Currency).setDisplayFormat(QStringLiteral("### ##0.00"));
    t.addField(QStringLiteral("AKTYWNA"), FieldType::String, 1);
    t.open();
    t.appendRecord({"801", "Szkoła", "1234.5", "T"});
    t.appendRecord({"852", "Ośrodek", "20", "N"});
    t.appendRecord({"600", "Drogi", "-7", "T"});
    t.first();
    grid.addColumn(QStringLiteral("KOD"), QStringLiteral("Kod"));
    grid.addColumn(QStringLiteral("NAZWA"), QStringLiteral("Nazwa"), 200);
    grid.addColumn(QStringLiteral("KWOTA"));
    gui::GridColumn& active = grid.addColumn(QStringLiteral("AKTYWNA"), QStringLiteral("Akt."));
    active.checkBox = true;
    active.checkedValue = QStringLiteral("T");
    active.uncheckedValue = QStringLiteral("N");
    grid.setDataset(&t);
    // The grid is sized and shown so rows have places on screen, which visualRect and the cell
    // editors need.
    grid.resize(600, 300);
    grid.show();
  }
  void TearDown() override { gui::setDataErrorHandler(nullptr); }
  QModelIndex cell(int row, int column) { return grid.model()->index(row, column); }
  QString text(int row, int column) { return cell(row, column).data().toString(); }

  db::MemTable t;
  DbGrid grid;
  QStringList errors;
};

}  // namespace

TEST_F(Grid, CurrentRowFollowsTheDatasetAndTheOtherWay) {
  EXPECT_EQ(grid.model()->rowCount(), 3);
  EXPECT_EQ(text(1, 2), QStringLiteral("20,00"));
  EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("KWOTA"));
  EXPECT_EQ(grid.columnWidth(1), 200);
  EXPECT_EQ(grid.currentIndex().row(), 0);
  t.last();
  EXPECT_EQ(grid.currentIndex().row(), 2);
  grid.setCurrentIndex(cell(1, 1));
  // Grid rows count from 0 and recNo from 1, so grid row 1 is record 2.
  EXPECT_EQ(t.recNo(), 2);
  // The new row goes in at the current position, row 1, and the grid stays there.
  t.insert();
  EXPECT_EQ(grid.model()->rowCount(), 4);
  EXPECT_EQ(grid.currentIndex().row(), 1);
  // leaving the untouched new row drops it: the grid lands on the row that was clicked
  grid.setCurrentIndex(cell(3, 1));
  EXPECT_EQ(grid.model()->rowCount(), 3);
  EXPECT_EQ(t.fieldByName(QStringLiteral("KOD")).asString(), QStringLiteral("600"));
  EXPECT_EQ(grid.currentIndex().row(), 2);
  // Closing empties the model. A memory table reopens with no rows.
  t.close();
  EXPECT_EQ(grid.model()->rowCount(), 0);
  t.open();
  EXPECT_EQ(grid.model()->rowCount(), 0);  // a memory table loses its rows when closed
}

TEST_F(Grid, EditingGoesThroughTheDatasetAndLeavingTheRowPosts) {
  int posts = 0;
  // Counts posts, to show that leaving the edited row posts exactly once.
  t.beforePost = [&](db::Dataset&) { ++posts; };
  // setData moves the cursor to the cell's row (record 3) and edits it through the dataset.
  ASSERT_TRUE(grid.model()->setData(cell(2, 1), QStringLiteral("Mosty"), Qt::EditRole));
  EXPECT_EQ(t.recNo(), 3);
  EXPECT_EQ(t.state(), db::DatasetState::Edit);
  EXPECT_EQ(text(2, 1), QStringLiteral("Mosty"));
  // "dużo" cannot be read as a number: setData returns false, one error is reported and KWOTA
  // stays -7.
  EXPECT_FALSE(grid.model()->setData(cell(2, 2), QStringLiteral("dużo"), Qt::EditRole));
  EXPECT_EQ(errors.size(), 1);  // the bad number was reported, the row keeps its value
  EXPECT_EQ(t.fieldByName(QStringLiteral("KWOTA")).asInteger(), -7);
  grid.setCurrentIndex(cell(0, 1));
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(t.recNo(), 1);
  EXPECT_EQ(t.lookup(QStringLiteral("KOD"), QStringLiteral("600"), QStringLiteral("NAZWA")).toString(), QStringLiteral("Mosty"));

  // typing in the cell editor and Enter, as a user does
  grid.setCurrentIndex(cell(1, 1));
  // Opens the delegate's line editor on the cell, as a double click would.
  grid.edit(cell(1, 1));
  auto* editor = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->setText(QStringLiteral("Żłobek"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  QApplication::processEvents();  // the delegate commits on its next turn
  EXPECT_EQ(t.fieldByName(QStringLiteral("NAZWA")).asString(), QStringLiteral("Żłobek"));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape on the grid cancels the row: the name written by Enter is dropped and "Ośrodek" comes
  // back.
  QApplication::sendEvent(&grid, &escape);
  EXPECT_EQ(t.state(), db::DatasetState::Browse);
  EXPECT_EQ(text(1, 1), QStringLiteral("Ośrodek"));
}

// A save from a button outside the grid (a navigator does not take the focus) writes the text of
// the open cell editor before the row goes to the database.
TEST_F(Grid, APostTakesTheTextOfTheOpenCellEditor) {
  QString zapisana;
  t.beforePost = [&](db::Dataset& d) { zapisana = d.fieldByName(QStringLiteral("NAZWA")).asString(); };
  grid.setCurrentIndex(cell(1, 1));
  grid.edit(cell(1, 1));
  auto* editor = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  editor->setText(QStringLiteral("Żłobek"));
  // The post runs with no Enter in the editor; beforePost must still see the editor's text.
  t.post();
  EXPECT_EQ(zapisana, QStringLiteral("Żłobek"));
  EXPECT_EQ(t.lookup(QStringLiteral("KOD"), QStringLiteral("852"), QStringLiteral("NAZWA")).toString(),
            QStringLiteral("Żłobek"));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Grid, ARefusedPostKeepsTheGridOnItsRow) {
  bool silent = true;
  // The first pass throws SilentAbort and the second a DbError with text. Both refuse the post,
  // but only the DbError is reported.
  t.beforePost = [&](db::Dataset&) {
    if (silent) throw SilentAbort();
    throw db::DbError(QStringLiteral("Nie wolno"));
  };
  ASSERT_TRUE(grid.model()->setData(cell(0, 1), QStringLiteral("x"), Qt::EditRole));
  // Leaving row 0 tries to post. The refused post keeps the grid on row 0 and the row in edit.
  // Events are processed so any queued move settles before the checks.
  grid.setCurrentIndex(cell(2, 1));
  QApplication::processEvents();
  EXPECT_EQ(grid.currentIndex().row(), 0);
  EXPECT_EQ(t.recNo(), 1);
  EXPECT_EQ(t.state(), db::DatasetState::Edit);
  EXPECT_TRUE(errors.isEmpty()) << "a silent abort shows nothing";
  silent = false;
  grid.setCurrentIndex(cell(2, 1));
  QApplication::processEvents();
  EXPECT_EQ(grid.currentIndex().row(), 0);
  EXPECT_EQ(errors, QStringList{"Nie wolno"});
}

TEST_F(Grid, CheckBoxColumnsAndColourCallbacks) {
  auto* m = grid.model();
  // The check-box column maps "T" to Checked and "N" to Unchecked, and gives no display text.
  EXPECT_EQ(m->data(cell(0, 3), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(m->data(cell(1, 3), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_TRUE(m->data(cell(1, 3), Qt::DisplayRole).isNull());
  // Checking writes the column's checkedValue, "T", through the dataset.
  ASSERT_TRUE(m->setData(cell(1, 3), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(t.fieldByName(QStringLiteral("AKTYWNA")).asString(), QStringLiteral("T"));
  t.post();

  QList<bool> selectedSeen;
  // The row style paints rows with a negative KWOTA red; that is only "600" with -7, grid row 2.
  grid.setRowStyle([&](db::Dataset& d, gui::CellStyle& s) {
    if (d.fieldByName(QStringLiteral("KWOTA")).asCurrency() < Currency()) s.foreground = Qt::red;
  });
  // The cell style gets each field and records s.selected. Row 1 is the dataset's current row
  // after the post.
  grid.setCellStyle([&](db::Dataset& d, const db::Field& f, int, gui::CellStyle& s) {
    if (f.name() == u"NAZWA" && d.fieldByName(QStringLiteral("KOD")).asString() == u"852") {
      s.background = QColor(0xFF, 0xFF, 0xAA);
      s.bold = true;
      selectedSeen << s.selected;
    }
    if (f.name() == u"KOD" && d.fieldByName(QStringLiteral("KOD")).asString() == u"600") s.italic = true;
  });
  EXPECT_EQ(m->data(cell(2, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  // A row no callback touched gives no foreground, so the view's default is used.
  EXPECT_FALSE(m->data(cell(0, 0), Qt::ForegroundRole).isValid());
  EXPECT_EQ(m->data(cell(1, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xFF, 0xAA));
  EXPECT_TRUE(m->data(cell(1, 1), Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(m->data(cell(1, 1), Qt::FontRole).value<QFont>().italic());
  EXPECT_TRUE(m->data(cell(2, 0), Qt::FontRole).value<QFont>().italic());
  EXPECT_FALSE(m->data(cell(2, 0), Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(m->data(cell(1, 0), Qt::BackgroundRole).isValid());
  // The NAZWA style for KOD 852 ran once during these queries, and saw the row as selected.
  EXPECT_EQ(selectedSeen, QList<bool>{true}) << "row 2 is the dataset's current row";
  EXPECT_EQ(t.recNo(), 2) << "painting does not move the cursor";

  grid.setReadOnly(true);
  // A read-only grid marks cells as not editable and refuses setData, leaving the text unchanged.
  EXPECT_FALSE(m->flags(cell(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m->setData(cell(0, 1), QStringLiteral("y"), Qt::EditRole));
  EXPECT_EQ(text(0, 1), QStringLiteral("Szkoła"));
}

TEST_F(Grid, TitleClickSortsAndSelectionCopiesAsText) {
  // The first title click sorts NAZWA ascending (Drogi, Ośrodek, Szkoła); the second reverses it
  // to "NAZWA DESC".
  emit grid.horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(text(0, 1), QStringLiteral("Drogi"));
  EXPECT_EQ(text(2, 1), QStringLiteral("Szkoła"));
  emit grid.horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(text(0, 1), QStringLiteral("Szkoła"));
  EXPECT_EQ(t.sortFields(), QStringLiteral("NAZWA DESC"));
  int clicked = -1;
  // With onTitleClick set, a click calls it with the column instead of sorting, so the sort stays
  // "NAZWA DESC".
  grid.onTitleClick = [&](int c) { clicked = c; };
  emit grid.horizontalHeader()->sectionClicked(0);
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(t.sortFields(), QStringLiteral("NAZWA DESC"));

  // Two blocks are selected: column 0, and columns 2 to 3, over rows 0 and 1. The text has a title
  // line, tabs between columns and CR LF after each line; the check-box column gives the raw T and
  // N.
  grid.selectionModel()->select(QItemSelection(cell(0, 0), cell(1, 0)), QItemSelectionModel::ClearAndSelect);
  grid.selectionModel()->select(QItemSelection(cell(0, 2), cell(1, 3)), QItemSelectionModel::Select);
  const QString expected = QStringLiteral("Kod\tKWOTA\tAkt.\r\n801\t1 234,50\tTak\r\n852\t20,00\tNie\r\n")
                               .replace(QStringLiteral("Tak"), QStringLiteral("T"))
                               .replace(QStringLiteral("Nie"), QStringLiteral("N"));
  EXPECT_EQ(grid.selectionText(), expected);
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  // Ctrl+C puts the same selection text on the clipboard.
  QApplication::sendEvent(&grid, &copy);
  EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

TEST(GridLarge, AHundredThousandRowsOpenWithoutReadingThem) {
  db::MemTable t;
  t.addField(QStringLiteral("ID"), FieldType::Integer);
  t.addCalcField(QStringLiteral("X"), FieldType::Integer);
  int calcs = 0;
  t.onCalcFields = [&](db::Dataset& d) {
    ++calcs;
    d.fieldByName(QStringLiteral("X")).setAsInteger(d.fieldByName(QStringLiteral("ID")).asInteger() * 2);
  };
  t.open();
  {
    // The 100000 appends run inside a ControlsDisabled scope, and the calculation count is taken
    // only after them.
    db::ControlsDisabled quiet(t);
    for (int i = 0; i < 100000; ++i) t.appendRecord({i});
  }
  const int before = calcs;
  DbGrid grid;
  grid.setDataset(&t);
  grid.resize(400, 300);
  grid.show();
  EXPECT_EQ(grid.model()->rowCount(), 100000);
  // The calculated column is computed on demand: row 99999 gives X = 99999 * 2 = 199998.
  EXPECT_EQ(grid.model()->index(99999, 1).data().toString(), QStringLiteral("199998"));
  EXPECT_LT(calcs - before, 100) << "only the rows shown are computed";
}

TEST_F(Grid, AFooterRowShowsItsCaptionAndTheSumsBelowTheRows) {
  EXPECT_FALSE(grid.hasFooter());
  EXPECT_EQ(grid.footerText(2), QString());
  const int wysokoscBez = grid.viewport()->height();
  QString suma = QStringLiteral("1 247,50");
  // The caption goes under the NAZWA column, and each column's text comes from the callback by
  // field name. refreshFooter asks the callback again.
  grid.setFooter(QStringLiteral("NAZWA"), QStringLiteral("OGÓŁEM:"), [&suma](const QString& pole) {
    return pole == QLatin1String("KWOTA") ? suma : QString();
  });
  ASSERT_TRUE(grid.hasFooter());
  EXPECT_EQ(grid.footerText(0), QString());
  EXPECT_EQ(grid.footerText(1), QStringLiteral("OGÓŁEM:"));
  EXPECT_EQ(grid.footerText(2), QStringLiteral("1 247,50"));
  suma = QStringLiteral("0,00");
  grid.refreshFooter();
  EXPECT_EQ(grid.footerText(2), QStringLiteral("0,00"));
  // the row takes its place below the rows; the rows above it stay reachable
  EXPECT_LT(grid.viewport()->height(), wysokoscBez);
  // 40 more rows make the table taller than the viewport, so t.last() must scroll the last row
  // into view above the footer.
  for (int i = 0; i < 40; ++i) t.appendRecord({QString::number(100 + i), "x", "1", "T"});
  t.last();
  QApplication::processEvents();
  const QRect ostatni = grid.visualRect(cell(t.rowCount() - 1, 0));
  EXPECT_TRUE(grid.viewport()->rect().contains(ostatni)) << ostatni.y() << " of " << grid.viewport()->height();
}

namespace {

// A key press with optional text, sent straight to the widget.
void klawisz(QWidget* w, int key, const QString& tekst = {}) {
  QKeyEvent k(QEvent::KeyPress, key, Qt::NoModifier, tekst);
  QApplication::sendEvent(w, &k);
}

}  // namespace

// Each case starts from the last row with any open insert cancelled. Only a grid that adds rows
// and is not read-only makes a fourth row in Insert state.
TEST_F(Grid, AnEntryGridAddsRowsFromTheKeyboardOnlyWhenAskedAndEditable) {
  // key, whether rows are added from keys, read-only: the rows then, the dataset's state
  const struct {
    const char* opis;
    int key;
    bool dodaje, tylkoOdczyt;
    int wiersze;
    db::DatasetState stan;
  } przypadki[] = {
      {"Down on the last row appends", Qt::Key_Down, true, false, 4, db::DatasetState::Insert},
      {"Insert inserts", Qt::Key_Insert, true, false, 4, db::DatasetState::Insert},
      {"a grid that does not add rows", Qt::Key_Down, false, false, 3, db::DatasetState::Browse},
      {"a read-only grid", Qt::Key_Insert, true, true, 3, db::DatasetState::Browse},
  };
  for (const auto& p : przypadki) {
    if (t.isEditing()) t.cancel();
    grid.appendsRows = p.dodaje;
    grid.setReadOnly(p.tylkoOdczyt);
    t.last();
    klawisz(&grid, p.key);
    EXPECT_EQ(grid.model()->rowCount(), p.wiersze) << p.opis;
    EXPECT_EQ(t.state(), p.stan) << p.opis;
  }
  // Down again on the untouched new row adds no second one
  t.cancel();
  grid.setReadOnly(false);
  grid.appendsRows = true;
  t.last();
  klawisz(&grid, Qt::Key_Down);
  klawisz(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.model()->rowCount(), 4);
  EXPECT_TRUE(errors.isEmpty());
}

// On an empty grid that adds rows, a printable key inserts a row and opens the cell editor holding
// that character.
TEST_F(Grid, TypingIntoAnEmptyEntryGridStartsARowWithTheCharacter) {
  t.close();
  t.open();
  grid.appendsRows = true;
  grid.setReadOnly(false);
  ASSERT_EQ(grid.model()->rowCount(), 0);
  klawisz(&grid, Qt::Key_8, QStringLiteral("8"));
  EXPECT_EQ(grid.model()->rowCount(), 1);
  EXPECT_EQ(t.state(), db::DatasetState::Insert);
  auto* editor = grid.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QStringLiteral("8"));
}
