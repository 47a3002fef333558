// SPDX-License-Identifier: MIT
// characteristics_memory_file.cpp - the memory's lines, kept in a folder of the user's own
// through the file store, in the user's cache folder.
#include "characteristics_memory_file.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "file_store.h"
#include "process_clock.h"
#include "user_folders.h"

namespace tarnwick {
namespace {

constexpr char kHeader[] = "# tarnwick characteristics 1";
constexpr std::size_t kFileMax = 64 * 1024;
constexpr std::size_t kEntriesMax = 256;
constexpr int64_t kLockWaitMs = 2000;
constexpr char kFileName[] = "characteristics";
constexpr char kLockName[] = "characteristics.lock";

using Entries = std::vector<std::pair<std::string, std::string>>;

bool Storable(const std::string& text) {
  return !text.empty() && text.find_first_of("\t\r\n", 0) == std::string::npos &&
         text.find('\0') == std::string::npos;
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

// Other runs hold the lock only for a read and a write; a run that holds it longer has hung,
// and this run then goes without the memory instead of waiting for it: a try every poll step
// (20 ms) for two seconds, on the process clock.
bool WaitForLock(const std::function<bool()>& attempt) {
  StepTimer step(kPollStepMs);
  for (int64_t waited = kPollStepMs; waited <= kLockWaitMs; waited += kPollStepMs) {
    step.Next();
    if (attempt()) return true;
  }
  return false;
}

}  // namespace

std::string CharacteristicsCacheFolder() {
  const std::string cache = UserCacheFolder();
  return cache.empty() ? std::string() : PathInFolder(cache, "tarnwick");
}

std::optional<std::string> CharacteristicsFile::Load(const std::string& key,
                                                     std::string* refusal) const {
  std::string why;
  if (refusal == nullptr) refusal = &why;
  refusal->clear();
  if (folder_.empty()) return std::nullopt;
  const StoreFolder folder = StoreFolder::OpenOwn(folder_, false, refusal);
  std::string text;
  if (!ReadSmallFile(folder, kFileName, kFileMax, &text)) return std::nullopt;
  const std::optional<Entries> entries = ParseEntries(text);
  if (!entries) return std::nullopt;
  for (const auto& [k, value] : *entries) {
    if (k == key) return value;
  }
  return std::nullopt;
}

std::string CharacteristicsFile::FilePath() const { return folder_ + "/" + kFileName; }

template <typename Change>
bool CharacteristicsFile::Update(std::string* refusal, Change&& change) const {
  std::string why;
  if (refusal == nullptr) refusal = &why;
  refusal->clear();
  if (folder_.empty()) return false;
  const StoreFolder folder = StoreFolder::OpenOwn(folder_, true, refusal);
  if (!folder.IsOpen()) return false;
  const FileLock lock(folder, kLockName, WaitForLock);
  if (!lock.Held()) return false;
  Entries entries;
  std::string text;
  if (ReadSmallFile(folder, kFileName, kFileMax, &text)) {
    entries = ParseEntries(text).value_or(Entries{});
  }
  if (!change(&entries)) return true;  // nothing to change
  return ReplaceFile(folder, kFileName, FormatEntries(entries), WaitForLock);
}

bool CharacteristicsFile::Store(const std::string& key, const std::string& text,
                                std::string* refusal) const {
  if (refusal != nullptr) refusal->clear();
  if (!Storable(key) || !Storable(text)) return false;
  return Update(refusal, [&](Entries* entries) {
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

bool CharacteristicsFile::Erase(const std::string& key, std::string* refusal) const {
  return Update(refusal, [&](Entries* entries) {
    const auto before = entries->size();
    entries->erase(std::remove_if(entries->begin(), entries->end(),
                                  [&](const auto& entry) { return entry.first == key; }),
                   entries->end());
    return entries->size() != before;
  });
}

}  // namespace tarnwick
