#include "korvex/shell/PodgladWydruku.h"

#include "platform/report/Report.h"

namespace PodgladWydruku {

bool EdycjaSzablonu() { return false; }

void PokazWydruk(report::Report& raport, QWidget* rodzic) { raport.showPreview(rodzic); }

}  // namespace PodgladWydruku
