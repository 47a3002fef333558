// SPDX-License-Identifier: MIT
// open_failure_advice.h - the parts of an open failure's line that each system words itself.
//
// OpenFailureText (open_failure.cpp) builds the line the same way everywhere; the backends
// (posix/open_failure_posix.cpp, win32/open_failure_win32.cpp) supply what only they know.
// Each advice text starts with "; " and is empty when there is nothing to add.
//
// Index
//   UnnamedPortText(address)          the whole line for a port the system cannot name (a path
//                                     on Windows), else empty
//   ErrnoValueText(error)             the system's text for a positive errno value
//   PermissionAdvice(device)          the fix for a device this user may not open
//   BusyReason(device)                why a busy device is busy
//   StaleLinkAdvice(address, device)  the fix for a COM link that no simulator serves any more
#pragma once

#include <string>

#include "port_backend.h"

namespace tarnwick {

std::string UnnamedPortText(const PortAddress& address);
std::string ErrnoValueText(int error);
std::string PermissionAdvice(const std::string& device);
std::string BusyReason(const std::string& device);
std::string StaleLinkAdvice(const PortAddress& address, const std::string& device);

}  // namespace tarnwick
