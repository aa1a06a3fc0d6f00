#pragma once
// The reader of formula texts (internal to the interpreter).
#include <QSet>
#include <QString>
#include <memory>
#include <vector>

#include "platform/script/Ast.h"

namespace script {

class Program;

struct Token {
  enum class Kind { End, Ident, Keyword, Integer, Decimal, Text, Symbol, Invalid };
  Kind kind = Kind::End;
  QString text;   // as written; the decoded text of a literal
  QString upper;  // identifiers and keywords upper-cased
  // Invalid: what is wrong; reported when the parser reaches the token, so that the first
  // fault in reading order is the one named.
  bool refused = false;
  int line = 1;
  int column = 1;
};

class Parser {
 public:
  explicit Parser(const QString& source);
  void parseInto(Program& program);

 private:
  void tokenize();
  [[noreturn]] void refuse(const QString& construct, int line, int column) const;
  void invalid(Token t, const QString& what, bool refused);
  [[noreturn]] void refuse(const QString& construct, const Token& at) const { refuse(construct, at.line, at.column); }
  [[noreturn]] void syntax(const QString& what, const Token& at) const;
  [[noreturn]] void tooDeep(const Token& at) const;

  const Token& peek(int ahead = 0) const;
  const Token& take();
  bool isSymbol(const QString& s, int ahead = 0) const;
  bool isKeyword(const char* kw, int ahead = 0) const;
  void expectSymbol(const QString& s, const QString& what);
  void expectKeyword(const char* kw, const QString& what);
  // A keyword the formulas may not use at this token: refused; otherwise nothing.
  void refuseKeyword(const Token& t) const;

  std::unique_ptr<StmtNode> parseBlock();
  std::unique_ptr<StmtNode> parseStatement();
  std::unique_ptr<ExprNode> parseExpression();
  std::unique_ptr<ExprNode> parseSimple();
  std::unique_ptr<ExprNode> parseTerm();
  std::unique_ptr<ExprNode> parseFactor();
  std::unique_ptr<ExprNode> parseNumber(const Token& t);
  std::unique_ptr<ExprNode> binary(Op op, const Token& at, std::unique_ptr<ExprNode> l, std::unique_ptr<ExprNode> r);
  std::unique_ptr<ExprNode> unary(Op op, const Token& at, std::unique_ptr<ExprNode> operand);
  void checkDepth(const ExprNode& n, const Token& at) const;
  void noteName(const QString& upper);
  [[noreturn]] void unexpected(const Token& t, const QString& expected) const;

  // Counts the constructs open inside one another.
  class Nest {
   public:
    Nest(Parser& p, const Token& at);
    ~Nest() { --p_.nesting_; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;

   private:
    Parser& p_;
  };

  QString source_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
  int nesting_ = 0;
  QStringList names_;
  QSet<QString> seen_;
};

}  // namespace script
