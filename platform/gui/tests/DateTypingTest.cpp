// Typing dates into the date edits as a user does: a whole date typed over the selected text, into
// a blank field or from the start sets it in the format the field shows; a partial or impossible
// date changes nothing; section editing is left to Qt; the calendar speaks Polish.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "platform/db/MemTable.h"
#include "platform/gui/DbDateEdit.h"

namespace {

// One typed-date case. Each character of klawisze is sent as its own key, with '\b' sent as
// Backspace.
struct Przypadek {
  const char* opis;
  const char* format;  // "" the Polish default
  QDate przed;         // invalid: a blank bound field
  bool zaznaczCalosc;  // Ctrl+A first
  const char* klawisze;
  int koniec;  // Qt::Key_Tab, Qt::Key_Return or 0 (nothing after the keys)
  QDate po;
};

// Worked cases: "2027-05-2\b17" types 2, erases it and then types 17, giving day 17. In
// "2027-0x5-17" the x is not taken, leaving 2027-05-17. "2027-02-30" and "2027-05" leave the start
// date 2026-01-01.
const Przypadek kPrzypadki[] = {
    {"Ctrl+A, another year", "yyyy-MM-dd", QDate(2026, 1, 1), true, "2027-01-01", Qt::Key_Tab, QDate(2027, 1, 1)},
    {"Ctrl+A, every section differs", "yyyy-MM-dd", QDate(2026, 1, 1), true, "2027-05-17", 0, QDate(2027, 5, 17)},
    {"from the start after focus", "yyyy-MM-dd", QDate(2026, 11, 30), false, "2025-02-03", 0, QDate(2025, 2, 3)},
    {"the digits alone, then Enter", "yyyy-MM-dd", QDate(2026, 1, 1), true, "20270517", Qt::Key_Return, QDate(2027, 5, 17)},
    {"a leap day", "yyyy-MM-dd", QDate(2026, 1, 1), true, "2028-02-29", 0, QDate(2028, 2, 29)},
    {"a corrected key", "yyyy-MM-dd", QDate(2026, 1, 1), true, "2027-05-2\b17", 0, QDate(2027, 5, 17)},
    {"an impossible day changes nothing", "yyyy-MM-dd", QDate(2026, 1, 1), true, "2027-02-30", Qt::Key_Tab, QDate(2026, 1, 1)},
    {"a partial date changes nothing", "yyyy-MM-dd", QDate(2026, 1, 1), true, "2027-05", Qt::Key_Tab, QDate(2026, 1, 1)},
    {"letters are not taken", "yyyy-MM-dd", QDate(2026, 1, 1), true, "2027-0x5-17", 0, QDate(2027, 5, 17)},
    {"the Polish format", "", QDate(2026, 1, 1), true, "17.05.2027", 0, QDate(2027, 5, 17)},
    {"a day and month format", "dd.MM.yyyy", QDate(2026, 1, 1), true, "05.03.2027", 0, QDate(2027, 3, 5)},
};

// The parameter is false for a plain QDateEdit and true for a DbDateEdit bound to a table field.
class DateTyping : public ::testing::TestWithParam<bool> {};  // a bound field, or a plain date edit

// The bound editor gets a table with one posted row whose DATA is blank. In the test, t is
// declared before e, so the editor is destroyed before the table it links to.
std::unique_ptr<QDateEdit> edycja(bool zPolem, db::MemTable& t) {
  if (!zPolem) return std::make_unique<QDateEdit>();
  t.addField(QStringLiteral("DATA"), db::FieldType::Date);
  t.open();
  t.append();
  t.post();
  auto e = std::make_unique<gui::DbDateEdit>();
  e->setField(&t, QStringLiteral("DATA"));
  return e;
}

TEST_P(DateTyping, AWholeDateTypedInTheFieldsFormatSetsIt) {
  const bool zPolem = GetParam();
  for (const Przypadek& p : kPrzypadki) {
    db::MemTable t;
    std::unique_ptr<QDateEdit> e = edycja(zPolem, t);
    // An empty format takes the default locale's short date format, which the case typed as
    // "17.05.2027" relies on.
    e->setDisplayFormat(*p.format ? QString::fromLatin1(p.format) : QLocale().dateFormat(QLocale::ShortFormat));
    e->setDate(p.przed);
    e->show();
    e->activateWindow();
    e->setFocus();
    // Lets the show and focus requests take effect before any key is sent.
    QApplication::processEvents();
    if (p.zaznaczCalosc) QTest::keyClick(e.get(), Qt::Key_A, Qt::ControlModifier);
    for (const char* c = p.klawisze; *c; ++c) {
      if (*c == '\b')
        QTest::keyClick(e.get(), Qt::Key_Backspace);
      else
        QTest::keyClicks(e.get(), QString(QLatin1Char(*c)));
    }
    // The case's ending key (Tab or Return) is sent only when it is set; 0 means the date must
    // take effect from the keys alone.
    if (p.koniec) QTest::keyClick(e.get(), Qt::Key(p.koniec));
    EXPECT_EQ(e->date(), p.po) << p.opis;
    // For a bound editor, the table's field must hold the same date, showing the value went
    // through the dataset.
    if (zPolem) EXPECT_EQ(t.fieldByName(QStringLiteral("DATA")).asDate(), p.po) << p.opis;
    // the field shows its date, not the keys
    EXPECT_EQ(e->findChild<QLineEdit*>()->text(), e->locale().toString(e->date(), e->displayFormat())) << p.opis;
  }
}

INSTANTIATE_TEST_SUITE_P(PlainAndBound, DateTyping, ::testing::Values(false, true));

// The appended row leaves DATA null. A partial date must keep it null (an invalid QVariant), not
// store some date.
TEST(DateTypingBlank, ABlankBoundFieldTakesATypedDateAndAPartialOneLeavesItBlank) {
  struct {
    const char* opis;
    const char* klawisze;
    QVariant po;
  } const przypadki[] = {
      {"a whole date", "2027-03-05", QVariant(QDate(2027, 3, 5))},
      {"a partial one", "2027-03", QVariant()},
  };
  for (const auto& p : przypadki) {
    db::MemTable t;
    t.addField(QStringLiteral("DATA"), db::FieldType::Date);
    t.open();
    t.append();
    t.post();
    gui::DbDateEdit e;
    e.setField(&t, QStringLiteral("DATA"));
    e.show();
    e.setFocus();
    QApplication::processEvents();
    QTest::keyClicks(&e, QString::fromLatin1(p.klawisze));
    // Tab leaves the editor, which is when the typed text is taken.
    QTest::keyClick(&e, Qt::Key_Tab);
    EXPECT_EQ(t.fieldByName(QStringLiteral("DATA")).value(), p.po) << p.opis;
  }
}

TEST(DateTypingSections, AKeyInsideTheFieldEditsItsSectionAsBefore) {
  QDateEdit e(QDate(2026, 1, 1));
  e.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  e.show();
  e.setFocus();
  QApplication::processEvents();
  // With only the day section selected, "17" replaces the day alone, and Up then steps that same
  // section by one.
  e.setSelectedSection(QDateTimeEdit::DaySection);
  QTest::keyClicks(&e, QStringLiteral("17"));
  EXPECT_EQ(e.date(), QDate(2026, 1, 17));
  QTest::keyClick(&e, Qt::Key_Up);
  EXPECT_EQ(e.date(), QDate(2026, 1, 18));
}

TEST(DateTypingCalendar, TheCalendarSpeaksPolish) {
  gui::DbDateEdit e;
  ASSERT_TRUE(e.calendarWidget());
  // Qt numbers months and weekdays from 1, so month 5 is May and day 1 is Monday.
  EXPECT_EQ(e.calendarWidget()->locale().language(), QLocale::Polish);
  EXPECT_EQ(e.calendarWidget()->locale().standaloneMonthName(5), QStringLiteral("maj"));
  EXPECT_EQ(e.calendarWidget()->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("pon."));
}

}  // namespace
