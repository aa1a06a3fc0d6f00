// Display formats, the expression language and rich text.
#include <gtest/gtest.h>

#include <QDate>

#include "platform/report/DisplayFormat.h"
#include "platform/report/Expression.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/Rtf.h"
#include "platform/report/Value.h"
#include "platform/report/tests/ReportTestUtil.h"
#include "platform/report/tests/TestSource.h"

using kxtest::TestSource;

namespace {

// Each case parses a format, formats a value and compares the text. Amounts use a space between
// thousands and a comma for decimals. They round half away from zero on the decimal value, so
// 2.675 gives 2,68 and -1234.005 gives -1 234,01. A negative amount that rounds to zero prints
// with no minus. A string that reads as a number is formatted, any other string passes through,
// and an invalid QVariant gives empty text.
TEST(DisplayFormat, AmountsNumbersDatesAndPercents) {
  // One table row: the format spec, the value to format and the expected text, which is read as
  // UTF-8 because expected text may hold Polish letters.
  struct Case {
    const char* format;
    QVariant value;
    const char* text;
  } cases[] = {
      {"amount", kxtest::amount("1234567.895"), "1 234 567,90"},  // half away from zero
      {"amount", kxtest::amount("-1234.005"), "-1 234,01"},
      {"amount", kxtest::amount("0.004"), "0,00"},
      {"amount", kxtest::amount("-0.004"), "0,00"},  // no minus on a rounded zero
      {"amount", 5, "5,00"},
      {"amount", 987654321012LL, "987 654 321 012,00"},
      {"amount", 2.675, "2,68"},  // the decimal value, not the binary one
      {"amount", QStringLiteral("12,5"), "12,50"},
      {"amount", QStringLiteral("brak"), "brak"},
      {"amount", QVariant(), ""},
      {"%2.2n", kxtest::amount("1234.5"), "1 234,50"},
      {"%2.0n", kxtest::amount("1234.5"), "1 235"},
      {"%2.2f", kxtest::amount("1234.5"), "1234,50"},
      {"%d", 42.7, "43"},
      {"number:#0.##", 2.5, "2,5"},
      {"number:# ##0.00;(# ##0.00);zero", -1234.5, "(1 234,50)"},
      {"number:# ##0.00;(# ##0.00);zero", 0, "zero"},
      {"percent", 12.345, "12,35%"},
      {"percent:0.0", 7, "7,0%"},
      {"date:dd.MM.yyyy", QDate(2024, 3, 5), "05.03.2024"},
      {"date:d MMMM yyyy", QDateTime(QDate(2024, 3, 5), QTime(12, 0)), "5 marca 2024"},
      {"datetime:yyyy-MM-dd hh:mm", QDateTime(QDate(2024, 3, 5), QTime(7, 9)), "2024-03-05 07:09"},
      {"", kxtest::amount("1234.50"), "1234,5"},
      {"", QDate(2024, 12, 31), "2024-12-31"},
      {"", true, "True"},
  };
  // The n format groups thousands and the f format does not, so 1234.5 gives 1 234,50 and 1234,50.
  // The three sections of number: are positive, negative and zero, so -1234.5 uses the bracketed
  // one. An empty format falls back to the value's own text, with trailing zeros of an amount
  // dropped.
  for (const Case& c : cases) {
    const auto f = report::DisplayFormat::parse(QString::fromLatin1(c.format));
    // The format and the value go into the failure message, so a broken row in the table can be
    // found.
    EXPECT_EQ(f.format(c.value), QString::fromUtf8(c.text)) << c.format << " " << c.value.toString().toStdString();
  }
  // The amount preset keeps two decimals, which is why the integer 5 prints as 5,00.
  EXPECT_EQ(report::DisplayFormat::amount().decimals(), 2);
  // An unknown format keyword fails when it is parsed, not later when a value is formatted.
  EXPECT_THROW(report::DisplayFormat::parse(QStringLiteral("kwota")), report::ReportError);
}

// Evaluates expressions over fixed values: field A."X" = 10.25 (amount), variable v = 'tekst'.
class FixedContext : public report::EvalContext {
 public:
  // Only A."X" has a value, an amount of 10.25. Any other field gives an invalid QVariant, which
  // the expressions treat as Null.
  QVariant field(const report::ExprNode& n) override {
    if (n.name == QLatin1String("A") && n.field == QLatin1String("X")) return kxtest::amount("10.25");
    return {};
  }
  // The name is matched case-insensitively, so both v and <V> resolve. Any other name throws a
  // ReportError naming the variable.
  QVariant variable(const report::ExprNode& n) override {
    if (n.name.compare(QLatin1String("v"), Qt::CaseInsensitive) == 0) return QStringLiteral("tekst");
    throw report::ReportError(QStringLiteral("brak ") + n.name);
  }
  // Page is 3, so [[Page] - 1] * 10 gives 20. Every other special value is null.
  QVariant special(report::Special s) override { return s == report::Special::Page ? 3 : QVariant(); }
  QVariant aggregate(const report::ExprNode&) override { return {}; }
  // Replicate is matched case-insensitively and repeats the first character of the second argument
  // as many times as the first argument says. Any other name returns nullopt, leaving the call to
  // the evaluator, which the fault test expects to end in an unknown-function error.
  std::optional<QVariant> userFunction(const QString& name, const QVariantList& args) override {
    if (name.compare(QLatin1String("Replicate"), Qt::CaseInsensitive) == 0)
      return QString(int(args.value(0).toLongLong()), args.value(1).toString().front());
    return std::nullopt;
  }
};

// Division by zero gives Null, not an error. div and mod are integer operations and / gives a
// real. An amount stays an amount when mixed with a float: 10.25 + 0.1 gives amount 10.35. String
// functions count characters with 1-based positions: Length('gęś') 3 + Pos('ś', 'gęś') 3 = 6, and
// Copy from 2 for 3 gives ażó. A_DateToStr is resolved even though FixedContext knows only
// Replicate.
TEST(Expression, OperatorsFunctionsAndReferences) {
  struct Case {
    const char* expr;
    QVariant result;
  } cases[] = {
      {"1 + 2 * 3", 7},
      {"(1 + 2) * 3", 9},
      {"7 div 2 + 7 mod 2", 4},
      {"7 / 2", 3.5},
      {"1 / 0", QVariant()},
      {"A.\"X\" + 0.1", kxtest::amount("10.35")},
      {"<A.\"X\"> * 2", kxtest::amount("20.50")},
      {"-A.X", kxtest::amount("-10.25")},
      {"[[Page] - 1] * 10", 20},
      {"'a' + 'b' + 1", QStringLiteral("ab1")},
      {"'it''s'", QStringLiteral("it's")},
      {"v", QStringLiteral("tekst")},
      {"<V> = 'tekst'", true},
      {"1 < 2 and not (2 < 1) or False", true},
      {"A.X >= 10.25", true},
      {"IIF(A.X > 100, 1 / 0, 'mało')", QStringLiteral("mało")},
      {"Copy('Zażółć', 2, 3)", QStringLiteral("ażó")},
      {"Length('gęś') + Pos('ś', 'gęś')", 6},
      {"UpperCase(Trim('  łódź '))", QStringLiteral("ŁÓDŹ")},
      {"Round(2.5) + Round(-2.5)", 0},
      {"Trunc(A.X)", 10},
      {"Abs(-A.X)", kxtest::amount("10.25")},
      {"FormatFloat('# ##0.00', 1234.5)", QStringLiteral("1 234,50")},
      {"FormatDateTime('dd.mm.yyyy', '2024-03-05')", QStringLiteral("05.03.2024")},
      {"Year('2024-03-05') * 100 + Month('2024-03-05')", 202403},
      {"IsNull(Null) and not IsNull(0)", true},
      {"StrToInt('12') + StrToFloat('0,5')", 12.5},
      {"Replicate(3, '-')", QStringLiteral("---")},
      {"IntToStr(A.X)", QStringLiteral("10")},
      // a date in words, with no function of the program behind it
      {"A_DateToStr('2020-03-05')", QStringLiteral("5 marca 2020 r.")},
      {"a_datetostr('2025-01-01')", QStringLiteral("1 stycznia 2025 r.")},
      {"A_DateToStr('2024-10-22 08:10:00')", QStringLiteral("22 października 2024 r.")},
      {"'z dnia ' + A_DateToStr('2023-09-30')", QStringLiteral("z dnia 30 września 2023 r.")},
      {"A_DateToStr(Null)", QString()},
  };
  FixedContext ctx;
  for (const Case& c : cases) {
    // Validity is checked on its own, so a null expectation such as 1 / 0 matches only a null
    // result. A_DateToStr(Null) must give a valid, empty string.
    const QVariant got = report::Expression::parse(QString::fromUtf8(c.expr)).evaluate(ctx);
    EXPECT_TRUE(report::value::equals(got, c.result) && got.isValid() == c.result.isValid())
        << c.expr << " gave " << got.toString().toStdString();
  }
}

// Each string breaks the grammar: it ends mid-operator, leaves a bracket, quote or angle reference
// open, puts two operands side by side, or has a stray #. Each must fail at parse time.
TEST(Expression, FaultsNameWhatIsWrong) {
  const char* bad[] = {"1 +", "(1", "'otwarty", "a.\"b", "<x", "1 2", "SUM(", "#", "Page##"};
  for (const char* e : bad) EXPECT_THROW(report::Expression::parse(QString::fromLatin1(e)), report::ReportError) << e;
  FixedContext ctx;
  try {
    // An unknown function parses fine and fails only when evaluated, with a message that names it.
    report::Expression::parse(QStringLiteral("Otworz('plik.txt')")).evaluate(ctx);
    FAIL();
  } catch (const report::ReportError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Nieznana funkcja Otworz."));
  }
  // A template bracket left open is a parse error.
  EXPECT_THROW(report::TextTemplate::parse(QStringLiteral("Suma [A.X")), report::ReportError);
  // The template splits into literal and expression parts: "Strona ", Page, " z ", TotalPages, ":
  // " and the last expression, six in all. The ] inside the quoted string does not close the
  // bracket, so part 5 keeps the whole expression text.
  const auto t = report::TextTemplate::parse(QStringLiteral("Strona [Page] z [TotalPages]: [']' + 'x']"));
  ASSERT_EQ(t.parts().size(), 6u);
  EXPECT_EQ(t.parts()[5].expr->text(), QStringLiteral("']' + 'x'"));
}

// The three rows go into dataset W of the Formaty template. SLOWNIE is a program function that the
// template calls once for each row.
TEST(Formats, TemplateShowsValuesInTheirFormatsAndCallsProgramFunctions) {
  TestSource src({"OPIS", "KWOTA", "DATA"});
  src.add({QStringLiteral("zaliczka"), kxtest::amount("1234.565"), QDate(2024, 1, 31)})
      .add({QStringLiteral("zwrot"), kxtest::amount("-20.5"), QDate(2024, 12, 1)})
      .add({QStringLiteral("zero"), kxtest::amount("0"), QVariant()});
  report::Report r;
  r.load(kxtest::reportTemplates(), QStringLiteral("Formaty"));
  r.setDataset(QStringLiteral("W"), src);
  QVariantList calls;
  r.setFunction(QStringLiteral("SLOWNIE"), [&](const QVariantList& args) {
    // Appending a list adds its elements, so three calls with one argument each give the count of
    // 3 checked below.
    calls << args;
    // The Currency argument prints unrounded with a dot, which shows the function gets the raw
    // amount, not the formatted text.
    return QVariant(QStringLiteral("słownie %1").arg(args.value(0).value<Currency>().toString()));
  });
  const auto& p = r.prepare();
  // 1234.565 rounds half up to 1 234,57.
  EXPECT_EQ(p.texts(QStringLiteral("kwota")), (QStringList{"1 234,57", "-20,50", "0,00"}));
  EXPECT_EQ(p.texts(QStringLiteral("tysiace")), (QStringList{"1 235", "-21", "0"}));
  // The zero amount prints as empty text here, while the kwota column prints 0,00.
  EXPECT_EQ(p.texts(QStringLiteral("bezZer")), (QStringList{"1 234,57", "-20,50", ""}));
  EXPECT_EQ(p.texts(QStringLiteral("data")), (QStringList{"31 stycznia 2024", "1 grudnia 2024", ""}));
  // The percent object prints the same value on every row: 12,35%.
  EXPECT_EQ(p.texts(QStringLiteral("proc")), QStringList(3, QStringLiteral("12,35%")));
  // The number in brackets is the length of the description: zaliczka 8, zwrot 5, zero 4.
  EXPECT_EQ(p.texts(QStringLiteral("wyraz")),
            (QStringList{"zaliczka – nieujemna (8)", "zwrot – ujemna (5)", "zero – nieujemna (4)"}));
  // Half of each amount in a three-section format: 1234.565 / 2 = 617.2825 gives 617,28, and -20.5
  // / 2 = -10.25 gives (10,25), the zero row shows the word zero.
  EXPECT_EQ(p.texts(QStringLiteral("polowa")), (QStringList{"617,28", "(10,25)", "zero"}));
  EXPECT_EQ(p.texts(QStringLiteral("slownie")), (QStringList{"słownie 1234.565", "słownie -20.5", "słownie 0"}));
  EXPECT_EQ(calls.size(), 3);
  // the program adjusts formats and fonts of tagged objects before printing
  r.layout().forEachObject([](report::ReportObject& o) {
    // The program can change objects in the loaded layout, and the next prepare uses the changes.
    // Every font grows by 2, so a size of 10 below means the template's size is 8.
    if (o.name == QLatin1String("kwota")) o.format = report::DisplayFormat::parse(QStringLiteral("%2.0n"));
    o.font.size += 2;
  });
  const auto& again = r.prepare();
  // The new %2.0n format now rounds kwota to whole numbers: 1234.565 gives 1 235.
  EXPECT_EQ(again.texts(QStringLiteral("kwota")), (QStringList{"1 235", "-21", "0"}));
  EXPECT_EQ(again.pages[0].find(QStringLiteral("kwota"))[0]->font.size, 10);
}

TEST(RichText, RtfBecomesHtmlWithPolishLetters) {
  const QString rtf = QStringLiteral(
      "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
      "\\pard\\qc\\b Uzasadnienie\\b0\\par\\pard Zwi\\'eakszenie o 5\\'b9 \\i \\u380?\\'f3\\'b3te\\i0 {\\*\\generator x;} pozycji\\par "
      "druga linia\\line trzecia \\{nawias\\}}");
  const report::RichText r = report::rtfToHtml(rtf);
  EXPECT_EQ(r.plain, QStringLiteral("Uzasadnienie\nZwiększenie o 5ą żółte pozycji\ndruga linia\ntrzecia {nawias}"));
  EXPECT_TRUE(r.html.contains(QStringLiteral("text-align:center")));
  EXPECT_TRUE(r.html.contains(QStringLiteral("<span style=\"font-weight:bold;\">Uzasadnienie</span>")));
  EXPECT_TRUE(r.html.contains(QStringLiteral("<span style=\"font-style:italic;\">żółte</span>")));
  // Font names from the font table must not reach the HTML.
  EXPECT_FALSE(r.html.contains(QStringLiteral("Arial")));
  // Input that is not RTF is treated as plain text: < and > are escaped and a newline becomes
  // <br/>.
  const report::RichText plain = report::rtfToHtml(QStringLiteral("zwykły <tekst>\nlinia"));
  EXPECT_EQ(plain.html, QStringLiteral("zwykły &lt;tekst&gt;<br/>linia"));
}

}  // namespace
