/*
 * Parses report-template expressions into trees of shared ExprNode objects and evaluates them.
 * Parser is a recursive-descent parser over a small lexer. Precedence runs from loosest to
 * tightest: or, and, not, a single comparison, + and -, then * / div mod, then unary sign, then
 * primaries. evaluateNode walks the tree and asks the EvalContext for fields, variables, specials,
 * aggregates and user functions, falling back to the built-in function table. TextTemplate::parse
 * splits template text into literal pieces and bracketed expressions, each parsed through
 * Expression::parse.
 */
#include "platform/report/Expression.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "platform/report/ReportError.h"
#include "platform/report/Value.h"

namespace report {
namespace {

using NodePtr = std::shared_ptr<ExprNode>;

// pos is the index where the token starts, used for error positions. End has empty text and is
// returned at end of input. DqString is kept apart from String because double-quoted text is
// accepted only as a field name after "dataset.".
struct Token {
  enum Type { End, Number, String, DqString, Ident, Sym } type = End;
  QString text;
  qsizetype pos = 0;
};

// QChar::isLetter accepts any Unicode letter, so names may contain Polish letters.
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

class Parser {
 public:
  explicit Parser(const QString& text) : s_(text) {}

  NodePtr parseAll() {
    NodePtr n = parseOr();
    const Token t = peek();
    if (t.type != Token::End) fail(QStringLiteral("nieoczekiwane „%1”").arg(t.text), t.pos);
    return n;
  }

 private:
  // The message carries the whole expression and a 1-based position, so an error at index 4
  // reports character 5.
  [[noreturn]] void fail(const QString& what, qsizetype pos) const {
    throw ReportError(QStringLiteral("Błąd w wyrażeniu „%1” (znak %2): %3.").arg(s_).arg(pos + 1).arg(what));
  }

  void skipSpace() {
    while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
  }

  // Reads one token starting at pos_ and moves pos_ past it. peek() calls this and then rewinds,
  // so a lexing error is raised already when peeking.
  Token lex() {
    skipSpace();
    Token t;
    t.pos = pos_;
    if (pos_ >= s_.size()) return t;
    const QChar c = s_[pos_];
    // A number is digits, optionally followed by a dot and at least one digit, with no sign or
    // exponent. "3." lexes as Number "3" then Sym ".". A leading minus is handled by parseUnary.
    if (c.isDigit()) {
      qsizetype e = pos_;
      while (e < s_.size() && s_[e].isDigit()) ++e;
      if (e + 1 < s_.size() && s_[e] == u'.' && s_[e + 1].isDigit()) {
        ++e;
        while (e < s_.size() && s_[e].isDigit()) ++e;
      }
      t.type = Token::Number;
      t.text = s_.mid(pos_, e - pos_);
      pos_ = e;
      return t;
    }
    // Inside quotes the same quote doubled stands for one, so 'it''s' gives it's. An unclosed
    // quote is reported at the opening quote.
    if (c == u'\'' || c == u'"') {
      QString out;
      qsizetype i = pos_ + 1;
      for (;;) {
        if (i >= s_.size()) fail(QStringLiteral("niezamknięty cudzysłów"), pos_);
        if (s_[i] == c) {
          if (i + 1 < s_.size() && s_[i + 1] == c) {
            out += c;
            i += 2;
            continue;
          }
          break;
        }
        out += s_[i++];
      }
      t.type = c == u'\'' ? Token::String : Token::DqString;
      t.text = out;
      pos_ = i + 1;
      return t;
    }
    if (isIdentStart(c)) {
      qsizetype e = pos_;
      while (e < s_.size() && isIdentChar(s_[e])) ++e;
      // One trailing '#' joins the identifier, so PAGE# and LINE# lex as single names.
      if (e < s_.size() && s_[e] == u'#') ++e;
      t.type = Token::Ident;
      t.text = s_.mid(pos_, e - pos_);
      pos_ = e;
      return t;
    }
    // The two-character operators are tried before the single characters, so "<=" is not split
    // into "<" and "=".
    static const char* two[] = {"<>", "<=", ">="};
    for (const char* op : two) {
      if (s_.mid(pos_, 2) == QLatin1String(op)) {
        t.type = Token::Sym;
        t.text = QString::fromLatin1(op);
        pos_ += 2;
        return t;
      }
    }
    if (QStringLiteral("()[],.+-*/=<>").contains(c)) {
      t.type = Token::Sym;
      t.text = c;
      ++pos_;
      return t;
    }
    fail(QStringLiteral("nieznany znak „%1”").arg(c), pos_);
  }

  Token peek() {
    const qsizetype save = pos_;
    Token t = lex();
    pos_ = save;
    return t;
  }
  Token take() { return lex(); }
  // acceptSym and acceptWord consume a token only when it matches. Words compare
  // case-insensitively, so AND, And and and are the same operator.
  bool acceptSym(const char* sym) {
    const Token t = peek();
    if (t.type == Token::Sym && t.text == QLatin1String(sym)) {
      take();
      return true;
    }
    return false;
  }
  bool acceptWord(const char* word) {
    const Token t = peek();
    if (t.type == Token::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) {
      take();
      return true;
    }
    return false;
  }
  void expectSym(const char* sym) {
    const Token t = peek();
    if (!(t.type == Token::Sym && t.text == QLatin1String(sym)))
      fail(QStringLiteral("oczekiwano „%1”").arg(QLatin1String(sym)), t.pos);
    take();
  }

  static NodePtr make(ExprNode::Kind k) {
    auto n = std::make_shared<ExprNode>();
    n->kind = k;
    return n;
  }
  static NodePtr binary(ExprNode::Op op, NodePtr a, NodePtr b) {
    auto n = make(ExprNode::Kind::Binary);
    n->op = op;
    n->args = {std::move(a), std::move(b)};
    return n;
  }

  // Both or and and build left-nested trees: a or b or c becomes Or(Or(a,b),c). In evaluateNode
  // the right operand is evaluated only when the left does not decide the result.
  NodePtr parseOr() {
    NodePtr left = parseAnd();
    while (acceptWord("or")) {
      auto n = make(ExprNode::Kind::Or);
      n->args = {left, parseAnd()};
      left = n;
    }
    return left;
  }
  NodePtr parseAnd() {
    NodePtr left = parseNot();
    while (acceptWord("and")) {
      auto n = make(ExprNode::Kind::And);
      n->args = {left, parseNot()};
      left = n;
    }
    return left;
  }
  // not binds looser than comparison, so "not a = b" is Not(a = b). The recursion allows "not not
  // x".
  NodePtr parseNot() {
    if (acceptWord("not")) {
      auto n = make(ExprNode::Kind::Not);
      n->args = {parseNot()};
      return n;
    }
    return parseCompare();
  }
  // Only one comparison is parsed per level. In "a < b < c" the second "<" is left unread and
  // parseAll then fails on it, so chained comparisons need parentheses.
  NodePtr parseCompare() {
    NodePtr left = parseAdd();
    const Token t = peek();
    if (t.type == Token::Sym) {
      static const std::pair<const char*, ExprNode::Op> ops[] = {
          {"=", ExprNode::Op::Eq},  {"<>", ExprNode::Op::Ne}, {"<", ExprNode::Op::Lt},
          {"<=", ExprNode::Op::Le}, {">", ExprNode::Op::Gt},  {">=", ExprNode::Op::Ge}};
      for (const auto& [sym, op] : ops) {
        if (t.text == QLatin1String(sym)) {
          take();
          return binary(op, left, parseAdd());
        }
      }
    }
    return left;
  }
  NodePtr parseAdd() {
    NodePtr left = parseMul();
    for (;;) {
      if (acceptSym("+"))
        left = binary(ExprNode::Op::Add, left, parseMul());
      else if (acceptSym("-"))
        left = binary(ExprNode::Op::Sub, left, parseMul());
      else
        return left;
    }
  }
  // div and mod are words, not symbols. They share precedence with * and / and group to the left.
  NodePtr parseMul() {
    NodePtr left = parseUnary();
    for (;;) {
      if (acceptSym("*"))
        left = binary(ExprNode::Op::Mul, left, parseUnary());
      else if (acceptSym("/"))
        left = binary(ExprNode::Op::Div, left, parseUnary());
      else if (acceptWord("div"))
        left = binary(ExprNode::Op::IntDiv, left, parseUnary());
      else if (acceptWord("mod"))
        left = binary(ExprNode::Op::Mod, left, parseUnary());
      else
        return left;
    }
  }
  // Unary minus binds tighter than *, so -a*b is Negate(a)*b. Unary plus is dropped.
  NodePtr parseUnary() {
    if (acceptSym("-")) {
      auto n = make(ExprNode::Kind::Negate);
      n->args = {parseUnary()};
      return n;
    }
    if (acceptSym("+")) return parseUnary();
    return parsePrimary();
  }

  NodePtr parsePrimary() {
    const Token t = take();
    switch (t.type) {
      case Token::End:
        fail(QStringLiteral("niepełne wyrażenie"), t.pos);
      // A number with a dot becomes a double. Digits that overflow qlonglong fall back to double,
      // so 99999999999999999999 stays a number instead of failing.
      case Token::Number: {
        auto n = make(ExprNode::Kind::Literal);
        if (t.text.contains(u'.'))
          n->literal = t.text.toDouble();
        else {
          bool ok = false;
          const qlonglong v = t.text.toLongLong(&ok);
          n->literal = ok ? QVariant(v) : QVariant(t.text.toDouble());
        }
        return n;
      }
      case Token::String: {
        auto n = make(ExprNode::Kind::Literal);
        n->literal = t.text;
        return n;
      }
      // Double-quoted text is valid only as the field after "dataset.", which parseReference
      // handles.
      case Token::DqString:
        fail(QStringLiteral("tekst w cudzysłowie \" bez nazwy zbioru danych"), t.pos);
      case Token::Ident:
        return parseName(t);
      case Token::Sym:
        break;
    }
    // Parentheses and square brackets both group an expression.
    if (t.text == QLatin1String("(")) {
      NodePtr n = parseOr();
      expectSym(")");
      return n;
    }
    if (t.text == QLatin1String("[")) {
      NodePtr n = parseOr();
      expectSym("]");
      return n;
    }
    // After the reference, the closing '>' is read character by character instead of through the
    // lexer. In "<x>=5" the lexer would return ">=" and the bracket would not close. Reading one
    // character leaves "=5" for the comparison.
    if (t.text == QLatin1String("<")) {
      // <name> or <dataset."FIELD">
      const Token id = take();
      if (id.type != Token::Ident) fail(QStringLiteral("oczekiwano nazwy po „<”"), id.pos);
      NodePtr n = parseReference(id);
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != u'>') fail(QStringLiteral("oczekiwano „>”"), pos_);
      ++pos_;
      return n;
    }
    fail(QStringLiteral("nieoczekiwane „%1”").arg(t.text), t.pos);
  }

  // Resolution order is dataset.field first (the field may be an identifier or double-quoted, e.g.
  // orders."NET AMOUNT"), then TRUE, FALSE and NULL, then the special names, and otherwise a
  // variable. Only the keyword checks ignore case. NULL becomes a Literal holding a null QVariant.
  NodePtr parseReference(const Token& id) {
    if (peek().type == Token::Sym && peek().text == QLatin1String(".")) {
      take();
      const Token f = take();
      if (f.type != Token::DqString && f.type != Token::Ident)
        fail(QStringLiteral("oczekiwano nazwy pola po „%1.”").arg(id.text), f.pos);
      auto n = make(ExprNode::Kind::Field);
      n->name = id.text;
      n->field = f.text;
      return n;
    }
    const QString up = id.text.toUpper();
    if (up == QLatin1String("TRUE") || up == QLatin1String("FALSE")) {
      auto n = make(ExprNode::Kind::Literal);
      n->literal = up == QLatin1String("TRUE");
      return n;
    }
    if (up == QLatin1String("NULL")) return make(ExprNode::Kind::Literal);
    static const std::pair<const char*, Special> specials[] = {
        {"PAGE", Special::Page},   {"PAGE#", Special::Page}, {"TOTALPAGES", Special::TotalPages},
        {"TOTALPAGES#", Special::TotalPages}, {"LINE", Special::Line}, {"LINE#", Special::Line},
        {"DATE", Special::Date},   {"TIME", Special::Time},  {"NOW", Special::Now}};
    for (const auto& [name, sp] : specials) {
      if (up == QLatin1String(name)) {
        auto n = make(ExprNode::Kind::Special);
        n->special = sp;
        return n;
      }
    }
    // An unknown name ending in '#' is an error rather than a variable.
    if (id.text.endsWith(u'#')) fail(QStringLiteral("nieznana nazwa „%1”").arg(id.text), id.pos);
    auto n = make(ExprNode::Kind::Variable);
    n->name = id.text;
    return n;
  }

  // A name followed by "(" is a call, otherwise a reference. Aggregates are recognised before the
  // arguments are read because their second argument is a band name, not an expression.
  NodePtr parseName(const Token& id) {
    const Token next = peek();
    if (!(next.type == Token::Sym && next.text == QLatin1String("("))) return parseReference(id);
    take();
    const QString up = id.text.toUpper();
    static const std::pair<const char*, AggFunc> aggs[] = {{"SUM", AggFunc::Sum},
                                                           {"COUNT", AggFunc::Count},
                                                           {"MIN", AggFunc::Min},
                                                           {"MAX", AggFunc::Max},
                                                           {"AVG", AggFunc::Avg}};
    for (const auto& [name, fn] : aggs) {
      if (up == QLatin1String(name)) return parseAggregate(fn, id);
    }
    std::vector<std::shared_ptr<const ExprNode>> args;
    if (!acceptSym(")")) {
      do {
        args.push_back(parseOr());
      } while (acceptSym(","));
      expectSym(")");
    }
    // IIF gets its own node kind so that evaluateNode evaluates only the chosen branch.
    if (up == QLatin1String("IIF")) {
      if (args.size() != 3) fail(QStringLiteral("IIF wymaga trzech argumentów"), id.pos);
      auto n = make(ExprNode::Kind::Iif);
      n->args = std::move(args);
      return n;
    }
    // Date(), Time() and Now() with empty parentheses become the same specials as the bare names.
    // With arguments, or for any other name, a Call node is built.
    if (args.empty()) {
      // Date(), Now() and the like
      NodePtr ref = parseReferenceNoArgs(id);
      if (ref) return ref;
    }
    auto n = make(ExprNode::Kind::Call);
    n->name = id.text;
    n->args = std::move(args);
    return n;
  }

  NodePtr parseReferenceNoArgs(const Token& id) {
    const QString up = id.text.toUpper();
    if (up == QLatin1String("DATE") || up == QLatin1String("TIME") || up == QLatin1String("NOW"))
      return parseReference(id);
    return nullptr;
  }

  // Accepted forms are COUNT(), COUNT(band) and COUNT(band, flags); other functions take FN(expr),
  // FN(expr, band) or FN(expr, band, flags). For example SUM(<x>, MasterData1, 1) gives args [x],
  // name MasterData1 and aggFlags 1.
  NodePtr parseAggregate(AggFunc fn, const Token& id) {
    auto n = make(ExprNode::Kind::Aggregate);
    n->agg = fn;
    if (fn != AggFunc::Count) {
      n->args = {parseOr()};
    } else if (peek().type == Token::Sym && peek().text == QLatin1String(")")) {
      take();
      return n;
    }
    if (fn != AggFunc::Count && !acceptSym(",")) {
      expectSym(")");
      return n;
    }
    const Token band = take();
    if (band.type != Token::Ident) fail(QStringLiteral("oczekiwano nazwy pasma danych w %1").arg(id.text), band.pos);
    n->name = band.text;
    if (acceptSym(",")) {
      const Token flags = take();
      if (flags.type != Token::Number) fail(QStringLiteral("oczekiwano liczby opcji w %1").arg(id.text), flags.pos);
      n->aggFlags = flags.text.toInt();
    }
    expectSym(")");
    return n;
  }

  // A reference to the text, so the string must outlive the parser. Expression::parse passes its
  // own text_.
  const QString& s_;
  qsizetype pos_ = 0;
};

// Turns the sign of value::compare into a boolean. Non-comparison ops reach default and give null.
QVariant compareOp(ExprNode::Op op, const QVariant& a, const QVariant& b) {
  const int c = value::compare(a, b);
  switch (op) {
    case ExprNode::Op::Eq:
      return c == 0;
    case ExprNode::Op::Ne:
      return c != 0;
    case ExprNode::Op::Lt:
      return c < 0;
    case ExprNode::Op::Le:
      return c <= 0;
    case ExprNode::Op::Gt:
      return c > 0;
    case ExprNode::Op::Ge:
      return c >= 0;
    default:
      return {};
  }
}

// An argument index past the end reads as empty text.
QString argText(const QVariantList& a, int i) {
  return i < a.size() ? plainText(a[i]) : QString();
}

[[noreturn]] void badArgs(const QString& name) {
  throw ReportError(QStringLiteral("Nieprawidłowe argumenty funkcji %1.").arg(name));
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Null stays null and integers pass
// through. Currency goes through Currency::toScaled(0).
QVariant roundHalfAway(const QVariant& v) {
  if (value::isNull(v)) return {};
  if (value::isInteger(v)) return v.toLongLong();
  if (value::isCurrency(v)) return qlonglong(v.value<Currency>().toScaled(0));
  const double d = value::toDouble(v);
  return qlonglong(d < 0 ? -std::floor(-d + 0.5) : std::floor(d + 0.5));
}

// Text is read by its first ten characters as an ISO date. Anything unreadable, and other types,
// give an invalid QDate that callers test with isValid.
QDate dateOf(const QVariant& v) {
  if (v.metaType().id() == QMetaType::QDate) return v.toDate();
  if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
  if (value::isText(v)) return QDate::fromString(v.toString().left(10), Qt::ISODate);
  return {};
}

// Names match case-insensitively. An unknown name gives nullopt so the caller can report it, while
// a wrong argument count throws through need. evaluateNode tries user functions first, so a user
// function of the same name wins.
std::optional<QVariant> builtin(const QString& name, const QVariantList& a) {
  const QString up = name.toUpper();
  const auto need = [&](int n) {
    if (a.size() != n) badArgs(name);
  };
  // The format comes first, then the value: FormatFloat('0.00', x).
  if (up == QLatin1String("FORMATFLOAT")) {
    need(2);
    return formatNumber(a[1], plainText(a[0]));
  }
  if (up == QLatin1String("FORMATDATETIME")) {
    need(2);
    return formatDateTime(plainText(a[0]), a[1]);
  }
  if (up == QLatin1String("DATETOSTR")) {
    need(1);
    const QDate d = dateOf(a[0]);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
  }
  if (up == QLatin1String("A_DATETOSTR")) {
    need(1);
    return dateInWords(dateOf(a[0]));
  }
  if (up == QLatin1String("INTTOSTR")) {
    need(1);
    return plainText(roundHalfAway(a[0]));
  }
  if (up == QLatin1String("FLOATTOSTR")) {
    need(1);
    return plainText(a[0]);
  }
  if (up == QLatin1String("STRTOINT")) {
    need(1);
    bool ok = false;
    const qlonglong v = plainText(a[0]).trimmed().toLongLong(&ok);
    if (!ok) throw ReportError(QStringLiteral("„%1” nie jest liczbą całkowitą.").arg(plainText(a[0])));
    return v;
  }
  if (up == QLatin1String("STRTOFLOAT")) {
    need(1);
    const auto c = Currency::parse(plainText(a[0]));
    if (!c) throw ReportError(QStringLiteral("„%1” nie jest liczbą.").arg(plainText(a[0])));
    return c->toDouble();
  }
  if (up == QLatin1String("COPY")) {
    need(3);
    const QString t = argText(a, 0);
    // Positions are 1-based. A start below 1 is clamped to 1 and a negative count to 0, so
    // Copy('abcdef', 2, 3) gives 'bcd'.
    const qlonglong from = std::max<qlonglong>(1, a[1].toLongLong());
    const qlonglong count = std::max<qlonglong>(0, a[2].toLongLong());
    return t.mid(from - 1, count);
  }
  if (up == QLatin1String("LENGTH")) {
    need(1);
    return qlonglong(argText(a, 0).size());
  }
  if (up == QLatin1String("POS")) {
    need(2);
    // POS(sub, text) is 1-based. A miss gives 0 because indexOf returns -1.
    return qlonglong(argText(a, 1).indexOf(argText(a, 0)) + 1);
  }
  if (up == QLatin1String("TRIM")) {
    need(1);
    return argText(a, 0).trimmed();
  }
  if (up == QLatin1String("UPPERCASE")) {
    need(1);
    return argText(a, 0).toUpper();
  }
  if (up == QLatin1String("LOWERCASE")) {
    need(1);
    return argText(a, 0).toLower();
  }
  if (up == QLatin1String("ROUND")) {
    need(1);
    return roundHalfAway(a[0]);
  }
  if (up == QLatin1String("TRUNC")) {
    need(1);
    if (value::isNull(a[0])) return {};
    // Integer division of the raw scaled amount truncates toward zero, matching std::trunc on the
    // double path for negative values.
    if (value::isCurrency(a[0])) return qlonglong(a[0].value<Currency>().raw() / Currency::Scale);
    return qlonglong(std::trunc(value::toDouble(a[0])));
  }
  if (up == QLatin1String("ABS")) {
    need(1);
    // The value is negated only when it compares below zero; zero and null pass value::compare
    // unchanged through this branch.
    return value::compare(a[0], 0) < 0 ? value::negate(a[0]) : a[0];
  }
  if (up == QLatin1String("YEAR") || up == QLatin1String("MONTH") || up == QLatin1String("DAY")) {
    need(1);
    const QDate d = dateOf(a[0]);
    if (!d.isValid()) return {};
    return qlonglong(up == QLatin1String("YEAR") ? d.year() : up == QLatin1String("MONTH") ? d.month() : d.day());
  }
  if (up == QLatin1String("ISNULL")) {
    need(1);
    return value::isNull(a[0]);
  }
  return std::nullopt;
}

}  // namespace

// Empty or whitespace-only text throws before parsing. The parser reads e.text_, the same string
// the returned Expression keeps for error messages.
Expression Expression::parse(const QString& text) {
  Expression e;
  e.text_ = text;
  if (text.trimmed().isEmpty()) throw ReportError(QStringLiteral("Puste wyrażenie w szablonie."));
  Parser p(e.text_);
  e.root_ = p.parseAll();
  return e;
}

// An expression without a root evaluates to null. std::overflow_error and std::domain_error thrown
// during evaluation become ReportErrors naming the expression text.
QVariant Expression::evaluate(EvalContext& ctx) const {
  if (!root_) return {};
  try {
    return evaluateNode(*root_, ctx);
  } catch (const std::overflow_error&) {
    throw ReportError(QStringLiteral("Przekroczenie zakresu kwoty w wyrażeniu „%1”.").arg(text_));
  } catch (const std::domain_error&) {
    throw ReportError(QStringLiteral("Dzielenie przez zero w wyrażeniu „%1”.").arg(text_));
  }
}

// Pre-order walk: each node is visited before its arguments, left to right.
void Expression::visit(const std::function<void(const ExprNode&)>& f) const {
  std::function<void(const ExprNode&)> walk = [&](const ExprNode& n) {
    f(n);
    for (const auto& a : n.args) walk(*a);
  };
  if (root_) walk(*root_);
}

// Binary evaluates both operands before the operator, unlike And, Or and Iif, which evaluate
// lazily.
QVariant evaluateNode(const ExprNode& n, EvalContext& ctx) {
  using K = ExprNode::Kind;
  switch (n.kind) {
    case K::Literal:
      return n.literal;
    case K::Field:
      return ctx.field(n);
    case K::Variable:
      return ctx.variable(n);
    case K::Special:
      return ctx.special(n.special);
    case K::Aggregate:
      return ctx.aggregate(n);
    case K::Negate:
      return value::negate(evaluateNode(*n.args[0], ctx));
    case K::Not:
      return !value::truthy(evaluateNode(*n.args[0], ctx));
    case K::And:
      return value::truthy(evaluateNode(*n.args[0], ctx)) && value::truthy(evaluateNode(*n.args[1], ctx));
    case K::Or:
      return value::truthy(evaluateNode(*n.args[0], ctx)) || value::truthy(evaluateNode(*n.args[1], ctx));
    case K::Iif:
      return value::truthy(evaluateNode(*n.args[0], ctx)) ? evaluateNode(*n.args[1], ctx)
                                                          : evaluateNode(*n.args[2], ctx);
    case K::Binary: {
      const QVariant a = evaluateNode(*n.args[0], ctx);
      const QVariant b = evaluateNode(*n.args[1], ctx);
      switch (n.op) {
        case ExprNode::Op::Add:
          return value::add(a, b);
        case ExprNode::Op::Sub:
          return value::subtract(a, b);
        case ExprNode::Op::Mul:
          return value::multiply(a, b);
        case ExprNode::Op::Div:
          return value::divide(a, b);
        case ExprNode::Op::IntDiv:
          return value::intDivide(a, b);
        case ExprNode::Op::Mod:
          return value::modulo(a, b);
        default:
          return compareOp(n.op, a, b);
      }
    }
    // Arguments are evaluated first, then offered to ctx.userFunction, then to the built-ins. Only
    // if both decline is the function unknown.
    case K::Call: {
      QVariantList args;
      args.reserve(qsizetype(n.args.size()));
      for (const auto& a : n.args) args << evaluateNode(*a, ctx);
      if (auto v = ctx.userFunction(n.name, args)) return *v;
      if (auto v = builtin(n.name, args)) return *v;
      throw ReportError(QStringLiteral("Nieznana funkcja %1.").arg(n.name));
    }
  }
  return {};
}

// With expressions off, the whole text is one literal part, or no part when empty. Otherwise each
// "[" opens an expression up to its matching "]", with nested brackets counted and brackets inside
// quotes ignored. "Sum: [SUM(<x>)] zł" gives the literal "Sum: ", the expression SUM(<x>) and the
// literal " zł". A stray "]" outside brackets stays literal.
TextTemplate TextTemplate::parse(const QString& text, bool expressions) {
  TextTemplate t;
  t.source_ = text;
  if (!expressions) {
    if (!text.isEmpty()) t.parts_.push_back({text, std::nullopt});
    return t;
  }
  QString literal;
  for (qsizetype i = 0; i < text.size();) {
    if (text[i] != u'[') {
      literal += text[i++];
      continue;
    }
    // find the matching bracket, skipping quoted texts
    int depth = 0;
    // The scan starts on the opening "[" itself, so depth becomes 1 on the first step and 0 on the
    // matching "]".
    qsizetype j = i;
    QChar quote;
    for (; j < text.size(); ++j) {
      const QChar c = text[j];
      if (!quote.isNull()) {
        if (c == quote) quote = QChar();
      } else if (c == u'\'' || c == u'"') {
        quote = c;
      } else if (c == u'[') {
        ++depth;
      } else if (c == u']') {
        if (--depth == 0) break;
      }
    }
    // Reaching the end without closing also covers an unclosed quote inside the brackets.
    if (j >= text.size())
      throw ReportError(QStringLiteral("Niezamknięty nawias [ w tekście „%1”.").arg(text));
    if (!literal.isEmpty()) {
      t.parts_.push_back({literal, std::nullopt});
      literal.clear();
    }
    // The expression text excludes the outer brackets, so "[]" reaches Expression::parse empty and
    // throws.
    t.parts_.push_back({QString(), Expression::parse(text.mid(i + 1, j - i - 1))});
    i = j + 1;
  }
  if (!literal.isEmpty()) t.parts_.push_back({literal, std::nullopt});
  return t;
}

}  // namespace report
