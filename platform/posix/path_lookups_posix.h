// SPDX-License-Identifier: MIT
// path_lookups_posix.h - looking paths up in the file system: where a path leads through its
// links, and what a folder holds.
//
// Index
//   RealPath(path)          path resolved through every link; "" when some part of it is missing
//   FolderEntries(folder)   the entry names of a folder without "." and ".."; none when it
//                           cannot be read
#pragma once

#include <dirent.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tarnwick {

inline std::string RealPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result = resolved;
  std::free(resolved);
  return result;
}

inline std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

}  // namespace tarnwick
