// Number masks and the texts fields show and accept.
#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/MemTable.h"

using db::DisplayFormat::formatNumber;

// Each case is checked twice, once with the Currency and once with its double, so both
// formatNumber overloads must give the same text; the output always uses a comma for decimals and
// a space for grouping, whatever the mask writes, as ",0.00" on 1234567.891 giving "1 234 567,89".
TEST(DisplayFormat, MasksOfTheProgramsFormatAmounts) {
  struct Case {
    const char* mask;
    const char* value;
    const char* text;
  } cases[] = {
      {"### ### ### ##0.00", "1234567.5", "1 234 567,50"},
      {"### ### ### ##0.00", "5", "5,00"},
      {"### ### ### ##0.00", "0", "0,00"},
      {"### ### ### ##0.00", "-1234.5", "-1 234,50"},
      {"### ### ### ##0.00", "-0.004", "0,00"},
      {"# ##0.00", "1234567", "1234 567,00"},
      {",0.00", "1234567.891", "1 234 567,89"},
      {"#,##0", "999", "999"},
      {"#0.00", "2.125", "2,13"},
      {"#0.00", "-2.125", "-2,13"},
      {"#.00", "0.5", ",50"},
      {"#0.##", "2.5", "2,5"},
      {"#0.##", "2", "2"},
      {"0.0000", "0.00005", "0,0001"},
      {"#0.00 'zł'", "12", "12,00 zł"},
      {"#0.00;(#0.00);-", "-3", "(3,00)"},
      {"#0.00;(#0.00);-", "0", "-"},
      {"000", "7", "007"},
  };
  for (const Case& c : cases) {
    // The dereference needs every value literal in the table to parse.
    const Currency v = *Currency::parse(QString::fromLatin1(c.value));
    EXPECT_EQ(formatNumber(QString::fromUtf8(c.mask), v), QString::fromUtf8(c.text)) << c.mask << " " << c.value;
    // Halves round away from zero here too: 2.125 is exact as a double and still gives "2,13", and
    // -2.125 gives "-2,13".
    EXPECT_EQ(formatNumber(QString::fromUtf8(c.mask), v.toDouble()), QString::fromUtf8(c.text)) << c.mask << " " << c.value;
  }
  // A double far beyond the Currency cases still prints every integer digit, with no exponent
  // form.
  EXPECT_EQ(formatNumber(QStringLiteral("#0.00"), 1.0e17), QStringLiteral("100000000000000000,00"));
  // The raw value has four decimal places, so 12345000 is 1234.5; plainNumber drops trailing zeros
  // and writes no grouping.
  EXPECT_EQ(db::DisplayFormat::plainNumber(Currency::fromRaw(12345000)), QStringLiteral("1234,5"));
}

TEST(FieldText, DisplayAndEditTextsAndTypedText) {
  db::MemTable m;
  auto& kwota = m.addField(QStringLiteral("KWOTA"), db::FieldType::Currency);
  auto& plan = m.addField(QStringLiteral("PLAN"), db::FieldType::Float);
  auto& data = m.addField(QStringLiteral("DATA"), db::FieldType::Date);
  auto& flaga = m.addField(QStringLiteral("FLAGA"), db::FieldType::Boolean);
  auto& nazwa = m.addField(QStringLiteral("NAZWA"), db::FieldType::String, 10);
  kwota.setDisplayFormat(QStringLiteral("### ### ##0.00"));
  // The display text groups thousands and the edit text does not, so the two texts of one value
  // differ.
  kwota.setEditFormat(QStringLiteral("#0.00"));
  plan.setDisplayFormat(QStringLiteral("#0.00"));
  m.open();
  m.append();
  // The text is read with its spaces and decimal comma; asString then gives the plain form with a
  // dot.
  kwota.setText(QStringLiteral("1 234 567,5"));
  // Under "#0.00", -0,125 rounds away from zero to "-0,13".
  plan.setText(QStringLiteral("-0,125"));
  data.setText(QStringLiteral("2025-02-28"));
  flaga.setText(QStringLiteral("Tak"));
  EXPECT_EQ(kwota.displayText(), QStringLiteral("1 234 567,50"));
  EXPECT_EQ(kwota.editText(), QStringLiteral("1234567,50"));
  EXPECT_EQ(kwota.asString(), QStringLiteral("1234567.5"));
  EXPECT_EQ(plan.displayText(), QStringLiteral("-0,13"));
  EXPECT_EQ(data.displayText(), QStringLiteral("2025-02-28"));
  EXPECT_EQ(flaga.displayText(), QStringLiteral("Tak"));
  EXPECT_TRUE(flaga.asBoolean());
  // A null string field shows an empty text.
  EXPECT_EQ(nazwa.displayText(), QString());
  // An empty text makes the field null, and asCurrency then gives a default Currency.
  kwota.setText(QString());
  EXPECT_TRUE(kwota.isNull());
  EXPECT_EQ(kwota.asCurrency(), Currency());
  // A date that does not exist is refused with an exception.
  EXPECT_THROW(data.setText(QStringLiteral("2025-02-30")), std::exception);
  // text handlers replace the conversions
  nazwa.onGetText = [](db::Field& f, QString& text, bool display) {
    // The handler runs for a null field too, and changes only the display text, so editText still
    // gives the stored "ala".
    if (display) text = f.isNull() ? QStringLiteral("(brak)") : text.toUpper();
  };
  // The handler stores the value itself; without its setAsString call nothing would be written.
  nazwa.onSetText = [](db::Field& f, const QString& text) { f.setAsString(text.trimmed()); };
  EXPECT_EQ(nazwa.displayText(), QStringLiteral("(brak)"));
  nazwa.setText(QStringLiteral("  ala "));
  EXPECT_EQ(nazwa.displayText(), QStringLiteral("ALA"));
  EXPECT_EQ(nazwa.editText(), QStringLiteral("ala"));
  m.post();
}

// A text longer than its field is refused with the field's name and size, never cut; the field
// keeps its value.
TEST(FieldText, TextsLongerThanTheFieldAreRefusedNotCut) {
  db::MemTable t;
  // The table's name opens the error message checked below.
  t.setName(QStringLiteral("memCele"));
  // The message names the field by its display label, not by its field name.
  t.addField(QStringLiteral("KOD_CELU"), db::FieldType::String, 32).setDisplayLabel(QStringLiteral("Kod celu"));
  t.addField(QStringLiteral("PAR4"), db::FieldType::String, 1);
  t.addField(QStringLiteral("OPIS"), db::FieldType::Memo);
  t.open();
  t.append();
  // This value must still be there after each refused text.
  t.fieldByName(QStringLiteral("KOD_CELU")).setValue(QStringLiteral("przed"));
  struct Case {
    const char* pole;
    QString tekst;
    int podano;  // 0: accepted
  } const cases[] = {
      {"KOD_CELU", QString(32, QLatin1Char('x')), 0},
      {"KOD_CELU", QString(32, QChar(u'ż')), 0},
      {"KOD_CELU", QString(), 0},
      {"KOD_CELU", QString(33, QLatin1Char('x')), 33},
      {"KOD_CELU", QStringLiteral("CEL.2024.") + QString(31, QChar(u'ą')), 40},
      {"PAR4", QStringLiteral("0"), 0},
      {"PAR4", QStringLiteral("01"), 2},
      {"OPIS", QString(100000, QLatin1Char('m')), 0},
  };
  // The size counts characters, not bytes: 32 'ż' fit, and "CEL.2024." (9) plus 31 'ą' is reported
  // as 40.
  for (const Case& c : cases) {
    db::Field& f = t.fieldByName(QString::fromLatin1(c.pole));
    const QVariant przed = f.value();
    try {
      f.setValue(c.tekst);
      EXPECT_EQ(c.podano, 0) << c.pole << " " << qPrintable(c.tekst);
      EXPECT_EQ(f.asString(), c.tekst);
    } catch (const db::DbError& e) {
      EXPECT_NE(c.podano, 0) << qPrintable(e.message());
      EXPECT_EQ(e.message(), QStringLiteral("memCele: Tekst w polu '%1' jest za długi: pole mieści najwyżej %2 zn., a "
                                            "podano %3 zn.")
                                 .arg(f.displayLabel())
                                 .arg(f.size())
                                 .arg(c.podano));
      // A refused text leaves the value it met, whether "przed" or an accepted earlier case's
      // text.
      EXPECT_EQ(f.value(), przed);
    }
  }
  t.fieldByName(QStringLiteral("KOD_CELU")).setText(QStringLiteral("C1"));
  t.post();
  t.edit();
  // On a posted row being edited the refusal is the same, and the next post keeps "C1".
  EXPECT_THROW(t.fieldByName(QStringLiteral("KOD_CELU")).setText(QString(40, QLatin1Char('k'))), db::DbError);
  t.post();
  EXPECT_EQ(t.fieldByName(QStringLiteral("KOD_CELU")).asString(), QStringLiteral("C1"));
}
