// main() of every test program: a QApplication (offscreen) around the tests, with the Polish
// locale and the typing of whole dates the programs install, and the database engine shut down
// cleanly at the end.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/db/Connection.h"
#include "platform/gui/AppInit.h"
#include "platform/gui/DateTyping.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // the windows behave as in the programs (the Qt translation aside: the tests read its texts)
  gui::setPolishLocale();
  gui::installDateTyping(app);
  const int rc = RUN_ALL_TESTS();
  db::shutdownClient();
  return rc;
}
