// SPDX-License-Identifier: MIT
// user_folders_win32.cpp - the user's folders on Windows.
//
// Home is %USERPROFILE%; the configuration folder (where the programs keep what they remember
// between runs) is %LOCALAPPDATA%, the per-user, per-machine application data. Either comes
// from the known-folder database when its variable is unset or not an absolute path. The
// Documents folder is the known folder FOLDERID_Documents (documents_folder_win32.h).
#include <shlobj.h>
#include <windows.h>

#include "user_folders.h"
#include "win32/documents_folder_win32.h"
#include "win32/wide_text_win32.h"

namespace tarnwick {
namespace {

// C:\... or C:/..., or a network path \\server\share.
bool IsAbsolute(const std::string& path) {
  if (path.size() >= 3 &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
      path[1] == ':' && (path[2] == '\\' || path[2] == '/')) {
    return true;
  }
  return path.size() >= 3 && (path[0] == '\\' || path[0] == '/') && path[1] == path[0];
}

std::string KnownFolder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  std::string folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path != nullptr) {
    folder = Utf8FromWide(path);
  }
  CoTaskMemFree(path);
  return IsAbsolute(folder) ? folder : std::string();
}

}  // namespace

std::string AbsoluteEnvironmentPath(const char* name) {
  if (name == nullptr) return std::string();
  const std::wstring wideName = WideFromUtf8(name);
  const DWORD needed = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (needed == 0) return std::string();
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
  if (length == 0 || length >= needed) return std::string();
  value.resize(length);
  const std::string path = Utf8FromWide(value);
  return IsAbsolute(path) ? path : std::string();
}

std::string UserHomeFolder() {
  const std::string home = AbsoluteEnvironmentPath("USERPROFILE");
  return home.empty() ? KnownFolder(FOLDERID_Profile) : home;
}

std::string UserConfigFolder() {
  const std::string local = AbsoluteEnvironmentPath("LOCALAPPDATA");
  return local.empty() ? KnownFolder(FOLDERID_LocalAppData) : local;
}

// What a program keeps for itself between runs is local to the machine on Windows: the cache
// is the same folder as the configuration.
std::string UserCacheFolder() { return UserConfigFolder(); }

std::string PathInFolder(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

std::string SystemDocumentsFolder() {
  std::string folder;
  return WindowsDocumentsFolder(&folder) == 0 && IsAbsolute(folder) ? folder : std::string();
}

}  // namespace tarnwick
