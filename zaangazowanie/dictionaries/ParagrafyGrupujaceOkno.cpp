#include "zaangazowanie/dictionaries/ParagrafyGrupujaceOkno.h"

#include "common/Util.h"

namespace ParagrafyGrupujace {

void PokazOkno(QWidget*) { Util::FunkcjaNiedostepna(); }

}  // namespace ParagrafyGrupujace
