/*
 * Two checks on an overall budget version count its unit plans in KX_BUDZET_O_J for which no
 * matching KX_HARM_J row exists. Each passes a different extra schedule condition to one shared
 * query. The statistics entry only reports the function as unavailable.
 */
#include "korvex/schedules/fmHarmStat.h"

#include "common/Util.h"
#include "korvex/shell/dtmMain.h"

namespace {

// The condition is spliced in before the closing parenthesis, so it must start with a space and
// AND; empty means any schedule counts.
bool jestPlanBez(int idSpraw, const QString& warunekHarmonogramu) {
  const QString sql = QStringLiteral(
                          "SELECT COUNT(*) FROM KX_BUDZET_O_J oj WHERE oj.IDSPRAW = :ID AND NOT EXISTS "
                          "(SELECT 1 FROM KX_HARM_J h WHERE h.ID_BUDZET_J = oj.ID_BUD_J") +
                      warunekHarmonogramu + u')';
  return GlownyModulDanych().DB.value(sql, {{QStringLiteral("ID"), idSpraw}}).toInt() > 0;
}

}  // namespace

namespace fmHarmStat {

bool SaJednostkiBezHarmonogramu(int idSpraw) { return jestPlanBez(idSpraw, QString()); }

bool SaHarmonogramyNieostateczne(int idSpraw) {
  return jestPlanBez(idSpraw, QStringLiteral(" AND h.STATUS IN (0, 9)"));
}

// The statistics window comes with a later version.
void PokazStatystykiHarmonogramow(int) { Util::FunkcjaNiedostepna(); }

}  // namespace fmHarmStat
