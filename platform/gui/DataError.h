#pragma once
#include <exception>
#include <functional>

namespace gui {

// Grids and data-aware editors are where a user's action on a dataset ends: an error there is
// reported through this handler (the programs install their message box); SilentAbort is
// never reported. Without a handler the error is shown in an error box.
using DataErrorHandler = std::function<void(const std::exception& error)>;
void setDataErrorHandler(DataErrorHandler handler);
void reportDataError(const std::exception& error);

// Runs an action of the user; returns false when it failed or was aborted (already reported).
bool runGuarded(const std::function<void()>& action);

}  // namespace gui
