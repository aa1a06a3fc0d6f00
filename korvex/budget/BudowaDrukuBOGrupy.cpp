// The paragraph-group family of the classification prints and the notes on positions.
#include "korvex/budget/BudowaDrukuBO.h"

void TBudowaDrukuBO::BazaQryBOx(QChar) {}
void TBudowaDrukuBO::SetQryGrPar(QChar, int) {}
void TBudowaDrukuBO::SetQryUwPozycje() {}
