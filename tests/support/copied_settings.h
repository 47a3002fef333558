// SPDX-License-Identifier: MIT
// copied_settings.h - whether a simulated adapter holds what a settings document copied from a
// golden one, the name and the remote address included: every setting the document programs,
// but those the first firmware (SPP_02) has no command for.
#pragma once

#include <gtest/gtest.h>

#include "sim_adapter.h"

namespace tarnwick::test {

inline void ExpectCopiedSettings(const SimAdapterConfig& copy, const SimAdapterConfig& golden) {
  EXPECT_EQ(copy.baud, golden.baud);
  EXPECT_EQ(copy.role, golden.role);
  EXPECT_EQ(copy.name, golden.name);
  EXPECT_EQ(copy.pin, golden.pin);
  EXPECT_EQ(copy.discoverable, golden.discoverable);
  EXPECT_EQ(copy.remoteAddress, golden.remoteAddress);
  if (golden.firmware == "SPP_02") return;
  EXPECT_EQ(copy.parity, golden.parity);
  EXPECT_EQ(copy.stopBits, golden.stopBits);
  EXPECT_EQ(copy.flowControl, golden.flowControl);
  EXPECT_EQ(copy.escapeEnabled, golden.escapeEnabled);
  EXPECT_EQ(copy.autoConnect, golden.autoConnect);
}

}  // namespace tarnwick::test
