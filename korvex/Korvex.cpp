// The program block of Korvex: the main window's start-up does the work; the event loop runs
// only when it did not stop the program.
#include "korvex/credits/dmKredytAktualizacja.h"
#include "korvex/dictionaries/SMiernikiAktualizacja.h"
#include "korvex/forecast/WPFwykonanieKonwer_DM.h"
#include "korvex/schedules/uHarmonogramyDruk.h"
#include "korvex/program/Polecenia.h"
#include "korvex/shell/Main.h"
#include "platform/db/Connection.h"
#include "platform/gui/AppInit.h"
#include "platform/gui/Application.h"
#include "platform/sys/TerminationSignals.h"

int main(int argc, char* argv[]) {
  gui::Application app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Korvex"));
  gui::installPolishUi(app);
  // the upgrade at start runs routines of these folders
  WPFwykonanieKonwer_DM::ZarejestrujKrokiAktualizacji();
  uHarmonogramyDruk::ZarejestrujKrokiAktualizacji();
  dmKredyt::ZarejestrujKrokiAktualizacji();
  SMierniki_d::ZarejestrujKrokiAktualizacji();
  // the session's logout or shutdown ends the program as "Zamknij program" does
  sys::TerminationSignals sygnaly;
  int rc = 0;
  {
    TMainForm okno;
    QObject::connect(&sygnaly, &sys::TerminationSignals::received, &okno, &TMainForm::ZakonczNaSygnal);
    Polecenia::Zarejestruj(okno);
    okno.FormCreate();
    if (okno.Stopped != 1) {
      okno.show();
      rc = QApplication::exec();
      // a fatal stop while the window was up tells its cause as one at start does
      if (okno.KodWyjscia != 0) rc = okno.KodWyjscia;
    } else {
      rc = okno.KodWyjscia;  // a script can tell why the start stopped
    }
  }
  db::shutdownClient();
  return rc;
}
