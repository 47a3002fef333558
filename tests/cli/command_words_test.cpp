// SPDX-License-Identifier: MIT
// Words of the command line that nothing takes: a word after the command (an option put
// after the port, a word beyond connect's name) and a word after --help, --version or
// --ports are refused before any port is opened, in one line that names the word.
#include "command_words.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "console_run.h"
#include "sandbox.h"
#include "sim_bench.h"

namespace tarnwick::test {
namespace {

// COM9 is served by nobody here: a run that opened it would end with status 5 and "Error
// Opening COM port" after the banner.
TEST(CommandWords, AWordAfterTheCommandIsRefusedBeforeThePortIsOpened) {
  ScopedSandbox sandbox("command-words");
  ASSERT_TRUE(sandbox.Ok());
  SimBench bench;
  const std::string banner = RunClOn(bench, {"COM1"}).out;  // nothing after the banner
  ASSERT_TRUE(banner.ends_with("\n\n")) << banner;

  const std::string tail = ", and options go before the port\n";
  struct Case {
    std::vector<std::string> words;
    std::string error;  // after "TarnwickCL: "
  };
  const Case cases[] = {
      {{"COM9", "program", "--settings", "golden.json", "--verify"},
       R"("--settings" after program is refused: program takes no other word)"},
      {{"COM9", "program", "-nFoo", "-p4444"},
       R"("-nFoo" after program is refused: program takes no other word)"},
      {{"COM9", "status", "--json"},
       R"("--json" after status is refused: status takes no other word)"},
      {{"COM9", "status", "extra", "words"},
       R"("extra" after status is refused: status takes no other word)"},
      {{"-l9600", "COM9", "RESET", "-z5"},
       R"("-z5" after RESET is refused: RESET takes no other word)"},
      {{"COM9", "disconnect", "Slave01"},
       R"("Slave01" after disconnect is refused: disconnect takes no other word)"},
      {{"COM9", "pair", "\x1b[2J"}, R"("\x1B[2J" after pair is refused: pair takes no other word)"},
      {{"COM9", "multipair", std::string(60, 'w')},
       "\"" + std::string(40, 'w') +
           "...\" after multipair is refused: multipair takes no other word"},
      {{"COM9", "connect", "Slave01", "--verify"},
       R"("--verify" after connect Slave01 is refused: connect takes one name)"},
      {{"-d004362344333", "COM9", "connect", "Slave01", "Slave02"},
       R"("Slave02" after connect Slave01 is refused: connect takes one name)"},
      {{"-d004362344333", "COM9", "connect", "-l38400"},
       R"("-l38400" after connect is refused: it is no slave's name)"},
      {{"COM9", "connect", "--json"},
       R"("--json" after connect is refused: it is no slave's name)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    const ClRun run = RunClOn(bench, c.words);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, banner);
    EXPECT_EQ(run.err, "TarnwickCL: " + c.error + tail);
  }

  // On a port with an adapter: nothing reaches it, with --json too (its object says 2).
  const long before = bench.Adapter().ReceivedBytes();
  EXPECT_EQ(RunClOn(bench, {"COM1", "program", "-p4444"}).status, 2);
  const ClRun json = RunClOn(bench, {"--json", "COM1", "status", "--verify"});
  EXPECT_EQ(json.status, 2);
  EXPECT_EQ(nlohmann::json::parse(json.out)["result"]["exitStatus"], 2);
  EXPECT_EQ(bench.Adapter().ReceivedBytes(), before);
}

// What the commands do take goes on to the port (which COM9 then fails to open).
TEST(CommandWords, TheWordsACommandTakesGoOn) {
  ScopedSandbox sandbox("command-words");
  ASSERT_TRUE(sandbox.Ok());
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"COM9", "status"}, {"COM9", "connect", "Slave01"}, {"-p4444", "COM9", "program"}}) {
    SCOPED_TRACE(words.back());
    const ClRun run = RunCl(SimAdapterConfig{}, words);
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_EQ(run.err.find("is refused"), std::string::npos) << run.err;
  }
}

TEST(CommandWords, StandAloneOptionsTakeNoOtherWord) {
  struct Case {
    std::vector<std::string> words;
    const char* error;  // "" when accepted
  };
  const Case cases[] = {
      {{"--ports", "extra"},
       R"("extra" after --ports is refused: --ports takes no other word than --json)"},
      {{"--ports", "-z5"},
       R"("-z5" after --ports is refused: --ports takes no other word than --json)"},
      {{"--ports", "--forget"},
       R"("--forget" after --ports is refused: --ports takes no other word than --json)"},
      {{"--help", "COM1"}, R"("COM1" after --help is refused: --help takes no other word)"},
      {{"--version", "status"},
       R"("status" after --version is refused: --version takes no other word)"},
      {{"--version"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    const ClRun run = RunCl(SimAdapterConfig{}, c.words);
    if (c.error[0] == '\0') {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      continue;
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("TarnwickCL: ") + c.error + "\n");
  }
  // --ports with --json is no refusal.
  std::vector<std::string> words = {"TarnwickCL", "--ports", "--json"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  EXPECT_EQ(ExtraStandAloneWord(static_cast<int>(argv.size()), argv.data()), "");
}

}  // namespace
}  // namespace tarnwick::test
