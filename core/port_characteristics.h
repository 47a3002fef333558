// SPDX-License-Identifier: MIT
// port_characteristics.h - setting the PC port to the adapter's serial characteristics.
//
// The PC side of the link follows LinkState: baudIndex, parityIndex and stopBitsIndex name
// values of rows L, M and K of the settings table (their positions in rows M and K are also
// the parity and stop-bit numbers of PortConfigure), dataBitsCode is always 3.
//
// Index
//   ConfigurePcPort(session, baudCode, parity, stopBits)   PortConfigure with the fixed arguments
//   ConfigurePortFromLinkState(session)    the PC port to the combination LinkState names
//   ForEachCombination(session, visit)           the 54 combinations in search order, into
//   LinkState
#pragma once

#include <cstdint>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "link_state.h"

// PortConfigure with LinkState's data-bits code and the fixed flow argument: 0, or the
// library's error number.
int ConfigurePcPort(AdapterSession& session, int baudCode, int parity, int stopBits);

// The PC port to the baud rate, parity and stop bits that LinkState names: 0, or the library's
// error number.
int ConfigurePortFromLinkState(AdapterSession& session);

// Visits every combination of stop bits, parity and baud rate in search order: stop bits
// outermost, then parity, then baud rate, each in its settings row's order (54 in all). Before
// each visit the positions are stored in LinkState; the visitor returns true to end the walk,
// and ForEachCombination then returns true.
template <typename Visit>
bool ForEachCombination(AdapterSession& session, Visit&& visit) {
  const int stopCount = session.settings[ROW_K].valueCount;
  const int parityCount = session.settings[ROW_M].valueCount;
  const int baudCount = session.settings[ROW_L].valueCount;
  for (int stop = 0; stop < stopCount; ++stop) {
    for (int parity = 0; parity < parityCount; ++parity) {
      for (int baud = 0; baud < baudCount; ++baud) {
        session.link.stopBitsIndex = static_cast<uint16_t>(stop);
        session.link.parityIndex = static_cast<uint16_t>(parity);
        session.link.baudIndex = baud;
        if (visit()) return true;
      }
    }
  }
  return false;
}
