// SPDX-License-Identifier: MIT
// Finding the adapter: the 54-combination search, the reset, firmware interface detection.
#include "link_establishment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "checked_access.h"
#include "core_fixture.h"
#include "operator_prompts.h"
#include "seralto.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Optional;
using ::testing::StartsWith;

// Counts lines that contain the text anywhere, not only at their start, so traced lines that begin
// with a timestamp and a code, such as "[…] (0) Trying Baud:…", are counted too.
std::ptrdiff_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(prefix) != std::string::npos;
  });
}

// True if the text appears anywhere in everything the PC has written to the port during the test.
bool Sent(const CoreFixture& f, const std::string& text) {
  return f.world.PcSent().find(text) != std::string::npos;
}

// Since the search stops at the first combination that answers, the count of "Trying Baud:" lines
// equals the 1-based position. The order runs 9 baud rates inside 3 parities inside 2 stop-bit
// settings, 54 in all. For example, 14 is the ODD block (10 to 18) plus 115200 as its fifth rate,
// and 53 is 27 + 18 + 8: Two, EVEN, 2400.
TEST(FindPortCharacteristics, FindsTheAdapterAtItsCombinationInSearchOrder) {
  struct Case {
    int baud, parity, stopBits;
    int combination;  // 1-based position in the search order
    const char* connected;
  };
  const Case cases[] = {
      {19200, 0, 1, 1, "Connected at: Baudrate:19200 Parity:NONE Stopbits:One"},
      {9600, 0, 1, 2, "Connected at: Baudrate:9600 Parity:NONE Stopbits:One"},
      {115200, 1, 1, 14, "Connected at: Baudrate:115200 Parity:ODD Stopbits:One"},
      {19200, 0, 2, 28, "Connected at: Baudrate:19200 Parity:NONE Stopbits:Two"},
      {2400, 2, 2, 53, "Connected at: Baudrate:2400 Parity:EVEN Stopbits:Two"},
      {230400, 2, 2, 54, "Connected at: Baudrate:230400 Parity:EVEN Stopbits:Two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connected);
    // A fresh fixture per case, with the simulated adapter listening only at that case's line
    // settings.
    CoreFixture f(SimAdapterConfig{.baud = c.baud, .parity = c.parity, .stopBits = c.stopBits});
    f.session.link.debugLevel = 5;
    EXPECT_EQ(ConnectToAdapter(f.session), LINK_OK);
    const std::vector<std::string> lines = f.output.Lines();
    EXPECT_EQ(First(lines), "Connecting to device");
    EXPECT_EQ(CountStarting(lines, "Trying Baud:"), c.combination);
    EXPECT_EQ(Last(lines), c.connected);
    // The PC's port is left at the found combination; data bits are always 8.
    EXPECT_EQ(f.world.PcLine(), (LineSettings{c.baud, c.parity, 8, c.stopBits}));
    EXPECT_EQ(BaudRateAt(f.session.settings, f.session.link.baudIndex), c.baud);
    // Parity index equals the config's parity value (0 NONE, 1 ODD, 2 EVEN), while the stop-bits
    // index is the stop-bit count minus one.
    EXPECT_EQ(f.session.link.parityIndex, c.parity);
    EXPECT_EQ(f.session.link.stopBitsIndex, c.stopBits - 1);
  }
}

// At debug level 5 every combination is traced before it is tried.
TEST(FindPortCharacteristics, TracesEachCombinationAtDebugLevelFive) {
  CoreFixture f(SimAdapterConfig{.baud = 9600});
  f.session.link.debugLevel = 5;
  EXPECT_EQ(FindPortCharacteristics(f.session), LINK_OK);
  const std::vector<std::string> lines = f.output.Lines();
  ASSERT_GE(lines.size(), 2u);
  // The first line is compared whole, timestamp included, which relies on the fixture clock
  // starting at the same moment in every run; the second line is matched only by substring.
  EXPECT_EQ(lines[0], "[07/05/11 09:15:02] (0) Trying Baud:19200 Parity:NONE Stopbits:One");
  EXPECT_THAT(lines[1], HasSubstr("(0) Trying Baud:9600 Parity:NONE Stopbits:One"));
}

TEST(FindPortCharacteristics, PortRefusing230400SkipsTheSixCombinationsWithIt) {
  CoreFixture f(SimAdapterConfig{.baud = 2400, .parity = 2, .stopBits = 2});
  // A refused baud rate produces an error trace in place of a "Trying" line, so those combinations
  // add nothing to the trying count: 53 − 5 = 48.
  f.RefuseBaud(230400);
  ASSERT_GE(f.port, 0);
  f.session.link.debugLevel = 5;
  EXPECT_EQ(FindPortCharacteristics(f.session), LINK_OK);
  const std::vector<std::string> lines = f.output.Lines();
  // Combination 53 is reached after five refused 230400 combinations (9, 18, 27, 36, 45).
  EXPECT_EQ(CountStarting(lines, "Trying Baud:"), 53 - 5);
  EXPECT_EQ(CountStarting(lines, "(10016) Error setting port characteristics Baud==>230400"), 5);
  EXPECT_EQ(CountStarting(lines, "Trying Baud:230400"), 0);
}

// With nothing plugged in, each of the 54 combinations is traced exactly once before the search
// gives up with the "(2)" trace.
TEST(FindPortCharacteristics, NoAdapterTriesAll54TwiceAndReportsNoAdapter) {
  CoreFixture f(SimAdapterConfig{});
  f.world.Unplug();
  f.session.link.debugLevel = 5;
  EXPECT_EQ(FindPortCharacteristics(f.session), LINK_NO_ADAPTER);
  const std::vector<std::string> lines = f.output.Lines();
  EXPECT_EQ(CountStarting(lines, "Trying Baud:"), 54);
  EXPECT_THAT(Last(lines), Optional(HasSubstr("(2) Could not communicate with adapter")));
  // Left at the last combination.
  EXPECT_EQ(f.session.link.baudIndex, 8);
  EXPECT_EQ(f.session.link.parityIndex, 2);
  EXPECT_EQ(f.session.link.stopBitsIndex, 1);
  // 54 combinations, 2 commands of 3 attempts, each at least 200 + 500 + 150 ms.
  EXPECT_GE(f.Now(), 54LL * 2 * 3 * 850);
}

// An abort already requested ends the search before anything is traced or shown.
TEST(FindPortCharacteristics, AbortEndsTheSearch) {
  CoreFixture f(SimAdapterConfig{});
  f.world.Unplug();
  f.session.link.abortRequested = 1;
  EXPECT_EQ(FindPortCharacteristics(f.session), LINK_ABORTED);
  EXPECT_TRUE(f.output.Entries().empty());
}

// Each case gives the firmware reply, the interface index expected from it, and whether rows C, K,
// M and X end up both readable and writable.
TEST(DetectFirmwareInterface, SwitchesRowsCKMXByFirmware) {
  struct Case {
    const char* firmware;
    int interface;
    bool c, k, m, x;
  };
  const Case cases[] = {
      {"SPP_02", 0, false, false, false, false},
      {"SPP_03", 1, false, true, true, false},      // does not know ATC?
      {"SPP_03[New]", 2, true, true, true, false},  // reports SPP_03, acknowledges ATC?
      {"v4.13", 4, true, true, true, true},
      {"v4.18", 6, true, true, true, true},
      {"v5.00", 10, true, true, true, true},
      {"spp_02", 10, true, true, true, true},  // the comparison heeds letter case
  };
  // Read and write are checked together: a row must have both bits or neither.
  const uint32_t both = SETTING_READ | SETTING_WRITE;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firmware);
    CoreFixture f(SimAdapterConfig{.firmware = c.firmware});
    // Start from the opposite state, so both switching on and off are seen.
    for (int row : {ROW_C, ROW_K, ROW_M, ROW_X}) f.session.settings[row].flags ^= both;
    const int64_t start = f.Now();
    EXPECT_EQ(DetectFirmwareInterface(f.session), LINK_OK);
    EXPECT_EQ(f.session.link.firmwareInterface, c.interface);
    EXPECT_EQ(f.session.settings[ROW_C].flags & both, c.c ? both : 0u);
    EXPECT_EQ(f.session.settings[ROW_K].flags & both, c.k ? both : 0u);
    EXPECT_EQ(f.session.settings[ROW_M].flags & both, c.m ? both : 0u);
    EXPECT_EQ(f.session.settings[ROW_X].flags & both, c.x ? both : 0u);
    for (int row : {ROW_C, ROW_K, ROW_M, ROW_X}) {
      // Switching rows on or off leaves their kind as an enumeration.
      EXPECT_EQ(f.session.settings[row].flags & SETTING_KIND_MASK, KIND_ENUM);
    }
    // The last line names the interface through the FirmwareInterfaces table, indexed by the
    // detected number.
    EXPECT_EQ(Last(f.output.Lines()),
              std::string("Firmware interface used - Version: ") + FirmwareInterfaces[c.interface]);
    const std::vector<std::string> commands = f.Commands();
    // "ATC?" is sent only to firmware reporting SPP_03, which is interface 1 or 2 depending on
    // whether the probe is acknowledged.
    const bool probed = std::find(commands.begin(), commands.end(), "ATC?") != commands.end();
    EXPECT_EQ(probed, c.interface == 1 || c.interface == 2);
    // An acknowledged probe settles 3 s.
    if (c.interface == 2) {
      EXPECT_GE(f.Now() - start, 3000);
    }
  }
}

// Two separate fixtures: a version reply too short to hold a version, and an adapter that never
// answers.
TEST(DetectFirmwareInterface, ShortOrFailedVersionReply) {
  {
    CoreFixture f(SimAdapterConfig{});
    SimFaults faults;
    faults.replyLines['I'] = "BT-RS232 ver";  // shorter than 14 characters: empty version
    f.Adapter().SetFaults(faults);
    EXPECT_EQ(DetectFirmwareInterface(f.session), LINK_OK);
    EXPECT_EQ(f.session.link.firmwareInterface, 10);
  }
  {
    CoreFixture f(SimAdapterConfig{.firmware = "SPP_02"});
    // A failed query changes nothing: the interface set beforehand (4) and row X's flags stay as
    // they were.
    f.Adapter().SetFaults({.silent = true});
    f.session.link.firmwareInterface = 4;
    EXPECT_EQ(DetectFirmwareInterface(f.session), LINK_FAILED);
    EXPECT_EQ(f.session.link.firmwareInterface, 4);
    EXPECT_NE(f.session.settings[ROW_X].flags & SETTING_READ, 0u);  // untouched
  }
}

// The advice is framed like the console's before it is cancelled, so the prompt text expected
// below is the framed form with 73 stars.
TEST(DeviceReset, CancelledAdviceSendsNoReset) {
  CoreFixture f(SimAdapterConfig{});
  f.op.FrameLikeConsole(true);
  f.op.Cancel();
  EXPECT_EQ(DeviceReset(f.session).code, LINK_ABORTED);
  EXPECT_TRUE(f.session.link.abortRequested);
  EXPECT_EQ(f.world.PcSent(), "");
  ASSERT_EQ(f.op.Prompts().size(), 1u);
  const std::string stars(73, '*');
  EXPECT_EQ(f.op.Prompts()[0].text,
            "\n" + stars + "\n" +
                "* 1. Make sure you selected the correct COM port.\n"
                "* 2. Make sure the adapter's switch is towards the connector.\n"
                "* 3. Use a paper clip and gently push on the reset switch for 10 seconds.\n" +
                stars + "\n\n");
}

// The adapter sits at 57600, NONE, Two and has a changed name; the reset brings it back to 19200
// and one stop bit, and the PC's port follows it there.
TEST(DeviceReset, ResetsTheAdapterFoundAt57600AndLeavesThePortAt19200) {
  CoreFixture f(SimAdapterConfig{.baud = 57600, .stopBits = 2, .name = "Renamed"});
  f.op.Ok();
  EXPECT_EQ(DeviceReset(f.session).code, LINK_OK);
  ASSERT_FALSE(f.op.Prompts().empty());
  EXPECT_EQ(f.op.Prompts()[0].text, kRecoveryAdvice);
  EXPECT_EQ(f.Adapter().Settings().baud, 19200);
  EXPECT_EQ(f.Adapter().Settings().stopBits, 1);
  EXPECT_EQ(f.world.PcLine(), (LineSettings{19200, 0, 8, 1}));
  // The positions are those at which ATZ0 reached the adapter: 57600, NONE, Two.
  EXPECT_EQ(f.session.link.baudIndex, 3);
  EXPECT_EQ(f.session.link.parityIndex, 0);
  EXPECT_EQ(f.session.link.stopBitsIndex, 1);
  // Tries at other combinations may reach the adapter garbled, so the search takes the first ATZ0
  // that arrived intact and checks the line it arrived on.
  const std::vector<SimCommandRecord>& log = f.Adapter().CommandLog();
  const auto reset = std::find_if(log.begin(), log.end(), [](const SimCommandRecord& r) {
    return r.text == "ATZ0" && !r.garbled;
  });
  ASSERT_NE(reset, log.end());
  EXPECT_EQ(reset->line, (LineSettings{57600, 0, 8, 2}));
  // The last command the adapter received is a plain AT, sent at the new settings.
  EXPECT_EQ(log.back().text, "AT");
}

// The reset goes through every combination, answers nowhere and fails; the last raw text written
// is a line end.
TEST(DeviceReset, NoAdapterFailsAfterEveryCombination) {
  CoreFixture f(SimAdapterConfig{});
  f.world.Unplug();
  f.op.Ok();
  EXPECT_EQ(DeviceReset(f.session).code, LINK_FAILED);
  EXPECT_EQ(Last(f.output.RawTexts()), "\r\n");
}

// In every case the search fails first, then the reset advice is shown; the case decides what the
// operator does at that prompt.
TEST(ConnectToAdapter, FallsBackToResetWhenNothingAnswers) {
  struct Case {
    const char* name;
    bool plugAtPrompt;  // the operator fixes the adapter while the advice is shown
    bool cancel;
    int32_t result;
  };
  const Case cases[] = {
      {"cancelled", false, true, LINK_ABORTED},
      {"reset finds nothing", false, false, LINK_NO_ADAPTER},
      {"adapter answers after the reset", true, false, LINK_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFixture f(SimAdapterConfig{.baud = 4800});
    f.world.Unplug();
    std::size_t sentBeforePrompt = 0;
    if (c.cancel) {
      // The count is taken inside the cancel callback, that is at the moment the prompt is
      // answered, so any later write would show as growth.
      f.op.Cancel([&] { sentBeforePrompt = f.world.PcSent().size(); });
    } else if (c.plugAtPrompt) {
      // Plugging the adapter in while the prompt is open lets the reset find it; it then ends at
      // 19200 even though it was set to 4800.
      f.op.Ok([&f] { f.world.Plug(0); });
    } else {
      f.op.Ok();
    }
    EXPECT_EQ(ConnectToAdapter(f.session), c.result);
    const std::vector<std::string> lines = f.output.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Connecting to device");
    EXPECT_EQ(lines[1], "Connection Failed");
    EXPECT_EQ(lines[2], "Attempting to reset device. This may take a while....");
    if (c.cancel) {
      EXPECT_EQ(f.world.PcSent().size(), sentBeforePrompt);  // nothing sent after it
    }
    if (c.result == LINK_OK) {
      EXPECT_EQ(Last(lines), "Connected at: Baudrate:19200 Parity:NONE Stopbits:One");
      EXPECT_EQ(f.Adapter().Settings().baud, 19200);
      EXPECT_TRUE(Sent(f, "ATZ0\r"));
    } else {
      EXPECT_THAT(lines, Not(Contains(StartsWith("Connected at:"))));
    }
  }
}

}  // namespace
}  // namespace tarnwick::test
