// SPDX-License-Identifier: MIT
// COM numbers to device paths, through a temporary configuration folder.
#include "device_map.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "sandbox.h"
#include "scoped_environment.h"

namespace tarnwick::test {
namespace {

TEST(DeviceMap, LinkedComNumbersUseTheLinkOthersTheBuiltInPorts) {
  // The sandbox gives the test a configuration folder of its own, in which LinkCom makes a comN
  // link.
  test::ScopedSandbox home("devicemap");
  ASSERT_TRUE(home.Ok());
  ASSERT_TRUE(home.LinkCom(3, "/dev/ttyUSB0"));
  ASSERT_TRUE(home.LinkCom(12, "/nowhere"));  // dangling: still the user's choice
  struct Case {
    int com;
    std::string path;
  };
  // A linked number maps to its link, even a dangling one. Any other number N maps to
  // /dev/ttyS(N-1), for example 250 to /dev/ttyS249, up to kMaxComNumber.
  for (const Case& c :
       {Case{3, home.LinkFolder() + "/com3"}, Case{12, home.LinkFolder() + "/com12"},
        Case{1, "/dev/ttyS0"}, Case{2, "/dev/ttyS1"}, Case{250, "/dev/ttyS249"},
        Case{kMaxComNumber, "/dev/ttyS" + std::to_string(kMaxComNumber - 1)}}) {
    std::string path;
    EXPECT_EQ(DevicePathForCom(c.com, &path), 0) << c.com;
    EXPECT_EQ(path, c.path);
  }
  // Zero, negatives down to the smallest int, anything above kMaxComNumber, and the largest int
  // all give ENOENT and leave path unchanged.
  for (int com : {0, -1, -2147483647 - 1, kMaxComNumber + 1, 2147483647}) {
    std::string path = "unchanged";
    EXPECT_EQ(DevicePathForCom(com, &path), ENOENT) << com;
    EXPECT_EQ(path, "unchanged");
  }
}

TEST(DeviceMap, LinkFolderFollowsXdgConfigHomeElseHome) {
  test::ScopedEnvironment env;
  env.Set("HOME", "/home/someone");
  env.Set("XDG_CONFIG_HOME", "/etc/xdg-test");
  EXPECT_EQ(ComLinkFolder(), "/etc/xdg-test/seralto");
  // XDG_CONFIG_HOME unset, empty or relative is ignored in each case, and the folder falls back to
  // HOME/.config.
  for (const std::optional<std::string>& ignored :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("relative/dir")}) {
    env.Change("XDG_CONFIG_HOME", ignored);
    EXPECT_EQ(ComLinkFolder(), "/home/someone/.config/seralto");
  }
}

}  // namespace
}  // namespace tarnwick::test
