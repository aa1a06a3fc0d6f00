/*
 * Tests sys::Process, which runs a program with an argument list and returns a Result, and
 * sys::TerminationSignals. The fixture writes a small shell script into a temporary folder. The
 * script writes its working folder, then each remaining argument on its own line, into the file
 * named by its first argument, so a test can compare exactly what the program received. Missing,
 * empty or non-executable programs and missing working folders come back as Result statuses, not
 * as exceptions.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "platform/sys/Process.h"
#include "platform/sys/TerminationSignals.h"
#include "platform/sys/tests/QtPrinters.h"
#include "platform/testing/TestDatabase.h"

namespace Process = sys::Process;
using Status = sys::Process::Result::Status;

namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(kxtest::testDir());
    ASSERT_TRUE(dir_.isValid());
    // Writes its working folder and then each argument on its own line.
    script_ = dir_.filePath(QStringLiteral("echo args.sh"));
    QFile f(script_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nout=\"$1\"; shift\npwd > \"$out\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n");
    f.close();
    // The owner's execute bit is required; without it, the "not executable" case shows run
    // reporting NotStarted.
    ASSERT_TRUE(f.setPermissions(f.permissions() | QFile::ExeOwner));
  }
  QString path(const QString& name) const { return dir_.filePath(name); }
  // Empty parts are skipped, so the trailing newline adds no entry.
  static QStringList lines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir dir_{kxtest::testDir() + QStringLiteral("/process-XXXXXX")};
  QString script_;
};

// Each of these would be split, expanded or run if a shell read them. The tests expect them back
// unchanged, and no file named pwned.
const QStringList kTrickyArguments = {
    QStringLiteral("two words"), QStringLiteral("$(touch pwned)"), QStringLiteral("; touch pwned"),
    QStringLiteral("'quoted' \"too\""), QStringLiteral("Zażółć"), QStringLiteral("*")};

}  // namespace

TEST_F(ProcessTest, RunPassesArgumentsAsTheyAreAndReturnsTheExitCode) {
  const QString out = path(QStringLiteral("out.txt"));
  const auto r = Process::run(script_, QStringList{out} + kTrickyArguments, dir_.path());
  ASSERT_TRUE(r.succeeded()) << r.errorText.toStdString();
  // pwd prints the canonical path, so the expected folder is canonicalized too.
  EXPECT_EQ(lines(out), QStringList{QDir(dir_.path()).canonicalPath()} + kTrickyArguments);
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("pwned"))));

  // A nonzero exit comes back as Finished with that exit code, yet succeeded() is false.
  const auto three = Process::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
  EXPECT_EQ(three.status, Status::Finished);
  EXPECT_EQ(three.exitCode, 3);
  EXPECT_FALSE(three.succeeded());
}

TEST_F(ProcessTest, FailuresComeBackAsResults) {
  struct Case {
    const char* name;
    QString program;
    QStringList arguments;
    QString folder;
    Status status;
  };
  // The shell in the crash case ends itself with a signal, which run reports as Crashed. The last
  // check in the loop only requires that startDetached gives no pid for the cases run could not
  // start.
  const Case cases[] = {
      {"missing program", path(QStringLiteral("Nuvrel.exe")), {}, {}, Status::NotStarted},
      {"no program", QString(), {}, {}, Status::NotStarted},
      {"not executable", path(QStringLiteral("plain.txt")), {}, {}, Status::NotStarted},
      {"missing working folder", script_, {path(QStringLiteral("x"))}, path(QStringLiteral("nowhere")),
       Status::NotStarted},
      {"crash", QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")}, {}, Status::Crashed},
  };
  // plain.txt is created empty, with no execute bit, for the "not executable" case.
  QFile plain(path(QStringLiteral("plain.txt")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = Process::run(c.program, c.arguments, c.folder);
    EXPECT_EQ(r.status, c.status);
    EXPECT_FALSE(r.succeeded());
    EXPECT_FALSE(Process::startDetached(c.program, c.arguments, c.folder).has_value() && c.status == Status::NotStarted);
  }
}

TEST_F(ProcessTest, TimeLimitEndsAHangingProgram) {
  QElapsedTimer clock;
  clock.start();
  // The fourth argument is the time limit. The elapsed bound leaves a wide margin but stays far
  // below the 30 seconds sleep would take.
  const auto r = Process::run(QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, {}, 200);
  EXPECT_EQ(r.status, Status::TimedOut);
  EXPECT_LT(clock.elapsed(), 10000);
}

TEST_F(ProcessTest, DetachedProgramRunsOnItsOwn) {
  const QString out = path(QStringLiteral("detached.txt"));
  // startDetached does not wait for the program, so the test polls the output file every 20 ms for
  // up to 10 s.
  const auto pid = Process::startDetached(script_, {out, QStringLiteral("a b")}, dir_.path());
  ASSERT_TRUE(pid.has_value());
  EXPECT_GT(*pid, 0);
  QDeadlineTimer deadline(10000);
  while (lines(out).size() < 2 && !deadline.hasExpired()) QThread::msleep(20);
  EXPECT_EQ(lines(out), (QStringList{QDir(dir_.path()).canonicalPath(), QStringLiteral("a b")}));
}

// SIGTERM and SIGINT arrive as the Qt signal on the event loop, not as the end of the process;
// after the object is gone the previous handling is back.
TEST(TerminationSignals, DeliverSigtermAndSigintToTheEventLoop) {
  QList<int> odebrane;
  // The SIGTERM handling is saved before the object exists, so it can be compared once the object
  // is destroyed.
  struct sigaction przed {};
  ::sigaction(SIGTERM, nullptr, &przed);
  {
    sys::TerminationSignals sygnaly;
    QObject::connect(&sygnaly, &sys::TerminationSignals::received, [&](int s) { odebrane << s; });
    // Both signals are raised in this process. processEvents runs until both have come back
    // through received, or until 5 s have passed.
    std::raise(SIGTERM);
    std::raise(SIGINT);
    QElapsedTimer t;
    t.start();
    while (odebrane.size() < 2 && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  // The signals must arrive in the order they were raised.
  EXPECT_EQ(odebrane, (QList<int>{SIGTERM, SIGINT}));
  struct sigaction biezaca {};
  ::sigaction(SIGTERM, nullptr, &biezaca);
  EXPECT_EQ(biezaca.sa_handler, przed.sa_handler);
}
