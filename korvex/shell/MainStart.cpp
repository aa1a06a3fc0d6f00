// Start-up and close of the main window.
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QStackedWidget>

#include "korvex/shell/Brennik.h"
#include "korvex/shell/Klepsydra.h"
#include "korvex/shell/Main.h"
#include "korvex/shell/Util.h"
#include "korvex/shell/dmMain.h"
#include "korvex/shell/dtmMain.h"
#include "korvex/shell/uConstSlw.h"
#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/HostInfo.h"
#include "platform/sys/SilentAbort.h"

namespace {

// The hourglass while start-up works, the normal cursor afterwards, also when it stops.
struct Klepsydra {
  Klepsydra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Klepsydra() { QApplication::restoreOverrideCursor(); }
};

// [Settings] PingDoBazyOdstepMinut: a whole number of minutes, 0 for anything else.
int minutyPodtrzymania(const QString& tekst) {
  bool liczba = false;
  const int minuty = tekst.trimmed().toInt(&liczba);
  return liczba && minuty > 0 ? minuty : 0;
}

}  // namespace

QString TMainForm::ustawienie(const QString& klucz) {
  Ini.setSection(QStringLiteral("Settings"));
  Ini.setEntry(klucz);
  return Ini.Text();
}

void TMainForm::zapiszUstawienie(const QString& klucz, const QString& wartosc) {
  Ini.setSection(QStringLiteral("Settings"));
  Ini.setEntry(klucz);
  Ini.setText(wartosc);
}

void TMainForm::FormCreate() {
  UzytkownikPrawJednostek = -1;
  Stopped = 0;
  ExitReason = 0;
  UserLogin.clear();
  LoginPassword.clear();
  UserName.clear();
  BaseCaption = windowTitle();
  HostName = sys::hostInfo().hostName();
  HostIP = sys::hostInfo().firstIPv4();
  try {
    Klepsydra klepsydra;
    AppException1.setUserName(QStringLiteral("Not Defined"));
    if (auto* app = gui::Application::instance())
      app->setExceptionHandler([this](QObject* o, std::exception_ptr e) { AppException1.ObsluzWyjatek(o, e); });
    try {
      CzytajKonfiguracje();
    } catch (const SilentAbort&) {
      throw;
    } catch (...) {
      ZakonczProgram(QStringLiteral("Błąd w odczycie konfiguracji systemu."), 1);
    }
    AppException1.setErrorLog(DataPath + QStringLiteral("except.log"));
    uConstSlw::UstawRodzajeAktow();
    UruchomAktualizacje();
    OtworzDtmMain();
    if (Stopped == 1) return;
    if (!SQLMonitor.isEmpty()) {
      ZSQLMonitor1.setFileName(SQLMonitor);
      ZSQLMonitor1.setActive(dtmMain_->DB, true);
    }
    if (Zaloguj) {
      bool zalogowany = false;
      {
        TKursorNormalny kursor;
        zalogowany = Zaloguj(UserLogin);
      }
      if (!zalogowany) ZakonczProgram(QStringLiteral("Rezygnacja z użytkowania programu."), 2);
      UstawUzytkownika(UserLogin);
      dmMain::ZapiszZdarzenie(QStringLiteral("V_LgIN"));
    } else {
      UsunUzytkownika();
    }
    UstawInterfejs();
    if (ustawienie(QStringLiteral("GridU")).isEmpty()) zapiszUstawienie(QStringLiteral("GridU"), QStringLiteral("0"));
    bandUchwWPF->setChecked(ustawienie(QStringLiteral("GridU")) == QLatin1String("1"));
    wyborHarmonogramow();
    dmMain::WczytajPoziomyZadan();
    if (const int ping = minutyPodtrzymania(ustawienie(QStringLiteral("PingDoBazyOdstepMinut"))); ping > 0)
      Brennik::UruchomPodtrzymanie(ping);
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
    TUstawieniaPolaczenia u{DBUser, DBPassword, DBHost, DBPath, DBBase, DBPort, ustawienie(QStringLiteral("ROKB"))};
    u.PingDoBazyOdstepMinut = minutyPodtrzymania(ustawienie(QStringLiteral("PingDoBazyOdstepMinut")));
    dtmMain_->Polacz(u, [this](const QString& rok) { zapiszUstawienie(QStringLiteral("ROKB"), rok); },
                     SprawdzWersjeBazy);
    if (dtmMain_->ZadanieZakonczenia) {
      // the version check has said why; the program ends without the main window
      Stopped = 1;
      dtmMain_.reset();
      return;
    }
    QVariant typ;
    dmMain::WartoscSQL(QStringLiteral("SELECT TYPJST AS wartosc FROM PARAMS "), true, false, typ);
    dmMain::TypJST = typ.toString();
    DBVersion = dtmMain_->ConfTekst(QStringLiteral("VerDB"));
    if (DBVersion.isEmpty()) {
      TKursorNormalny kursor;
      gui::messageBox().show(QStringLiteral("Wystąpił odczytem wersji bazy"), QString(), gui::MsgIcon::Error);
    }
    wypelnijLata();
  } catch (const SilentAbort&) {
    throw;
  } catch (...) {
    // the user sees the fixed text; the cause goes to the log for whoever looks after the system
    AppException1.ZapiszDoLogu(QStringLiteral("Error: ") + gui::exceptionText(std::current_exception()));
    ZakonczProgram(QStringLiteral("Błąd otwarcia podstawowych tabel bazy danych systemu."), 1);
  }
}

void TMainForm::wyborHarmonogramow() {
  if (VerHarm != QLatin1String("9")) return;
  TKursorNormalny kursor;
  const auto odp = gui::messageBox().show(
      QStringLiteral(" Ta wersja programu zawiera nową wersję harmonogramów.\r Można zachować starą wersję, albo "
                     "zainstalować nową. \r (wybierz nie, jeśli chcesz pozostawić starą wersję) \r\r Czy chcesz "
                     "zainstalować nową wersję harmonogramów ?"),
      QString(), gui::MsgIcon::Question, gui::MsgButtons::YesNoIgnore);
  if (odp == gui::MsgButton::Ignore) return;
  VerHarm = odp == gui::MsgButton::Yes ? QStringLiteral("1") : QStringLiteral("0");
  Ini.setSection(QStringLiteral("Config"));
  Ini.setEntry(QStringLiteral("VerHarm"));
  Ini.setText(VerHarm);
}

void TMainForm::closeEvent(QCloseEvent* e) {
  if (dtmMain_) {
    try {
      static const char* const kZdarzenia[] = {"V_STOP0", "V_STOP1", "V_STOP2"};
      if (ExitReason >= 0 && ExitReason <= 2) dmMain::ZapiszZdarzenie(QLatin1String(kZdarzenia[ExitReason]));
      dmMain::ZapiszDziennik(QStringLiteral("SESSION_STOP"), 1);
    } catch (...) {
      // the window still closes and keeps its settings; the cause goes to the log
      AppException1.ZapiszDoLogu(QStringLiteral("Error: ") + gui::exceptionText(std::current_exception()));
    }
    zapiszUstawienie(QStringLiteral("ROKB"), dtmMain_->RokBiezacy());
    QString interfejs = pcMenu->currentWidget() == pnlJednostka ? QStringLiteral("1") : QStringLiteral("0");
    if (pnlOpisowki->isVisible()) interfejs = QStringLiteral("2");
    zapiszUstawienie(QStringLiteral("Interface"), interfejs);
    zapiszUstawienie(QStringLiteral("GridU"), bandUchwWPF->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    try {
      dtmMain_.reset();
    } catch (...) {
    }
  }
  QMainWindow::closeEvent(e);
}
