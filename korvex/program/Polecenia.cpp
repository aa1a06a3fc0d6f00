/*
 * Fills the main window's start-up hooks, its table of commands and the pair of functions that
 * hold the dictionaries around a command. Each key of the table maps to a routine that takes
 * nothing. Routines that need a mode get it bound in a lambda, so several keys can reach one
 * routine, as MMb_plan_pr and MMb_jed both pass 0 to PokazBudzetJednostki. The harm helper chooses
 * between two routines each time the command runs. The open and free functions share one stack of
 * holds, and each free gives back the newest hold.
 */
#include "korvex/program/Polecenia.h"

#include <memory>
#include <vector>

#include "korvex/analysis/Wejscia.h"
#include "korvex/budget/Wejscia.h"
#include "korvex/credits/Wejscia.h"
#include "korvex/dictionaries/Wejscia.h"
#include "korvex/dictionaries/dmSlwB.h"
#include "korvex/exchange/Wejscia.h"
#include "korvex/forecast/Wejscia.h"
#include "korvex/investment/Wejscia.h"
#include "korvex/program/frmAbout.h"
#include "korvex/schedules/Wejscia.h"
#include "korvex/shell/Main.h"
#include "korvex/shell/Param.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/upgrade/AktualizacjaBazy.h"
#include "korvex/users/PassDlg.h"
#include "korvex/users/fmRejZdarz.h"
#include "korvex/users/fmUzytkownicy.h"

namespace Polecenia {

void Zarejestruj(TMainForm& okno) {
  // start-up: the database's version check with its upgrade, then the login
  okno.SprawdzWersjeBazy = [](TdtmMain& dm) { TAktualizacjaBazy(dm).SprawdzWersjeBazy(); };
  okno.Zaloguj = PassDlg::Zaloguj;

  // Commands built by harm keep this pointer, so the window must outlive its own command table.
  TMainForm* f = &okno;
  auto& p = okno.Polecenia;
  // Builds a command from an older and a newer routine. VerHarm is read on every run, not here, so
  // a later change of VerHarm counts from the next click. A value of "0" runs the older routine,
  // and any other value, for example "9", runs the newer one.
  const auto harm = [f](auto stara, auto nowa) {
    return [f, stara, nowa] { f->VerHarm == QLatin1String("0") ? stara() : nowa(); };
  };
  p[QStringLiteral("MMb_wnios")] = [] { fmBudzetJ::PokazBudzetJednostki(1, nullptr); };
  p[QStringLiteral("MMb_plan_pr")] = [] { fmBudzetJ::PokazBudzetJednostki(0, nullptr); };
  p[QStringLiteral("MMb_jed")] = [] { fmBudzetJ::PokazBudzetJednostki(0, nullptr); };
  p[QStringLiteral("MMb_harm_jed")] = harm(fmHarmJ::PokazHarmonogramJednostki, uHarmonogramy::PokazHarmonogramJednostki);
  p[QStringLiteral("MMb_ZadUE")] = fmUE::PokazProjektyUE;
  p[QStringLiteral("MMb_uchw")] = [] { fmUchwaly::PokazUchwaly(0); };
  p[QStringLiteral("MMb_org")] = fmBudzetO::PokazBudzetOrganu;
  p[QStringLiteral("MMb_harm_org")] = harm(fmHarmO::PokazHarmonogramOrganu, uHarmonogramy::PokazHarmonogramOrganu);
  p[QStringLiteral("MMb_bil_wnios")] = fmBilansWnioskow::PokazBilansWnioskow;
  p[QStringLiteral("MMb_UchwWPF")] = [] { fmUchwaly::PokazUchwaly(1); };
  p[QStringLiteral("MMb_ProgWPF")] = fmWPF::PokazWPF;
  p[QStringLiteral("MMb_WPIprg")] = fmProgWPI::PokazProgramyWPI;
  p[QStringLiteral("MMb_WPI")] = [] { fmZadWPF::PokazWPI(0); };
  p[QStringLiteral("MMb_WPIwski")] = [] { fmZadWPF::PokazWPI(1); };
  p[QStringLiteral("MMb_slwWPF")] = fmSlownikWPF::PokazSlownikWPF;
  p[QStringLiteral("MMb_RejD")] = fmKredyt::PokazRejestrZobowiazan;
  p[QStringLiteral("MMb_zapotrz")] = fmZapotrzebowania::PokazZapotrzebowania;
  p[QStringLiteral("MMb_przelewy")] = fmPrzelewy::PokazPrzelewy;
  p[QStringLiteral("MMb_pWyk")] = [] { fmPrzewidWykon::PokazWykonanie(0); };
  p[QStringLiteral("MMb_StanD")] = fmStanD::PokazStanNaDzien;
  p[QStringLiteral("MMb_HistP")] = fmHistP::PokazHistorieZmian;
  p[QStringLiteral("MMb_Opis")] = fmOpisowki::PokazSprawozdaniaOpisowe;
  p[QStringLiteral("MMb_export")] = fmExport::EksportPlanu;
  p[QStringLiteral("MMb_import")] = fmImport::ImportPlanu;
  p[QStringLiteral("MMb_Wn_eksport")] = fmWnEksport::EksportWniosku;
  p[QStringLiteral("MMb_Wn_import")] = fmWnImport::ImportWniosku;
  p[QStringLiteral("MMb_PWyk_eksport")] = fmPWykEksport::EksportWykonania;
  p[QStringLiteral("MMb_PWyk_import")] = fmPWykImport::ImportWykonania;
  p[QStringLiteral("MMb_Hrm_eksport")] = harm(fmHrm0Eksport::EksportHarmonogramu, fmHrmEksport::EksportHarmonogramu);
  p[QStringLiteral("MMb_Hrm_import")] = harm(fmHrm0Import::ImportHarmonogramu, fmHrmImport::ImportHarmonogramu);
  p[QStringLiteral("MMb_ProgWPF_eksport")] = fmWPFEksport::EksportPrognozyWPF;
  p[QStringLiteral("MMb_ProgWPF_import")] = fmWPFImport::ImportWPF;
  p[QStringLiteral("MMb_Wn_WPF_eksport")] = fmWPFWnioskiEksport::EksportWnioskowWPF;
  p[QStringLiteral("MMb_Wn_WPF_import")] = fmWPFWnioskiImport::ImportWnioskowWPF;
  p[QStringLiteral("MMb_LataB")] = fmLataB::PokazLataBudzetowe;
  p[QStringLiteral("MMb_JB")] = [] { fmWybJed::WybierzJednostke(1); };
  p[QStringLiteral("MMb_dec")] = fmDecydenci::PokazSlownikDecydentow;
  p[QStringLiteral("MMb_kontr")] = [] { fmKontr::WybierzKontrahenta(1); };
  p[QStringLiteral("MMb_klasb")] = [] { KlasyfB::PokazKlasyfikacjeBudzetowa(1); };
  p[QStringLiteral("MMb_grp")] = fmGrupyP::PokazGrupyParagrafow;
  p[QStringLiteral("MMb_zad")] = [] { fmZadania::PokazZadania(0, 0); };
  p[QStringLiteral("MMb_grz")] = fmGrupyZ::PokazGrupyZadan;
  p[QStringLiteral("MMb_KlasUE")] = fmFundStrukt::PokazFunduszeStrukturalne;
  p[QStringLiteral("MMb_zrfin")] = fmZrFin::PokazZrodlaFinansowania;
  // These two keys take the routines already stored under MMb_zad and MMb_grz, so these lines must
  // stay below those two. Giving MMb_zad a new routine later would leave MMb_Z_zad unchanged.
  p[QStringLiteral("MMb_Z_zad")] = p[QStringLiteral("MMb_zad")];
  p[QStringLiteral("MMb_Z_grz")] = p[QStringLiteral("MMb_grz")];
  p[QStringLiteral("MMb_Z_protP")] = [] { fmSprM::PokazMierniki(1); };
  p[QStringLiteral("MMb_Z_zmZad")] = [] { fmSprM::PokazMierniki(2); };
  p[QStringLiteral("MMb_pass")] = [] { PassDlg::ZmienHaslo(); };
  p[QStringLiteral("MMb_oper")] = fmUzytkownicy::PokazUzytkownikow;
  p[QStringLiteral("MMb_options")] = Param::PokazParametry;
  p[QStringLiteral("MMb_RejZ")] = fmRejZdarz::PokazRejestrZdarzen;
  p[QStringLiteral("MMb_about")] = frmAbout::PokazOProgramie;
  p[QStringLiteral("Weryfikacja")] = [] { fmKontrolaB::PokazWeryfikacjeFormalna(0, 0); };

  // the dictionaries are held around a command and given back after it, also after an error
  auto trzymania = std::make_shared<std::vector<std::unique_ptr<dmSlwB::Trzymanie>>>();
  // Both lambdas capture the same shared vector, which lives as long as either function is kept.
  // An open pushes one hold onto it. If the new hold does not report Otwarty, it is destroyed
  // right here, nothing is pushed and false is returned. In that case the command does not run, as
  // MenuTest checks.
  okno.OtworzSlowniki = [trzymania] {
    auto t = std::make_unique<dmSlwB::Trzymanie>();
    if (!t->Otwarty()) return false;
    trzymania->push_back(std::move(t));
    return true;
  };
  okno.ZwolnijSlowniki = [trzymania] {
    // Gives back the newest hold, so nested commands free their holds last in, first out. On an
    // empty stack it does nothing.
    if (!trzymania->empty()) trzymania->pop_back();
  };
}

}  // namespace Polecenia
