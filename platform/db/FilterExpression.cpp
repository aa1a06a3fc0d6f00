/*
 * Turns a filter text into a tree of nodes, then evaluates that tree against the current field
 * values. tokenize splits the text, and Parser builds the tree by recursive descent: OR binds
 * loosest, then AND, with NOT and brackets tightest. Each literal compared with a field is
 * converted to the field's type once, while parsing. evaluate then only reads field values and
 * compares. Every error goes through fail as a DbError, so the constructor either gives a whole
 * tree or throws.
 */
#include "platform/db/FilterExpression.h"

#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/RowStore.h"

namespace db {

namespace {

enum class Tok { End, Ident, Text, Number, Op, LParen, RParen, And, Or, Not, Null };

struct Token {
  Tok kind = Tok::End;
  QString text;
};

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

// Names the whole filter text and the reason in one DbError; being noreturn, callers need no code
// after it.
[[noreturn]] void fail(const QString& text, const QString& why) {
  throw DbError(QStringLiteral("Błędne wyrażenie filtru \"%1\": %2").arg(text, why));
}

// The vector always ends with an End token. The parser meets it before reading past the end, so a
// missing operator or operand fails instead of overrunning.
std::vector<Token> tokenize(const QString& s) {
  std::vector<Token> out;
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    if (c == u'(' || c == u')') {
      out.push_back({c == u'(' ? Tok::LParen : Tok::RParen, QString(c)});
      ++i;
      continue;
    }
    // Either quote character opens a text, and the same character doubled inside it stands for
    // one, so 'it''s' gives it's; the other quote character is taken literally.
    if (c == u'\'' || c == u'"') {
      QString t;
      ++i;
      bool closed = false;
      while (i < n) {
        if (s[i] == c) {
          if (i + 1 < n && s[i + 1] == c) {
            t += c;
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        t += s[i++];
      }
      if (!closed) fail(s, QStringLiteral("niezamknięty tekst"));
      out.push_back({Tok::Text, t});
      continue;
    }
    // A bracketed name runs to the first ']' and is trimmed, so "[ Nazwa pola ]" resolves as
    // "Nazwa pola"; brackets cannot nest.
    if (c == u'[') {
      const qsizetype end = s.indexOf(u']', i + 1);
      if (end < 0) fail(s, QStringLiteral("niezamknięty nawias ["));
      out.push_back({Tok::Ident, s.mid(i + 1, end - i - 1).trimmed()});
      i = end + 1;
      continue;
    }
    if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
      QString op(c);
      // Takes a second character only for <=, >=, ==, !=, <> and the like. "==" becomes a token
      // here, but comparison() rejects it as an unknown operator.
      if (i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>'))) op += s[i + 1];
      if (op == u"!") fail(s, QStringLiteral("nieznany operator !"));
      out.push_back({Tok::Op, op});
      i += op.size();
      continue;
    }
    // A sign counts only when a digit follows it directly, so A>-5 yields the Number "-5". Digits
    // and dots are taken greedily, so "1.2.3" is one token, which operand() later rejects.
    if (c.isDigit() || ((c == u'-' || c == u'+') && i + 1 < n && s[i + 1].isDigit())) {
      qsizetype j = i + 1;
      while (j < n && (s[j].isDigit() || s[j] == u'.')) ++j;
      out.push_back({Tok::Number, s.mid(i, j - i)});
      i = j;
      continue;
    }
    // After the first character, words may hold letters, digits, '_' and '$'. AND, OR, NOT and
    // NULL are keywords in any case; every other word is a field name.
    if (c.isLetter() || c == u'_') {
      qsizetype j = i + 1;
      while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'$')) ++j;
      const QString w = s.mid(i, j - i);
      const QString u = w.toUpper();
      Tok k = Tok::Ident;
      if (u == u"AND") k = Tok::And;
      else if (u == u"OR") k = Tok::Or;
      else if (u == u"NOT") k = Tok::Not;
      else if (u == u"NULL") k = Tok::Null;
      out.push_back({k, w});
      i = j;
      continue;
    }
    fail(s, QStringLiteral("nieoczekiwany znak '%1'").arg(c));
  }
  out.push_back({Tok::End, {}});
  return out;
}

}  // namespace

// One side of a comparison: a field, a literal, or the NULL keyword. numeric marks a number
// literal and matters only when both sides are literals.
struct Operand {
  Field* field = nullptr;
  QVariant literal;  // canonical for the field on the other side, when there is one
  bool isNull = false;
  bool numeric = false;
};

// And and Or use both children, Not uses only a, and Cmp uses op with left and right.
struct FilterExpression::Node {
  enum Kind { And, Or, Not, Cmp } kind = Cmp;
  std::unique_ptr<Node> a, b;
  Op op = Op::Eq;
  Operand left, right;

  bool eval() const {
    switch (kind) {
      // C++ short-circuiting skips the right subtree whenever the left one already decides the
      // result.
      case And: return a->eval() && b->eval();
      case Or: return a->eval() || b->eval();
      case Not: return !a->eval();
      case Cmp: return compare();
    }
    return false;
  }

  bool compare() const {
    // Field values are read at each evaluation, so one tree serves every record in turn.
    const QVariant lv = left.field ? left.field->value() : left.literal;
    const QVariant rv = right.field ? right.field->value() : right.literal;
    const bool ln = left.isNull || lv.isNull() || !lv.isValid();
    const bool rn = right.isNull || rv.isNull() || !rv.isValid();
    // Only = and <> mean anything against the NULL keyword: X = NULL is true when X is null, and
    // NULL = NULL is true. NULL < X is always false.
    if (left.isNull || right.isNull) {
      const bool otherNull = left.isNull ? rn : ln;
      if (op == Op::Eq) return otherNull;
      if (op == Op::Ne) return !otherNull;
      return false;
    }
    // Any other comparison with a null side is false, <> included; X <> 'a' is false when X is
    // null.
    if (ln || rn) return false;
    int c;
    // With two fields, the right value is converted to the left field's type. If it cannot be
    // converted, for example an Integer field against text 'abc', the comparison is just false
    // rather than an error.
    if (left.field && right.field) {
      bool ok = false;
      const QVariant r = convertValue(left.field->type(), rv, &ok);
      if (!ok) return false;
      c = compareValues(left.field->type(), lv, r, false);
    } else if (left.field) {
      // The literal on the other side was already converted to this field's type by bind, so both
      // values are canonical.
      c = compareValues(left.field->type(), lv, rv, false);
    } else if (right.field) {
      c = compareValues(right.field->type(), lv, rv, false);
    } else if (left.numeric && right.numeric) {
      // Two number literals compare as doubles, so 2 = 2.0 is true.
      c = compareValues(FieldType::Float, lv.toDouble(), rv.toDouble(), false);
    } else {
      // Every other pair of literals compares as text, so 10 = '10' is true and '10' < '9' is
      // true.
      c = compareText(lv.toString(), rv.toString(), false);
    }
    switch (op) {
      case Op::Eq: return c == 0;
      case Op::Ne: return c != 0;
      case Op::Lt: return c < 0;
      case Op::Le: return c <= 0;
      case Op::Gt: return c > 0;
      case Op::Ge: return c >= 0;
    }
    return false;
  }
};

namespace {

// One function per precedence level, each calling the next tighter one, so A OR B AND C parses as
// A OR (B AND C).
class Parser {
 public:
  Parser(const QString& text, const std::function<Field*(const QString&)>& resolve)
      : text_(text), toks_(tokenize(text)), resolve_(resolve) {}

  std::unique_ptr<FilterExpression::Node> parse() {
    auto n = orExpr();
    // Tokens left over after a full expression, as in "A = 1 B", are an error rather than being
    // ignored.
    if (peek().kind != Tok::End) fail(text_, QStringLiteral("nadmiarowy tekst \"%1\"").arg(peek().text));
    return n;
  }

 private:
  using NodeP = std::unique_ptr<FilterExpression::Node>;
  const Token& peek() const { return toks_[pos_]; }
  Token take() { return toks_[pos_++]; }

  NodeP binary(FilterExpression::Node::Kind k, NodeP a, NodeP b) {
    auto n = std::make_unique<FilterExpression::Node>();
    n->kind = k;
    n->a = std::move(a);
    n->b = std::move(b);
    return n;
  }
  NodeP orExpr() {
    NodeP n = andExpr();
    // The loop makes the operators left-associative: A OR B OR C becomes (A OR B) OR C.
    while (peek().kind == Tok::Or) {
      take();
      n = binary(FilterExpression::Node::Or, std::move(n), andExpr());
    }
    return n;
  }
  NodeP andExpr() {
    NodeP n = notExpr();
    while (peek().kind == Tok::And) {
      take();
      n = binary(FilterExpression::Node::And, std::move(n), notExpr());
    }
    return n;
  }
  NodeP notExpr() {
    if (peek().kind == Tok::Not) {
      take();
      // NOT recurses into notExpr, so NOT NOT A works, and NOT A = 1 means NOT (A = 1).
      return binary(FilterExpression::Node::Not, notExpr(), nullptr);
    }
    if (peek().kind == Tok::LParen) {
      take();
      NodeP n = orExpr();
      // The closing token is consumed even when it is wrong, but fail throws at once.
      if (take().kind != Tok::RParen) fail(text_, QStringLiteral("brak nawiasu zamykającego"));
      return n;
    }
    return comparison();
  }
  Operand operand() {
    const Token t = take();
    Operand o;
    switch (t.kind) {
      case Tok::Ident:
        o.field = resolve_(t.text);
        if (!o.field) fail(text_, QStringLiteral("nie ma pola \"%1\"").arg(t.text));
        break;
      case Tok::Text: o.literal = t.text; break;
      case Tok::Number: {
        bool ok = false;
        const double d = t.text.toDouble(&ok);
        if (!ok) fail(text_, QStringLiteral("błędna liczba %1").arg(t.text));
        o.literal = t.text.contains(u'.') ? QVariant(d) : QVariant(t.text.toLongLong());
        o.numeric = true;
        break;
      }
      case Tok::Null: o.isNull = true; break;
      default: fail(text_, QStringLiteral("oczekiwano pola lub wartości"));
    }
    return o;
  }
  // Converts a literal to the type of the field facing it, so a literal that can never match fails
  // while parsing. Against an Integer field, '12' becomes int 12 and 'abc' throws. Field operands,
  // NULL and comparisons with no field are left alone.
  void bind(Operand& literal, const Field* f) {
    if (literal.field || literal.isNull || !f) return;
    bool ok = false;
    literal.literal = convertValue(f->type(), literal.literal, &ok);
    if (!ok) fail(text_, QStringLiteral("wartość nie pasuje do pola \"%1\"").arg(f->name()));
  }
  NodeP comparison() {
    auto n = std::make_unique<FilterExpression::Node>();
    n->left = operand();
    const Token t = take();
    if (t.kind != Tok::Op) fail(text_, QStringLiteral("oczekiwano operatora porównania"));
    if (t.text == u"=") n->op = Op::Eq;
    else if (t.text == u"<>" || t.text == u"!=") n->op = Op::Ne;
    else if (t.text == u"<") n->op = Op::Lt;
    else if (t.text == u"<=") n->op = Op::Le;
    else if (t.text == u">") n->op = Op::Gt;
    else if (t.text == u">=") n->op = Op::Ge;
    else fail(text_, QStringLiteral("nieznany operator %1").arg(t.text));
    n->right = operand();
    // Binding both ways lets the field stand on either side: 5 < A and A > 5 convert the same
    // literal.
    bind(n->right, n->left.field);
    bind(n->left, n->right.field);
    return n;
  }

  QString text_;
  std::vector<Token> toks_;
  size_t pos_ = 0;
  // Held by reference: the Parser lives only inside the constructor call, so the caller's function
  // outlives it.
  const std::function<Field*(const QString&)>& resolve_;
};

}  // namespace

FilterExpression::FilterExpression(const QString& text, const std::function<Field*(const QString&)>& resolve) {
  // An empty or blank text leaves root_ null, so evaluate accepts every record.
  if (text.trimmed().isEmpty()) return;
  root_ = Parser(text, resolve).parse();
}

FilterExpression::~FilterExpression() = default;

bool FilterExpression::evaluate() const { return !root_ || root_->eval(); }

}  // namespace db
