#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TdtmMain;

// Routines of the feature folders that steps of the database upgrade run (the forecast's
// conversions, the schedules' print procedure). The shell knows them by name only: the folder
// that owns a routine registers it through its own ZarejestrujKrokiAktualizacji() before
// anything upgrades a database (the program's main(), the test databases). A step whose routine
// is not registered fails with an error naming it, so the upgrade stops there and nothing is
// stamped past it.
namespace ProceduryAktualizacji {

using Procedura = std::function<void(TdtmMain&)>;

// The routines the ladder runs, by the names the steps use.
inline const QString KonwertujWielkosciPoczatkowe =
    QStringLiteral("WPFwykonanieKonwer_DM.KonwertujWielkosciPoczatkowe");
inline const QString KonwertujPrzewidywaneWykonanie =
    QStringLiteral("WPFwykonanieKonwer_DM.KonwertujPrzewidywaneWykonanie");
inline const QString AktualizujTabeleWykonania = QStringLiteral("WPFwykonanieKonwer_DM.AktualizujTabeleWykonania");
inline const QString AktualizujKolumnyAutosumy = QStringLiteral("WPFwykonanieKonwer_DM.AktualizujKolumnyAutosumy");
inline const QString AktualizujTypSlownika = QStringLiteral("WPFwykonanieKonwer_DM.AktualizujTypSlownika");
inline const QString DodajAliasID = QStringLiteral("WPFwykonanieKonwer_DM.DodajAliasID");
inline const QString AktualizujWskaznikiSlownika = QStringLiteral("WPFwykonanieKonwer_DM.AktualizujWskaznikiSlownika");
inline const QString UzupelnijAliasID = QStringLiteral("WPFwykonanieKonwer_DM.UzupelnijAliasID");
inline const QString PoszerzKodSlownika = QStringLiteral("WPFwykonanieKonwer_DM.PoszerzKodSlownika");
inline const QString DodajCzyPusteKwoty = QStringLiteral("WPFwykonanieKonwer_DM.DodajCzyPusteKwoty");
inline const QString DodajCzySqlNaStarcie = QStringLiteral("WPFwykonanieKonwer_DM.DodajCzySqlNaStarcie");
inline const QString DodajCzyZaokraglaj = QStringLiteral("WPFwykonanieKonwer_DM.DodajCzyZaokraglaj");
inline const QString UtworzProcedureGrpPath = QStringLiteral("uHarmonogramyDruk.UtworzProcedureGrpPath");
inline const QString UtworzTabeleDrukTymcz = QStringLiteral("uHarmonogramyDruk.UtworzTabeleDrukTymcz");
inline const QString AktualizujTabeleKredytow = QStringLiteral("dmKredyt.AktualizujTabeleKredytow");
inline const QString AktualizujS_MIERNIKI_JB = QStringLiteral("SMierniki_d.AktualizujS_MIERNIKI_JB");
inline const QString AktualizujS_CELSTRAT = QStringLiteral("SMierniki_d.AktualizujS_CELSTRAT");

// Registers (or replaces) the routine under the name.
void Zarejestruj(const QString& nazwa, Procedura procedura);
bool Zarejestrowana(const QString& nazwa);
// Runs the routine; an AppError naming it when nothing is registered under the name.
void Wykonaj(const QString& nazwa, TdtmMain& dm);
// The names the ladder runs, and those of them not registered.
QStringList Wymagane();
QStringList Brakujace();

}  // namespace ProceduryAktualizacji
