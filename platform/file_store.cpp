// SPDX-License-Identifier: MIT
// file_store.cpp - what the file store is on every system: the installed replacement steps, a
// folder held open moved and closed, and a replacement inside a folder held open. The system's
// calls are in posix/file_store_posix.cpp and win32/file_store_win32.cpp.
#include "file_store.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace tarnwick {
namespace {

FileReplaceSteps realSteps;
FileReplaceSteps* installedSteps = &realSteps;

}  // namespace

FileReplaceSteps& file_store::InstalledSteps() { return *installedSteps; }

FileReplaceSteps* SetFileReplaceSteps(FileReplaceSteps* steps) {
  FileReplaceSteps* previous = installedSteps == &realSteps ? nullptr : installedSteps;
  installedSteps = steps != nullptr ? steps : &realSteps;
  return previous;
}

StoreFolder::~StoreFolder() { Close(); }

StoreFolder::StoreFolder(StoreFolder&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)), path_(std::move(other.path_)), own_(other.own_) {}

StoreFolder& StoreFolder::operator=(StoreFolder&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, -1);
    path_ = std::move(other.path_);
    own_ = other.own_;
  }
  return *this;
}

bool ReplaceFile(const StoreFolder& folder, const std::string& name, std::string_view contents,
                 const LockWait& wait, std::string* reason) {
  if (!folder.IsOpen()) {
    if (reason != nullptr) *reason = std::strerror(EBADF);
    return false;
  }
  return file_store::ReplaceInFolder(folder, name, name, contents, wait, reason);
}

}  // namespace tarnwick
