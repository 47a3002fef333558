// SPDX-License-Identifier: MIT
// device_map_win32.cpp - COM numbers on Windows: COMn is the system's own \\.\COMn.
//
// Windows names its serial ports itself, so there is no folder of COM links: the COM number a
// user types is the port's name.
#include <cerrno>

#include "device_map.h"

namespace tarnwick {

std::string ComLinkFolder() { return std::string(); }

int DevicePathForCom(int com, std::string* path) {
  if (com < 1 || com > kMaxComNumber) return ENOENT;
  *path = "\\\\.\\COM" + std::to_string(com);
  return 0;
}

}  // namespace tarnwick
