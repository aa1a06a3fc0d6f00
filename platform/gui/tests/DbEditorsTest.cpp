// Field-bound editors: what they show, and that what the user does goes through the dataset.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "platform/db/MemTable.h"
#include "platform/gui/DataError.h"
#include "platform/gui/DbCheckBox.h"
#include "platform/gui/DbDateEdit.h"
#include "platform/gui/DbLineEdit.h"
#include "platform/gui/DbLookupCombo.h"
#include "platform/gui/DbMemo.h"

using db::FieldType;

namespace {

// The events carry only text with key code 0. They are sent straight to the widget, so it does not
// need focus.
void typeInto(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

// A key with no text, for Return and Escape.
void press(QWidget* w, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

class Editors : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reported data errors are collected instead of shown, so each test can count them. TearDown
    // removes the handler.
    gui::setDataErrorHandler([this](const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    types.addField(QStringLiteral("TYP"), FieldType::String, 2);
    types.addField(QStringLiteral("OPIS"), FieldType::String, 30);
    types.open();
    types.appendRecord({"G", "Gminna"});
    types.appendRecord({"P", "Powiatowa"});
    t.addField(QStringLiteral("NAZWA"), FieldType::String, 10);
    // With this format, KWOTA 1234.5 shows as "1 234,50", as the first test expects.
    t.addField(QStringLiteral("KWOTA"), FieldType::Currency).setDisplayFormat(QStringLiteral("### ##0.00"));
    t.addField(QStringLiteral("TYP"), FieldType::String, 2);
    t.addField(QStringLiteral("CZY"), FieldType::String, 1);
    t.addField(QStringLiteral("DATA_OD"), FieldType::Date);
    t.addField(QStringLiteral("UWAGI"), FieldType::Memo);
    t.open();
    t.appendRecord({"Szkoła", "1234.5", "G", "T", QDate(2025, 1, 31), "pierwsza"});
    t.appendRecord({"Ośrodek", "7", "P", "N", QVariant(), QVariant()});
    t.first();
  }
  void TearDown() override { gui::setDataErrorHandler(nullptr); }

  db::MemTable types, t;
  QStringList errors;
};

}  // namespace

TEST_F(Editors, LineEditShowsTheRowAndWritesWhatIsTyped) {
  gui::DbLineEdit kwota;
  kwota.setField(&t, QStringLiteral("KWOTA"));
  EXPECT_EQ(kwota.text(), QStringLiteral("1 234,50"));
  t.next();
  EXPECT_EQ(kwota.text(), QStringLiteral("7,00"));
  // Typing into the emptied editor puts the row into edit while the typed text stays in the
  // editor.
  kwota.clear();
  typeInto(&kwota, QStringLiteral("12,5"));
  EXPECT_EQ(t.state(), db::DatasetState::Edit);
  EXPECT_EQ(kwota.text(), QStringLiteral("12,5")) << "the typed text stays while the row goes into edit";
  t.post();  // the pending text is written before the post
  // Currency::fromRaw(125000) is expected to equal the typed 12,5, so one raw unit is a
  // ten-thousandth.
  EXPECT_EQ(t.fieldByName(QStringLiteral("KWOTA")).asCurrency(), Currency::fromRaw(125000));
  EXPECT_EQ(kwota.text(), QStringLiteral("12,50"));

  // A text that cannot become a currency is refused on Return. It is reported once, and the editor
  // shows the field's value again.
  typeInto(&kwota, QStringLiteral("x"));
  press(&kwota, Qt::Key_Return);
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(kwota.text(), QStringLiteral("12,50")) << "a refused text gives way to the field";
  t.cancel();

  gui::DbLineEdit nazwa;
  nazwa.setField(&t, QStringLiteral("NAZWA"));
  // The editor's maximum length comes from the field's size of 10.
  EXPECT_EQ(nazwa.maxLength(), 10);
  typeInto(&nazwa, QStringLiteral("!"));
  // Escape drops the typed "!" and shows the value of the second row, which is current since
  // t.next().
  press(&nazwa, Qt::Key_Escape);
  EXPECT_EQ(nazwa.text(), QStringLiteral("Ośrodek"));
  t.cancel();
  // The read-only table reaches the editor through the move to the first row.
  t.setReadOnly(true);
  t.first();
  EXPECT_TRUE(nazwa.isReadOnly());
}

TEST_F(Editors, LookupComboListsAnotherDatasetAndSetsTheKey) {
  gui::DbLookupCombo typ;
  typ.setField(&t, QStringLiteral("TYP"));
  // Items come from the types table, keyed by its TYP field and showing TYP and OPIS joined as "P
  // - Powiatowa".
  typ.setList(&types, QStringLiteral("TYP"), QStringLiteral("TYP;OPIS"));
  ASSERT_EQ(typ.count(), 2);
  EXPECT_EQ(typ.itemText(1), QStringLiteral("P - Powiatowa"));
  EXPECT_EQ(typ.currentIndex(), 0);
  // Emitting activated stands for the user picking item 1; the key P is written through the
  // dataset, which goes into edit.
  emit typ.activated(1);
  EXPECT_EQ(t.state(), db::DatasetState::Edit);
  EXPECT_EQ(t.fieldByName(QStringLiteral("TYP")).asString(), QStringLiteral("P"));
  t.post();
  types.appendRecord({"W", "Wojewódzka"});
  EXPECT_EQ(typ.count(), 3) << "the list follows its dataset";
  t.edit();
  t.fieldByName(QStringLiteral("TYP")).setAsString(QStringLiteral("W"));
  EXPECT_EQ(typ.currentIndex(), 2);
  // A null key matches no item, so the index is -1.
  t.fieldByName(QStringLiteral("TYP")).clear();
  EXPECT_EQ(typ.currentIndex(), -1);
  // a column whose empty value means a default shows that default's item, and stays empty
  typ.setNullKey(QStringLiteral("P"));
  EXPECT_EQ(typ.currentIndex(), 1);
  EXPECT_TRUE(t.fieldByName(QStringLiteral("TYP")).isNull());
  t.cancel();
}

TEST_F(Editors, CheckBoxDateAndMemoWriteThroughTheDataset) {
  gui::DbCheckBox czy(QStringLiteral("Czynna"));
  // The field holds "T" when checked and "N" when not; the first row's "T" shows as checked.
  czy.setValues(QStringLiteral("T"), QStringLiteral("N"));
  czy.setField(&t, QStringLiteral("CZY"));
  EXPECT_TRUE(czy.isChecked());
  czy.click();
  EXPECT_EQ(t.fieldByName(QStringLiteral("CZY")).asString(), QStringLiteral("N"));
  t.post();

  gui::DbDateEdit data;
  data.setField(&t, QStringLiteral("DATA_OD"));
  EXPECT_EQ(data.date(), QDate(2025, 1, 31));
  t.next();
  // A null date is shown as the minimum date with blank text. Setting the minimum date back writes
  // null to the field.
  EXPECT_EQ(data.date(), data.minimumDate()) << "an empty date shows blank";
  EXPECT_EQ(data.text().trimmed(), QString());
  data.setDate(QDate(2026, 6, 1));
  EXPECT_EQ(t.fieldByName(QStringLiteral("DATA_OD")).asDate(), QDate(2026, 6, 1));
  data.setDate(data.minimumDate());
  EXPECT_TRUE(t.fieldByName(QStringLiteral("DATA_OD")).isNull());
  t.post();

  gui::DbMemo uwagi;
  uwagi.setField(&t, QStringLiteral("UWAGI"));
  EXPECT_EQ(uwagi.toPlainText(), QString());
  // Setting the text alone puts the row into edit; the post then stores both lines.
  uwagi.setPlainText(QStringLiteral("dwie\nlinie"));
  EXPECT_EQ(t.state(), db::DatasetState::Edit);
  t.post();
  EXPECT_EQ(t.fieldByName(QStringLiteral("UWAGI")).asString(), QStringLiteral("dwie\nlinie"));
  t.first();
  EXPECT_EQ(uwagi.toPlainText(), QStringLiteral("pierwsza"));
  // None of the editor actions in this test reported an error.
  EXPECT_TRUE(errors.isEmpty());
}
