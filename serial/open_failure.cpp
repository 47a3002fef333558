// SPDX-License-Identifier: MIT
// open_failure.cpp - the line that says why a port could not be opened.
#include "open_failure.h"

#include <cerrno>

#include "device_map.h"
#include "open_failure_advice.h"
#include "port_naming.h"

namespace tarnwick {

// The line is built in a fixed order. A line the platform words whole comes first. A COM number
// that names no device gets the range text. Anything else gets the port, the errno text and the
// advice for that errno.
std::string OpenFailureText(const PortAddress& address, int error, const std::string& listHint) {
  if (std::string unnamed = UnnamedPortText(address); !unnamed.empty()) return unnamed;
  const std::string device = PortDevicePath(address);
  // On POSIX this is empty only for a COM number outside 1 to kMaxComNumber, such as COM0. The
  // errno value is then not shown.
  if (device.empty()) {
    return PortWord(address) + ": no such port (COM numbers run from 1 to " +
           std::to_string(kMaxComNumber) + ")";
  }
  std::string text = DescribePort(address) + ": " + ErrnoValueText(error);
  switch (error) {
    case EACCES:
    case EPERM: text += PermissionAdvice(device); break;
    case EBUSY: text += BusyReason(device); break;
    case ENOENT:
    case ENODEV: text += "; " + listHint; break;
    case EIO:
    case ENXIO:
      text += "; no serial hardware answers there (a placeholder port?); " + listHint;
      break;
    case ENOTTY: text += "; it is no serial device"; break;
    default: break;
  }
  // Stale-link advice follows every case, default included. It is empty unless a COM number leads
  // to a link that ends at a pseudo-terminal that no TarnwickSim serves.
  return text + StaleLinkAdvice(address, device);
}

}  // namespace tarnwick
