/*
 * Runs the labels dictionary. It builds the window, the data module and the facade that joins
 * them, then shows the window modally and returns its result. The result is 0 when setup throws a
 * std::exception, which PokazBladWejscia reports.
 */
#include "zaangazowanie/dictionaries/SEtykiety.h"

#include <memory>

#include "platform/db/Connection.h"
#include "zaangazowanie/dictionaries/DataSEtykiety.h"
#include "zaangazowanie/dictionaries/FormSEtykiety.h"
#include "common/UtilOkna.h"
#include "zaangazowanie/dictionaries/SlownikiWspolne.h"

namespace SEtykiety {

int UruchomEtykiety(db::Connection& polaczenie) {
  int wynik = 0;
  std::unique_ptr<TFormSEtykiety> okno;
  std::unique_ptr<TDataSEtykiety> dane;
  std::unique_ptr<TSEtykiety> fasada;
  try {
    okno = std::make_unique<TFormSEtykiety>(Util::UchwytAktywnegoOkna());
    dane = std::make_unique<TDataSEtykiety>();
    dane->UstawPolaczenie(polaczenie);
    fasada = std::make_unique<TSEtykiety>(*okno, *dane);
    wynik = okno->Pokaz();
  } catch (const std::exception& e) {
    SlownikiWspolne::PokazBladWejscia(e);
  }
  // Receives null for any part that setup did not reach.
  SlownikiWspolne::Zakoncz(polaczenie, fasada, okno, dane);
  return wynik;
}

}  // namespace SEtykiety
