// SPDX-License-Identifier: MIT
// The line that says why a port could not be opened: the port word, the device it stands for,
// the system's reason and the usual fix.
#include "open_failure.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "port_list_hint.h"
#include "sandbox.h"

namespace tarnwick::test {
namespace {

// Each case pairs an address and an errno with the whole expected line. A COM number with no link
// is shown with the device it stands for, so COM5 becomes /dev/ttyS4. COM3, linked in the sandbox,
// is shown as the link and its target. Numbers 0 and 10000 lie outside 1 to 9999 and get a line of
// their own, with no system reason.
TEST(OpenFailure, NamesPortDeviceReasonAndFix) {
  test::ScopedSandbox home("openfailure");
  ASSERT_TRUE(home.Ok());
  const std::string device = home.Root() + "/ttyUSB0";
  std::ofstream(device) << "";
  // The link folder gains com3 leading to the empty file; no other COM number is linked, so only
  // the COM3 case shows a link.
  ASSERT_TRUE(home.LinkCom(3, device));
  const std::string link = home.LinkFolder() + "/com3";
  struct Case {
    PortAddress address;
    int error;
    std::string text;
  };
  const Case cases[] = {
      {PortAddress(5), ENOENT,
       "COM5 (/dev/ttyS4): No such file or directory; " + std::string(kListHint)},
      {PortAddress(3), EBUSY,
       "COM3 (" + link + " -> " + device +
           "): Device or resource busy; another program holds "
           "the port"},
      {PortAddress(link), ENXIO,
       link + " -> " + device +
           ": No such device or address; no serial hardware answers there "
           "(a placeholder port?); " +
           kListHint},
      {PortAddress(std::string("/dev/ttyS1")), EIO,
       "/dev/ttyS1: Input/output error; no serial hardware answers there (a placeholder port?); " +
           std::string(kListHint)},
      {PortAddress(std::string("/dev/null")), ENOTTY,
       "/dev/null: Inappropriate ioctl for device; it is no serial device"},
      {PortAddress(std::string("/dev/ttyUSB0")), EMFILE, "/dev/ttyUSB0: Too many open files"},
      {PortAddress(0), ENOENT, "COM0: no such port (COM numbers run from 1 to 9999)"},
      {PortAddress(10000), ENOENT, "COM10000: no such port (COM numbers run from 1 to 9999)"},
  };
  for (const Case& c : cases) {
    // The trace carries the expected line, so a failure names its case.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OpenFailureText(c.address, c.error, kListHint), c.text);
  }
}

// For EACCES the line depends on the device's group and mode. It gives a usermod hint only where
// the group may both read and write.
TEST(OpenFailure, PermissionDeniedNamesTheGroupThatMayOpenTheDevice) {
  test::ScopedSandbox home("openfailure");
  ASSERT_TRUE(home.Ok());
  const std::string device = home.Root() + "/ttyUSB0";
  std::ofstream(device) << "";
  // The file just made is expected to carry this process's effective group, so that group's name
  // is what the line should show.
  group* own = getgrgid(getegid());
  ASSERT_NE(own, nullptr);
  const std::string groupName = own->gr_name;

  // 0660 gives the group read and write, the case where joining the group helps.
  ASSERT_EQ(chmod(device.c_str(), 0660), 0);
  EXPECT_EQ(OpenFailureText(PortAddress(device), EACCES, kListHint),
            device + ": Permission denied; the device belongs to group " + groupName +
                ": join it with \"sudo usermod -aG " + groupName +
                " $USER\", then log out and in again");
  // A group that may not read and write it is no help.
  ASSERT_EQ(chmod(device.c_str(), 0620), 0);
  // 0620 leaves the group write only: the line shows the mode in octal and the group in
  // parentheses, with no usermod hint.
  EXPECT_EQ(OpenFailureText(PortAddress(device), EACCES, kListHint),
            device + ": Permission denied; its mode 0620 lets no group open it (group " +
                groupName + ")");
}

}  // namespace
}  // namespace tarnwick::test
