// SPDX-License-Identifier: MIT
// port_naming.cpp - port words, device paths and link targets as the user sees them.
#include "port_naming.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "ascii_case.h"
#include "device_map.h"

namespace tarnwick {
namespace {

// The text of a symbolic link, or "" when path is none.
std::string LinkText(const std::string& path) {
  // readlink does not end the text with a NUL, and a result that fills the whole buffer may be cut
  // short, so that case gives "" just as an error or an empty text does.
  std::vector<char> buffer(PATH_MAX);
  const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return std::string();
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace

PortWordKind KindOfPortWord(std::string_view word) {
  if (!word.empty() && word[0] == '/') return PortWordKind::kDevicePath;
  // Three characters or fewer, "COM" itself included, name no port; a word starting with "/" is a
  // device path before length matters.
  if (word.size() <= 3) return PortWordKind::kNone;
  for (std::size_t i = 0; i < 3; ++i) {
    // Only the first three letters are compared, case-insensitively; what follows them is not
    // examined here.
    if (AsciiLower(static_cast<unsigned char>(word[i])) != "com"[i]) return PortWordKind::kNone;
  }
  return PortWordKind::kCom;
}

std::string PortWord(const PortAddress& address) {
  return address.IsPath() ? address.path : "COM" + std::to_string(address.com);
}

std::string PortDevicePath(const PortAddress& address) {
  if (address.IsPath()) return address.path;
  std::string path;
  // A COM number that DevicePathForCom refuses (below 1 or above kMaxComNumber) gives "".
  return DevicePathForCom(address.com, &path) == 0 ? path : std::string();
}

std::string LinkTarget(const std::string& path) {
  struct stat info {};
  // Only a symbolic link has a target; an empty path, a missing file or a plain device file gives
  // "".
  if (path.empty() || lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return "";
  // Where the chain of links ends.
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    std::string target = resolved;
    std::free(resolved);
    return target;
  }
  // realpath fails when the chain of links dangles; the link's own text is shown then.
  return LinkText(path);
}

std::string DescribeDevice(const std::string& path) {
  const std::string target = LinkTarget(path);
  // For example "/home/u/.config/seralto/com3 -> /dev/ttyUSB0", or the bare path when it is no
  // link.
  return target.empty() ? path : path + " -> " + target;
}

std::string DescribePort(const PortAddress& address) {
  const std::string device = DescribeDevice(PortDevicePath(address));
  if (address.IsPath()) return device;
  // For example "COM1 (/dev/ttyS0)"; the COM word alone only when no device path was found.
  return device.empty() ? PortWord(address) : PortWord(address) + " (" + device + ")";
}

bool DevicePresent(const std::string& path) {
  struct stat info {};
  // stat follows links, so a dangling link counts as absent.
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

std::string DeviceGroupName(const std::string& path) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return std::string();
  // When sysconf gives no size, or one above 64 KiB, a 16 KiB buffer is used instead.
  long size = sysconf(_SC_GETGR_R_SIZE_MAX);
  if (size <= 0 || size > 65536) size = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->gr_name != nullptr) {
    return found->gr_name;
  }
  // With no group entry for the id, the number itself is given as text.
  return std::to_string(info.st_gid);
}

}  // namespace tarnwick
