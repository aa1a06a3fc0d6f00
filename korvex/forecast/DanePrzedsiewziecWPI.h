#pragma once

namespace db {
class Dataset;
}  // namespace db

// What the investment-plan editor hands the Ministry document of undertakings while it is open:
// its own datasets, named as in its data module. The editor fills the struct when it opens, puts
// it in place with UstawDanePrzedsiewziecWPI and takes it away when it closes. Every dataset is
// read whole, once per document, so none of them has to follow the current undertaking.
struct TDanePrzedsiewziecWPI {
  // The undertakings in the editor's order: ID_ZADANIA, ID_JB, ID_PARENT (the superior of the
  // undertaking's unit), NAZWA, DATA_OD, DATA_DO, WARTOSC_K, TYP_WPF, RODZAJ ("B" or "M").
  db::Dataset* qryListZadWPI = nullptr;
  // Budget amounts per undertaking: ID_ZADANIA, SUMA, KORVEXI (its current part).
  db::Dataset* qryBudzetJSuma = nullptr;
  // Commitment limits per undertaking: ID_ZADANIA, SUMA.
  db::Dataset* qryLimityZ = nullptr;
  // Yearly plan rows of every undertaking of the list: ID_ZADANIA, ROK, B_PO, M_PO.
  db::Dataset* qryPlanyL = nullptr;
  // The units of the undertakings: ID_JB, NAZWA, KOD_BESTIA.
  db::Dataset* qryJB = nullptr;
  // Per undertaking (ID_ZADANIA, SUMA): the outlays adopted up to the forecast resolution and
  // the planned limits. The document opens them when they are closed and closes them again.
  db::Dataset* EksportBudzet = nullptr;
  db::Dataset* EksportLimityPlanowane = nullptr;
};

// The datasets of the open investment-plan editor, nullptr while it is closed.
TDanePrzedsiewziecWPI* DanePrzedsiewziecWPI();
void UstawDanePrzedsiewziecWPI(TDanePrzedsiewziecWPI* dane);
