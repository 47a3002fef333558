// SPDX-License-Identifier: MIT
#include "documents_folder.h"

#include "file_store.h"
#include "status_codes.h"
#include "user_folders.h"

namespace {

// A longer file is no user-dirs.dirs and is ignored.
constexpr std::size_t kUserDirsMax = 65536;

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Drops trailing slashes (but keeps a lone "/").
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

// Every entry is read and each absolute value overwrites found, so the last usable entry wins and
// a later unusable one leaves an earlier result standing.
std::string ParseUserDirsDocuments(const std::string& text, const std::string& home) {
  std::string found;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // A trailing carriage return is dropped so that a file with CRLF line ends parses like one
    // with bare line feeds.
    if (!line.empty() && line.back() == '\r') line.pop_back();

    std::size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line[p] == '#') continue;
    static const std::string kKey = "XDG_DOCUMENTS_DIR";
    if (line.compare(p, kKey.size(), kKey) != 0) continue;
    p = line.find_first_not_of(" \t", p + kKey.size());
    // Blanks may stand around the "=", but a longer name such as XDG_DOCUMENTS_DIRX fails here
    // because its next non-blank character is no "=".
    if (p == std::string::npos || line[p] != '=') continue;
    p = line.find_first_not_of(" \t", p + 1);
    if (p == std::string::npos || line[p] != '"') continue;
    std::size_t close = line.find('"', p + 1);
    if (close == std::string::npos) continue;
    std::string value = line.substr(p + 1, close - p - 1);

    for (const char* variable : {"${HOME}", "$HOME"}) {
      std::string name(variable);
      // The variable must make up the whole value or be followed by "/": "$HOME/Docs" with home
      // "/home/a" gives "/home/a/Docs", while "$HOMEX/Docs" is left as it is and then dropped for
      // not being absolute.
      if (value.compare(0, name.size(), name) == 0 &&
          (value.size() == name.size() || value[name.size()] == '/')) {
        if (home.empty()) {
          // With no home the value is emptied, and an empty value fails IsAbsolute, so the entry
          // is ignored.
          value.clear();
        } else {
          value = home + value.substr(name.size());
        }
        break;
      }
    }
    if (IsAbsolute(value)) found = value;
  }
  return found;
}

int32_t DocumentsFolder(std::string* path) {
  const std::string home = tarnwick::UserHomeFolder();
  // A system that keeps a Documents folder of its own names it; else the XDG rules apply.
  std::string folder = tarnwick::SystemDocumentsFolder();
  if (folder.empty()) folder = tarnwick::AbsoluteEnvironmentPath("XDG_DOCUMENTS_DIR");

  if (folder.empty()) {
    const std::string config = tarnwick::UserConfigFolder();
    std::string text;
    if (!config.empty() &&
        tarnwick::ReadSmallFile(config + "/user-dirs.dirs", kUserDirsMax, &text)) {
      folder = ParseUserDirsDocuments(text, home);
    }
  }
  if (folder.empty()) {
    // A relative or empty home cannot anchor the default, so the lookup fails instead of creating
    // a folder relative to the working directory.
    if (!IsAbsolute(home)) return STORE_NO_FOLDER;
    folder = WithoutTrailingSlash(home) + "/Documents";
  }
  // Trailing slashes are trimmed whatever the source, so "/home/a/Docs/" from the environment is
  // handed back as "/home/a/Docs".
  folder = WithoutTrailingSlash(folder);
  if (!tarnwick::MakeFolders(folder)) return STORE_NO_FOLDER;
  *path = folder;
  return LINK_OK;
}
