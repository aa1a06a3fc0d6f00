/*
 * Returns the single instance, created on first use.
 */
#include "zaangazowanie/dictionaries/SStandard.h"

TSStandard& TSStandard::Instancja() {
  static TSStandard jedyny;
  return jedyny;
}
