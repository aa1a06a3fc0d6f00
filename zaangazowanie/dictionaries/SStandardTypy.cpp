#include "zaangazowanie/dictionaries/SStandard.h"

void TSStandard::DodajTypyDokumentow(IDataSDokumenty&) {}
