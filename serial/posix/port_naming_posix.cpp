// SPDX-License-Identifier: MIT
// port_naming_posix.cpp - port words, device paths and link targets as the user sees them.
#include "port_naming.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "posix/path_lookups_posix.h"

namespace tarnwick {
namespace {

// The text of a symbolic link, or "" when path is none.
std::string LinkText(const std::string& path) {
  std::vector<char> buffer(PATH_MAX);
  const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return std::string();
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace

bool StartsDevicePath(char first) { return first == '/'; }

std::string LinkTarget(const std::string& path) {
  struct stat info {};
  if (path.empty() || lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return "";
  // Where the chain of links ends.
  std::string target = RealPath(path);
  return target.empty() ? LinkText(path) : target;
}

bool DevicePresent(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

std::string DeviceGroupName(const std::string& path) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return std::string();
  long size = sysconf(_SC_GETGR_R_SIZE_MAX);
  if (size <= 0 || size > 65536) size = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->gr_name != nullptr) {
    return found->gr_name;
  }
  return std::to_string(info.st_gid);
}

std::string StableDeviceName(const PortAddress& address, const std::string& byIdFolder) {
  const std::string path = PortDevicePath(address);
  if (path.empty()) return "";
  const std::string resolved = RealPath(path);
  const std::string device = resolved.empty() ? path : resolved;
  // The first of its names in order, so that the key stays the same however the folder lists.
  std::vector<std::string> names = FolderEntries(byIdFolder);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (RealPath(byIdFolder + "/" + name) == device) return byIdFolder + "/" + name;
  }
  return device;
}

}  // namespace tarnwick
