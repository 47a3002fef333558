// SPDX-License-Identifier: MIT
// port_list.h - the serial devices of this machine and the COM links that are set.
//
// Principles of operation
//   ListSerialPorts reads /dev and sysfs (their places are parameters, so tests hand it a fake
//   tree) and returns, in this order:
//   - every /dev/serial/by-id name with the device it points to: names that stay the same when
//     a USB adapter is plugged in again, unlike ttyUSB numbers;
//   - the built-in UARTs that exist: a /dev/ttyS* node counts only when the kernel found a UART
//     behind it (see the source for how that is read);
//   - the USB and modem-class serial devices that exist (/dev/ttyUSB*, /dev/ttyACM*);
//   - the comN links in the COM link folder (device_map.h) and where they point, also a link
//     to a device that is missing.
//   For each it tells whether it is there, whether this user may open it for reading and
//   writing, and whether it is a terminal in use (posix/terminal_in_use_posix.h: the system
//   console or somebody's terminal), which the programs refuse to open. A COM link is stale when
//   its device is missing or is a pseudo-terminal that no running TarnwickSim serves. Within each
//   group names sort by their number (ttyS2 before ttyS10).
//
// Index
//   PortListRoots                 where /dev, /sys and the COM link folder are
//   ListedPort                    one entry of the list
//   ListSerialPorts(roots)        the list
//   ComPortsAreLinks()            whether COMn is a link the user makes (Linux), not a name
//                                 the system gives the port itself (Windows)
#pragma once

#include <string>
#include <vector>

namespace tarnwick {

struct PortListRoots {
  std::string dev = "/dev";
  std::string sys = "/sys";
  std::string proc = "/proc";
  std::string comLinks;  // the folder of the comN links; "" for none
};

struct ListedPort {
  enum class Kind { kById, kBuiltIn, kUsb, kComLink };
  Kind kind = Kind::kBuiltIn;
  std::string path;      // what the user types (for kComLink the link itself)
  int com = 0;           // kComLink: its COM number
  std::string target;    // links: the device it ends at, or its own text when that is missing
  bool present = false;  // the path leads to an existing device
  bool mayOpen = false;  // this user may open it for reading and writing
  std::string group;     // the device's group, when present
  std::string inUse;   // why it is not offered: a terminal in use (terminal_in_use_posix.h), or ""
  bool stale = false;  // kComLink: its device is missing or a pseudo-terminal nobody serves
};

std::vector<ListedPort> ListSerialPorts(const PortListRoots& roots);

bool ComPortsAreLinks();

}  // namespace tarnwick
