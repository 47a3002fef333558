// SPDX-License-Identifier: MIT
// The console program in surroundings that trust it too much: started with its standard input
// closed, and hung up (the terminal window closed, an ssh connection dropped) in the middle of
// a run. Built programs on real pseudo-terminals, real time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>

#include "child_process.h"
#include "pty_pair.h"
#include "sandbox.h"
#include "silent_port.h"
#include "terminal_modes.h"

namespace tarnwick::test {
namespace {

constexpr char kOkPrompt[] = "Click <ENTER> for OK or Click C for Cancel:";

// A closed standard input would be taken by the port (descriptor 0), and the reset prompt
// would read its keys from the adapter: instead the input reads as ended and the prompt
// cancels at once.
TEST(SafeSurroundings, ClosedStandardInputCancelsThePromptAtOnce) {
  Sandbox sandbox("closed-input");
  ASSERT_TRUE(sandbox.Ok());
  ChildOptions options;
  options.environment = sandbox.Environment();
  options.timeoutSeconds = 30;
  const std::string script = "exec " + ProgramPath("TarnwickCL") + " COM1 reset <&-";
  const ChildResult r =
      RunChild({ProgramPath("TarnwickSim"), "COM1", "--", "/bin/sh", "-c", script}, options);
  EXPECT_FALSE(r.timedOut) << r.output;
  EXPECT_EQ(r.exitStatus, 9) << r.output;
  EXPECT_NE(r.standardOutput.find(kOkPrompt), std::string::npos) << r.output;
  EXPECT_EQ(r.standardOutput.find("Device Resetted"), std::string::npos) << r.output;
}

// SIGHUP is handled as SIGTERM: the run ends by it after putting the terminal's modes back
// and releasing the port, so that the next run of the same user is not refused "busy". A user
// without privileges, as root passes the terminal's exclusive mode.
TEST(SafeSurroundings, HangUpRestoresTheTerminalAndReleasesThePort) {
  Sandbox sandbox("hang-up");
  ASSERT_TRUE(sandbox.Ok());
  SilentPort port;
  ASSERT_TRUE(port.LinkAs(sandbox, 1));
  PtyPair terminal;
  ASSERT_TRUE(terminal.Ok()) << terminal.Error();
  const int held = terminal.HoldSlave();
  ASSERT_GE(held, 0);
  termios before{};
  ASSERT_EQ(tcgetattr(held, &before), 0);

  ChildOptions options;
  options.environment = sandbox.Environment();
  options.terminal = &terminal;
  if (geteuid() == 0) {
    options.runAsUser = 65534;
    ASSERT_EQ(chmod(port.SlavePath().c_str(), 0666), 0);
    ASSERT_EQ(chmod(terminal.SlavePath().c_str(), 0666), 0);
  }

  {
    ChildProcess run({ProgramPath("TarnwickCL"), port.SlavePath(), "reset"}, options);
    ASSERT_TRUE(run.WaitFor(kOkPrompt, 30)) << run.Output();  // the port open, keys unechoed
    kill(run.Pid(), SIGHUP);
    const ChildResult& r = run.Finish(20);
    EXPECT_EQ(r.signal, SIGHUP) << r.output;
    EXPECT_EQ(r.output.find("Device Resetted"), std::string::npos) << r.output;
  }
  ExpectTerminalModesRestored(held, before);
  termios after{};
  ASSERT_EQ(tcgetattr(held, &after), 0);
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  EXPECT_NE(after.c_lflag & ICANON, 0u);

  // The next run opens the port.
  ChildProcess next({ProgramPath("TarnwickCL"), port.SlavePath(), "reset"}, options);
  ASSERT_TRUE(next.WaitFor(kOkPrompt, 30)) << next.Output();
  next.Type("c");
  const ChildResult& r = next.Finish(20);
  EXPECT_EQ(r.exitStatus, 9) << r.output;
  EXPECT_EQ(r.output.find("Error Opening COM port"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tarnwick::test
