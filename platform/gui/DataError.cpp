#include "platform/gui/DataError.h"

#include <QtGlobal>

#include "platform/sys/SilentAbort.h"

namespace gui {

namespace {
DataErrorHandler& handler() {
  static DataErrorHandler h;
  return h;
}
}  // namespace

void setDataErrorHandler(DataErrorHandler h) { handler() = std::move(h); }

void reportDataError(const std::exception& error) {
  if (dynamic_cast<const SilentAbort*>(&error)) return;
  if (handler())
    handler()(error);
  else
    qWarning("%s", error.what());
}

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
