// SPDX-License-Identifier: MIT
#include "characteristics_memory_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>

#include "process_clock.h"
#include "system_calls_posix.h"
#include "user_folders.h"

namespace tarnwick {
namespace {

constexpr char kHeader[] = "# tarnwick characteristics 1";
constexpr std::size_t kFileMax = 64 * 1024;
constexpr std::size_t kEntriesMax = 256;
constexpr int64_t kLockWaitMs = 2000;
constexpr int64_t kLockStepMs = 20;

using Entries = std::vector<std::pair<std::string, std::string>>;

bool Storable(const std::string& text) {
  return !text.empty() && text.find_first_of("\t\r\n", 0) == std::string::npos &&
         text.find('\0') == std::string::npos;
}

// The whole file name in the folder open as folderFd, when it is a regular file of at most
// kFileMax bytes.
std::optional<std::string> ReadSmallFile(int folderFd, const char* name) {
  const int fd = openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> result;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::size_t>(info.st_size) <= kFileMax) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ReadSome(fd, buffer, sizeof buffer);
      if (n <= 0) {
        if (n == 0) result = std::move(bytes);
        break;
      }
      bytes.append(buffer, static_cast<std::size_t>(n));
      if (bytes.size() > kFileMax) break;
    }
  }
  close(fd);
  return result;
}

// The entries of the file's text; nullopt when it is no file of ours (no header, or another
// one). A damaged line (without its tab or its line end, or with an empty key or text) is left
// out: the others still count, and the next change writes them back without it.
std::optional<Entries> ParseEntries(std::string_view text) {
  const std::string_view header = kHeader;
  if (!text.starts_with(header) || text.size() == header.size() || text[header.size()] != '\n') {
    return std::nullopt;
  }
  text.remove_prefix(header.size() + 1);
  Entries entries;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // cut short: the last line is lost
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    std::string key(line.substr(0, tab));
    std::string value(line.substr(tab + 1));
    if (!Storable(key) || !Storable(value)) continue;
    entries.emplace_back(std::move(key), std::move(value));
  }
  // The most recently stored are last.
  if (entries.size() > kEntriesMax) {
    entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(kEntriesMax));
  }
  return entries;
}

std::string FormatEntries(const Entries& entries) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [key, value] : entries) text += key + "\t" + value + "\n";
  return text;
}

// Creates folder and its missing parents, private to the user; false when one cannot be made.
bool MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return true;
}

// The folder, opened without following a symbolic link, when it is the user's own real folder
// that nobody else may write to; -1 otherwise. *refusal says why a folder that is there may not
// be used (it stays empty for one that is missing). Everything after this works inside the
// folder that was checked, by its descriptor, so a link planted later changes nothing.
int OpenOwnFolder(const std::string& folder, std::string* refusal) {
  refusal->clear();
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  if (fd < 0) {
    if (lstat(folder.c_str(), &info) != 0) return -1;
    *refusal = folder + (S_ISLNK(info.st_mode) ? " is a symbolic link" : " is no folder");
    return -1;
  }
  if (fstat(fd, &info) != 0) {
    close(fd);
    return -1;
  }
  if (info.st_uid != geteuid()) {
    *refusal = folder + " belongs to another user";
  } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    *refusal = folder + " is writable by group or others (mode " + mode + ")";
  }
  if (!refusal->empty()) {
    close(fd);
    return -1;
  }
  return fd;
}

// A descriptor closed with the object.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Writes text to a new file beside name in the folder and renames it over name.
bool ReplaceFile(int folderFd, const char* name, const std::string& text) {
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    char temporary[64];
    std::snprintf(temporary, sizeof temporary, "%s.%08x", name, static_cast<unsigned>(random()));
    const int fd =
        openat(folderFd, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool ok = WriteAll(fd, text.data(), text.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = renameat(folderFd, temporary, folderFd, name) == 0;
    if (!ok) unlinkat(folderFd, temporary, 0);
    return ok;
  }
  return false;
}

// An exclusive lock on a file of the folder, held for the object's lifetime.
class FileLock {
 public:
  FileLock(int folderFd, const char* name)
      : fd_(openat(folderFd, name, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (fd_ < 0) return;
    // Other runs hold the lock only for a read and a write; a run that holds it longer has
    // hung, and this run then goes without the memory instead of waiting for it.
    for (int64_t waited = 0; waited <= kLockWaitMs; waited += kLockStepMs) {
      if (RetryOnInterrupt([this] { return flock(fd_, LOCK_EX | LOCK_NB); }) == 0) {
        locked_ = true;
        return;
      }
      if (errno != EWOULDBLOCK) return;
      ProcessClock().SleepMs(kLockStepMs);
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

constexpr char kFileName[] = "characteristics";
constexpr char kLockName[] = "characteristics.lock";

}  // namespace

std::string CharacteristicsCacheFolder() {
  std::string cache = AbsoluteEnvironmentPath("XDG_CACHE_HOME");
  if (cache.empty()) {
    const std::string home = UserHomeFolder();
    if (home.empty()) return "";
    cache = home + "/.cache";
  }
  return cache + "/tarnwick";
}

std::optional<std::string> CharacteristicsFile::Load(const std::string& key) const {
  refusal_.clear();
  if (folder_.empty()) return std::nullopt;
  const Descriptor folder(OpenOwnFolder(folder_, &refusal_));
  if (folder.Get() < 0) return std::nullopt;
  const std::optional<std::string> text = ReadSmallFile(folder.Get(), kFileName);
  if (!text) return std::nullopt;
  const std::optional<Entries> entries = ParseEntries(*text);
  if (!entries) return std::nullopt;
  for (const auto& [k, value] : *entries) {
    if (k == key) return value;
  }
  return std::nullopt;
}

template <typename Change>
bool CharacteristicsFile::Update(Change&& change) const {
  refusal_.clear();
  if (folder_.empty() || !MakeFolders(folder_)) return false;
  const Descriptor folder(OpenOwnFolder(folder_, &refusal_));
  if (folder.Get() < 0) return false;
  const FileLock lock(folder.Get(), kLockName);
  if (!lock.Locked()) return false;
  Entries entries;
  if (const std::optional<std::string> text = ReadSmallFile(folder.Get(), kFileName)) {
    entries = ParseEntries(*text).value_or(Entries{});
  }
  if (!change(&entries)) return true;  // nothing to change
  return ReplaceFile(folder.Get(), kFileName, FormatEntries(entries));
}

bool CharacteristicsFile::Store(const std::string& key, const std::string& text) const {
  if (!Storable(key) || !Storable(text)) return false;
  return Update([&](Entries* entries) {
    const auto same = [&](const auto& entry) { return entry.first == key; };
    const auto found = std::find_if(entries->begin(), entries->end(), same);
    if (found != entries->end() && found->second == text && found + 1 == entries->end()) {
      return false;  // already the latest entry
    }
    entries->erase(std::remove_if(entries->begin(), entries->end(), same), entries->end());
    entries->emplace_back(key, text);
    if (entries->size() > kEntriesMax) entries->erase(entries->begin());
    return true;
  });
}

bool CharacteristicsFile::Erase(const std::string& key) const {
  return Update([&](Entries* entries) {
    const auto before = entries->size();
    entries->erase(std::remove_if(entries->begin(), entries->end(),
                                  [&](const auto& entry) { return entry.first == key; }),
                   entries->end());
    return entries->size() != before;
  });
}

}  // namespace tarnwick
