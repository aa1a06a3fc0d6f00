/*
 * Routes exceptions thrown from event handlers in notify to an installed handler, or else to an
 * error box. The exceptionText overloads turn an exception into the text shown to the user, with
 * AppError giving its own message.
 */
#include "platform/gui/Application.h"

#include "platform/gui/MessageBox.h"
#include "platform/sys/AppError.h"
#include "platform/sys/SilentAbort.h"

namespace gui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

// This is null when the running QCoreApplication is not a gui::Application.
Application* Application::instance() { return dynamic_cast<Application*>(QCoreApplication::instance()); }

QString exceptionText(const std::exception& error) {
  if (const auto* a = dynamic_cast<const AppError*>(&error)) return a->message();
  return QString::fromUtf8(error.what());
}

// The pointer is rethrown so the catch clauses can classify it; AppError is tried first, so its
// message wins over what(). Anything else gives a fixed "unknown error" text.
QString exceptionText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AppError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Nieznany błąd.");
  }
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const SilentAbort&) {
    // SilentAbort stops the event quietly: neither the handler nor a box sees it.
    return false;  // the handler already told the user, or nothing needs telling
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    if (handler_) {
      // An exception from the handler itself is swallowed, so nothing thrown ever leaves notify
      // into the event loop.
      try {
        handler_(receiver, error);
      } catch (...) {
      }
    } else {
      messageBox().show(exceptionText(error), applicationDisplayName(), MsgIcon::Error);
    }
    // The failed event counts as not handled.
    return false;
  }
}

}  // namespace gui
