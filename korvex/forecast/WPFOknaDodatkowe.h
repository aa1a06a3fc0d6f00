#pragma once
#include <QString>

class QWidget;
class TdtmWPF;

// What the forecast window opens on its loaded version: the print ("Drukuj") and the two
// indicator windows ("Wskaźniki grupowe", "Wskaźniki indeksowe"). The window owns the data
// module; each entry works on it while the window stays open.
namespace WPFOknaDodatkowe {

// The print settings panel "Opcje wydruku" as the user left it, and what the window shows
// beside it.
struct TOpcjeWydrukuWPF {
  int Rodzaj = 0;                     // " WYBIERZ WYDRUK: " 0 "WPF", 1 "Różnica WPF"
  bool KwotyZGroszami = true;         // "Kwoty z groszami"
  bool SzacowaneWskazniki = false;    // "Szacowane wskaźniki"
  bool OstatniRokZWykonania = false;  // "Przenieś ostatni rok z wykonania do WPF"
  bool DrukujWskazniki = false;       // "Drukuj stronę ze wskaźnikami"
  bool ZaokragloneBezGroszy = false;  // "Kwoty zaokrąglane bez groszy"
  int RozmiarCzcionki = 8;            // "Rozmiar czcionki: "
  QString Naglowek = QStringLiteral("Wieloletnia prognoza finansowa");  // "Nagłówek: "
  bool NumeracjaStron = true;         // "Numeracja stron"
  bool DataWydruku = true;            // "Data wydruku"
  QString Art243Wzor;                 // the formula label of the execution page
  bool TrybAdministratora = false;
  // Amounts rounded without grosze: both boxes ticked.
  bool KwotyBezGroszy() const { return KwotyZGroszami && ZaokragloneBezGroszy; }
};

// "Drukuj": the chosen print of the loaded version in the report preview.
void DrukujWPF(TdtmWPF& dm, const TOpcjeWydrukuWPF& opcje, QWidget* okno);

// "Wskaźniki grupowe" and "Wskaźniki indeksowe": modal windows over the loaded working version.
// True when they changed the forecast's tables (the window then repaints its grids).
bool PokazWskaznikiGrupowe(TdtmWPF& dm, QWidget* okno);
bool PokazWskaznikiIndeksowe(TdtmWPF& dm, QWidget* okno);

}  // namespace WPFOknaDodatkowe
