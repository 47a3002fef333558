// SPDX-License-Identifier: MIT
// documents_folder_win32.cpp - the known Documents folder, and folders made one level at a time.
#include "win32/documents_folder_win32.h"

#include <shlobj.h>
#include <windows.h>

#include <cerrno>

#include "win32/system_errors_win32.h"
#include "win32/wide_text_win32.h"

namespace tarnwick {

int WindowsDocumentsFolder(std::string* path) {
  wchar_t* folder = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &folder);
  std::string found;
  if (SUCCEEDED(result) && folder != nullptr) found = Utf8FromWide(folder);
  CoTaskMemFree(folder);
  if (found.empty()) return ENOENT;
  *path = found;
  return 0;
}

int CreateFolderTree(const std::string& path) {
  if (path.empty()) return ENOENT;
  const std::wstring wide = WideFromUtf8(path);
  // Every prefix that ends before a separator, then the whole path; a drive ("C:") or a share
  // root exists or cannot be made, so a failure there only counts when the last step fails.
  for (std::size_t i = 1; i <= wide.size(); ++i) {
    if (i < wide.size() && wide[i] != L'\\' && wide[i] != L'/') continue;
    const std::wstring prefix = wide.substr(0, i);
    if (CreateDirectoryW(prefix.c_str(), nullptr)) continue;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS) {
      const DWORD attributes = GetFileAttributesW(prefix.c_str());
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ENOTDIR;
      continue;
    }
    if (i == wide.size()) return ErrnoFromSystemError(code);
  }
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ENOENT;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ENOTDIR;
}

}  // namespace tarnwick
