// SPDX-License-Identifier: MIT
// status, program and reset as the console runs them: result lines, results, operator keys
// on standard input, no adapter found, Ctrl-C.
#include "single_adapter_commands.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "checked_access.h"
#include "console_signals.h"
#include "core_fixture.h"
#include "exit_status.h"
#include "key_feeding_clock.h"
#include "piped_standard_input.h"
#include "signal_disposition.h"
#include "signal_router.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Optional;

// Runs word on the fixture's port with the operator typing keys at the prompts; returns
// what went to standard output.
std::string RunCommand(CoreFixture& f, const char* word, const std::vector<std::string>& keys,
                       OperationStatus* ended, bool* recognised = nullptr) {
  PipedStandardInput input;
  KeyFeedingClock typist(f.clock, input.WriteFd(), STDIN_FILENO);
  typist.SetAbortWord(&f.session.link.abortRequested);
  for (const std::string& k : keys) typist.Type(k);
  ScopedClock use(typist);
  testing::internal::CaptureStdout();
  OperationResult result;
  const bool known = RunSingleAdapterCommand(word, f.session, &result);
  if (known && ended != nullptr) *ended = result.status;
  if (recognised != nullptr) *recognised = known;
  return testing::internal::GetCapturedStdout();
}

TEST(SingleAdapterCommands, OtherWordsAreNotTheirs) {
  for (const char* word : {"prog", "pair", "statusx", "", "connect"}) {
    SCOPED_TRACE(word);
    CoreFixture f(SimAdapterConfig{});
    OperationStatus ended;
    ended.code = 12345;
    bool known = true;
    EXPECT_EQ(RunCommand(f, word, {}, &ended, &known), "");
    EXPECT_FALSE(known);
    EXPECT_FALSE(IsSingleAdapterCommand(word));
    EXPECT_EQ(ended.code, 12345);
    EXPECT_EQ(f.world.PcSent(), "");
  }
  AdapterSession idle;
  EXPECT_FALSE(RunSingleAdapterCommand(nullptr, idle, nullptr));
  EXPECT_TRUE(IsSingleAdapterCommand("ReSeT"));
}

TEST(SingleAdapterCommands, ProgramThenStatusFindsTheNewBaudRate) {
  CoreFixture f(SimAdapterConfig{.baud = 19200});
  ChooseSettingValue(f.session.settings, ROW_L, 4);  // -l115200
  ChooseSettingText(f.session.settings, ROW_N, "Slave01");
  ChooseSettingText(f.session.settings, ROW_P, "1234");
  OperationStatus ended;
  EXPECT_EQ(RunCommand(f, "program", {}, &ended), "Device Programmed\n");
  EXPECT_EQ(ended.code, LINK_OK);

  f.session.settings.Reset();
  f.output.Clear();
  EXPECT_EQ(RunCommand(f, "STATUS", {}, &ended), "");  // the listing goes through the trace
  EXPECT_EQ(ended.code, LINK_OK);
  const std::vector<std::string> lines = f.output.Lines();
  EXPECT_THAT(lines, Contains("Connected at: Baudrate:115200 Parity:NONE Stopbits:One"));
  EXPECT_THAT(lines, Contains("Local Device Name: Slave01"));
  EXPECT_THAT(lines, Contains("PIN: 1234"));
  EXPECT_THAT(lines, Contains("Baudrate: 115200"));
}

TEST(SingleAdapterCommands, ResetShowsTheFramedAdviceAndReportsTheResult) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    int32_t result;
  };
  const Case cases[] = {
      {"empty line", {"\n"}, LINK_OK},
      {"cancel", {"c\n"}, LINK_ABORTED},
      {"end of input", {}, PROMPT_UNANSWERED},  // nothing searched yet: a cancel all the same
  };
  const std::string stars(73, '*');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFixture f(SimAdapterConfig{.baud = 57600});
    OperationStatus ended;
    const std::string out = RunCommand(f, "reset", c.keys, &ended);
    EXPECT_EQ(ended.code, c.result);
    EXPECT_NE(ended.outcome, Outcome::kNoAdapter);
    if (c.result != LINK_OK) {
      EXPECT_EQ(OperationExitStatus(ended), EXIT_STATUS_CANCELLED);
    }
    EXPECT_THAT(out,
                HasSubstr("\n" + stars + "\n* 1. Make sure you selected the correct COM port.\n"));
    EXPECT_THAT(out, HasSubstr("10 seconds.\n" + stars +
                               "\n\n\n\nClick <ENTER> for OK or Click C for Cancel:\n"));
    if (c.result == LINK_OK) {
      EXPECT_THAT(out, HasSubstr("Device Resetted\n"));
      EXPECT_EQ(f.Adapter().Settings().baud, 19200);
    } else {
      EXPECT_THAT(out, Not(HasSubstr("Device Resetted")));
      EXPECT_EQ(f.world.PcSent(), "");  // no ATZ0, nothing at all
    }
  }
}

// A silent port: the search and the reset find nothing (exit status 4), unless the operator
// cancels the reset (9). Input that ends before the recovery advice is answered leaves no one
// to reset the adapter: no adapter found (4), and the status says why no reset was tried.
TEST(SingleAdapterCommands, NoAdapterResults) {
  struct Case {
    const char* word;
    std::vector<std::string> keys;
    Outcome result;
    int exitStatus;
    bool unanswered;  // the advice had no answer: the detail says so
  };
  const Case cases[] = {
      {"program", {"\n"}, Outcome::kNoAdapter, 4, false},  // the reset did not help either
      {"status", {"\n"}, Outcome::kNoAdapter, 4, false},
      {"reset", {"\n"}, Outcome::kNoAdapter, 4, false},   // nobody answered after any ATZ0
      {"program", {"c\n"}, Outcome::kAborted, 9, false},  // the operator cancelled
      {"status", {"c\n"}, Outcome::kAborted, 9, false},
      {"program", {}, Outcome::kNoAdapter, 4, true},  // the input ended at the advice
      {"status", {}, Outcome::kNoAdapter, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + (c.keys.empty() ? "<end>" : c.keys[0]));
    CoreFixture f(SimAdapterConfig{});
    f.world.Unplug();
    OperationStatus ended;
    const std::string out = RunCommand(f, c.word, c.keys, &ended);
    EXPECT_EQ(ended.outcome, c.result);
    EXPECT_EQ(OperationExitStatus(ended), c.exitStatus);
    EXPECT_EQ(ended.detail, c.unanswered ? "no adapter answered at any characteristics, and the "
                                           "recovery advice could not be answered (the input has "
                                           "ended)"
                                         : "");
    EXPECT_THAT(out, Not(HasSubstr("Device Programmed")));
    if (c.unanswered) {
      EXPECT_EQ(f.world.PcSent().find("ATZ0"), std::string::npos);
    }
  }
}

// A front end that interrupts the process like Ctrl-C when a line starting with a text shows.
class InterruptOn final : public FrontEnd {
 public:
  InterruptOn(FrontEnd& next, std::string prefix, int signalNumber)
      : next_(next), prefix_(std::move(prefix)), signal_(signalNumber) {}
  void Output(const char* text, bool raw) override {
    next_.Output(text, raw);
    if (!raw && std::string(text).find(prefix_) != std::string::npos && ++seen_ == 3) {
      // A signal the console does not route would end the test program itself.
      if (SignalRouter::Routes(signal_)) {
        raise(signal_);
      } else {
        ADD_FAILURE() << "signal " << signal_ << " is not routed to the console";
      }
    }
  }

 private:
  FrontEnd& next_;
  std::string prefix_;
  int signal_;
  int seen_ = 0;
};

TEST(SingleAdapterCommands, InterruptDuringTheSearchAbortsTheOperation) {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signalNumber);
    // Started as a background job of a script, the test program has SIGINT ignored.
    const ScopedSignalDisposition standard(signalNumber, SIG_DFL);
    CoreFixture f(SimAdapterConfig{.baud = 230400});
    f.session.link.debugLevel = 5;
    InterruptOn interrupting(f.output, "Trying Baud:", signalNumber);
    const ScopedFrontEnd use(f.session, &interrupting);
    OperationStatus ended;
    RunCommand(f, "status", {}, &ended);
    EXPECT_EQ(ended.outcome, Outcome::kAborted);
    EXPECT_NE(ConsoleInterruptSignal(), 0);
    EXPECT_TRUE(f.session.link.abortRequested);
    // Nothing was traced after the interrupt: the third combination was the last.
    EXPECT_THAT(Last(f.output.Lines()), Optional(HasSubstr("Trying Baud:38400 Parity:NONE")));
    // Outside an operation the signal has its default action again.
    EXPECT_EQ(HandlerOf(signalNumber), SIG_DFL);
  }
}

TEST(ConsoleSignalsDeathTest, TheProcessEndsByTheSignal) {
  const ScopedSignalDisposition interrupt(SIGINT, SIG_DFL);
  const ScopedSignalDisposition terminate(SIGTERM, SIG_DFL);
  // After the clean-up, by the first signal.
  EXPECT_EXIT(
      {
        {
          ConsoleSignalScope scope;
          raise(SIGTERM);
        }
        if (ConsoleInterruptSignal() != 0) EndBySignal(ConsoleInterruptSignal());
        _exit(0);
      },
      testing::KilledBySignal(SIGTERM), "");
  // A second signal during the clean-up ends it at once, by that signal.
  EXPECT_EXIT(
      {
        ConsoleSignalScope scope;
        raise(SIGTERM);
        raise(SIGINT);
        _exit(0);
      },
      testing::KilledBySignal(SIGINT), "");
}

TEST(ConsoleSignals, ASignalIgnoredAtTheStartStaysIgnored) {
  const ScopedSignalDisposition ignored(SIGINT, SIG_IGN);
  ConsoleSignalScope scope;
  EXPECT_EQ(HandlerOf(SIGINT), SIG_IGN);  // a background job of a script stays deaf to Ctrl-C
  EXPECT_TRUE(tarnwick::SignalRouter::Routes(SIGTERM));
}

}  // namespace
}  // namespace tarnwick::test
