// SPDX-License-Identifier: MIT
#include "characteristics_memory.h"

#include "adapter_settings.h"

namespace {

// The value lists are the same in every settings table; the initial table names them.
const AdapterSettings& Rows() { return InitialAdapterSettings(); }

// Valid only inside the row's value count and only when the row has a value list; every index read
// from text or from a memory passes through this check.
bool InRange(int row, int index) {
  return index >= 0 && index < Rows()[row].valueCount && Rows()[row].values != nullptr;
}

// The position of label in the row's value list; -1 when it is none of them.
int LabelIndex(int row, std::string_view label) {
  // Labels are compared exactly, letter case included: "230400" is found in row L, "even" is not
  // found in row M.
  for (int i = 0; InRange(row, i); ++i) {
    if (label == Rows()[row].values[i].label) return i;
  }
  return -1;
}

}  // namespace

Characteristics LinkCharacteristics(const LinkState& link) {
  return {link.baudIndex, link.parityIndex, link.stopBitsIndex};
}

std::string CharacteristicsText(const Characteristics& c) {
  if (!InRange(ROW_L, c.baudIndex) || !InRange(ROW_M, c.parityIndex) ||
      !InRange(ROW_K, c.stopBitsIndex)) {
    // An empty text means the characteristics name no values; Remember then stores nothing.
    return "";
  }
  return std::string(Rows()[ROW_L].values[c.baudIndex].label) + " " +
         Rows()[ROW_M].values[c.parityIndex].label + " " +
         Rows()[ROW_K].values[c.stopBitsIndex].label;
}

std::optional<Characteristics> ParseCharacteristicsText(std::string_view text) {
  // Splits at the first two spaces, and everything after the second is the stop-bit label: "230400
  // EVEN Two" gives "230400", "EVEN" and "Two". A doubled space leaves an empty label, which names
  // no value.
  const std::size_t first = text.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  Characteristics c;
  c.baudIndex = LabelIndex(ROW_L, text.substr(0, first));
  c.parityIndex = LabelIndex(ROW_M, text.substr(first + 1, second - first - 1));
  c.stopBitsIndex = LabelIndex(ROW_K, text.substr(second + 1));
  if (c.baudIndex < 0 || c.parityIndex < 0 || c.stopBitsIndex < 0) return std::nullopt;
  return c;
}

std::optional<Characteristics> RecalledCharacteristics(CharacteristicsMemory* memory) {
  if (memory == nullptr) return std::nullopt;
  const std::optional<Characteristics> c = memory->Recall();
  // Recall hands back what was stored unchecked, so indexes outside the current value lists are
  // dropped here.
  if (!c || !InRange(ROW_L, c->baudIndex) || !InRange(ROW_M, c->parityIndex) ||
      !InRange(ROW_K, c->stopBitsIndex)) {
    return std::nullopt;
  }
  return c;
}

void RememberCharacteristics(CharacteristicsMemory* memory,
                             const Characteristics& characteristics) {
  if (memory != nullptr) memory->Remember(characteristics);
}

void FileCharacteristicsMemory::SetKey(std::string key) {
  key_ = std::move(key);
  // An empty key gives the file an empty folder, so Load, Store and Erase never reach the disk.
  file_ = tarnwick::CharacteristicsFile(key_.empty() ? "" : tarnwick::CharacteristicsCacheFolder());
}

std::optional<Characteristics> FileCharacteristicsMemory::Recall() {
  if (key_.empty()) return std::nullopt;
  std::string refusal;
  const std::optional<std::string> text = file_.Load(key_, &refusal);
  NoteRefusal(refusal);
  if (!text) return std::nullopt;
  return ParseCharacteristicsText(*text);
}

void FileCharacteristicsMemory::Remember(const Characteristics& characteristics) {
  const std::string text = CharacteristicsText(characteristics);
  // Nothing is stored when there is no device or when the indexes name no values.
  if (key_.empty() || text.empty()) return;
  std::string refusal;
  file_.Store(key_, text, &refusal);
  NoteRefusal(refusal);
}

void FileCharacteristicsMemory::Forget() {
  if (key_.empty()) return;
  std::string refusal;
  file_.Erase(key_, &refusal);
  NoteRefusal(refusal);
}

void FileCharacteristicsMemory::NoteRefusal(const std::string& refusal) {
  // told_ is set even without a tell_ function, so a refusal noted before TellRefusal is never
  // passed on.
  if (told_ || refusal.empty()) return;
  told_ = true;
  if (tell_) tell_(refusal);
}
