#pragma once
#include <QString>
#include <stdexcept>

namespace report {

// A template that cannot be loaded, prepared or written. The message is Polish, for the user,
// and names the template, dataset, field or file at fault.
class ReportError : public std::runtime_error {
 public:
  explicit ReportError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// Throws the ReportError of a file that could not be written, with the system's reason.
[[noreturn]] void cannotWrite(const QString& path, const QString& why);

}  // namespace report
