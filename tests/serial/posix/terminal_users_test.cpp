// SPDX-License-Identifier: MIT
// Who uses a terminal: /proc stat lines parsed (hostile names included), tty_nr decoded, a
// fake /proc tree scanned, and a real pseudo-terminal owned by a running process, also while
// other processes start and end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "open_descriptors.h"
#include "posix/terminal_in_use_posix.h"
#include "posix/terminal_users_posix.h"
#include "pty_pair.h"
#include "temp_folder.h"
#include "terminal_owner.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

// tty_nr of /dev/pts/3 (136:3) and of /dev/ttyS0 (4:64), as the kernel encodes them.
constexpr long long kPts3 = (136 << 8) | 3;
constexpr long long kTtyS0 = (4 << 8) | 64;

TEST(ProcStatLine, ParsesPidNameStateAndTerminal) {
  struct Case {
    std::string line;
    bool ok;
    long pid;
    std::string name;
    char state;
    long long ttyNr;
  };
  const Case cases[] = {
      {"1234 (bash) S 1200 1234 1234 34819 1300 4194560 0 0\n", true, 1234, "bash", 'S', 34819},
      {"7 (agetty) S 1 7 7 1088 7 4194560\n", true, 7, "agetty", 'S', 1088},
      {"99 (no tty) R 1 99 99 0 -1 0", true, 99, "no tty", 'R', 0},
      // A name may hold blanks and parentheses: it ends at the last ')'.
      {"42 (a) S 1 2 3 4 (b)) S 1 42 42 34816 42 0", true, 42, "a) S 1 2 3 4 (b)", 'S', 34816},
      // Control characters of a name are not passed on to a terminal that prints it.
      {"43 (x\x1b[2Jy\n) S 1 43 43 0 43 0", true, 43, "x?[2Jy?", 'S', 0},
      {"44 (big) S 1 44 44 -2147483648 44 0", true, 44, "big", 'S', -2147483648LL},
      {"", false, 0, "", '?', 0},
      {"abc (bash) S 1 2 3 4", false, 0, "", '?', 0},
      {"12 bash S 1 2 3 4", false, 0, "", '?', 0},
      {"12 (bash) S 1 2 3", false, 0, "", '?', 0},       // cut short before tty_nr
      {"12 (bash) S 1 2 3 x4 5", false, 0, "", '?', 0},  // tty_nr no number
      {"12 (bash) SS 1 2 3 4 5", false, 0, "", '?', 0},  // state no single letter
      {"12 (bash)  S 1 2 3 4 5", false, 0, "", '?', 0},  // empty field
      {"-12 (bash) S 1 2 3 4 5", false, 0, "", '?', 0},  // no pid
      {"99999999999999999999 (b) S 1 2 3 4", false, 0, "", '?', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ProcStat stat;
    ASSERT_EQ(ParseProcStat(c.line, &stat), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(stat.pid, c.pid);
    EXPECT_EQ(stat.name, c.name);
    EXPECT_EQ(stat.state, c.state);
    EXPECT_EQ(stat.ttyNr, c.ttyNr);
  }
}

// Whatever byte a process name holds, a control character (below 0x20, and DEL) never
// reaches the terminal that shows the name; every other byte stays as it is.
TEST(ProcStatLine, EveryControlCharacterOfANameIsShownAsAQuestionMark) {
  for (int byte = 1; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char c = static_cast<char>(byte);
    ProcStat stat;
    ASSERT_TRUE(ParseProcStat(std::string("8 (a") + c + "z) S 1 8 8 0 8 0", &stat));
    const bool control = byte < 0x20 || byte == 0x7f;
    EXPECT_EQ(stat.name, std::string("a") + (control ? '?' : c) + "z");
  }
}

TEST(ProcStatLine, TtyNrNamesTheDeviceNumbers) {
  struct Case {
    long long ttyNr;
    unsigned major;
    unsigned minor;
    bool is;
  };
  const Case cases[] = {
      {kPts3, 136, 3, true},
      {kPts3, 136, 4, false},
      {kTtyS0, 4, 64, true},
      {kTtyS0, 5, 64, false},
      {(136 << 8) | (300 & 0xff) | ((300 & ~0xff) << 12), 136, 300, true},  // minor above 255
      {(136 << 8) | (300 & 0xff), 136, 300, false},
      {0, 0, 0, false},  // no controlling terminal
      // bit 31 set: the kernel prints the field as a negative number
      {static_cast<int>(0x80000000u | (136u << 8)), 136, 0x80000u, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ttyNr);
    EXPECT_EQ(TtyNrIs(c.ttyNr, c.major, c.minor), c.is);
  }
}

// A fake /proc: numbered folders with stat lines, and entries that are no process.
class FakeProc : public ::testing::Test {
 protected:
  void Process(long pid, const std::string& name, char state, long long ttyNr) {
    fs::create_directories(root_ / std::to_string(pid));
    std::ofstream(root_ / std::to_string(pid) / "stat")
        << pid << " (" << name << ") " << state << " 1 " << pid << " " << pid << " " << ttyNr
        << " 0 0\n";
  }
  std::string Proc() const { return root_.Path().string(); }
  TempFolder root_{"fakeproc"};
};

TEST_F(FakeProc, FindsTheLowestLiveOwnerOtherThanItself) {
  Process(300, "vim", 'S', kPts3);
  Process(20, "bash", 'S', kPts3);
  Process(10, "self", 'R', kPts3);
  Process(5, "zombie", 'Z', kPts3);
  Process(7, "getty", 'S', kTtyS0);
  fs::create_directories(root_ / "self");
  fs::create_directories(root_ / "sys");
  fs::create_directories(root_ / "11");  // a process that ended while the folder was read
  std::ofstream(root_ / "12") << "";     // no folder

  TerminalUser user;
  ASSERT_EQ(FindTerminalUser(Proc(), 136, 3, 10, &user), TerminalScan::kFound);
  EXPECT_EQ(user.pid, 20);
  EXPECT_EQ(user.name, "bash");
  ASSERT_EQ(FindTerminalUser(Proc(), 4, 64, 10, &user), TerminalScan::kFound);
  EXPECT_EQ(user.name, "getty");
  EXPECT_EQ(FindTerminalUser(Proc(), 136, 4, 10, &user), TerminalScan::kNobody);
  EXPECT_EQ(ProcessNameOf(Proc(), 300), "vim");
  EXPECT_EQ(ProcessNameOf(Proc(), 5), "");  // a zombie runs no more
  EXPECT_EQ(ProcessNameOf(Proc(), 11), "");
}

// A live process whose line cannot be read, or a folder that cannot be listed, leaves the
// answer open: never "nobody", and a user found elsewhere is still named.
TEST_F(FakeProc, WhatCannotBeReadLeavesTheAnswerOpen) {
  Process(20, "bash", 'S', kPts3);
  fs::create_directories(root_ / "13" / "stat");  // a line that cannot be read
  Process(15, "liar", 'S', 0);                    // a line that names another process
  std::ofstream(root_ / "15" / "stat") << "16 (liar) S 1 2 3 0 0\n";

  TerminalUser user;
  EXPECT_EQ(FindTerminalUser(Proc(), 136, 3, 1, &user), TerminalScan::kFound);
  EXPECT_EQ(user.name, "bash");
  ASSERT_EQ(FindTerminalUser(Proc(), 136, 4, 1, &user), TerminalScan::kCannotTell);
  EXPECT_EQ(user.cannotTell, Proc() + "/13/stat cannot be read (Is a directory)");
  fs::remove_all(root_ / "13");
  ASSERT_EQ(FindTerminalUser(Proc(), 136, 4, 1, &user), TerminalScan::kCannotTell);
  EXPECT_EQ(user.cannotTell, Proc() + "/15/stat holds no stat line of that process");
  fs::remove_all(root_ / "15");
  EXPECT_EQ(FindTerminalUser(Proc(), 136, 4, 1, &user), TerminalScan::kNobody);

  ASSERT_EQ(FindTerminalUser(Proc() + "/none", 136, 4, 1, &user), TerminalScan::kCannotTell);
  EXPECT_EQ(user.cannotTell, Proc() + "/none cannot be listed (No such file or directory)");
  TerminalRoots roots;
  roots.proc = Proc() + "/none";
  EXPECT_EQ(TerminalInUse(136, 4, roots), "a terminal that may be in use (" + roots.proc +
                                              " cannot be listed (No such file or directory))");
}

// Every scan closes the folders and files it opens, on the way that finds what it looks for
// as on the others: the dialog program scans before each operation, for as long as it runs.
TEST_F(FakeProc, ScansLeaveNoDescriptorOpen) {
  Process(20, "bash", 'S', kPts3);
  Process(30, "TarnwickSim", 'S', 0);
  Process(40, "TarnwickSim", 'S', 0);
  fs::create_directories(root_ / "30" / "fd");
  fs::create_symlink("/dev/zero", root_ / "30" / "fd" / "3");  // 1:5
  fs::create_directories(root_ / "40" / "fd");
  fs::create_symlink("/dev/null", root_ / "40" / "fd" / "0");  // 1:3
  fs::create_symlink("/dev/zero", root_ / "40" / "fd" / "1");

  struct Case {
    const char* name;
    std::function<bool()> scan;
    bool found;
  };
  TerminalUser user;
  const Case cases[] = {
      {"the terminal's user found",
       [&] { return FindTerminalUser(Proc(), 136, 3, 1, &user) == TerminalScan::kFound; }, true},
      {"no user",
       [&] { return FindTerminalUser(Proc(), 136, 9, 1, &user) == TerminalScan::kFound; }, false},
      {"held open, in the first folder looked at",
       [&] { return HeldOpenByProcessNamed(Proc(), "TarnwickSim", 1, 5, 1); }, true},
      {"held open, in a later folder",
       [&] { return HeldOpenByProcessNamed(Proc(), "TarnwickSim", 1, 3, 1); }, true},
      {"held open by nobody",
       [&] { return HeldOpenByProcessNamed(Proc(), "TarnwickSim", 1, 7, 1); }, false},
      {"held open by another name", [&] { return HeldOpenByProcessNamed(Proc(), "bash", 1, 5, 1); },
       false},
      {"a process name", [&] { return ProcessNameOf(Proc(), 20) == "bash"; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = OpenDescriptorCount();
    ASSERT_GT(before, 0);
    EXPECT_EQ(c.scan(), c.found);
    EXPECT_EQ(OpenDescriptorCount(), before);
  }
}

TEST(TerminalInUse, NamesTheProcessWhoseTerminalItIs) {
  TerminalOwner owner;
  ASSERT_TRUE(owner.Ready());
  EXPECT_EQ(TerminalInUseAt(owner.SlavePath()),
            "the controlling terminal of sleep (pid " + std::to_string(owner.Pid()) + ")");

  PtyPair idle;  // nobody's terminal: free to open
  ASSERT_TRUE(idle.Ok());
  EXPECT_EQ(TerminalInUseAt(idle.SlavePath()), "");
  EXPECT_EQ(TerminalInUseAt("/dev/null"), "");  // no terminal at all
  EXPECT_EQ(TerminalInUseAt("/nonexistent/tty"), "");
  EXPECT_EQ(TerminalInUse(5, 1), "the system console");            // /dev/console
  EXPECT_EQ(TerminalInUse(5, 0), "the terminal of this program");  // /dev/tty
}

// Processes start and end all the time while the terminal's users are looked up, and every
// lookup still names the owner. Children started before the owner (lower pids, so a scan reads
// them first) end one after the other during the lookups: a scan lists them and finds them gone
// when it reads their line. Bounded: a second and a half of lookups.
TEST(TerminalInUse, TheOwnerIsNamedWhileProcessesComeAndGo) {
  constexpr int kOlder = 200;
  constexpr auto kDuration = std::chrono::milliseconds(1500);
  std::vector<pid_t> older;
  for (int i = 0; i < kOlder; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      pause();
      _exit(0);
    }
    if (pid > 0) older.push_back(pid);
  }
  TerminalOwner owner;
  ASSERT_TRUE(owner.Ready());
  const std::string named =
      "the controlling terminal of sleep (pid " + std::to_string(owner.Pid()) + ")";

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::atomic<bool> done{false};
  std::thread churn([&] {
    std::size_t ended = 0;
    while (!done.load()) {
      // The older children end spread over the whole time; short-lived ones come and go.
      const auto elapsed = Clock::now() - start;
      const std::size_t due = std::min<std::size_t>(
          older.size(), static_cast<std::size_t>(older.size() * (elapsed / 1.0) / kDuration));
      for (; ended < due; ++ended) {
        kill(older[ended], SIGKILL);
        waitpid(older[ended], nullptr, 0);
      }
      const pid_t brief = fork();
      if (brief == 0) _exit(0);
      if (brief > 0) waitpid(brief, nullptr, 0);
    }
    for (; ended < older.size(); ++ended) {
      kill(older[ended], SIGKILL);
      waitpid(older[ended], nullptr, 0);
    }
  });
  int lookups = 0;
  int wrong = 0;
  std::string firstWrong;
  while (Clock::now() - start < kDuration) {
    const std::string reason = TerminalInUseAt(owner.SlavePath());
    ++lookups;
    if (reason != named && wrong++ == 0) firstWrong = reason;
  }
  done = true;
  churn.join();
  EXPECT_EQ(wrong, 0) << "of " << lookups << " lookups; the first said \"" << firstWrong << "\"";
  EXPECT_GT(lookups, 0);
}

TEST(TerminalInUse, APseudoTerminalIsServedOnlyWhileATarnwickSimHoldsItOpen) {
  PtyPair pty;
  ASSERT_TRUE(pty.Ok());
  EXPECT_TRUE(UnservedPseudoTerminal(pty.SlavePath()));
  EXPECT_FALSE(UnservedPseudoTerminal("/dev/null"));  // no pseudo-terminal

  // A fake /proc in which a process called TarnwickSim holds the slave open.
  TempFolder proc{"simproc"};
  fs::create_directories(proc / "77" / "fd");
  std::ofstream(proc / "77" / "stat") << "77 (TarnwickSim) S 1 77 77 0 77 0\n";
  fs::create_symlink("/dev/null", proc / "77" / "fd" / "0");
  TerminalRoots roots;
  roots.proc = proc.Path().string();
  EXPECT_TRUE(UnservedPseudoTerminal(pty.SlavePath(), roots));
  fs::create_symlink(pty.SlavePath(), proc / "77" / "fd" / "5");
  EXPECT_FALSE(UnservedPseudoTerminal(pty.SlavePath(), roots));
  // The same descriptor in a process of another name serves nothing.
  std::ofstream(proc / "77" / "stat") << "77 (bash) S 1 77 77 0 77 0\n";
  EXPECT_TRUE(UnservedPseudoTerminal(pty.SlavePath(), roots));
}

}  // namespace
}  // namespace tarnwick::test
