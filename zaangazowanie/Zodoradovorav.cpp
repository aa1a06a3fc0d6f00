// The program block of the register: the core data module starts the program; the main window
// opens only when the start succeeded.
#include "platform/db/Connection.h"
#include "platform/gui/AppInit.h"
#include "platform/gui/Application.h"
#include "platform/sys/TerminationSignals.h"
#include "zaangazowanie/program/FormZaangazowanie.h"
#include "zaangazowanie/program/UslugiRejestru.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/UtilRejestru.h"

int main(int argc, char* argv[]) {
  gui::Application app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Zodoradovorav"));
  QApplication::setApplicationName(QStringLiteral("Zodoradovorav - rejestr zaangażowania"));
  gui::installPolishUi(app);
  UtilRejestru::WlaczRegulyBledow();
  UslugiRejestru::Ustaw();
  // the session's logout or shutdown ends every event loop, open dialogs included; without this
  // the database client's own handler would cut the connection and leave the program running
  sys::TerminationSignals sygnaly;
  QObject::connect(&sygnaly, &sys::TerminationSignals::received, &app, [] { QCoreApplication::exit(0); });
  int rc = 0;
  try {
    auto dm = std::make_unique<TDataZaangazowanie>();
    if (dm->Uruchom()) {
      app.setExceptionHandler([&dm](QObject* sender, std::exception_ptr e) { dm->ObslugaWyjatku(sender, e); });
      {
        TFormZaangazowanie okno(*dm);
        okno.show();
        rc = QApplication::exec();
      }
      app.setExceptionHandler(nullptr);
    } else {
      rc = 1;
    }
  } catch (const UtilRejestru::KoniecProgramu& k) {
    rc = k.kod;
  }
  db::shutdownClient();
  return rc;
}
