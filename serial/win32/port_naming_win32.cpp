// SPDX-License-Identifier: MIT
// port_naming_win32.cpp - port words and device names as a Windows user sees them.
//
// A COM port's device path is \\.\COMn; the system's symbolic link behind the name leads to
// the kernel device that serves it (\Device\Serial0 for a built-in port, a driver's own name
// for a USB adapter), which QueryDosDevice tells. There are no groups of users for devices.
#include <windows.h>

#include <string_view>

#include "port_naming.h"
#include "win32/wide_text_win32.h"

namespace tarnwick {
namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";

// The DOS device name of a path in the \\.\ namespace ("COM3" for \\.\COM3); "" for others.
std::wstring DosDeviceName(const std::string& path) {
  if (path.size() <= kDevicePrefix.size() || path.compare(0, kDevicePrefix.size(), kDevicePrefix))
    return std::wstring();
  return WideFromUtf8(path.substr(kDevicePrefix.size()));
}

// The first target of a DOS device name; "" when the system knows no such device.
std::string DosDeviceTarget(const std::wstring& name) {
  if (name.empty()) return std::string();
  wchar_t target[1024];
  const DWORD length = QueryDosDeviceW(name.c_str(), target, 1024);
  if (length == 0) return std::string();
  return Utf8FromWide(target);  // the first of the NUL-separated targets
}

}  // namespace

// A word that starts like a path (/dev/ttyS0, \\.\COM3) is opened as given.
bool StartsDevicePath(char first) { return first == '/' || first == '\\'; }

std::string LinkTarget(const std::string& path) { return DosDeviceTarget(DosDeviceName(path)); }

bool DevicePresent(const std::string& path) {
  if (path.empty()) return false;
  const std::wstring name = DosDeviceName(path);
  if (!name.empty()) return !DosDeviceTarget(name).empty();
  return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string DeviceGroupName(const std::string& /*path*/) { return std::string(); }

// Windows names its serial devices itself: COM3 stays COM3 whatever the adapter behind it.
std::string StableDeviceName(const PortAddress& address, const std::string& /*byIdFolder*/) {
  return PortDevicePath(address);
}

}  // namespace tarnwick
