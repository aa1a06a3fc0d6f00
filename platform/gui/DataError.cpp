/*
 * Keeps one process-wide handler for errors from data-aware widgets. runGuarded wraps a user
 * action so that its std::exception goes to reportDataError, and the action's success comes back
 * as a bool.
 */
#include "platform/gui/DataError.h"

#include <QApplication>

#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace gui {

namespace {
// A function-local static, so the handler exists on first use, whatever the order of static
// initialisation.
DataErrorHandler& handler() {
  static DataErrorHandler h;
  return h;
}
}  // namespace

void setDataErrorHandler(DataErrorHandler h) { handler() = std::move(h); }

void reportDataError(const std::exception& error) {
  // SilentAbort is checked before the handler, so even an installed handler never receives it.
  if (dynamic_cast<const SilentAbort*>(&error)) return;
  if (handler()) {
    handler()(error);
    return;
  }
  // without a program's own handler the user still sees what went wrong
  const auto* app = dynamic_cast<const AppError*>(&error);
  messageBox().show(app ? app->message() : QString::fromUtf8(error.what()), QApplication::applicationDisplayName(),
                    MsgIcon::Error);
}

// Only SilentAbort and std::exception are caught; any other thrown type passes on to the caller.
bool runGuarded(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const SilentAbort&) {
    return false;
  } catch (const std::exception& e) {
    reportDataError(e);
    return false;
  }
}

}  // namespace gui
