// SPDX-License-Identifier: MIT
// A device that has gone (a USB adapter pulled out, the peer hung up): every command on its
// port fails at once without writing or waiting, and the search for the adapter stops at the
// combination where the device went, reporting a failure rather than "no adapter".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "adapter_settings.h"
#include "command_exchange.h"
#include "core_fixture.h"
#include "link_establishment.h"
#include "link_state.h"
#include "seralto.h"
#include "sim_adapter.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

std::ptrdiff_t CountContaining(const std::vector<std::string>& lines, const std::string& part) {
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(part) != std::string::npos;
  });
}

TEST(GoneDevice, EveryCommandFailsAtOnceWithoutWritingOrWaiting) {
  struct Case {
    const char* name;
    std::function<int32_t(AdapterSession& session)> command;
  };
  const Case cases[] = {
      {"echo", [](AdapterSession& s) { return WriteCommandEcho(s, "AT\r"); }},
      {"setting", [](AdapterSession& s) { return CommandWaitOk(s, "ATL5\r"); }},
      {"send", [](AdapterSession& s) { return SendCommand(s, "N=Slave01"); }},
      {"query", [](AdapterSession& s) { return QueryReply(s, "ATB?\r"); }},
      {"status row", [](AdapterSession& s) { return DeviceCommand(s, ROW_B); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFixture f(SimAdapterConfig{});
    ASSERT_GE(f.port, 0);
    f.world.HangUp();
    PortPumpInput(f.port, 0, 0);  // the port notices the hang-up
    ASSERT_TRUE(PortDeviceGone(f.port));
    const std::string sentBefore = f.world.PcSent();
    const long receivedBefore = f.Adapter().ReceivedBytes();
    const int64_t start = f.Now();

    EXPECT_EQ(c.command(f.session), LINK_FAILED);
    EXPECT_EQ(f.Now(), start) << "ms spent on a device that has gone";
    EXPECT_EQ(f.world.PcSent(), sentBefore);
    EXPECT_EQ(f.Adapter().ReceivedBytes(), receivedBefore);
  }
}

TEST(GoneDevice, TheSearchStopsWhereTheDeviceWent) {
  // The adapter waits at the last but one combination; the cable is pulled 1 s into the
  // search, while the first combination is being tried.
  SimFaults faults;
  faults.hangUpAtMs = 1000;
  CoreFixture f(SimAdapterConfig{.baud = 2400, .parity = 2, .stopBits = 2});
  ASSERT_GE(f.port, 0);
  f.Adapter().SetFaults(faults);
  f.session.link.debugLevel = 5;

  const int32_t result = FindPortCharacteristics(f.session);
  EXPECT_EQ(result, LINK_FAILED);
  EXPECT_NE(result, LINK_NO_ADAPTER);
  EXPECT_TRUE(PortDeviceGone(f.port));
  const std::vector<std::string> lines = f.output.Lines();
  // Only the combination that was running when the device went is traced.
  EXPECT_EQ(CountContaining(lines, "Trying Baud:"), 1) << ::testing::PrintToString(lines);
  EXPECT_EQ(CountContaining(lines, "Error setting port characteristics"), 0);
  EXPECT_THAT(lines, Not(Contains(HasSubstr("Could not communicate with adapter"))));
  // Ended within that combination, before the second one would have begun.
  EXPECT_LT(f.Now(), 2000);
}

}  // namespace
}  // namespace tarnwick::test
