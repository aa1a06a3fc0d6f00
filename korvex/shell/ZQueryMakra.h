#pragma once
#include "korvex/shell/SQLMakra.h"

namespace db {
class SqlQuery;
}

// Macros of one query: its text as written becomes the source; Zastosuj() puts the text with
// the macros' current values into the query, which the caller then opens.
class TZQueryMakra : public TSQLMakra {
 public:
  explicit TZQueryMakra(db::SqlQuery& query);
  // The query's source text becomes the macros' source.
  virtual void WczytajSQL();
  // Replaces the macros and hands the working text to the query (closed; the caller reopens it).
  virtual void Zastosuj();
  bool BylOtwarty() const { return bylOtwarty_; }

 protected:
  db::SqlQuery& query_;
  bool bylOtwarty_ = false;
};

// The same for a read-only query.
using TZReadOnlyQueryMakra = TZQueryMakra;
