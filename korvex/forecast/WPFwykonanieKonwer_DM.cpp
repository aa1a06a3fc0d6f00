/*
 * Runs each forecast upgrade step through one error wrapper, krok, and registers the steps under
 * their upgrade identifiers. A public routine passes krok a report form, a message, an identifier
 * and a lambda that calls one method of TWPFwykonanieKonwersja. Any std::exception is turned into
 * a dialog in the chosen form and then replaced by SilentAbort. A SilentAbort raised inside the
 * step passes through unchanged, with no dialog. ZarejestrujKrokiAktualizacji ties each routine to
 * the ProceduryAktualizacji identifier of the same name.
 */
#include "korvex/forecast/WPFwykonanieKonwer_DM.h"

#include <QApplication>
#include <functional>

#include "common/Klepsydra.h"
#include "korvex/forecast/WPFwykonanieKonwersja.h"
#include "korvex/upgrade/AktualizacjaBazyProcedury.h"
#include "korvex/shell/UtilZbiory.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace WPFwykonanieKonwer_DM {

namespace {

// Two of these in a row leave the empty line between the message and the error text in every form.
const QString kNowaLinia = QStringLiteral("\r\n");

// How a step reports its error.
enum class Forma {
  Nawiasy,   // error dialog: the line, an empty line, the error in brackets
  Klamry,    // error dialog: the line, an empty line, {identifier: error}
  Komunikat  // message box titled with the application: the line, an empty line, identifier, error
};

// AppError carries its text in message(); any other std::exception falls back to what(), read as
// UTF-8.
QString tekstBledu(const std::exception& e) {
  const auto* a = dynamic_cast<const AppError*>(&e);
  return a ? a->message() : QString::fromUtf8(e.what());
}

void krok(TdtmMain& dm, Forma forma, const QString& komunikat, const QString& identyfikator,
          const std::function<void(TWPFwykonanieKonwersja&)>& operacja) {
  try {
    // TKlepsydra and the conversion object live only inside the try block, so both are destroyed
    // before any error dialog is shown.
    TKlepsydra klepsydra;
    TWPFwykonanieKonwersja konwersja(dm);
    operacja(konwersja);
  } catch (const SilentAbort&) {
    // Rethrown as it is, so a step that already stopped on its own gets no extra dialog.
    throw;
  } catch (const std::exception& e) {
    const QString blad = tekstBledu(e);
    // With message "M", identifier "ID" and error "E": Nawiasy shows "M\r\n\r\n(E)" and Klamry
    // shows "M\r\n\r\n{ID: E}", both titled BŁĄD; Nawiasy ignores the identifier.
    switch (forma) {
      case Forma::Nawiasy:
        Util::KomunikatWgTytulu(komunikat + kNowaLinia + kNowaLinia + QLatin1Char('(') + blad + QLatin1Char(')'),
                                QStringLiteral("BŁĄD"));
        break;
      case Forma::Klamry:
        Util::KomunikatWgTytulu(komunikat + kNowaLinia + kNowaLinia + QLatin1Char('{') + identyfikator +
                                    QStringLiteral(": ") + blad + QLatin1Char('}'),
                                QStringLiteral("BŁĄD"));
        break;
      // Shown through the message box with the application display name as title and an error
      // icon, e.g. "M\r\n\r\nID: \r\nE", with the error on a line of its own.
      case Forma::Komunikat:
        gui::messageBox().show(
            komunikat + kNowaLinia + kNowaLinia + identyfikator + QStringLiteral(": ") + kNowaLinia + blad,
            QApplication::applicationDisplayName(), gui::MsgIcon::Error);
        break;
    }
    // The original exception is dropped here, so the upgrade caller only sees SilentAbort after
    // the dialog.
    throw SilentAbort();
  }
}

// The dialog of objects found present stays off: a step repeated after a failure finds the
// objects of its first attempt, which is no abnormal state.
constexpr bool kOstrzezenia = false;

// Shared by two steps; their identifiers are what tell the two failures apart in the dialog.
const QString kTabeleWykonania =
    QStringLiteral("Błąd w czasie aktualizacji procedur pobierania danych w opcji \"WPF-wykonanie\"");
// The two dictionary messages differ only in the closing period: the Klamry steps use the first
// and the Komunikat steps use the second.
const QString kSlownik = QStringLiteral("Błąd w czasie aktualizacji słownika WPF");
const QString kSlownikKropka = QStringLiteral("Błąd w czasie aktualizacji słownika WPF.");

}  // namespace

// The two data conversions of the old layout use Nawiasy, so they pass no identifier.
void KonwertujWielkosciPoczatkowe(TdtmMain& dm) {
  krok(dm, Forma::Nawiasy, QStringLiteral("Wystąpił błąd w czasie konwersji danych WPF-wielkości początkowe."),
       QString(), [](TWPFwykonanieKonwersja& k) { k.PrzeniesWielkosciPoczatkowe(); });
}

void KonwertujPrzewidywaneWykonanie(TdtmMain& dm) {
  krok(dm, Forma::Nawiasy, QStringLiteral("Błąd w czasie konwersji danych \"przewidywane wykonanie\" w WPF"), QString(),
       [](TWPFwykonanieKonwersja& k) { k.PrzeniesPrzewidywaneWykonanie(); });
}

// The next four routines pass kOstrzezenia to their operation and report in the Klamry form with
// their own identifier.
void AktualizujTabeleWykonania(TdtmMain& dm) {
  krok(dm, Forma::Klamry, kTabeleWykonania, QStringLiteral("21108803-04FB-4E2F-8C9B-D15624A2D359"),
       [](TWPFwykonanieKonwersja& k) { k.UtworzTabeleKolumnWykonania(kOstrzezenia); });
}

void AktualizujKolumnyAutosumy(TdtmMain& dm) {
  krok(dm, Forma::Klamry, kTabeleWykonania, QStringLiteral("5B85EAC7-1DE4-4127-8C67-25D75170E018"),
       [](TWPFwykonanieKonwersja& k) { k.DodajKolumnyFormul(kOstrzezenia); });
}

void AktualizujTypSlownika(TdtmMain& dm) {
  krok(dm, Forma::Klamry, kSlownik, QStringLiteral("9708CFE5-DD4E-41B4-9CD7-D9271025A00D"),
       [](TWPFwykonanieKonwersja& k) { k.DodajKolumneTypSlownika(kOstrzezenia); });
}

void DodajAliasID(TdtmMain& dm) {
  krok(dm, Forma::Klamry, kSlownik, QStringLiteral("E05C0779-6EB2-4DB4-B04F-D4176861FF68"),
       [](TWPFwykonanieKonwersja& k) { k.DodajKolumneAliasu(kOstrzezenia); });
}

void AktualizujWskaznikiSlownika(TdtmMain& dm) {
  krok(dm, Forma::Klamry, kSlownik, QStringLiteral("4D98DC96-3B4D-4CEF-81C2-3EEC2B31228A"),
       [](TWPFwykonanieKonwersja& k) { k.WstawWskaznikiIFormuly(kOstrzezenia); });
}

// From here on the operations take no warnings flag, and their errors use the Komunikat form.
void UzupelnijAliasID(TdtmMain& dm) {
  krok(dm, Forma::Komunikat, QStringLiteral("Błąd w czasie aktualizacji słownika WPF (aliasu ID)."),
       QStringLiteral("3F2A0722-D133-4637-B7A0-5C935968DA6D"),
       [](TWPFwykonanieKonwersja& k) { k.ZabezpieczAliasIDaty(); });
}

void PoszerzKodSlownika(TdtmMain& dm) {
  // The operation itself skips the change when the code column is already wide enough, so a
  // repeated run does nothing.
  krok(dm, Forma::Komunikat, QStringLiteral("Błąd w czasie aktualizacji słownika WPF na 2013r."),
       QStringLiteral("E4C2BD47-4445-4574-ABBF-107498C2F6D0"), [](TWPFwykonanieKonwersja& k) { k.PoszerzKolumneKod(); });
}

void DodajCzyPusteKwoty(TdtmMain& dm) {
  krok(dm, Forma::Komunikat, kSlownikKropka, QStringLiteral("AEB18D9E-2088-4577-ACC2-EE68AD171FEF"),
       [](TWPFwykonanieKonwersja& k) { k.DodajKolumneCzyPusteKwoty(); });
}

void DodajCzySqlNaStarcie(TdtmMain& dm) {
  krok(dm, Forma::Komunikat, kSlownikKropka, QStringLiteral("E3800F5E-CE22-4554-A082-207635F41075"),
       [](TWPFwykonanieKonwersja& k) { k.DodajKolumneCzySqlNaStarcie(); });
}

void DodajCzyZaokraglaj(TdtmMain& dm) {
  krok(dm, Forma::Komunikat, kSlownikKropka, QStringLiteral("C9357F60-50EC-4DED-9B11-404F7A1A7F3B"),
       [](TWPFwykonanieKonwersja& k) { k.DodajKolumneCzyZaokraglaj(); });
}

// Each line pairs an identifier of the upgrade procedures with the local routine of the same name.
void ZarejestrujKrokiAktualizacji() {
  namespace P = ProceduryAktualizacji;
  P::Zarejestruj(P::KonwertujWielkosciPoczatkowe, KonwertujWielkosciPoczatkowe);
  P::Zarejestruj(P::KonwertujPrzewidywaneWykonanie, KonwertujPrzewidywaneWykonanie);
  P::Zarejestruj(P::AktualizujTabeleWykonania, AktualizujTabeleWykonania);
  P::Zarejestruj(P::AktualizujKolumnyAutosumy, AktualizujKolumnyAutosumy);
  P::Zarejestruj(P::AktualizujTypSlownika, AktualizujTypSlownika);
  P::Zarejestruj(P::DodajAliasID, DodajAliasID);
  P::Zarejestruj(P::AktualizujWskaznikiSlownika, AktualizujWskaznikiSlownika);
  P::Zarejestruj(P::UzupelnijAliasID, UzupelnijAliasID);
  P::Zarejestruj(P::PoszerzKodSlownika, PoszerzKodSlownika);
  P::Zarejestruj(P::DodajCzyPusteKwoty, DodajCzyPusteKwoty);
  P::Zarejestruj(P::DodajCzySqlNaStarcie, DodajCzySqlNaStarcie);
  P::Zarejestruj(P::DodajCzyZaokraglaj, DodajCzyZaokraglaj);
}

}  // namespace WPFwykonanieKonwer_DM
