#pragma once

class TdtmMain;

// Rights-catalogue maintenance of the upgrade steps (the core data module's WstawFunkcjeMenu,
// AktualizujFunkcjeMenu, UstawDomyslnePrawa and KopiujPrawo): catalogue rows from the built-in
// list of functions (entries 1 to 111), and the bits of new functions in the rights rows. Each
// routine commits once at its end. Catalogue rows are written quietly; a failed read or write of
// the rights rows raises, so the step fails unstamped.
namespace UprawnieniaAktualizacji {

// Inserts the catalogue entries that are missing.
void WstawFunkcjeMenu(TdtmMain& dm, int pierwsza, int ostatnia);
// Rewrites the entries from the built-in list.
void AktualizujFunkcjeMenu(TdtmMain& dm, int pierwsza, int ostatnia);
// Sets the entries' default bits in the rights of groups and of accounts outside any group.
void UstawDomyslnePrawa(TdtmMain& dm, int pierwsza, int ostatnia);
// Copies the bits of the source entry onto the target entry in every rights row.
void KopiujPrawo(TdtmMain& dm, int docelowa, int zrodlowa);

}  // namespace UprawnieniaAktualizacji
