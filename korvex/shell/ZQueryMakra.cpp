/*
 * Binds TSQLMakra to one query: construction loads its text, and Zastosuj notes whether it was
 * open, closes it and sets the working text.
 */
#include "korvex/shell/ZQueryMakra.h"

#include "platform/db/SqlQuery.h"

TZQueryMakra::TZQueryMakra(db::SqlQuery& query) : TSQLMakra(query.name()), query_(query) { WczytajSQL(); }

void TZQueryMakra::WczytajSQL() { UstawSQL(query_.sql().split(u'\n')); }

void TZQueryMakra::Zastosuj() {
  WstawMakra();
  bylOtwarty_ = query_.isActive();
  query_.close();
  query_.setWorkingSql(RoboczyTekst());
}
