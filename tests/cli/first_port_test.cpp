// SPDX-License-Identifier: MIT
// The first port a process opens gets handle 0, and TarnwickCL opens one port per run: handle 0
// is an open port like any other, never taken for "no port". Each case runs in a new process
// of its own (a death test that starts the test program again), where the port it opens is
// the process's first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "console_entry.h"
#include "console_run.h"
#include "core_fixture.h"
#include "poll_wait.h"
#include "sandbox.h"
#include "seralto.h"
#include "sim_adapter.h"
#include "sim_bench.h"
#include "status_codes.h"
#include "status_query.h"

namespace tarnwick::test {
namespace {

// Reports a finding on standard error (what the death test matches) and gives the exit code.
int Report(const std::string& finding, int code) {
  std::fprintf(stderr, "%s\n", finding.c_str());
  return code;
}

// The core on a simulated adapter whose port, the process's first, must be handle 0.
template <typename Check>
int OnHandleZero(Check check) {
  CoreFixture f(SimAdapterConfig{});
  if (f.port != 0) return Report("the first port is handle " + std::to_string(f.port), 100);
  return check(f);
}

// TarnwickCL in-process with the simulated adapter as COM1.
int Console(const std::vector<std::string>& words, const SimFaults& faults = {}) {
  ScopedSandbox sandbox("first-port");
  SimBench bench(SimAdapterConfig{});
  bench.Adapter().SetFaults(faults);
  // Standard output is the test program's: the run's lines are not for its log.
  std::fflush(stdout);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return Report("no /dev/null", 101);
  return RunConsoleWords(words);
}

SimFaults HangUpAfter(long commands) {
  SimFaults faults;
  faults.hangUpAfterCommand = commands;
  return faults;
}

TEST(FirstPortDeathTest, HandleZeroIsAPortLikeAnyOther) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a new process for each case
  struct Case {
    const char* name;
    std::function<int()> run;
    int exitCode;
    const char* finding;  // on standard error
  };
  const Case cases[] = {
      {"the device gone during the listing",
       [] {
         return OnHandleZero([](CoreFixture& f) {
           f.Adapter().SetFaults(HangUpAfter(4));
           const bool gone = QueryDevice(f.session).status.outcome == Outcome::kDeviceGone;
           return gone ? Report("gone", 0) : Report("not seen as gone", 1);
         });
       },
       0, "gone"},
      {"a wait on a device that has gone",
       [] {
         return OnHandleZero([](CoreFixture& f) {
           f.world.HangUp();
           PortPumpInput(f.port, 0, 0);
           const int64_t start = f.Now();
           const int32_t status = PollFor(f.session, f.port, 50, [] { return false; });
           return status == LINK_FAILED && f.Now() == start ? Report("ended at once", 0)
                                                            : Report("waited", 1);
         });
       },
       0, "ended at once"},
      {"an abort ends the port's wait",
       [] {
         return OnHandleZero([](CoreFixture& f) {
           f.session.port = f.port;
           f.session.RequestAbort();
           const int64_t start = f.Now();
           const int waited = PortWaitFor(f.port, 1000, "never");
           return waited != 0 && f.Now() == start ? Report("cancelled", 0)
                                                  : Report("not cancelled", 1);
         });
       },
       0, "cancelled"},
      {"an abort from a signal ends the port's wait",
       [] {
         return OnHandleZero([](CoreFixture& f) {
           f.session.port = f.port;
           f.session.RequestAbortFromSignal();
           const int64_t start = f.Now();
           const int waited = PortWaitFor(f.port, 1000, "never");
           return waited != 0 && f.Now() == start ? Report("cancelled", 0)
                                                  : Report("not cancelled", 1);
         });
       },
       0, "cancelled"},
      {"TarnwickCL reads the adapter",
       [] {
         return Console({"COM1", "status"});
       },
       0, "^$"},
      {"TarnwickCL sees the device go",
       [] {
         return Console({"COM1", "status"}, HangUpAfter(4));
       },
       6, "the device has gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(_exit(c.run()), testing::ExitedWithCode(c.exitCode), c.finding);
  }
}

}  // namespace
}  // namespace tarnwick::test
