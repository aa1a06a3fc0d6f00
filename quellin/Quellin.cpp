/*
 * Shows an empty main window with the Polish interface, and shuts the database client down once
 * the event loop has ended.
 */
#include <QApplication>
#include <QMainWindow>

#include "platform/db/Connection.h"
#include "platform/gui/AppInit.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  gui::installPolishUi(app);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Quellin"));
  w.resize(835, 760);
  w.show();
  const int rc = app.exec();
  db::shutdownClient();
  return rc;
}
