#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/script/ScriptError.h"
#include "platform/script/Value.h"

namespace script {

// Answers a name the interpreter does not know itself: the name upper-cased, and the values of
// its arguments (none for a bare name). No answer: the name is unknown and the run fails. It may
// throw its own errors, which end the run.
using Resolver = std::function<std::optional<Value>(const QString& name, const std::vector<Value>& args)>;

// Bounds that keep a hostile or broken formula from exhausting the program.
inline constexpr int MaxTextLength = 65536;  // characters
inline constexpr int MaxNesting = 200;       // brackets, calls, signs, if and begin inside one another
inline constexpr int MaxDepth = 1000;        // depth of the parsed tree (long chains of operators too)

struct ExprNode;
struct StmtNode;

// A formula of the Pascal subset, parsed once: an expression (optionally ended by ";") or a
// block begin … end; that assigns Result. It has no access to anything but its resolver.
//
// Values: integers, exact amounts (Currency, also decimal literals of up to four places) and
// floats; + - * keep integers and amounts exact, / and POWER give floats; comparisons of
// integers and amounts are exact. Null propagates through operators; an if on anything but a
// Boolean is an error.
class Program {
 public:
  // ScriptError (Syntax, Refused or Limit) when the text is no formula of the subset.
  static std::shared_ptr<const Program> compile(const QString& text);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the formula: the expression's value, or what the block assigned to Result (Empty when
  // nothing). On an error, resultOnError (when given) receives what Result held at that moment.
  Value run(const Resolver& resolver, Value* resultOnError = nullptr) const;

  // The names read without arguments anywhere in the formula, upper-cased, in order of first
  // appearance (whatever branch a run takes).
  const QStringList& names() const { return names_; }
  const QString& source() const { return source_; }

 private:
  Program();
  friend class Parser;
  QString source_;
  std::unique_ptr<ExprNode> expr_;
  std::unique_ptr<StmtNode> block_;
  QStringList names_;
};

// Parsed formulas by their text, so that each is parsed once; a text that does not parse gives
// the same error each time. Holds at most capacity texts (then starts afresh).
class ProgramCache {
 public:
  explicit ProgramCache(int capacity = 4096) : capacity_(capacity) {}
  std::shared_ptr<const Program> compile(const QString& text);
  void clear() { entries_.clear(); }
  int size() const { return int(entries_.size()); }

 private:
  struct Entry {
    std::shared_ptr<const Program> program;
    std::optional<ScriptError> error;
  };
  int capacity_;
  QHash<QString, Entry> entries_;
};

}  // namespace script
