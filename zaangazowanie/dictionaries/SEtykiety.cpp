#include "zaangazowanie/dictionaries/SEtykiety.h"

#include <memory>

#include "platform/db/Connection.h"
#include "zaangazowanie/dictionaries/DataSEtykiety.h"
#include "zaangazowanie/dictionaries/FormSEtykiety.h"
#include "common/UtilOkna.h"
#include "zaangazowanie/shell/UtilRejestru.h"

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
    UtilRejestru::PokazBlad(&e, QString(), QString(), QStringLiteral(" BŁĄD "));
  }
  // the facade, the window, the data module, in this order; failures here are swallowed
  try {
    fasada.reset();
  } catch (...) {
  }
  try {
    okno.reset();
  } catch (...) {
  }
  try {
    dane.reset();
  } catch (...) {
  }
  if (!polaczenie.autoCommit()) polaczenie.commit();
  return wynik;
}

}  // namespace SEtykiety
