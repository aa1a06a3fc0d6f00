#pragma once
#include <QApplication>
#include <exception>
#include <functional>

namespace gui {

// The programs' QApplication: an exception that leaves an event handler is not lost in the
// event loop but handed to the installed handler (the exception logger), with the object that
// received the event. Without a handler the exception is shown in an error box.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);

  using ExceptionHandler = std::function<void(QObject* receiver, std::exception_ptr error)>;
  void setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }

  bool notify(QObject* receiver, QEvent* event) override;

  static Application* instance();

 private:
  ExceptionHandler handler_;
};

// The text of an exception as the programs show it (an AppError's message, else what()).
QString exceptionText(const std::exception_ptr& error);
QString exceptionText(const std::exception& error);

}  // namespace gui
