// SPDX-License-Identifier: MIT
// store_file_win32.h - the file primitives of the MultiPair.ini store on Windows: open, lock,
// read, write, make durable, and replace a file atomically.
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
//   StoreFile::OpenForReading(path, &error, noLink)   an existing regular file, read-only
//   IsLinkAt(path)                               whether path names a symbolic link or junction
//   StoreFile::CreateNew(path, &error)           a new file (fails when path exists), write-only
//   StoreFile::TryLock(exclusive)                kTaken, kHeld (by another handle) or kFailed
//   StoreFile::Read(buffer, n)                   the count, 0 at the end, -1 on failure
//   StoreFile::WriteAll(data, n)                 false on any failure
//   StoreFile::Flush()                           the data on the disk (FlushFileBuffers)
//   ReplaceAtomically(temporary, target)         0 or an errno value (MoveFileExW)
//   RemoveFile(path)                             deletes a temporary that is not wanted
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>

namespace tarnwick {

class StoreFile {
 public:
  enum class Lock { kTaken, kHeld, kFailed };

  // ENOENT when there is no such file, EISDIR for a folder or device, else an errno value; with
  // noLink, ELOOP for a symbolic link or junction at path, which is not followed.
  static std::unique_ptr<StoreFile> OpenForReading(const std::string& path, int* error,
                                                   bool noLink = false);
  // EEXIST when path exists; else an errno value.
  static std::unique_ptr<StoreFile> CreateNew(const std::string& path, int* error);
  ~StoreFile();
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // Locks the whole file, shared or exclusive, without waiting. The lock goes with the handle.
  Lock TryLock(bool exclusive);
  long Read(void* buffer, std::size_t n);
  bool WriteAll(const void* data, std::size_t n);
  bool Flush();
  // Unlocks and closes now (the destructor does the same); for a replace that must find the
  // target closed.
  void Close();

 private:
  explicit StoreFile(HANDLE file) : file_(file) {}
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
