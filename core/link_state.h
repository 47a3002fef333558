// SPDX-License-Identifier: MIT
// link_state.h - LinkState, everything the core knows about the current link.
//
// One record per adapter session (adapter_session.h). The front end and the core read and
// write its fields in place; a new record is in its start state.
#pragma once

#include <atomic>
#include <cstdint>

#include "status_codes.h"

inline constexpr int kReplyMax = 80;  // characters of a reply line kept

// The operator's abort: one word that a signal handler may set.
using AbortWord = std::atomic<int>;
static_assert(AbortWord::is_always_lock_free, "the abort word must be safe in a signal handler");

struct LinkState {
  int32_t firmwareInterface = 0;  // index into FirmwareInterfaces, found at the last connection
  int32_t debugLevel = 0;         // debug lines of level n show when n <= debugLevel
  // Set by the operator's abort, also from a signal handler (AdapterSession::RequestAbort).
  AbortWord abortRequested{0};
  char reply[kReplyMax + 1] = {};  // the last reply line, NUL-terminated
  int32_t baudIndex = 0;           // position in row L's values
  uint16_t parityIndex = 0;        // position in row M's values
  uint16_t stopBitsIndex = 0;      // position in row K's values
  uint16_t dataBitsCode = 3;       // data-bits code for PortConfigure: always 3
  int32_t spinnerPos = 0;          // busy spinner position, 0 to 4

  // Every field back to its start state.
  void Reset() {
    firmwareInterface = 0;
    debugLevel = 0;
    abortRequested = 0;
    for (char& c : reply) c = '\0';
    baudIndex = 0;
    parityIndex = 0;
    stopBitsIndex = 0;
    dataBitsCode = 3;
    spinnerPos = 0;
  }
};
