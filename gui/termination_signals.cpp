// SPDX-License-Identifier: MIT
#include "termination_signals.h"

#include <QSocketNotifier>
#include <csignal>

#include "end_by_signal.h"
#include "signal_router.h"

namespace {

bool emitted = false;

}  // namespace

TerminationSignals::TerminationSignals() {
  emitted = false;
  tarnwick::SignalRoute route;
  route.routed = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  // Started with a signal ignored (SIGHUP under nohup, SIGINT in a background job), the
  // program stays deaf to it, as its starter meant.
  route.keepIgnored = true;
  router_ = std::make_unique<tarnwick::SignalRouter>(std::move(route));
  if (!router_->Ok()) return;  // the signals keep their default action
  notifier_ = new QSocketNotifier(router_->Fd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::OnReadable);
}

TerminationSignals::~TerminationSignals() {
  delete notifier_;
  router_.reset();
}

int TerminationSignals::Signal() { return tarnwick::SignalRouter::First(); }

void TerminationSignals::OnReadable() {
  router_->Take();
  const int received = Signal();
  if (received == 0 || emitted) return;
  emitted = true;
  // From now on a second signal ends the program at once.
  router_->DefaultAction();
  emit Received(received);
}

void ReraiseIfReceived() {
  const int received = TerminationSignals::Signal();
  if (received != 0) EndBySignal(received);
}
