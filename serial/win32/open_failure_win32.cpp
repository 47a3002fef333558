// SPDX-License-Identifier: MIT
// open_failure_win32.cpp - the parts of an open failure's line that Windows words.
#include "open_failure_advice.h"
#include "win32/system_errors_win32.h"

namespace tarnwick {

// A port is named COM1, COM2, ...: a path names no port here.
std::string UnnamedPortText(const PortAddress& address) {
  if (!address.IsPath()) return std::string();
  return address.path + ": no such port (on Windows a port is named COM1, COM2, ...)";
}

std::string ErrnoValueText(int error) { return ErrnoText(error); }

std::string PermissionAdvice(const std::string&) { return "; this user may not open it"; }

std::string BusyReason(const std::string&) { return "; another program holds the port"; }

// COM links are the simulator's on Linux; Windows has none.
std::string StaleLinkAdvice(const PortAddress&, const std::string&) { return std::string(); }

}  // namespace tarnwick
