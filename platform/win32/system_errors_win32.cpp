// SPDX-License-Identifier: MIT
// system_errors_win32.cpp - the Win32 error codes the platform layer meets, as errno values.
#include "win32/system_errors_win32.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

#include "win32/wide_text_win32.h"

namespace tarnwick {
namespace {

struct ErrorEntry {
  unsigned long code;
  int error;
};

constexpr ErrorEntry kErrors[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_NAME, ENOENT},
    {ERROR_BAD_PATHNAME, ENOENT},
    {ERROR_BAD_UNIT, ENODEV},
    {ERROR_DEV_NOT_EXIST, ENODEV},
    // A COM port that another program holds refuses a second open with "access denied": serial
    // ports are opened exclusively on Windows, so this is the busy case, not a permission one.
    {ERROR_ACCESS_DENIED, EBUSY},
    {ERROR_SHARING_VIOLATION, EBUSY},
    {ERROR_BUSY, EBUSY},
    {ERROR_LOCK_VIOLATION, EBUSY},
    {ERROR_NOT_READY, EIO},
    {ERROR_GEN_FAILURE, EIO},
    {ERROR_DEVICE_NOT_CONNECTED, EIO},
    {ERROR_DEVICE_REMOVED, EIO},
    {ERROR_BAD_COMMAND, EIO},
    {ERROR_OPERATION_ABORTED, EINTR},
    {ERROR_INVALID_FUNCTION, ENOTTY},
    {ERROR_NOT_SUPPORTED, ENOTTY},
    {ERROR_INVALID_PARAMETER, EINVAL},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_WRITE_PROTECT, EROFS},
};

struct ErrnoWords {
  int error;
  const char* text;
};

constexpr ErrnoWords kErrnoTexts[] = {
    {EPERM, "Operation not permitted"},   {ENOENT, "No such file or directory"},
    {EINTR, "Interrupted system call"},   {EIO, "Input/output error"},
    {ENXIO, "No such device or address"}, {EBADF, "Bad file descriptor"},
    {ENOMEM, "Cannot allocate memory"},   {EACCES, "Permission denied"},
    {EBUSY, "Device or resource busy"},   {EEXIST, "File exists"},
    {ENODEV, "No such device"},           {EINVAL, "Invalid argument"},
    {EMFILE, "Too many open files"},      {ENOTTY, "Inappropriate ioctl for device"},
    {ENOSPC, "No space left on device"},  {EROFS, "Read-only file system"},
};

}  // namespace

std::string ErrnoText(int error) {
  for (const ErrnoWords& entry : kErrnoTexts) {
    if (entry.error == error) return entry.text;
  }
  return std::strerror(error);
}

int ErrnoFromSystemError(unsigned long code) {
  for (const ErrorEntry& entry : kErrors) {
    if (entry.code == code) return entry.error;
  }
  return EIO;
}

std::string SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD length =
      FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) text = Utf8FromWide(std::wstring_view(buffer, length));
  if (buffer != nullptr) LocalFree(buffer);
  // The system's texts end with a full stop and a line end; the callers add their own.
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' ')) {
    text.pop_back();
  }
  return text.empty() ? "error " + std::to_string(code) : text;
}

}  // namespace tarnwick
