#pragma once
#include <QString>

#include "korvex/forecast/TabelaWPF.h"
#include "korvex/forecast/WPFOknaDodatkowe.h"
#include "platform/sys/Currency.h"

class TdtmWPF;
namespace report {
class Report;
}

// The forecast prints "WPF" and "Różnica WPF": report tables with one row per printed row and
// year, laid out by the template "WPF/WPF.fr3" as cross-tabs.
namespace WPFDruk {

// The report tables of one print.
struct TTabeleWydruku {
  TTabeleWydruku();
  TTabelaWPF memRapProg;    // "frxPrognoza"
  TTabelaWPF memRapWKontr;  // "frxWKontr"
  TTabelaWPF memRapWPocz;   // "frxWPocz" (the execution module's initial values)
  TTabelaWPF memRapWskaz;   // "frxWskazniki"
};

inline const QString kSzablon = QStringLiteral("WPF/WPF.fr3");

// An amount as the forecast prints show it: plain, or, rounded without grosze, with thousands
// separators and 0 decimals for a rounded row (2 otherwise).
QString TekstKwoty(Currency kwota, bool bezGroszy, bool zaokraglaj);
// "TAK [**]" for an amount of at least 0, "NIE [**]" otherwise (the row P100).
QString TakNie(Currency kwota);

// Kind "WPF": the forecast, the control values, the execution module's initial values and
// art. 243 table, and the indicators when asked for.
void WypelnijWPF(TdtmWPF& dm, const WPFOknaDodatkowe::TOpcjeWydrukuWPF& opcje, TTabeleWydruku& t);
// The last execution year of the current forecast row (dm.memPrognoza) as one more report row;
// with a comparison module the difference.
void DodajWykonanieRokuPoprzedniego(TdtmWPF& dm, const WPFOknaDodatkowe::TOpcjeWydrukuWPF& opcje, TTabelaWPF& raport,
                                    TdtmWPF* porownanie);
// The adopted version of the previous forecast resolution of the year, -1 when there is none.
int IdWersjiPorownawczej(TdtmWPF& dm);
// Kind "Różnica WPF": the tables as differences against that version; its id, or -1 when there
// is none. An error is shown and raised as SilentAbort.
int PrzygotujWydrukRoznic(TdtmWPF& dm, const WPFOknaDodatkowe::TOpcjeWydrukuWPF& opcje, TTabeleWydruku& t);
// The template loaded from the reports folder with the datasets, variables and functions.
void PrzygotujRaport(report::Report& r, const QString& folderSzablonow, TdtmWPF& dm,
                     const WPFOknaDodatkowe::TOpcjeWydrukuWPF& opcje, TTabeleWydruku& t);

}  // namespace WPFDruk
