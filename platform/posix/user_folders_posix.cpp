// SPDX-License-Identifier: MIT
// user_folders_posix.cpp - the home, configuration and cache folders, from the environment or
// passwd.
#include "user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tarnwick {
namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string PasswordDatabaseHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0 || size > 65536) size = 16384;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      IsAbsolute(found->pw_dir)) {
    return found->pw_dir;
  }
  return std::string();
}

// The base directory that variable names when it is an absolute path (a relative one is
// ignored, as the base-directory convention asks), else the folder fallback in the home folder.
std::string BaseDirectory(const char* variable, const char* fallback) {
  std::string folder = AbsoluteEnvironmentPath(variable);
  if (!folder.empty()) return folder;
  const std::string home = UserHomeFolder();
  if (home.empty()) return std::string();
  // "/" as home gives "/.config", not "//.config".
  return (home.back() == '/' ? home : home + "/") + fallback;
}

}  // namespace

std::string AbsoluteEnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  return IsAbsolute(value) ? std::string(value) : std::string();
}

std::string UserHomeFolder() {
  std::string home = AbsoluteEnvironmentPath("HOME");
  return home.empty() ? PasswordDatabaseHome() : home;
}

std::string UserConfigFolder() { return BaseDirectory("XDG_CONFIG_HOME", ".config"); }

std::string UserCacheFolder() { return BaseDirectory("XDG_CACHE_HOME", ".cache"); }

std::string PathInFolder(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

// Linux keeps no Documents folder of its own: the XDG user-dirs rules name it.
std::string SystemDocumentsFolder() { return std::string(); }

}  // namespace tarnwick
