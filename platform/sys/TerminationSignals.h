#pragma once
#include <QObject>

class QSocketNotifier;

namespace sys {

// SIGTERM and SIGINT (the session's logout or shutdown, Ctrl+C) delivered as a Qt signal on the
// thread that created the object, so the program can end in its own orderly way. The handler
// only writes the signal's number into a pipe; nothing else runs inside it. One object at a
// time; the previous handlers come back when it is destroyed.
class TerminationSignals : public QObject {
  Q_OBJECT
 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

  // Puts the handlers back when a library has put its own over them since (the database client
  // does so at its first attachment, and would cut every connection at SIGTERM); the library's
  // handlers come back with the destructor. Nothing while no object listens.
  static void reassert();

 signals:
  void received(int signalNumber);

 private:
  void read();
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace sys
