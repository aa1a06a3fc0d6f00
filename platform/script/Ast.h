#pragma once
// The parsed form of a formula (internal to the interpreter).
#include <QString>
#include <memory>
#include <vector>

#include "platform/script/Value.h"

namespace script {

enum class Op { Add, Sub, Mul, Div, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Not, Neg, Pos };

struct ExprNode {
  enum class Kind { Literal, Name, Call, Unary, Binary };
  Kind kind = Kind::Literal;
  int line = 0;
  int column = 0;
  int depth = 1;
  Value literal;
  QString name;     // upper-cased (Name, Call)
  QString written;  // as written (Name, Call)
  Op op = Op::Add;
  std::vector<std::unique_ptr<ExprNode>> args;  // call arguments; the operand(s) of an operator
};

struct StmtNode {
  enum class Kind { Assign, If, Block };
  Kind kind = Kind::Block;
  int line = 0;
  int column = 0;
  std::unique_ptr<ExprNode> expr;  // the assigned value, the condition
  std::unique_ptr<StmtNode> thenPart, elsePart;
  std::vector<std::unique_ptr<StmtNode>> body;
};

}  // namespace script
