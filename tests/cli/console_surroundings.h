// SPDX-License-Identifier: MIT
// console_surroundings.h - TarnwickCL run in-process (console_run.h) with its surroundings
// chosen: standard input a pipe that a script feeds, and standard output or error sent where
// writing fails.
//
//   SimBench bench({master, slave});
//   ClSurroundings around;
//   around.typed = {"\n", "\n", "Slave01\n"};        // one chunk each time a prompt waits
//   around.onWait = [&](int wait) { if (wait == 2) bench.world.Plug(1); };
//   around.out = ClSink::kFull;                        // standard output on /dev/full
//   ClRun run = RunClAround(bench, around, {"COM1", "multipair"});
//
// A sink that is not captured leaves its text in ClRun empty. A broken pipe is a pipe whose
// reading end is closed; SIGPIPE is ignored meanwhile, as TarnwickCL's main does.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console_entry.h"
#include "console_run.h"
#include "key_feeding_clock.h"
#include "piped_standard_input.h"
#include "saved_standard_streams.h"
#include "signal_disposition.h"
#include "sim_bench.h"

namespace tarnwick::test {

enum class ClSink { kCaptured, kFull, kBrokenPipe };

struct ClSurroundings {
  // Standard input: a pipe; each time a prompt waits for input the next chunk is typed, and
  // when none is left the input ends.
  std::vector<std::string> typed;
  // Runs at each wait (counted from 1), before its chunk is typed.
  std::function<void(int wait)> onWait;
  ClSink out = ClSink::kCaptured;
  ClSink err = ClSink::kCaptured;
};

// Descriptor fd sent to a failing sink for the lifetime of the scope, then put back as it was.
class FailingSink {
 public:
  FailingSink(int fd, ClSink sink) {
    if (sink == ClSink::kCaptured) return;
    std::fflush(nullptr);
    saved_.emplace(fd);
    int target = -1;
    if (sink == ClSink::kFull) {
      target = open("/dev/full", O_WRONLY | O_CLOEXEC);
    } else {
      int ends[2];
      if (pipe(ends) == 0) {
        close(ends[0]);  // nobody will ever read
        target = ends[1];
      }
    }
    EXPECT_GE(target, 0);
    if (target >= 0) {
      dup2(target, fd);
      close(target);
    }
  }
  ~FailingSink() {
    if (!saved_) return;
    std::fflush(nullptr);
    saved_->Restore();
  }
  FailingSink(const FailingSink&) = delete;
  FailingSink& operator=(const FailingSink&) = delete;

 private:
  std::optional<SavedDescriptor> saved_;
};

// TarnwickCL with words after the program name, on the bench's adapters as COM1.
inline ClRun RunClAround(SimBench& bench, const ClSurroundings& around,
                         const std::vector<std::string>& words) {
  const ScopedSignalDisposition brokenPipesIgnored(SIGPIPE, SIG_IGN);
  const PipedStandardInput input;
  KeyFeedingClock typist(bench.clock, input.WriteFd(), STDIN_FILENO);
  for (const std::string& chunk : around.typed) typist.Type(chunk);
  if (around.onWait) typist.OnWait([&] { around.onWait(typist.Waits()); });
  const ScopedClock use(typist);

  ClRun run;
  {
    const FailingSink out(STDOUT_FILENO, around.out);
    const FailingSink err(STDERR_FILENO, around.err);
    if (around.out == ClSink::kCaptured) testing::internal::CaptureStdout();
    if (around.err == ClSink::kCaptured) testing::internal::CaptureStderr();
    const int64_t start = bench.clock.NowMs();
    run.status = RunConsoleWords(words);
    run.protocolMs = bench.clock.NowMs() - start;
    if (around.err == ClSink::kCaptured) run.err = testing::internal::GetCapturedStderr();
    if (around.out == ClSink::kCaptured) run.out = testing::internal::GetCapturedStdout();
  }
  return run;
}

}  // namespace tarnwick::test
