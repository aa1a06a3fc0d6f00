/*
 * Builds the WHERE fragments that choose which resolution versions count toward a plan, for
 * callers to paste into their own queries. Every public builder starts with poczatek, which tests
 * the year and status. It then adds a key exclusion, the date-and-order test from dataIKolejnosc,
 * or both. The forms that take a dataset name the U_ parameters and read their values from the
 * dataset's current row through wartosci when called. PoczatekRokuB and KoniecRokuB read the
 * budget year from the core module's qryLata instead.
 */
#include "korvex/budget/dmBudzetJdruk.h"

#include "korvex/shell/dtmMain.h"
#include "platform/db/Dataset.h"

namespace dmBudzetJdruk {

namespace {

// Keys of TWarunekUchwal.parametry; they must be spelled exactly like the :U_ID, :U_DATA and
// :U_KOLEJ in the fragments, without the colon.
const QString kUId = QStringLiteral("U_ID");
const QString kUData = QStringLiteral("U_DATA");
const QString kUKolej = QStringLiteral("U_KOLEJ");

// The prefix is joined with no separator, so it must carry its own blanks: poczatek("AND ", "u",
// "bj", false) gives "AND u.ROKB = :ROK AND bj.STATUS = 9".
QString poczatek(const QString& prefix, const QString& aliasU, const QString& aliasB, bool statusU) {
  return prefix + aliasU + QStringLiteral(".ROKB = :ROK") + QStringLiteral(" AND ") + aliasB +
         QStringLiteral(".STATUS = ") + (statusU ? QStringLiteral(":StatusU") : QStringLiteral("9"));
}

// The date in force and the order of the dataset's current row, as the parameters they fill.
QVariantMap wartosci(db::Dataset& uchwala, bool zKluczem, bool zKolejnoscia) {
  QVariantMap p;
  if (zKluczem) p.insert(kUId, uchwala.fieldByName(QStringLiteral("ID_UCHWALY")).value());
  // The value bound as the date is DATA_UOD, the date in force, while the fragments compare it
  // with the column DATA_U.
  p.insert(kUData, uchwala.fieldByName(QStringLiteral("DATA_UOD")).value());
  if (zKolejnoscia) p.insert(kUKolej, uchwala.fieldByName(QStringLiteral("KOLEJ_U")).value());
  return p;
}

// Earlier on the date, or the same date with an order compared by op. The texts of the date
// (before OR, before AND) and of the order carry the blanks the callers' texts always had.
QString dataIKolejnosc(const QString& aliasU, const QString& dataPrzedOr, const QString& dataPrzedAnd,
                       const QString& kolej, const QString& op) {
  // Opens two parentheses and closes both, so the fragment stays balanced: ("u", ":U_DATA  ",
  // ":U_DATA ", ":U_KOLEJ ", "<") gives " AND (u.DATA_U < :U_DATA  OR (u.DATA_U = :U_DATA  AND
  // u.KOLEJ_U < :U_KOLEJ )) ".
  return QStringLiteral(" AND (") + aliasU + QStringLiteral(".DATA_U < ") + dataPrzedOr + QStringLiteral("OR (") +
         aliasU + QStringLiteral(".DATA_U = ") + dataPrzedAnd + QStringLiteral(" AND ") + aliasU +
         QStringLiteral(".KOLEJ_U ") + op + QStringLiteral(" ") + kolej + QStringLiteral(")) ");
}

// Gives an invalid date when the core module is absent, or when qryLata is closed or has no row.
QDate dzienRokuB(int miesiac, int dzien) {
  TdtmMain* dm = dtmMain();
  if (!dm || !dm->qryLata.isActive() || dm->qryLata.isEmpty()) return {};
  return QDate(dm->qryLata.fieldByName(QStringLiteral("ROKB")).value().toInt(), miesiac, dzien);
}

}  // namespace

// This form names the caller's own parameters :ID_UCHWALY, :DATA_U and :KOLEJ_U, so the caller
// binds every value itself.
QString WhereUchwalyPrzed(const QString& prefix, const QString& aliasU, const QString& aliasB, bool statusU) {
  return poczatek(prefix, aliasU, aliasB, statusU) + QStringLiteral(" AND ") + aliasU +
         QStringLiteral(".ID_UCHWALY <> :ID_UCHWALY") +
         dataIKolejnosc(aliasU, QStringLiteral(":DATA_U "), QStringLiteral(":DATA_U "), QStringLiteral(":KOLEJ_U"), QStringLiteral("<"));
}

// Returns all three values, U_ID, U_DATA and U_KOLEJ, because this text names all three.
TWarunekUchwal WhereUchwalyPrzed(const QString& prefix, db::Dataset& uchwala, const QString& aliasU,
                                 const QString& aliasB, bool statusU) {
  return {poczatek(prefix, aliasU, aliasB, statusU) + QStringLiteral(" AND ") + aliasU +
              QStringLiteral(".ID_UCHWALY <> :U_ID") +
              dataIKolejnosc(aliasU, QStringLiteral(":U_DATA  "), QStringLiteral(":U_DATA "), QStringLiteral(":U_KOLEJ "), QStringLiteral("<")),
          wartosci(uchwala, true, true)};
}

// A later resolution of the same day used to pass through "DATA_U <= :DATA_U"; the order now
// decides on the same day.
QString WhereUchwalyDo(const QString& prefix, const QString& aliasU, const QString& aliasB, bool statusU) {
  // There is no key test here, so the current resolution passes its own test through the <= on
  // KOLEJ_U.
  return poczatek(prefix, aliasU, aliasB, statusU) +
         dataIKolejnosc(aliasU, QStringLiteral(":DATA_U "), QStringLiteral(":DATA_U "), QStringLiteral(":KOLEJ_U"), QStringLiteral("<="));
}

TWarunekUchwal WhereUchwalyDo(const QString& prefix, db::Dataset& uchwala, const QString& aliasU,
                              const QString& aliasB, bool statusU) {
  // Leaves U_ID out of the values (false), because this text never names :U_ID.
  return {poczatek(prefix, aliasU, aliasB, statusU) +
              dataIKolejnosc(aliasU, QStringLiteral(":U_DATA  "), QStringLiteral(":U_DATA "), QStringLiteral(":U_KOLEJ "), QStringLiteral("<=")),
          wartosci(uchwala, false, true)};
}

// Compares dates only: every resolution dated on or before the day passes, whatever its order,
// except the one excluded by key.
QString WhereUchwalyDoDnia(const QString& prefix, const QString& aliasU, const QString& aliasB, bool statusU) {
  return poczatek(prefix, aliasU, aliasB, statusU) + QStringLiteral(" AND ") + aliasU +
         QStringLiteral(".ID_UCHWALY <> :ID_W_UCHWALY") + QStringLiteral(" AND ") + aliasU +
         QStringLiteral(".DATA_U <= :DATA_U ");
}

TWarunekUchwal WhereUchwalyDoDnia(const QString& prefix, db::Dataset& uchwala, const QString& aliasU,
                                  const QString& aliasB, bool statusU) {
  // Leaves U_KOLEJ out of the values (false), because this text has no order test.
  return {poczatek(prefix, aliasU, aliasB, statusU) + QStringLiteral(" AND ") + aliasU +
              QStringLiteral(".ID_UCHWALY <> :U_ID") + QStringLiteral(" AND ") + aliasU +
              QStringLiteral(".DATA_U <= :U_DATA "),
          wartosci(uchwala, true, false)};
}

// Both read the same current row of qryLata, so they always give the same year.
QDate PoczatekRokuB() { return dzienRokuB(1, 1); }
QDate KoniecRokuB() { return dzienRokuB(12, 31); }

}  // namespace dmBudzetJdruk
