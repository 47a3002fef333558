// SPDX-License-Identifier: MIT
// What TarnwickCL --ports prints for a list of ports.
#include "ports_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::test {
namespace {

using tarnwick::ListedPort;
using Kind = ListedPort::Kind;

TEST(PortsReport, OneLinePerPortThenHowToUseOne) {
  const std::vector<ListedPort> ports = {
      {Kind::kById, "/dev/serial/by-id/usb-Maker_Cable-if00-port0", 0, "/dev/ttyUSB0", true, false,
       "dialout", "", false},
      {Kind::kBuiltIn, "/dev/ttyS0", 0, "", true, true, "dialout", "", false},
      {Kind::kUsb, "/dev/ttyUSB0", 0, "", true, false, "dialout", "", false},
      {Kind::kComLink, "/home/u/.config/seralto/com3", 3, "/dev/ttyUSB0", true, false, "dialout",
       "", false},
      {Kind::kComLink, "/home/u/.config/seralto/com7", 7, "/dev/ttyUSB5", false, false, "", "",
       false},
  };
  EXPECT_EQ(PortsReport(ports, "/home/u/.config/seralto"),
            "Serial devices:\n"
            "  /dev/serial/by-id/usb-Maker_Cable-if00-port0 -> /dev/ttyUSB0  (you may not open "
            "it: group dialout)\n"
            "  /dev/ttyS0  built-in serial port  (you may open it)\n"
            "  /dev/ttyUSB0  USB serial port  (you may not open it: group dialout)\n"
            "COM links in /home/u/.config/seralto:\n"
            "  COM3 -> /dev/ttyUSB0  (you may not open it: group dialout)\n"
            "  COM7 -> /dev/ttyUSB5  (missing)\n"
            "To use a port, give its path (TarnwickCL /dev/serial/by-id/usb-Maker_Cable-if00-port0 "
            "status) or link a COM number to it (mkdir -p /home/u/.config/seralto && ln -s "
            "/dev/serial/by-id/usb-Maker_Cable-if00-port0 /home/u/.config/seralto/com3).\n");
}

TEST(PortsReport, TerminalsInUseAreMarkedNotOfferedAndStaleLinksNamed) {
  const std::string bash = "the controlling terminal of bash (pid 812)";
  const ListedPort console{Kind::kBuiltIn, "/dev/ttyS0",         0,    "", true, true,
                           "dialout",      "the system console", false};
  const ListedPort usb{Kind::kUsb, "/dev/ttyUSB0", 0, "", true, true, "dialout", "", false};
  const ListedPort reused{Kind::kComLink,
                          "/home/u/.config/seralto/com4",
                          4,
                          "/dev/pts/3",
                          true,
                          true,
                          "tty",
                          bash,
                          true};
  const ListedPort left{
      Kind::kComLink, "/home/u/.config/seralto/com5", 5, "/dev/pts/9", true, true, "tty", "", true};
  const ListedPort gone{
      Kind::kComLink, "/home/u/.config/seralto/com6", 6, "/dev/pts/11", false, false, "", "", true};
  EXPECT_EQ(PortsReport({console, usb, reused, left, gone}, "/home/u/.config/seralto"),
            "Serial devices:\n"
            "  /dev/ttyS0  built-in serial port  (in use: the system console; it is not opened)\n"
            "  /dev/ttyUSB0  USB serial port  (you may open it)\n"
            "COM links in /home/u/.config/seralto:\n"
            "  COM4 -> /dev/pts/3  (in use: the controlling terminal of bash (pid 812); it is not "
            "opened)  (stale link: remove it with \"rm /home/u/.config/seralto/com4\")\n"
            "  COM5 -> /dev/pts/9  (you may open it)  (stale link: remove it with \"rm "
            "/home/u/.config/seralto/com5\")\n"
            "  COM6 -> /dev/pts/11  (missing)  (stale link: remove it with \"rm "
            "/home/u/.config/seralto/com6\")\n"
            "To use a port, give its path (TarnwickCL /dev/ttyUSB0 status) or link a COM number "
            "to it (mkdir -p /home/u/.config/seralto && ln -s /dev/ttyUSB0 "
            "/home/u/.config/seralto/com3).\n");
}

TEST(PortsReport, NothingFound) {
  EXPECT_EQ(PortsReport({}, "/home/u/.config/seralto"),
            "No serial devices found.\n"
            "No COM links in /home/u/.config/seralto (COMn without a link is /dev/ttyS(n-1)).\n"
            "To use a port, give its path (TarnwickCL /dev/ttyUSB0 status) or link a COM number "
            "to it (mkdir -p /home/u/.config/seralto && ln -s /dev/ttyUSB0 "
            "/home/u/.config/seralto/com3).\n");
}

TEST(ComPortsReport, ThePortsByTheirNamesThenHowToUseOne) {
  const std::vector<ListedPort> ports = {
      {Kind::kBuiltIn, "COM1", 1, "\\Device\\Serial0", true, true, "", "", false},
      {Kind::kUsb, "COM12", 12, "\\Device\\VCP0", true, true, "", "", false},
  };
  EXPECT_EQ(ComPortsReport(ports),
            "COM ports:\n"
            "  COM1 -> \\Device\\Serial0  built-in serial port  (you may open it)\n"
            "  COM12 -> \\Device\\VCP0  USB serial port  (you may open it)\n"
            "To use a port, give its name (TarnwickCL COM1 status).\n");
  EXPECT_EQ(ComPortsReport({}),
            "No COM ports found.\n"
            "To use a port, give its name (TarnwickCL COM3 status).\n");
}

}  // namespace
}  // namespace tarnwick::test
