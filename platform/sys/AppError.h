#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// An error the programs show to the user. It keeps the class name the error had where it was
// raised and a message that handlers on the way up may extend (the chain of place tags).
// Catch by reference, change the message, and rethrow with `throw;` to keep the dynamic type.
class AppError : public std::exception {
 public:
  explicit AppError(QString message, QString className = QStringLiteral("Exception"));

  const QString& message() const { return message_; }
  void setMessage(QString message);
  const QString& className() const { return className_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QString className_;
  QByteArray utf8_;
};
