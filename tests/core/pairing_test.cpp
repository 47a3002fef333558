// SPDX-License-Identifier: MIT
// PairAdapters and ExtractHexAddress: the swaps, the checks of each swap, what both adapters
// receive, the address and PIN rules.
#include "pairing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "core_fixture.h"
#include "operator_prompts.h"
#include "sim_adapter.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using tarnwick::SimAdapterConfig;
using tarnwick::SimFaults;
using tarnwick::SimRole;
using tarnwick::test::CoreFixture;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

constexpr char kAddress1[] = "00126F0000A1";
constexpr char kAddress2[] = "00126F0000A2";
constexpr char kAddress3[] = "00126F0000A3";

TEST(ExtractHexAddress, KeepsTheHexDigitsInTheirCase) {
  AdapterSession session;
  struct {
    const char* reply;
    const char* address;
    int digits;
  } cases[] = {
      {"00126F00AB34", "00126F00AB34", 12},
      {"00-12-6f-00-ab-34", "00126f00ab34", 12},
      {"00:12:6F:00:AB:34", "00126F00AB34", 12},
      {"00.12.6F 00.AB.34", "00126F00AB34", 12},
      {"address 0012", "adde0012", 8},  // letters a to f count wherever they are
      {"", "", 0},
      {"00126F00AB3", "00126F00AB3", 11},
      {"00126F00AB34123456789", "00126F00AB34123", 21},  // 15 kept, the field stays terminated
  };
  for (const auto& c : cases) {
    std::snprintf(session.link.reply, sizeof session.link.reply, "%s", c.reply);
    char target[kAddressField];
    std::memset(target, 'x', sizeof target);
    EXPECT_EQ(ExtractHexAddress(session, target), c.digits) << c.reply;
    EXPECT_STREQ(target, c.address) << c.reply;
  }
  EXPECT_TRUE(SameAddress("00126f00ab34", "00126F00AB34"));
  EXPECT_FALSE(SameAddress("00126F00AB34", "00126F00AB35"));
}

// True when lines holds the expected lines in this order (others may come between).
bool HasInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  std::size_t next = 0;
  for (const std::string& line : lines) {
    if (next < expected.size() && line == expected[next]) ++next;
  }
  return next == expected.size();
}

SimAdapterConfig Adapter(const char* address, int baud = 19200, const char* pin = "1234") {
  return SimAdapterConfig{.baud = baud, .address = address, .pin = pin};
}

class PairingTest : public ::testing::Test {
 protected:
  PairingTest() : f({Adapter(kAddress1, 57600, "4321"), Adapter(kAddress2), Adapter(kAddress3)}) {}

  auto PlugAction(std::size_t index) {
    return [this, index] { f.world.Plug(index); };
  }
  const tarnwick::SimAdapterConfig& Settings(std::size_t index) {
    return f.Adapter(index).Settings();
  }

  CoreFixture f;
};

TEST_F(PairingTest, PairsTwoAdaptersWithAdapter1sPinAndCharacteristics) {
  f.op.FrameLikeConsole(true);
  f.op.Ok().Ok(PlugAction(1)).Ok(PlugAction(0));
  EXPECT_EQ(PairAdapters(f.session).code, LINK_OK);

  EXPECT_THAT(f.op.Texts(),
              ElementsAre(FrameInstruction(kAdapter1In, 67), FrameInstruction(kSwapToAdapter2, 67),
                          FrameInstruction(kSwapBackToAdapter1, 49)));
  // Adapter2: slave of Adapter1, Adapter1's PIN and characteristics; auto connection untouched.
  EXPECT_EQ(Settings(1).role, SimRole::kSlave);
  EXPECT_EQ(Settings(1).remoteAddress, kAddress1);
  EXPECT_EQ(Settings(1).pin, "4321");
  EXPECT_EQ(Settings(1).baud, 57600);
  EXPECT_THAT(f.Commands(1), Not(Contains(::testing::StartsWith("ATO"))));
  // Adapter1: master of Adapter2 with automatic connection.
  EXPECT_EQ(Settings(0).role, SimRole::kMaster);
  EXPECT_EQ(Settings(0).remoteAddress, kAddress2);
  EXPECT_TRUE(Settings(0).autoConnect);
  EXPECT_EQ(Settings(0).pin, "4321");
  EXPECT_EQ(Settings(0).baud, 57600);

  EXPECT_TRUE(HasInOrder(
      f.output.Lines(),
      {"Retrieving Bluetooth address from Wireless Adapter1",
       std::string("Address from Wireless Adapter1:") + kAddress1,
       "Connecting to Wireless Adapter2", "Retrieving Bluetooth address of Wireless Adapter2",
       "Programming Second Adapter", std::string("Address from Wireless Adapter2:") + kAddress2,
       "Connecting to Wireless Adapter1", "Retrieving Bluetooth address of Wireless Adapter1",
       "Programming Wireless Adapter2 address into  Adapter1"}));
}

TEST_F(PairingTest, AsksAgainUntilTheRightAdapterIsOnThePort) {
  f.op.Ok()
      .Ok()                // swap to Adapter2: Adapter1 is left on the port
      .Ok()                // Adapter1 was not removed
      .Ok(PlugAction(1))   // swap to Adapter2
      .Ok(PlugAction(2))   // swap back: a third adapter is plugged in
      .Ok()                // this is not adapter1
      .Ok(PlugAction(0));  // swap back
  EXPECT_EQ(PairAdapters(f.session).code, LINK_OK);
  EXPECT_THAT(f.op.Texts(),
              ElementsAre(kAdapter1In, kSwapToAdapter2, kAdapter1NotRemoved, kSwapToAdapter2,
                          kSwapBackToAdapter1, kNotAdapter1, kSwapBackToAdapter1));
  EXPECT_EQ(Settings(0).remoteAddress, kAddress2);
  EXPECT_EQ(Settings(1).remoteAddress, kAddress1);
  EXPECT_EQ(Settings(2).role, SimRole::kSlave);  // the stranger keeps its settings
  EXPECT_EQ(Settings(2).remoteAddress, "000000000000");
}

// Each round that finds the same wrong adapter on the port again is counted; an operator
// who gives up (a script that cannot swap adapters) ends the pairing cancelled, right there.
TEST(PairingRounds, TheSameWrongAdapterIsCountedUntilTheOperatorGivesUp) {
  struct Case {
    const char* name;
    int giveUpAt;                    // 0: never
    std::vector<std::size_t> plugs;  // the adapter each OK plugs in (kStay: none)
    std::vector<int> rounds;         // what the operator was asked
    int32_t result;
    bool adapter2Programmed;
  };
  constexpr std::size_t kStay = 99;
  const std::vector<std::size_t> nothingSwapped(12, kStay);
  const Case cases[] = {
      {"Adapter1 never removed", 3, nothingSwapped, {1, 2, 3}, LINK_ABORTED, false},
      {"Adapter2 never swapped back",
       3,
       {kStay, 1, kStay, kStay, kStay, kStay, kStay},
       {1, 2, 3},
       LINK_ABORTED,
       true},
      {"another wrong adapter each round",
       2,
       {kStay, 1, 2, kStay, 1, kStay, 2, kStay, 0},
       {1, 1, 1},
       LINK_OK,
       true},
      {"an operator who never gives up",
       0,
       {kStay, kStay, kStay, kStay, kStay, kStay, kStay, 1, 0},
       {1, 2, 3},
       LINK_OK,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFixture f({Adapter(kAddress1), Adapter(kAddress2), Adapter(kAddress3)});
    f.op.GiveUpAtRound(c.giveUpAt);
    for (std::size_t plug : c.plugs) {
      if (plug == kStay) {
        f.op.Ok();
      } else {
        f.op.Ok([&f, plug] { f.world.Plug(plug); });
      }
    }
    const std::size_t answers = c.plugs.size();
    EXPECT_EQ(PairAdapters(f.session).code, c.result);
    EXPECT_EQ(f.op.SameAdapterRounds(), c.rounds);
    EXPECT_EQ(f.session.Aborted(), c.result == LINK_ABORTED);
    EXPECT_EQ(f.Adapter(1).Settings().remoteAddress == kAddress1, c.adapter2Programmed);
    EXPECT_EQ(f.Adapter(0).Settings().role == SimRole::kMaster, c.result == LINK_OK);
    if (c.result == LINK_ABORTED) {
      // Given up before the next instruction: nothing more was asked.
      EXPECT_EQ(f.op.Remaining(), answers - f.op.Prompts().size());
      EXPECT_NE(f.op.Prompts().back().text, kAdapter1NotRemoved);
      EXPECT_NE(f.op.Prompts().back().text, kNotAdapter1);
    }
  }
}

TEST_F(PairingTest, TheCallersPinAndBaudGoIntoBoth) {
  ChooseSettingText(f.session.settings, ROW_P, "9876");
  ChooseSettingValue(f.session.settings, ROW_L, 4);  // 115200
  f.op.Ok().Ok(PlugAction(1)).Ok(PlugAction(0));
  EXPECT_EQ(PairAdapters(f.session).code, LINK_OK);
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(Settings(i).pin, "9876") << i;
    EXPECT_EQ(Settings(i).baud, 115200) << i;
  }
  EXPECT_THAT(f.Commands(0), Not(Contains("ATP?")));  // Adapter1's PIN is not read
}

TEST_F(PairingTest, CancelAtTheSwapBackLeavesAdapter2Programmed) {
  f.op.Ok().Ok(PlugAction(1)).Cancel();
  EXPECT_EQ(PairAdapters(f.session).code, LINK_ABORTED);
  EXPECT_EQ(Settings(1).role, SimRole::kSlave);
  EXPECT_EQ(Settings(1).remoteAddress, kAddress1);
  EXPECT_EQ(Settings(0).role, SimRole::kSlave);  // Adapter1 untouched
  EXPECT_EQ(Settings(0).remoteAddress, "000000000000");
}

TEST_F(PairingTest, AnAddressReplyWithoutTwelveDigitsFailsTheStep) {
  for (const char* reply : {"00126F00AB", "00126F00AB3456", "no address"}) {
    SimFaults faults;
    faults.replyLines['B'] = reply;
    f.Adapter(0).SetFaults(faults);
    f.output.Clear();
    f.op.Ok();
    EXPECT_EQ(PairAdapters(f.session).code, LINK_FAILED) << reply;
    EXPECT_THAT(f.output.Lines(),
                Contains(std::string("Invalid: Bluetooth Address(Local): ") + reply));
    EXPECT_EQ(f.op.Remaining(), 0u);  // no swap was asked for
  }
  EXPECT_EQ(Settings(1).remoteAddress, "000000000000");
}

TEST_F(PairingTest, APinReplyThatDoesNotFitIsNotCut) {
  SimFaults faults;
  faults.replyLines['P'] = "123456789012";  // 12 characters
  f.Adapter(0).SetFaults(faults);
  f.op.Ok();
  EXPECT_EQ(PairAdapters(f.session).code, LINK_FAILED);
  EXPECT_THAT(f.output.Lines(), Contains("Invalid: PIN: 123456789012"));
  EXPECT_STREQ(SettingText(f.session.settings, ROW_P), "");

  // Eleven characters still fit.
  faults.replyLines['P'] = "12345678901";
  f.Adapter(0).SetFaults(faults);
  f.op.Ok().Cancel();
  EXPECT_EQ(PairAdapters(f.session).code, LINK_ABORTED);  // cancelled at the swap, after the PIN
  EXPECT_STREQ(SettingText(f.session.settings, ROW_P), "12345678901");
}

TEST_F(PairingTest, AdapterNotFoundAfterTheSwap) {
  f.op.Ok().Ok([this] { f.world.Unplug(); }).Ok();  // the last OK: the recovery advice
  EXPECT_EQ(PairAdapters(f.session).code, LINK_NO_ADAPTER);
  EXPECT_THAT(f.output.Lines(), Contains("Error connecting to Wireless Adapter2"));
}

}  // namespace
}  // namespace tarnwick::test
