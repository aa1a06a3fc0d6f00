#pragma once

class IDataSDokumenty;
class IDataSPlanKont;

// Fills empty dictionaries with a working set, only through the datasets of the two data modules,
// so their rules (defaults, saves, refreshes) apply. One instance for the whole program.
class TSStandard {
 public:
  static TSStandard& Instancja();
  // The predefined document types with their fields, hierarchy and booking schemes.
  void DodajTypyDokumentow(IDataSDokumenty& dane);
  // The standard accounts, to the chart of the unit current in the module's unit list.
  void DodajKontaStandardowe(IDataSPlanKont& dane);
};
