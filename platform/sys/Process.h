#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// Starting outside programs. The program and every argument are passed as they are, never through
// a shell, so no value can change what is run. Failures come back as results, never as exceptions.
namespace sys::Process {

// Starts the program on its own; its process id, or none when it could not be started
// (missing program, not executable, missing working folder).
std::optional<qint64> startDetached(const QString& program, const QStringList& arguments,
                                    const QString& workingFolder = {});

struct Result {
  enum class Status { NotStarted, Finished, Crashed, TimedOut, Aborted };  // Aborted: stopped by the user
  Status status = Status::NotStarted;
  int exitCode = -1;   // when Finished
  QString errorText;   // Qt's text when not Finished
  bool finished() const { return status == Status::Finished; }
  bool succeeded() const { return finished() && exitCode == 0; }
};

// Starts the program and waits until it ends; timeoutMs < 0 waits without limit. A program still
// running at the time limit is killed. Its output goes to this program's own output.
Result run(const QString& program, const QStringList& arguments, const QString& workingFolder = {},
           int timeoutMs = -1);

}  // namespace sys::Process
