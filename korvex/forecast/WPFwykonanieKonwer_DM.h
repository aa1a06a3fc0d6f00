#pragma once

class TdtmMain;

// The forecast's steps of the database upgrade. Each creates the conversion object, runs one
// of its operations and frees it; on an error it shows its message and aborts silently, so the
// upgrade stops at its step.
namespace WPFwykonanieKonwer_DM {

void KonwertujWielkosciPoczatkowe(TdtmMain& dm);
void KonwertujPrzewidywaneWykonanie(TdtmMain& dm);
void AktualizujTabeleWykonania(TdtmMain& dm);
void AktualizujKolumnyAutosumy(TdtmMain& dm);
void AktualizujTypSlownika(TdtmMain& dm);
void DodajAliasID(TdtmMain& dm);
void AktualizujWskaznikiSlownika(TdtmMain& dm);
void UzupelnijAliasID(TdtmMain& dm);
void PoszerzKodSlownika(TdtmMain& dm);
void DodajCzyPusteKwoty(TdtmMain& dm);
void DodajCzySqlNaStarcie(TdtmMain& dm);
void DodajCzyZaokraglaj(TdtmMain& dm);

// Registers the routines above with the upgrade of the shell; call it before anything upgrades
// a database (repeated calls are harmless).
void ZarejestrujKrokiAktualizacji();

}  // namespace WPFwykonanieKonwer_DM
