// SPDX-License-Identifier: MIT
// TarnwickSim as built, on a real pseudo-terminal: the console program opens and closes the
// simulated COM1; the command's environment and exit status; plugging through the control
// socket while the command runs; nothing left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "sandbox.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

// Private config, temporary and runtime folders, so the test sees everything TarnwickSim
// makes and can check that it is gone afterwards.
class SimPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox_.Ok());
    options_.environment = sandbox_.Environment();
    options_.timeoutSeconds = 30;
  }
  ChildResult Sim(std::vector<std::string> args) {
    args.insert(args.begin(), ProgramPath("TarnwickSim"));
    return RunChild(args, options_);
  }
  bool Empty(const std::string& folder) { return fs::is_empty(folder); }

  Sandbox sandbox_{"simpty"};
  ChildOptions options_;
};

TEST_F(SimPtyTest, ConsoleProgramOpensAndClosesTheSimulatedPort) {
  const ChildResult r = Sim({"COM1", "--", ProgramPath("TarnwickCL"), "COM1"});
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_EQ(r.output, "TarnwickCL Bluetooth-RS232 adapter configuration, version 1.4.0.0\n\n");
  EXPECT_TRUE(Empty(sandbox_.LinkFolder()));  // the user's mapping was never touched
  EXPECT_TRUE(Empty(sandbox_.Temporary()));   // the private config folder is gone
  EXPECT_TRUE(Empty(sandbox_.Runtime()));     // and the control socket
}

TEST_F(SimPtyTest, CommandSeesItsPrivateMappingAndItsStatusComesBack) {
  struct Case {
    const char* script;
    int status;
  };
  const Case cases[] = {
      {"exit 7", 7},
      {"kill -TERM $$", 128 + 15},
      {"test -c \"$(readlink \"$XDG_CONFIG_HOME/seralto/com4\")\"", 0},
      {"test \"$XDG_CONFIG_HOME\" != \"$0\"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ChildResult r = Sim({"COM4", "--", "/bin/sh", "-c", c.script, sandbox_.ConfigHome()});
    EXPECT_EQ(r.exitStatus, c.status) << r.output;
    EXPECT_TRUE(Empty(sandbox_.Temporary()));
  }
  EXPECT_EQ(Sim({"COM1", "--", sandbox_.Root() + "/no-such-program"}).exitStatus, 127);
  EXPECT_EQ(Sim({"--adapter", "baud=1234", "COM1", "--", "true"}).exitStatus, 2);
  EXPECT_EQ(Sim({"--adapter", "role=boss", "COM1", "--", "true"}).exitStatus, 2);
}

TEST_F(SimPtyTest, PlugFromASecondCommandWhileTheFirstRuns) {
  const std::string sim = ProgramPath("TarnwickSim");
  const ChildResult r =
      Sim({"--adapter", "name=First", "--adapter", "name=Second,role=master", "COM1", "--",
           "/bin/sh", "-c", sim + " plug 2 && " + sim + " list COM1 && " + sim + " plug 3"});
  EXPECT_EQ(r.exitStatus, 1) << r.output;  // the last plug names no adapter
  EXPECT_NE(r.output.find("adapter 2 plugged in"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("2 * 5A1A00000002 Second"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("there is no adapter 3"), std::string::npos) << r.output;
  EXPECT_TRUE(Empty(sandbox_.Runtime()));
}

}  // namespace
}  // namespace tarnwick::test
