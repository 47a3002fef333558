// SPDX-License-Identifier: MIT
// The core's one poll primitive: the order of a step, its schedule on the clock, how a wait
// ends (probe, steps run out, abort) and pauses of any length.
#include "poll_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_session.h"
#include "front_end.h"
#include "process_clock.h"
#include "seralto.h"
#include "sim_bench.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

// Writes down, with the clock's time, every step event of a wait.
class StepLog final : public FrontEnd {
 public:
  void Output(const char*, bool) override {}
  void PumpMessages() override {
    events.push_back("pump@" + std::to_string(ProcessClock().NowMs()));
    if (++pumps == abortAtPump && abort != nullptr) *abort = 1;
  }
  AbortWord* abort = nullptr;
  std::vector<std::string> events;
  int pumps = 0;
  int abortAtPump = -1;
};

class PollWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { log.abort = &session.link.abortRequested; }
  // A probe that notes its call and says true at its n-th.
  auto ProbeTrueAt(int n) {
    return [this, n] {
      log.events.push_back("probe@" + std::to_string(clock.NowMs()));
      return ++probes_ == n;
    };
  }

  VirtualClock clock;
  ScopedClock use{clock};
  StepLog log;
  AdapterSession session{&log};

 private:
  int probes_ = 0;
};

// Every step pumps, also the one whose probe ends the wait: a run of waits that each end at
// their first step still hands the dialog its events at every step.
TEST_F(PollWaitTest, EachStepSleepsThenProbesThenPumpsMessages) {
  EXPECT_EQ(PollFor(session, -1, 5, ProbeTrueAt(3)), LINK_OK);
  EXPECT_EQ(log.events, (std::vector<std::string>{"probe@20", "pump@20", "probe@40", "pump@40",
                                                  "probe@60", "pump@60"}));
}

TEST_F(PollWaitTest, StepsThatRunOutFail) {
  EXPECT_EQ(PollFor(session, -1, 4, ProbeTrueAt(-1)), LINK_FAILED);
  EXPECT_EQ(clock.NowMs(), 80);
  EXPECT_EQ(log.pumps, 4);
}

TEST_F(PollWaitTest, AnAbortIsSeenAtTheNextStepBeforeItSleeps) {
  log.abortAtPump = 2;
  EXPECT_EQ(PollFor(session, -1, 100, ProbeTrueAt(-1)), LINK_ABORTED);
  EXPECT_EQ(clock.NowMs(), 40);
  session.link.abortRequested = 1;
  EXPECT_EQ(PollFor(session, -1, 100, ProbeTrueAt(1)), LINK_ABORTED);
  EXPECT_EQ(clock.NowMs(), 40);  // already aborted: no sleep, no probe
}

// Work inside a step that overruns it does not stretch the wait: k steps end k steps after
// the start, as long as the work leaves time.
TEST_F(PollWaitTest, SlowStepsKeepTheScheduleOfTheWait) {
  int calls = 0;
  EXPECT_EQ(PollFor(session, -1, 5,
                    [&] {
                      if (++calls == 2) clock.Advance(30);
                      return false;
                    }),
            LINK_FAILED);
  EXPECT_EQ(clock.NowMs(), 100);
}

// A wait on a port whose device has gone ends at the next step: nothing can arrive any more.
TEST_F(PollWaitTest, AWaitOnAGoneDeviceEndsAtTheNextStep) {
  SimBench bench;
  const int port = PortOpen(1, 1024, 1024);
  ASSERT_GE(port, 0);
  bench.world.HangUp();
  int probes = 0;
  const int64_t start = bench.clock.NowMs();
  EXPECT_EQ(PollFor(session, port, 100,
                    [&] {
                      ++probes;
                      PortPumpInput(port, 0, 0);  // finds the hang-up
                      return false;
                    }),
            LINK_FAILED);
  EXPECT_EQ(probes, 1);
  EXPECT_EQ(bench.clock.NowMs() - start, 20);
  PortClose(port);
}

TEST_F(PollWaitTest, PausesLastTheirTimeInStepsAndEndOnAbort) {
  struct Case {
    int64_t ms;
    int pumps;
  };
  for (const Case& c : {Case{150, 8}, Case{200, 10}, Case{20, 1}, Case{7, 1}, Case{0, 0}}) {
    log.pumps = 0;
    const int64_t start = clock.NowMs();
    EXPECT_EQ(PausePoll(session, c.ms), LINK_OK) << c.ms;
    EXPECT_EQ(clock.NowMs() - start, c.ms) << c.ms;
    EXPECT_EQ(log.pumps, c.pumps) << c.ms;
  }
  log.pumps = 0;
  log.abortAtPump = 3;
  const int64_t start = clock.NowMs();
  EXPECT_EQ(PausePoll(session, 3000), LINK_ABORTED);
  EXPECT_EQ(clock.NowMs() - start, 60);
}

}  // namespace
}  // namespace tarnwick::test
