/*
 * Shared test helpers: the scratch folder, the source checkout, programs of the build, and scratch
 * databases. templateDatabase builds a database once per name and version key while holding a file
 * lock. Each TestDatabase copies a template to a uniquely named file and removes that file when it
 * is destroyed. DbTest pairs one such copy with an open connection.
 */
#include "platform/testing/TestDatabase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "platform/db/Services.h"
#include "platform/testing/SourceDir.h"

namespace kxtest {

QString testDir() {
  QString dir = qEnvironmentVariable("KX_TEST_DIR");
  // The user id in the default name gives each user of a machine a separate folder.
  if (dir.isEmpty()) dir = QStringLiteral("/tmp/kx-tests-%1").arg(getuid());
  QDir().mkpath(dir);
  return dir;
}

QString sourceDir() {
  const QString dir = qEnvironmentVariable("KX_SOURCE_DIR");
  return dir.isEmpty() ? QString::fromUtf8(builtSourceDir()) : dir;
}

QString builtProgram(const QString& name) {
  // Tries bin/<name> in the test program's folder, then in each folder above it, and stops once
  // cdUp fails at the root.
  for (QDir d(QCoreApplication::applicationDirPath());;) {
    if (QFileInfo(d.filePath(QStringLiteral("bin/") + name)).isExecutable()) return d.filePath(QStringLiteral("bin/") + name);
    if (!d.cdUp()) return {};
  }
}

db::ConnectParams embeddedParams(const QString& path) {
  db::ConnectParams p;
  p.path = path;
  p.user = QStringLiteral("SYSDBA");
  return p;
}

namespace {

struct FileLock {
  int fd;
  // flock blocks until the lock is free. If open fails, fd stays negative and no lock is taken.
  explicit FileLock(const QString& path) : fd(::open(QFile::encodeName(path).constData(), O_CREAT | O_RDWR, 0600)) {
    if (fd >= 0) ::flock(fd, LOCK_EX);
  }
  ~FileLock() {
    if (fd >= 0) {
      ::flock(fd, LOCK_UN);
      ::close(fd);
    }
  }
};

}  // namespace

QString templateDatabase(const QString& name, const QString& versionKey,
                         const std::function<void(db::Connection&)>& build) {
  const QString dir = testDir() + QStringLiteral("/templates");
  QDir().mkpath(dir);
  // The first 12 hex digits of the key's SHA-1 go into the file name, so a different key builds a
  // separate file.
  const QString key = QString::fromLatin1(
      QCryptographicHash::hash(versionKey.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
  const QString path = QStringLiteral("%1/%2-%3.fdb").arg(dir, name, key);
  // The lock is held across both the existence check and the build. Another process therefore
  // waits, then finds the finished file.
  FileLock lock(path + QStringLiteral(".lock"));
  if (QFile::exists(path)) return path;
  // The database is built under another name and renamed at the end, so the final path exists only
  // when it is complete. A leftover from an interrupted build is removed first.
  const QString building = path + QStringLiteral(".building");
  QFile::remove(building);
  db::Connection::createDatabase(embeddedParams(building));
  // a scratch database need not wait on the disk at every commit; the copies inherit the mode
  db::setForcedWrites(embeddedParams(building), false);
  {
    db::Connection c;
    c.open(embeddedParams(building));
    if (build) build(c);
    c.commit();
    c.close();
  }
  if (!QFile::rename(building, path)) throw std::runtime_error("cannot store the template database");
  return path;
}

TestDatabase::TestDatabase()
    : TestDatabase(templateDatabase(QStringLiteral("empty"), QStringLiteral("1"), nullptr)) {}

TestDatabase::TestDatabase(const QString& templatePath) {
  path_ = QStringLiteral("%1/db-%2.fdb").arg(testDir(), QUuid::createUuid().toString(QUuid::Id128));
  // QFile::copy does not overwrite an existing file, and the UUID in the name keeps each copy's
  // target new.
  if (!QFile::copy(templatePath, path_)) throw std::runtime_error("cannot copy the template database");
  QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

TestDatabase::~TestDatabase() { QFile::remove(path_); }

void TestDatabase::setForcedWrites(bool on) const { db::setForcedWrites(params(), on); }

std::unique_ptr<db::Connection> TestDatabase::connect() const {
  auto c = std::make_unique<db::Connection>();
  c->open(params());
  return c;
}

void DbTest::SetUp() {
  db_ = std::make_unique<TestDatabase>();
  conn_ = db_->connect();
}

// The connection is closed before the database object, whose destructor deletes the file.
void DbTest::TearDown() {
  conn_.reset();
  db_.reset();
}

}  // namespace kxtest
