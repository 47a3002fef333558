// SPDX-License-Identifier: MIT
// tarnwick_cl_clock_stats - TarnwickCL built for the benchmark: it also reports what it asked
// the process clock for.
//
//   tarnwick_cl_clock_stats STATS_FILE [TarnwickCL arguments...]
//
// Runs the console program exactly as TarnwickCL does (the same library, the same entry) and
// then writes one line to STATS_FILE: "sleptMs=N waitedMs=N sleeps=N waits=N" (ClockStats of
// process_clock.h). bench/run.sh compares these pauses and waits with the wall time of a run.
// The product binary TarnwickCL has no such report.
#include <cstdio>

#include "console_entry.h"
#include "console_signals.h"
#include "process_clock.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tarnwick_cl_clock_stats STATS_FILE [TarnwickCL arguments...]\n");
    return 2;
  }
  const char* statsPath = argv[1];
  argv[1] = argv[0];  // TarnwickCL's own command line starts with the program name
  const ConsoleRun run = RunConsole(argc - 1, argv + 1);
  if (std::FILE* file = std::fopen(statsPath, "w")) {
    const tarnwick::ClockStats& stats = tarnwick::ProcessClock().Stats();
    std::fprintf(file, "sleptMs=%lld waitedMs=%lld sleeps=%lld waits=%lld\n",
                 static_cast<long long>(stats.sleptMs), static_cast<long long>(stats.waitedMs),
                 static_cast<long long>(stats.sleeps), static_cast<long long>(stats.waits));
    std::fclose(file);
  }
  if (run.signal != 0) EndBySignal(run.signal);
  return run.status;
}
