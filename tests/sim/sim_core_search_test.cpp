// SPDX-License-Identifier: MIT
// The protocol core's search and firmware detection against the simulator: the adapter is
// found at its characteristics through the garbled combinations before, and a silent port
// runs the whole search on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "link_establishment.h"
#include "seralto.h"
#include "sim_bench.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

struct CoreOnBench {
  explicit CoreOnBench(const SimAdapterConfig& config) : bench(config) {
    port = PortOpen(1, 1024, 1024);
    session.port = port;
  }
  ~CoreOnBench() {
    if (port >= 0) PortClose(port);
  }
  SimBench bench;
  AdapterSession session;
  int port = -1;
};

TEST(SimCoreSearch, FindsAnAdapterAt2400BaudEvenParityTwoStopBits) {
  CoreOnBench core({.firmware = "SPP_03[New]", .baud = 2400, .parity = 2, .stopBits = 2});
  ASSERT_GE(core.port, 0);
  ASSERT_EQ(ConnectToAdapter(core.session), LINK_OK);
  EXPECT_EQ(core.session.link.baudIndex, 7);  // combination 53: 2400, even, two
  EXPECT_EQ(core.session.link.parityIndex, 2);
  EXPECT_EQ(core.session.link.stopBitsIndex, 1);
  EXPECT_EQ(core.session.link.firmwareInterface, FIRMWARE_SPP_03_NEW);
  // Before the matching combination nothing reached the adapter as a command: the garbled
  // bytes only made a broken line, which the first good carriage return ended.
  const std::vector<SimCommandRecord>& log = core.bench.Adapter().CommandLog();
  std::vector<std::string> commands;
  for (const SimCommandRecord& record : log) {
    EXPECT_EQ(record.line, (LineSettings{2400, 2, 8, 2}));
    if (!record.garbled) commands.push_back(record.text);
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"AT", "ATI?", "ATC?"}));
  EXPECT_LE(log.size(), commands.size() + 1);
}

TEST(SimCoreSearch, SilentPortRunsTheFullSearchOnTheVirtualClock) {
  CoreOnBench core({});
  core.bench.world.Unplug();
  ASSERT_GE(core.port, 0);
  EXPECT_EQ(FindPortCharacteristics(core.session), LINK_NO_ADAPTER);
  // 54 combinations, 2 x 3 attempts each of about 0.85 s: minutes of virtual time.
  EXPECT_GT(core.bench.clock.NowMs(), 54 * 6 * 700);
  EXPECT_EQ(core.bench.world.PcSent().size(), 54u * 6u * 2u);  // the leading CR and the A
}

// A cable pulled during the search (a USB adapter taken out) ends it at once: no further
// combination is tried and no reset is offered, since nothing can answer any more.
TEST(SimCoreSearch, DeviceGoneDuringTheSearchEndsItAtOnce) {
  CoreOnBench core({.baud = 115200});
  core.bench.Adapter().SetFaults({.hangUpAtMs = 3000});  // during the first combinations
  ASSERT_GE(core.port, 0);
  EXPECT_EQ(ConnectToAdapter(core.session), LINK_FAILED);
  EXPECT_TRUE(PortDeviceGone(core.port));
  EXPECT_LT(core.bench.clock.NowMs(), 3000 + 250);  // the pause it was in, then one step
}

}  // namespace
}  // namespace tarnwick::test
