/*
 * Shuts the application down window by window. Each round rejects or closes the active modal
 * widget and stops there; only a round that finds none closes the active popup and calls
 * afterDialogs_. A 100 ms timer repeats the rounds.
 */
#include "platform/gui/EndOnSignal.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace gui {

EndOnSignal::EndOnSignal(std::function<void()> afterDialogs, QObject* parent)
    : QObject(parent), afterDialogs_(std::move(afterDialogs)) {}

void EndOnSignal::start() {
  if (!timer_) {
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &EndOnSignal::round);
    timer_->start();
  }
  round();
}

void EndOnSignal::round() {
  // the dialogs first, one at a time, answered as by Esc
  if (QWidget* m = QApplication::activeModalWidget()) {
    if (auto* d = qobject_cast<QDialog*>(m))
      d->done(QDialog::Rejected);
    else
      m->close();
    return;
  }
  if (QWidget* p = QApplication::activePopupWidget()) p->close();
  if (afterDialogs_) afterDialogs_();
}

}  // namespace gui
