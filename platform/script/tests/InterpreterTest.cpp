// The formula interpreter: the subset it accepts, its values, the constructs it refuses and the
// texts that must end in an error rather than a crash.
#include <gtest/gtest.h>

#include <QHash>
#include <QRandomGenerator>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/script/Program.h"

using script::Program;
using script::ProgramCache;
using script::ScriptError;
using script::Value;
using Kind = script::ScriptError::Kind;

namespace {

// The text must parse, because the optional from Currency::parse is dereferenced without a check;
// kw("10.40") is the amount 10.40.
Value kw(const char* amount) { return Value::currency(*Currency::parse(QString::fromLatin1(amount))); }

// Names of a small sheet; calls answer with their arguments joined, so tests see what arrived.
struct Arkusz {
  // Answers for bare names only, keyed by the upper-cased name the resolver receives.
  QHash<QString, Value> nazwy;
  QStringList zapytania;  // every name asked, as the resolver got it
  // The returned resolver captures this, so the Arkusz must outlive every run that uses it.
  script::Resolver resolver() {
    return [this](const QString& n, const std::vector<Value>& a) -> std::optional<Value> {
      QStringList args;
      for (const Value& v : a) args << v.toString();
      // Every query is logged before it is answered, so unknown names appear too; a call is logged
      // as NAME(arg,...) with each argument in Value::toString form, for example ECHO(2024,'').
      zapytania << (a.empty() ? n : n + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')'));
      // ECHO is the only call that gets an answer: the readable forms of its arguments joined by
      // |, so Echo(-1, 'k3') gives the text -1|'k3'.
      if (!a.empty() && n == QLatin1String("ECHO")) return Value::text(args.join(QLatin1Char('|')));
      const auto it = nazwy.constFind(n);
      // Any other call, and any bare name missing from nazwy, gets no answer, which the tests
      // expect to end as UnknownName (BRAK + 1, A110(-1)).
      if (it == nazwy.constEnd() || !a.empty()) return std::nullopt;
      return *it;
    };
  }
};

// Compiles afresh on every call, with no cache. Both compile errors and run errors leave as
// exceptions.
Value uruchom(const QString& wzor, Arkusz& a) { return Program::compile(wzor)->run(a.resolver()); }

Value uruchom(const QString& wzor) {
  Arkusz a;
  // The standard sheet used by most cases: NIC and RĘCZNIE are Null, ZERO is the amount 0, R and
  // ROK are integers.
  a.nazwy = {{QStringLiteral("A110"), kw("10.40")}, {QStringLiteral("A120"), kw("5")},
             {QStringLiteral("ZERO"), kw("0")},     {QStringLiteral("R"), Value::integer(2024)},
             {QStringLiteral("ROK"), Value::integer(2029)}, {QStringLiteral("PRAWDA"), Value::boolean(true)},
             {QStringLiteral("NIC"), Value::null()}, {QStringLiteral("RĘCZNIE"), Value::null()}};
  return uruchom(wzor, a);
}

// Returns the ScriptError a formula raises. Other exception types propagate out of blad.
ScriptError blad(const QString& wzor) {
  try {
    uruchom(wzor);
  } catch (const ScriptError& e) {
    return e;
  }
  ADD_FAILURE() << "no error for: " << qPrintable(wzor);
  // Reached only after ADD_FAILURE has already marked the test failed; this is a placeholder
  // Syntax error with an empty message.
  return ScriptError(Kind::Syntax, QString());
}

}  // namespace

// ------------------------------------------------------------------ values

TEST(Interpreter, FormulasGiveTheirValues) {
  // Values compare by variant alternative and content, so the expected type matters: A110*A120
  // must give the amount 52, not the integer 52, and 100 must give the integer, not an amount.
  struct Przypadek {
    const char* wzor;
    Value wynik;
  } const przypadki[] = {
      {"A110+A120", kw("15.40")},
      {"a110 + a120;", kw("15.40")},  // names in any case, an ended expression
      {"(A110-A120)*2", kw("10.80")},
      {"A110*A120", kw("52")},
      {"-A110+1", kw("-9.40")},
      {"+A120", kw("5")},
      {"100", Value::integer(100)},
      {"1.1", kw("1.1")},
      {"7-2*3", Value::integer(1)},
      {"R+5", Value::integer(2029)},
      {"Rok = R+5", Value::boolean(true)},
      {"A110 > A120", Value::boolean(true)},
      {"A120 = 5", Value::boolean(true)},
      {"A120 <> 5.0001", Value::boolean(true)},
      {"not (A110 <= A120) and (A120 >= 5) or PRAWDA", Value::boolean(true)},
      {"'it''s'", Value::text(QStringLiteral("it's"))},
      {"'k' + '3' = 'k3'", Value::boolean(true)},
      {"''", Value::text(QString())},
      {"NIC + 1", Value::null()},
      {"not NIC", Value::null()},
      {"NIC = NIC", Value::null()},
      {"ręcznie", Value::null()},
      {"10 / 4", Value::floating(2.5)},
      {"begin Result := A110; end;", kw("10.40")},
      {"begin\r\n  if Rok = R+5 then begin\r\n    Result:= A110 + A120;\r\n  end\r\n  else begin\r\n    Result:= "
       "RECZNIE;\r\n  end;\r\nend;",
       kw("15.40")},
      {"begin if PRAWDA then if ZERO = 0 then Result := 1 else Result := 2 end", Value::integer(1)},
      {"begin ; ; begin end; Result := 3;; end", Value::integer(3)},
      {"begin end;", Value()},
      {"begin if not PRAWDA then Result := 1; end.", Value()},
      {"{przychody} A110 (* razem *) + A120 // bez zaokrąglenia", kw("15.40")},
  };
  // Each case gets its own sheet, so queries never accumulate across cases.
  for (const auto& p : przypadki) {
    const QString w = QString::fromUtf8(p.wzor);
    Arkusz a;
    // The same names as the standard sheet in the one-argument uruchom.
    a.nazwy = {{QStringLiteral("A110"), kw("10.40")}, {QStringLiteral("A120"), kw("5")},
               {QStringLiteral("ZERO"), kw("0")},     {QStringLiteral("R"), Value::integer(2024)},
               {QStringLiteral("ROK"), Value::integer(2029)}, {QStringLiteral("PRAWDA"), Value::boolean(true)},
               {QStringLiteral("NIC"), Value::null()}, {QStringLiteral("RĘCZNIE"), Value::null()}};
    // ScriptError is a std::exception through AppError, so a case that throws is reported with its
    // text and the remaining cases still run.
    try {
      // The second run in the message is evaluated only when the expectation fails, because gtest
      // streams the message text only on failure.
      EXPECT_EQ(uruchom(w, a), p.wynik) << qPrintable(w) << " gave " << qPrintable(uruchom(w, a).toString());
    } catch (const std::exception& e) {
      ADD_FAILURE() << qPrintable(w) << ": " << e.what();
    }
  }
}

// A100 is 0, so the then branch runs and B/A100 is never evaluated. The log therefore holds only
// A100, while names() still lists both bare names in order of first appearance.
TEST(Interpreter, OnlyTheBranchTakenIsRead) {
  Arkusz a;
  a.nazwy = {{QStringLiteral("A100"), kw("0")}, {QStringLiteral("B"), kw("1")}};
  const auto p = Program::compile(QStringLiteral("begin if A100=0 then Result:= 0 else Result:= B/A100; end;"));
  // The literal 0 gives an integer, not the amount A100 holds.
  EXPECT_EQ(p->run(a.resolver()), Value::integer(0));
  EXPECT_EQ(a.zapytania, QStringList{QStringLiteral("A100")});
  // and yet the formula names both rows
  EXPECT_EQ(p->names(), (QStringList{QStringLiteral("A100"), QStringLiteral("B")}));
}

// The left operand decides: False and … and True or … never ask for BRAK. Only True and BRAK needs
// the right side, and that side is unknown.
TEST(Interpreter, AndAndOrStopOnceTheAnswerIsKnown) {
  Arkusz a;
  a.nazwy = {{QStringLiteral("T"), Value::boolean(true)}, {QStringLiteral("F"), Value::boolean(false)}};
  EXPECT_EQ(uruchom(QStringLiteral("F and BRAK"), a), Value::boolean(false));
  EXPECT_EQ(uruchom(QStringLiteral("T or BRAK"), a), Value::boolean(true));
  EXPECT_THROW(uruchom(QStringLiteral("T and BRAK"), a), ScriptError);
}

// Arguments arrive already evaluated: -1 as an integer, quoted texts as texts, WK_5 resolved to
// the amount 3, OKRES to an empty text. The call name reaches the resolver upper-cased as ECHO.
TEST(Interpreter, CallsPassTheirArgumentsToTheResolver) {
  Arkusz a;
  a.nazwy = {{QStringLiteral("WK_5"), kw("3")}, {QStringLiteral("ROK"), Value::integer(2024)},
             {QStringLiteral("OKRES"), Value::text(QString())}};
  EXPECT_EQ(uruchom(QStringLiteral("Echo(-1, 'k3')"), a), Value::text(QStringLiteral("-1|'k3'")));
  EXPECT_EQ(uruchom(QStringLiteral("echo(WK_5, 'WK_5', 'W243')"), a), Value::text(QStringLiteral("3|'WK_5'|'W243'")));
  EXPECT_EQ(uruchom(QStringLiteral("Echo(Rok,Okres)"), a), Value::text(QStringLiteral("2024|''")));
  // The call itself is logged last, after its arguments ROK and OKRES were asked.
  EXPECT_EQ(a.zapytania.last(), QStringLiteral("ECHO(2024,'')"));
}

// Decimal literals are amounts, so ten times 0.1 sums to exactly 1. The e0 forms are floats, and
// 0.1+0.2 in binary differs from 0.3.
TEST(Interpreter, AmountsStayExactWhereFloatsWouldNot) {
  // ten cents added ten times is exactly one złoty, and compares so
  QString w = QStringLiteral("0.1");
  for (int i = 1; i < 10; ++i) w += QStringLiteral("+0.1");
  EXPECT_EQ(uruchom(w + QStringLiteral(" = 1")), Value::boolean(true));
  EXPECT_EQ(uruchom(QStringLiteral("0.1e0+0.2e0 = 0.3e0")), Value::boolean(false));  // floats stay floats
  // Division gives a float even for an amount: 10.40/3 ≈ 3.4666666667.
  const Value d = uruchom(QStringLiteral("A110/3"));
  ASSERT_EQ(d.type(), Value::Type::Float);
  EXPECT_NEAR(d.asFloat(), 3.4666666666, 1e-9);
}

// POWER computes in single precision and widens the result to double: 1.1f squared is close to
// 1.21 but not equal to the double 1.21.
TEST(Interpreter, PowerWorksInSinglePrecision) {
  const Value v = uruchom(QStringLiteral("POWER(1.1, 2)"));
  ASSERT_EQ(v.type(), Value::Type::Float);
  EXPECT_NEAR(v.asFloat(), 1.21, 1e-6);
  EXPECT_NE(v.asFloat(), 1.21);
  // std::pow on two floats yields a float, so this comparison pins the exact single-precision
  // result.
  EXPECT_EQ(v.asFloat(), double(std::pow(1.1f, 2.0f)));
  // 5 squared is exact in single precision, so the amount A120 gives exactly 25.0 as a float.
  EXPECT_EQ(uruchom(QStringLiteral("power(A120, 2)")), Value::floating(25));
}

// Result already holds 7 when 1/0 raises DivisionByZero; run hands that earlier value out through
// resultOnError while the exception still propagates.
TEST(Interpreter, WhatABlockAssignedSurvivesALaterFault) {
  const auto p = Program::compile(QStringLiteral("begin Result := 7; Result := 1/0; end"));
  Value czesciowy;
  try {
    // This formula reads no names, so a resolver that never answers is enough.
    p->run([](const QString&, const std::vector<Value>&) { return std::nullopt; }, &czesciowy);
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.kind(), Kind::DivisionByZero);
  }
  EXPECT_EQ(czesciowy, Value::integer(7));
}

// The same text returns the same shared Program. A refused text is cached with its error, so
// compiling it twice throws Refused both times and adds a single entry, three in all.
TEST(Interpreter, TheCacheParsesEachTextOnce) {
  ProgramCache c;
  const auto a = c.compile(QStringLiteral("A110+A120"));
  EXPECT_EQ(c.compile(QStringLiteral("A110+A120")), a);
  EXPECT_NE(c.compile(QStringLiteral("A110-A120")), a);
  EXPECT_EQ(c.size(), 2);
  for (int i = 0; i < 2; ++i) {
    try {
      c.compile(QStringLiteral("while"));
      FAIL();
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.kind(), Kind::Refused);
    }
  }
  EXPECT_EQ(c.size(), 3);
}

// ------------------------------------------------------------------ errors

TEST(Interpreter, RefusedConstructsAreNamedWithTheirPlace) {
  // Messages give 1-based line and column. CRLF counts as one line break, so while after two
  // spaces on the second line is at column 3, and := in Result := 5 is at column 8.
  struct Przypadek {
    const char* wzor;
    const char* komunikat;
  } const przypadki[] = {
      {"begin\r\n  while A110 > 0 do Result := 1;\r\nend;",
       "Niedozwolona konstrukcja we wzorze: while (wiersz 2, kolumna 3)"},
      {"var x: Integer; begin end", "Niedozwolona konstrukcja we wzorze: var (wiersz 1, kolumna 1)"},
      {"begin const c = 1; end", "Niedozwolona konstrukcja we wzorze: const (wiersz 1, kolumna 7)"},
      {"begin for i := 1 to 3 do Result := i; end", "Niedozwolona konstrukcja we wzorze: for (wiersz 1, kolumna 7)"},
      {"begin repeat until True; end", "Niedozwolona konstrukcja we wzorze: repeat (wiersz 1, kolumna 7)"},
      {"begin case Rok of 1: Result := 1; end; end", "Niedozwolona konstrukcja we wzorze: case (wiersz 1, kolumna 7)"},
      {"begin with A110 do Result := 1; end", "Niedozwolona konstrukcja we wzorze: with (wiersz 1, kolumna 7)"},
      {"procedure P; begin end;", "Niedozwolona konstrukcja we wzorze: procedure (wiersz 1, kolumna 1)"},
      {"function F: Integer; begin end;", "Niedozwolona konstrukcja we wzorze: function (wiersz 1, kolumna 1)"},
      {"uses SysUtils; begin end.", "Niedozwolona konstrukcja we wzorze: uses (wiersz 1, kolumna 1)"},
      {"A110 div 2", "Niedozwolona konstrukcja we wzorze: div (wiersz 1, kolumna 6)"},
      {"A110 MOD 2", "Niedozwolona konstrukcja we wzorze: mod (wiersz 1, kolumna 6)"},
      {"begin A110 := 5; end", "Niedozwolona konstrukcja we wzorze: przypisanie do A110 (wiersz 1, kolumna 7)"},
      {"Result := 5", "Niedozwolona konstrukcja we wzorze: := (wiersz 1, kolumna 8)"},
      {"begin ShowMessage('x'); end", "Niedozwolona konstrukcja we wzorze: wywołanie ShowMessage (wiersz 1, kolumna 7)"},
      {"Abs(A110)", "Niedozwolona konstrukcja we wzorze: funkcja Abs (wiersz 1, kolumna 1)"},
      {"FileExists('/etc/passwd')", "Niedozwolona konstrukcja we wzorze: funkcja FileExists (wiersz 1, kolumna 1)"},
      {"begin Result := Exec('rm'); end", "Niedozwolona konstrukcja we wzorze: funkcja Exec (wiersz 1, kolumna 17)"},
      {"begin Result := Result + 1; end", "Niedozwolona konstrukcja we wzorze: odczyt Result (wiersz 1, kolumna 17)"},
      {"A110[1]", "Niedozwolona konstrukcja we wzorze: [ (wiersz 1, kolumna 5)"},
      {"A110^", "Niedozwolona konstrukcja we wzorze: ^ (wiersz 1, kolumna 5)"},
      {"@A110", "Niedozwolona konstrukcja we wzorze: @ (wiersz 1, kolumna 1)"},
      {"#13", "Niedozwolona konstrukcja we wzorze: # (wiersz 1, kolumna 1)"},
      {"$FF", "Niedozwolona konstrukcja we wzorze: $ (wiersz 1, kolumna 1)"},
      {"{$I plik.inc} 1", "Niedozwolona konstrukcja we wzorze: dyrektywa {$ (wiersz 1, kolumna 1)"},
      {"A110 in [1]", "Niedozwolona konstrukcja we wzorze: in (wiersz 1, kolumna 6)"},
      {"A110 xor A120", "Niedozwolona konstrukcja we wzorze: xor (wiersz 1, kolumna 6)"},
      {"begin try Result := 1; except end; end", "Niedozwolona konstrukcja we wzorze: try (wiersz 1, kolumna 7)"},
      {"nil", "Niedozwolona konstrukcja we wzorze: nil (wiersz 1, kolumna 1)"},
      {"A.B", "Niedozwolona konstrukcja we wzorze: . (wiersz 1, kolumna 2)"},
      {"\"tekst\"", "Niedozwolona konstrukcja we wzorze: \" (wiersz 1, kolumna 1)"},
  };
  // blad uses the standard sheet, yet these refusals are compile errors and occur before any name
  // is resolved.
  for (const auto& p : przypadki) {
    const ScriptError e = blad(QString::fromUtf8(p.wzor));
    EXPECT_EQ(e.kind(), Kind::Refused) << p.wzor;
    EXPECT_EQ(e.message(), QString::fromUtf8(p.komunikat)) << p.wzor << " -> " << qPrintable(e.message());
  }
}

TEST(Interpreter, MalformedAndFailingFormulasGiveErrorsOfTheirKind) {
  // An empty komunikat means only the kind is checked. {tylko komentarz} is 17 characters, so its
  // error points at column 18, just past the end of the text.
  struct Przypadek {
    const char* wzor;
    Kind rodzaj;
    const char* komunikat;  // empty: not checked
  } const przypadki[] = {
      {"'bez końca", Kind::Syntax, "Błąd składni we wzorze: niezamknięty tekst (wiersz 1, kolumna 1)"},
      {"'dwie\r\nlinie'", Kind::Syntax, "Błąd składni we wzorze: niezamknięty tekst (wiersz 1, kolumna 1)"},
      {"{tylko komentarz}", Kind::Syntax, "Błąd składni we wzorze: wzór nie zawiera wyrażenia (wiersz 1, kolumna 18)"},
      {"// komentarz\r\n(* i drugi *)", Kind::Syntax, "Błąd składni we wzorze: wzór nie zawiera wyrażenia (wiersz 2, kolumna 14)"},
      {"", Kind::Syntax, ""},
      {"   \r\n ", Kind::Syntax, ""},
      {"{otwarty", Kind::Syntax, "Błąd składni we wzorze: niezamknięty komentarz (wiersz 1, kolumna 1)"},
      {"(A110", Kind::Syntax, "Błąd składni we wzorze: nieoczekiwany koniec wzoru, oczekiwano „)” (wiersz 1, kolumna 6)"},
      {"A110 A120", Kind::Syntax, "Błąd składni we wzorze: oczekiwano operatora, a jest „A120” (wiersz 1, kolumna 6)"},
      {"begin Result := 1", Kind::Syntax, ""},
      {"begin Result = 1; end", Kind::Syntax, "Błąd składni we wzorze: oczekiwano „:=” po Result, a jest „=” (wiersz 1, kolumna 14)"},
      {"begin if A110 then Result := 1 end; x", Kind::Syntax, ""},
      {"99999999999999999999", Kind::Syntax, ""},
      {"BRAK + 1", Kind::UnknownName, "Nieznana nazwa we wzorze: BRAK (wiersz 1, kolumna 1)"},
      {"A110(-1)", Kind::UnknownName, ""},
      {"A110/ZERO", Kind::DivisionByZero, "Dzielenie przez zero (wiersz 1, kolumna 5)"},
      {"ZERO/0", Kind::InvalidOperation, ""},
      {"1e300*1e300", Kind::Overflow, ""},
      {"9223372036854775807+1", Kind::Overflow, ""},
      {"A110 + 'x'", Kind::TypeMismatch, "Niezgodność typów we wzorze: kwota + tekst (wiersz 1, kolumna 6)"},
      {"begin if A110 then Result := 1; end", Kind::TypeMismatch, ""},
      {"begin if NIC then Result := 1; end", Kind::TypeMismatch, ""},
      {"PRAWDA + 1", Kind::TypeMismatch, ""},
      {"POWER(2)", Kind::TypeMismatch, ""},
  };
  for (const auto& p : przypadki) {
    const ScriptError e = blad(QString::fromUtf8(p.wzor));
    EXPECT_EQ(e.kind(), p.rodzaj) << p.wzor << " -> " << qPrintable(e.message());
    // The first character is zero only for an empty literal.
    if (*p.komunikat) {
      EXPECT_EQ(e.message(), QString::fromUtf8(p.komunikat)) << p.wzor;
    }
  }
}

// Operations at the edge of the integer and amount ranges: an exact answer where there is one,
// otherwise an error of the formula with its place; never an exception of another kind.
TEST(Interpreter, OverflowingOperationsGiveFormulaErrorsWithTheirPlace) {
  // wiersz and kolumna matter only when wynik is empty; then the error must point at the operator,
  // or at the sign for unary minus. For example, the 19-digit number, a space, then + gives column
  // 21.
  struct Przypadek {
    const char* wzor;
    std::optional<Value> wynik;  // none: an overflow is expected
    int wiersz, kolumna;         // of the error
  } const przypadki[] = {
      {"9223372036854775807 < A110", Value::boolean(false), 0, 0},
      {"A110 < 9223372036854775807", Value::boolean(true), 0, 0},
      {"-9223372036854775807 - 1 <= KMIN", Value::boolean(true), 0, 0},
      {"KMAX >= 922337203685477", Value::boolean(true), 0, 0},
      {"KMAX = 922337203685478", Value::boolean(false), 0, 0},
      {"9223372036854775807 + A110", std::nullopt, 1, 21},
      {"A110 - 9223372036854775807", std::nullopt, 1, 6},
      {"9223372036854775807 * A110", std::nullopt, 1, 21},
      {"A110 * 9223372036854775807", std::nullopt, 1, 6},
      {"KMAX + 0.0001", std::nullopt, 1, 6},
      {"KMIN - A120", std::nullopt, 1, 6},
      {"KMAX * KMAX", std::nullopt, 1, 6},
      {"KMAX * 2", std::nullopt, 1, 6},
      {"-KMIN", std::nullopt, 1, 1},
      {"-(-9223372036854775807 - 1)", std::nullopt, 1, 1},
      {"9223372036854775807 + 0.5", std::nullopt, 1, 21},
      {"1e308 / 0.0001", std::nullopt, 1, 7},
      {"-1e308 - 1e308", std::nullopt, 1, 8},
      {"begin\r\n  Result := 1;\r\n  Result := A120 +\r\n    KMAX;\r\nend", std::nullopt, 3, 18},
      {"begin if 9223372036854775807 + A110 > 0 then Result := 1; end", std::nullopt, 1, 30},
  };
  for (const auto& p : przypadki) {
    const QString w = QString::fromUtf8(p.wzor);
    Arkusz a;
    // KMAX and KMIN hold the extreme raw counts, 922337203685477.5807 and -922337203685477.5808.
    // Hence KMAX >= 922337203685477 is true, KMAX = 922337203685478 is false, and KMAX + 0.0001
    // overflows.
    a.nazwy = {{QStringLiteral("A110"), kw("10.40")},
               {QStringLiteral("A120"), kw("5")},
               {QStringLiteral("KMAX"), Value::currency(Currency::fromRaw(std::numeric_limits<std::int64_t>::max()))},
               {QStringLiteral("KMIN"), Value::currency(Currency::fromRaw(std::numeric_limits<std::int64_t>::min()))}};
    try {
      // The comparisons with 9223372036854775807 must be exact: an integer far above any amount
      // compares correctly with A110 without overflowing.
      const Value v = uruchom(w, a);
      EXPECT_TRUE(p.wynik && v == *p.wynik) << qPrintable(w) << " gave " << qPrintable(v.toString());
    } catch (const ScriptError& e) {
      EXPECT_FALSE(p.wynik) << qPrintable(w) << ": " << qPrintable(e.message());
      EXPECT_EQ(e.kind(), Kind::Overflow) << qPrintable(w);
      EXPECT_EQ(e.line(), p.wiersz) << qPrintable(w);
      EXPECT_EQ(e.column(), p.kolumna) << qPrintable(w);
      EXPECT_EQ(e.message(), QStringLiteral("Przekroczenie zakresu liczby (wiersz %1, kolumna %2)").arg(p.wiersz).arg(p.kolumna))
          << qPrintable(w);
    } catch (const std::exception& e) {
      ADD_FAILURE() << qPrintable(w) << ": not a formula error: " << e.what();
    }
  }
}

// Each hostile text must end in Limit and not exhaust the stack. The bounds are MaxNesting 200 for
// 10000 brackets, 10000 signs or 5000 begin-if levels, MaxDepth 1000 for a chain of 20000
// additions, and MaxTextLength 65536 for a text of 2^20 x's in apostrophes.
TEST(Interpreter, DeepNestingAndHugeTextsAreRefusedNotFatal) {
  const QString nawiasy = QString(10000, QLatin1Char('(')) + QStringLiteral("1") + QString(10000, QLatin1Char(')'));
  const QString minusy = QString(10000, QLatin1Char('-')) + QStringLiteral("1");
  QString bloki;
  for (int i = 0; i < 5000; ++i) bloki += QStringLiteral("begin if True then ");
  QString lancuch = QStringLiteral("1");
  for (int i = 0; i < 20000; ++i) lancuch += QStringLiteral("+1");
  const QString ogromny = QStringLiteral("'") + QString(1 << 20, QLatin1Char('x')) + QStringLiteral("'");
  for (const QString& w : {nawiasy, minusy, bloki, lancuch, ogromny})
    EXPECT_EQ(blad(w).kind(), Kind::Limit) << qPrintable(w.left(40));
  // a long but reasonable formula is fine
  QString suma = QStringLiteral("A110");
  // 300 additions stay within MaxDepth and give 10.40 + 300 × 5 = 1510.40.
  for (int i = 0; i < 300; ++i) suma += QStringLiteral("+A120");
  EXPECT_EQ(uruchom(suma), kw("1510.40"));
}

// Only ScriptError is caught, so any other exception, or a crash, fails the test.
TEST(Interpreter, RandomTextsNeverCrash) {
  // A fixed seed yields the same texts on every run, so a failure repeats.
  QRandomGenerator gen(20240611);
  const QString alfabet = QStringLiteral("A1 ()+-*/=<>:;',.{}'\r\nbeginendifthenelseResult:=RĘCZNIE0.5");
  for (int i = 0; i < 3000; ++i) {
    QString t;
    // Lengths run from 1 to 59, since the upper bound is exclusive.
    const int n = int(gen.bounded(1, 60));
    // Every third text is random bytes decoded as UTF-8, which turns invalid sequences into
    // replacement characters.
    if (i % 3 == 2) {
      QByteArray bajty;
      for (int k = 0; k < n; ++k) bajty += char(gen.bounded(256));
      t = QString::fromUtf8(bajty);
    }
    // The condition skips the byte case, whose text is already built. The other cases draw from
    // the alphabet (i % 3 == 0) or take random code units below 0x2000 (i % 3 == 1), NUL and
    // control characters included.
    for (int k = 0; i % 3 != 2 && k < n; ++k)
      t += i % 3 ? QChar(ushort(gen.bounded(0, 0x2000))) : alfabet[int(gen.bounded(alfabet.size()))];
    try {
      uruchom(t);
    } catch (const ScriptError&) {
    }
  }
}
