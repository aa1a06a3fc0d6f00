// The program block of Korvex: the main window's start-up does the work; the event loop runs
// only when it did not stop the program.
#include "korvex/shell/Main.h"
#include "platform/db/Connection.h"
#include "platform/gui/AppInit.h"
#include "platform/gui/Application.h"

int main(int argc, char* argv[]) {
  gui::Application app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Korvex"));
  gui::installPolishTranslation(app);
  int rc = 0;
  {
    TMainForm okno;
    okno.FormCreate();
    if (okno.Stopped != 1) {
      okno.show();
      rc = QApplication::exec();
    }
  }
  db::shutdownClient();
  return rc;
}
