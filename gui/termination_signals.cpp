#include "termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

#include "end_by_signal.h"

namespace {

constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};

int pipeFds[2] = {-1, -1};
volatile std::sig_atomic_t received = 0;
bool emitted = false;

void OnSignal(int signalNumber) {
  const int savedErrno = errno;
  if (received == 0) received = signalNumber;
  const char byte = 1;
  const ssize_t written = write(pipeFds[1], &byte, 1);  // full pipe: one byte is there already
  (void)written;
  errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals() {
  received = 0;
  emitted = false;
  if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipeFds[0] = pipeFds[1] = -1;
    return;  // the signals keep their default action
  }
  notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::OnReadable);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

TerminationSignals::~TerminationSignals() {
  if (pipeFds[0] < 0) return;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
  delete notifier_;
  close(pipeFds[0]);
  close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

int TerminationSignals::Signal() { return received; }

void TerminationSignals::OnReadable() {
  char bytes[64];
  while (read(pipeFds[0], bytes, sizeof bytes) > 0) {
  }
  if (received == 0 || emitted) return;
  emitted = true;
  // From now on a second signal ends the program at once.
  for (int signalNumber : kSignals) std::signal(signalNumber, SIG_DFL);
  emit Received(received);
}

void ReraiseIfReceived() {
  if (received != 0) EndBySignal(received);
}
