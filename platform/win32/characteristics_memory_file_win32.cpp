// SPDX-License-Identifier: MIT
// characteristics_memory_file_win32.cpp - the memory's folder in the user's local application
// data (%LOCALAPPDATA%\tarnwick: per user and per machine, as a cache is).
#include "characteristics_memory_file.h"
#include "user_folders.h"

namespace tarnwick {

std::string CharacteristicsCacheFolder() {
  const std::string local = UserConfigFolder();  // %LOCALAPPDATA%
  return local.empty() ? std::string() : local + "\\tarnwick";
}

}  // namespace tarnwick
