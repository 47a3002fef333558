// SPDX-License-Identifier: MIT
// characteristics_memory_file_posix.cpp - the memory's folder in the user's cache folder.
#include "characteristics_memory_file.h"

#include "user_folders.h"

namespace tarnwick {

std::string CharacteristicsCacheFolder() {
  std::string cache = AbsoluteEnvironmentPath("XDG_CACHE_HOME");
  if (cache.empty()) {
    const std::string home = UserHomeFolder();
    if (home.empty()) return "";
    cache = home + "/.cache";
  }
  return cache + "/tarnwick";
}

}  // namespace tarnwick
