#pragma once
// The unit-plan print routines that other features share: the conditions of the plan after
// changes and the bounds of the budget year.
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace db {
class Dataset;
}

// The conditions that pick the unit-plan versions summed into the plan after changes. The unit
// plan, its prints, the overall budget, the investment plan and the execution schedules insert
// these fragments into their own queries, so the text is an interface: callers rely on its exact
// wording, on the parameter names it contains and on the balance of its parentheses.
//
// Every builder takes, in this order:
//   prefix  text put first, unchanged ("AND ", " AND (( ", " AND ( ", "       (" or "");
//   aliasU  alias of KX_UCHWALY in the caller's query (callers use "u");
//   aliasB  alias of the version table whose STATUS is tested (KX_BUDZET_J or KX_WNIOSEK_J;
//           callers use "bj");
//   statusU true: the status is compared with the parameter :StatusU (the caller binds 9);
//           false: with the number 9 (adopted) and :StatusU must not be bound.
// Nothing is escaped or trimmed: the prefix and the aliases come from the callers' code, never
// from a user. The fragments name the parameters :ROK (budget year of the resolutions) and the
// ones listed with each builder; the caller binds all of them.
//
// The resolution form takes the current resolution from the current row of a dataset (fields
// ID_UCHWALY, DATA_UOD, KOLEJ_U, read at call time) and names the parameters :U_ID, :U_DATA and
// :U_KOLEJ instead of the caller's :ID_UCHWALY, :DATA_U, :KOLEJ_U; it returns their values,
// which the caller binds together with :ROK (and :StatusU). Moving the dataset afterwards
// changes nothing already built.
namespace dmBudzetJdruk {

// A fragment with the values of the parameters the resolution form named.
struct TWarunekUchwal {
  QString sql;
  QVariantMap parametry;  // U_ID, U_DATA, U_KOLEJ as present in sql
};

// Resolutions strictly before the current one: same year, status, not the current resolution,
// dated earlier, or on the same day with a lower order KOLEJ_U. Parameters :ID_UCHWALY, :DATA_U
// (the current resolution's date in force DATA_UOD) and :KOLEJ_U. Closes what it opens.
//   WhereUchwalyPrzed("AND ", "u", "bj", true) ==
//   "AND u.ROKB = :ROK AND bj.STATUS = :StatusU AND u.ID_UCHWALY <> :ID_UCHWALY AND (u.DATA_U < :DATA_U OR
//    (u.DATA_U = :DATA_U  AND u.KOLEJ_U < :KOLEJ_U)) "   (one line; two blanks before the second AND)
QString WhereUchwalyPrzed(const QString& prefix, const QString& aliasU, const QString& aliasB, bool statusU);
TWarunekUchwal WhereUchwalyPrzed(const QString& prefix, db::Dataset& uchwala, const QString& aliasU,
                                 const QString& aliasB, bool statusU);

// Resolutions up to the current one, the current one included: dated earlier, or on the same
// day with an order KOLEJ_U not above the current one's. A later resolution of the same day is
// left out. Parameters :DATA_U and :KOLEJ_U; no test of the resolution's key.
//   WhereUchwalyDo("AND ", "u", "bj", true) ==
//   "AND u.ROKB = :ROK AND bj.STATUS = :StatusU AND (u.DATA_U < :DATA_U OR (u.DATA_U = :DATA_U  AND
//    u.KOLEJ_U <= :KOLEJ_U)) "
QString WhereUchwalyDo(const QString& prefix, const QString& aliasU, const QString& aliasB, bool statusU);
TWarunekUchwal WhereUchwalyDo(const QString& prefix, db::Dataset& uchwala, const QString& aliasU,
                              const QString& aliasB, bool statusU);

// Resolutions dated up to a day (a request's date), except the one the request was taken into.
// Parameters :ID_W_UCHWALY (0 when none) and :DATA_U. Opens no parenthesis.
//   WhereUchwalyDoDnia("AND ", "u", "bj", true) ==
//   "AND u.ROKB = :ROK AND bj.STATUS = :StatusU AND u.ID_UCHWALY <> :ID_W_UCHWALY AND u.DATA_U <= :DATA_U "
QString WhereUchwalyDoDnia(const QString& prefix, const QString& aliasU, const QString& aliasB, bool statusU);
TWarunekUchwal WhereUchwalyDoDnia(const QString& prefix, db::Dataset& uchwala, const QString& aliasU,
                                  const QString& aliasB, bool statusU);

// 1 January and 31 December of the budget year of the current row of the core module's budget
// years (qryLata, ROKB). An invalid date when there is no such row.
QDate PoczatekRokuB();
QDate KoniecRokuB();

}  // namespace dmBudzetJdruk
