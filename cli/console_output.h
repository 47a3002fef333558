// SPDX-License-Identifier: MIT
// console_output.h - the console program's output: standard output and standard error.
//
// The trace sink writes raw text unchanged and a line followed by "\r\n"; standard output is
// flushed after every write so that progress shows at once, also through a pipe.
//
// A write that fails (the reader went away, the disk is full) is remembered (stream_writes.h)
// and the program carries on: the operation under way finishes its commands to the adapter,
// and only at the end does the exit status say that the output was lost (OutputLostStatus).
// A failed write never raises the abort flag.
//
// Index
//   ConsoleOutput              the core's trace sink: standard output, or another stream
//   ConsoleWrite(text)         text to standard output, flushed; false when it was not written
//   ConsoleTell(text)          "TarnwickCL: " text and a line end to standard error, after what
//                              standard output holds so far
//   OutputLostStatus(status)   the exit status once the run is over: status, or
//                              EXIT_STATUS_OUTPUT_LOST with its line on standard error
//   FinishConsoleOutput(status)  the program's last step: standard output closed, and the
//                              exit status with a failure of that close counted as a loss
#pragma once

#include <cstdio>
#include <string>

#include "front_end.h"

class ConsoleOutput final : public FrontEnd {
 public:
  // The trace on stream; raw text (the busy spinner, the carriage return that ends a command,
  // the traffic) only with showRaw.
  explicit ConsoleOutput(std::FILE* stream = stdout, bool showRaw = true)
      : stream_(stream), showRaw_(showRaw) {}
  void Output(const char* text, bool raw) override;

 private:
  std::FILE* stream_;
  bool showRaw_;
};

bool ConsoleWrite(const std::string& text);
void ConsoleTell(const std::string& text);

// When standard output or standard error could not be written during the run, tells so on
// standard error (when it still works), with the status the run would have ended with, and
// returns EXIT_STATUS_OUTPUT_LOST; otherwise returns status.
int OutputLostStatus(int status);

// Flushes and closes standard output (a file system may report a failed write only then) and
// flushes standard error: OutputLostStatus(status) when that failed, otherwise status. Nothing
// may write to standard output afterwards.
int FinishConsoleOutput(int status);
