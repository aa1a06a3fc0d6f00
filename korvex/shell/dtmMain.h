#pragma once
#include <QString>

#include "platform/db/Connection.h"

// The core data module of Korvex: it lives from start-up to exit and owns the one connection
// through which every query of the program runs.
class TdtmMain {
 public:
  TdtmMain();
  ~TdtmMain();
  TdtmMain(const TdtmMain&) = delete;
  TdtmMain& operator=(const TdtmMain&) = delete;

  db::Connection DB;

  // Set by the version check when the program must end before the main window is used
  // (the user declined the upgrade, the version row is broken, a late step failed).
  bool ZadanieZakonczenia = false;

  // ---- configuration rows (CONF)
  // PARSTR of the code; empty when there is no such row.
  QString ConfTekst(const QString& kod);
  // PARNUM of the code; -1 when there is no such row.
  int ConfLiczba(const QString& kod);

  // ---- database version
  // Inserts the "VerDB" row with "0.1" when it is missing, and commits.
  void ZapewnijWersjeBazy();
  // Compares the stored version with the required one and runs the upgrade steps.
  void SprawdzWersjeBazy();

  // ---- rights catalogue maintenance for the upgrade steps (entries of the built-in catalogue)
  void WstawFunkcjeMenu(int pierwsza, int ostatnia);
  void AktualizujFunkcjeMenu(int pierwsza, int ostatnia);
  void UstawDomyslnePrawa(int pierwsza, int ostatnia);
  void KopiujPrawo(int docelowa, int zrodlowa);
};

// The live core data module, or nullptr before start-up created it and after exit freed it.
TdtmMain* dtmMain();
