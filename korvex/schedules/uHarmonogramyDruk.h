#pragma once

class TdtmMain;

// The schedules' steps of the database upgrade.
namespace uHarmonogramyDruk {

// Creates the procedure HARM_DRUK_GRP_PATH (the path of a schedule paragraph group up to its
// root) when it is missing. On an error: its message, then a silent abort.
void UtworzProcedureGrpPath(TdtmMain& dm);

// Creates what is missing of the print table KX_HARM_DRUKTYMCZ: its generator, duplicate
// exception, table, key and the key and duplicate triggers; drops the retired relation
// TEMP_PAR_IN_GRP. Nothing that exists is altered. On an error: its message, then a silent abort.
void UtworzTabeleDrukTymcz(TdtmMain& dm);

// Registers the steps above with the upgrade of the shell; call it before anything upgrades a
// database (repeated calls are harmless).
void ZarejestrujKrokiAktualizacji();

}  // namespace uHarmonogramyDruk
