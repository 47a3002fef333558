// SPDX-License-Identifier: MIT
// system_console_posix.cpp - the console's devices from /sys/class/tty.
#include "posix/system_console_posix.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

namespace tarnwick {
namespace {

constexpr std::size_t kFileMax = 1024;  // an "active" or "dev" file is a line
constexpr std::size_t kNamesMax = 32;   // names followed along the chain, at most

// Reads at most kFileMax bytes. A missing or unreadable file gives an empty string, which parses
// to no names and no numbers.
std::string ReadLineFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::string();
  std::string text(kFileMax, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

// Accepts only 1 to 9 decimal digits, so the value stays below 10^9 and cannot overflow an
// unsigned. A sign, blank or line end makes it fail.
bool Number(std::string_view text, unsigned* value) {
  if (text.empty() || text.size() > 9) return false;
  unsigned result = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    result = result * 10 + static_cast<unsigned>(c - '0');
  }
  *value = result;
  return true;
}

}  // namespace

// Splits on space, tab and newline. For example, "tty0 ../x ttyS0\n" gives tty0 and ttyS0.
std::vector<std::string> ParseConsoleNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t\n", at);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find_first_of(" \t\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view name = text.substr(start, end - start);
    bool safe = name != "." && name != "..";
    for (char c : name) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (c == '/' || u < 0x20 || u >= 0x7f) safe = false;
    }
    if (safe) names.emplace_back(name);
    at = end;
  }
  return names;
}

bool ParseDeviceNumbers(std::string_view text, unsigned* major, unsigned* minor) {
  // Only one trailing newline is removed: "4:64\n" gives 4 and 64, while "4:64 " and "4:" fail.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  return Number(text.substr(0, colon), major) && Number(text.substr(colon + 1), minor);
}

bool IsSystemConsole(const std::string& sys, unsigned major, unsigned minor) {
  if ((major == 5 && minor == 1) || (major == 4 && minor == 0)) return true;
  const std::string ttyFolder = sys + "/class/tty/";
  std::vector<std::string> pending = ParseConsoleNames(ReadLineFile(ttyFolder + "console/active"));
  std::set<std::string> seen;
  // Depth-first over a stack. seen skips a name met again, so a cycle such as tty0 naming itself
  // ends. kNamesMax bounds the walk at 32 distinct names.
  while (!pending.empty() && seen.size() < kNamesMax) {
    const std::string name = pending.back();
    pending.pop_back();
    if (!seen.insert(name).second) continue;
    unsigned nameMajor = 0;
    unsigned nameMinor = 0;
    // A name matches when its dev file parses to the same numbers. Otherwise its own active file,
    // if there is one, extends the chain.
    if (ParseDeviceNumbers(ReadLineFile(ttyFolder + name + "/dev"), &nameMajor, &nameMinor) &&
        nameMajor == major && nameMinor == minor) {
      return true;
    }
    const std::vector<std::string> next =
        ParseConsoleNames(ReadLineFile(ttyFolder + name + "/active"));
    pending.insert(pending.end(), next.begin(), next.end());
  }
  return false;
}

}  // namespace tarnwick
