// SPDX-License-Identifier: MIT
// The port list read from a fake /dev and sysfs tree: which nodes count, in which order, where
// the links point, and whether this user may open each.
#include "port_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pty_pair.h"
#include "temp_folder.h"
#include "terminal_owner.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using Kind = ListedPort::Kind;

class PortListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.Path().empty());
    for (const char* folder : {"dev/serial/by-id", "sys/class/tty", "links"}) {
      fs::create_directories(root_ / folder);
    }
    // Built-in UARTs as the 8250 driver reports them: a type of 0 means no UART answered.
    Uart("ttyS0", "4\n");
    Uart("ttyS1", "0\n");
    Uart("ttyS10", "4\n");
    Uart("ttyS2", nullptr);  // a driver without the type attribute, with a device
    fs::create_directories(root_ / "sys/class/tty/ttyS2/device");
    fs::create_directories(root_ / "sys/class/tty/ttyS3");  // in sysfs, but no node
    std::ofstream(root_ / "sys/class/tty/ttyS3/type") << "4\n";
    for (const char* node : {"ttyUSB1", "ttyUSB0", "ttyACM0", "ttyS", "ttyUSBx", "tty0"}) {
      Node(node);
    }
    // by-id names are relative links, as udev makes them.
    fs::create_symlink("../../ttyUSB0", root_ / "dev/serial/by-id/usb-Maker_Cable_A-if00-port0");
    fs::create_symlink("../../ttyUSB7", root_ / "dev/serial/by-id/usb-Maker_Cable_B-if00-port0");
    fs::create_symlink(Dev() + "/ttyS0", root_ / "links/com1");
    fs::create_symlink(Dev() + "/ttyUSB9", root_ / "links/com12");
    fs::create_symlink(Dev() + "/ttyUSB1", root_ / "links/com3");
    for (const char* ignored : {"com03", "com0", "comX", "com"}) {
      fs::create_symlink(Dev() + "/ttyS0", root_ / "links" / ignored);
    }
  }
  std::string Dev() const { return (root_ / "dev").string(); }
  void Node(const std::string& name) { std::ofstream(root_ / "dev" / name) << ""; }
  void Uart(const std::string& name, const char* type) {
    Node(name);
    fs::create_directories(root_ / "sys/class/tty" / name);
    if (type != nullptr) std::ofstream(root_ / "sys/class/tty" / name / "type") << type;
  }
  std::vector<ListedPort> List() const {
    PortListRoots roots;
    roots.dev = Dev();
    roots.sys = (root_ / "sys").string();
    roots.comLinks = (root_ / "links").string();
    return ListSerialPorts(roots);
  }

  test::TempFolder root_{"portlist"};
};

TEST_F(PortListTest, ListsRealDevicesByIdNamesAndComLinks) {
  struct Expected {
    Kind kind;
    std::string path;
    int com;
    std::string target;
    bool present;
  };
  const std::string dev = Dev();
  const std::string links = (root_ / "links").string();
  const Expected expected[] = {
      {Kind::kById, dev + "/serial/by-id/usb-Maker_Cable_A-if00-port0", 0, dev + "/ttyUSB0", true},
      {Kind::kById, dev + "/serial/by-id/usb-Maker_Cable_B-if00-port0", 0, "../../ttyUSB7", false},
      {Kind::kBuiltIn, dev + "/ttyS0", 0, "", true},
      {Kind::kBuiltIn, dev + "/ttyS2", 0, "", true},
      {Kind::kBuiltIn, dev + "/ttyS10", 0, "", true},
      {Kind::kUsb, dev + "/ttyUSB0", 0, "", true},
      {Kind::kUsb, dev + "/ttyUSB1", 0, "", true},
      {Kind::kUsb, dev + "/ttyACM0", 0, "", true},
      {Kind::kComLink, links + "/com1", 1, dev + "/ttyS0", true},
      {Kind::kComLink, links + "/com3", 3, dev + "/ttyUSB1", true},
      {Kind::kComLink, links + "/com12", 12, dev + "/ttyUSB9", false},
  };
  const std::vector<ListedPort> ports = List();
  ASSERT_EQ(ports.size(), std::size(expected));
  for (std::size_t i = 0; i < ports.size(); ++i) {
    SCOPED_TRACE(expected[i].path);
    EXPECT_EQ(ports[i].kind, expected[i].kind);
    EXPECT_EQ(ports[i].path, expected[i].path);
    EXPECT_EQ(ports[i].com, expected[i].com);
    EXPECT_EQ(ports[i].target, expected[i].target);
    EXPECT_EQ(ports[i].present, expected[i].present);
    EXPECT_EQ(ports[i].mayOpen, expected[i].present);  // this user made them all
    EXPECT_EQ(ports[i].inUse, "");                     // no terminals
    EXPECT_EQ(ports[i].stale, expected[i].kind == Kind::kComLink && !expected[i].present);
  }
}

TEST_F(PortListTest, MarksTerminalsInUseAndStaleLinks) {
  TerminalOwner owner;
  ASSERT_TRUE(owner.Ready());
  PtyPair idle;
  ASSERT_TRUE(idle.Ok());
  fs::create_symlink(owner.SlavePath(), root_ / "links/com20");
  fs::create_symlink(idle.SlavePath(), root_ / "links/com21");
  std::vector<ListedPort> links;
  for (const ListedPort& port : List()) {
    if (port.com >= 20) links.push_back(port);
  }
  ASSERT_EQ(links.size(), 2u);
  // No TarnwickSim serves either pseudo-terminal: both links are stale; the one that is a
  // shell's terminal by now is in use besides.
  EXPECT_EQ(links[0].inUse,
            "the controlling terminal of sleep (pid " + std::to_string(owner.Pid()) + ")");
  EXPECT_TRUE(links[0].stale);
  EXPECT_EQ(links[1].inUse, "");
  EXPECT_TRUE(links[1].stale);
  EXPECT_TRUE(links[1].present);
}

TEST_F(PortListTest, TellsWhatAnotherUserMayNotOpen) {
  // Root may open anything, so the look is taken as nobody, to whom ttyUSB0 is closed.
  fs::permissions(root_.Path(),
                  fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  chmod((Dev() + "/ttyUSB0").c_str(), 0600);
  chmod((Dev() + "/ttyUSB1").c_str(), 0666);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    if (geteuid() != 0) chmod((Dev() + "/ttyUSB0").c_str(), 0);  // also closed to its owner
    int code = 0;
    for (const ListedPort& port : List()) {
      if (port.path == Dev() + "/ttyUSB0" && port.mayOpen) code |= 1;
      if (port.path == Dev() + "/ttyUSB1" && !port.mayOpen) code |= 2;
      if (port.path == Dev() + "/ttyUSB1" && port.group.empty()) code |= 4;
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: ttyUSB0 listed as open to us, 2: ttyUSB1 as closed, "
                                       "4: no group named, 10: could not become nobody";
}

TEST_F(PortListTest, NothingToListInAnEmptyTree) {
  test::TempFolder empty("portlist-empty");
  PortListRoots roots;
  roots.dev = empty.string() + "/dev";
  roots.sys = empty.string() + "/sys";
  EXPECT_TRUE(ListSerialPorts(roots).empty());
}

}  // namespace
}  // namespace tarnwick::test
