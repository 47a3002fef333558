// SPDX-License-Identifier: MIT
// The system console's devices: sysfs texts parsed (odd and hostile ones included) and the
// chain of active devices followed in a fake sysfs tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "posix/system_console_posix.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

// ParseConsoleNames splits on blanks, tabs and newlines, so empty text and a lone newline give no
// names. In the last case ttyS0 is the only name kept. Dots, slashes and an escape byte are all
// dropped, since each name is later looked up under class/tty.
TEST(SystemConsole, ParsesTheActiveList) {
  struct Case {
    std::string text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"ttyS0\n", {"ttyS0"}},
      {"tty0 ttyS0\n", {"tty0", "ttyS0"}},
      {"  ttyS1\t hvc0 \n\n", {"ttyS1", "hvc0"}},
      {"", {}},
      {"\n", {}},
      {"../../etc ttyS0 a/b . .. x\x1by", {"ttyS0"}},  // nothing that leaves the tty folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseConsoleNames(c.text), c.names);
  }
}

// ParseDeviceNumbers takes decimal "major:minor" with at most one trailing newline. A second
// newline, a missing side, a sign, another separator, a stray letter and a ten-digit major are all
// rejected.
TEST(SystemConsole, ParsesDeviceNumbers) {
  struct Case {
    std::string text;
    bool ok;
    unsigned major;
    unsigned minor;
  };
  const Case cases[] = {
      {"4:64\n", true, 4, 64}, {"136:3", true, 136, 3}, {"4:64\n\n", false, 0, 0},
      {":64", false, 0, 0},    {"4:", false, 0, 0},     {"4-64", false, 0, 0},
      {"-4:64", false, 0, 0},  {"4:6x", false, 0, 0},   {"1234567890:1", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    unsigned major = 0;
    unsigned minor = 0;
    ASSERT_EQ(ParseDeviceNumbers(c.text, &major, &minor), c.ok);
    // Outputs are checked only for accepted texts; a rejected text leaves major and minor
    // unexamined.
    if (!c.ok) continue;
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
  }
}

// Each Tty call makes class/tty/<name> under a temporary root, with an optional dev file holding
// "major:minor" and an optional active list. IsSystemConsole is given that root through Sys().
class FakeSysfs : public ::testing::Test {
 protected:
  void Tty(const std::string& name, const std::string& dev, const char* active = nullptr) {
    fs::create_directories(root_ / "class/tty" / name);
    if (!dev.empty()) std::ofstream(root_ / "class/tty" / name / "dev") << dev << "\n";
    if (active != nullptr) std::ofstream(root_ / "class/tty" / name / "active") << active;
  }
  std::string Sys() const { return root_.Path().string(); }
  TempFolder root_{"fakesys"};
};

// console (5:1) lists tty0 and ttyS0, and tty0 (4:0) lists tty2. So 4:64, 4:2, 4:0 and 5:1 count,
// while ttyS1, tty3 and an unknown 136:0 do not.
TEST_F(FakeSysfs, FollowsTheChainOfActiveDevices) {
  Tty("console", "5:1", "tty0 ttyS0\n");
  Tty("tty0", "4:0", "tty2\n");  // the virtual console in front
  Tty("tty2", "4:2");
  Tty("tty3", "4:3");
  Tty("ttyS0", "4:64");
  Tty("ttyS1", "4:65");
  // loop names itself, so the walk must stop instead of following it again.
  Tty("loop", "9:9", "loop\n");  // a chain that comes back to itself ends
  struct Case {
    unsigned major;
    unsigned minor;
    bool console;
  };
  const Case cases[] = {
      {4, 64, true},  {4, 2, true},  {4, 0, true},    {5, 1, true},
      {4, 65, false}, {4, 3, false}, {136, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + ":" + std::to_string(c.minor));
    EXPECT_EQ(IsSystemConsole(Sys(), c.major, c.minor), c.console);
  }
  // With console's list now only loop, ttyS0 drops out and loop's 9:9 counts; the self-reference
  // still ends the walk.
  std::ofstream(root_ / "class/tty/console/active") << "loop\n";
  EXPECT_FALSE(IsSystemConsole(Sys(), 4, 64));
  EXPECT_TRUE(IsSystemConsole(Sys(), 9, 9));
}

// With no class/tty tree at all, 5:1 and 4:0 still count as console while 4:64 does not.
TEST_F(FakeSysfs, WithoutSysfsOnlyTheFixedConsoleDevicesCount) {
  EXPECT_TRUE(IsSystemConsole(Sys(), 5, 1));
  EXPECT_TRUE(IsSystemConsole(Sys(), 4, 0));
  EXPECT_FALSE(IsSystemConsole(Sys(), 4, 64));
}

}  // namespace
}  // namespace tarnwick::test
