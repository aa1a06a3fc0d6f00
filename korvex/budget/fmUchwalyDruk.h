#pragma once
#include <QList>
#include <QString>

// The print of one act of the resolution register: the templates listed in the reports folder's
// FRM.ini, section [Uchwala], and the report prepared for the current act.
namespace db {
class Dataset;
}
namespace report {
class Report;
}

namespace fmUchwaly {

struct TFormatka {
  int LP = 0;
  QString Fmt;   // template name without its extension
  QString Opis;
};
// Keys Frf0, Frf_o0, Frf1, ... up to the first empty FrfN.
QList<TFormatka> WczytajFormatki(const QString& frmPath);

// The page footer as the radio groups set it (indexes from 0).
struct TStopka {
  bool kreska = true;  // "Kreska oddzielająca"
  int postac = 0;      // "brak numeracji", "<nr strony>", "<nr strony> / <stron>"
  int tekst = 0;       // "brak tekstu", "- ... -", "Strona: ..."
  int wyrownanie = 2;  // "do lewej", "środek", "do prawej"
};
// Loads the template (inside the reports folder only; a missing one raises report::ReportError
// naming the file) and gives it the current row of the act alone, the footer variables and
// A_DateToStr.
void PrzygotujWydruk(report::Report& raport, const QString& frmPath, const QString& fmt, db::Dataset& akt,
                     const TStopka& stopka);

}  // namespace fmUchwaly
