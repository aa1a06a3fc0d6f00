/*
 * Opens the chart-of-accounts window for one unit. It builds the window, the chart data module and
 * the classification module, then joins them through the facade. It loads the settings that choose
 * the account structure, opens the classification for today and shows the window modally. An
 * exception anywhere in setup or display goes to the entry's error box. After that the objects are
 * freed in window, data, classification, facade order, and the connection commits.
 */
#include "zaangazowanie/dictionaries/SPlanKont.h"

#include <QDate>
#include <memory>

#include "platform/db/Connection.h"
#include "zaangazowanie/dictionaries/FormSPlanKont.h"
#include "zaangazowanie/dictionaries/KlasB.h"
#include "zaangazowanie/dictionaries/PlanKont.h"
#include "zaangazowanie/dictionaries/SlownikiWspolne.h"
#include "zaangazowanie/shell/Ustawienia.h"

namespace SPlanKont {

int UruchomPlanKont(db::Connection& polaczenie, qint64 idJednostki) {
  // Stays 0 when setup throws before the window is shown.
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
  } catch (const std::exception& e) {
    SlownikiWspolne::PokazBladWejscia(e);
  }
  // the window first: its links follow the modules' datasets
  SlownikiWspolne::Zakoncz(polaczenie, okno, dane, klasyfikacja, fasada);
  return wynik;
}

}  // namespace SPlanKont
