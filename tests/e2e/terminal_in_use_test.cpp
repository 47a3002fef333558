// SPDX-License-Identifier: MIT
// The built programs never touch a terminal in use: TarnwickCL refuses a pseudo-terminal that a
// running process has as its terminal (by path, or through a COM link that a killed TarnwickSim
// left behind) and the system console, with exit status 5 and the reason on standard error,
// writing nothing and changing no mode; --ports marks such devices and stale links. A killed
// TarnwickSim takes its command down with it, and the next TarnwickSim removes what it left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "posix/system_console_posix.h"
#include "posix/terminal_users_posix.h"
#include "pty_pair.h"
#include "sandbox.h"
#include "terminal_modes.h"
#include "terminal_owner.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

class TerminalInUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox_.Ok());
    options_.environment = sandbox_.Environment();
    options_.timeoutSeconds = 30;
  }
  ChildResult Console(const std::vector<std::string>& args) {
    std::vector<std::string> argv{ProgramPath("TarnwickCL")};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunChild(argv, options_);
  }
  std::vector<std::string> Sim(const std::vector<std::string>& args) {
    std::vector<std::string> argv{ProgramPath("TarnwickSim")};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  Sandbox sandbox_{"inuse"};
  ChildOptions options_;
};

TEST_F(TerminalInUseTest, ATerminalSomebodyUsesIsRefusedUntouched) {
  TerminalOwner owner;
  ASSERT_TRUE(owner.Ready());
  // What a TarnwickSim killed with SIGKILL leaves: a COM link to a pseudo-terminal number that
  // a shell's terminal has got since.
  ASSERT_TRUE(sandbox_.LinkCom(3, owner.SlavePath()));
  termios before{};
  ASSERT_TRUE(owner.Pair().SlaveSettings(&before));
  owner.Pair().DrainMaster();
  const std::string user =
      "it is the controlling terminal of sleep (pid " + std::to_string(owner.Pid()) + ")";
  for (const std::string& port : {std::string("COM3"), owner.SlavePath()}) {
    for (const char* command : {"status", "reset"}) {
      SCOPED_TRACE(port + " " + command);
      const ChildResult r = Console({port, command});
      EXPECT_EQ(r.exitStatus, 5) << r.output;
      EXPECT_NE(r.standardError.find(owner.SlavePath()), std::string::npos) << r.standardError;
      EXPECT_NE(r.standardError.find("Device or resource busy; " + user), std::string::npos)
          << r.standardError;
    }
  }
  EXPECT_EQ(owner.Pair().ReadMaster(1, 200), "");  // not one byte reached the terminal
  ExpectTerminalModesRestored(owner.Pair().MasterFd(), before);
}

TEST_F(TerminalInUseTest, TheSystemConsoleIsRefused) {
  std::vector<std::string> ports{"/dev/console"};
  // The devices the console writes to on this machine; COMn without a link is /dev/ttyS(n-1).
  std::ifstream active("/sys/class/tty/console/active");
  std::string text((std::istreambuf_iterator<char>(active)), std::istreambuf_iterator<char>());
  for (const std::string& name : ParseConsoleNames(text)) {
    struct stat info {};
    if (stat(("/dev/" + name).c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) continue;
    ports.push_back("/dev/" + name);
    if (name.rfind("ttyS", 0) == 0)
      ports.push_back("COM" + std::to_string(std::atoi(name.c_str() + 4) + 1));
  }
  for (const std::string& port : ports) {
    SCOPED_TRACE(port);
    const ChildResult r = Console({port, "status"});
    EXPECT_EQ(r.exitStatus, 5) << r.output;
    EXPECT_NE(r.standardError.find("it is the system console"), std::string::npos)
        << r.standardError;
  }
}

TEST_F(TerminalInUseTest, PortsMarksTerminalsInUseAndStaleLinks) {
  TerminalOwner owner;
  ASSERT_TRUE(owner.Ready());
  PtyPair idle;
  ASSERT_TRUE(idle.Ok());
  ASSERT_TRUE(sandbox_.LinkCom(4, owner.SlavePath()));
  ASSERT_TRUE(sandbox_.LinkCom(5, idle.SlavePath()));
  ASSERT_TRUE(sandbox_.LinkCom(6, "/dev/pts/no-such-terminal"));
  const ChildResult r = Console({"--ports"});
  EXPECT_EQ(r.exitStatus, 0);
  const std::string links = sandbox_.LinkFolder();
  const std::string expected[] = {
      "  COM4 -> " + owner.SlavePath() + "  (in use: the controlling terminal of sleep (pid " +
          std::to_string(owner.Pid()) + "); it is not opened)  (stale link: remove it with \"rm " +
          links + "/com4\")\n",
      "  COM5 -> " + idle.SlavePath() + "  (you may open it)  (stale link: remove it with \"rm " +
          links + "/com5\")\n",
      "  COM6 -> /dev/pts/no-such-terminal  (missing)  (stale link: remove it with \"rm " + links +
          "/com6\")\n",
  };
  for (const std::string& line : expected) {
    EXPECT_NE(r.standardOutput.find(line), std::string::npos) << line << r.standardOutput;
  }

  // The link of a running TarnwickSim is no stale link.
  ChildOptions options = options_;
  const ChildResult served =
      RunChild(Sim({"COM7", "--", ProgramPath("TarnwickCL"), "--ports"}), options);
  EXPECT_EQ(served.exitStatus, 0) << served.output;
  EXPECT_NE(served.standardOutput.find("(you may open it)\n"), std::string::npos)
      << served.standardOutput;
  EXPECT_EQ(served.standardOutput.find("stale"), std::string::npos) << served.standardOutput;
}

// Whether a process still runs (a zombie does not), watched for at most seconds.
bool EndsWithin(long pid, double seconds) {
  const double end = MonotonicSeconds() + seconds;
  while (MonotonicSeconds() < end) {
    if (ProcessNameOf("/proc", pid).empty()) return true;
    PtyPair().ReadMaster(1, 20);  // a short real pause
  }
  return ProcessNameOf("/proc", pid).empty();
}

TEST_F(TerminalInUseTest, AKilledTarnwickSimTakesItsCommandAlongAndIsCleanedUpAfter) {
  ChildOptions options = options_;
  ChildProcess sim(Sim({"COM1", "--", "/bin/sh", "-c", "echo child $$; exec sleep 60"}), options);
  ASSERT_TRUE(sim.WaitFor("child ", 10));
  ASSERT_TRUE(sim.WaitFor("\n", 10));
  const std::string output = sim.Output();
  const long child = std::atol(output.c_str() + output.find("child ") + 6);
  ASSERT_GT(child, 0) << output;
  EXPECT_NE(ProcessNameOf("/proc", child), "");
  kill(sim.Pid(), SIGKILL);
  sim.Finish(20);
  EXPECT_TRUE(EndsWithin(child, 10));
  // What the killed one left: its temporary config folder, its record and its socket.
  EXPECT_FALSE(fs::is_empty(sandbox_.Temporary()));
  EXPECT_FALSE(fs::is_empty(sandbox_.Runtime()));

  const ChildResult next = RunChild(Sim({"COM1", "--", "true"}), options);
  EXPECT_EQ(next.exitStatus, 0) << next.output;
  EXPECT_TRUE(fs::is_empty(sandbox_.Temporary()));
  EXPECT_TRUE(fs::is_empty(sandbox_.Runtime()));
}

// A descriptor closed when the test ends, however it ends.
class HeldDescriptor {
 public:
  explicit HeldDescriptor(int fd) : fd_(fd) {}
  HeldDescriptor(const HeldDescriptor&) = delete;
  HeldDescriptor& operator=(const HeldDescriptor&) = delete;
  ~HeldDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

TEST_F(TerminalInUseTest, TheLinkOfAKilledServingTarnwickSimIsStaleThenRemoved) {
  ChildOptions options = options_;
  const std::string link = sandbox_.LinkFolder() + "/com2";
  std::optional<HeldDescriptor> held;
  {
    ChildProcess sim(Sim({"COM2"}), options);
    ASSERT_TRUE(sim.WaitFor("Stop with Ctrl-C.", 10)) << sim.Output();
    // Held open here, the pseudo-terminal outlives the killed simulator until the checks are
    // done: tests running beside this one cannot get its number for a terminal of their own
    // (which a TarnwickSim of theirs would then serve) in the meantime.
    held.emplace(open(link.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(held->Ok()) << link;
    kill(sim.Pid(), SIGKILL);
    sim.Finish(20);
  }
  ASSERT_TRUE(fs::is_symlink(link));
  const ChildResult ports = Console({"--ports"});
  EXPECT_NE(ports.standardOutput.find("(stale link: remove it with \"rm " + link + "\")"),
            std::string::npos)
      << ports.standardOutput;

  // The next TarnwickSim, on any COM number, removes the link, its record and the socket.
  const ChildResult next = RunChild(Sim({"COM9", "--", "true"}), options);
  EXPECT_EQ(next.exitStatus, 0) << next.output;
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_empty(sandbox_.Runtime()));
}

}  // namespace
}  // namespace tarnwick::test
