#pragma once

class TdtmMain;

// The measures' steps of the database upgrade (unit SMierniki_d).
namespace SMierniki_d {

// The assignment of units to measure versions, S_MIERNIKI_JB, with its keys and key trigger.
// Each object is created only when missing. On an error: its box, then a silent abort.
void AktualizujS_MIERNIKI_JB(TdtmMain& dm);
// The strategic goals S_CELSTRAT with their key and date triggers and the goal link of KX_CELE.
void AktualizujS_CELSTRAT(TdtmMain& dm);

// Registers the steps above with the upgrade of the shell; call it before anything upgrades a
// database (repeated calls are harmless).
void ZarejestrujKrokiAktualizacji();

}  // namespace SMierniki_d
