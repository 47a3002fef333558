// SPDX-License-Identifier: MIT
// console_run.h - TarnwickCL run in-process, on simulated adapters as COM1 and the virtual
// clock, with its standard output and error captured.
//
//   ClRun run = RunCl(SimAdapterConfig{}, {"COM1", "status"});   // a fresh adapter
//   SimBench bench({master, slave});
//   ClRun run = RunClOn(bench, {"COM1", "pair"});                // the bench's adapters
//   int status = RunConsoleWords({"COM1", "status"});            // nothing captured
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console_entry.h"
#include "sim_bench.h"

namespace tarnwick::test {

struct ClRun {
  int status = -1;
  std::string out;
  std::string err;
  int64_t protocolMs = 0;  // the virtual time the run took
};

// TarnwickCL's RunConsole with words after the program name; its exit status.
inline int RunConsoleWords(std::vector<std::string> words) {
  words.insert(words.begin(), "TarnwickCL");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return RunConsole(static_cast<int>(words.size()), argv.data()).status;
}

// TarnwickCL with words after the program name, on the bench's adapters as COM1.
inline ClRun RunClOn(SimBench& bench, const std::vector<std::string>& words) {
  ClRun run;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int64_t start = bench.clock.NowMs();
  run.status = RunConsoleWords(words);
  run.protocolMs = bench.clock.NowMs() - start;
  run.err = testing::internal::GetCapturedStderr();
  run.out = testing::internal::GetCapturedStdout();
  return run;
}

// TarnwickCL with words after the program name, on a fresh simulated adapter as COM1.
inline ClRun RunCl(const SimAdapterConfig& adapter, const std::vector<std::string>& words) {
  SimBench bench(adapter);
  return RunClOn(bench, words);
}

// What a run printed from the firmware line on: the lines, without the busy spinner before
// them, whose length follows the time the search took.
inline std::string Listing(const std::string& out) {
  const std::size_t at = out.find("Firmware interface used");
  return at == std::string::npos ? out : out.substr(at);
}

}  // namespace tarnwick::test
