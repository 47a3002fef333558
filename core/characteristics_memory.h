// SPDX-License-Identifier: MIT
// characteristics_memory.h - the characteristics at which the adapter on a port answered last.
//
// The characteristics search walks its fixed order of 54 combinations, which takes long for
// an adapter kept far down that order. A front end that knows which device it talks to
// gives the session a CharacteristicsMemory for it; the search then tries the remembered
// combination first, once, and goes on with the fixed order without it when the adapter does
// not answer there. Whenever the adapter is found at another combination, reset to 19200 baud,
// no parity, one stop bit, or acknowledges a new stop-bit, baud or parity setting, the memory
// learns it. The memory is for the adapter that stayed on the port: after the operator was
// told to plug in another one (AdapterSession::adapterSwapped), the next search walks the
// fixed order. A session without a memory changes nothing.
//
// Index
//   Characteristics                     positions in the value lists of rows L, M and K
//   CharacteristicsMemory               Recall(), Remember(c), Forget(); a session's
//                                       AdapterSession::memory
//   LinkCharacteristics(link)           the characteristics a LinkState names
//   CharacteristicsText(c)              "230400 EVEN Two": the labels of the three rows
//   ParseCharacteristicsText(text)      back; nullopt for anything else
//   RecalledCharacteristics(memory)     what a memory holds, when it is valid
//   RememberCharacteristics(memory, c)  tells a memory (nullptr: none)
//   FileCharacteristicsMemory(key)      the memory of the device key in the user's cache
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "characteristics_memory_file.h"
#include "link_state.h"

struct Characteristics {
  int baudIndex = 0;
  int parityIndex = 0;
  int stopBitsIndex = 0;
  bool operator==(const Characteristics&) const = default;
};

class CharacteristicsMemory {
 public:
  virtual ~CharacteristicsMemory() = default;
  // The characteristics remembered for the device, as stored (the caller checks them).
  virtual std::optional<Characteristics> Recall() = 0;
  virtual void Remember(const Characteristics& characteristics) = 0;
  virtual void Forget() = 0;
};

// The characteristics the link state names (the PC port's, once the adapter answers there).
Characteristics LinkCharacteristics(const LinkState& link);

std::string CharacteristicsText(const Characteristics& characteristics);
std::optional<Characteristics> ParseCharacteristicsText(std::string_view text);

// The memory's characteristics when they name values of rows L, M and K; nullopt without a
// memory (nullptr).
std::optional<Characteristics> RecalledCharacteristics(CharacteristicsMemory* memory);
void RememberCharacteristics(CharacteristicsMemory* memory, const Characteristics& characteristics);

// The memory of one device (a key of StableDeviceName) in the user's cache folder;
// an empty key remembers nothing. SetKey turns it to another device (the dialog program
// keeps one memory and points it at the port of each operation). When the cache folder is
// refused (characteristics_memory_file.h) nothing is remembered, and the front end is told
// why once, through the function given to TellRefusal.
class FileCharacteristicsMemory final : public CharacteristicsMemory {
 public:
  explicit FileCharacteristicsMemory(std::string key = "") { SetKey(std::move(key)); }
  void SetKey(std::string key);
  void TellRefusal(std::function<void(const std::string& reason)> tell) { tell_ = std::move(tell); }
  std::optional<Characteristics> Recall() override;
  void Remember(const Characteristics& characteristics) override;
  void Forget() override;

 private:
  // Tells the front end, the first time only, why the cache folder was refused.
  void NoteRefusal(const std::string& refusal);

  std::string key_;
  tarnwick::CharacteristicsFile file_{""};
  std::function<void(const std::string&)> tell_;
  bool told_ = false;
};
