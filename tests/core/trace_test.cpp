// SPDX-License-Identifier: MIT
// Trace output: the level filter, the abort rule, the debug prefix and the traffic echo, which
// the port monitor of each session shows to that session.
#include "trace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "command_exchange.h"
#include "core_fixture.h"
#include "front_end.h"
#include "process_clock.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using Written = std::pair<std::string, bool>;

// What the recorder received: (text, raw) in order.
std::vector<Written> WrittenBy(const tarnwick::test::CapturingFrontEnd& recorder) {
  std::vector<Written> written;
  for (const auto& entry : recorder.Entries()) written.emplace_back(entry.text, entry.raw);
  return written;
}

class TraceTest : public ::testing::Test {
 protected:
  tarnwick::test::CapturingFrontEnd recorder_;
  tarnwick::VirtualClock clock_;  // 07/05/11 09:15:02 at its start
  tarnwick::ScopedClock useClock_{clock_};
  AdapterSession session_{&recorder_};
};

TEST_F(TraceTest, LevelsShowAgainstTheDebugLevel) {
  struct Case {
    int debugLevel;
    bool showsLevel5;
    bool showsLevel10;
  };
  for (const Case& c : {Case{0, false, false}, Case{4, false, false}, Case{5, true, false},
                        Case{9, true, false}, Case{10, true, true}}) {
    recorder_.Clear();
    session_.link.debugLevel = c.debugLevel;
    TraceLine(session_, "raw", 0, -1);
    TraceLine(session_, "line", 0, 0);
    TraceLine(session_, "five", 0, 5);
    TraceLine(session_, "ten", 0, 10);
    std::vector<std::string> texts;
    for (const auto& entry : recorder_.Entries()) texts.push_back(entry.text);
    std::vector<std::string> expected = {"raw", "line"};
    if (c.showsLevel5) expected.push_back("[07/05/11 09:15:02] (0) five");
    if (c.showsLevel10) expected.push_back("[07/05/11 09:15:02] (0) ten");
    EXPECT_EQ(texts, expected) << "debug level " << c.debugLevel;
  }
}

TEST_F(TraceTest, RawTextAndLinesReachTheSinkAsSuch) {
  TraceOut(session_, "a", "b", "c", "d", 0, -1);
  TraceOut(session_, "Connected at: ", "Baudrate:", "9600", "", 0, 0);
  EXPECT_EQ(WrittenBy(recorder_),
            (std::vector<Written>{{"abcd", true}, {"Connected at: Baudrate:9600", false}}));
}

TEST_F(TraceTest, DebugPrefixShowsCodeInLowerCaseHex) {
  session_.link.debugLevel = 10;
  clock_.Advance(3'600'000 + 61'000);  // one hour, one minute and one second later
  struct Case {
    int32_t code;
    const char* shown;
  };
  for (const Case& c :
       {Case{2, "(2)"}, Case{LINK_FAILED, "(30000)"}, Case{LINK_ABORTED, "(80000000)"},
        Case{TRACE_PORT_ERROR + 5, "(10005)"}, Case{0xABCDEF, "(abcdef)"}}) {
    recorder_.Clear();
    TraceOut(session_, "Error Sending Command=>", "ATL5\r", "", "", c.code, 5);
    ASSERT_EQ(recorder_.Entries().size(), 1u);
    EXPECT_EQ(recorder_.Entries()[0].text,
              std::string("[07/05/11 10:16:03] ") + c.shown + " Error Sending Command=>ATL5\r");
  }
}

TEST_F(TraceTest, AbortSilencesEveryLevel) {
  session_.link.debugLevel = 10;
  session_.link.abortRequested = 1;
  for (int level : {-1, 0, 5, 10}) {
    TraceLine(session_, "x", 0, level);
    TraceLine(session_, "x", LINK_FAILED, level);
  }
  EXPECT_TRUE(recorder_.Entries().empty());
}

// An error path traces its failure and returns it; once the session is aborted it shows
// nothing and returns LINK_ABORTED, whether or not the debug level would show the trace.
TEST_F(TraceTest, AnErrorPathReturnsItsCodeOrAbortedAndShowsItsTraceOnlyUnaborted) {
  struct Case {
    int debugLevel;
    bool aborted;
    int32_t result;
    std::size_t shown;
  };
  for (const Case& c : {Case{0, false, LINK_FAILED, 0}, Case{5, false, LINK_FAILED, 1},
                        Case{0, true, LINK_ABORTED, 0}, Case{5, true, LINK_ABORTED, 0}}) {
    recorder_.Clear();
    session_.link.debugLevel = c.debugLevel;
    session_.link.abortRequested = c.aborted ? 1 : 0;
    EXPECT_EQ(DeviceCommand(session_, -1), c.result)
        << "debug level " << c.debugLevel << (c.aborted ? ", aborted" : "");
    EXPECT_EQ(recorder_.Entries().size(), c.shown)
        << "debug level " << c.debugLevel << (c.aborted ? ", aborted" : "");
  }
}

TEST_F(TraceTest, ComposedTextIsCutAt255Characters) {
  std::string half(200, 'x');
  TraceOut(session_, half.c_str(), half.c_str(), "tail", "", 0, 0);
  ASSERT_EQ(recorder_.Entries().size(), 1u);
  EXPECT_EQ(recorder_.Entries()[0].text, std::string(255, 'x'));
}

TEST_F(TraceTest, TrafficEchoShowsReceivedCharactersFromLevel5) {
  const char reply[] = "OK\r\n";
  session_.link.debugLevel = 4;
  PortTrafficEcho(session_, 4, reply);
  EXPECT_TRUE(recorder_.Entries().empty());

  session_.link.debugLevel = 5;
  PortTrafficEcho(session_, 4, reply);
  EXPECT_EQ(WrittenBy(recorder_),
            (std::vector<Written>{{"O", true}, {"K", true}, {"\r\n", true}, {"\n", true}}));
}

// Echoed by the adapter in command mode, so it is received too.
constexpr char kReport[] = "DISCONNECT";

// The raw texts a session was shown, joined.
std::string RawOf(const CapturingFrontEnd& output) {
  std::string raw;
  for (const std::string& text : output.RawTexts()) raw += text;
  return raw;
}

// However many sessions one process holds, each one's monitor shows the traffic of its port to
// that session, watching for the disconnect report where it asked to; the session that set
// the port's monitor last is the one shown. A session that goes away ends only its own monitor.
TEST(TrafficMonitor, EverySessionOfAProcessKeepsItsEchoAndItsWatch) {
  CoreFixture f(SimAdapterConfig{});
  ASSERT_GE(f.port, 0);
  struct Watcher {
    CapturingFrontEnd output;
    std::unique_ptr<AdapterSession> session;
  };
  constexpr int kSessions = 12;
  std::vector<Watcher> watchers(kSessions);
  for (Watcher& w : watchers) {
    w.session = std::make_unique<AdapterSession>(&w.output);
    w.session->port = f.port;
    w.session->link.debugLevel = 5;
  }
  for (int i = 0; i < kSessions; ++i) {
    SCOPED_TRACE(i);
    AdapterSession& session = *watchers[static_cast<std::size_t>(i)].session;
    const bool watch = i % 2 == 1;
    MonitorTraffic(session, watch);
    ASSERT_EQ(WriteCommandEcho(session, kReport), LINK_OK);
    EXPECT_NE(RawOf(watchers[static_cast<std::size_t>(i)].output).find(kReport), std::string::npos);
    EXPECT_EQ(session.disconnectWatch.Matched(), watch);
  }
  // Only the last session was shown the last exchange.
  for (int i = 0; i + 1 < kSessions; ++i) {
    EXPECT_EQ(RawOf(watchers[static_cast<std::size_t>(i)].output), kReport) << i;
  }

  // The first session goes: the last one's monitor stays.
  watchers.front().session.reset();
  watchers.back().output.Clear();
  ASSERT_EQ(WriteCommandEcho(*watchers.back().session, "AT"), LINK_OK);
  EXPECT_EQ(RawOf(watchers.back().output), "AT");
  // The last session goes, and its monitor with it: what comes next calls no session that has
  // gone.
  watchers.back().session.reset();
  f.output.Clear();
  ASSERT_EQ(WriteCommandEcho(f.session, "AT"), LINK_OK);
  EXPECT_TRUE(f.output.RawTexts().empty());
}

}  // namespace
}  // namespace tarnwick::test
