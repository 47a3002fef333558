// SPDX-License-Identifier: MIT
// characteristics_memory_file.h - the file that remembers, per device, where an adapter was
// found.
//
// Principles of operation
//   Both programs remember, for each serial device, the characteristics at which an adapter
//   answered last, so that the next search can try them first. The memory is one small text
//   file in the user's cache folder, $XDG_CACHE_HOME/tarnwick/characteristics
//   (~/.cache/tarnwick/characteristics when XDG_CACHE_HOME is unset or not absolute); on
//   Windows in the user's local application data, %LOCALAPPDATA%\tarnwick\characteristics:
//
//     # tarnwick characteristics 1
//     /dev/serial/by-id/usb-Maker_Serial_Cable_0042-if00-port0<TAB>230400 EVEN Two
//     /dev/ttyS0<TAB>19200 NONE One
//
//   A device is known by the name it keeps (StableDeviceName of port_naming.h: its
//   /dev/serial/by-id name when it has one, otherwise the device the port path leads to).
//   This file only keeps texts per key; what a text means is the caller's.
//
//   The folder is used only when it is the user's own real folder: one that is a symbolic
//   link, belongs to another user or may be written by group or others (a link planted in a
//   shared cache folder, say) is refused, and each call says why through its refusal argument.
//   The folder is opened once per call without following links and everything inside it is
//   reached through it (file_store.h: StoreFolder::OpenOwn), so nothing is ever read or
//   written anywhere else.
//
//   Several runs may use the file at once (one per port): a change reads, modifies and
//   replaces the file while holding an exclusive lock on characteristics.lock beside it, and
//   the new file is written aside, flushed and renamed over the old one, and the folder
//   flushed (file_store.h: ReplaceFile), so a reader sees the old or the new file, never half
//   of one, also after a crash. A file that is not ours (wrong first line, too big) is
//   ignored as a whole, and the next change replaces it; a damaged line (without its tab or
//   its line end) is left out alone, and the next change writes the other entries back.
//   At most 256 devices are kept, the most recently stored last. Nothing here is needed for a
//   search to work: every failure (no home folder, a refused folder, a full disk, a lock not
//   had within two seconds) only means that nothing is remembered.
//
// Index
//   CharacteristicsCacheFolder()                 the folder; "" when no home folder is known
//   CharacteristicsFile(folder)                  Load(key, refusal), Store(key, text, refusal),
//                                                Erase(key, refusal)
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick {

std::string CharacteristicsCacheFolder();

class CharacteristicsFile {
 public:
  explicit CharacteristicsFile(std::string folder) : folder_(std::move(folder)) {}

  // Each call sets *refusal (when given) to why it did not use the folder although it is there:
  // the folder and the reason ("... is a symbolic link"); empty when it was used, or is missing.

  // The text stored for key; nullopt when there is none (or the file is damaged).
  std::optional<std::string> Load(const std::string& key, std::string* refusal = nullptr) const;
  // Stores text for key (neither may hold a tab or a line end, nor be empty); true when the
  // file was written.
  bool Store(const std::string& key, const std::string& text, std::string* refusal = nullptr) const;
  // Removes key; true when the file no longer holds it.
  bool Erase(const std::string& key, std::string* refusal = nullptr) const;

  // Where the file is (for the tests that look at it).
  std::string FilePath() const;

 private:
  using Entries = std::vector<std::pair<std::string, std::string>>;
  // Under the lock: the entries read, changed by change, written back; refusal as above.
  template <typename Change>
  bool Update(std::string* refusal, Change&& change) const;

  std::string folder_;
};

}  // namespace tarnwick
