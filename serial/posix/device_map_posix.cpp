// SPDX-License-Identifier: MIT
// device_map_posix.cpp - COM numbers to device paths.
#include "device_map.h"

#include <sys/stat.h>

#include <cerrno>

#include "user_folders.h"

namespace tarnwick {

std::string ComLinkFolder() {
  const std::string config = UserConfigFolder();
  // Empty when no user config folder is known, which skips the link lookup below.
  return config.empty() ? std::string() : config + "/seralto";
}

// A comN link wins when anything exists under that name; lstat makes a dangling link count too.
// Otherwise COM n falls back to /dev/ttyS(n-1), so COM1 becomes /dev/ttyS0.
int DevicePathForCom(int com, std::string* path) {
  if (com < 1 || com > kMaxComNumber) return ENOENT;
  const std::string folder = ComLinkFolder();
  if (!folder.empty()) {
    const std::string link = folder + "/com" + std::to_string(com);
    struct stat info {};
    if (lstat(link.c_str(), &info) == 0) {
      *path = link;
      return 0;
    }
  }
  *path = "/dev/ttyS" + std::to_string(com - 1);
  return 0;
}

}  // namespace tarnwick
