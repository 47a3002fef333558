// SPDX-License-Identifier: MIT
// child_process.h - runs a built program for an end-to-end test.
//
// Principles of operation
//   The child gets the given arguments and the test's environment with the given changes, and
//   one of two kinds of standard input and output:
//   - pipes (the default): standard input is the bytes given (then end of input), or stays
//     open for Type() with keepInputOpen, or is a descriptor of the caller's; standard output
//     and standard error are captured apart, and together in the order they arrived;
//   - a terminal: the child runs in its own session with the slave side of a PtyPair as its
//     controlling terminal, standard input, output and error, as an operator at a terminal
//     runs it; keys are typed at the master (Ctrl-C is the byte 3).
//   With runAsUser the child drops to that user and group before it starts the program (the
//   test must run as root for that).
//
//   A child still running at its time limit is killed, and the result says so. The result
//   tells an exit from a death by a signal; exitStatus folds them as a shell does (128 +
//   signal), for tables of expected statuses.
//
//   RunChild(argv, options)        start, wait for the end, return the result
//   ChildProcess                   the same step by step: WaitFor(text), Type(keys), Finish()
//   ProgramPath(name)              where the built program is
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pty_pair.h"

namespace tarnwick::test {

struct ChildResult {
  int exitStatus = -1;  // the exit status, 128 + signal when a signal ended it; -1 if running
  int signal = 0;       // the signal that ended the child, 0 when it exited
  bool timedOut = false;
  std::string output;          // standard output and error as they arrived (terminal: no CR)
  std::string standardOutput;  // pipes only
  std::string standardError;   // pipes only
  double cpuSeconds = 0;       // user + system time of the child
  double elapsedSeconds = 0;   // start to end
  double endedAt = 0;          // MonotonicSeconds() when the end was seen
};

struct ChildOptions {
  // Variables to set (a value) or to remove (std::nullopt).
  std::map<std::string, std::optional<std::string>> environment;
  std::string input;               // pipes: written to standard input at the start
  bool keepInputOpen = false;      // pipes: standard input stays open for Type() until Finish
  int inputFd = -1;                // pipes: instead of input, this descriptor is standard input
  PtyPair* terminal = nullptr;     // given: the child runs on this terminal instead of pipes
  std::optional<uid_t> runAsUser;  // the child's user and group (root only)
  double timeoutSeconds = 60;
};

// The path of a built program: $TARNWICK_BIN/name (set by CTest), else build/bin/name.
std::string ProgramPath(const std::string& name);

// Monotonic seconds, for measuring in tests.
double MonotonicSeconds();

class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
  ~ChildProcess();  // kills a child that is still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Waits until text appears in the output after what earlier waits found; false when the
  // time runs out or the output ends first.
  bool WaitFor(const std::string& text, double seconds);
  // Types keys (terminal) or writes them to standard input (pipes), after a short pause that
  // lets a prompt just shown finish discarding what was typed ahead of it.
  void Type(const std::string& keys);
  // Ends standard input (pipes).
  void CloseInput();
  // Waits for the end of the child (killing it at the time limit) and for its output.
  const ChildResult& Finish(double seconds);
  // The output so far (terminal: carriage returns taken out).
  std::string Output() const;

 private:
  // Reads what has arrived within seconds; false when no more output can come.
  bool ReadSome(double seconds);
  bool Reap(bool wait);

  pid_t pid_ = -1;
  PtyPair* terminal_ = nullptr;
  int input_ = -1;
  int output_ = -1;
  int errors_ = -1;
  double start_ = 0;
  bool ended_ = false;
  std::string raw_;  // terminal output as it came
  std::size_t cursor_ = 0;
  ChildResult result_;
};

ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

}  // namespace tarnwick::test
