#pragma once
#include <QDate>
#include <QString>
#include <functional>

// The entry points of the expected-execution data module: its one instance, opened and closed
// by the execution window and by the execution import and export, and the values it shares with
// the window.
class TdtmPrzewidWykon;

// The live module, or nullptr.
TdtmPrzewidWykon* dtmPrzewidWykon();

namespace fmPrzewidWykon {
// The execution year: ROKB of new headers, ROK of new unit documents.
QString& RokWykonania();
}  // namespace fmPrzewidWykon

namespace dmPrzewidWykon {

// Prepares the execution year and creates the module. False, after "Brak zainicjowanych
// jednostek w systemie!" or "Brak zainicjowanych uchwał dla aktywnego okresu w systemie!",
// when there are no units or no resolution of the execution year.
bool OtworzDtmPrzewidWykon();
// Commits and frees the module; one call frees it whoever opened it.
void ZwolnijDtmPrzewidWykon();

// The preconditions of the execution windows: false after "Brak zainicjowanych jednostek w
// systemie!" when there are no units; the message of a year without resolutions.
bool SaJednostki();
void BrakUchwal();

// The in-memory positions or sources were edited since the last save.
bool& ZmianyPozycji();

// What the module reads of its window while it is shown; without one every position passes.
struct TOknoPrzewidWykon {
  // the page of positions shown: 0 none, 1 revenues/expenditures, 2 inflows/outflows
  int StronaPozycji = 0;
  QChar Przeplyw;  // the flow chosen on that page (D, W, S or P, R)
  QDate DataNowego;  // "Wykonanie na dzień" of a new header
  // the sums of the current position's sources: amount, sum, shown difference or not
  std::function<void(double wartosc, double suma, double roznica, bool pokazRoznice)> PokazSumy;
};
void UstawOkno(TOknoPrzewidWykon* okno);
TOknoPrzewidWykon* Okno();

}  // namespace dmPrzewidWykon
