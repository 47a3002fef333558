// SPDX-License-Identifier: MIT
// file_store_win32.cpp - locked reads, atomic replacement, folders held open and folder
// creation on Windows.
//
// The locks are whole-file byte-range locks (file_handle_win32.h), taken without waiting and
// waited for through the caller's LockWait, as flock is on Linux. Windows does not replace a
// file that is open, so the writer holds its exclusive lock on the old file while it writes and
// flushes the new one, then lets go of the old file and moves the new one over it in one step
// (MoveFileExW, written through to the disk: no folder flush is needed). A reader that has the
// old file open at that moment makes the move fail as busy; the writer waits for it through the
// LockWait like for a lock. A reader therefore never finds a file replaced under it.
//
// A folder held open (StoreFolder) is a handle on the folder, which the Win32 calls do not take
// in place of a path: the files inside are reached by the folder's path and the name. OpenOwn
// opens it without delete sharing, so that nobody can rename, remove or replace the folder while
// it is held and the path keeps leading to the folder checked, and never through a symbolic
// link or a junction; its owner and access list must leave it to the user
// (folder_safety_win32.h).
//
// Symbolic links of MultiPair.ini and permission bits are Linux matters: a Windows file takes
// its permissions from its folder.
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "file_store.h"
#include "win32/documents_folder_win32.h"
#include "win32/file_handle_win32.h"
#include "win32/folder_safety_win32.h"
#include "win32/wide_text_win32.h"

namespace tarnwick {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr unsigned kWriteChunk = 65536;

void SetReason(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text;
}

void SetErrno(std::string* reason, int error) {
  if (reason != nullptr) *reason = std::strerror(error);
}

HANDLE NativeHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// Takes the lock, waiting through wait while another handle holds a conflicting one; false
// when it stays held, locking fails otherwise, or the wait gives up.
bool Lock(FileHandle* file, bool exclusive, const LockWait& wait, std::string* reason) {
  bool failed = false;
  auto taken = [&] {
    const FileHandle::Lock result = file->TryLock(exclusive);
    failed = result == FileHandle::Lock::kFailed;
    return result != FileHandle::Lock::kHeld;
  };
  if ((taken() || (wait && wait(taken))) && !failed) return true;
  SetReason(reason, failed ? "the file cannot be locked" : "another program holds it locked");
  return false;
}

std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return ".";
  return path.substr(0, separator == 0 ? 1 : separator);
}

std::string BaseName(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// A new temporary file in folder named after stem, locked, as a descriptor that owns its
// handle; -1 on failure.
int CreateTemporary(const StoreFolder& folder, const std::string& stem, std::string* temporary) {
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 10; ++attempt) {
    *temporary = "." + stem + "." + std::to_string(GetCurrentProcessId()) + "." +
                 std::to_string(++serial) + ".tmp";
    const std::string path = folder.PathOf(*temporary);
    const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return -1;
    }
    OVERLAPPED whole{};
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      CloseHandle(file);
      RemoveFile(path);
      return -1;
    }
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &whole)) {
      _close(fd);
      RemoveFile(path);
      return -1;
    }
    return fd;
  }
  return -1;
}

// Why the folder open as handle, at path, is no folder of the user's own; "" when it is one.
std::string OwnFolderRefusal(HANDLE handle, const std::string& path, bool* known) {
  *known = false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::string();
  *known = true;
  // After the open, the name still leads to what is held: the folder cannot be renamed now.
  if (((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) || IsLinkAt(path)) {
    return path + " is a symbolic link or junction";
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return path + " is no folder";
  std::vector<unsigned char> userBuffer;
  const PSID user = ProcessUserSid(&userBuffer);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (user == nullptr ||
      GetSecurityInfo(handle, SE_FILE_OBJECT,
                      OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr, nullptr,
                      nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    *known = false;
    return std::string();
  }
  const std::string refusal = FolderSecurityRefusal(descriptor, user);
  LocalFree(descriptor);
  return refusal.empty() ? refusal : path + refusal;
}

}  // namespace

// Replaces name in folder; the temporary file is named after stem. A link at name is replaced
// itself, never written through.
bool file_store::ReplaceInFolder(const StoreFolder& folder, const std::string& name,
                                 const std::string& stem, std::string_view contents,
                                 const LockWait& wait, std::string* reason) {
  const std::string path = folder.PathOf(name);
  // The old file, locked so that no reader is in the middle of it while the new one is made.
  int error = 0;
  std::unique_ptr<FileHandle> old = FileHandle::OpenForReading(path, &error, true);
  if (old) {
    if (!Lock(old.get(), true, wait, reason)) return false;
  } else if (error != ENOENT && error != ELOOP) {
    SetReason(reason, error == EISDIR ? "not a regular file" : std::strerror(error));
    return false;
  }

  std::string temporary;
  const int fd = CreateTemporary(folder, stem, &temporary);
  if (fd < 0) {
    SetReason(reason, "the new file cannot be made in its folder");
    return false;
  }
  FileReplaceSteps& steps = file_store::InstalledSteps();
  // Each step that fails names itself; errno, where the step left one, says why.
  auto failedStep = [&](const char* step) {
    const int stepError = errno;
    SetReason(reason,
              std::string(step) +
                  (stepError != 0 ? std::string(": ") + std::strerror(stepError) : std::string()));
    return false;
  };
  errno = 0;
  bool ok = steps.Write(fd, contents) || failedStep("writing the new file");
  if (ok && (errno = 0, !steps.FlushFile(fd))) ok = failedStep("flushing the new file");
  _close(fd);
  if (old) old->Close();  // Windows moves nothing over a file that is open
  if (ok) {
    bool failed = false;
    auto moved = [&] {
      errno = 0;
      if (steps.Rename(folder, temporary, name)) return true;
      failed = errno != EBUSY;
      return failed;
    };
    ok = (moved() || (wait && wait(moved))) && !failed;
    if (!ok) failedStep("renaming the new file");
  }
  if (!ok) {
    RemoveFile(folder.PathOf(temporary));
  } else {
    steps.FlushFolder(folder);
  }
  return ok;
}

void StoreFolder::Close() {
  if (IsOpen()) CloseHandle(NativeHandle(handle_));
  handle_ = -1;
}

StoreFolder StoreFolder::Open(const std::string& path, std::string* reason) {
  const HANDLE folder = CreateFileW(WideFromUtf8(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) {
    SetReason(reason, "the folder cannot be opened");
    return StoreFolder();
  }
  return StoreFolder(reinterpret_cast<std::intptr_t>(folder), path, false);
}

StoreFolder StoreFolder::OpenOwn(const std::string& path, bool create, std::string* refusal) {
  refusal->clear();
  if (path.empty()) return StoreFolder();
  if (create) CreateFolderTree(path);
  // Sharing binds only a handle with access to the data: listing the folder is that access.
  const HANDLE folder =
      CreateFileW(WideFromUtf8(path).c_str(), FILE_LIST_DIRECTORY | READ_CONTROL,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (folder == INVALID_HANDLE_VALUE) {
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return StoreFolder();
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      *refusal = path + " is a symbolic link or junction";
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      *refusal = path + " is no folder";
    }
    return StoreFolder();
  }
  bool known = false;
  *refusal = OwnFolderRefusal(folder, path, &known);
  if (!known || !refusal->empty()) {
    CloseHandle(folder);
    return StoreFolder();
  }
  return StoreFolder(reinterpret_cast<std::intptr_t>(folder), path, true);
}

std::string StoreFolder::PathOf(const std::string& name) const {
  const bool separated = !path_.empty() && (path_.back() == '\\' || path_.back() == '/');
  return separated ? path_ + name : path_ + "\\" + name;
}

FileReadResult ReadFileShared(const std::string& path, std::size_t max, const LockWait& wait,
                              std::string* contents, std::string* reason) {
  contents->clear();
  int error = 0;
  std::unique_ptr<FileHandle> file = FileHandle::OpenForReading(path, &error);
  if (!file) {
    SetReason(reason, error == EISDIR ? "not a regular file" : std::strerror(error));
    return FileReadResult::kCannotOpen;
  }
  if (!Lock(file.get(), false, wait, reason)) return FileReadResult::kCannotOpen;
  char buffer[4096];
  while (contents->size() < max) {
    const std::size_t want = std::min(sizeof buffer, max - contents->size());
    const long n = file->Read(buffer, want);
    if (n < 0) {
      SetErrno(reason, EIO);
      return FileReadResult::kReadError;
    }
    if (n == 0) break;
    contents->append(buffer, static_cast<std::size_t>(n));
  }
  return FileReadResult::kRead;
}

// Windows has no symbolic links that a user makes in passing: every path is its own file.
bool LinkTargetAllowed(const std::string& path, std::string* /*reason*/, std::string* replaced) {
  if (replaced != nullptr) *replaced = path;
  return true;
}

bool ReplaceFile(const std::string& path, std::string_view contents, const LockWait& wait,
                 std::string* reason) {
  const StoreFolder folder = StoreFolder::Open(FolderOf(path));
  if (!folder.IsOpen()) {
    SetReason(reason, "the new file cannot be made in its folder");
    return false;
  }
  return file_store::ReplaceInFolder(folder, BaseName(path), BaseName(path), contents, wait,
                                     reason);
}

bool FileReplaceSteps::Write(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned chunk =
        bytes.size() > kWriteChunk ? kWriteChunk : static_cast<unsigned>(bytes.size());
    const int written = _write(fd, bytes.data(), chunk);
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool FileReplaceSteps::FlushFile(int fd) { return _commit(fd) == 0; }

bool FileReplaceSteps::Rename(const StoreFolder& folder, const std::string& from,
                              const std::string& to) {
  const int error = ReplaceAtomically(folder.PathOf(from), folder.PathOf(to));
  errno = error;
  return error == 0;
}

// MoveFileExW wrote the move through to the disk already.
void FileReplaceSteps::FlushFolder(const StoreFolder& /*folder*/) {}

bool MakeFolders(const std::string& path) { return CreateFolderTree(path) == 0; }

namespace {

bool ReadWholeFile(FileHandle* file, std::size_t max, std::string* text) {
  text->clear();
  char buffer[4096];
  for (;;) {
    const long n = file->Read(buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    text->append(buffer, static_cast<std::size_t>(n));
    if (text->size() > max) return false;
  }
}

}  // namespace

bool ReadSmallFile(const std::string& path, std::size_t max, std::string* text) {
  int error = 0;
  std::unique_ptr<FileHandle> file = FileHandle::OpenForReading(path, &error);
  return file && ReadWholeFile(file.get(), max, text);
}

bool ReadSmallFile(const StoreFolder& folder, const std::string& name, std::size_t max,
                   std::string* text) {
  if (!folder.IsOpen()) return false;
  int error = 0;
  std::unique_ptr<FileHandle> file = FileHandle::OpenForReading(folder.PathOf(name), &error, true);
  return file && ReadWholeFile(file.get(), max, text);
}

FileLock::FileLock(const StoreFolder& folder, const std::string& name, const LockWait& wait) {
  if (!folder.IsOpen()) return;
  const std::string path = folder.PathOf(name);
  if (IsLinkAt(path)) return;  // not even made where a link leads
  const HANDLE file =
      CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  handle_ = reinterpret_cast<std::intptr_t>(file);
  BY_HANDLE_FILE_INFORMATION info{};
  if (IsLinkAt(path) || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return;
  }
  bool failed = false;
  auto taken = [&] {
    OVERLAPPED whole{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &whole)) {
      return true;
    }
    failed = GetLastError() != ERROR_LOCK_VIOLATION;
    return failed;
  };
  held_ = (taken() || (wait && wait(taken))) && !failed;
}

FileLock::~FileLock() {
  if (handle_ == -1) return;
  const HANDLE file = NativeHandle(handle_);
  if (held_) {
    OVERLAPPED whole{};
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
  }
  CloseHandle(file);
}

}  // namespace tarnwick
