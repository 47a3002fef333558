// SPDX-License-Identifier: MIT
// file_store_posix.cpp - locked reads, atomic replacement, folders held open and folder
// creation on POSIX.
#include "file_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "posix/path_lookups_posix.h"
#include "posix/system_calls_posix.h"
#include "user_folders.h"

namespace tarnwick {
namespace {

void SetReason(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text;
}

// The system's message for the error of the last failed call.
void SetErrno(std::string* reason, int error) {
  if (reason != nullptr) *reason = std::strerror(error);
}

int RetryOpen(const char* path, int flags, mode_t mode = 0) {
  return RetryOnInterrupt([&] { return ::open(path, flags, mode); });
}

int RetryOpenAt(int folder, const char* name, int flags, mode_t mode = 0) {
  return RetryOnInterrupt([&] { return ::openat(folder, name, flags, mode); });
}

int Fd(const StoreFolder& folder) { return static_cast<int>(folder.Handle()); }

void CloseFd(int fd) {
  if (fd >= 0) ::close(fd);
}

// Takes the lock (LOCK_SH or LOCK_EX), waiting through wait while another program holds a
// conflicting one; false when it stays held, flock fails otherwise, or the wait gives up.
bool Lock(int fd, int operation, const LockWait& wait, std::string* reason) {
  bool failed = false;
  int error = 0;
  auto taken = [&] {
    if (RetryOnInterrupt([&] { return ::flock(fd, operation | LOCK_NB); }) == 0) return true;
    error = errno;
    failed = error != EWOULDBLOCK;
    return failed;
  };
  if (taken() || (wait && wait(taken))) {
    if (failed) SetErrno(reason, error);
    return !failed;
  }
  SetReason(reason, "another program holds it locked");
  return false;
}

// Opens path for reading with a shared lock; -1 when it cannot be used. When a writer
// replaced the file between the open and the lock, the new file is opened instead.
int OpenForReading(const std::string& path, const LockWait& wait, std::string* reason) {
  for (int round = 0; round < 3; ++round) {
    const int fd = RetryOpen(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      SetErrno(reason, errno);
      return -1;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
      SetErrno(reason, errno);
      CloseFd(fd);
      return -1;
    }
    if (!S_ISREG(opened.st_mode)) {
      SetReason(reason, "not a regular file");
      CloseFd(fd);
      return -1;
    }
    if (!Lock(fd, LOCK_SH, wait, reason)) {
      CloseFd(fd);
      return -1;
    }
    struct stat named {};
    if (::stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      return fd;
    }
    CloseFd(fd);
  }
  SetReason(reason, "it keeps being replaced while it is opened");
  return -1;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the whole file open as fd into *text; false when it is no regular file, a read fails or
// it holds more than max bytes.
bool ReadWholeFile(int fd, std::size_t max, std::string* text) {
  text->clear();
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ReadSome(fd, buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    text->append(buffer, static_cast<std::size_t>(n));
    if (text->size() > max) return false;
  }
}

// Creates path and every missing folder above it with mode (less the umask); true when path is
// a folder afterwards.
bool MakeFoldersWithMode(const std::string& path, mode_t mode) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (!MakeFoldersWithMode(path.substr(0, slash), mode)) return false;
  }
  if (::mkdir(path.c_str(), mode) == 0) return true;
  // Somebody else may have created it in the meantime.
  return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Why the folder at path, of which info tells, is not the user's own: another user's, or
// writable by group or others; "" when it is the user's own.
std::string OwnFolderRefusal(const struct stat& info, const std::string& path) {
  if (info.st_uid != ::geteuid()) return path + " belongs to another user";
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return path + " is writable by group or others (mode " + mode + ")";
  }
  return std::string();
}

}  // namespace

// Replaces name in folder; the temporary file is named after stem. A link at name is replaced
// itself, never written through.
bool file_store::ReplaceInFolder(const StoreFolder& folder, const std::string& name,
                                 const std::string& stem, std::string_view contents,
                                 const LockWait& wait, std::string* reason) {
  const int directory = Fd(folder);
  // The old file, locked so that no reader is in the middle of it while it is replaced.
  const int old = RetryOpenAt(directory, name.c_str(),
                              O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  struct stat oldInfo {};
  if (old >= 0) {
    if (::fstat(old, &oldInfo) != 0 || !S_ISREG(oldInfo.st_mode)) {
      SetReason(reason, "not a regular file");
      CloseFd(old);
      return false;
    }
    if (!Lock(old, LOCK_EX, wait, reason)) {
      CloseFd(old);
      return false;
    }
  } else if (errno != ENOENT && errno != ELOOP) {
    SetErrno(reason, errno);
    return false;
  }

  static unsigned serial = 0;
  std::string temporary;
  int fd = -1;
  const mode_t mode = folder.Own() ? 0600 : 0666;
  for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
    temporary =
        "." + stem + "." + std::to_string(::getpid()) + "." + std::to_string(++serial) + ".tmp";
    fd = RetryOpenAt(directory, temporary.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetErrno(reason, errno);
    CloseFd(old);
    return false;
  }

  FileReplaceSteps& steps = file_store::InstalledSteps();
  // Each step that fails names itself; errno, where the step left one, says why.
  auto failed = [&](const char* step) {
    const int error = errno;
    SetReason(reason, std::string(step) +
                          (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
    return false;
  };
  errno = 0;
  bool ok = Lock(fd, LOCK_EX, wait, reason);
  if (ok && old >= 0 && ::fchmod(fd, oldInfo.st_mode & 07777) != 0)
    ok = failed("setting the permissions");
  if (ok && (errno = 0, !steps.Write(fd, contents))) ok = failed("writing the new file");
  if (ok && (errno = 0, !steps.FlushFile(fd))) ok = failed("flushing the new file");
  if (ok && (errno = 0, !steps.Rename(folder, temporary, name)))
    ok = failed("renaming the new file");
  if (!ok) {
    ::unlinkat(directory, temporary.c_str(), 0);
  } else {
    steps.FlushFolder(folder);
  }
  CloseFd(fd);
  CloseFd(old);
  return ok;
}

void StoreFolder::Close() {
  if (IsOpen()) ::close(Fd(*this));
  handle_ = -1;
}

StoreFolder StoreFolder::Open(const std::string& path, std::string* reason) {
  int fd = RetryOpen(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder the user may write to but not list is still a place for files.
  if (fd < 0 && errno == EACCES) fd = RetryOpen(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    SetErrno(reason, errno);
    return StoreFolder();
  }
  return StoreFolder(fd, path, false);
}

// Everything after this works inside the folder that was checked, by its descriptor, so a link
// planted later changes nothing.
StoreFolder StoreFolder::OpenOwn(const std::string& path, bool create, std::string* refusal) {
  refusal->clear();
  if (path.empty()) return StoreFolder();
  if (create) MakeFoldersWithMode(path, 0700);
  const int fd = RetryOpen(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return StoreFolder();
    // A folder the user may not open (mode 0000, say) is not refused: it is only unusable.
    if (S_ISLNK(info.st_mode)) {
      *refusal = path + " is a symbolic link";
    } else if (!S_ISDIR(info.st_mode)) {
      *refusal = path + " is no folder";
    }
    return StoreFolder();
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    CloseFd(fd);
    return StoreFolder();
  }
  *refusal = OwnFolderRefusal(info, path);
  if (!refusal->empty()) {
    CloseFd(fd);
    return StoreFolder();
  }
  return StoreFolder(fd, path, true);
}

std::string StoreFolder::PathOf(const std::string& name) const {
  return !path_.empty() && path_.back() == '/' ? path_ + name : path_ + "/" + name;
}

bool LinkTargetAllowed(const std::string& path, std::string* reason, std::string* replaced) {
  if (replaced != nullptr) *replaced = path;
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
  const std::string target = RealPath(path);
  if (target.empty()) {
    SetReason(reason, "it is a symbolic link to a file that does not exist");
    return false;
  }
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    SetReason(reason, "it is a symbolic link to " + target + ", which is not a regular file");
    return false;
  }
  if (info.st_uid != ::geteuid()) {
    SetReason(reason, "it is a symbolic link to " + target + ", which another user owns");
    return false;
  }
  const std::string home = RealPath(UserHomeFolder());
  if (home.empty() || home == "/" || target.rfind(home + "/", 0) != 0) {
    SetReason(reason, "it is a symbolic link to " + target + ", outside the home folder");
    return false;
  }
  if (replaced != nullptr) *replaced = target;
  return true;
}

FileReadResult ReadFileShared(const std::string& path, std::size_t max, const LockWait& wait,
                              std::string* contents, std::string* reason) {
  contents->clear();
  const int fd = OpenForReading(path, wait, reason);
  if (fd < 0) return FileReadResult::kCannotOpen;
  FileReadResult result = FileReadResult::kRead;
  char buffer[4096];
  while (contents->size() < max) {
    const std::size_t want = std::min(sizeof buffer, max - contents->size());
    const ssize_t n = ReadSome(fd, buffer, want);
    if (n < 0) {
      SetErrno(reason, errno);
      result = FileReadResult::kReadError;
      break;
    }
    if (n == 0) break;
    contents->append(buffer, static_cast<std::size_t>(n));
  }
  CloseFd(fd);
  return result;
}

bool ReplaceFile(const std::string& givenPath, std::string_view contents, const LockWait& wait,
                 std::string* reason) {
  // A link is replaced where it points: the target checked is the target replaced.
  std::string path;
  if (!LinkTargetAllowed(givenPath, reason, &path)) return false;
  const StoreFolder folder = StoreFolder::Open(FolderOf(path), reason);
  if (!folder.IsOpen()) return false;
  return file_store::ReplaceInFolder(folder, BaseName(path), BaseName(givenPath), contents, wait,
                                     reason);
}

bool FileReplaceSteps::Write(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes.data(), bytes.size());
}

bool FileReplaceSteps::FlushFile(int fd) {
  return RetryOnInterrupt([&] { return ::fsync(fd); }) == 0;
}

bool FileReplaceSteps::Rename(const StoreFolder& folder, const std::string& from,
                              const std::string& to) {
  return ::renameat(Fd(folder), from.c_str(), Fd(folder), to.c_str()) == 0;
}

void FileReplaceSteps::FlushFolder(const StoreFolder& folder) {
  RetryOnInterrupt([&] { return ::fsync(Fd(folder)); });
}

bool MakeFolders(const std::string& path) { return MakeFoldersWithMode(path, 0777); }

bool ReadSmallFile(const std::string& path, std::size_t max, std::string* text) {
  const int fd = RetryOpen(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  const bool ok = ReadWholeFile(fd, max, text);
  CloseFd(fd);
  return ok;
}

bool ReadSmallFile(const StoreFolder& folder, const std::string& name, std::size_t max,
                   std::string* text) {
  if (!folder.IsOpen()) return false;
  const int fd = RetryOpenAt(Fd(folder), name.c_str(),
                             O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool ok = ReadWholeFile(fd, max, text);
  CloseFd(fd);
  return ok;
}

FileLock::FileLock(const StoreFolder& folder, const std::string& name, const LockWait& wait) {
  if (!folder.IsOpen()) return;
  const int fd = RetryOpenAt(Fd(folder), name.c_str(),
                             O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW,
                             folder.Own() ? 0600 : 0666);
  if (fd < 0) return;
  handle_ = fd;
  held_ = Lock(fd, LOCK_EX, wait, nullptr);
}

FileLock::~FileLock() {
  if (handle_ != -1) ::close(static_cast<int>(handle_));  // releases the lock
}

}  // namespace tarnwick
