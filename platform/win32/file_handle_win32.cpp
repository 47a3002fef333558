// SPDX-License-Identifier: MIT
// file_handle_win32.cpp - whole-file locks, durable writes and atomic replacement on Windows.
#include "win32/file_handle_win32.h"

#include <cerrno>

#include "win32/system_errors_win32.h"
#include "win32/wide_text_win32.h"

namespace tarnwick {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

std::unique_ptr<FileHandle> FileHandle::OpenForReading(const std::string& path, int* error,
                                                       bool noLink) {
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (noLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
  HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                            OPEN_EXISTING, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    // Opening a folder is refused with "access denied": name it as what it is.
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    const bool folder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    *error = folder ? EISDIR : (code == ERROR_ACCESS_DENIED ? EACCES : ErrnoFromSystemError(code));
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION opened{};
  if (noLink && (IsLinkAt(path) || !GetFileInformationByHandle(file, &opened) ||
                 (opened.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)) {
    CloseHandle(file);
    *error = ELOOP;
    return nullptr;
  }
  // Only a regular file on a disk is a store file (not a console, pipe or device name).
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    *error = EISDIR;
    return nullptr;
  }
  return std::unique_ptr<FileHandle>(new FileHandle(file));
}

std::unique_ptr<FileHandle> FileHandle::CreateNew(const std::string& path, int* error) {
  HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    *error = code == ERROR_ACCESS_DENIED ? EACCES : ErrnoFromSystemError(code);
    return nullptr;
  }
  return std::unique_ptr<FileHandle>(new FileHandle(file));
}

FileHandle::~FileHandle() { Close(); }

void FileHandle::Close() {
  if (file_ == INVALID_HANDLE_VALUE) return;
  if (locked_) {
    OVERLAPPED whole{};
    UnlockFileEx(file_, 0, MAXDWORD, MAXDWORD, &whole);
    locked_ = false;
  }
  CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

FileHandle::Lock FileHandle::TryLock(bool exclusive) {
  if (file_ == INVALID_HANDLE_VALUE) return Lock::kFailed;
  if (locked_) return Lock::kTaken;
  OVERLAPPED whole{};  // from offset 0 over every byte the file may ever have
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(file_, flags, 0, MAXDWORD, MAXDWORD, &whole)) {
    locked_ = true;
    return Lock::kTaken;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION ? Lock::kHeld : Lock::kFailed;
}

long FileHandle::Read(void* buffer, std::size_t n) {
  if (file_ == INVALID_HANDLE_VALUE) return -1;
  const DWORD chunk = n > 65536 ? 65536 : static_cast<DWORD>(n);
  DWORD got = 0;
  if (!ReadFile(file_, buffer, chunk, &got, nullptr)) return -1;
  return static_cast<long>(got);
}

bool FileHandle::WriteAll(const void* data, std::size_t n) {
  if (file_ == INVALID_HANDLE_VALUE) return false;
  const char* bytes = static_cast<const char*>(data);
  while (n > 0) {
    const DWORD chunk = n > 65536 ? 65536 : static_cast<DWORD>(n);
    DWORD written = 0;
    if (!WriteFile(file_, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    n -= written;
  }
  return true;
}

bool FileHandle::Flush() { return file_ != INVALID_HANDLE_VALUE && FlushFileBuffers(file_) != 0; }

int ReplaceAtomically(const std::string& temporary, const std::string& target) {
  if (MoveFileExW(WideFromUtf8(temporary).c_str(), WideFromUtf8(target).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  const DWORD code = GetLastError();
  // The target is open somewhere (a reader, a virus scanner): try again later.
  if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) return EBUSY;
  return ErrnoFromSystemError(code);
}

int RemoveFile(const std::string& path) {
  if (DeleteFileW(WideFromUtf8(path).c_str())) return 0;
  return ErrnoFromSystemError(GetLastError());
}

// The attributes of the name itself; wine reports a Unix symbolic link there too, where the
// handle it opens shows the link's target.
bool IsLinkAt(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace tarnwick
