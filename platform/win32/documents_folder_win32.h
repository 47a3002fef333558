// SPDX-License-Identifier: MIT
// documents_folder_win32.h - the user's Documents folder on Windows, and making folders.
//
// The Documents folder is the known folder FOLDERID_Documents, wherever the user or an
// administrator has moved it (OneDrive, a network share); it is created when it does not exist
// yet. MultiPair.ini lives there.
//
// Index
//   WindowsDocumentsFolder(&path)   0 and the folder in UTF-8, or an errno value
//   CreateFolderTree(path)          makes path and every missing folder above it: 0 or errno
#pragma once

#include <string>

namespace tarnwick {

int WindowsDocumentsFolder(std::string* path);
int CreateFolderTree(const std::string& path);

}  // namespace tarnwick
