// main() of every test program: a QApplication (offscreen) around the tests, and the
// database engine shut down cleanly at the end.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/db/Connection.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  const int rc = RUN_ALL_TESTS();
  db::shutdownClient();
  return rc;
}
