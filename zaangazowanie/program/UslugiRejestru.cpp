/*
 * Hands the core data module the carry-over of documents to the next year as a function.
 */
#include "zaangazowanie/program/UslugiRejestru.h"

#include "zaangazowanie/documents/PrzepisanieNaKolejnyRok.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"

namespace UslugiRejestru {

void Ustaw() { TDataZaangazowanie::UstawPrzepisanieNaKolejnyRok(&Rejestr::PrzepiszNaKolejnyRok); }

}  // namespace UslugiRejestru
