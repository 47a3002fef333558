// SPDX-License-Identifier: MIT
// file_contents.h - a file's bytes read or written whole by a test, on every system.
//
//   WriteFileContents(folder / "characteristics", "# tarnwick characteristics 1\n");
//   EXPECT_EQ(FileContents(folder / "characteristics"), "...");
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tarnwick::test {

// The bytes of the file; "" when it cannot be read.
inline std::string FileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the file hold exactly text (made, or emptied first).
inline void WriteFileContents(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace tarnwick::test
