// SPDX-License-Identifier: MIT
// console_run.h - TarnwickCL run in-process, on a fresh simulated adapter as COM1 and the
// virtual clock, with its standard output and error captured.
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

// TarnwickCL with words after the program name, on a fresh simulated adapter as COM1.
inline ClRun RunCl(const SimAdapterConfig& adapter, std::vector<std::string> words) {
  SimBench bench(adapter);
  words.insert(words.begin(), "TarnwickCL");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ClRun run;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int64_t start = bench.clock.NowMs();
  run.status = RunConsole(static_cast<int>(words.size()), argv.data());
  run.protocolMs = bench.clock.NowMs() - start;
  run.err = testing::internal::GetCapturedStderr();
  run.out = testing::internal::GetCapturedStdout();
  return run;
}

// What a run printed from the firmware line on: the lines, without the busy spinner before
// them, whose length follows the time the search took.
inline std::string Listing(const std::string& out) {
  const std::size_t at = out.find("Firmware interface used");
  return at == std::string::npos ? out : out.substr(at);
}

}  // namespace tarnwick::test
