#include "zaangazowanie/program/ProgramRejestru.h"

#include <QApplication>
#include <memory>

#include "platform/gui/Application.h"
#include "platform/gui/EndOnSignal.h"
#include "platform/sys/TerminationSignals.h"
#include "zaangazowanie/program/FormZaangazowanie.h"
#include "zaangazowanie/shell/DataZaangazowanie.h"
#include "zaangazowanie/shell/UtilRejestru.h"

namespace ProgramRejestru {

int Uruchom() {
  // the session's logout or shutdown ends the program as "Zamknij" does; without our handler
  // the database client's own would cut the connection and leave the program running
  sys::TerminationSignals sygnaly;
  int sygnal = 0;
  TFormZaangazowanie* glowne = nullptr;  // while its event loop runs
  gui::EndOnSignal koniec([&glowne] {
    // during the start-up its own code ends the program once its dialogs are closed
    if (!glowne) return;
    glowne->close();
    QCoreApplication::quit();
  });
  QObject::connect(&sygnaly, &sys::TerminationSignals::received, &koniec, [&](int numer) {
    if (sygnal == 0) sygnal = numer;
    koniec.start();
  });
  gui::Application* app = gui::Application::instance();
  bool petla = false;
  int rc = 0;
  try {
    auto dm = std::make_unique<TDataZaangazowanie>();
    if (dm->Uruchom()) {
      if (app) app->setExceptionHandler([&dm](QObject* sender, std::exception_ptr e) { dm->ObslugaWyjatku(sender, e); });
      {
        TFormZaangazowanie okno(*dm);
        if (sygnal == 0) {
          okno.show();
          glowne = &okno;
          petla = true;
          rc = QApplication::exec();
          glowne = nullptr;
        }
      }
      if (app) app->setExceptionHandler(nullptr);
    } else {
      rc = 1;
    }
  } catch (const UtilRejestru::KoniecProgramu& k) {
    if (app) app->setExceptionHandler(nullptr);
    rc = k.kod;
  }
  if (sygnal != 0 && !petla) rc = 128 + sygnal;
  return rc;
}

}  // namespace ProgramRejestru
