#include "korvex/budget/BudowaDrukuBO.h"

void TTekstBO::Dodaj(const QString& linia, const QVariantMap& p) {
  linie << linia;
  for (auto it = p.begin(); it != p.end(); ++it) parametry.insert(it.key(), it.value());
}

TBudowaDrukuBO::TBudowaDrukuBO(db::Connection& db, TdtmBudzetODruk& ref) : db_(db), R(ref) {}

TTekstBO& TBudowaDrukuBO::T(db::SqlQuery& q) { return teksty_[&q]; }
