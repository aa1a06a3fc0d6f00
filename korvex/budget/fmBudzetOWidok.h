#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/gui/DatasetModel.h"

class QPalette;
class TdtmBudzetO;
namespace db {
class SqlQuery;
}

// What the overall budget window shows beside its data: the colours of the version list and of
// the final-version panel, the greyed columns of a level, the amount format, the highlighted
// pages of the filter panel and the administrator's view of the module's statements.
namespace fmBudzetO {

// A row of the version list: an empty approval date in the background colour, archived
// versions in the inactive colour, the final version yellow on blue when selected and red on
// yellow otherwise, approved versions in bold.
void StylWersji(int status, bool zatwierdzona, bool pustaDataZatw, const QPalette& paleta, gui::CellStyle& styl);
// A unit of the final-version panel without a final version has its "Ostat" cell on red.
void StylOstatecznej(bool maOstateczna, gui::CellStyle& styl);

// Levels of the plan grid.
enum class TPoziom { Zadania, Paragrafy, Dzialy, Rozdzialy };
// The key columns the level does not carry: drawn greyed.
QStringList SzareKolumny(TPoziom poziom);

// "w groszach": the display format of the amounts.
QString FormatKwot(bool grosze);
// The amount fields of the level queries whose format the switch sets.
const QStringList& PolaKwotPoziomu();

// The pages of the filter panel that hold a ticked box.
struct TPodswietlenie {
  bool Podzialka = false;  // any of the five position boxes
  bool Zadania = false;    // the task kind
  bool Grupy = false;      // the task group
  bool Typy = false;       // the unit types
  bool operator==(const TPodswietlenie&) const = default;
};
TPodswietlenie Podswietlenie(bool d, bool r, bool p, bool p4, bool z, bool zwzp, bool grpZ, bool typyJ);

// The names of the module's statements the administrator's combo offers, in its order.
const QStringList& NazwyZapytan();
// The statement of the module of that name (case ignored), or nullptr.
db::SqlQuery* ZapytanieModulu(TdtmBudzetO& m, const QString& nazwa);
// The statement's text, then its parameter values in a comment, for the administrator's view.
QString TekstZapytania(const db::SqlQuery& q);

// The report-designer counter of the print page. Clicks count up; a print asks for the
// designer when four or more were counted, and that resets the count. The request only goes
// to the print preview, which alone decides whether the user may have the designer.
class TLicznikProjektanta {
 public:
  int Licznik = 0;
  // A double click on the picture. In the administrator mode the counter is set to four and
  // the print starts at once (drukuj), then the click counts.
  void Klik(bool administrator, const std::function<void()>& drukuj);
  // The print asks whether the designer is wanted; the count goes back to 0 when it is.
  bool ZadanoProjektanta();
};

}  // namespace fmBudzetO
