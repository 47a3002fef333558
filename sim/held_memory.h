// SPDX-License-Identifier: MIT
// held_memory.h - the characteristics memory of one device, held in the process: what the
// tests and benchmarks on the virtual clock give a session instead of the file.
//
//   HeldMemory memory;
//   memory.held = Characteristics{8, 2, 1};   // remembered from an earlier run
//   session.memory = &memory;
//   ... memory.held, memory.remembered (how often the search stored a combination) ...
#pragma once

#include <optional>

#include "characteristics_memory.h"

namespace tarnwick {

class HeldMemory final : public CharacteristicsMemory {
 public:
  std::optional<Characteristics> Recall() override { return held; }
  void Remember(const Characteristics& characteristics) override {
    held = characteristics;
    ++remembered;
  }
  void Forget() override { held.reset(); }

  std::optional<Characteristics> held;
  int remembered = 0;
};

}  // namespace tarnwick
