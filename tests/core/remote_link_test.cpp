// SPDX-License-Identifier: MIT
// ConnectRemote, DisconnectRemote and the extensive escape detection sequence.
#include "remote_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "command_exchange.h"
#include "core_fixture.h"
#include "escape.h"
#include "link_constants.h"
#include "seralto.h"
#include "sim_adapter.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using tarnwick::LineSettings;
using tarnwick::SimAdapter;
using tarnwick::SimAdapterConfig;
using tarnwick::SimCommandRecord;
using tarnwick::SimFaults;
using tarnwick::SimMode;
using tarnwick::SimRole;
using tarnwick::test::AbortAtPump;
using tarnwick::test::CoreFixture;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Eq;
using ::testing::Not;

constexpr char kMasterAddress[] = "00126F000001";
constexpr char kSlaveAddress[] = "00126F000002";

SimAdapterConfig Master(int baud = 19200, int parity = 0, int stopBits = 1) {
  return LinkedMaster(kMasterAddress, kSlaveAddress, baud, parity, stopBits);
}
SimAdapterConfig Slave() { return SimAdapterConfig{.address = kSlaveAddress}; }

int BaudCode(int port, int baud) { return PortBaudCode(port, baud); }

// Links the plugged master to its remote slave and leaves the PC port at 1200 baud, odd
// parity, two stop bits.
void Link(CoreFixture& f) { LinkMaster(f, 1, 1); }

// The last command line the adapter received with this text; nullptr when none.
const SimCommandRecord* LastCommand(SimAdapter& adapter, const std::string& text) {
  const auto& log = adapter.CommandLog();
  for (auto it = log.rbegin(); it != log.rend(); ++it) {
    if (it->text == text) return &*it;
  }
  return nullptr;
}

std::ptrdiff_t CountLines(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

long Occurrences(const std::string& text, const std::string& part) {
  long n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A master that escapes at "+++", echoes and acknowledges every command line, and never
// reports "DISCONNECT".
void NonReportingMaster(CoreFixture& f) {
  SimFaults faults;
  auto pluses = std::make_shared<int>(0);
  auto line = std::make_shared<std::string>();
  faults.responder = [=](SimAdapter&, unsigned char c) -> std::string {
    if (c == '+') return ++*pluses == 3 ? (*pluses = 0, std::string("OK\r\n")) : std::string();
    *pluses = 0;
    std::string out(1, static_cast<char>(c));
    if (c != '\r') {
      *line += static_cast<char>(c);
      return out;
    }
    if (line->empty()) return out;
    out += "OK\r\n";
    line->clear();
    return out;
  };
  f.Adapter().SetFaults(faults);
}

TEST(ConnectRemote, ProgramsAddressAndBaudThenConnectsAtTheNewBaud) {
  CoreFixture f({Master(), Slave()});
  ChooseSettingText(f.session.settings, ROW_D, kSlaveAddress);
  ChooseSettingValue(f.session.settings, ROW_L, 2);  // 38400
  EXPECT_EQ(ConnectRemote(f.session).code, LINK_OK);

  EXPECT_THAT(f.Commands(), Contains(std::string("ATD=") + kSlaveAddress));
  EXPECT_THAT(f.Commands(), Contains("ATL3"));
  const SimCommandRecord* connect = LastCommand(f.Adapter(), "ATA");
  ASSERT_NE(connect, nullptr);
  EXPECT_EQ(connect->line.baud, 38400);
  EXPECT_EQ(f.world.PcLine().baud, 38400);
  EXPECT_EQ(f.Adapter().Mode(), SimMode::kData);
  EXPECT_EQ(f.Adapter().LinkPartner(), &f.Adapter(1));
}

TEST(ConnectRemote, WithoutRemoteAddressSendsNothing) {
  CoreFixture f({Master(), Slave()});
  EXPECT_EQ(ConnectRemote(f.session).code, TRACE_REJECTED_INPUT);
  EXPECT_EQ(f.output.Lines(), std::vector<std::string>{"Must enter remote address"});
  EXPECT_TRUE(f.Commands().empty());
}

TEST(ConnectRemote, FailuresOfTheSteps) {
  {  // No adapter on the port: programming's 1.
    CoreFixture f({Master(), Slave()});
    f.world.Unplug();
    ChooseSettingText(f.session.settings, ROW_D, kSlaveAddress);
    EXPECT_EQ(ConnectRemote(f.session).code, 1);
  }
  {  // The slave is out of range: no CONNECT within about 10 s.
    CoreFixture f({Master(), Slave()});
    f.Adapter(1).SetInRange(false);
    ChooseSettingText(f.session.settings, ROW_D, kSlaveAddress);
    EXPECT_EQ(ConnectRemote(f.session).code, LINK_FAILED);
    EXPECT_THAT(f.Commands(), Contains("ATA"));
  }
}

struct DisconnectCase {
  const char* title;
  int baudIndex, parity, stopBits;  // chosen rows L, M, K; -1 not chosen
  SimAdapterConfig master;
};

void PrintTo(const DisconnectCase& c, std::ostream* os) { *os << c.title; }

class DisconnectCharacteristics : public ::testing::TestWithParam<DisconnectCase> {};

TEST_P(DisconnectCharacteristics, EscapesAndDisconnectsAtTheDataModeCharacteristics) {
  const DisconnectCase& c = GetParam();
  CoreFixture f({c.master, Slave()});
  Link(f);
  if (c.baudIndex >= 0) ChooseSettingValue(f.session.settings, ROW_L, c.baudIndex);
  if (c.parity >= 0) ChooseSettingValue(f.session.settings, ROW_M, c.parity);
  if (c.stopBits >= 0) ChooseSettingValue(f.session.settings, ROW_K, c.stopBits);

  EXPECT_EQ(DisconnectRemote(f.session).code, LINK_OK) << c.title;
  const SimCommandRecord* hangUp = LastCommand(f.Adapter(), "ATH");
  ASSERT_NE(hangUp, nullptr) << c.title;
  EXPECT_EQ(hangUp->line, c.master.Line()) << c.title;
  EXPECT_EQ(f.world.PcLine(), c.master.Line()) << c.title;
  EXPECT_EQ(f.Adapter().Mode(), SimMode::kCommand);
  EXPECT_EQ(f.Adapter().LinkPartner(), nullptr);
  EXPECT_EQ(CountLines(f.output.Lines(), "Sending Escape"), 1) << c.title;
}

INSTANTIATE_TEST_SUITE_P(
    Options, DisconnectCharacteristics,
    ::testing::Values(DisconnectCase{"defaults", -1, -1, -1, Master()},
                      DisconnectCase{"baud and even parity", 4, 2, -1, Master(115200, 2, 1)},
                      DisconnectCase{"two stop bits", -1, -1, 1, Master(19200, 0, 2)},
                      DisconnectCase{"all three", 2, 1, 1, Master(38400, 1, 2)}),
    [](const ::testing::TestParamInfo<DisconnectCase>& param) {
      std::string name = param.param.title;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST(DisconnectRemote, EscapeFailingEndsBeforeAnyDisconnectCommand) {
  CoreFixture f({Master(38400), Slave()});
  Link(f);
  EXPECT_EQ(DisconnectRemote(f.session).code, LINK_FAILED);  // looked for at 19200
  EXPECT_TRUE(f.Commands().empty());
  EXPECT_THAT(f.output.Lines(), Contains("Escape Failure"));
  EXPECT_THAT(f.output.Lines(), Not(Contains("Attempting extensive escape detection sequence")));
  EXPECT_EQ(f.Adapter().Mode(), SimMode::kData);
}

// The master's "DISCONNECT" confirms the disconnect command also when it comes instead of the
// acknowledgement: a v4.18 master never acknowledges a bare H, and the console has not learnt
// the firmware (interface 0) when it disconnects. The command is not sent again.
TEST(DisconnectRemote, OneDisconnectCommandWhateverFirmwareInterfaceIsAssumed) {
  struct Case {
    const char* firmware;
    int firmwareInterface;
  };
  const Case cases[] = {{"v4.18", 0}, {"v4.18", FIRMWARE_V4_18}, {"v4.22", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.firmware) + " taken for interface " +
                 std::to_string(c.firmwareInterface));
    SimAdapterConfig master = Master();
    master.firmware = c.firmware;
    CoreFixture f({master, Slave()});
    Link(f);
    f.session.link.firmwareInterface = c.firmwareInterface;

    EXPECT_EQ(DisconnectRemote(f.session).code, LINK_OK);
    EXPECT_EQ(CountLines(f.Commands(), "ATH"), 1);
    EXPECT_THAT(f.output.Lines(), ElementsAre("Sending Escape", "Command mode", "Sending: H"));
    EXPECT_THAT(f.output.RawTexts(), Each(Eq("\r")));  // no spinner: no attempt failed
    EXPECT_EQ(f.Adapter().LinkPartner(), nullptr);
  }
}

// A master that reports "DISCONNECT" 6 s after acknowledging ATH, after the wait for it has
// ended: the report comes while the extensive sequence works at its first combination, where
// the master answers "AT" (no escape), and ends it.
TEST(DisconnectRemote, LateReportEndsTheExtensiveSequence) {
  SimAdapterConfig master = Master();
  master.disconnectDelayMs = 6000;
  CoreFixture f({master, Slave()});
  Link(f);
  const int64_t start = f.Now();
  EXPECT_EQ(DisconnectRemote(f.session).code, LINK_OK);
  EXPECT_LT(f.Now() - start, 40 * 1000);

  EXPECT_THAT(f.output.Lines(),
              ElementsAre("Sending Escape", "Command mode", "Sending: H",
                          "Escape unsuccessful with default and provided baudrate, parity, & "
                          "stopbits",
                          "Attempting extensive escape detection sequence",
                          "This may take some time", "Sending: H"));
  EXPECT_EQ(CountLines(f.Commands(), "ATH"), 2);
  EXPECT_EQ(f.Adapter().LinkPartner(), nullptr);
  EXPECT_EQ(f.session.link.baudIndex, 0);
  EXPECT_EQ(f.world.PcLine(), master.Line());
}

// The master runs at 38400 baud; the sequence starts at 19200 and the PC port refuses 9600.
// Already in command mode (it answered an escape before), the master answers "AT" at 38400
// and needs no escape; still in data mode, it is escaped there. Either way it disconnects at
// 38400, and the sequence stops there.
TEST(ExtensiveEscapeDetection, FindsTheMasterAtAnotherBaudRate) {
  struct Case {
    const char* what;
    bool inCommandMode;
    long escapes;  // "Sending Escape" lines: 19200, and 38400 in data mode
  };
  const Case cases[] = {{"in command mode", true, 1}, {"in data mode", false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreFixture f({Master(38400), Slave()});
    f.RefuseBaud(9600);
    Link(f);
    if (c.inCommandMode) {
      ASSERT_EQ(PortConfigure(f.port, BaudCode(f.port, 38400), 0, 3, 0, 4), 0);
      ASSERT_EQ(Escape(f.session), LINK_OK);
      f.output.Clear();
    }
    f.session.link.debugLevel = 5;
    EXPECT_EQ(ExtensiveEscapeDetection(f.session), LINK_OK);

    EXPECT_EQ(f.session.link.baudIndex, 2);
    EXPECT_EQ(f.session.link.parityIndex, 0);
    EXPECT_EQ(f.session.link.stopBitsIndex, 0);
    EXPECT_EQ(f.world.PcLine().baud, 38400);
    EXPECT_EQ(CountLines(f.Commands(), "ATH"), 1);
    const SimCommandRecord* hangUp = LastCommand(f.Adapter(), "ATH");
    ASSERT_NE(hangUp, nullptr);
    EXPECT_EQ(hangUp->line.baud, 38400);
    EXPECT_EQ(f.Adapter().LinkPartner(), nullptr);
    const std::vector<std::string> lines = f.output.Lines();
    EXPECT_EQ(CountLines(lines, "Sending Escape"), c.escapes);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("] (10016) Escape(Port Characteristics==>Baud:9600)") != std::string::npos;
    }));
  }
}

// Without "DISCONNECT" the sequence goes through every combination and fails, in minutes.
TEST(ExtensiveEscapeDetection, WithoutAReportFailsAfterTheWholeFrame) {
  struct Case {
    const char* what;
    void (*prepare)(CoreFixture&);
    long escapes;             // "Sending Escape" lines
    long disconnectCommands;  // "ATH\r" sent
  };
  const Case cases[] = {
      {"no answer anywhere", [](CoreFixture& f) { f.Adapter().SetFaults({.silent = true}); }, 54,
       0},
      // Answers "AT" and ATH at 19200, none, one (its own characteristics) only.
      {"never reports", NonReportingMaster, 53, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoreFixture f(Master());
    c.prepare(f);
    const int64_t start = f.Now();
    EXPECT_EQ(ExtensiveEscapeDetection(f.session), LINK_FAILED);
    EXPECT_LE(f.Now() - start, 54 * 7000);
    EXPECT_EQ(CountLines(f.output.Lines(), "Sending Escape"), c.escapes);
    EXPECT_EQ(Occurrences(f.world.PcSent(), "ATH\r"), c.disconnectCommands);
    // Left at the last combination: 230400 baud, even parity, two stop bits.
    EXPECT_EQ(f.world.PcLine(), (LineSettings{230400, 2, 8, 2}));
  }
}

// A report that arrives in the middle of an exchange, where it reads as a wrong echo, still
// ends the sequence at once: nothing more is sent.
TEST(ExtensiveEscapeDetection, AReportInTheMiddleOfAnEchoEndsTheSequence) {
  CoreFixture f(Master());
  SimFaults faults;
  faults.responder = [](SimAdapter&, unsigned char c) -> std::string {
    std::string out(1, static_cast<char>(c));
    if (c == 'A') out += "\r\nDISCONNECT\r\n";
    return out;
  };
  f.Adapter().SetFaults(faults);
  EXPECT_EQ(ExtensiveEscapeDetection(f.session), LINK_OK);
  EXPECT_EQ(f.world.PcSent(), "\rAT");  // the probe's line end, "A", and "T" whose echo failed
  EXPECT_TRUE(f.output.Lines().empty());
}

TEST(ExtensiveEscapeDetection, StopsAsSoonAsTheOperatorAborts) {
  CoreFixture f({Master(57600), Slave()});
  Link(f);
  // Pumps of a combination without an answer: 10 in the line settle and 25 in the echo wait
  // of the "AT" probe, then 50 + 30 + 125 in the escape attempt.
  AbortAtPump aborting(f.session, 240 + 35 + 25);  // in the second combination's escape guard time
  const ScopedFrontEnd useFrontEnd(f.session, &aborting);
  const int64_t start = f.Now();
  const std::size_t sentBefore = f.world.PcSent().size();
  EXPECT_EQ(ExtensiveEscapeDetection(f.session), LINK_ABORTED);
  EXPECT_LT(f.Now() - start, 2 * 6800);
  EXPECT_EQ(CountLines(aborting.lines, "Sending Escape"), 1);
  // Each combination: the probe's line end and "A" (no echo), then the escape. Nothing is
  // sent after the abort.
  EXPECT_EQ(f.world.PcSent().substr(sentBefore), "\rA+++\rA");
}

}  // namespace
}  // namespace tarnwick::test
