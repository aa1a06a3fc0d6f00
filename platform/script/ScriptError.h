#pragma once
#include <QString>

#include "platform/sys/AppError.h"

namespace script {

// A formula that cannot be parsed or that failed while it ran. The kind tells the host how to
// treat it: a floating-point fault (division by zero, invalid operation) apart from the rest.
class ScriptError : public AppError {
 public:
  enum class Kind {
    Syntax,            // malformed text
    Refused,           // a construct the formulas may not use
    Limit,             // too long or too deeply nested
    UnknownName,       // the resolver had no answer for a name
    DivisionByZero,    // x / 0
    InvalidOperation,  // 0 / 0 and other operations without a result
    Overflow,          // a result beyond the range of its type
    TypeMismatch,      // an operation on values of unsuitable types
  };

  // line and column 0: no place in the text.
  ScriptError(Kind kind, const QString& message, int line = 0, int column = 0);

  Kind kind() const { return kind_; }
  int line() const { return line_; }
  int column() const { return column_; }
  // Found before the formula ran.
  bool isCompileError() const { return kind_ == Kind::Syntax || kind_ == Kind::Refused || kind_ == Kind::Limit; }
  bool isFloatingPointFault() const { return kind_ == Kind::DivisionByZero || kind_ == Kind::InvalidOperation; }

 private:
  Kind kind_;
  int line_;
  int column_;
};

}  // namespace script
