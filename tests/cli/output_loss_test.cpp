// SPDX-License-Identifier: MIT
// TarnwickCL whose output cannot be written (its reader has gone, the disk is full), run
// in-process: the command still sends the adapter everything it would, a prompt nobody can
// read is answered Cancel, and the run ends with the output-lost status, its reason on
// standard error while that stream works. And the whole process, as main() runs it, ends with
// that status when the reader of its output has gone, not by SIGPIPE.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "console_main.h"
#include "console_surroundings.h"
#include "exit_status.h"
#include "sandbox.h"
#include "signal_disposition.h"

namespace tarnwick::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// TarnwickCL --version, the whole process as main() runs it, with its standard output a pipe
// whose reader has gone; ends the process with its exit status.
[[noreturn]] void VersionIntoABrokenPipe() {
  int ends[2];
  if (pipe(ends) != 0) _exit(99);
  close(ends[0]);  // nobody will ever read
  dup2(ends[1], STDOUT_FILENO);
  close(ends[1]);
  std::string program = "TarnwickCL";
  std::string option = "--version";
  char* argv[] = {program.data(), option.data(), nullptr};
  std::exit(ConsoleMain(2, argv));
}

// The process starts with SIGPIPE's default action, which would end it at the first write to a
// pipe nobody reads: the program ignores the signal itself, and the write failure becomes its
// exit status.
TEST(OutputLossDeathTest, AReaderThatHasGoneIsAnExitStatusNotTheEndOfTheProcess) {
  const ScopedSignalDisposition brokenPipes(SIGPIPE, SIG_DFL);
  EXPECT_EXIT(VersionIntoABrokenPipe(), testing::ExitedWithCode(EXIT_STATUS_OUTPUT_LOST),
              "standard output could not be written \\(Broken pipe\\)");
}

TEST(OutputLoss, ARunWhoseOutputFailsEndsWithTheLostStatus) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    ClSink out;
    ClSink err;
    std::vector<std::string> typed;
    std::string told;                   // the line on standard error, after "TarnwickCL: "
    std::vector<std::string> received;  // command lines the adapter got, among others
    const char* notReceived;            // a command line it must not have got ("": none)
  };
  const std::string full = "standard output could not be written (No space left on device)";
  const std::string broken = "standard output could not be written (Broken pipe)";
  const std::string wouldBe = ": the output was lost; the run would have ended with exit status ";
  const Case cases[] = {
      {"--version",
       {"--version"},
       ClSink::kFull,
       ClSink::kCaptured,
       {},
       full + wouldBe + "0 (success)",
       {},
       ""},
      {"--help",
       {"--help"},
       ClSink::kBrokenPipe,
       ClSink::kCaptured,
       {},
       broken + wouldBe + "0 (success)",
       {},
       ""},
      {"--ports",
       {"--ports"},
       ClSink::kFull,
       ClSink::kCaptured,
       {},
       full + wouldBe + "0 (success)",
       {},
       ""},
      {"--ports --json",
       {"--ports", "--json"},
       ClSink::kBrokenPipe,
       ClSink::kCaptured,
       {},
       broken + wouldBe + "0 (success)",
       {},
       ""},
      {"the usage text",
       {"-l9600"},
       ClSink::kFull,
       ClSink::kCaptured,
       {},
       full + wouldBe + "1 (usage text printed)",
       {},
       ""},
      {"status",
       {"COM1", "status"},
       ClSink::kBrokenPipe,
       ClSink::kCaptured,
       {},
       broken + wouldBe + "0 (success)",
       {"ATI?"},
       ""},
      {"program sends every setting chosen",
       {"-l57600", "-nHalfway", "-p4321", "COM1", "program"},
       ClSink::kBrokenPipe,
       ClSink::kCaptured,
       {},
       broken + wouldBe + "0 (success)",
       {"ATL4", "ATN=Halfway", "ATP=4321"},
       ""},
      {"--json status",
       {"--json", "COM1", "status"},
       ClSink::kFull,
       ClSink::kCaptured,
       {},
       full + wouldBe + "0 (success)",
       {"ATI?"},
       ""},
      {"a prompt nobody reads is Cancel",
       {"COM1", "reset"},
       ClSink::kFull,
       ClSink::kCaptured,
       {"\n"},
       full + wouldBe + "9 (cancelled at a prompt)",
       {},
       "ATZ0"},
      {"standard error lost",
       {"-z5", "-l57600", "COM1", "program"},
       ClSink::kCaptured,
       ClSink::kFull,
       {},
       "",
       {"ATL4"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedSandbox sandbox("lost");
    ASSERT_TRUE(sandbox.Ok());
    SimBench bench;
    ClSurroundings around;
    around.out = c.out;
    around.err = c.err;
    around.typed = c.typed;
    const ClRun run = RunClAround(bench, around, c.words);
    EXPECT_EQ(run.status, EXIT_STATUS_OUTPUT_LOST) << run.out << run.err;
    if (!c.told.empty()) {
      // One line, the last one.
      EXPECT_TRUE(run.err.ends_with("TarnwickCL: " + c.told + "\n")) << run.err;
      EXPECT_EQ(run.err.find("the output was lost"), run.err.rfind("the output was lost"));
    }
    const std::vector<std::string> commands = bench.Adapter().Commands();
    for (const std::string& line : c.received) EXPECT_THAT(commands, Contains(line));
    if (*c.notReceived != '\0') {
      EXPECT_THAT(commands, Not(Contains(c.notReceived)));
    }
  }
}

// With --json the lines a person reads go to standard error; when that stream fails, the
// object on standard output says so.
TEST(OutputLoss, TheJsonObjectTellsThatStandardErrorWasLost) {
  ScopedSandbox sandbox("lost");
  ASSERT_TRUE(sandbox.Ok());
  SimBench bench;
  ClSurroundings around;
  around.err = ClSink::kBrokenPipe;
  const ClRun run = RunClAround(bench, around, {"--json", "COM1", "status"});
  EXPECT_EQ(run.status, EXIT_STATUS_OUTPUT_LOST);
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["result"],
            nlohmann::json({{"exitStatus", 10}, {"meaning", "the output was lost"}}));
  EXPECT_EQ(doc["settings"]["Role"]["value"], "Slave");  // the run itself went on
}

// Output that works keeps its status: nothing is said about a loss.
TEST(OutputLoss, OutputThatWorksSaysNothingOfALoss) {
  ScopedSandbox sandbox("lost");
  ASSERT_TRUE(sandbox.Ok());
  SimBench bench;
  const ClRun run = RunClAround(bench, {}, {"-l57600", "COM1", "program"});
  EXPECT_EQ(run.status, EXIT_STATUS_SUCCESS);
  EXPECT_THAT(run.out, HasSubstr("Device Programmed\n"));
  EXPECT_THAT(run.err, Not(HasSubstr("could not be written")));
}

}  // namespace
}  // namespace tarnwick::test
