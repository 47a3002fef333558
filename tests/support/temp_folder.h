// SPDX-License-Identifier: MIT
// temp_folder.h - a private folder under /tmp (on Windows under the temporary folder) for one
// test, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace tarnwick::test {

class TempFolder {
 public:
  // Makes /tmp/tarnwick-<name>-XXXXXX (on Windows tarnwick-<name>-<number> in the temporary
  // folder); Path() is empty when that failed.
  explicit TempFolder(const std::string& name) {
#ifdef _WIN32
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100 && !error && path_.empty(); ++attempt) {
      const std::filesystem::path folder =
          base / ("tarnwick-" + name + "-" + std::to_string(now + attempt));
      if (std::filesystem::create_directory(folder, error)) path_ = folder;
    }
#else
    std::string pattern = "/tmp/tarnwick-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
#endif
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string string() const { return path_.string(); }
  template <typename Part>
  friend std::filesystem::path operator/(const TempFolder& folder, const Part& part) {
    return folder.path_ / part;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tarnwick::test
