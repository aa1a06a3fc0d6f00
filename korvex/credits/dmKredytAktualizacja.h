#pragma once

class TdtmMain;

// The credits' step of the database upgrade.
namespace dmKredyt {

// The variant tables of credits, bond issues and series with their generators and key
// triggers (UtworzTabeleOdmian), then the category 7 and the reference rates 7 and 8. All in the
// transaction of the caller, which commits it; the first statement that fails propagates its
// error, so the caller rolls the whole of it back. Objects and rows that exist are left as they
// are, so running it again changes nothing. Returns 0.
int AktualizujTabeleKredytow(TdtmMain& dm);
void UtworzTabeleOdmian(TdtmMain& dm);

// Registers the step above with the upgrade of the shell; call it before anything upgrades a
// database (repeated calls are harmless).
void ZarejestrujKrokiAktualizacji();

}  // namespace dmKredyt
