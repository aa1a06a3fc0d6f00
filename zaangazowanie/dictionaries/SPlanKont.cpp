#include "zaangazowanie/dictionaries/SPlanKont.h"

#include <QDate>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"
#include "zaangazowanie/dictionaries/FormSPlanKont.h"
#include "zaangazowanie/dictionaries/KlasB.h"
#include "zaangazowanie/dictionaries/PlanKont.h"
#include "zaangazowanie/shell/Ustawienia.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace SPlanKont {

int UruchomPlanKont(db::Connection& polaczenie, qint64 idJednostki) {
  int wynik = 0;
  std::unique_ptr<TFormSPlanKont> okno;
  std::unique_ptr<TDataSPlanKont> dane;
  std::unique_ptr<TDataSKlasB> klasyfikacja;
  std::unique_ptr<TSPlanKont> fasada;
  try {
    okno = std::make_unique<TFormSPlanKont>();
    dane = std::make_unique<TDataSPlanKont>(polaczenie);
    klasyfikacja = std::make_unique<TDataSKlasB>(polaczenie);
    dane->UstawPolaczenie(polaczenie);
    klasyfikacja->UstawPolaczenie(polaczenie);
    dane->UstawJednostke(idJednostki);
    fasada = std::make_unique<TSPlanKont>(okno.get(), *klasyfikacja, *dane);
    TUstawienia ustawienia(polaczenie);
    ustawienia.Wczytaj();
    fasada->UstawStrukture(ustawienia.StrukturaPlanuKont);

    klasyfikacja->OtworzNaDzien(TDataSKlasB::DzienDzisiejszyZnacznik());
    okno->Podlacz();
    dane->SprawdzPustke();
    klasyfikacja->UstawZrodloJednostek(&dane->Jednostki());
    wynik = okno->Pokaz();
  } catch (const SilentAbort&) {
  } catch (const std::exception& e) {
    const auto* a = dynamic_cast<const AppError*>(&e);
    UtilRejestru::PokazBlad(&e, QString(), a ? a->className() : QStringLiteral("Exception"), QStringLiteral(" BŁĄD "));
  }
  auto zwolnij = [](auto& p) {
    try {
      p.reset();
    } catch (...) {
    }
  };
  // the window first: its links follow the modules' datasets
  zwolnij(okno);
  zwolnij(fasada);
  zwolnij(dane);
  zwolnij(klasyfikacja);
  if (!polaczenie.autoCommit()) polaczenie.commit();
  return wynik;
}

}  // namespace SPlanKont
