// SPDX-License-Identifier: MIT
// file_handle_win32.h - a file by its handle, for the file store on Windows (file_store.h):
// open, lock, read, write, make durable, and replace a file atomically.
//
// Principles of operation
//   The store reads the file under a shared lock and writes a new version into a temporary
//   file of the same folder under an exclusive lock, then puts it in the old one's place in one
//   step, so a reader sees the old file or the new one and never a half-written one. On Windows
//   the locks are byte-range locks over the whole file (LockFileEx), tried without waiting: the
//   caller polls through the process clock, as it does with flock on Linux. Files are opened
//   with every sharing mode, so that locks, not sharing, decide who may go on.
//
//   A file that another program holds open cannot be replaced on Windows: ReplaceAtomically
//   reports that as EBUSY, which the caller treats like a held lock (retry in poll steps).
//
// Index
//   FileHandle::OpenForReading(path, &error, noLink)  an existing regular file, read-only
//   IsLinkAt(path)                                whether path names a symbolic link or junction
//   FileHandle::CreateNew(path, &error)           a new file (fails when path exists), write-only
//   FileHandle::TryLock(exclusive)                kTaken, kHeld (by another handle) or kFailed
//   FileHandle::Read(buffer, n)                   the count, 0 at the end, -1 on failure
//   FileHandle::WriteAll(data, n)                 false on any failure
//   FileHandle::Flush()                           the data on the disk (FlushFileBuffers)
//   ReplaceAtomically(temporary, target)          0 or an errno value (MoveFileExW)
//   RemoveFile(path)                              deletes a temporary that is not wanted
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>

namespace tarnwick {

class FileHandle {
 public:
  enum class Lock { kTaken, kHeld, kFailed };

  // ENOENT when there is no such file, EISDIR for a folder or device, else an errno value; with
  // noLink, ELOOP for a symbolic link or junction at path, which is not followed.
  static std::unique_ptr<FileHandle> OpenForReading(const std::string& path, int* error,
                                                    bool noLink = false);
  // EEXIST when path exists; else an errno value.
  static std::unique_ptr<FileHandle> CreateNew(const std::string& path, int* error);
  ~FileHandle();
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // Locks the whole file, shared or exclusive, without waiting. The lock goes with the handle.
  Lock TryLock(bool exclusive);
  long Read(void* buffer, std::size_t n);
  bool WriteAll(const void* data, std::size_t n);
  bool Flush();
  // Unlocks and closes now (the destructor does the same); for a replace that must find the
  // target closed.
  void Close();

 private:
  explicit FileHandle(HANDLE file) : file_(file) {}
  HANDLE file_;
  bool locked_ = false;
};

// Puts temporary in target's place in one step, through to the disk (MOVEFILE_REPLACE_EXISTING
// | MOVEFILE_WRITE_THROUGH): 0, EBUSY when target is open in another program, else an errno
// value. temporary is left alone on failure.
int ReplaceAtomically(const std::string& temporary, const std::string& target);

// Deletes path: 0 or an errno value.
int RemoveFile(const std::string& path);

// Whether path itself is a symbolic link or a junction (a reparse point), without following it.
bool IsLinkAt(const std::string& path);

}  // namespace tarnwick
