// Start-up and close of the main window.
#include <ibase.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QStackedWidget>
#include <QTimer>
#include <cstdlib>
#include <utility>

#include "common/Brennik.h"
#include "common/Klepsydra.h"
#include "korvex/shell/Main.h"
#include "korvex/shell/UtilZbiory.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/db/DbError.h"
#include "platform/gui/Application.h"
#include "platform/gui/EndOnSignal.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/HostInfo.h"
#include "platform/sys/SilentAbort.h"
#include "platform/sys/WinPath.h"

namespace {

// Why the database could not be opened, in the user's words; by the engine's codes and the file.
QString przyczynaBleduBazy(const std::exception_ptr& blad, const QString& host, const QString& plik) {
  // Rethrows the stored exception so the catch clauses can sort it by type. A db::DbError is
  // mapped through its engine codes, and anything else gets the generic text at the end.
  try {
    std::rethrow_exception(blad);
  } catch (const db::DbError& e) {
    // Only a blank host means the file is opened on this machine, so only then can its existence
    // and read permission be checked here. With a server host, the path belongs to the server.
    const bool lokalna = host.trimmed().isEmpty();
    // The four I/O codes are checked in a fixed order. A missing file comes first, then an
    // unreadable one, then an open error blamed on another program, and otherwise a short or
    // damaged file.
    if (e.hasCode(isc_io_error) || e.hasCode(isc_io_open_err) || e.hasCode(isc_io_read_err) ||
        e.hasCode(isc_io_access_err)) {
      if (lokalna && !QFileInfo::exists(plik)) return QStringLiteral("Brak pliku bazy danych: %1").arg(plik);
      if (lokalna && !QFileInfo(plik).isReadable())
        return QStringLiteral("Brak uprawnień do odczytu pliku bazy danych: %1").arg(plik);
      if (e.hasCode(isc_io_open_err))
        return QStringLiteral("Nie można otworzyć pliku bazy danych %1 (może używa go inny program).").arg(plik);
      // opened, then not read: an empty or cut file ends before the engine's first page
      return QStringLiteral("Nie można odczytać pliku bazy danych %1: jest pusty, za krótki albo uszkodzony.")
          .arg(plik);
    }
    // Each test returns, so when an error carries several codes the earlier test wins. For
    // example, an error holding both isc_io_error and isc_login is reported as a file problem, not
    // a login problem.
    if (e.hasCode(isc_bad_db_format) || e.hasCode(isc_badodsver))
      return QStringLiteral("Plik %1 nie jest bazą danych Firebird w obsługiwanej wersji.").arg(plik);
    if (e.hasCode(isc_lock_timeout) || e.hasCode(isc_lock_conflict) || e.hasCode(isc_shutdown) ||
        e.hasCode(isc_unavailable))
      return QStringLiteral("Baza danych jest używana na wyłączność przez inny program albo jest zamknięta.");
    if (e.hasCode(isc_login)) return QStringLiteral("Serwer bazy danych odrzucił użytkownika lub hasło.");
    if (e.hasCode(isc_network_error) || e.isLostConnection())
      return QStringLiteral("Brak połączenia z serwerem bazy danych %1.").arg(host);
    if (e.hasCode(isc_db_corrupt) || e.hasCode(isc_bad_checksum))
      return QStringLiteral("Plik bazy danych jest uszkodzony.");
    if (e.hasCode(isc_dsql_relation_err) || e.hasCode(isc_dsql_field_err))
      return QStringLiteral("Baza danych nie ma tabel systemu: nie jest bazą programu albo jest niekompletna.");
    if (e.hasCode(isc_no_priv))
      return QStringLiteral("Użytkownik bazy danych nie ma uprawnień do tabel systemu.");
    // the engine's own words (English) go to except.log only
    return QStringLiteral("Nierozpoznany błąd bazy danych (kod %1), opis w pliku except.log.").arg(e.gdsCode());
  } catch (...) {
    // Exceptions that are not database errors keep their own text behind a fixed prefix.
    return QStringLiteral("Przyczyna: %1").arg(gui::exceptionText(blad));
  }
}

// [Settings] PingDoBazyOdstepMinut: a whole number of minutes, 0 for anything else.
int minutyPodtrzymania(const QString& tekst) {
  bool liczba = false;
  const int minuty = tekst.trimmed().toInt(&liczba);
  // Text that is not an integer, and any value of zero or below, gives 0, which callers read as no
  // keep-alive. For example, " 5" gives 5, while "2.5", "abc" and "-3" give 0.
  return liczba && minuty > 0 ? minuty : 0;
}

}  // namespace

// Reads through the shared Ini cursor and leaves it on [Settings] and this key. Code that uses Ini
// directly afterwards must set its own section and entry again.
QString TMainForm::ustawienie(const QString& klucz) {
  Ini.setSection(QStringLiteral("Settings"));
  Ini.setEntry(klucz);
  return Ini.Text();
}

// Writes through the same shared cursor as ustawienie, leaving [Settings] and the key selected.
void TMainForm::zapiszUstawienie(const QString& klucz, const QString& wartosc) {
  Ini.setSection(QStringLiteral("Settings"));
  Ini.setEntry(klucz);
  Ini.setText(wartosc);
}

void TMainForm::FormCreate() {
  // The session starts with no user, no stop request and exit reason 0, before anything below can
  // fail.
  UzytkownikPrawJednostek = -1;
  Stopped = 0;
  ExitReason = 0;
  UserLogin.clear();
  LoginPassword.clear();
  UserName.clear();
  // The designer's title is kept so that a logout can restore it.
  BaseCaption = windowTitle();
  HostName = sys::hostInfo().hostName();
  HostIP = sys::hostInfo().firstIPv4();
  try {
    TKlepsydra klepsydra;  // while start-up works, also when it stops
    AppException1.setUserName(QStringLiteral("Not Defined"));
    // From here on, exceptions that reach the application object go to AppException1. This only
    // happens when a gui::Application instance exists.
    if (auto* app = gui::Application::instance())
      app->setExceptionHandler([this](QObject* o, std::exception_ptr e) { AppException1.ObsluzWyjatek(o, e); });
    try {
      // Read first, because the log path below is built from DataPath and the connection from the
      // DB fields, both of which are used only after this call.
      CzytajKonfiguracje();
    } catch (const SilentAbort&) {
      throw;
    } catch (...) {
      zapiszPrzyczyne(QStringLiteral("Error: ") + gui::exceptionText(std::current_exception()));
      KodWyjscia = WyjscieKonfiguracja;
      ZakonczProgram(QStringLiteral("Błąd w odczycie konfiguracji systemu."), 1);
    }
    AppException1.setErrorLog(sys::WinPath::join(DataPath, QStringLiteral("except.log")));
    // A configuration write error met before the log path was absolute was parked by
    // zglosBladZapisuIni. It is written now, and std::exchange empties the field so it is logged
    // only once.
    if (!bladIniDoLogu_.isEmpty()) zapiszPrzyczyne(std::exchange(bladIniDoLogu_, QString()));
    uConstSlw::UstawRodzajeAktow();
    UruchomAktualizacje();
    OtworzDtmMain();
    // OtworzDtmMain sets Stopped to 1 when the version check asks to end. The rest of start-up is
    // then skipped with no further message.
    if (Stopped == 1) return;
    if (!SQLMonitor.isEmpty()) {
      ZSQLMonitor1.setFileName(SQLMonitor);
      ZSQLMonitor1.setActive(dtmMain_->DB, true);
    }
    // Zaloguj is a callable that may be empty. Without it, the session starts logged out.
    if (Zaloguj) {
      bool zalogowany = false;
      {
        // The block scope limits kursor's lifetime to the login call alone.
        TKursorNormalny kursor;
        zalogowany = Zaloguj(UserLogin);
      }
      // A refused or cancelled login ends the program with code 2.
      if (!zalogowany) ZakonczProgram(QStringLiteral("Rezygnacja z użytkowania programu."), 2);
      UstawUzytkownika(UserLogin);
      dmMain::ZapiszZdarzenie(QStringLiteral("V_LgIN"));
    } else {
      UsunUzytkownika();
    }
    UstawInterfejs();
    // On a first run GridU is written as "0", so the group below always reads a stored value. Only
    // "1" checks the group.
    if (ustawienie(QStringLiteral("GridU")).isEmpty()) zapiszUstawienie(QStringLiteral("GridU"), QStringLiteral("0"));
    bandUchwWPF->setChecked(ustawienie(QStringLiteral("GridU")) == QLatin1String("1"));
    wyborHarmonogramow();
    dmMain::WczytajPoziomyZadan();
    // Uses the same setting that OtworzDtmMain passed to the connection. Zero or an invalid value
    // starts no keep-alive.
    if (const int ping = minutyPodtrzymania(ustawienie(QStringLiteral("PingDoBazyOdstepMinut"))); ping > 0)
      Brennik::UruchomPodtrzymanie(ping);
    // The one-time cleanup receives the settings reader and writer as callbacks. It works on
    // [Settings] keys through this window's Ini without holding the window's Ini itself.
    dtmMain_->JednorazoweCzyszczenie(
        [this](const QString& k) { return ustawienie(k); },
        [this](const QString& k, const QString& v) { zapiszUstawienie(k, v); });
  } catch (const SilentAbort&) {
    // the fatal stop has told the user
  }
}

void TMainForm::OtworzDtmMain() {
  try {
    dtmMain_ = std::make_unique<TdtmMain>();
    // The last remembered budget year, [Settings] ROKB, goes with the connection settings. Polacz
    // reports the year it settles on through the callback, which stores it back to ROKB.
    TUstawieniaPolaczenia u{DBUser, DBPassword, DBHost, DBPath, DBBase, DBPort, ustawienie(QStringLiteral("ROKB"))};
    u.PingDoBazyOdstepMinut = minutyPodtrzymania(ustawienie(QStringLiteral("PingDoBazyOdstepMinut")));
    dtmMain_->Polacz(u, [this](const QString& rok) { zapiszUstawienie(QStringLiteral("ROKB"), rok); },
                     SprawdzWersjeBazy);
    if (dtmMain_->ZadanieZakonczenia) {
      // the version check has said why; the program ends without the main window
      Stopped = 1;
      KodWyjscia = WyjscieAktualizacja;
      // Emptying dtmMain_ matters here. ZakonczNaSygnal and closeEvent test it, so a signal now
      // exits at once, and closing writes no stop records or settings.
      dtmMain_.reset();
      return;
    }
    QVariant typ;
    dmMain::WartoscSQL(QStringLiteral("SELECT TYPJST AS wartosc FROM PARAMS "), true, false, typ);
    dmMain::TypJST = typ.toString();
    if (!dtmMain_->ConfTekst(QStringLiteral("VerDB"), DBVersion)) {
      TKursorNormalny kursor;
      gui::messageBox().show(QStringLiteral("Wystąpił odczytem wersji bazy"), QString(), gui::MsgIcon::Error);
    }
    // The year boxes and grids are filled only after a successful connection, since wypelnijLata
    // reads qryLata and the resolution queries of dtmMain_.
    wypelnijLata();
  } catch (const SilentAbort&) {
    throw;
  } catch (...) {
    // the fixed text with the cause on the next line; the log has the cause and the engine's words
    const std::exception_ptr blad = std::current_exception();
    // The file path is DBPath joined directly with DBBase, with no separator added between them.
    const QString przyczyna = przyczynaBleduBazy(blad, DBHost, DBPath + DBBase);
    // The log gets both the user-facing cause and the raw exception text. The dialog below shows
    // only the cause.
    zapiszPrzyczyne(QStringLiteral("Error: ") + przyczyna + QStringLiteral("\r\n") + gui::exceptionText(blad));
    KodWyjscia = WyjscieBaza;
    ZakonczProgram(QStringLiteral("Błąd otwarcia podstawowych tabel bazy danych systemu.") + QStringLiteral("\r\n") +
                       przyczyna,
                   1);
  }
}

void TMainForm::wyborHarmonogramow() {
  // Only the value "9" in VerHarm triggers the question. Any other value is left as it is.
  if (VerHarm != QLatin1String("9")) return;
  TKursorNormalny kursor;
  const auto odp = gui::messageBox().show(
      QStringLiteral(" Ta wersja programu zawiera nową wersję harmonogramów.\r Można zachować starą wersję, albo "
                     "zainstalować nową. \r (wybierz nie, jeśli chcesz pozostawić starą wersję) \r\r Czy chcesz "
                     "zainstalować nową wersję harmonogramów ?"),
      QString(), gui::MsgIcon::Question, gui::MsgButtons::YesNoIgnore);
  // Ignore writes nothing and leaves VerHarm at "9". Yes stores "1" and No stores "0".
  if (odp == gui::MsgButton::Ignore) return;
  VerHarm = odp == gui::MsgButton::Yes ? QStringLiteral("1") : QStringLiteral("0");
  // This writes to [Config], not [Settings], and leaves Ini there. ustawienie sets its own
  // section, so later settings reads are unaffected.
  Ini.setSection(QStringLiteral("Config"));
  Ini.setEntry(QStringLiteral("VerHarm"));
  Ini.setText(VerHarm);
}

void TMainForm::zapiszPrzyczyne(const QString& raport) {
  QString blad;
  // When the log write fails the report is not lost. The box shows it together with the log path
  // and the write error.
  if (AppException1.ZapiszDoLogu(raport, &blad)) return;
  gui::messageBox().show(QStringLiteral("Uwaga: nie powiodła się próba zapisu treści wyjątku/błędu: \r\n") + raport +
                             QStringLiteral("\r\n\r\ndo pliku: \r\n") + AppException1.ErrorLog() +
                             QStringLiteral("\r\n\r\nz powodu błędu: \r\n") + blad,
                         QStringLiteral("BŁĄD"), gui::MsgIcon::Error);
}

void TMainForm::zglosBladZapisuIni(const QString& plik) {
  // once per run: every later setting would repeat the same box
  if (zgloszonoBladIni_) return;
  // The flag is set before the log or box below, so any later failure in this run returns at once.
  zgloszonoBladIni_ = true;
  const QString tekst = QStringLiteral("Nie można zapisać pliku konfiguracyjnego:\r\n") + plik;
  // while the configuration is read the log of the data folder is not known yet
  if (QFileInfo(AppException1.ErrorLog()).isAbsolute())
    zapiszPrzyczyne(QStringLiteral("Error: ") + tekst);
  else
    bladIniDoLogu_ = QStringLiteral("Error: ") + tekst;
  gui::messageBox().show(tekst + QStringLiteral("\r\n\r\nZmienione ustawienia programu nie zostaną zachowane."),
                         QStringLiteral("UWAGA"), gui::MsgIcon::Warning);
}

// Before the connection exists, the process exits at once with 128 plus the signal number, for
// example 143 for signal 15. Afterwards a single EndOnSignal drives the orderly close; it is made
// on the first signal and reused after that.
void TMainForm::ZakonczNaSygnal(int sygnal) {
  // nothing to close yet: no session record, no connection
  if (!dtmMain_) std::_Exit(128 + sygnal);
  if (!zamykaczPoSygnale_) zamykaczPoSygnale_ = new gui::EndOnSignal([this] { zamknijPoSygnale(); }, this);
  zamykaczPoSygnale_->start();
}

void TMainForm::zamknijPoSygnale() {
  // the dialogs are closed by now; during start-up its own code ends the program, the window
  // closes once it is shown
  if (Stopped == 1 || !isVisible()) return;
  // close() runs closeEvent, which writes the stop records and settings, before the event loop is
  // told to quit.
  close();
  QCoreApplication::quit();
}

void TMainForm::closeEvent(QCloseEvent* e) {
  // Without a connection there is nothing to record or save, so only the base close runs.
  if (dtmMain_) {
    try {
      static const char* const kZdarzenia[] = {"V_STOP0", "V_STOP1", "V_STOP2"};
      // ExitReason 0, 1 or 2 picks V_STOP0, V_STOP1 or V_STOP2. Any other value writes no stop
      // event, but SESSION_STOP is still written.
      if (ExitReason >= 0 && ExitReason <= 2) dmMain::ZapiszZdarzenie(QLatin1String(kZdarzenia[ExitReason]));
      dmMain::ZapiszDziennik(QStringLiteral("SESSION_STOP"), 1);
    } catch (...) {
      // the window still closes and keeps its settings; the cause goes to the log
      zapiszPrzyczyne(QStringLiteral("Error: ") + gui::exceptionText(std::current_exception()));
    }
    // Saved before dtmMain_ is dropped, because the current year comes from it.
    zapiszUstawienie(QStringLiteral("ROKB"), dtmMain_->RokBiezacy());
    // The value is "1" when the unit page shows, and "2" when the panel is visible, which
    // overrides the page. Otherwise it is "0". UstawInterfejs reads these same values at the next
    // start.
    QString interfejs = pcMenu->currentWidget() == pnlJednostka ? QStringLiteral("1") : QStringLiteral("0");
    if (pnlOpisowki->isVisible()) interfejs = QStringLiteral("2");
    zapiszUstawienie(QStringLiteral("Interface"), interfejs);
    zapiszUstawienie(QStringLiteral("GridU"), bandUchwWPF->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    try {
      // Any exception while destroying the data module is swallowed, so the base close still runs.
      dtmMain_.reset();
    } catch (...) {
    }
  }
  QMainWindow::closeEvent(e);
}
