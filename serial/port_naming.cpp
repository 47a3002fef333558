// SPDX-License-Identifier: MIT
// port_naming.cpp - the port word rule and the names of ports, the same on every platform;
// what a device path looks like and where a link leads are the system's
// (posix/port_naming_posix.cpp, win32/port_naming_win32.cpp).
#include "port_naming.h"

#include "ascii_case.h"
#include "device_map.h"

namespace tarnwick {

PortWordKind KindOfPortWord(std::string_view word) {
  if (!word.empty() && StartsDevicePath(word[0])) return PortWordKind::kDevicePath;
  if (word.size() <= 3) return PortWordKind::kNone;
  for (std::size_t i = 0; i < 3; ++i) {
    if (AsciiLower(static_cast<unsigned char>(word[i])) != "com"[i]) return PortWordKind::kNone;
  }
  return PortWordKind::kCom;
}

std::string PortWord(const PortAddress& address) {
  return address.IsPath() ? address.path : "COM" + std::to_string(address.com);
}

std::string PortDevicePath(const PortAddress& address) {
  if (address.IsPath()) return address.path;
  std::string path;
  return DevicePathForCom(address.com, &path) == 0 ? path : std::string();
}

PortNames NamesOfPort(const PortAddress& address) {
  PortNames names{PortWord(address), PortDevicePath(address), ""};
  const std::string target = LinkTarget(names.path);
  names.device = target.empty() ? names.path : target;
  return names;
}

std::string DescribeDevice(const std::string& path) {
  const std::string target = LinkTarget(path);
  return target.empty() ? path : path + " -> " + target;
}

std::string DescribePort(const PortAddress& address) {
  const std::string device = DescribeDevice(PortDevicePath(address));
  if (address.IsPath()) return device;
  return device.empty() ? PortWord(address) : PortWord(address) + " (" + device + ")";
}

}  // namespace tarnwick
