#pragma once
#include <QObject>
#include <functional>

class QTimer;

namespace gui {

// The orderly end of a program after SIGTERM or SIGINT (sys::TerminationSignals): every modal
// dialog is answered as by Esc, one at a time, open popups are closed, and once none is left
// `afterDialogs` runs (it closes the main window, or does nothing while the start-up is still
// running and ends the program itself). The round repeats every 100 ms from start() on, so a box
// that a closing handler shows closes as well.
class EndOnSignal : public QObject {
 public:
  explicit EndOnSignal(std::function<void()> afterDialogs, QObject* parent = nullptr);

  // The first call starts the rounds; later calls run one round at once.
  void start();
  bool started() const { return timer_ != nullptr; }

 private:
  void round();
  std::function<void()> afterDialogs_;
  QTimer* timer_ = nullptr;
};

}  // namespace gui
