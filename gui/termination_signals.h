// SPDX-License-Identifier: MIT
// termination_signals.h - SIGINT, SIGTERM, SIGHUP and SIGQUIT end the dialog program in good
// order.
//
// Principles of operation
//   Killed on the spot in the middle of an operation, the program would leave the serial
//   device at the line settings the search last gave it. Instead, while a TerminationSignals
//   lives, the four signals only write their number into a pipe (all a signal handler may
//   safely do; the platform's signal router, signal_router.h). The window reads it with the rest of
//   its events, within a few tens of milliseconds also during an operation, and emits Received: the
//   dialog then ends as an operator would end it, aborting a running operation and closing its
//   prompts, closing and releasing the port. When the dialog has closed, the program dies by the
//   signal it got: ReraiseIfReceived ends it by that signal (EndBySignal, end_by_signal.h).
//
//   A signal that was ignored when the program started (nohup Tarnwick) stays ignored.
//
//   A second signal of the same kind while the first is being handled kills the program at
//   once (the default action is back by then), for a program that no longer reacts.
//
// Index
//   TerminationSignals()          catches the four signals until destroyed
//   TerminationSignals::Received  emitted with the signal's number, once
//   ReraiseIfReceived()           dies by the signal received, if one was
#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace tarnwick {
class SignalRouter;
}  // namespace tarnwick

class TerminationSignals final : public QObject {
  Q_OBJECT

 public:
  TerminationSignals();
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // The signal received, 0 while none was.
  static int Signal();

 signals:
  void Received(int signalNumber);

 private:
  void OnReadable();

  QSocketNotifier* notifier_ = nullptr;
  std::unique_ptr<tarnwick::SignalRouter> router_;
};

// After the dialog has closed: ends the process by the signal received, if one was.
void ReraiseIfReceived();
