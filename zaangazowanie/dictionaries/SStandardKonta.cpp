#include "zaangazowanie/dictionaries/SStandard.h"

void TSStandard::DodajKontaStandardowe(IDataSPlanKont&) {}
