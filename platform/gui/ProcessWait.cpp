/*
 * Runs an outside program with QProcess and keeps the caller in a modal dialog while it runs. The
 * process's finished signal accepts the dialog, the abort button rejects it, and a single-shot
 * timer also rejects it after setting a flag. Once the dialog returns, a process still running
 * counts as TimedOut or Aborted and is killed and waited for. A crash exit gives Crashed with Qt's
 * error text; otherwise the result is Finished with the exit code. An empty program or a failed
 * start returns with only errorText set.
 */
#include "platform/gui/ProcessWait.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace gui {

sys::Process::Result runWithWaitWindow(const QString& program, const QStringList& arguments,
                                       const QString& workingFolder, int timeoutMs, const QString& text,
                                       QWidget* parent) {
  using Status = sys::Process::Result::Status;
  sys::Process::Result result;
  if (program.isEmpty()) {
    result.errorText = QStringLiteral("No program given");
    return result;
  }
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(workingFolder);
  // not read by us: forwarded, so that a talkative program never fills a pipe
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  // With standard input on the null device, a program that reads input sees its end instead of
  // waiting.
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  // -1 means no time limit for the start itself. A false result covers programs that cannot be
  // started.
  if (!process.waitForStarted(-1)) {
    result.errorText = process.errorString();
    return result;
  }

  QDialog okno(parent);
  okno.setObjectName(QStringLiteral("CzekajNaProgram"));
  okno.setWindowTitle(QStringLiteral("Proszę czekać"));
  okno.setModal(true);
  auto* opis = new QLabel(text, &okno);
  opis->setObjectName(QStringLiteral("lblKomunikat"));
  opis->setWordWrap(true);
  auto* przerwij = new QPushButton(QStringLiteral("Przerwij"), &okno);
  przerwij->setObjectName(QStringLiteral("btnPrzerwij"));
  auto* przyciski = new QHBoxLayout();
  przyciski->addStretch(1);
  przyciski->addWidget(przerwij);
  auto* uklad = new QVBoxLayout(&okno);
  uklad->addWidget(opis);
  uklad->addLayout(przyciski);
  QObject::connect(przerwij, &QPushButton::clicked, &okno, &QDialog::reject);
  QObject::connect(&process, &QProcess::finished, &okno, &QDialog::accept);
  bool poLimicie = false;
  QTimer limit;
  limit.setSingleShot(true);
  // The flag is the only thing that tells a timeout from the button or Esc, since all three reject
  // the dialog.
  QObject::connect(&limit, &QTimer::timeout, &okno, [&] {
    poLimicie = true;
    okno.reject();
  });
  // A timeout of 0 rejects on the dialog's first event-loop turn; a negative one never starts the
  // timer.
  if (timeoutMs >= 0) limit.start(timeoutMs);
  // a program that ended before the window opened closes it at once
  if (process.state() != QProcess::NotRunning) okno.exec();
  limit.stop();

  // The dialog returned while the program still runs, so one of the reject paths closed it.
  if (process.state() != QProcess::NotRunning) {
    result.status = poLimicie ? Status::TimedOut : Status::Aborted;
    result.errorText = poLimicie ? QStringLiteral("Timed out") : QStringLiteral("Aborted");
    process.kill();
    // The kill is waited for so the process has ended before the QProcess object goes out of
    // scope.
    process.waitForFinished(-1);
    return result;
  }
  if (process.exitStatus() == QProcess::CrashExit) {
    result.status = Status::Crashed;
    result.errorText = process.errorString();
    return result;
  }
  result.status = Status::Finished;
  result.exitCode = process.exitCode();
  return result;
}

}  // namespace gui
