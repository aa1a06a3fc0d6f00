#pragma once
#include <QStringList>
#include <functional>

class QWidget;

namespace report {
class Report;
}

// How every print of the program is shown. In the hidden administrator mode a user with full
// rights to the parameters ("P_Par" at 5) gets the template editor when he asks for it (the
// switch zqv, or a window's own hidden trigger); everyone else the preview.
namespace PodgladWydruku {

// Shows the loaded report: its preview, or its template editor by the rule above. The request
// is the switch zqv of the command line.
void PokazWydruk(report::Report& raport, QWidget* rodzic = nullptr);
// The same with the request given by the caller (a window's hidden trigger).
void PokazWydruk(report::Report& raport, QWidget* rodzic, bool edycjaZadana);

// True when the rule above lets the logged-in user have the template editor.
bool EdycjaSzablonu();
// The same for the given program arguments (without the program's name).
bool EdycjaSzablonu(const QStringList& argumenty);
// The command line asks the prints for the template editor (the switch zqv).
bool ZadanoEdycji();

// What shows a report instead of the windows (tests): told whether the editor was asked for
// and whether it would open. Empty restores the windows.
using Pokaz = std::function<void(report::Report& raport, bool zadana, bool edytor)>;
void UstawPokaz(Pokaz pokaz);

}  // namespace PodgladWydruku
