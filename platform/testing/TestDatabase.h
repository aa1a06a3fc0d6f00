#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>

#include "platform/db/Connection.h"

namespace kxtest {

// Scratch folder of this test run ($KX_TEST_DIR, else /tmp/kx-tests-<uid>).
QString testDir();
// The checkout: $KX_SOURCE_DIR, else the one the tests were built from.
QString sourceDir();

// Path of a template database built once per test run: the first process that asks builds
// it (others wait on a file lock) by calling build on a fresh WIN1250 database. The version
// key is part of the file name, so a changed builder never reuses an old file.
QString templateDatabase(const QString& name, const QString& versionKey,
                         const std::function<void(db::Connection&)>& build);

// A program of this build's bin folder (found above the test program's folder); empty when
// there is none.
QString builtProgram(const QString& name);

// Embedded connection parameters for a database file.
db::ConnectParams embeddedParams(const QString& path);

// A private copy of a template database for one test; removed with the object. Templates and
// their copies are written without forced writes (a commit does not wait on the disk); a test
// about what survives an ended process turns them on with setForcedWrites(true), as a program's
// database has them.
class TestDatabase {
 public:
  // An empty WIN1250 database.
  TestDatabase();
  explicit TestDatabase(const QString& templatePath);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const QString& path() const { return path_; }
  db::ConnectParams params() const { return embeddedParams(path_); }
  // A new attachment to the copy.
  std::unique_ptr<db::Connection> connect() const;
  // Turns the copy's forced writes on or off; call it while nobody is attached.
  void setForcedWrites(bool on) const;

 private:
  QString path_;
};

// Fixture: a fresh empty database and one open connection to it.
class DbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<db::Connection> conn_;
};

}  // namespace kxtest
