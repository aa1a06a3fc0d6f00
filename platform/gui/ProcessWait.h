#pragma once
#include <QString>
#include <QStringList>

#include "platform/sys/Process.h"

class QDialog;
class QWidget;

namespace gui {

// Starts an outside program and waits for its end in a modal window with the text and the
// button "Przerwij". The button, Esc (as a signal's orderly end answers dialogs) and the time
// limit kill the program: the result is Aborted or TimedOut. timeoutMs < 0 waits without limit.
// Its output goes to this program's own output, as sys::Process::run.
sys::Process::Result runWithWaitWindow(const QString& program, const QStringList& arguments,
                                       const QString& workingFolder, int timeoutMs, const QString& text,
                                       QWidget* parent = nullptr);

}  // namespace gui
