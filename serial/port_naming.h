// SPDX-License-Identifier: MIT
// port_naming.h - what a port word stands for, in words a user can act on.
//
// Principles of operation
//   The programs name a port by a COM number (mapped to a device by device_map.h) or by a
//   device path. When something goes wrong, or before a long search starts, they tell the user
//   which device that is: the path the open goes to, the device a symbolic link ends at (COM
//   links and /dev/serial/by-id names are links), and whether it is there at all. Nothing here
//   opens a device.
//
// Index
//   PortWordKind, KindOfPortWord(word)   the port word rule: a COM word, a device path, neither
//   PortWord(address)          "COM3", or the path as given
//   PortDevicePath(address)    the path the open goes to; "" for a COM number that names none
//   LinkTarget(path)           the device a symbolic link ends at; "" for no link
//   DescribeDevice(path)       the path, plus " -> " and its link target
//   DescribePort(address)      "COM3 (<device>)", or the path with its link target
//   DevicePresent(path)        whether the path leads to an existing file
//   DeviceGroupName(path)      the name (or number) of the group the device belongs to
//   StableDeviceName(address)  the name the device keeps when the adapter is plugged in again
//   PortNames, NamesOfPort(address)   the port as a report names it: word, path, device
#pragma once

#include <string>
#include <string_view>

#include "port_backend.h"

namespace tarnwick {

// The port word rule of both programs: a device path is a word that begins with "/"; a COM
// word is "COM" in any letter case followed by at least one more character (the number,
// which the caller reads); anything else names no port.
enum class PortWordKind { kNone, kCom, kDevicePath };
PortWordKind KindOfPortWord(std::string_view word);
// Whether a word that begins with first names a device path: "/" everywhere, and on Windows
// also "\\" (\\.\COM3).
bool StartsDevicePath(char first);

std::string PortWord(const PortAddress& address);
std::string PortDevicePath(const PortAddress& address);
// A link that leads nowhere gives its own text.
std::string LinkTarget(const std::string& path);
std::string DescribeDevice(const std::string& path);
std::string DescribePort(const PortAddress& address);
bool DevicePresent(const std::string& path);
// "" when the path cannot be looked at.
std::string DeviceGroupName(const std::string& path);
// The /dev/serial/by-id name (in byIdFolder) of the device that address leads to (that name
// stays when a USB adapter is plugged into another socket), else that device's path; on
// Windows the COM port's device path. "" for a COM number that names no device.
std::string StableDeviceName(const PortAddress& address,
                             const std::string& byIdFolder = "/dev/serial/by-id");

// The port as the status document names it ("port" of TarnwickCL --json, and the settings file
// the dialog saves): the word (PortWord), the path the open goes to (PortDevicePath) and the
// device that path ends at (its link target, else the path itself).
struct PortNames {
  std::string word;
  std::string path;
  std::string device;
};
PortNames NamesOfPort(const PortAddress& address);

}  // namespace tarnwick
