// SPDX-License-Identifier: MIT
// characteristics_memory_file_win32.cpp - the characteristics memory on Windows: not kept yet.
//
// The memory's folder is %LOCALAPPDATA%\tarnwick and a device is known by its COM name, but
// the file itself is not written on Windows yet: Load finds nothing, Store keeps nothing and
// Erase has nothing to remove. The search works without it (it only tries its usual order),
// which is what the memory promises for every failure.
#include "characteristics_memory_file.h"
#include "user_folders.h"

namespace tarnwick {

std::string CharacteristicsCacheFolder() {
  const std::string local = UserConfigFolder();  // %LOCALAPPDATA%
  return local.empty() ? std::string() : local + "\\tarnwick";
}

std::optional<std::string> CharacteristicsFile::Load(const std::string& /*key*/) const {
  return std::nullopt;
}

bool CharacteristicsFile::Store(const std::string& /*key*/, const std::string& /*text*/) const {
  return false;
}

bool CharacteristicsFile::Erase(const std::string& /*key*/) const { return true; }

}  // namespace tarnwick
