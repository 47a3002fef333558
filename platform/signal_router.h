// SPDX-License-Identifier: MIT
// signal_router.h - termination signals routed to where a program can act on them.
//
// Principles of operation
//   A signal handler may do very little safely. While a SignalRouter lives, the signals of its
//   route go to one handler that notes the first of them, writes each one's number into a
//   pipe (the self-pipe: a program with an event loop or a poll loop watches its read end, Fd,
//   and takes the numbers with Take) and then runs the route's action, if it has one: a
//   program without an event loop (the console) does its urgent part there, such as raising
//   the abort flag and ending the port's waits. The action must be async-signal-safe.
//
//   A number taken from the pipe carries kFromTerminal when the kernel sent the signal on
//   behalf of the terminal (Ctrl-C, a hang-up): the terminal signals its whole foreground
//   process group, so a child has it already.
//
//   Route options: signals ignored when the router begins may stay ignored (a job that a
//   non-interactive shell started in the background stays deaf to Ctrl-C, as the shell meant);
//   further signals may be ignored for the router's lifetime (SIGPIPE for a server); calls
//   interrupted by a signal may be restarted (SA_RESTART) or fail with EINTR. DefaultAction
//   gives the routed signals back their default action at once, so that another one ends the
//   process (a program that is already ending in good order). The destructor puts back what
//   the signals did before.
//
//   One router is active at a time: a router made while another lives takes the signals over
//   and hands them back when it ends. The first signal stays known after the router has ended
//   (First), until the next router begins, so that a program can die by it after its clean-up
//   (EndBySignal, end_by_signal.h).
//
//   On Windows the console's control events stand for the signals: Ctrl-C for SIGINT (and
//   Ctrl-Break, routed with it, for SIGBREAK), the closing of the console, log-off and
//   shut-down for SIGTERM; the action runs on the thread the system calls the handler on
//   (signal_router_win32.cpp).
//
// Index
//   SignalAction                  what the handler runs after noting a signal
//   SignalRoute                   the signals, the action and the options of a router
//   SignalRouter(route)           routes the signals until destroyed
//     Ok()                        whether the pipe is there (and the handlers with it)
//     Fd()                        the pipe's read end: readable once a signal has come
//     Take()                      the numbers that came since the last call, in order
//     DefaultAction()             the routed signals get their default action from now on
//     First()                     the first signal since the last router began; 0 for none
//     Routes(signalNumber)        whether signalNumber goes to the router's handler now
//   kFromTerminal                 added to a number that the terminal sent
#pragma once

#include <csignal>
#include <vector>

// Windows has no hang-up or quit signal (the closing of the console arrives as SIGTERM,
// Ctrl-Break as SIGBREAK): a route may name SIGHUP and SIGQUIT on every system, and on Windows
// no event stands for them.
#ifndef SIGHUP
#define SIGHUP 1
#endif
#ifndef SIGQUIT
#define SIGQUIT 3
#endif

namespace tarnwick {

inline constexpr int kFromTerminal = 0x80;

// Runs inside the signal handler: async-signal-safe code only.
using SignalAction = void (*)(int signalNumber);

struct SignalRoute {
  std::vector<int> routed;            // the signals routed to the handler
  SignalAction action = nullptr;      // run after the signal is noted; nullptr: none
  bool keepIgnored = false;           // a routed signal ignored at the start stays ignored
  bool restartCalls = true;           // interrupted calls restart instead of failing
  std::vector<int> ignoredMeanwhile;  // ignored while the router lives (e.g. SIGPIPE)
};

class SignalRouter {
 public:
  // Without a pipe (Ok false) the handlers are installed only when the route has an action.
  explicit SignalRouter(SignalRoute route);
  ~SignalRouter();
  SignalRouter(const SignalRouter&) = delete;
  SignalRouter& operator=(const SignalRouter&) = delete;

  bool Ok() const { return readFd_ >= 0; }
  int Fd() const { return readFd_; }
  std::vector<int> Take();
  void DefaultAction();

  static int First();
  static bool Routes(int signalNumber);

 private:
  // What a signal did before the router took it; each platform's own record.
  struct Saved;

  SignalRoute route_;
  int readFd_ = -1;
  int writeFd_ = -1;
  std::vector<Saved> saved_;
  // What the router made before this one had installed, put back at the end.
  int outerWriteFd_ = -1;
  SignalAction outerAction_ = nullptr;
};

}  // namespace tarnwick
