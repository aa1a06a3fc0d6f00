#pragma once
#include <QString>
#include <exception>
#include <functional>

class QObject;

// Writes a report of every unhandled exception, and of errors the code reports through it, to a
// text log (except.log), then shows the error.
class TAppException {
 public:
  TAppException();

  // When the folder of the log does not exist, or the path names no folder (the log before the
  // configuration is read), the file of that name beside the program is used.
  void setErrorLog(const QString& path);
  const QString& ErrorLog() const { return errorLog_; }
  void setUserName(const QString& name) { userName_ = name; }
  const QString& UserName() const { return userName_; }
  void setComment(const QString& comment) { comment_ = comment; }
  const QString& Comment() const { return comment_; }
  void setActive(bool active) { active_ = active; }
  bool Active() const { return active_; }

  // The handler of unhandled exceptions (install with gui::Application::setExceptionHandler).
  void ObsluzWyjatek(QObject* sender, std::exception_ptr error);
  // Records an error the caller has caught (the one being handled, if any) and shows the message.
  void ZapiszBlad(const QString& dodatkowy, const QString& komunikat, const QString& procedura);
  // Appends one record; false when the log cannot be written (failure text in bladZapisu).
  bool ZapiszDoLogu(const QString& raport, QString* bladZapisu = nullptr);

  // Names of further live objects for the "Created modules:" line, after the data modules.
  std::function<QStringList()> nazwyModulow;

 private:
  QString listaOkienIModulow() const;
  QString liniaFokusu() const;
  QString errorLog_ = QStringLiteral("except.log");
  QString userName_;
  QString comment_;
  bool active_ = true;
};
