#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace db {

class Field;

// A filter text of a dataset: comparisons (=, <>, <, <=, >, >=) between fields ("KOD_R", or
// "[Nazwa pola]"), quoted texts ('801', "x"), numbers and NULL, joined by AND, OR, NOT and
// brackets. Keywords and field names are case-insensitive; texts compare case-sensitively in
// the datasets' order. A comparison with a null field is false, except FIELD = NULL and
// FIELD <> NULL.
class FilterExpression {
 public:
  // resolve gives the field of a name or nullptr; a bad text throws DbError.
  FilterExpression(const QString& text, const std::function<Field*(const QString&)>& resolve);
  ~FilterExpression();
  FilterExpression(const FilterExpression&) = delete;
  FilterExpression& operator=(const FilterExpression&) = delete;

  // Reads the fields from their dataset's active record.
  bool evaluate() const;

  struct Node;

 private:
  std::unique_ptr<Node> root_;
};

}  // namespace db
