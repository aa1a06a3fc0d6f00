#pragma once

// What the approval of a resolution asks of the execution schedules, given the number (IDSPRAW)
// of an overall budget version.
namespace fmHarmStat {

// True when some unit-plan version of the overall version has no schedule version at all.
bool SaJednostkiBezHarmonogramu(int idSpraw);
// True when some unit-plan version of the overall version has neither a final nor an adopted
// schedule version.
bool SaHarmonogramyNieostateczne(int idSpraw);
// The window "Statystyki harmonogramów" of the version's units, modally.
void PokazStatystykiHarmonogramow(int idSpraw);

}  // namespace fmHarmStat
