/*
 * Builds error reports and appends them to the log file in CP1250 with CR LF line ends.
 * ObsluzWyjatek, for unhandled exceptions, and ZapiszBlad, for errors a caller reports, both build
 * a report from the same parts: the list of windows and modules, the focus line and the exception
 * details. They pass it to ZapiszDoLogu, which adds a header about the host and the user. Each
 * then shows the error, and a second box when the log could not be written. The log path, user
 * name, comment and the active switch are the state these calls share.
 */
#include "korvex/shell/AppException.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>
#include <QWidget>

#include "common/ModulDanych.h"
#include "platform/db/DbError.h"
#include "platform/gui/Application.h"
#include "platform/gui/MessageBox.h"
#include "platform/sys/Cp1250.h"

namespace {

// The line end used throughout the log, whatever the platform's own line end is.
const QString kCrLf = QStringLiteral("\r\n");

// Every line of a report ends with CR LF, also where a message breaks lines with CR or LF alone.
QString wierszeCrLf(QString s) {
  // CR LF is folded to LF first, so the later CR-to-LF step does not turn one CR LF into two line
  // ends.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(u'\r', u'\n');
  s.replace(QStringLiteral("\n"), kCrLf);
  return s;
}

// "end a line": a non-empty text gets CR LF, an empty one stays empty.
QString zakonczLinie(const QString& s) { return s.isEmpty() ? s : s + kCrLf; }

// The names from the window down to the object; a window's path is its own name.
QString sciezkaNazw(const QObject* o) {
  QStringList parts;
  for (; o; o = o->parent()) {
    if (!o->objectName().isEmpty()) parts.prepend(o->objectName());
    if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) break;
  }
  return parts.join(u'.');
}

// The value of a /proc/meminfo line in MiB, or 0 when the file cannot be opened or the key is
// absent.
double meminfoMiB(const QByteArray& key) {
  QFile f(QStringLiteral("/proc/meminfo"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(key + ':')) return line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

// Rethrows the stored exception only to tell its kind: a database error gives its message, plus an
// "Error code:" line when the code is not 0; anything else gives the GUI layer's text.
QString bladSzczegoly(const std::exception_ptr& error) {
  QString t;
  try {
    std::rethrow_exception(error);
  } catch (const db::DbError& e) {
    t = QStringLiteral("Error: ") + e.message();
    if (e.gdsCode() != 0) t = zakonczLinie(t) + QStringLiteral("Error code: ") + QString::number(e.gdsCode());
  } catch (...) {
    t = QStringLiteral("Error: ") + gui::exceptionText(error);
  }
  return t;
}

// A window the user works in (a dialog or a main window), not a pop-up list or a menu.
bool jestFormularzem(const QWidget* w) {
  return w->isWindow() && (qobject_cast<const QDialog*>(w) || qobject_cast<const QMainWindow*>(w));
}

// The name paths of the window's parents, nearest first, separated by ", ".
QString lancuchRodzicow(const QWidget* okno) {
  QStringList out;
  for (const QWidget* p = okno->parentWidget(); p; p = p->parentWidget()) out << sciezkaNazw(p);
  return out.join(QStringLiteral(", "));
}

// An exception from a grid, its in-place editor or any object under a widget marked kxDataAware is
// shown but not logged (see ObsluzWyjatek).
bool jestKontrolkaDanych(const QObject* sender) {
  for (const QObject* o = sender; o; o = o->parent()) {
    if (qobject_cast<const QAbstractItemView*>(o)) return true;  // grids and their in-place editors
    if (o->property("kxDataAware").toBool()) return true;       // field-bound editors
  }
  return false;
}

}  // namespace

TAppException::TAppException() = default;

void TAppException::setErrorLog(const QString& path) {
  if (path == errorLog_) return;
  // Setting the same path again is ignored, and an empty path falls back to except.log. The folder
  // check happens later, at write time.
  errorLog_ = path.isEmpty() ? QStringLiteral("except.log") : path;
}

QString TAppException::listaOkienIModulow() const {
  // For example "Created forms: MainForm, frmDataWersji"; top-level widgets without an object name
  // are left out.
  QString formy = QStringLiteral("Created forms:");
  bool first = true;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName().isEmpty()) continue;
    formy += (first ? QStringLiteral(" ") : QStringLiteral(", ")) + w->objectName();
    first = false;
  }
  QString moduly = QStringLiteral("Created modules:");
  first = true;
  QStringList nazwy = TModulDanych::Nazwy();
  // The extra names are asked for only when the callback is set.
  if (nazwyModulow) nazwy += nazwyModulow();
  for (const QString& n : nazwy) {
    moduly += (first ? QStringLiteral(" ") : QStringLiteral(", ")) + n;
    first = false;
  }
  return zakonczLinie(formy) + moduly;
}

QString TAppException::liniaFokusu() const {
  // The focus widget wins over the active window; when neither exists the line is empty, and the
  // caller's zakonczLinie then leaves a blank line in the report.
  if (QWidget* f = QApplication::focusWidget()) {
    QString t = QStringLiteral("Active control: ") + sciezkaNazw(f);
    QWidget* wlasciciel = f->window();
    // The owner is named only when the focus widget is not itself the window; a dialog or main
    // window also gets its chain of parents, and a pop-up gets only its own path.
    if (wlasciciel && wlasciciel != f) {
      if (jestFormularzem(wlasciciel)) {
        t += QStringLiteral(" (owner/parent: ") + sciezkaNazw(wlasciciel);
        const QString rodzice = lancuchRodzicow(wlasciciel);
        if (!rodzice.isEmpty()) t += QStringLiteral(", ") + rodzice;
        t += u')';
      } else {
        t += QStringLiteral(" (owner: ") + sciezkaNazw(wlasciciel) + u')';
      }
    }
    return t;
  }
  if (QWidget* a = QApplication::activeWindow()) {
    QString t = QStringLiteral("Active form: ") + sciezkaNazw(a);
    const QString rodzice = lancuchRodzicow(a);
    if (!rodzice.isEmpty()) t += QStringLiteral(" (parent: ") + rodzice + u')';
    return t;
  }
  return {};
}

bool TAppException::ZapiszDoLogu(const QString& raport, QString* bladZapisu) {
  QString path = errorLog_;
  // the log's name alone (before the configuration is read) never means the folder the program
  // was started from
  if (QFileInfo(path).isRelative() || !QFileInfo(path).absoluteDir().exists()) {
    // The path that results is kept in errorLog_, so later writes and the failure message both
    // name the file really used.
    path = QDir(QCoreApplication::applicationDirPath()).filePath(QFileInfo(path).fileName());
    errorLog_ = path;
  }
  const QString kernel = QSysInfo::kernelVersion();
  // For kernel "6.5.0-14-generic" the parts are 6, 5, 0, …, giving "ver. 6.5 build 0" followed by
  // the product name; missing parts come out empty.
  const QStringList v = kernel.split(QRegularExpression(QStringLiteral("[.-]")));
  QStringList lines;
  lines << QString() << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        << QStringLiteral("O/S: ??? ver. %1.%2 build %3 %4")
               .arg(v.value(0), v.value(1), v.value(2), QSysInfo::prettyProductName())
        << QStringLiteral("RAM: %1 MB/%2 MB")
               .arg(meminfoMiB("MemAvailable"), 0, 'f', 1)
               .arg(meminfoMiB("MemTotal"), 0, 'f', 1)
        << QStringLiteral("SWAP: %1 MB").arg(meminfoMiB("SwapFree"), 0, 'f', 1)
        << QStringLiteral("HDD: %1 MB").arg(double(QStorageInfo(QDir::currentPath()).bytesFree()) / 1048576.0, 0, 'f', 1)
        << QString() << QStringLiteral("Program: ") + QCoreApplication::applicationFilePath();
  if (!comment_.isEmpty()) lines << QStringLiteral("Info: ") + comment_;
  if (!userName_.isEmpty()) lines << QStringLiteral("User: ") + userName_;
  // The record is: a blank line, the header, the report with CR LF line ends, then a dashed
  // separator.
  QString tekst = lines.join(kCrLf) + kCrLf;
  tekst += zakonczLinie(wierszeCrLf(raport));
  tekst += QStringLiteral("--------------------") + kCrLf;
  QFile f(path);
  // Opened in append mode, so earlier records stay and each call adds one record at the end.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
    if (bladZapisu) *bladZapisu = f.errorString();
    return false;
  }
  const QByteArray bytes = Cp1250::encode(tekst);
  // A short write counts as a failure, like a failed open, and returns the device's error text.
  if (f.write(bytes) != bytes.size()) {
    if (bladZapisu) *bladZapisu = f.errorString();
    return false;
  }
  return true;
}

void TAppException::ObsluzWyjatek(QObject* sender, std::exception_ptr error) {
  QString raport;
  bool zapisano = true;
  QString blad;
  // With logging off, or for an error from a data control, nothing is written and zapisano stays
  // true, so only the plain error box appears.
  if (active_ && !jestKontrolkaDanych(sender)) {
    raport = zakonczLinie(listaOkienIModulow());
    raport = zakonczLinie(raport + liniaFokusu());
    raport = zakonczLinie(raport) + bladSzczegoly(error);
    zapisano = ZapiszDoLogu(raport, &blad);
  }
  gui::messageBox().show(gui::exceptionText(error), QApplication::applicationDisplayName(), gui::MsgIcon::Error);
  // When the write fails the user gets the whole report in a second box, with the log path and the
  // reason.
  if (!zapisano)
    gui::messageBox().show(QStringLiteral("Wystąpił błąd: \r\n") + raport + QStringLiteral("\r\n\r\n") +
                               QStringLiteral("Uwaga: nie powiodła się próba zapisu treści tego błędu do pliku: ") +
                               QStringLiteral("\r\n") + errorLog_ + QStringLiteral("\r\n\r\n") +
                               QStringLiteral("z powodu błędu: ") + QStringLiteral("\r\n") + blad,
                           QStringLiteral("BŁĄD"));
}

void TAppException::ZapiszBlad(const QString& dodatkowy, const QString& komunikat, const QString& procedura) {
  bool zapisano = true;
  QString blad;
  if (active_) {
    QString raport = zakonczLinie(listaOkienIModulow());
    raport = zakonczLinie(raport + liniaFokusu());
    if (!procedura.isEmpty()) raport = zakonczLinie(raport + QStringLiteral("Procedure/function: ") + procedura);
    if (!dodatkowy.isEmpty()) raport = zakonczLinie(raport + dodatkowy);
    if (!komunikat.isEmpty()) raport = zakonczLinie(raport) + QStringLiteral("Message: ") + komunikat;
    // Called inside a catch block, this also records the exception being handled; called outside
    // one, only the given texts are written.
    if (const std::exception_ptr e = std::current_exception()) raport = zakonczLinie(raport) + bladSzczegoly(e);
    zapisano = ZapiszDoLogu(raport, &blad);
  }
  // Without a message nothing is shown, unless the log write failed.
  if (!komunikat.isEmpty()) gui::messageBox().show(komunikat, QStringLiteral("BŁĄD"));
  if (!zapisano)
    gui::messageBox().show(QStringLiteral("Uwaga: nie powiodła się próba zapisu treści wyjątku/błędu") +
                               (komunikat.isEmpty() ? QStringLiteral(" ")
                                                    : QStringLiteral(": \r\n") + komunikat + QStringLiteral("\r\n\r\n")) +
                               QStringLiteral("do pliku: ") + QStringLiteral("\r\n") + errorLog_ +
                               QStringLiteral("\r\n\r\n") + QStringLiteral("z powodu błędu: ") + QStringLiteral("\r\n") +
                               blad,
                           QStringLiteral("BŁĄD"));
}
