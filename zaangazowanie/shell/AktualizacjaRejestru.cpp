/*
 * Brings the register's schema up to the program's version. AktualizujBaze reads the stored
 * version from CONF row VerDBZ and then refuses, accepts or asks. On a yes it runs the numbered
 * steps through WykonajKrokAktualizacji under a wait window, writing each step's number back as
 * soon as that step ends. Auto-commit is switched off for the whole run and put back by przywroc
 * at the end, so a failure rolls back only the unfinished step. The message texts are built here
 * and reach the user only through the callbacks of RozmowaInstalacji.
 */
#include "zaangazowanie/shell/AktualizacjaRejestru.h"

#include <QCoreApplication>

#include "common/Util.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "zaangazowanie/shell/DlgBox.h"
#include "zaangazowanie/shell/InstalacjaSchematu.h"
#include "zaangazowanie/shell/KrokiAktualizacjiRejestru.h"

namespace Rejestr {

namespace {

const QString kCrLfAktualizacji = QStringLiteral("\r\n");
// Tags this run's errors, both when marked through Util::OznaczBlad and inside the text built by
// Util::TrescBleduZZnacznikiem.
const QString kZnacznikAktualizacji = QStringLiteral("Rejestr-AktualizujBaze");

QString cudzyslow(const QString& t) { return QLatin1Char('"') + t + QLatin1Char('"'); }

QString tekstNowszej(const QString& biezaca, const QString& wymagana) {
  const QString& n = kCrLfAktualizacji;
  return QStringLiteral("UWAGA! Baza jest zaktualizowana do wersji %1, to znaczy do wersji nowszej niż wersja %2 "
                        "wymagana przez program.")
             .arg(cudzyslow(biezaca), cudzyslow(wymagana)) +
         n + n + QStringLiteral("Działanie programu może być nieprawidłowe, z tego powodu program zostanie zakończony.");
}

QString tekstRestartu() {
  const QString& n = kCrLfAktualizacji;
  return QStringLiteral("Baza została zaktualizowana do wersji \"%1\".").arg(kKrokRestartu) + n +
         QStringLiteral("Kolejna aktualizacja wymaga, by program został teraz zakończony.") + n +
         QStringLiteral("Proszę ponownie uruchomić program dla kontynuowania aktualizacji bazy.");
}

// Reads PARNUM alone as a number, unlike TekstWersjiRejestru, so the lower-limit test in
// AktualizujBaze is numeric and ignores PARSTR.
int numerWersji(db::Connection& polaczenie) {
  return polaczenie.value(QStringLiteral("SELECT PARNUM FROM CONF WHERE KOD = 'VerDBZ'")).toInt();
}

// Also clears PARSTR, so after any step the version text is the bare number, e.g. "76";
// Util::ZatwierdzJesliTransakcja follows, because auto-commit is off during the run.
void zapiszNumerWersji(db::Connection& polaczenie, int n) {
  polaczenie.execute(QStringLiteral("UPDATE CONF SET PARNUM = :NR, PARSTR = NULL WHERE KOD = 'VerDBZ'"),
                     {{QStringLiteral("NR"), n}});
  Util::ZatwierdzJesliTransakcja(polaczenie);
}

// Runs each step from..to whose number is above the stored version; true when the last ran.
bool wykonajKroki(db::Connection& polaczenie, int od, int doKroku) {
  bool ostatni = false;
  for (int n = od; n <= doKroku; ++n) {
    // Re-reads the stored version on each pass and compares texts. With "75" stored, the range
    // 74..77 skips 74 and 75 and runs 76 and 77. The flag is overwritten each pass, so the result
    // tells only whether the last number ran; a range already passed returns false.
    ostatni = TekstWersjiRejestru(polaczenie) < QString::number(n);
    if (!ostatni) continue;
    WykonajKrokAktualizacji(n, polaczenie);
    // Recording each step as it ends lets a later failure leave the finished steps counted, so the
    // next start resumes after them.
    zapiszNumerWersji(polaczenie, n);
  }
  return ostatni;
}

// the wait window for the time of the run, also when an error ends it
struct OknoCzekania {
  OknoCzekania() {
    DlgBox::PokazCzekaj(QStringLiteral("Trwa aktualizacja bazy danych..."), QStringLiteral("Aktualizacja"), 400, 200);
    DlgBox::UstawKrokiCzekaj(1);  // the bar shown at zero; the steps do not move it
  }
  // Also runs while an error unwinds the run, so any error from closing is swallowed; a throw here
  // would end the program.
  ~OknoCzekania() {
    try {
      DlgBox::ZamknijCzekaj();
    } catch (...) {
    }
  }
  OknoCzekania(const OknoCzekania&) = delete;
  OknoCzekania& operator=(const OknoCzekania&) = delete;
};

}  // namespace

QString TekstBazaPrzed69() {
  return QStringLiteral("Bazę należy najpierw zaktualizować do wersji \"69\" programem w wersji \"1.94\" lub \"1.95\" "
                        "lub \"1.96\", a następnie kontynuować aktualizację bazy tą wersją programu.");
}

QString TekstBleduAktualizacji() {
  const QString& n = kCrLfAktualizacji;
  return QStringLiteral("Wystąpił błąd przy próbie aktualizacji bazy.") + n +
         QStringLiteral("Działanie programu może być nieprawidłowe, z tego powodu program zostanie zakończony.") + n +
         n + QStringLiteral("--") + n;
}

// A null PARSTR converts to an empty text, so a row with PARNUM 77 and no PARSTR gives "77".
QString TekstWersjiRejestru(db::Connection& polaczenie) {
  db::Statement s(polaczenie, QStringLiteral("SELECT PARNUM, PARSTR FROM CONF WHERE KOD = 'VerDBZ'"));
  s.execute();
  if (!s.next()) return QStringLiteral("0");
  return s.value(1).toString() + QString::number(s.value(0).toInt());
}

WynikInstalacji AktualizujBaze(db::Connection& polaczenie, const RozmowaInstalacji& rozmowa) {
  const auto powiedz = [&](const QString& tekst) {
    if (rozmowa.komunikat) rozmowa.komunikat(tekst);
  };
  // Keeps the caller's mode so przywroc can restore it whatever path the run takes.
  const bool autoCommit = polaczenie.autoCommit();
  polaczenie.setAutoCommit(false);
  const auto przywroc = [&] {
    try {
      polaczenie.commit();
    } catch (...) {
      // the run's work is committed already; a failing final commit changes nothing of it
    }
    polaczenie.setAutoCommit(autoCommit);
  };

  WynikInstalacji wynik = WynikInstalacji::Koniec;
  QString biezaca;
  try {
    // Reads the version and commits that read before any decision. On failure the mode is restored
    // at once and the error is marked under the update's tag.
    biezaca = TekstWersjiRejestru(polaczenie);
    polaczenie.commit();
  } catch (...) {
    polaczenie.setAutoCommit(autoCommit);
    Util::OznaczBlad(kZnacznikAktualizacji);
  }
  const QString wymagana = QString::number(kWersjaSchematu);
  try {
    // The lower limit uses the numeric PARNUM. The later tests compare texts character by
    // character, so "80" ranks above "77" because '8' is above '7'.
    if (numerWersji(polaczenie) < kPierwszyKrok) {
      powiedz(TekstBazaPrzed69());
    } else if (biezaca == wymagana) {
      wynik = WynikInstalacji::Gotowa;
    } else if (biezaca > wymagana) {
      powiedz(tekstNowszej(biezaca, wymagana));
    } else if (rozmowa.pytanie && rozmowa.pytanie(biezaca, wymagana)) {
      OknoCzekania czekaj;
      // When the first range reaches the restart step, that work is committed and the user is told
      // to start again; the result stays Koniec, so the program ends.
      if (wykonajKroki(polaczenie, kPierwszyKrok, kKrokRestartu)) {
        polaczenie.commit();
        powiedz(tekstRestartu());
      } else {
        wykonajKroki(polaczenie, kKrokRestartu + 1, kOstatniKrok);
        if (TekstWersjiRejestru(polaczenie) == wymagana)
          wynik = WynikInstalacji::Gotowa;
        else
          // the start would go on with a schema the program does not know: it ends instead
          powiedz(QStringLiteral("Program wymaga bazy w wersji ") + wymagana);
      }
    }
  } catch (const std::exception& e) {
    try {
      polaczenie.rollback();
    } catch (...) {
      // the rollback of a broken transaction may fail itself; the error below is what counts
    }
    // The error text goes to the blad callback when one is set, otherwise to komunikat; either way
    // the result is Koniec.
    const QString tekst = TekstBleduAktualizacji() + Util::TrescBleduZZnacznikiem(e, kZnacznikAktualizacji);
    if (rozmowa.blad)
      rozmowa.blad(tekst);
    else
      powiedz(tekst);
    wynik = WynikInstalacji::Koniec;
  }
  // Reached on every handled path: it commits, then restores the caller's auto-commit mode.
  przywroc();
  return wynik;
}

}  // namespace Rejestr
