/*
 * Wires the document-types dictionary together. TSDokumenty registers itself as the listener of
 * the window, the data module and the chart-of-accounts module, and mostly forwards calls between
 * them. UruchomTypyDokumentow builds the three parts, gives both modules the connection, creates
 * the facade and shows the window. Whatever setup managed to build is then handed to
 * SlownikiWspolne::Zakoncz, whether or not setup failed. PobierzTypyDokumentow reads the menu
 * names straight from the database, without any of these objects.
 */
#include "zaangazowanie/dictionaries/SDokumenty.h"

#include <QApplication>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/dictionaries/DataSDokumenty.h"
#include "zaangazowanie/dictionaries/SDokumentyFasada.h"
#include "zaangazowanie/dictionaries/SStandard.h"
#include "zaangazowanie/dictionaries/SlownikiWspolne.h"

TSDokumenty::TSDokumenty(IFormSDokumenty& okno, IDataSPlanKont& plan, IDataSDokumenty& dane,
                         db::Connection& polaczenie)
    : okno_(okno), plan_(plan), dane_(dane), polaczenie_(polaczenie) {
  // All three listeners are set before dane_.Otworz and plan_.SprawdzPustke run, so reports made
  // during those calls reach this facade.
  okno_.UstawSluchacza(this);
  dane_.UstawSluchacza(this);
  plan_.UstawSluchacza(this);
  dane_.Otworz();
  plan_.SprawdzPustke();
}

// the window and both data modules are freed before the facade: it touches none of them
TSDokumenty::~TSDokumenty() = default;

db::Dataset& TSDokumenty::Typy() { return dane_.Typy(); }
db::Dataset& TSDokumenty::Podtypy() { return dane_.Podtypy(); }
db::Dataset& TSDokumenty::Pola() { return dane_.Pola(); }
db::Dataset& TSDokumenty::Wartosci() { return dane_.Wartosci(); }
db::Dataset& TSDokumenty::Ksiegowanie() { return dane_.Ksiegowanie(); }
db::Dataset& TSDokumenty::Hierarchia() { return dane_.Hierarchia(); }
db::Dataset& TSDokumenty::KandydaciHierarchii() { return dane_.KandydaciHierarchii(); }
bool TSDokumenty::TypNieuzywany() { return dane_.TypNieuzywany(); }
void TSDokumenty::UstawRodzicaWHierarchii(bool pustaHierarchia) { dane_.UstawRodzicaWHierarchii(pustaHierarchia); }
void TSDokumenty::UsunTyp() { dane_.UsunTyp(); }
void TSDokumenty::UsunPole() { dane_.UsunPole(); }
void TSDokumenty::NadajBrakujaceNumeryCRU(QWidget* okno) { dane_.NadajBrakujaceNumeryCRU(okno); }

namespace {
// Does nothing on an inactive dataset. A pending edit is cancelled first, and an empty dataset is
// left as it is.
void usunBiezacy(db::Dataset& d) {
  if (!d.isActive()) return;
  if (d.isEditing()) d.cancel();
  if (!d.isEmpty()) d.remove();
}
}  // namespace

void TSDokumenty::UsunPodtyp() { usunBiezacy(dane_.Podtypy()); }
void TSDokumenty::UsunWartosc() { usunBiezacy(dane_.Wartosci()); }
void TSDokumenty::UsunKsiegowanie() { usunBiezacy(dane_.Ksiegowanie()); }
void TSDokumenty::UsunZHierarchii() { usunBiezacy(dane_.Hierarchia()); }

// The default types are written into dane_ by the TSStandard singleton.
void TSDokumenty::DodajDomyslne() { TSStandard::Instancja().DodajTypyDokumentow(dane_); }

void TSDokumenty::UstawPustySlownik(bool pusty) { okno_.UstawPustySlownik(pusty); }
void TSDokumenty::UstawEdycjeWartosci(bool lista) { okno_.UstawEdycjeWartosci(lista); }
void TSDokumenty::UstawTypCRU(bool cru) { okno_.UstawTypCRU(cru); }

// Reads every row by index, so the current row of Typy does not move. Only an exact "T" in
// CZY_MENU counts.
void TSDokumenty::ListaMenu(QStringList& lista) {
  db::Dataset& t = dane_.Typy();
  const db::Field& menu = t.fieldByName("CZY_MENU");
  const db::Field& nazwa = t.fieldByName("NAZWA");
  for (int i = 0; i < t.rowCount(); ++i)
    if (t.valueAt(i, menu).toString() == QLatin1String("T")) lista << t.valueAt(i, nazwa).toString();
}

namespace SDokumenty {

// The pointers are declared outside the try, so Zakoncz gets every part that was built; parts not
// reached stay null.
int UruchomTypyDokumentow(db::Connection& polaczenie, int rok, int miesiac) {
  int wynik = 0;
  // freed in the order data module, chart module, window, facade (the facade only forwards)
  std::unique_ptr<TSDokumenty> fasada;
  std::unique_ptr<TFormSDokumenty> okno;
  std::unique_ptr<TDataSPlanKont> plan;
  std::unique_ptr<IDataSDokumenty> dane;
  try {
    okno = std::make_unique<TFormSDokumenty>(QApplication::activeWindow());
    dane = UtworzDataSDokumenty(rok, miesiac);
    plan = std::make_unique<TDataSPlanKont>(polaczenie);
    // Both modules get the connection before the facade's constructor opens the data module.
    dane->UstawPolaczenie(polaczenie);
    plan->UstawPolaczenie(polaczenie);
    fasada = std::make_unique<TSDokumenty>(*okno, *plan, *dane, polaczenie);
    // wynik stays 0 when any setup step throws.
    wynik = okno->Pokaz();
  } catch (const std::exception& e) {
    SlownikiWspolne::PokazBladWejscia(e);
  }
  SlownikiWspolne::Zakoncz(polaczenie, dane, plan, okno, fasada);
  return wynik;
}

void PobierzTypyDokumentow(db::Connection& polaczenie, QStringList& lista) {
  // Names are appended after whatever lista already holds.
  db::Statement st(polaczenie, QStringLiteral("select NAZWA from FK_S_DOKUMENTY where CZY_MENU = 'T' order by KOD"));
  st.execute();
  while (st.next()) lista << st.value(0).toString();
}

}  // namespace SDokumenty
