// SPDX-License-Identifier: MIT
// Programming: rows in table order, the PC port following, the role check before row O.
#include "programming.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "checked_access.h"
#include "core_fixture.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Optional;

// The command lines after the link was established (after the firmware query).
std::vector<SimCommandRecord> ProgrammingLog(CoreFixture& f, std::size_t adapter = 0) {
  // Everything up to and including the first "ATI?" record belongs to making the link, so the
  // slice starts just after it; a log with no firmware query gives an empty result rather than the
  // whole log.
  const std::vector<SimCommandRecord>& log = f.Adapter(adapter).CommandLog();
  auto query = std::find_if(log.begin(), log.end(),
                            [](const SimCommandRecord& r) { return r.text == "ATI?"; });
  if (query == log.end()) return {};
  return std::vector<SimCommandRecord>(query + 1, log.end());
}

// Keeps the records' order, so matchers comparing against ElementsAre check the order of sending
// too.
std::vector<std::string> Texts(const std::vector<SimCommandRecord>& records) {
  std::vector<std::string> texts;
  for (const SimCommandRecord& r : records) texts.push_back(r.text);
  return texts;
}

// With no row chosen the link is still made and the heading printed, yet nothing follows the
// firmware query.
TEST(ProgramDevice, NothingChosenConnectsAndSendsNothing) {
  CoreFixture f(SimAdapterConfig{});
  EXPECT_EQ(ProgramDevice(f.session).status.code, LINK_OK);
  EXPECT_EQ(Last(f.output.Lines()), "Programming Device");
  EXPECT_TRUE(ProgrammingLog(f).empty());
}

TEST(ProgramDevice, SendsChosenRowsInTableOrderAndThePortFollows) {
  CoreFixture f(SimAdapterConfig{.baud = 9600});
  // Chosen in another order than the table's.
  ChooseSettingValue(f.session.settings, ROW_X, 0);
  ChooseSettingText(f.session.settings, ROW_P, "4321");
  ChooseSettingText(f.session.settings, ROW_N, "Slave01");
  ChooseSettingValue(f.session.settings, ROW_M, 2);
  ChooseSettingValue(f.session.settings, ROW_L, 4);
  ChooseSettingValue(f.session.settings, ROW_K, 1);
  ChooseSettingValue(f.session.settings, ROW_H, 0);
  ChooseSettingText(f.session.settings, ROW_D, "00436234433F");
  ChooseSettingValue(f.session.settings, ROW_C, 1);
  ChooseSettingValue(f.session.settings, ROW_R, 1);
  EXPECT_EQ(ProgramDevice(f.session).status.code, LINK_OK);

  const std::vector<SimCommandRecord> log = ProgrammingLog(f);
  ASSERT_THAT(Texts(log), ElementsAre("ATR1", "ATC1", "ATD=00436234433F", "ATH0", "ATK1", "ATL5",
                                      "ATM2", "ATN=Slave01", "ATP=4321", "ATX0"));
  for (const SimCommandRecord& r : log) EXPECT_FALSE(r.garbled) << r.text;
  // Each change of characteristics reached the adapter at the characteristics before it.
  EXPECT_EQ(log[4].line, (LineSettings{9600, 0, 8, 1}));    // ATK1
  EXPECT_EQ(log[5].line, (LineSettings{9600, 0, 8, 2}));    // ATL5
  EXPECT_EQ(log[6].line, (LineSettings{115200, 0, 8, 2}));  // ATM2
  EXPECT_EQ(log[7].line, (LineSettings{115200, 2, 8, 2}));  // ATN=
  EXPECT_EQ(f.world.PcLine(), (LineSettings{115200, 2, 8, 2}));
  // The session's indexes must end in step with the PC line, since later operations reopen the
  // port from them.
  EXPECT_EQ(f.session.link.baudIndex, 4);
  EXPECT_EQ(f.session.link.parityIndex, 2);
  EXPECT_EQ(f.session.link.stopBitsIndex, 1);
  const SimAdapterConfig& s = f.Adapter().Settings();
  EXPECT_EQ(s.name, "Slave01");
  EXPECT_EQ(s.pin, "4321");
  EXPECT_FALSE(s.escapeEnabled);

  // 200 ms before every command; 3 s settle after R, C, H and X.
  for (std::size_t i = 1; i < log.size(); ++i) {
    const std::string& before = log[i - 1].text;
    const bool settles = std::string("RCHX").find(before[2]) != std::string::npos;
    EXPECT_GE(log[i].timeMs - log[i - 1].timeMs, settles ? 3200 : 200) << log[i].text;
  }
  const std::vector<std::string> lines = f.output.Lines();
  EXPECT_THAT(lines, Contains("Sending: L5"));
  EXPECT_THAT(lines, Contains("Sending: N=Slave01"));
}

// The adapter was found at 19200 with parity 1 and two stop bits; only the baud is chosen, so the
// port moves to 115200 and keeps the parity and stop bits it found.
TEST(ProgramDevice, OnlyTheBaudRateKeepsTheFoundParityAndStopBits) {
  CoreFixture f(SimAdapterConfig{.baud = 19200, .parity = 1, .stopBits = 2});
  ChooseSettingValue(f.session.settings, ROW_L, 4);
  EXPECT_EQ(ProgramDevice(f.session).status.code, LINK_OK);
  EXPECT_THAT(Texts(ProgrammingLog(f)), ElementsAre("ATL5"));
  EXPECT_EQ(f.world.PcLine(), (LineSettings{115200, 1, 8, 2}));
  EXPECT_EQ(f.Adapter().Settings().baud, 115200);
}

TEST(ProgramDevice, AutoConnectionOnlyForAMaster) {
  struct Case {
    const char* name;
    SimRole role;
    int chosenRole;  // -1: row R not chosen
    std::vector<std::string> commands;
    bool refused;
  };
  // Row O always brings an "ATR?" query before it; a slave skips only O, and P and Q are still
  // sent after it.
  const Case cases[] = {
      {"slave refuses row O, later rows still go",
       SimRole::kSlave,
       -1,
       {"ATR?", "ATP=4321", "ATQ1"},
       true},
      {"master takes row O", SimRole::kMaster, -1, {"ATR?", "ATO0", "ATP=4321", "ATQ1"}, false},
      {"role made master first",
       SimRole::kSlave,
       0,
       {"ATR0", "ATR?", "ATO0", "ATP=4321", "ATQ1"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFixture f(SimAdapterConfig{.role = c.role});
    if (c.chosenRole >= 0) ChooseSettingValue(f.session.settings, ROW_R, c.chosenRole);
    ChooseSettingValue(f.session.settings, ROW_O, 0);
    ChooseSettingText(f.session.settings, ROW_P, "4321");
    ChooseSettingValue(f.session.settings, ROW_Q, 1);
    EXPECT_EQ(ProgramDevice(f.session).status.code, LINK_OK);
    EXPECT_THAT(Texts(ProgrammingLog(f)), ElementsAreArray(c.commands));
    const std::vector<std::string> lines = f.output.Lines();
    EXPECT_THAT(lines, Contains("Validating adapter Role for autoconnect"));
    if (c.refused) {
      EXPECT_THAT(lines, Contains("Cannot set autoconnect mode in slave mode"));
      EXPECT_FALSE(f.Adapter().Settings().autoConnect);
    } else {
      EXPECT_THAT(lines, Not(Contains("Cannot set autoconnect mode in slave mode")));
      EXPECT_TRUE(f.Adapter().Settings().autoConnect);
    }
  }
}

TEST(ProgramDevice, RoleQueryFailureStopsBeforeRowO) {
  CoreFixture f(SimAdapterConfig{.role = SimRole::kMaster});
  ChooseSettingValue(f.session.settings, ROW_O, 0);
  ChooseSettingText(f.session.settings, ROW_P, "4321");
  SimFaults faults;
  // An empty reply line for 'R' makes the role check fail; the run stops there, so row P, which
  // comes after O, never goes out.
  faults.replyLines['R'] = "";  // the role query gets no reply line
  f.Adapter().SetFaults(faults);
  EXPECT_EQ(ProgramDevice(f.session).status.code, LINK_FAILED);
  EXPECT_EQ(Last(f.output.Lines()), "Error getting ROLE for AUTOCONNECT");
  EXPECT_THAT(Texts(ProgrammingLog(f)), Not(Contains("ATP=4321")));
}

TEST(ProgramDevice, UnacknowledgedCommandStopsTheLaterRows) {
  CoreFixture f(SimAdapterConfig{});
  f.session.link.debugLevel = 5;
  // debugLevel 5 lets the coded error line through, and the tests below read it as the last line
  // but one or as the last line.
  ChooseSettingValue(f.session.settings, ROW_R, 0);
  ChooseSettingText(f.session.settings, ROW_D,
                    "XYZ");  // not 12 hexadecimal digits: the adapter answers ERROR
  ChooseSettingText(f.session.settings, ROW_N, "Slave01");
  EXPECT_EQ(ProgramDevice(f.session).status.code, LINK_FAILED);
  const std::vector<std::string> commands = Texts(ProgrammingLog(f));
  // The refused D command is sent three times before the run gives up; ATN=Slave01 is never sent.
  EXPECT_THAT(commands, ElementsAre("ATR0", "ATD=XYZ", "ATD=XYZ", "ATD=XYZ"));
  const std::vector<std::string> lines = f.output.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_THAT(lines[lines.size() - 2],
              HasSubstr("(40000) ProgramDevice(SendCommand Error:Remote Address)"));
  EXPECT_EQ(lines.back(), "Error sending command to adapter=>D=XYZ");
  // Rows already sent stay in force: R0 left the adapter a master.
  EXPECT_EQ(f.Adapter().Settings().role, SimRole::kMaster);  // not rolled back
}

TEST(ProgramDevice, PortThatCannotFollowReturnsTheLibraryError) {
  CoreFixture f(SimAdapterConfig{});
  // The adapter accepts ATL6, but the PC port refuses the baud it would have to follow to, so the
  // status carries the library's errno both as its code and as its osError.
  f.RefuseBaud(230400);
  f.session.link.debugLevel = 5;
  ChooseSettingValue(f.session.settings, ROW_L, 8);
  ChooseSettingText(f.session.settings, ROW_N, "Slave01");
  const OperationStatus status = ProgramDevice(f.session).status;
  EXPECT_EQ(status.code, EINVAL);
  EXPECT_EQ(status.outcome, Outcome::kFailed);
  EXPECT_EQ(status.osError, EINVAL);
  EXPECT_THAT(Last(f.output.Lines()),
              Optional(HasSubstr("(10016) ProgramDevice(Port Characteristics==>Baud:230400)")));
  // The failure comes after L, so ATN=Slave01 is never sent.
  EXPECT_THAT(Texts(ProgrammingLog(f)), ElementsAre("ATL6"));
}

TEST(ProgramDevice, NoLinkReturnsOneEvenWhenAborted) {
  CoreFixture f(SimAdapterConfig{});
  // Unplugging and cancelling together check that a missing link keeps code 1 while the outcome
  // still reads as aborted.
  f.world.Unplug();
  ChooseSettingValue(f.session.settings, ROW_L, 4);
  f.op.Cancel();
  const OperationStatus status = ProgramDevice(f.session).status;
  EXPECT_EQ(status.code, 1);
  EXPECT_EQ(status.outcome, Outcome::kAborted);  // for the console, a cancel all the same
  EXPECT_TRUE(f.session.link.abortRequested);
}

TEST(ProgramDevice, SwitchedOffRowsAreNotSentEvenWhenChosen) {
  // On this firmware rows C, K, M and X are switched off and are skipped even though they are
  // chosen; only L is sent.
  CoreFixture f(SimAdapterConfig{.firmware = "SPP_02"});
  ChooseSettingValue(f.session.settings, ROW_C, 1);
  ChooseSettingValue(f.session.settings, ROW_K, 1);
  ChooseSettingValue(f.session.settings, ROW_M, 1);
  ChooseSettingValue(f.session.settings, ROW_X, 0);
  ChooseSettingValue(f.session.settings, ROW_L, 1);
  EXPECT_EQ(ProgramDevice(f.session).status.code, LINK_OK);
  EXPECT_THAT(Texts(ProgrammingLog(f)), ElementsAre("ATL1"));
}

}  // namespace
}  // namespace tarnwick::test
