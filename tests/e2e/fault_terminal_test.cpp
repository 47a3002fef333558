// SPDX-License-Identifier: MIT
// Faults at the operator's terminal and the port, with the built TarnwickCL on real
// pseudo-terminals: a second program on a port that is in use, and Ctrl-C, Ctrl-\ or SIGTERM
// in the middle of the search and at a prompt: the terminal's settings come back and the program
// ends by the signal, so that a shell loop around it stops too.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "fault_harness.h"
#include "sandbox.h"
#include "silent_port.h"

namespace tarnwick::test {
namespace {

// COM1 is a pseudo-terminal whose far end never answers: a silent port.
class TerminalFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox_.Ok());
    ASSERT_TRUE(port_.LinkAs(sandbox_, 1));
    terminal_.Hold();
  }
  // On the operator's terminal.
  ChildOptions AtTerminal() {
    ChildOptions options;
    options.environment = sandbox_.Environment();
    options.terminal = &terminal_.pty;
    return options;
  }
  void ExpectTerminalRestored() const { terminal_.ExpectModesRestored(); }

  Sandbox sandbox_{"terminal"};
  SilentPort port_;
  OperatorTerminal terminal_;
};

TEST_F(TerminalFaultTest, SecondProgramOnAPortInUseIsRefusedAtOnce) {
  ChildProcess first({ProgramPath("TarnwickCL"), "COM1", "status"}, AtTerminal());
  ASSERT_TRUE(first.WaitFor("Connecting to device", 20)) << first.Output();

  ChildOptions options;
  options.environment = sandbox_.Environment();
  options.timeoutSeconds = 10;
  const double start = MonotonicSeconds();
  ChildResult second = RunChild({ProgramPath("TarnwickCL"), "COM1", "status"}, options);
  EXPECT_LT(MonotonicSeconds() - start, 3.0);
  EXPECT_EQ(second.exitStatus, 5) << second.output;
  EXPECT_TRUE(second.standardOutput.ends_with("\n\nError Opening COM port\r\n"))
      << second.standardOutput;
  EXPECT_NE(second.standardError.find("another program holds the port"), std::string::npos)
      << second.standardError;

  kill(first.Pid(), SIGTERM);  // the first one is still searching, undisturbed
  const ChildResult& r = first.Finish(20);
  EXPECT_EQ(r.signal, SIGTERM) << r.output;
  EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
  ExpectTerminalRestored();
}

struct InterruptCase {
  const char* name;
  std::vector<std::string> args;
  const char* waitFor;  // the key is typed once this has appeared
  const char* key;      // Ctrl-C (3) or Ctrl-\ (0x1C)
  int signal;           // what the terminal turns it into
};

TEST_F(TerminalFaultTest, CtrlCInTheSearchAndAtAPromptEndsByTheSignal) {
  const InterruptCase cases[] = {
      {"search", {"-z5", "COM1", "status"}, "Trying Baud:9600", "\x03", SIGINT},
      {"prompt", {"COM1", "reset"}, "Click <ENTER> for OK or Click C for Cancel:", "\x03", SIGINT},
      {"quit in the search", {"-z5", "COM1", "status"}, "Trying Baud:9600", "\x1c", SIGQUIT},
  };
  for (const InterruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv{ProgramPath("TarnwickCL")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ChildProcess run(argv, AtTerminal());
    ASSERT_TRUE(run.WaitFor(c.waitFor, 30)) << run.Output();
    run.Type(c.key);  // turned into the signal by the terminal
    const ChildResult& r = run.Finish(20);
    EXPECT_EQ(r.signal, c.signal) << r.output;
    EXPECT_EQ(r.output.find("Connected at:"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Device Resetted"), std::string::npos) << r.output;
    ExpectTerminalRestored();
  }
}

TEST_F(TerminalFaultTest, CtrlCStopsAShellLoop) {
  const std::string script = "for i in 1 2; do " + ProgramPath("TarnwickCL") +
                             " COM1 status; echo \"after $i\"; done; echo finished";
  ChildProcess run({"/bin/bash", "-c", script}, AtTerminal());
  ASSERT_TRUE(run.WaitFor("Connecting to device", 20)) << run.Output();
  run.Type("\x03");
  const ChildResult& r = run.Finish(20);
  EXPECT_EQ(r.signal, SIGINT) << r.output;
  EXPECT_EQ(r.output.find("after 1"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("finished"), std::string::npos) << r.output;
  ExpectTerminalRestored();
}

}  // namespace
}  // namespace tarnwick::test
