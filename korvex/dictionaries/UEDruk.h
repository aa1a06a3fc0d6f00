#pragma once
#include <QString>

class QWidget;
class TdtmUEDruk;
namespace report {
class Report;
}

// The EU project prints ("Wydruk projektów UE"), opened by the EU projects window while the
// structural-fund classification module exists.
namespace fmUEDruk {
void PokazWydrukUE();

// How pages are numbered: the form (0 none, 1 "<nr strony>", 2 "<nr strony> / <stron>"), the
// text around it (0 none, 1 "- ... -", 2 "Strona: ...") and its alignment (0 left, 1 centre,
// 2 right), and whether a line separates the footer.
struct TStopka {
  int Postac = 0;
  int Tekst = 0;
  int Wyrownanie = 2;
  bool Kreska = true;
};
// The report variable FOOT: "[Page]" and "[TotalPages]" stand for the numbers.
QString WzorStopki(int postac, int tekst);

// Loads the template of the current format of the chosen variant into the report and gives it
// the data of the module (prepared before), the budget year and the footer. ReportError when the
// template is missing.
void PrzygotujRaport(report::Report& raport, TdtmUEDruk& dane, const QString& folderWydrukow, const QString& rokb,
                     const TStopka& stopka);
}  // namespace fmUEDruk
