#pragma once

class QWidget;

namespace report {
class Report;
}

// How every print of the program is shown. In the hidden administrator mode a user with full
// rights to the parameters ("P_Par" at 5) gets the template editor; everyone else the preview.
namespace PodgladWydruku {

// Shows the loaded report: its preview, or its template editor by the rule above.
void PokazWydruk(report::Report& raport, QWidget* rodzic = nullptr);

// True when the rule above opens the template editor for the logged-in user.
bool EdycjaSzablonu();

}  // namespace PodgladWydruku
