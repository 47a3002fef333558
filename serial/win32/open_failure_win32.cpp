// SPDX-License-Identifier: MIT
// open_failure_win32.cpp - the line that says why a COM port could not be opened, on Windows.
#include <cerrno>

#include "device_map.h"
#include "open_failure.h"
#include "port_naming.h"
#include "system_errors_win32.h"

namespace tarnwick {

std::string OpenFailureText(const PortAddress& address, int error, const std::string& listHint) {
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
    case ENODEV: text += "; " + listHint; break;
    case EIO:
    case ENXIO:
      text += "; no serial hardware answers there (a placeholder port?); " + listHint;
      break;
    case ENOTTY: text += "; it is no serial device"; break;
    default: break;
  }
  return text;
}

}  // namespace tarnwick
