#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/report/DisplayFormat.h"

namespace report {

// Values the engine knows by itself: [Page], [TotalPages], [Line] (row number in its data
// band), [Date], [Time], [Now]; "Page#", "TotalPages#" and "Line#" are accepted too.
enum class Special { Page, TotalPages, Line, Date, Time, Now };
enum class AggFunc { Sum, Count, Min, Max, Avg };

struct ExprNode {
  enum class Kind { Literal, Field, Variable, Special, Negate, Not, Binary, And, Or, Call, Iif, Aggregate };
  enum class Op { Add, Sub, Mul, Div, IntDiv, Mod, Eq, Ne, Lt, Le, Gt, Ge };
  Kind kind = Kind::Literal;
  QVariant literal;
  QString name;   // dataset of a field, variable, function, data band of an aggregate
  QString field;  // field of a dataset
  Op op = Op::Add;
  Special special = Special::Page;
  AggFunc agg = AggFunc::Sum;
  int aggFlags = 0;  // 1: count rows of bands not printed, 2: running total (never reset)
  std::vector<std::shared_ptr<const ExprNode>> args;
};

// What an expression may read: the program's datasets, variables and functions, and the
// engine's own values. Nothing else is reachable from a template.
class EvalContext {
 public:
  virtual ~EvalContext() = default;
  virtual QVariant field(const ExprNode& node) = 0;
  virtual QVariant variable(const ExprNode& node) = 0;
  virtual QVariant special(Special which) = 0;
  virtual QVariant aggregate(const ExprNode& node) = 0;
  // A function of the program; none when there is no function of that name.
  virtual std::optional<QVariant> userFunction(const QString& name, const QVariantList& args) = 0;
};

// An expression of the template language: numbers, 'texts', dataset."FIELD" (also written
// <dataset."FIELD">), variables (also <name>), [sub-expressions], + - * / div mod, comparisons
// = <> < <= > >=, and/or/not, IIF(c, a, b), the built-in functions (FormatFloat, FormatDateTime,
// DateToStr, A_DateToStr (a date in words), IntToStr, FloatToStr, StrToInt, StrToFloat, Copy, Length, Pos, Trim, UpperCase,
// LowerCase, Round, Trunc, Abs, Year, Month, Day, IsNull), the program's functions and the
// aggregates SUM(expr[, Band[, flags]]), COUNT([Band[, flags]]), MIN, MAX, AVG.
class Expression {
 public:
  Expression() = default;
  // Throws ReportError naming the expression and the place of the fault.
  static Expression parse(const QString& text);

  bool isValid() const { return root_ != nullptr; }
  const QString& text() const { return text_; }
  const ExprNode* root() const { return root_.get(); }
  QVariant evaluate(EvalContext& ctx) const;
  // Every node, depth first.
  void visit(const std::function<void(const ExprNode&)>& f) const;

 private:
  std::shared_ptr<const ExprNode> root_;
  QString text_;
};

QVariant evaluateNode(const ExprNode& node, EvalContext& ctx);

// Text with [expressions] in it. Brackets nest, so "[[rokOd]-3]" computes rokOd - 3.
struct TextPart {
  QString literal;
  std::optional<Expression> expr;
};

class TextTemplate {
 public:
  TextTemplate() = default;
  // Throws ReportError on an unclosed bracket or a faulty expression.
  static TextTemplate parse(const QString& text, bool expressions = true);

  const QString& source() const { return source_; }
  const std::vector<TextPart>& parts() const { return parts_; }
  bool isEmpty() const { return parts_.empty(); }
  // One expression and nothing else: its value can go to a spreadsheet cell as it is.
  bool isSingleExpression() const { return parts_.size() == 1 && parts_[0].expr.has_value(); }

 private:
  QString source_;
  std::vector<TextPart> parts_;
};

}  // namespace report
