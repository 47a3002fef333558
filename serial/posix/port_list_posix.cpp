// SPDX-License-Identifier: MIT
// port_list_posix.cpp - serial devices from /dev and sysfs, and the COM links.
#include "port_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "device_map.h"
#include "port_naming.h"
#include "posix/path_lookups_posix.h"
#include "posix/terminal_in_use_posix.h"

namespace tarnwick {
namespace {

// The number that ends name after prefix (ttyS12 -> 12); -1 when the rest is no number.
long NumberAfter(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  const std::string digits = name.substr(prefix.size());
  if (digits.size() > 9) return -1;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  return std::strtol(digits.c_str(), nullptr, 10);
}

// The names of folder that are prefix followed by a number, in the order of the number.
std::vector<std::string> NumberedEntries(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const std::string& name : FolderEntries(folder)) {
    if (NumberAfter(name, prefix) >= 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    const long numberA = NumberAfter(a, prefix);
    const long numberB = NumberAfter(b, prefix);
    return numberA != numberB ? numberA < numberB : a < b;
  });
  return names;
}

// Whether the kernel found a UART behind /dev/<name>. The 8250 driver creates ttyS nodes for
// every port it might have (often 4 or 32) and reports in sysfs what it found: the attribute
// class/tty/<name>/type holds the UART type, 0 (unknown) when nothing answered at the port's
// address. Such placeholder nodes fail with an input/output error when opened. A driver that
// has no type attribute counts when its tty has a hardware device in sysfs.
bool HasUartHardware(const std::string& sys, const std::string& name) {
  const std::string tty = sys + "/class/tty/" + name;
  std::ifstream typeFile(tty + "/type");
  if (typeFile) {
    long type = 0;
    return static_cast<bool>(typeFile >> type) && type != 0;
  }
  struct stat info {};
  return stat((tty + "/device").c_str(), &info) == 0;
}

ListedPort Entry(ListedPort::Kind kind, const std::string& path, const PortListRoots& roots) {
  ListedPort port;
  port.kind = kind;
  port.path = path;
  port.present = DevicePresent(path);
  port.mayOpen = port.present && access(path.c_str(), R_OK | W_OK) == 0;
  if (port.present) port.group = DeviceGroupName(path);
  port.target = LinkTarget(path);
  TerminalRoots terminals;
  terminals.proc = roots.proc;
  terminals.sys = roots.sys;
  if (port.present) port.inUse = TerminalInUseAt(path, terminals);
  if (kind == ListedPort::Kind::kComLink) {
    port.stale = !port.present || UnservedPseudoTerminal(path, terminals);
  }
  return port;
}

}  // namespace

std::vector<ListedPort> ListSerialPorts(const PortListRoots& roots) {
  std::vector<ListedPort> ports;
  const std::string byId = roots.dev + "/serial/by-id";
  std::vector<std::string> names = FolderEntries(byId);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    ports.push_back(Entry(ListedPort::Kind::kById, byId + "/" + name, roots));
  }
  for (const std::string& name : NumberedEntries(roots.dev, "ttyS")) {
    if (HasUartHardware(roots.sys, name)) {
      ports.push_back(Entry(ListedPort::Kind::kBuiltIn, roots.dev + "/" + name, roots));
    }
  }
  for (const char* prefix : {"ttyUSB", "ttyACM"}) {
    for (const std::string& name : NumberedEntries(roots.dev, prefix)) {
      ports.push_back(Entry(ListedPort::Kind::kUsb, roots.dev + "/" + name, roots));
    }
  }
  if (!roots.comLinks.empty()) {
    for (const std::string& name : NumberedEntries(roots.comLinks, "com")) {
      const long com = NumberAfter(name, "com");
      // Only com<n> with n as written by device_map.h is reached by a COM number.
      if (com < 1 || com > kMaxComNumber || name != "com" + std::to_string(com)) continue;
      ListedPort port = Entry(ListedPort::Kind::kComLink, roots.comLinks + "/" + name, roots);
      port.com = static_cast<int>(com);
      ports.push_back(port);
    }
  }
  return ports;
}

// COMn reaches a device through a comN link in the COM link folder (device_map.h).
bool ComPortsAreLinks() { return true; }

}  // namespace tarnwick
