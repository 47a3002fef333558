// SPDX-License-Identifier: MIT
// The console program in surroundings that trust it too much: started with its standard input
// closed, hung up (the terminal window closed, an ssh connection dropped) in the middle of a
// run, and given a cache folder that another user has planted. Built programs on real
// pseudo-terminals, real time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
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
  OperatorTerminal terminal;
  ASSERT_NO_FATAL_FAILURE(terminal.Hold());

  ChildOptions options;
  options.environment = sandbox.Environment();
  options.terminal = &terminal.pty;
  if (geteuid() == 0) {
    options.runAsUser = 65534;
    ASSERT_EQ(chmod(port.SlavePath().c_str(), 0666), 0);
    ASSERT_EQ(chmod(terminal.pty.SlavePath().c_str(), 0666), 0);
  }

  {
    ChildProcess run({ProgramPath("TarnwickCL"), port.SlavePath(), "reset"}, options);
    ASSERT_TRUE(run.WaitFor(kOkPrompt, 30)) << run.Output();  // the port open, keys unechoed
    kill(run.Pid(), SIGHUP);
    const ChildResult& r = run.Finish(20);
    EXPECT_EQ(r.signal, SIGHUP) << r.output;
    EXPECT_EQ(r.output.find("Device Resetted"), std::string::npos) << r.output;
  }
  terminal.ExpectModesRestored();
  termios after{};
  ASSERT_EQ(tcgetattr(terminal.held, &after), 0);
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

// A tarnwick link that another user planted in a shared cache folder (mode 1777) is not
// followed: the status runs as it would without a memory, one line on standard error says why,
// and nothing is written where the link leads. As root the run is nobody's and the link root's.
TEST(SafeSurroundings, PlantedCacheLinkIsNotFollowed) {
  namespace fs = std::filesystem;
  Sandbox sandbox("planted-cache");
  ASSERT_TRUE(sandbox.Ok());
  const fs::path shared = fs::path(sandbox.Root()) / "shared-cache";
  const fs::path target = fs::path(sandbox.Root()) / "target";
  fs::create_directories(shared);
  fs::create_directories(target);
  ChildOptions options;
  options.environment = sandbox.Environment();
  options.environment["XDG_CACHE_HOME"] = shared.string();
  options.timeoutSeconds = 60;
  if (geteuid() == 0) {
    options.runAsUser = 65534;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sandbox.Root())) {
      ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    }
    ASSERT_EQ(chown(sandbox.Root().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(shared.c_str(), 0, 0), 0);
  }
  fs::permissions(shared, fs::perms(01777));
  fs::create_directory_symlink(target, shared / "tarnwick");

  const ChildResult r = RunChild(
      {ProgramPath("TarnwickSim"), "COM1", "--", ProgramPath("TarnwickCL"), "COM1", "status"},
      options);
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_NE(r.standardOutput.find("Connected at: Baudrate:19200 Parity:NONE Stopbits:One"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.standardError, "TarnwickCL: the characteristics memory is skipped: " +
                                 (shared / "tarnwick").string() + " is a symbolic link\n");
  EXPECT_TRUE(fs::is_empty(target));
}

}  // namespace
}  // namespace tarnwick::test
