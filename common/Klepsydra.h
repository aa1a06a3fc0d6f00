#pragma once
#include <QApplication>

// The hourglass for the time of a block (also when an exception leaves it); nothing without a
// widget application.
class TKlepsydra {
 public:
  TKlepsydra() : wlaczona_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (wlaczona_) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TKlepsydra() { Zdejmij(); }
  TKlepsydra(const TKlepsydra&) = delete;
  TKlepsydra& operator=(const TKlepsydra&) = delete;
  // The normal cursor before the block ends (a window or a message shown after the work).
  void Zdejmij() {
    if (wlaczona_) QApplication::restoreOverrideCursor();
    wlaczona_ = false;
  }

 private:
  bool wlaczona_;
};

// The normal cursor over a dialog shown while an hourglass is on (the start-up's login and its
// questions); the hourglass comes back when the block ends.
class TKursorNormalny {
 public:
  TKursorNormalny()
      : wlaczona_(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
                  QApplication::overrideCursor() != nullptr) {
    if (wlaczona_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~TKursorNormalny() {
    if (wlaczona_) QApplication::restoreOverrideCursor();
  }
  TKursorNormalny(const TKursorNormalny&) = delete;
  TKursorNormalny& operator=(const TKursorNormalny&) = delete;

 private:
  bool wlaczona_;
};
