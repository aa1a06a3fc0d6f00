/*
 * Turns a formula's text into either an expression tree or a BEGIN…END statement tree inside a
 * Program, refusing anything outside a small Pascal-like subset. tokenize first splits the whole
 * text into positioned tokens; an unreadable spot becomes one final Invalid token that throws only
 * when peek reaches it. Recursive descent then builds the tree: relations over sums, over
 * products, over factors. Recursion is bounded by the Nest counter and node depth by checkDepth.
 * Names read as values are collected in first-seen order and handed to the Program.
 */
#include "platform/script/Parser.h"

#include <algorithm>
#include <cmath>

#include "platform/script/Program.h"
#include "platform/script/ScriptError.h"

namespace script {

namespace {

// The keywords a formula uses.
const QSet<QString>& allowedKeywords() {
  // Words in this set become Keyword tokens. Any other word is an Ident unless it is in the
  // refused set below.
  static const QSet<QString> k = {QStringLiteral("BEGIN"), QStringLiteral("END"), QStringLiteral("IF"),
                                  QStringLiteral("THEN"),  QStringLiteral("ELSE"), QStringLiteral("AND"),
                                  QStringLiteral("OR"),    QStringLiteral("NOT")};
  return k;
}

// Reserved words of Pascal that stand for what the formulas may not do (declarations, loops,
// routines, units, integer division...): refused wherever they appear.
const QSet<QString>& refusedKeywords() {
  // Built once, on first use, by an immediately invoked lambda. These words are also made Keyword
  // tokens, so refuseKeyword can report them by name wherever the parser meets them.
  static const QSet<QString> k = [] {
    QSet<QString> s;
    for (const char* w : {"VAR", "CONST", "TYPE", "WHILE", "DO", "FOR", "TO", "DOWNTO", "REPEAT", "UNTIL", "CASE",
                          "OF", "WITH", "PROCEDURE", "FUNCTION", "USES", "DIV", "MOD", "XOR", "SHL", "SHR", "IN",
                          "IS", "AS", "TRY", "EXCEPT", "FINALLY", "RAISE", "GOTO", "LABEL", "PROGRAM", "UNIT",
                          "INTERFACE", "IMPLEMENTATION", "INITIALIZATION", "FINALIZATION", "CLASS", "OBJECT",
                          "RECORD", "ARRAY", "SET", "FILE", "PACKED", "STRING", "NIL", "INHERITED", "ASM",
                          "CONSTRUCTOR", "DESTRUCTOR", "PROPERTY", "LIBRARY", "EXPORTS", "THREADVAR",
                          "RESOURCESTRING", "OUT", "DISPINTERFACE", "OPERATOR"})
      s.insert(QString::fromLatin1(w));
    return s;
  }();
  return k;
}

// Standard routines of Pascal and of its script interpreters: a formula calls none of them
// (POWER aside), so that it reaches no file, process, window or database.
const QSet<QString>& refusedRoutines() {
  // Checked only when a name is followed by "(" in parseFactor. A bare name such as PI without
  // parentheses stays an ordinary Name.
  static const QSet<QString> r = [] {
    QSet<QString> s;
    for (const char* w :
         {"ABS",        "SQR",          "SQRT",          "EXP",         "LN",           "LOG10",        "LOG2",
          "LOGN",       "SIN",          "COS",           "TAN",         "ARCTAN",       "PI",           "INT",
          "FRAC",       "TRUNC",        "ROUND",         "CEIL",        "FLOOR",        "RANDOM",       "RANDOMIZE",
          "ODD",        "ORD",          "CHR",           "SUCC",        "PRED",         "INC",          "DEC",
          "LENGTH",     "COPY",         "POS",           "DELETE",      "INSERT",       "CONCAT",       "UPPERCASE",
          "LOWERCASE",  "TRIM",         "INTTOSTR",      "STRTOINT",    "STRTOINTDEF",  "FLOATTOSTR",   "STRTOFLOAT",
          "FORMAT",     "FORMATFLOAT",  "CURRTOSTR",     "STRTOCURR",   "DATETOSTR",    "STRTODATE",    "NOW",
          "DATE",       "TIME",         "ENCODEDATE",    "DECODEDATE",  "SHOWMESSAGE",  "MESSAGEDLG",   "MESSAGEBOX",
          "INPUTBOX",   "INPUTQUERY",   "EXEC",          "EXECUTEFILE", "WINEXEC",      "SHELLEXECUTE", "CREATEPROCESS",
          "FILEEXISTS", "DIRECTORYEXISTS", "DELETEFILE", "RENAMEFILE",  "ASSIGNFILE",   "ASSIGN",       "RESET",
          "REWRITE",    "APPEND",       "CLOSEFILE",     "READ",        "READLN",       "WRITE",        "WRITELN",
          "HALT",       "EXIT",         "BREAK",         "CONTINUE",    "ASSIGNED",     "FREEANDNIL",   "CREATEOLEOBJECT",
          "GETENVIRONMENTVARIABLE",     "LOADLIBRARY",   "GETPROCADDRESS", "VARISNULL",  "VARTYPE",     "VARASTYPE",
          "MIN",        "MAX",          "SETLENGTH",     "HIGH",        "LOW",          "SIZEOF",       "VAL",
          "STR",        "SLEEP",        "EVAL",          "RUN"})
      s.insert(QString::fromLatin1(w));
    return s;
  }();
  return r;
}

// Printable non-space characters are shown as themselves; anything else is shown as its code. For
// example, a tab becomes "znak U+0009".
QString charName(QChar c) {
  if (c.isPrint() && !c.isSpace()) return QString(c);
  return QStringLiteral("znak U+%1").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

// Result may only be assigned, as the first word of a statement; reading it is refused.
const QString kResult = QStringLiteral("RESULT");

}  // namespace

// Guard for one level of recursion. When the count exceeds MaxNesting it undoes its own increment
// before throwing, so the counter stays balanced.
Parser::Nest::Nest(Parser& p, const Token& at) : p_(p) {
  if (++p_.nesting_ > MaxNesting) {
    --p_.nesting_;
    p_.tooDeep(at);
  }
}

Parser::Parser(const QString& source) : source_(source) {}

// refuse, syntax and tooDeep all throw. Each error kind carries the message and the line and
// column, so no caller continues past them.
void Parser::refuse(const QString& construct, int line, int column) const {
  throw ScriptError(ScriptError::Kind::Refused,
                    QStringLiteral("Niedozwolona konstrukcja we wzorze: %1 (wiersz %2, kolumna %3)")
                        .arg(construct)
                        .arg(line)
                        .arg(column),
                    line, column);
}

void Parser::syntax(const QString& what, const Token& at) const {
  throw ScriptError(ScriptError::Kind::Syntax,
                    QStringLiteral("Błąd składni we wzorze: %1 (wiersz %2, kolumna %3)").arg(what).arg(at.line).arg(at.column),
                    at.line, at.column);
}

void Parser::tooDeep(const Token& at) const {
  throw ScriptError(ScriptError::Kind::Limit,
                    QStringLiteral("Wzór jest zbyt głęboko zagnieżdżony (wiersz %1, kolumna %2)").arg(at.line).arg(at.column),
                    at.line, at.column);
}

// ------------------------------------------------------------------ the text into tokens

void Parser::tokenize() {
  const QString& s = source_;
  const qsizetype n = s.size();
  qsizetype i = 0;
  int line = 1;
  qsizetype lineStart = 0;
  // Columns are 1-based and measured in QString units from the start of the current line.
  auto column = [&](qsizetype at) { return int(at - lineStart) + 1; };
  auto newLine = [&](qsizetype at) {
    // CR LF, CR or LF end a line
    if (s[at] == QLatin1Char('\r') && at + 1 < n && s[at + 1] == QLatin1Char('\n')) ++at;
    ++line;
    lineStart = at + 1;
    return at + 1;
  };
  auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };

  while (i < n) {
    const QChar c = s[i];
    if (isBreak(c)) {
      i = newLine(i);
      continue;
    }
    if (c.isSpace()) {
      ++i;
      continue;
    }
    Token t;
    // The position is taken before the comment checks, so an unclosed comment is reported where it
    // starts.
    t.line = line;
    t.column = column(i);
    // comments
    if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('/')) {
      while (i < n && !isBreak(s[i])) ++i;
      continue;
    }
    if (c == QLatin1Char('{') || (c == QLatin1Char('(') && i + 1 < n && s[i + 1] == QLatin1Char('*'))) {
      const bool brace = c == QLatin1Char('{');
      // "{$" opens a compiler directive, which is refused rather than skipped as a comment.
      if (brace && i + 1 < n && s[i + 1] == QLatin1Char('$')) {
        invalid(t, QStringLiteral("dyrektywa {$"), true);
        // Tokenizing stops here with no End token, so the Invalid token is last and peek keeps
        // returning it.
        return;
      }
      i += brace ? 1 : 2;
      bool closed = false;
      while (i < n) {
        if (brace ? s[i] == QLatin1Char('}') : (s[i] == QLatin1Char('*') && i + 1 < n && s[i + 1] == QLatin1Char(')'))) {
          i += brace ? 1 : 2;
          closed = true;
          break;
        }
        // Comments may span lines, and counting their breaks keeps later tokens' line numbers
        // right.
        if (isBreak(s[i]))
          i = newLine(i);
        else
          ++i;
      }
      if (!closed) {
        invalid(t, QStringLiteral("niezamknięty komentarz"), false);
        return;
      }
      continue;
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
      const qsizetype b = i;
      while (i < n && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_'))) ++i;
      // The text keeps its case for messages; the upper-cased copy is used for every comparison.
      t.text = s.mid(b, i - b);
      t.upper = t.text.toUpper();
      t.kind = (allowedKeywords().contains(t.upper) || refusedKeywords().contains(t.upper)) ? Token::Kind::Keyword
                                                                                              : Token::Kind::Ident;
      tokens_.push_back(std::move(t));
      continue;
    }
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      const qsizetype b = i;
      auto digit = [&](qsizetype at) { return at < n && s[at] >= QLatin1Char('0') && s[at] <= QLatin1Char('9'); };
      while (digit(i)) ++i;
      t.kind = Token::Kind::Integer;
      // A dot counts only when a digit follows: "12.5" is Decimal, while in "12." the dot is left
      // as a symbol.
      if (i < n && s[i] == QLatin1Char('.') && digit(i + 1)) {
        ++i;
        while (digit(i)) ++i;
        t.kind = Token::Kind::Decimal;
      }
      // An exponent is taken only when digits follow it. "1e5" is Decimal, but in "1e" the number
      // ends at 1 and e becomes an identifier.
      if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype e = i + 1;
        if (e < n && (s[e] == QLatin1Char('+') || s[e] == QLatin1Char('-'))) ++e;
        if (digit(e)) {
          i = e;
          while (digit(i)) ++i;
          t.kind = Token::Kind::Decimal;
        }
      }
      t.text = s.mid(b, i - b);
      tokens_.push_back(std::move(t));
      continue;
    }
    if (c == QLatin1Char('\'')) {
      ++i;
      QString text;
      bool closed = false;
      while (i < n && !isBreak(s[i])) {
        if (s[i] == QLatin1Char('\'')) {
          // A doubled quote stands for one quote, so 'it''s' gives it's. A line break before the
          // closing quote leaves the text unclosed.
          if (i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
            text += QLatin1Char('\'');
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        text += s[i++];
      }
      if (!closed) {
        invalid(t, QStringLiteral("niezamknięty tekst"), false);
        return;
      }
      t.kind = Token::Kind::Text;
      t.text = text;
      tokens_.push_back(std::move(t));
      continue;
    }
    // symbols
    t.kind = Token::Kind::Symbol;
    // Two-character symbols are checked first, so ":=" or "<=" is never split into two tokens.
    const QString two = i + 1 < n ? s.mid(i, 2) : QString();
    if (two == QLatin1String(":=") || two == QLatin1String("<>") || two == QLatin1String("<=") ||
        two == QLatin1String(">=")) {
      t.text = two;
      i += 2;
      tokens_.push_back(std::move(t));
      continue;
    }
    // ".." (a Pascal range) is refused outright.
    if (two == QLatin1String("..")) {
      invalid(t, QStringLiteral(".."), true);
      return;
    }
    static const QString single = QStringLiteral("+-*/=<>(),;.");
    if (single.contains(c)) {
      t.text = QString(c);
      ++i;
      tokens_.push_back(std::move(t));
      continue;
    }
    invalid(t, charName(c), true);
    return;
  }
  // The End token sits just past the last character, so "unexpected end" errors point there.
  Token end;
  end.line = line;
  end.column = column(n);
  tokens_.push_back(end);
}

// The text cannot be read on from here: the rest is one token that fails when reached.
void Parser::invalid(Token t, const QString& what, bool refused) {
  t.kind = Token::Kind::Invalid;
  t.text = what;
  t.refused = refused;
  tokens_.push_back(std::move(t));
}

// ------------------------------------------------------------------ tokens into the tree

const Token& Parser::peek(int ahead) const {
  // Reading past the end clamps to the last token: End, or the Invalid token that stopped
  // tokenizing. Reaching Invalid throws a refusal or a syntax error, depending on its flag.
  const Token& t = tokens_[std::min(pos_ + size_t(ahead), tokens_.size() - 1)];
  if (t.kind == Token::Kind::Invalid) {
    if (t.refused) refuse(t.text, t);
    syntax(t.text, t);
  }
  return t;
}

// Never advances past the last token, so repeated takes at the end keep returning it.
const Token& Parser::take() {
  const Token& t = tokens_[pos_];
  if (pos_ + 1 < tokens_.size()) ++pos_;
  return t;
}

bool Parser::isSymbol(const QString& s, int ahead) const {
  const Token& t = peek(ahead);
  return t.kind == Token::Kind::Symbol && t.text == s;
}

bool Parser::isKeyword(const char* kw, int ahead) const {
  const Token& t = peek(ahead);
  return t.kind == Token::Kind::Keyword && t.upper == QLatin1String(kw);
}

// Only refused keywords throw; allowed ones such as THEN pass silently.
void Parser::refuseKeyword(const Token& t) const {
  if (t.kind == Token::Kind::Keyword && refusedKeywords().contains(t.upper)) refuse(t.text.toLower(), t);
}

// Picks the most specific message in order: a refused keyword, then ":=", then the end of the
// text, then the generic "expected X, found Y". Text tokens are shown as "tekst" rather than by
// their content.
void Parser::unexpected(const Token& t, const QString& expected) const {
  refuseKeyword(t);
  if (t.kind == Token::Kind::Symbol && t.text == QLatin1String(":=")) refuse(QStringLiteral(":="), t);
  if (t.kind == Token::Kind::End) syntax(QStringLiteral("nieoczekiwany koniec wzoru, oczekiwano %1").arg(expected), t);
  const QString found = t.kind == Token::Kind::Text ? QStringLiteral("tekst") : QStringLiteral("„%1”").arg(t.text);
  syntax(QStringLiteral("oczekiwano %1, a jest %2").arg(expected, found), t);
}

void Parser::expectSymbol(const QString& s, const QString& what) {
  if (!isSymbol(s)) unexpected(peek(), what);
  take();
}

void Parser::expectKeyword(const char* kw, const QString& what) {
  if (!isKeyword(kw)) unexpected(peek(), what);
  take();
}

// seen_ filters repeats and names_ keeps first-seen order. For example, "a + b + A" records A and
// then B.
void Parser::noteName(const QString& upper) {
  if (!seen_.contains(upper)) {
    seen_.insert(upper);
    names_ << upper;
  }
}

// Leaves have depth 1, and each operator or call adds one above its deepest operand.
void Parser::checkDepth(const ExprNode& n, const Token& at) const {
  if (n.depth > MaxDepth)
    throw ScriptError(ScriptError::Kind::Limit,
                      QStringLiteral("Wzór jest zbyt złożony (wiersz %1, kolumna %2)").arg(at.line).arg(at.column),
                      at.line, at.column);
}

std::unique_ptr<ExprNode> Parser::binary(Op op, const Token& at, std::unique_ptr<ExprNode> l, std::unique_ptr<ExprNode> r) {
  auto n = std::make_unique<ExprNode>();
  n->kind = ExprNode::Kind::Binary;
  n->op = op;
  n->line = at.line;
  n->column = at.column;
  // In "1+2*3" the product has depth 2 and the sum depth 3.
  n->depth = 1 + std::max(l->depth, r->depth);
  n->args.push_back(std::move(l));
  n->args.push_back(std::move(r));
  checkDepth(*n, at);
  return n;
}

std::unique_ptr<ExprNode> Parser::unary(Op op, const Token& at, std::unique_ptr<ExprNode> operand) {
  auto n = std::make_unique<ExprNode>();
  n->kind = ExprNode::Kind::Unary;
  n->op = op;
  n->line = at.line;
  n->column = at.column;
  n->depth = 1 + operand->depth;
  n->args.push_back(std::move(operand));
  checkDepth(*n, at);
  return n;
}

void Parser::parseInto(Program& program) {
  // The length limit is checked before tokenizing, so an oversized text is never scanned.
  if (source_.size() > MaxTextLength)
    throw ScriptError(ScriptError::Kind::Limit, QStringLiteral("Wzór jest zbyt długi: %1 znaków (najwięcej %2)")
                                                    .arg(source_.size())
                                                    .arg(MaxTextLength));
  tokenize();
  if (peek().kind == Token::Kind::End) syntax(QStringLiteral("wzór nie zawiera wyrażenia"), peek());
  // "x := 1" at the very start is reported as a refused assignment rather than as a missing
  // operator.
  if (peek().kind == Token::Kind::Ident && isSymbol(QStringLiteral(":="), 1)) refuse(QStringLiteral(":="), peek(1));
  // A formula is either a block, optionally closed by ".", or one bare expression.
  if (isKeyword("BEGIN")) {
    program.block_ = parseBlock();
    if (isSymbol(QStringLiteral("."))) take();
  } else {
    program.expr_ = parseExpression();
  }
  while (isSymbol(QStringLiteral(";"))) take();
  // A leftover operand token means an operator is missing. For example, "1 2" asks for an
  // operator.
  if (peek().kind != Token::Kind::End) {
    const Token& t = peek();
    if (t.kind == Token::Kind::Ident || t.kind == Token::Kind::Integer || t.kind == Token::Kind::Decimal ||
        t.kind == Token::Kind::Text)
      unexpected(t, QStringLiteral("operatora"));
    unexpected(t, QStringLiteral("końca wzoru"));
  }
  program.names_ = names_;
}

std::unique_ptr<StmtNode> Parser::parseBlock() {
  const Token& at = peek();
  Nest nest(*this, at);
  expectKeyword("BEGIN", QStringLiteral("„begin”"));
  auto b = std::make_unique<StmtNode>();
  b->kind = StmtNode::Kind::Block;
  b->line = at.line;
  b->column = at.column;
  for (;;) {
    // Empty statements come back as null and are not stored, so "begin ; ; end" has an empty body.
    if (auto s = parseStatement()) b->body.push_back(std::move(s));
    if (!isSymbol(QStringLiteral(";"))) break;
    take();
  }
  expectKeyword("END", QStringLiteral("„;” lub „end”"));
  return b;
}

std::unique_ptr<StmtNode> Parser::parseStatement() {
  const Token& t = peek();
  // Stopping at ELSE lets "if x then else …" have an empty then-part.
  if (t.kind == Token::Kind::End || isSymbol(QStringLiteral(";")) || isKeyword("END") || isKeyword("ELSE"))
    return nullptr;  // the empty statement
  if (isKeyword("BEGIN")) return parseBlock();
  if (isKeyword("IF")) {
    Nest nest(*this, t);
    auto s = std::make_unique<StmtNode>();
    s->kind = StmtNode::Kind::If;
    s->line = t.line;
    s->column = t.column;
    take();
    s->expr = parseExpression();
    expectKeyword("THEN", QStringLiteral("„then”"));
    s->thenPart = parseStatement();
    if (isKeyword("ELSE")) {
      take();
      s->elsePart = parseStatement();
    }
    return s;
  }
  if (t.kind == Token::Kind::Ident) {
    if (t.upper == kResult) {
      if (!isSymbol(QStringLiteral(":="), 1)) unexpected(peek(1), QStringLiteral("„:=” po Result"));
      auto s = std::make_unique<StmtNode>();
      s->kind = StmtNode::Kind::Assign;
      s->line = t.line;
      s->column = t.column;
      // The first take consumes Result and the second consumes ":=".
      take();
      take();
      s->expr = parseExpression();
      return s;
    }
    // Any other statement that starts with an identifier is refused, either as an assignment or as
    // a call.
    if (isSymbol(QStringLiteral(":="), 1)) refuse(QStringLiteral("przypisanie do %1").arg(t.text), t);
    refuse(QStringLiteral("wywołanie %1").arg(t.text), t);
  }
  unexpected(t, QStringLiteral("instrukcji"));
}

std::unique_ptr<ExprNode> Parser::parseExpression() {
  auto left = parseSimple();
  const Token& t = peek();
  // Only one relation per expression: in "a < b < c" the second "<" is left over and fails in the
  // caller.
  refuseKeyword(t);  // in, is, as
  if (t.kind != Token::Kind::Symbol) return left;
  static const QHash<QString, Op> rel = {{QStringLiteral("="), Op::Eq},  {QStringLiteral("<>"), Op::Ne},
                                         {QStringLiteral("<"), Op::Lt},  {QStringLiteral(">"), Op::Gt},
                                         {QStringLiteral("<="), Op::Le}, {QStringLiteral(">="), Op::Ge}};
  const auto it = rel.find(t.text);
  if (it == rel.end()) return left;
  const Token at = take();
  return binary(*it, at, std::move(left), parseSimple());
}

std::unique_ptr<ExprNode> Parser::parseSimple() {
  auto left = parseTerm();
  // Operators of equal rank group to the left, so "a - b - c" is (a - b) - c.
  for (;;) {
    const Token& t = peek();
    Op op;
    if (isSymbol(QStringLiteral("+")))
      op = Op::Add;
    else if (isSymbol(QStringLiteral("-")))
      op = Op::Sub;
    else if (isKeyword("OR"))
      op = Op::Or;
    else {
      refuseKeyword(t);  // xor
      return left;
    }
    const Token at = take();
    left = binary(op, at, std::move(left), parseTerm());
  }
}

std::unique_ptr<ExprNode> Parser::parseTerm() {
  auto left = parseFactor();
  for (;;) {
    const Token& t = peek();
    Op op;
    if (isSymbol(QStringLiteral("*")))
      op = Op::Mul;
    else if (isSymbol(QStringLiteral("/")))
      op = Op::Div;
    else if (isKeyword("AND"))
      op = Op::And;
    else {
      refuseKeyword(t);  // div, mod, shl, shr
      // A "." after an operand is refused, as in "x.y".
      if (isSymbol(QStringLiteral("."))) refuse(QStringLiteral("."), t);
      return left;
    }
    const Token at = take();
    left = binary(op, at, std::move(left), parseFactor());
  }
}

std::unique_ptr<ExprNode> Parser::parseNumber(const Token& t) {
  auto n = std::make_unique<ExprNode>();
  n->line = t.line;
  n->column = t.column;
  bool ok = false;
  if (t.kind == Token::Kind::Integer) {
    const qint64 v = t.text.toLongLong(&ok);
    // Integers beyond the qint64 range are a syntax error, not a float.
    if (!ok) syntax(QStringLiteral("liczba %1 poza zakresem").arg(t.text), t);
    n->literal = Value::integer(v);
    return n;
  }
  // up to four decimal places: an exact amount; otherwise a float
  const qsizetype dot = t.text.indexOf(QLatin1Char('.'));
  const bool exponent = t.text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
  if (!exponent && dot >= 0 && t.text.size() - dot - 1 <= 4)
    if (const auto c = Currency::parse(t.text)) {
      n->literal = Value::currency(*c);
      return n;
    }
  const double d = t.text.toDouble(&ok);
  // An overflowing literal such as "1e999" is refused.
  if (!ok || !std::isfinite(d)) syntax(QStringLiteral("liczba %1 poza zakresem").arg(t.text), t);
  n->literal = Value::floating(d);
  return n;
}

std::unique_ptr<ExprNode> Parser::parseFactor() {
  const Token& t = peek();
  Nest nest(*this, t);
  switch (t.kind) {
    case Token::Kind::Integer:
    case Token::Kind::Decimal: return parseNumber(take());
    case Token::Kind::Text: {
      auto n = std::make_unique<ExprNode>();
      n->line = t.line;
      n->column = t.column;
      n->literal = Value::text(take().text);
      return n;
    }
    case Token::Kind::Ident: {
      const Token name = take();
      auto n = std::make_unique<ExprNode>();
      n->line = name.line;
      n->column = name.column;
      n->name = name.upper;
      n->written = name.text;
      if (isSymbol(QStringLiteral("("))) {
        // Refused routines are rejected before their arguments are read.
        if (refusedRoutines().contains(name.upper)) refuse(QStringLiteral("funkcja %1").arg(name.text), name);
        take();
        n->kind = ExprNode::Kind::Call;
        if (!isSymbol(QStringLiteral(")"))) {
          for (;;) {
            n->args.push_back(parseExpression());
            // A call is one level deeper than its deepest argument; "f()" keeps depth 1.
            n->depth = std::max(n->depth, 1 + n->args.back()->depth);
            if (!isSymbol(QStringLiteral(","))) break;
            take();
          }
        }
        expectSymbol(QStringLiteral(")"), QStringLiteral("„)”"));
        checkDepth(*n, name);
        return n;
      }
      if (name.upper == kResult) refuse(QStringLiteral("odczyt Result"), name);
      n->kind = ExprNode::Kind::Name;
      // Only names used as values are recorded, not the names of called functions.
      noteName(name.upper);
      return n;
    }
    case Token::Kind::Symbol: {
      if (t.text == QLatin1String("(")) {
        take();
        // Parentheses add no node, so "(1)" has the same depth as 1, though the Nest guard still
        // counts the recursion.
        auto e = parseExpression();
        expectSymbol(QStringLiteral(")"), QStringLiteral("„)”"));
        return e;
      }
      if (t.text == QLatin1String("-") || t.text == QLatin1String("+")) {
        const Token at = take();
        // The sign binds to a single factor: "-2*3" is (-2)*3, and "- - 1" is accepted.
        return unary(at.text == QLatin1String("-") ? Op::Neg : Op::Pos, at, parseFactor());
      }
      if (t.text == QLatin1String(":=")) refuse(QStringLiteral(":="), t);
      unexpected(t, QStringLiteral("wyrażenia"));
    }
    case Token::Kind::Keyword:
      if (t.upper == QLatin1String("NOT")) {
        const Token at = take();
        return unary(Op::Not, at, parseFactor());
      }
      unexpected(t, QStringLiteral("wyrażenia"));
    case Token::Kind::End:
    case Token::Kind::Invalid: unexpected(t, QStringLiteral("wyrażenia"));
  }
  unexpected(t, QStringLiteral("wyrażenia"));
}

}  // namespace script
