#pragma once
#include <QApplication>

// The hourglass for the time of a block (also when an exception leaves it); nothing without a
// widget application.
class TKlepsydra {
 public:
  TKlepsydra() : wlaczona_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (wlaczona_) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TKlepsydra() {
    if (wlaczona_) QApplication::restoreOverrideCursor();
  }
  TKlepsydra(const TKlepsydra&) = delete;
  TKlepsydra& operator=(const TKlepsydra&) = delete;

 private:
  bool wlaczona_;
};
