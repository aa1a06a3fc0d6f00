/*
 * Turns SIGTERM and SIGINT into the Qt signal received. The handler writes the signal number as
 * one byte into one end of a socket pair, and a QSocketNotifier on the other end wakes the owning
 * thread, which drains the bytes. The pair and the saved previous handlers are file-scope globals
 * shared by the constructor, the destructor and reassert; gPipe[0] below zero means no object
 * listens.
 */
#include "platform/sys/TerminationSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <utility>

namespace sys {

namespace {

int gPipe[2] = {-1, -1};
struct sigaction gPreviousTerm {};
struct sigaction gPreviousInt {};

// errno is saved and restored so the interrupted code sees it unchanged; the end is non-blocking,
// so when it is full the byte is dropped rather than blocking inside the handler.
void onSignal(int number) {
  const int saved = errno;
  const char byte = char(number);
  [[maybe_unused]] const ssize_t n = ::write(gPipe[0], &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (gPipe[0] >= 0) return;  // another object already listens
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPipe) != 0) return;
  ::fcntl(gPipe[0], F_SETFL, O_NONBLOCK);
  ::fcntl(gPipe[1], F_SETFL, O_NONBLOCK);
  notifier_ = new QSocketNotifier(gPipe[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::read);
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, &gPreviousTerm);
  ::sigaction(SIGINT, &sa, &gPreviousInt);
}

TerminationSignals::~TerminationSignals() {
  if (!notifier_) return;
  ::sigaction(SIGTERM, &gPreviousTerm, nullptr);
  ::sigaction(SIGINT, &gPreviousInt, nullptr);
  delete notifier_;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}

void TerminationSignals::reassert() {
  if (gPipe[0] < 0) return;
  for (auto [number, previous] : {std::pair{SIGTERM, &gPreviousTerm}, std::pair{SIGINT, &gPreviousInt}}) {
    struct sigaction current {};
    // Skipped when the query fails or this handler is still installed, so the saved previous
    // handler is overwritten only when a foreign one has replaced it.
    if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler == onSignal) continue;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(number, &sa, previous);
  }
}

void TerminationSignals::read() {
  char byte = 0;
  while (::read(gPipe[1], &byte, 1) == 1) emit received(int(uchar(byte)));
}

}  // namespace sys
