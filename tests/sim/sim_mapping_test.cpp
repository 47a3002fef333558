// SPDX-License-Identifier: MIT
// The files TarnwickSim makes: the user's seralto/comN link is only ever replaced when it is
// TarnwickSim's own left-over, and removed only while it still points at the pseudo-terminal;
// the control socket's client removes sockets nobody serves any more; what a killed
// TarnwickSim left is removed at the next start.
#include "sim_mapping.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "sim_control.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

class SimMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.Path().empty());
    fs::create_directories(root_ / "config" / "seralto");
    fs::create_directory(root_ / "run");
    chmod((root_ / "run").c_str(), 0700);
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    link_ = root_ / "config" / "seralto" / "com2";
  }
  void TearDown() override {
    if (saved_) {
      setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  std::string Run() const { return (root_ / "run").string(); }
  std::string Target() const { return fs::read_symlink(link_).string(); }

  tarnwick::test::TempFolder root_{"simmap"};
  fs::path link_;
  std::optional<std::string> saved_;
};

// A running process called TarnwickSim: a copy of the shell under that name, waiting for input
// that never comes.
class FakeSimulator {
 public:
  explicit FakeSimulator(const fs::path& folder) {
    const fs::path program = folder / "TarnwickSim";
    std::error_code error;
    fs::copy_file("/bin/sh", program, error);
    if (error) return;
    ChildOptions options;
    options.keepInputOpen = true;
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{program.string(), "-c", "echo ready; read line"}, options);
    ready_ = process_->Started() && process_->WaitFor("ready", 10);
  }
  bool Ready() const { return ready_; }
  long Pid() const { return static_cast<long>(process_->Pid()); }

 private:
  std::unique_ptr<ChildProcess> process_;
  bool ready_ = false;
};

TEST_F(SimMappingTest, MakesAndRemovesTheLink) {
  {
    UserMapping mapping;
    std::string error;
    ASSERT_TRUE(mapping.Create(2, "/dev/pts/77", Run(), &error)) << error;
    EXPECT_EQ(Target(), "/dev/pts/77");
  }
  EXPECT_FALSE(fs::is_symlink(link_));
  EXPECT_TRUE(fs::is_empty(root_ / "run"));  // the record went with it
}

TEST_F(SimMappingTest, RefusesWhatIsNotItsOwn) {
  fs::create_symlink("/dev/ttyUSB0", link_);
  UserMapping mapping;
  std::string error;
  EXPECT_FALSE(mapping.Create(2, "/dev/pts/77", Run(), &error));
  EXPECT_NE(error.find("/dev/ttyUSB0"), std::string::npos) << error;
  EXPECT_EQ(Target(), "/dev/ttyUSB0");

  fs::remove(link_);
  std::ofstream(link_) << "a file of the user's\n";
  UserMapping second;
  EXPECT_FALSE(second.Create(2, "/dev/pts/77", Run(), &error));
  EXPECT_TRUE(fs::is_regular_file(link_));
}

TEST_F(SimMappingTest, TakesOverALeftOverOfAnEndedTarnwickSim) {
  fs::create_symlink("/dev/pts/5", link_);
  // The record an ended TarnwickSim left: a pid that cannot be running.
  std::ofstream(root_ / "run" / "com2.link") << "2147483646 /dev/pts/5\n";
  UserMapping mapping;
  std::string error;
  ASSERT_TRUE(mapping.Create(2, "/dev/pts/77", Run(), &error)) << error;
  EXPECT_EQ(Target(), "/dev/pts/77");

  // The pid of a killed TarnwickSim that now belongs to another program (the one that runs
  // this test) does not keep the link.
  fs::remove(link_);
  fs::create_symlink("/dev/pts/6", link_);
  std::ofstream(root_ / "run" / "com2.link") << getppid() << " /dev/pts/6\n";
  UserMapping taken;
  ASSERT_TRUE(taken.Create(2, "/dev/pts/79", Run(), &error)) << error;
  EXPECT_EQ(Target(), "/dev/pts/79");
}

TEST_F(SimMappingTest, ALinkOfARunningTarnwickSimIsNotTakenOver) {
  FakeSimulator other(root_.Path());
  ASSERT_TRUE(other.Ready());
  EXPECT_TRUE(IsRunningSimulator(other.Pid()));
  EXPECT_FALSE(IsRunningSimulator(getppid()));
  fs::create_symlink("/dev/pts/6", link_);
  std::ofstream(root_ / "run" / "com2.link") << other.Pid() << " /dev/pts/6\n";
  UserMapping busy;
  std::string error;
  EXPECT_FALSE(busy.Create(2, "/dev/pts/78", Run(), &error));
  EXPECT_NE(error.find("in use by another TarnwickSim (pid " + std::to_string(other.Pid())),
            std::string::npos)
      << error;
  EXPECT_EQ(Target(), "/dev/pts/6");
}

TEST_F(SimMappingTest, CleansWhatEndedTarnwickSimsLeft) {
  constexpr long kRunning = 4242;  // the one TarnwickSim that runs, for this test
  constexpr long kEnded = 4343;
  const fs::path run = root_ / "run";
  const fs::path links = root_ / "config" / "seralto";
  auto file = [](const fs::path& path, const std::string& text) { std::ofstream(path) << text; };
  // Sockets: one of an ended server, one of the running one, one that is no socket name.
  for (const char* name : {"com1-4343.sock", "com2-4242.sock", "com1-x.sock", "notes"}) {
    file(run / name, "");
  }
  // COM links with their records: an ended one's link still points where it was made to;
  // another's was changed by the user since; a running one's.
  fs::create_symlink("/dev/pts/5", links / "com5");
  file(run / "com5.link", std::to_string(kEnded) + " /dev/pts/5\n");
  fs::create_symlink("/dev/ttyUSB0", links / "com6");
  file(run / "com6.link", std::to_string(kEnded) + " /dev/pts/6\n");
  fs::create_symlink("/dev/pts/7", links / "com7");
  file(run / "com7.link", std::to_string(kRunning) + " /dev/pts/7\n");
  // The temporary folders of runs: an ended one's, with what its command left in it; a
  // running one's; and a record that names a folder TarnwickSim never makes.
  const fs::path ended = root_ / "tarnwicksim-Ab12Cd";
  fs::create_directories(ended / "seralto");
  fs::create_symlink("/dev/pts/8", ended / "seralto" / "com1");
  file(ended / "left-by-the-command", "x");
  file(run / "run-4343.dir", std::to_string(kEnded) + " " + ended.string() + "\n");
  const fs::path running = root_ / "tarnwicksim-Ef34Gh";
  fs::create_directories(running);
  file(run / "run-4242.dir", std::to_string(kRunning) + " " + running.string() + "\n");
  const fs::path precious = root_ / "precious";
  fs::create_directories(precious);
  file(run / "run-4444.dir", "4444 " + precious.string() + "\n");

  CleanStaleSimFiles(Run(), [](long pid) { return pid == kRunning; });

  EXPECT_FALSE(fs::exists(run / "com1-4343.sock"));
  EXPECT_TRUE(fs::exists(run / "com2-4242.sock"));
  EXPECT_TRUE(fs::exists(run / "com1-x.sock"));
  EXPECT_TRUE(fs::exists(run / "notes"));
  EXPECT_FALSE(fs::is_symlink(links / "com5"));
  EXPECT_FALSE(fs::exists(run / "com5.link"));
  EXPECT_EQ(fs::read_symlink(links / "com6"), "/dev/ttyUSB0");  // the user's own now
  EXPECT_FALSE(fs::exists(run / "com6.link"));
  EXPECT_EQ(fs::read_symlink(links / "com7"), "/dev/pts/7");
  EXPECT_TRUE(fs::exists(run / "com7.link"));
  EXPECT_FALSE(fs::exists(ended));
  EXPECT_FALSE(fs::exists(run / "run-4343.dir"));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(run / "run-4242.dir"));
  EXPECT_TRUE(fs::exists(precious));
  EXPECT_FALSE(fs::exists(run / "run-4444.dir"));
}

TEST_F(SimMappingTest, LeavesALinkTheUserChangedMeanwhile) {
  {
    UserMapping mapping;
    std::string error;
    ASSERT_TRUE(mapping.Create(2, "/dev/pts/77", Run(), &error)) << error;
    fs::remove(link_);
    fs::create_symlink("/dev/ttyUSB1", link_);
  }
  EXPECT_EQ(Target(), "/dev/ttyUSB1");
}

TEST_F(SimMappingTest, PrivateMappingIsRemovedWhole) {
  std::string dir;
  {
    PrivateMapping mapping;
    std::string error;
    ASSERT_TRUE(mapping.Create(3, "/dev/pts/9", Run(), &error)) << error;
    dir = mapping.ConfigDir();
    EXPECT_EQ(fs::read_symlink(fs::path(dir) / "seralto" / "com3"), "/dev/pts/9");
    EXPECT_FALSE(fs::is_empty(root_ / "run"));  // recorded for the case it gets killed
  }
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_TRUE(fs::is_empty(root_ / "run"));
}

TEST_F(SimMappingTest, ClientRemovesSocketsNobodyServes) {
  const std::string stale = Run() + "/com1-999999.sock";
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, stale.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);  // bound, never listening: what a killed server leaves
  }
  std::string answer;
  std::string error;
  EXPECT_FALSE(SendControlRequest(Run(), 1, "list", &answer, &error));
  EXPECT_EQ(error, "no TarnwickSim is serving COM1");
  EXPECT_FALSE(fs::exists(stale));

  ControlServer server;
  ASSERT_TRUE(server.Open(Run(), 1, &error)) << error;
  EXPECT_FALSE(SendControlRequest(Run(), 2, "list", &answer, &error));
  EXPECT_EQ(error, "no TarnwickSim is serving COM2");
}

}  // namespace
}  // namespace tarnwick::test
