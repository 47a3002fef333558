// SPDX-License-Identifier: MIT
// signal_router_posix.cpp - the one signal handler of the process, its self-pipe and its action.
#include "signal_router.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "posix/system_calls_posix.h"

namespace tarnwick {

// The disposition a signal had before this router changed it; the destructor puts each one back.
struct SignalRouter::Saved {
  int signalNumber;
  struct sigaction action;
};

namespace {

// Read by the handler: the pipe's write end and the action of the active router.
volatile std::sig_atomic_t activeWriteFd = -1;
SignalAction volatile activeAction = nullptr;
// The first signal number the handler saw since the newest router was built, or 0 when none has
// come.
volatile std::sig_atomic_t firstSignal = 0;

// Keeps errno as it was for the interrupted code. Each signal becomes one pipe byte holding its
// number, with kFromTerminal added when si_code is SI_KERNEL; then the active action runs.
void OnSignal(int signalNumber, siginfo_t* info, void*) {
  const int saved = errno;
  if (firstSignal == 0) firstSignal = signalNumber;
  const int fd = activeWriteFd;
  if (fd >= 0) {
    unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (info != nullptr && info->si_code == SI_KERNEL) byte |= kFromTerminal;
    WriteAll(fd, &byte, 1);  // a full pipe holds a wake-up already
  }
  const SignalAction action = activeAction;
  if (action != nullptr) action(signalNumber);
  errno = saved;
}

void Install(int signalNumber, void (*handler)(int), struct sigaction* previous) {
  struct sigaction next {};
  next.sa_handler = handler;
  sigemptyset(&next.sa_mask);
  sigaction(signalNumber, &next, previous);
}

}  // namespace

// The pipe is non-blocking, so the handler's write cannot block and Take stops once the pipe is
// empty. The outer router's fd and action are kept, so nested routers can be undone.
SignalRouter::SignalRouter(SignalRoute route) : route_(std::move(route)) {
  firstSignal = 0;
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    readFd_ = fds[0];
    writeFd_ = fds[1];
  }
  if (!Ok() && route_.action == nullptr) return;  // the signals keep what they do

  outerWriteFd_ = activeWriteFd;
  outerAction_ = activeAction;
  activeWriteFd = writeFd_;
  activeAction = route_.action;

  struct sigaction handler {};
  handler.sa_sigaction = OnSignal;
  sigemptyset(&handler.sa_mask);
  // Every routed signal is blocked while the handler runs, so two routed signals never interleave
  // their writes and actions.
  for (int signalNumber : route_.routed) sigaddset(&handler.sa_mask, signalNumber);
  handler.sa_flags = SA_SIGINFO | (route_.restartCalls ? SA_RESTART : 0);
  for (int signalNumber : route_.routed) {
    Saved previous{signalNumber, {}};
    sigaction(signalNumber, nullptr, &previous.action);
    // With keepIgnored, a signal ignored at start stays ignored and is not saved, so the
    // destructor leaves it alone.
    if (route_.keepIgnored && previous.action.sa_handler == SIG_IGN) continue;
    sigaction(signalNumber, &handler, nullptr);
    saved_.push_back(previous);
  }
  for (int signalNumber : route_.ignoredMeanwhile) {
    Saved previous{signalNumber, {}};
    Install(signalNumber, SIG_IGN, &previous.action);
    saved_.push_back(previous);
  }
}

// Restoring in reverse order means a signal listed both as routed and as ignoredMeanwhile ends
// with its first saved disposition, not with OnSignal.
SignalRouter::~SignalRouter() {
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    sigaction(it->signalNumber, &it->action, nullptr);
  }
  if (!saved_.empty() || Ok()) {
    activeWriteFd = outerWriteFd_;
    activeAction = outerAction_;
  }
  if (readFd_ >= 0) close(readFd_);
  if (writeFd_ >= 0) close(writeFd_);
}

// Reads until ReadSome returns 0 or -1 (EAGAIN once empty). Each byte is one signal number,
// possibly carrying the kFromTerminal bit.
std::vector<int> SignalRouter::Take() {
  std::vector<int> signals;
  if (readFd_ < 0) return signals;
  unsigned char buffer[64];
  for (;;) {
    const ssize_t n = ReadSome(readFd_, buffer, sizeof buffer);
    if (n <= 0) break;
    signals.insert(signals.end(), buffer, buffer + n);
  }
  return signals;
}

// Only signals still handled by OnSignal go back to SIG_DFL; those skipped or changed since are
// left alone.
void SignalRouter::DefaultAction() {
  for (int signalNumber : route_.routed) {
    if (Routes(signalNumber)) Install(signalNumber, SIG_DFL, nullptr);
  }
}

int SignalRouter::First() { return firstSignal; }

bool SignalRouter::Routes(int signalNumber) {
  struct sigaction now {};
  if (sigaction(signalNumber, nullptr, &now) != 0) return false;
  return (now.sa_flags & SA_SIGINFO) != 0 && now.sa_sigaction == OnSignal;
}

}  // namespace tarnwick
