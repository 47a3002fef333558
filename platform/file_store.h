// SPDX-License-Identifier: MIT
// file_store.h - small files that other programs may read or write at the same time.
//
// Principles of operation
//   A reader holds a shared lock and a writer an exclusive one while they use a file
//   (advisory locks, as every program that keeps to them sees them). A lock that another
//   program holds is waited for through the caller's LockWait, so that the caller decides
//   how long and in which steps (the core waits in its poll steps, keeping its front end
//   alive and seeing the operator's abort).
//
//   A writer never loses the old file: ReplaceFile writes a temporary file in the same folder,
//   flushes it to disk, renames it over the file and flushes the folder, so that after a crash
//   the folder holds either the old file or the new one, whole. Any failure before the rename
//   leaves the old file untouched and removes the temporary file. The new file keeps the old
//   one's permission bits.
//
//   A file that is a symbolic link is replaced where the link points, so the link stays; but
//   only when the link ends at a regular file that the running user owns inside the user's
//   home folder (user_folders.h). Any other link (to a system file, to another user's file, to
//   a missing file, to a device) is refused and nothing is changed: a program run as root, or
//   a link planted by someone else, must not replace a file outside the user's own folders.
//
//   Files in a folder held open. A StoreFolder is a folder opened once; the functions that
//   take one reach the files inside it by name and never follow a link at the file's name.
//   StoreFolder::OpenOwn opens a folder only when it is the user's own real folder: not a
//   link, the running user's, writable by nobody else (a link planted in a shared folder is
//   refused, with the reason); what is made in it is private to the user, and a folder
//   renamed or replaced by a link after it was checked changes nothing (POSIX works through
//   the folder's descriptor; Windows holds the folder so that it cannot be moved away).
//   ReplaceFile on a path replaces the file the same way, in the folder of the path (after
//   its link rule).
//
//   Every failure can say why (reason: the system's message, or what made the file unusable),
//   so that the caller can name the path and the reason to the operator.
//
//   The seam. The four steps that order the replacement (write the temporary file, flush it,
//   rename it over the file, flush the folder) are the virtual functions of FileReplaceSteps.
//   A test installs its own (ScopedFileReplaceSteps), derived from FileReplaceSteps, to record
//   the order of the steps (calling the base functions to do them) or to make one fail:
//
//     class Recorder : public FileReplaceSteps {
//       bool Write(int fd, std::string_view bytes) override {
//         log.push_back("write");
//         return FileReplaceSteps::Write(fd, bytes);
//       }
//       ...
//     };
//     Recorder recorder;
//     ScopedFileReplaceSteps use(&recorder);
//
// Index
//   LockWait                       how a caller waits for a lock held by another program
//   ReadFileShared(path, max, wait, contents, reason)   a regular file's bytes, shared lock
//   FileReadResult                 kRead, kCannotOpen, kReadError
//   ReplaceFile(path, contents, wait, reason)    the file replaced atomically; false on failure
//   LinkTargetAllowed(path, reason, replaced)    whether a link at path may be written through
//   FileReplaceSteps               the steps of ReplaceFile; the base class does them for real
//   SetFileReplaceSteps(s), ScopedFileReplaceSteps   install other steps (nullptr: the real)
//   MakeFolders(path)              path and the folders above it created; true when a folder
//   ReadSmallFile(path, max, text) a whole regular file of at most max bytes
//   StoreFolder                    a folder held open: Open(path), OpenOwn(path, create)
//   ReadSmallFile(folder, name, max, text)          the same for a file in a folder held open
//   ReplaceFile(folder, name, contents, wait, reason)   the same for a file in a folder held open
//   FileLock(folder, name, wait)   an exclusive lock on a file of the folder, while it lives
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "installed.h"

// The Windows headers define ReplaceFile as a macro for a system function of their own.
#undef ReplaceFile

namespace tarnwick {

// Calls attempt until it returns true (the lock is taken, or taking it failed for good) and
// returns true; false when the wait ended first (the lock stayed held, or the caller gave up).
using LockWait = std::function<bool(const std::function<bool()>& attempt)>;

enum class FileReadResult {
  kRead,        // *contents holds the file's bytes (the first max of them)
  kCannotOpen,  // missing, no regular file, not readable, or the lock was not taken
  kReadError,   // a read failed: *contents holds the bytes read before it
};

// Reads at most max bytes of the regular file at path under a shared lock. When a writer
// replaced the file between the open and the lock, the new file is read instead. reason (when
// given) says why the result is not kRead.
FileReadResult ReadFileShared(const std::string& path, std::size_t max, const LockWait& wait,
                              std::string* contents, std::string* reason = nullptr);

// Replaces the file at path with contents, holding an exclusive lock on the old file (when
// there is one) and on the new one while it is written; false on any failure before the new
// file took the old one's place, with reason (when given) saying why.
bool ReplaceFile(const std::string& path, std::string_view contents, const LockWait& wait,
                 std::string* reason = nullptr);

// True when path is no symbolic link, or one that ends at a regular file that the running user
// owns inside the home folder; otherwise false, with reason saying what the link is. replaced
// (when given) receives where a replacement goes: the link's target, else path itself.
bool LinkTargetAllowed(const std::string& path, std::string* reason = nullptr,
                       std::string* replaced = nullptr);

// A folder held open, closed with the object (or moved on). The handle is the system's: a
// descriptor on POSIX, a HANDLE on Windows; -1 when none is open. On Windows OpenOwn holds the
// folder without delete sharing, so that nobody can rename or remove it meanwhile; Open shares
// everything, as opening any path does.
class StoreFolder {
 public:
  StoreFolder() = default;
  ~StoreFolder();
  StoreFolder(StoreFolder&& other) noexcept;
  StoreFolder& operator=(StoreFolder&& other) noexcept;
  StoreFolder(const StoreFolder&) = delete;
  StoreFolder& operator=(const StoreFolder&) = delete;

  // The folder at path, following links as any path does; reason (when given) says why not.
  static StoreFolder Open(const std::string& path, std::string* reason = nullptr);
  // The folder at path, only when it is the user's own real folder: not a symbolic link (nor a
  // junction on Windows), the running user's, writable by nobody else. *refusal names the
  // folder and why one that is there is refused ("<path> is a symbolic link"); it stays empty
  // when the folder is missing or cannot be opened at all. With create, the folder and the
  // missing folders above it are made first, private to the user.
  static StoreFolder OpenOwn(const std::string& path, bool create, std::string* refusal);

  bool IsOpen() const { return handle_ != -1; }
  // The path of the file name inside the folder, for messages and for the system calls that
  // take paths.
  std::string PathOf(const std::string& name) const;
  std::intptr_t Handle() const { return handle_; }
  // Whether OpenOwn opened it: what is made inside is private to the user.
  bool Own() const { return own_; }

 private:
  StoreFolder(std::intptr_t handle, std::string path, bool own)
      : handle_(handle), path_(std::move(path)), own_(own) {}
  // Closes the handle, when one is open (the system's part).
  void Close();
  std::intptr_t handle_ = -1;
  std::string path_;
  bool own_ = false;
};

class FileReplaceSteps {
 public:
  virtual ~FileReplaceSteps() = default;
  // Writes all bytes to the temporary file.
  virtual bool Write(int fd, std::string_view bytes);
  // Flushes the temporary file to the disk (before the rename).
  virtual bool FlushFile(int fd);
  // Renames the temporary file from over the file to, both in folder.
  virtual bool Rename(const StoreFolder& folder, const std::string& from, const std::string& to);
  // Flushes the folder, so that the rename itself is on the disk; the new file is in place
  // whatever this finds.
  virtual void FlushFolder(const StoreFolder& folder);
};

FileReplaceSteps* SetFileReplaceSteps(FileReplaceSteps* steps);
using ScopedFileReplaceSteps = ScopedInstall<FileReplaceSteps*, &SetFileReplaceSteps>;

// Creates path and every missing folder above it; true when path is a folder afterwards.
bool MakeFolders(const std::string& path);

// Reads the whole regular file at path into *text; false when it cannot be read, is no regular
// file (a device or a pipe is never waited for) or holds more than max bytes.
bool ReadSmallFile(const std::string& path, std::size_t max, std::string* text);

// The same for the file name in folder; false also when name is a symbolic link.
bool ReadSmallFile(const StoreFolder& folder, const std::string& name, std::size_t max,
                   std::string* text);

// ReplaceFile for the file name in folder. A symbolic link at name is replaced itself, never
// written through. A new file is private to the user when folder was opened with OpenOwn.
bool ReplaceFile(const StoreFolder& folder, const std::string& name, std::string_view contents,
                 const LockWait& wait, std::string* reason = nullptr);

// An exclusive lock on the file name in folder (made empty when it is missing; never through a
// symbolic link), waited for through wait; held while the object lives. Several programs that
// change a group of files together take the lock of one file for the whole change.
class FileLock {
 public:
  FileLock(const StoreFolder& folder, const std::string& name, const LockWait& wait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return held_; }

 private:
  std::intptr_t handle_ = -1;
  bool held_ = false;
};

// What each system's part (posix/file_store_posix.cpp, win32/file_store_win32.cpp) gives the
// part they share (file_store.cpp).
namespace file_store {

// Replaces name in the open folder (ReplaceFile); the temporary file is named after stem.
bool ReplaceInFolder(const StoreFolder& folder, const std::string& name, const std::string& stem,
                     std::string_view contents, const LockWait& wait, std::string* reason);
// The steps a replacement takes: the real ones, or those a test installed.
FileReplaceSteps& InstalledSteps();

}  // namespace file_store

}  // namespace tarnwick
