// SPDX-License-Identifier: MIT
// open_failure_posix.cpp - the parts of an open failure's line that POSIX systems word.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstring>

#include "device_map.h"
#include "open_failure_advice.h"
#include "port_naming.h"
#include "posix/terminal_in_use_posix.h"

namespace tarnwick {

// Every port word and path names a device here.
std::string UnnamedPortText(const PortAddress&) { return std::string(); }

std::string ErrnoValueText(int error) { return std::strerror(error); }

// The fix for a device this user may not open: join its group when the group may read and
// write it; otherwise the device's mode shuts out everybody but its owner.
std::string PermissionAdvice(const std::string& device) {
  struct stat info {};
  if (stat(device.c_str(), &info) != 0) return std::string();
  const std::string group = DeviceGroupName(device);
  const mode_t groupReadWrite = S_IRGRP | S_IWGRP;
  if ((info.st_mode & groupReadWrite) == groupReadWrite && !group.empty()) {
    return "; the device belongs to group " + group + ": join it with \"sudo usermod -aG " + group +
           " $USER\", then log out and in again";
  }
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  return std::string("; its mode ") + mode + " lets no group open it (group " + group + ")";
}

// Why a busy device is busy: a terminal in use is named with what uses it. The refusal's own
// reason comes first: the terminal's user may have ended since it was refused.
std::string BusyReason(const std::string& device) {
  struct stat info {};
  std::string user;
  if (stat(device.c_str(), &info) == 0 && S_ISCHR(info.st_mode)) {
    user = LastRefusal(major(info.st_rdev), minor(info.st_rdev));
  }
  if (user.empty()) user = TerminalInUseAt(device);
  if (user.empty()) return "; another program holds the port";
  return "; it is " + user +
         ", and a terminal in use is never opened (it would be reconfigured and written to)";
}

// A COM link left behind by a TarnwickSim that has ended: its pseudo-terminal may meanwhile
// be somebody's terminal.
std::string StaleLinkAdvice(const PortAddress& address, const std::string& device) {
  if (address.IsPath() || LinkTarget(device).empty() || !UnservedPseudoTerminal(device)) {
    return std::string();
  }
  return "; the COM link is stale (no TarnwickSim serves its pseudo-terminal): remove it with "
         "\"rm " +
         device + "\"";
}

}  // namespace tarnwick
