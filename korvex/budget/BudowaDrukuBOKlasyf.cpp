// The prints by budget classification: revenues and expenses (kinds 0, 2), by unit (8, 9), by
// paragraph or financing source (1, 3); the source breakdown and the column layout.
#include "korvex/budget/BudowaDrukuBO.h"

void TBudowaDrukuBO::BudujKlasyfikacje() {}
void TBudowaDrukuBO::SetZrFin() {}
void TBudowaDrukuBO::SetKolumnowy(const QString&, int) {}
void TBudowaDrukuBO::WstawDoPlanuPoZmianach(const QString&) {}
