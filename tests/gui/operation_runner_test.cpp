// SPDX-License-Identifier: MIT
// The sequence of one operation, without a window: a recording view, the core fixture's
// simulated adapter on COM1 and its virtual clock.
#include "operation_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "checked_access.h"
#include "core_fixture.h"
#include "poll_wait.h"
#include "seralto.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using tarnwick::ProcessClock;

bool PortIsOpen(int port) { return PortInputCount(port) >= 0; }

// The window's part, written down: what was asked, and whether the port was open then.
class RecordingView final : public OperationView {
 public:
  bool SaveControls() override {
    events.push_back("save");
    return saveResult;
  }
  int32_t OpenPort() override {
    events.push_back("open");
    return openResult != 0 ? openResult : PortOpen(1, 1024, 1024);
  }
  void ShowRunning(bool running) override { events.push_back(running ? "Abort" : "Exit"); }
  void EndStatusLine() override { events.push_back("end line"); }
  void LoadControls() override { events.push_back(std::string("load") + PortState()); }
  void ShowResult(const char* text, const OperationStatus& status) override {
    const std::string detail = ResultDetail(status);
    events.push_back(std::string("message ") + text + PortState() +
                     (status.outcome == Outcome::kDeviceGone ? " (device gone)" : "") +
                     (detail.empty() ? "" : " detail: " + detail));
  }

  std::vector<std::string> events;
  int32_t openResult = 0;  // non-zero: what OpenPort returns instead of opening COM1
  bool saveResult = true;  // false: a box holds a control character
  const OperationRunner* runner = nullptr;  // the runner whose port is shown

 private:
  std::string PortState() const {
    return PortIsOpen(runner->Port()) ? " (port open)" : " (port closed)";
  }
};

// The dialog's session and its runner, with a handler of window events that notes the
// (virtual) times it ran at.
struct Runner {
  Runner() : runner(view, session, &Handle) {
    view.runner = &runner;
    handledAt().clear();
  }
  static std::vector<int64_t>& handledAt() {
    static std::vector<int64_t> times;
    return times;
  }
  static void Handle() { handledAt().push_back(ProcessClock().NowMs()); }

  AdapterSession session;
  RecordingView view;
  OperationRunner runner;
};

TEST(GuiOperationRunner, ClosingStepsInTheirOrderAndTheResultText) {
  struct Case {
    Closing closing;
    int32_t status;
    std::vector<std::string> closingEvents;  // after the call
  };
  const std::vector<Case> cases = {
      {Closing::kLoadThenMessage, LINK_OK, {"load (port open)", "message done (port closed)"}},
      {Closing::kLoadThenMessage,
       LINK_FAILED,
       {"load (port open)", "message failed (port closed)"}},
      {Closing::kMessageThenClearChosen, LINK_ABORTED, {"message Function Aborted (port open)"}},
      {Closing::kMessageThenClearChosen, LINK_NO_ADAPTER, {"message failed (port open)"}},
      {Closing::kMessage, LINK_OK, {"message done (port closed)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.closing));
    tarnwick::test::CoreFixture core({}, /*openPort=*/false);
    Runner r;
    ChooseSettingValue(r.session.settings, ROW_L, 4);
    int32_t portInCall = -1;
    r.runner.Run({"done", "failed", c.closing, [&](AdapterSession& session) {
                    portInCall = session.port;
                    r.view.events.push_back("call");
                    r.session.link.abortRequested = c.status == LINK_ABORTED;
                    return StatusOf(session, c.status);
                  }});
    std::vector<std::string> expected = {"save", "open", "Abort", "call", "end line"};
    expected.insert(expected.end(), c.closingEvents.begin(), c.closingEvents.end());
    expected.push_back("Exit");
    EXPECT_EQ(r.view.events, expected);
    EXPECT_EQ(portInCall, r.runner.Port());
    EXPECT_FALSE(PortIsOpen(r.runner.Port()));  // closed and released
    EXPECT_FALSE(r.runner.Busy());
    EXPECT_EQ(r.session.link.abortRequested, 0);
    // Program, Pair and Multipair clear every chosen mark; the others keep them.
    EXPECT_EQ(IsSettingChosen(r.session.settings, ROW_L),
              c.closing != Closing::kMessageThenClearChosen);
  }
}

// The text follows the status's code; the detail says what its outcome tells beyond it: the
// file problem of a MultiPair.ini failure, or a device that has gone.
TEST(GuiOperationRunner, TheResultBoxShowsTheStatusOfTheCall) {
  struct Case {
    const char* name;
    std::function<OperationStatus(AdapterSession&)> call;
    const char* message;
  };
  const char* problem = "cannot read /home/me/Documents/MultiPair.ini: Permission denied";
  const Case cases[] = {
      {"a file that cannot be read",
       [&](AdapterSession& s) {
         return StatusOf(s, Outcome::kStoreCannotRead, LINK_ABORTED, 0, problem);
       },
       "message Function Aborted (port closed) detail: "
       "cannot read /home/me/Documents/MultiPair.ini: Permission denied"},
      {"a list that cannot be written",
       [](AdapterSession& s) {
         return StatusOf(s, Outcome::kStoreCannotWrite, LINK_ABORTED, 0, "cannot write x: full");
       },
       "message Function Aborted (port closed) detail: cannot write x: full"},
      {"no documents folder",
       [](AdapterSession& s) {
         return StatusOf(s, Outcome::kStoreNoFolder, STORE_NO_FOLDER, 0, "no folder");
       },
       "message failed (port closed) detail: no folder"},
      {"a detail without a store failure is not shown",
       [](AdapterSession& s) { return StatusOf(s, Outcome::kFailed, LINK_FAILED, 0, "other"); },
       "message failed (port closed)"},
      {"a device that has gone",
       [](AdapterSession&) {
         return OperationStatus{Outcome::kDeviceGone, LINK_FAILED, 0, {}, {}};
       },
       "message failed (port closed) (device gone)"},
      // The outcome decides, not the code: an abort is told as one, as the console exits 9.
      {"an abort whose code is not LINK_ABORTED",
       [](AdapterSession& s) {
         s.RequestAbort();
         return StatusOf(s, Outcome::kNoAdapter, PROGRAM_NO_LINK);
       },
       "message Function Aborted (port closed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tarnwick::test::CoreFixture core({}, /*openPort=*/false);
    Runner r;
    r.runner.Run({"done", "failed", Closing::kMessage, c.call});
    EXPECT_NE(std::find(r.view.events.begin(), r.view.events.end(), c.message),
              r.view.events.end());
  }
}

TEST(GuiOperationRunner, PortThatCannotBeOpenedEndsTheOperationAtOnce) {
  tarnwick::test::CoreFixture core({}, /*openPort=*/false);
  Runner r;
  r.view.openResult = -2;
  bool called = false;
  const std::optional<OperationResult> result =
      r.runner.Run({"done", "failed", Closing::kMessage, [&](AdapterSession&) {
                      called = true;
                      return OperationStatus{};
                    }});
  EXPECT_EQ(r.view.events, (std::vector<std::string>{"save", "open"}));
  EXPECT_FALSE(called);
  EXPECT_FALSE(result.has_value());
  EXPECT_FALSE(r.runner.Busy());
  EXPECT_EQ(r.runner.Port(), -2);
}

TEST(GuiOperationRunner, NotEnteredAgainWhileBusyAndAbortOnlyThen) {
  tarnwick::test::CoreFixture core({}, /*openPort=*/false);
  Runner r;
  EXPECT_FALSE(r.runner.Abort());  // idle: Exit, not Abort
  EXPECT_EQ(r.session.link.abortRequested, 0);
  int calls = 0;
  int32_t inner = 0;
  OperationSpec operation{"done", "failed", Closing::kMessage, nullptr};
  operation.call = [&](AdapterSession&) {
    ++calls;
    EXPECT_FALSE(r.runner.Run(operation).has_value());  // a second click while busy
    EXPECT_TRUE(r.runner.Abort());
    inner = r.session.link.abortRequested;
    return StatusOf(r.session, PausePoll(r.session, 1000));
  };
  // What the call returned comes back to the caller once the report is closed.
  const std::optional<OperationResult> result = r.runner.Run(operation);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->status.outcome, Outcome::kAborted);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(Last(r.view.events), "Exit");
  EXPECT_EQ(std::count(r.view.events.begin(), r.view.events.end(), "save"), 1);
  EXPECT_NE(std::find(r.view.events.begin(), r.view.events.end(),
                      "message Function Aborted (port closed)"),
            r.view.events.end());
}

// The core's waits in all their forms, on the virtual clock: the window's events are handled
// at least every 20 ms throughout, and no wait is shorter for it.
TEST(GuiOperationRunner, WindowEventsAreHandledThroughEveryKindOfWait) {
  tarnwick::test::CoreFixture core({}, /*openPort=*/false);
  Runner r;
  int64_t start = 0, end = 0, pauseTook = 0, shortSleepsTook = 0;
  r.runner.Run({"done", "failed", Closing::kMessage, [&](AdapterSession& session) {
                  start = core.Now();
                  int64_t t = core.Now();
                  PausePoll(r.session, 3000);  // a fixed pause
                  pauseTook = core.Now() - t;
                  t = core.Now();
                  // Steps that find what they wait for at once: sleeps of one slice or less,
                  // which the idle hook does not cut.
                  for (int i = 0; i < 40; ++i) ProcessClock().SleepMs(i % 2 == 0 ? 20 : 7);
                  shortSleepsTook = core.Now() - t;
                  PortWaitFor(session.port, 2000, "OK\r\n");  // a timed wait for a silent reply
                  ProcessClock().SleepMs(450);                // a plain long sleep
                  end = core.Now();
                  return OperationStatus{};
                }});
  EXPECT_EQ(pauseTook, 3000);
  EXPECT_EQ(shortSleepsTook, 20 * 20 + 20 * 7);

  std::vector<int64_t> times = Runner::handledAt();
  ASSERT_FALSE(times.empty());
  times.insert(times.begin(), start);
  times.push_back(end);
  int64_t longest = 0;
  for (std::size_t i = 1; i < times.size(); ++i)
    longest = std::max(longest, times[i] - times[i - 1]);
  EXPECT_LE(longest, tarnwick::kIdleSliceMs * 3 / 2);
  EXPECT_GE(end - start, 3000 + 540 + 2000 + 450);

  // Once the operation is over, sleeping hands the window nothing.
  const std::size_t handled = Runner::handledAt().size();
  ProcessClock().SleepMs(500);
  EXPECT_EQ(Runner::handledAt().size(), handled);
}

}  // namespace
}  // namespace tarnwick::test
