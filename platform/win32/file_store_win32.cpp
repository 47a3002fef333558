// SPDX-License-Identifier: MIT
// file_store_win32.cpp - locked reads, atomic replacement and folder creation on Windows.
//
// The locks are whole-file byte-range locks (store_file_win32.h), taken without waiting and
// waited for through the caller's LockWait, as flock is on Linux. Windows does not replace a
// file that is open, so the writer holds its exclusive lock on the old file while it writes and
// flushes the new one, then lets go of the old file and moves the new one over it in one step
// (MoveFileExW, written through to the disk: no folder flush is needed). A reader that has the
// old file open at that moment makes the move fail as busy; the writer waits for it through the
// LockWait like for a lock. A reader therefore never finds a file replaced under it.
//
// Symbolic links and permission bits are Linux matters: a Windows file takes its permissions
// from its folder.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "documents_folder_win32.h"
#include "file_store.h"
#include "store_file_win32.h"
#include "wide_text_win32.h"

namespace tarnwick {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr unsigned kWriteChunk = 65536;

FileReplaceSteps realSteps;
FileReplaceSteps* installedSteps = &realSteps;

void SetReason(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text;
}

void SetErrno(std::string* reason, int error) {
  if (reason != nullptr) *reason = std::strerror(error);
}

// Takes the lock, waiting through wait while another handle holds a conflicting one; false
// when it stays held, locking fails otherwise, or the wait gives up.
bool Lock(StoreFile* file, bool exclusive, const LockWait& wait, std::string* reason) {
  bool failed = false;
  auto taken = [&] {
    const StoreFile::Lock result = file->TryLock(exclusive);
    failed = result == StoreFile::Lock::kFailed;
    return result != StoreFile::Lock::kHeld;
  };
  if ((taken() || (wait && wait(taken))) && !failed) return true;
  SetReason(reason, failed ? "the file cannot be locked" : "another program holds it locked");
  return false;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string FolderOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) return ".";
  return path.substr(0, separator == 0 ? 1 : separator);
}

std::string BaseName(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// A new temporary file beside path, locked, as a descriptor that owns its handle; -1 on failure.
int CreateTemporary(const std::string& path, std::string* temporary) {
  static unsigned serial = 0;
  const std::string folder = FolderOf(path);
  const std::string join = !folder.empty() && IsSeparator(folder.back()) ? "" : "\\";
  for (int attempt = 0; attempt < 10; ++attempt) {
    *temporary = folder + join + "." + BaseName(path) + "." +
                 std::to_string(GetCurrentProcessId()) + "." + std::to_string(++serial) + ".tmp";
    const HANDLE file = CreateFileW(WideFromUtf8(*temporary).c_str(), GENERIC_WRITE, kShareAll,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return -1;
    }
    OVERLAPPED whole{};
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      CloseHandle(file);
      RemoveFile(*temporary);
      return -1;
    }
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &whole)) {
      _close(fd);
      RemoveFile(*temporary);
      return -1;
    }
    return fd;
  }
  return -1;
}

}  // namespace

FileReadResult ReadFileShared(const std::string& path, std::size_t max, const LockWait& wait,
                              std::string* contents, std::string* reason) {
  contents->clear();
  int error = 0;
  std::unique_ptr<StoreFile> file = StoreFile::OpenForReading(path, &error);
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
  // The old file, locked so that no reader is in the middle of it while the new one is made.
  int error = 0;
  std::unique_ptr<StoreFile> old = StoreFile::OpenForReading(path, &error);
  if (old) {
    if (!Lock(old.get(), true, wait, reason)) return false;
  } else if (error != ENOENT) {
    SetReason(reason, error == EISDIR ? "not a regular file" : std::strerror(error));
    return false;
  }

  std::string temporary;
  const int fd = CreateTemporary(path, &temporary);
  if (fd < 0) {
    SetReason(reason, "the new file cannot be made in its folder");
    return false;
  }
  FileReplaceSteps& steps = *installedSteps;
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
      if (steps.Rename(temporary, path)) return true;
      failed = errno != EBUSY;
      return failed;
    };
    ok = (moved() || (wait && wait(moved))) && !failed;
    if (!ok) failedStep("renaming the new file");
  }
  if (!ok) {
    RemoveFile(temporary);
  } else {
    steps.FlushFolder(FolderOf(path));
  }
  return ok;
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

bool FileReplaceSteps::Rename(const std::string& from, const std::string& to) {
  const int error = ReplaceAtomically(from, to);
  errno = error;
  return error == 0;
}

// MoveFileExW wrote the move through to the disk already.
void FileReplaceSteps::FlushFolder(const std::string& /*folder*/) {}

FileReplaceSteps* SetFileReplaceSteps(FileReplaceSteps* steps) {
  FileReplaceSteps* previous = installedSteps == &realSteps ? nullptr : installedSteps;
  installedSteps = steps != nullptr ? steps : &realSteps;
  return previous;
}

bool MakeFolders(const std::string& path) { return CreateFolderTree(path) == 0; }

bool ReadSmallFile(const std::string& path, std::size_t max, std::string* text) {
  int error = 0;
  std::unique_ptr<StoreFile> file = StoreFile::OpenForReading(path, &error);
  if (!file) return false;
  char buffer[4096];
  for (;;) {
    const long n = file->Read(buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    text->append(buffer, static_cast<std::size_t>(n));
    if (text->size() > max) return false;
  }
}

}  // namespace tarnwick
