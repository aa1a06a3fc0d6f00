/*
 * Runs outside programs through QProcess, either detached with only a process id returned, or
 * attached and waited on with the outcome folded into a Result. Both set program, arguments and
 * working folder the same way, and both return early without starting anything when the program
 * name is empty.
 */
#include "platform/sys/Process.h"

#include <QProcess>

namespace sys::Process {

std::optional<qint64> startDetached(const QString& program, const QStringList& arguments,
                                    const QString& workingFolder) {
  if (program.isEmpty()) return std::nullopt;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(workingFolder);
  qint64 pid = 0;
  if (!process.startDetached(&pid)) return std::nullopt;
  return pid;
}

Result run(const QString& program, const QStringList& arguments, const QString& workingFolder,
           int timeoutMs) {
  Result result;
  if (program.isEmpty()) {
    result.errorText = QStringLiteral("No program given");
    return result;
  }
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(workingFolder);
  // Not read by us: forwarded, so that a talkative program never fills a pipe.
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  // Standard input reads from the null device, so a program that asks for input gets end of file
  // at once.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  // A failed start returns with status still NotStarted and exitCode still -1.
  if (!process.waitForStarted(-1)) {
    result.errorText = process.errorString();
    return result;
  }
  if (!process.waitForFinished(timeoutMs)) {
    result.status = Result::Status::TimedOut;
    result.errorText = process.errorString();
    // The child is killed and then waited for, so it does not outlive the call once the time limit
    // has passed.
    process.kill();
    process.waitForFinished(-1);
    return result;
  }
  if (process.exitStatus() == QProcess::CrashExit) {
    result.status = Result::Status::Crashed;
    result.errorText = process.errorString();
    return result;
  }
  result.status = Result::Status::Finished;
  result.exitCode = process.exitCode();
  return result;
}

}  // namespace sys::Process
