// Inflows and outgoings (kind 4), unit statements (6, 10, 11), revenues and expenses together (12)
// and the other statements (14).
#include "korvex/budget/BudowaDrukuBO.h"

void TBudowaDrukuBO::BudujInne() {}
void TBudowaDrukuBO::SetQryBOxGrPJB() {}
void TBudowaDrukuBO::SetQryBOxGrPKlas() {}
