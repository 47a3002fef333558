// SPDX-License-Identifier: MIT
// The built programs when the reader of their output goes away or the output cannot be
// written: TarnwickCL piped into `head -c1` at a terminal still programs the adapter fully,
// gives the terminal back as it was and ends with the output-lost status; no program ends
// with 0 when its standard output is /dev/full.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "pty_pair.h"
#include "sandbox.h"
#include "terminal_modes.h"

namespace tarnwick::test {
namespace {

TEST(OutputLost, AReaderThatGoesAwayLeavesTheAdapterProgrammedAndTheTerminalAsItWas) {
  Sandbox sandbox("lost");
  ASSERT_TRUE(sandbox.Ok());
  OperatorTerminal terminal;
  ASSERT_NO_FATAL_FAILURE(terminal.Hold());

  // TarnwickCL reads its keys from the terminal (key mode on) while head ends after one byte.
  const std::string script = ProgramPath("TarnwickCL") +
                             " -l57600 -nHalfway -p4321 COM1 program | head -c1 >/dev/null; "
                             "echo \"exit=${PIPESTATUS[0]}\"";
  ChildOptions options;
  options.environment = sandbox.Environment();
  options.terminal = &terminal.pty;
  const ChildResult r = RunChild(
      {ProgramPath("TarnwickSim"), "-v", "COM1", "--", "/bin/bash", "-c", script}, options);
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_NE(r.output.find("exit=10"), std::string::npos) << r.output;
  for (const char* line : {"\"ATL4\"", "\"ATN=Halfway\"", "\"ATP=4321\""}) {
    EXPECT_NE(r.output.find(std::string("adapter 1 received ") + line), std::string::npos)
        << line << "\n"
        << r.output;
  }
  EXPECT_NE(r.output.find("TarnwickCL: standard output could not be written (Broken pipe)"),
            std::string::npos)
      << r.output;
  terminal.ExpectModesRestored();
}

// TarnwickSim serving with its output piped into `head -c1`: it serves on after the reader
// has gone, Ctrl-\\ (SIGQUIT) ends it in good order (its COM link removed), and it ends with
// 1 and says that its output was lost.
TEST(OutputLost, TheSimulatorServesOnAndSaysSoAtItsEnd) {
  Sandbox sandbox("served");
  ASSERT_TRUE(sandbox.Ok());
  const std::string link = sandbox.LinkFolder() + "/com1";
  const std::string script = ProgramPath("TarnwickSim") +
                             " COM1 > >(head -c1 >/dev/null) & sim=$!\n"
                             "for i in $(seq 100); do [ -L " +
                             link + " ] && break; sleep 0.1; done\n" + ProgramPath("TarnwickCL") +
                             " COM1 status >/dev/null 2>&1; echo \"cl=$?\"\n"
                             "kill -QUIT $sim; wait $sim; echo \"sim=$?\"\n"
                             "[ -e " +
                             link + " ] && echo \"link left\"; exit 0\n";
  ChildOptions options;
  options.environment = sandbox.Environment();
  options.timeoutSeconds = 30;
  const ChildResult r = RunChild({"/bin/bash", "-c", script}, options);
  EXPECT_NE(r.standardOutput.find("cl=0\nsim=1\n"), std::string::npos) << r.output;
  EXPECT_EQ(r.standardOutput.find("link left"), std::string::npos) << r.output;
  EXPECT_NE(r.standardError.find("TarnwickSim: standard output could not be written (Broken pipe)"),
            std::string::npos)
      << r.output;
}

TEST(OutputLost, NoProgramEndsWithZeroWhenItsOutputCannotBeWritten) {
  Sandbox sandbox("full");
  ASSERT_TRUE(sandbox.Ok());
  struct Case {
    std::string command;  // run by the shell with standard output on /dev/full
    int exitStatus;
  };
  const std::string cl = ProgramPath("TarnwickCL");
  const std::string sim = ProgramPath("TarnwickSim");
  std::vector<Case> cases = {
      {cl + " --version", 10},
      {cl + " --help", 10},
      {cl + " --ports", 10},
      {sim + " COM1 -- /bin/sh -c 'exec " + cl + " --json COM1 status >/dev/full'", 10},
      {sim + " --help", 1},
  };
  const std::string dialog = ProgramPath("Tarnwick");
  if (access(dialog.c_str(), X_OK) == 0) {
    cases.push_back({dialog + " --version", 1});
    cases.push_back({dialog + " --help", 1});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ChildOptions options;
    options.environment = sandbox.Environment();
    options.environment["QT_QPA_PLATFORM"] = "offscreen";
    const ChildResult r = RunChild({"/bin/sh", "-c", "exec " + c.command + " >/dev/full"}, options);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.output;
    EXPECT_NE(r.standardError.find("standard output could not be written (No space left on "
                                   "device)"),
              std::string::npos)
        << r.standardError;
  }
}

}  // namespace
}  // namespace tarnwick::test
