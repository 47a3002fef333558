// SPDX-License-Identifier: MIT
// open_failure_win32.cpp - the line that says why a COM port could not be opened, on Windows.
#include <cerrno>

#include "device_map.h"
#include "open_failure.h"
#include "port_naming.h"
#include "system_errors_win32.h"

namespace tarnwick {
namespace {

constexpr char kListHint[] = "the serial ports of this machine are listed by TarnwickCL --ports";

}  // namespace

std::string OpenFailureText(const PortAddress& address, int error) {
  if (address.IsPath()) {
    return address.path + ": no such port (on Windows a port is named COM1, COM2, ...)";
  }
  const std::string device = PortDevicePath(address);
  if (device.empty()) {
    return PortWord(address) + ": no such port (COM numbers run from 1 to " +
           std::to_string(kMaxComNumber) + ")";
  }
  std::string text = DescribePort(address) + ": " + ErrnoText(error);
  switch (error) {
    case EACCES:
    case EPERM: text += "; this user may not open it"; break;
    case EBUSY: text += "; another program holds the port"; break;
    case ENOENT:
    case ENODEV: text += std::string("; ") + kListHint; break;
    case EIO:
    case ENXIO:
      text += std::string("; no serial hardware answers there (a placeholder port?); ") + kListHint;
      break;
    case ENOTTY: text += "; it is no serial device"; break;
    default: break;
  }
  return text;
}

}  // namespace tarnwick
