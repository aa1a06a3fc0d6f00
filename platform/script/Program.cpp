/*
 * Compiles formula text into a Program and evaluates it with a tree-walking Evaluator.
 * Program::compile hands the text to Parser, which fills the program with an expression or a
 * statement block; run evaluates that tree, taking every name and every call other than POWER from
 * the caller's Resolver. Arithmetic, comparison, unary, logical and POWER operations yield null
 * when an operand is null. Faults are thrown as ScriptError carrying the node's line and column.
 * ProgramCache memoises compiles by exact text, failed ones included.
 */
#include "platform/script/Program.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/script/Ast.h"
#include "platform/script/Parser.h"

namespace script {

namespace {

using Kind = ScriptError::Kind;
using T = Value::Type;

QString place(int line, int column) { return QStringLiteral(" (wiersz %1, kolumna %2)").arg(line).arg(column); }

// The position is both appended to the message text and kept as separate line and column fields of
// the error.
[[noreturn]] void fail(Kind kind, const QString& what, const ExprNode& at) {
  throw ScriptError(kind, what + place(at.line, at.column), at.line, at.column);
}

// Gives the operator as written, for mismatch messages; Neg and Pos share the symbols of Sub and
// Add.
QString opText(Op op) {
  switch (op) {
    case Op::Add: return QStringLiteral("+");
    case Op::Sub: return QStringLiteral("-");
    case Op::Mul: return QStringLiteral("*");
    case Op::Div: return QStringLiteral("/");
    case Op::Eq: return QStringLiteral("=");
    case Op::Ne: return QStringLiteral("<>");
    case Op::Lt: return QStringLiteral("<");
    case Op::Gt: return QStringLiteral(">");
    case Op::Le: return QStringLiteral("<=");
    case Op::Ge: return QStringLiteral(">=");
    case Op::And: return QStringLiteral("and");
    case Op::Or: return QStringLiteral("or");
    case Op::Not: return QStringLiteral("not");
    case Op::Neg: return QStringLiteral("-");
    case Op::Pos: return QStringLiteral("+");
  }
  return {};
}

// With b the message reads "left-type op right-type"; without it, "op type", which logical also
// uses when only its left side is wrong.
[[noreturn]] void mismatch(const ExprNode& at, const Value& a, const Value* b = nullptr) {
  const QString what = b ? QStringLiteral("%1 %2 %3").arg(a.typeName(), opText(at.op), b->typeName())
                         : QStringLiteral("%1 %2").arg(opText(at.op), a.typeName());
  fail(Kind::TypeMismatch, QStringLiteral("Niezgodność typów we wzorze: ") + what, at);
}

// A float result: infinities and NaN are faults of their own kind.
Value checkedFloat(double d, const ExprNode& at) {
  if (std::isnan(d)) fail(Kind::InvalidOperation, QStringLiteral("Nieprawidłowa operacja zmiennoprzecinkowa"), at);
  if (std::isinf(d)) fail(Kind::Overflow, QStringLiteral("Przekroczenie zakresu liczby"), at);
  return Value::floating(d);
}

// Walks the tree once per run; result keeps the value of the last Assign executed, and the
// resolver is held by reference, so an Evaluator must not outlive the Resolver it was given.
class Evaluator {
 public:
  explicit Evaluator(const Resolver& r) : resolver_(r) {}
  Value result;

  // Blocks run their statements in order; an If whose condition is not Boolean fails at the
  // condition's place, and a missing then or else part simply does nothing.
  void exec(const StmtNode& s) {
    switch (s.kind) {
      case StmtNode::Kind::Assign: result = eval(*s.expr); return;
      case StmtNode::Kind::Block:
        for (const auto& b : s.body) exec(*b);
        return;
      case StmtNode::Kind::If: {
        const Value c = eval(*s.expr);
        if (!c.isBoolean())
          fail(Kind::TypeMismatch,
               QStringLiteral("Warunek instrukcji if nie jest wartością logiczną (%1)").arg(c.typeName()), *s.expr);
        if (c.asBoolean()) {
          if (s.thenPart) exec(*s.thenPart);
        } else if (s.elsePart) {
          exec(*s.elsePart);
        }
        return;
      }
    }
  }

  // Call arguments are all evaluated left to right before the call; POWER is handled here, so the
  // resolver is never asked for it. The unary operand is evaluated outside guarded, so exceptions
  // raised while evaluating it keep their own place.
  Value eval(const ExprNode& e) {
    switch (e.kind) {
      case ExprNode::Kind::Literal: return e.literal;
      case ExprNode::Kind::Name: return resolve(e, {});
      case ExprNode::Kind::Call: {
        std::vector<Value> args;
        args.reserve(e.args.size());
        for (const auto& a : e.args) args.push_back(eval(*a));
        if (e.name == QLatin1String("POWER")) return power(e, args);
        return resolve(e, args);
      }
      case ExprNode::Kind::Unary: {
        const Value v = eval(*e.args[0]);
        return guarded(e, [&] { return unary(e, v); });
      }
      case ExprNode::Kind::Binary: return binary(e);
    }
    return {};
  }

 private:
  // Names are resolved with an empty argument list; a missing resolver or a nullopt answer becomes
  // UnknownName, quoting the name as written.
  Value resolve(const ExprNode& e, const std::vector<Value>& args) {
    std::optional<Value> v = resolver_ ? resolver_(e.name, args) : std::nullopt;
    if (!v) fail(Kind::UnknownName, QStringLiteral("Nieznana nazwa we wzorze: %1").arg(e.written), e);
    return std::move(*v);
  }

  // x to the power y, both in single precision as the formulas were written for.
  Value power(const ExprNode& e, const std::vector<Value>& args) {
    if (args.size() != 2)
      fail(Kind::TypeMismatch, QStringLiteral("POWER wymaga dwóch argumentów, podano %1").arg(args.size()), e);
    if (args[0].isNull() || args[1].isNull()) return Value::null();
    if (!args[0].isNumber() || !args[1].isNumber())
      fail(Kind::TypeMismatch,
           QStringLiteral("Niezgodność typów we wzorze: POWER(%1, %2)").arg(args[0].typeName(), args[1].typeName()), e);
    const float x = float(args[0].toDouble());
    const float y = float(args[1].toDouble());
    if (x == 0.0f && y < 0.0f) fail(Kind::DivisionByZero, QStringLiteral("Dzielenie przez zero"), e);
    return checkedFloat(double(std::pow(x, y)), e);
  }

  Value unary(const ExprNode& e, const Value& v) {
    if (v.isNull()) return v;
    switch (e.op) {
      case Op::Not:
        if (!v.isBoolean()) mismatch(e, v);
        return Value::boolean(!v.asBoolean());
      case Op::Pos:
        if (!v.isNumber()) mismatch(e, v);
        return v;
      case Op::Neg:
        switch (v.type()) {
          case T::Integer:
            // The smallest qint64 has no positive counterpart, so negating it cannot be
            // represented.
            if (v.asInteger() == std::numeric_limits<qint64>::min())
              fail(Kind::Overflow, QStringLiteral("Przekroczenie zakresu liczby"), e);
            return Value::integer(-v.asInteger());
          case T::Currency: return Value::currency(-v.asCurrency());
          case T::Float: return Value::floating(-v.asFloat());
          default: mismatch(e, v);
        }
      // Any other operator reaches the mismatch below.
      default: break;
    }
    mismatch(e, v);
  }

  // An operation of the interpreter itself: what the amount arithmetic throws becomes an error
  // of the formula at the operator's place (a resolver's own errors are not touched).
  template <class Op>
  Value guarded(const ExprNode& e, Op op) {
    try {
      return op();
    } catch (const ScriptError&) {
      throw;
    } catch (const std::overflow_error&) {
      fail(Kind::Overflow, QStringLiteral("Przekroczenie zakresu liczby"), e);
    } catch (const std::range_error&) {
      fail(Kind::Overflow, QStringLiteral("Przekroczenie zakresu liczby"), e);
    } catch (const std::domain_error&) {
      fail(Kind::DivisionByZero, QStringLiteral("Dzielenie przez zero"), e);
    }
  }

  Value binary(const ExprNode& e) {
    // and and or are diverted before either side is evaluated so that logical can skip the right
    // side.
    if (e.op == Op::And || e.op == Op::Or) return logical(e);
    const Value a = eval(*e.args[0]);
    const Value b = eval(*e.args[1]);
    return guarded(e, [&] { return operate(e, a, b); });
  }

  Value operate(const ExprNode& e, const Value& a, const Value& b) {
    // Null on either side gives null even for comparisons, so a comparison with null is neither
    // true nor false.
    if (a.isNull() || b.isNull()) return Value::null();
    switch (e.op) {
      case Op::Add:
        // Only two texts concatenate; any other Add falls through to number arithmetic, where text
        // with a number is a mismatch.
        if (a.isText() && b.isText()) return Value::text(a.asText() + b.asText());
        [[fallthrough]];
      case Op::Sub:
      case Op::Mul: return arithmetic(e, a, b);
      case Op::Div: return divide(e, a, b);
      default: return Value::boolean(compare(e, a, b));
    }
  }

  // and, or: Booleans, evaluated left to right and stopping once the answer is known.
  Value logical(const ExprNode& e) {
    const Value a = eval(*e.args[0]);
    if (!a.isNull() && !a.isBoolean()) mismatch(e, a);
    if (a.isBoolean() && a.asBoolean() == (e.op == Op::Or)) return a;
    const Value b = eval(*e.args[1]);
    if (!b.isNull() && !b.isBoolean()) mismatch(e, a, &b);
    if (a.isNull() || b.isNull()) return Value::null();
    return b;
  }

  // Any Float operand moves the whole operation to double; two integers use the overflow-checking
  // builtins, so 9223372036854775807 + 1 fails as Overflow; every remaining pair involves an
  // amount.
  Value arithmetic(const ExprNode& e, const Value& a, const Value& b) {
    if (!a.isNumber() || !b.isNumber()) mismatch(e, a, &b);
    if (a.type() == T::Float || b.type() == T::Float) {
      const double x = a.toDouble(), y = b.toDouble();
      return checkedFloat(e.op == Op::Add ? x + y : e.op == Op::Sub ? x - y : x * y, e);
    }
    if (a.type() == T::Integer && b.type() == T::Integer) {
      qint64 r = 0;
      const bool over = e.op == Op::Add   ? __builtin_add_overflow(a.asInteger(), b.asInteger(), &r)
                        : e.op == Op::Sub ? __builtin_sub_overflow(a.asInteger(), b.asInteger(), &r)
                                          : __builtin_mul_overflow(a.asInteger(), b.asInteger(), &r);
      if (over) fail(Kind::Overflow, QStringLiteral("Przekroczenie zakresu liczby"), e);
      return Value::integer(r);
    }
    // an amount with an amount or an integer: exact
    if (e.op == Op::Add) return Value::currency(a.toCurrency() + b.toCurrency());
    if (e.op == Op::Sub) return Value::currency(a.toCurrency() - b.toCurrency());
    // The integer is widened to std::int64_t before multiplying with the amount.
    if (b.type() == T::Integer) return Value::currency(a.asCurrency() * std::int64_t(b.asInteger()));
    if (a.type() == T::Integer) return Value::currency(b.asCurrency() * std::int64_t(a.asInteger()));
    return Value::currency(a.asCurrency() * b.asCurrency());
  }

  // Division always goes through double, even for integers or amounts: 7 / 2 gives the Float 3.5.
  // Dividing by zero is InvalidOperation for 0 or NaN on the left and DivisionByZero for anything
  // else, negative numbers included.
  Value divide(const ExprNode& e, const Value& a, const Value& b) {
    if (!a.isNumber() || !b.isNumber()) mismatch(e, a, &b);
    const double x = a.toDouble(), y = b.toDouble();
    if (y == 0) {
      if (x == 0 || std::isnan(x))
        fail(Kind::InvalidOperation, QStringLiteral("Nieprawidłowa operacja zmiennoprzecinkowa"), e);
      fail(Kind::DivisionByZero, QStringLiteral("Dzielenie przez zero"), e);
    }
    return checkedFloat(x / y, e);
  }

  bool compare(const ExprNode& e, const Value& a, const Value& b) {
    int c = 0;
    if (a.isNumber() && b.isNumber()) {
      if (a.type() == T::Float || b.type() == T::Float) {
        const double x = a.toDouble(), y = b.toDouble();
        c = x < y ? -1 : x > y ? 1 : 0;
      } else if (a.type() == T::Integer && b.type() == T::Integer) {
        c = a.asInteger() < b.asInteger() ? -1 : a.asInteger() > b.asInteger() ? 1 : 0;
      } else {
        // an integer with an amount: exactly, whatever the integer's size
        const auto scaled = [](const Value& v) {
          return v.type() == T::Integer ? __int128(v.asInteger()) * Currency::Scale : __int128(v.asCurrency().raw());
        };
        const __int128 x = scaled(a), y = scaled(b);
        c = x < y ? -1 : x > y ? 1 : 0;
      }
    } else if (a.isText() && b.isText()) {
      // QString::compare here is case-sensitive and works on UTF-16 code units.
      c = a.asText().compare(b.asText());
    } else if (a.isBoolean() && b.isBoolean()) {
      // false orders before true.
      c = int(a.asBoolean()) - int(b.asBoolean());
    } else {
      mismatch(e, a, &b);
    }
    switch (e.op) {
      case Op::Eq: return c == 0;
      case Op::Ne: return c != 0;
      case Op::Lt: return c < 0;
      case Op::Gt: return c > 0;
      case Op::Le: return c <= 0;
      case Op::Ge: return c >= 0;
      default: return false;
    }
  }

  const Resolver& resolver_;
};

}  // namespace

Program::Program() = default;
Program::~Program() = default;

// If parsing throws, the partly filled Program is released by the shared_ptr and nothing is
// returned.
std::shared_ptr<const Program> Program::compile(const QString& text) {
  std::shared_ptr<Program> p(new Program());
  p->source_ = text;
  Parser(text).parseInto(*p);
  return p;
}

// An expression takes precedence over a block; with neither, the default Value is returned. On any
// exception the last assigned value is copied out before rethrowing, so a caller can see partial
// progress.
Value Program::run(const Resolver& resolver, Value* resultOnError) const {
  Evaluator ev(resolver);
  try {
    if (expr_) return ev.eval(*expr_);
    if (block_) ev.exec(*block_);
    return ev.result;
  } catch (...) {
    if (resultOnError) *resultOnError = ev.result;
    throw;
  }
}

// A cached failure is rethrown as a fresh copy, so failing text is not parsed again. When the
// cache reaches capacity_ it is emptied completely rather than dropping one entry. Only
// ScriptError is cached; other exceptions from compiling leave no entry.
std::shared_ptr<const Program> ProgramCache::compile(const QString& text) {
  const auto it = entries_.constFind(text);
  if (it != entries_.constEnd()) {
    if (it->error) throw *it->error;
    return it->program;
  }
  if (entries_.size() >= capacity_) entries_.clear();
  Entry e;
  try {
    e.program = Program::compile(text);
  } catch (const ScriptError& err) {
    e.error = err;
  }
  entries_.insert(text, e);
  if (e.error) throw *e.error;
  return e.program;
}

}  // namespace script
