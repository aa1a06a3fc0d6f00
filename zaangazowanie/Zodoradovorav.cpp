// The register's executable: the application, its translation and services, then the program
// block.
#include "platform/db/Connection.h"
#include "platform/gui/AppInit.h"
#include "platform/gui/Application.h"
#include "zaangazowanie/program/ProgramRejestru.h"
#include "zaangazowanie/program/UslugiRejestru.h"
#include "zaangazowanie/shell/UtilRejestru.h"

int main(int argc, char* argv[]) {
  gui::Application app(argc, argv);
  // Two names are set: a short display name and a longer application name.
  QApplication::setApplicationDisplayName(QStringLiteral("Zodoradovorav"));
  QApplication::setApplicationName(QStringLiteral("Zodoradovorav - rejestr zaangażowania"));
  gui::installPolishUi(app);
  UtilRejestru::WlaczRegulyBledow();
  UslugiRejestru::Ustaw();
  const int rc = ProgramRejestru::Uruchom();
  // The client is shut down only after the program block has returned, and before its exit code is
  // passed on.
  db::shutdownClient();
  return rc;
}
