// SPDX-License-Identifier: MIT
// The status listing: rows per firmware family and role, decoding, f.session.lastRole across
// queries.
#include "status_query.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "checked_access.h"
#include "core_fixture.h"
#include "link_establishment.h"
#include "programming.h"
#include "seralto.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The report lines: everything after the "Connected at:" line.
std::vector<std::string> Report(const CoreFixture& f) {
  // Report copies the captured lines and keeps every line after the first one that starts with
  // "Connected at:". If no such line exists, the result is empty.
  const std::vector<std::string> lines = f.output.Lines();
  std::vector<std::string> report;
  bool after = false;
  for (const std::string& line : lines) {
    if (after) report.push_back(line);
    // rfind(prefix, 0) == 0 is a starts-with test. The flag is raised only after the push step, so
    // the "Connected at:" line itself stays out of the report.
    if (line.rfind("Connected at:", 0) == 0) after = true;
  }
  return report;
}

TEST(QueryDevice, ListsEverySettingOfANewFirmwareMaster) {
  CoreFixture f(SimAdapterConfig{.baud = 115200,
                                 .role = SimRole::kMaster,
                                 .address = "0011223344AB",
                                 .name = "Master01",
                                 .pin = "0000",
                                 .autoConnect = true,
                                 .discoverable = false,
                                 .flowControl = true,
                                 .remoteAddress = "00436234433F"});
  EXPECT_EQ(QueryDevice(f.session).status.code, LINK_OK);
  const std::vector<std::string> lines = f.output.Lines();
  // Asserting the size first stops the test before lines[0] to lines[2] are read from a shorter
  // output.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Connecting to device");
  EXPECT_EQ(lines[1], "Firmware interface used - Version: v4.22");
  EXPECT_EQ(lines[2], "Connected at: Baudrate:115200 Parity:NONE Stopbits:One");
  // ElementsAre checks both order and count: a v4.22 master gives exactly these 15 rows. That
  // count is what the timing check below relies on.
  EXPECT_THAT(
      Report(f),
      ElementsAre("Firmware version: BT-RS232 ver v4.22", "Role: Master",
                  "Bluetooth Address(Local): 0011223344AB", "Flow control: Enabled",
                  "Bluetooth Address(Remote): 00436234433F", "Echo: ON",
                  "Discovery mode: Non-discoverable", "Stopbits: One", "Baudrate: 115200",
                  "Parity: NONE", "Local Device Name: Master01", "Auto Connection Mode: Enabled",
                  "PIN: 0000", "Result Codes: On", "Escape Mode: Enabled"));
  // A master leaves lastRole at 0, while the slave in the test below leaves it at 1.
  EXPECT_EQ(f.session.lastRole, 0);
  // Every row costs its 100 ms pause: 15 rows read.
  EXPECT_GE(f.Now(), 15 * 100);
}

TEST(QueryDevice, RowsFollowTheFirmwareFamilyAndTheRole) {
  struct Case {
    const char* firmware;
    SimRole role;
    std::vector<std::string> labels;
  };
  const std::vector<std::string> common = {
      "Firmware version: ", "Role: ", "Bluetooth Address(Local): "};
  // Expected labels per family: SPP_02 as a slave has 10 rows. SPP_03 as a master adds Stopbits,
  // Parity and Auto Connection Mode, for 13 rows. SPP_03[New] as a slave adds Flow control after
  // the local address, also 13. v4.13 adds Escape Mode at the end, for 14.
  const Case cases[] = {
      {"SPP_02",
       SimRole::kSlave,
       {"Firmware version: ", "Role: ", "Bluetooth Address(Local): ", "Bluetooth Address(Remote): ",
        "Echo: ", "Discovery mode: ", "Baudrate: ", "Local Device Name: ", "PIN: ",
        "Result Codes: "}},
      {"SPP_03",
       SimRole::kMaster,
       {"Firmware version: ", "Role: ", "Bluetooth Address(Local): ", "Bluetooth Address(Remote): ",
        "Echo: ", "Discovery mode: ", "Stopbits: ", "Baudrate: ", "Parity: ", "Local Device Name: ",
        "Auto Connection Mode: ", "PIN: ", "Result Codes: "}},
      {"SPP_03[New]",
       SimRole::kSlave,
       {"Firmware version: ", "Role: ", "Bluetooth Address(Local): ", "Flow control: ",
        "Bluetooth Address(Remote): ", "Echo: ", "Discovery mode: ", "Stopbits: ", "Baudrate: ",
        "Parity: ", "Local Device Name: ", "PIN: ", "Result Codes: "}},
      {"v4.13",
       SimRole::kSlave,
       {"Firmware version: ", "Role: ", "Bluetooth Address(Local): ", "Flow control: ",
        "Bluetooth Address(Remote): ", "Echo: ", "Discovery mode: ", "Stopbits: ", "Baudrate: ",
        "Parity: ", "Local Device Name: ", "PIN: ", "Result Codes: ", "Escape Mode: "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firmware);
    // Only firmware and role vary. Every other adapter setting keeps the config's defaults.
    CoreFixture f(SimAdapterConfig{.firmware = c.firmware, .role = c.role});
    EXPECT_EQ(QueryDevice(f.session).status.code, LINK_OK);
    std::vector<std::string> labels;
    for (const std::string& line : Report(f)) {
      // A label is the text up to and including the first ": ". For a line without one, npos + 2
      // wraps to 1 in size_t, so only the first character is kept and the comparison fails.
      const std::size_t colon = line.find(": ");
      labels.push_back(line.substr(0, colon + 2));
    }
    EXPECT_THAT(labels, ElementsAreArray(c.labels));
  }
}

TEST(QueryDevice, LastRoleSteersAutoConnectionAcrossQueries) {
  // Three adapters queried in turn in one run: a slave, a master whose role query cannot be
  // decoded, a master.
  CoreFixture f({SimAdapterConfig{.role = SimRole::kSlave},
                 SimAdapterConfig{.role = SimRole::kMaster},
                 SimAdapterConfig{.role = SimRole::kMaster}});
  // Only adapter 1 gets the fault, so only its reply to the R command reads ERROR.
  SimFaults unreadableRole;
  unreadableRole.replyLines['R'] = "ERROR";
  f.Adapter(1).SetFaults(unreadableRole);
  // Reports whether any row of the current report starts with the Auto Connection Mode label.
  const auto hasAutoConnection = [&f] {
    const std::vector<std::string> report = Report(f);
    return std::find_if(report.begin(), report.end(), [](const std::string& line) {
             return line.rfind("Auto Connection Mode: ", 0) == 0;
           }) != report.end();
  };

  EXPECT_EQ(QueryDevice(f.session).status.code, LINK_OK);  // slave
  EXPECT_FALSE(hasAutoConnection());
  EXPECT_EQ(f.session.lastRole, 1);

  // Without this clear, Report would start after the earlier query's "Connected at:" line and
  // include that query's rows as well.
  f.output.Clear();
  f.world.Plug(1);  // master, but the role reads ERROR: still taken for a slave
  EXPECT_EQ(QueryDevice(f.session).status.code, LINK_OK);
  // The Role row is still written, with an empty value, when the reply does not decode.
  EXPECT_THAT(Report(f), Contains("Role: "));
  // The undecodable role falls back on lastRole, which is still 1 from the slave, so no
  // auto-connection row is shown.
  EXPECT_FALSE(hasAutoConnection());

  f.output.Clear();
  f.world.Plug(2);  // master
  EXPECT_EQ(QueryDevice(f.session).status.code, LINK_OK);
  EXPECT_TRUE(hasAutoConnection());
  EXPECT_EQ(f.session.lastRole, 0);

  f.output.Clear();
  // Adapter 2 set lastRole to 0, and the undecodable reply leaves it there. The auto-connection
  // row therefore appears this time.
  f.world.Plug(1);  // role unreadable again: the master read last time still counts
  EXPECT_EQ(QueryDevice(f.session).status.code, LINK_OK);
  EXPECT_TRUE(hasAutoConnection());
}

TEST(QueryDevice, DecodesOddReplies) {
  struct Case {
    char letter;
    std::string reply;
    std::string line;           // the report line of the row
    std::string debug;          // the level-5 line that follows, or empty
    std::pair<int, int> shown;  // the reading's (value index, row)
  };
  // Worked cases: for 'L', "*" decodes to index 6 and shows 1200, and "?" gets index 9 plus an
  // invalid-argument text and a debug line. "55" starts with a digit, so it goes through the
  // normal match and gets index 4, shown as 115200.
  const Case cases[] = {
      {'R', "3", "Role: ***Invalid Argument Read", "R Command. Received=> 3", {2, ROW_R}},
      {'R', "ERROR", "Role: ", "R Command. Received=> ERROR", {0, ROW_R}},
      {'L', "*", "Baudrate: 1200", "", {6, ROW_L}},
      {'L', "#", "Baudrate: 2400", "", {7, ROW_L}},
      {'L', "0", "Baudrate: 4800", "", {5, ROW_L}},
      {'L', "?", "Baudrate: ***Invalid Argument Read", "L Command. Received=> ?", {9, ROW_L}},
      {'L', "55", "Baudrate: 115200", "", {4, ROW_L}},  // starts with a digit: normal match
      {'N', "  two  words ", "Local Device Name:   two  words ", "", {0, ROW_N}},
      // An adapter cannot drive the operator's terminal: its control characters are shown.
      {'N',
       "ab\x1b[2J\x1b]0;owned\x07",
       "Local Device Name: ab\\x1B[2J\\x1B]0;owned\\x07",
       "",
       {0, ROW_N}},
      {'P', "12\b\b34", "PIN: 12\\x08\\x0834", "", {0, ROW_P}},
      {'R', "E\x1b[0mR", "Role: ", "R Command. Received=> E\\x1B[0mR", {0, ROW_R}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    CoreFixture f(SimAdapterConfig{});
    // Level 5 is the lowest debug level at which the "Received=>" line after a row is shown.
    f.session.link.debugLevel = 5;
    SimFaults faults;
    faults.replyLines[c.letter] = c.reply;
    f.Adapter().SetFaults(faults);
    const OperationResult result = QueryDevice(f.session);
    EXPECT_EQ(result.status.code, LINK_OK);
    const std::vector<std::string> lines = f.output.Lines();
    // The exact report line must exist before at + 1 is looked at. An assertion stops the case
    // otherwise.
    const auto at = std::find(lines.begin(), lines.end(), c.line);
    ASSERT_NE(at, lines.end());
    if (!c.debug.empty()) {
      ASSERT_NE(at + 1, lines.end());
      // HasSubstr is used because a timestamp comes before the "(0) " code prefix of the debug
      // line.
      EXPECT_THAT(*(at + 1), HasSubstr("(0) " + c.debug));
    }
    const SettingReading* reading = result.readings.Setting(c.shown.second);
    ASSERT_NE(reading, nullptr);
    EXPECT_TRUE(reading->read);
    EXPECT_EQ(reading->valueIndex, c.shown.first);
    // The reading keeps the reply exactly as received, control characters included. Only the shown
    // line escapes them as \xNN.
    EXPECT_EQ(reading->reply, c.reply);
    // Every case leaves the role as the default slave or makes it undecodable, so lastRole stays 1
    // throughout.
    EXPECT_EQ(f.session.lastRole, 1);  // a slave, or a role that did not decode
    // Neither the lines nor the echo of the traffic pass an escape on.
    for (const auto& entry : f.output.Entries()) {
      EXPECT_EQ(entry.text.find('\x1b'), std::string::npos) << entry.text;
    }
  }
}

TEST(QueryDevice, UnreadableRowIsReportedAndTheRestStillRead) {
  struct Case {
    char letter;
    std::string reply;
    std::string line;
  };
  // The reply is replaced for one letter only. Every other row still reads normally.
  const Case cases[] = {
      // No reply line: the next thing read is the OK.
      {'Q', "", "Result Codes: ***Could not read***"},
      // A NUL byte would cut the name short ("ab"): the reply is refused instead.
      {'N', std::string("ab\0cd", 5), "Local Device Name: ***Could not read***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CoreFixture f(SimAdapterConfig{});
    SimFaults faults;
    faults.replyLines[c.letter] = c.reply;
    f.Adapter().SetFaults(faults);
    const OperationResult result = QueryDevice(f.session);
    EXPECT_EQ(result.status.code, LINK_OK);
    const std::vector<std::string> report = Report(f);
    EXPECT_THAT(report, Contains(c.line));
    // The report still ends with the Escape Mode row, which shows that the rows after the
    // unreadable one were still queried.
    EXPECT_EQ(Last(report), "Escape Mode: Enabled");
    const SettingReading* reading = result.readings.Setting(ROW_N);
    ASSERT_NE(reading, nullptr);
    // The name row reads false only in the NUL case. In the Q case it is not affected.
    EXPECT_EQ(reading->read, c.letter != 'N');
  }
}

TEST(QueryDevice, NoLinkReturnsItsStatusAndAbortStopsTheRows) {
  {
    CoreFixture f(SimAdapterConfig{});
    // With the adapter unplugged, calling Cancel on f.op before the query gives LINK_ABORTED and
    // no report row. Calling Ok instead gives LINK_NO_ADAPTER.
    f.world.Unplug();
    f.op.Cancel();
    EXPECT_EQ(QueryDevice(f.session).status.code, LINK_ABORTED);
    EXPECT_THAT(f.output.Lines(), Not(Contains(StartsWith("Firmware version: "))));
  }
  {
    CoreFixture f(SimAdapterConfig{});
    f.world.Unplug();
    f.op.Ok();
    EXPECT_EQ(QueryDevice(f.session).status.code, LINK_NO_ADAPTER);
  }
  {
    CoreFixture f(SimAdapterConfig{});
    // The operator aborts as the role line is written: no later row is read.
    class AbortOnLine final : public FrontEnd {
     public:
      explicit AbortOnLine(AdapterSession& session) : session_(session) {}
      void Output(const char* text, bool) override {
        // The abort flag is set before the line is recorded, so the Role row is still the last
        // line kept.
        if (std::string(text).rfind("Role: ", 0) == 0) session_.link.abortRequested = 1;
        lines.push_back(text);
      }
      std::vector<std::string> lines;

     private:
      AdapterSession& session_;
    } aborting(f.session);
    const ScopedFrontEnd useFrontEnd(f.session, &aborting);
    EXPECT_EQ(QueryDevice(f.session).status.code, LINK_ABORTED);
    ASSERT_FALSE(aborting.lines.empty());
    // The last line is the Role row and the last command sent is ATR?, so no row after the role
    // was queried.
    EXPECT_EQ(aborting.lines.back().rfind("Role: ", 0), 0u);
    EXPECT_EQ(Last(f.Commands()), "ATR?");
  }
  {
    // The operator aborts while the last row's reply is awaited: the query ends aborted, and
    // the row is not reported as one that could not be read.
    CoreFixture plain(SimAdapterConfig{});
    // An unaborted run on an identical adapter gives the full command list. Its length marks the
    // point at which the last command has gone out.
    ASSERT_TRUE(QueryDevice(plain.session).status.Ok());
    const std::vector<std::string> all = plain.Commands();
    CoreFixture f(SimAdapterConfig{});
    class AbortOnLastCommand final : public FrontEnd {
     public:
      AbortOnLastCommand(CoreFixture& fixture, std::size_t count)
          : fixture_(fixture), count_(count) {}
      void Output(const char* text, bool raw) override {
        // Raw echo text is dropped, so only report lines are searched for the could-not-read
        // marker.
        if (!raw) lines.emplace_back(text);
      }
      void PumpMessages() override {
        // PumpMessages runs while a reply is awaited. Once the command count equals the full
        // count, the abort arrives during the last row's wait.
        if (fixture_.Commands().size() == count_) fixture_.session.link.abortRequested = 1;
      }
      std::vector<std::string> lines;

     private:
      CoreFixture& fixture_;
      std::size_t count_;
    } aborting(f, all.size());
    const ScopedFrontEnd useFrontEnd(f.session, &aborting);
    EXPECT_EQ(QueryDevice(f.session).status.code, LINK_ABORTED);
    // The aborted query sent exactly the same commands, none skipped and none extra.
    EXPECT_EQ(f.Commands(), all);
    EXPECT_THAT(aborting.lines, Not(Contains(HasSubstr("***Could not read***"))));
  }
}

TEST(Operations, EachRegistersTheTrafficEchoFirst) {
  struct Case {
    const char* name;
    OperationResult (*operation)(AdapterSession& session);
  };
  const Case cases[] = {
      {"QueryDevice", QueryDevice},
      {"ProgramDevice", ProgramDevice},
      {"DeviceReset", [](AdapterSession& s) { return OperationResult(DeviceReset(s)); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFixture f(SimAdapterConfig{});
    f.op.Ok();
    // The port's monitor is set to nulls first, so any echo checked below must come from the
    // monitor the operation sets itself.
    PortSetMonitor(f.port, nullptr, nullptr);
    f.session.link.debugLevel = 5;
    EXPECT_EQ(c.operation(f.session).status.code, LINK_OK);
    // The adapter's "OK\r\n" shows character by character, the carriage return as "\r\n".
    std::string raw;
    for (const std::string& text : f.output.RawTexts()) raw += text;
    // The echo shows "\r" as "\r\n" and "\n" as "\n", so the received "OK\r\n" appears as
    // "OK\r\n\n".
    EXPECT_THAT(raw, HasSubstr("OK\r\n\n"));
  }
}

}  // namespace
}  // namespace tarnwick::test
