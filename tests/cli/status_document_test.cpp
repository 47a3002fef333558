// SPDX-License-Identifier: MIT
// TarnwickCL --json run in-process against a simulated adapter: the object holds what the
// plain status run lists, standard output holds nothing else, and the lines a person reads
// go to standard error unchanged.
#include "status_document.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "adapter_settings.h"
#include "console_run.h"
#include "core_fixture.h"
#include "read_back.h"
#include "sandbox.h"
#include "sim_adapter.h"
#include "status_query.h"

namespace tarnwick::test {
namespace {

using Json = nlohmann::json;

const SimAdapterConfig kKitchen{.baud = 115200, .address = "00126F00AB34", .name = "Kitchen"};

TEST(StatusDocument, StatusObjectHoldsWhatThePlainRunLists) {
  ScopedSandbox sandbox("json");
  ASSERT_TRUE(sandbox.Ok());
  const ClRun plain = RunCl(kKitchen, {"COM1", "status"});
  ASSERT_EQ(plain.status, 0) << plain.out;
  const ClRun json = RunCl(kKitchen, {"--json", "COM1", "status"});
  ASSERT_EQ(json.status, 0) << json.err;

  // One line on standard output: the object; the human lines went to standard error.
  ASSERT_TRUE(json.out.ends_with("\n")) << json.out;
  EXPECT_EQ(json.out.find('\n'), json.out.size() - 1) << json.out;
  EXPECT_EQ(Listing(json.err), Listing(plain.out));
  EXPECT_TRUE(json.err.starts_with("TarnwickCL Bluetooth-RS232") &&
              plain.out.starts_with("TarnwickCL Bluetooth-RS232"));
  const Json doc = Json::parse(json.out);

  EXPECT_EQ(doc["formatVersion"], kStatusFormatVersion);
  EXPECT_EQ(doc["port"]["word"], "COM1");
  EXPECT_EQ(doc["command"], "status");
  EXPECT_EQ(doc["characteristics"],
            Json({{"baudrate", "115200"}, {"parity", "NONE"}, {"stopbits", "One"}}));
  EXPECT_EQ(doc["firmware"]["interface"], "v4.22");
  EXPECT_EQ(doc["result"], Json({{"exitStatus", 0}, {"meaning", "success"}}));

  const Json& settings = doc["settings"];
  EXPECT_EQ(settings["Local Device Name"]["value"], "Kitchen");
  EXPECT_EQ(settings["Bluetooth Address(Local)"]["value"], "00126F00AB34");
  EXPECT_EQ(settings["Baudrate"], Json({{"letter", "L"}, {"value", "115200"}, {"code", "L5"}}));
  EXPECT_EQ(settings["Firmware version"]["value"], doc["firmware"]["version"]);
  // Every setting is a line of the plain listing, and every listed line is a setting.
  std::size_t listed = 0;
  for (const auto& [name, entry] : settings.items()) {
    const std::string line = name + ": " + entry["value"].get<std::string>() + "\r\n";
    EXPECT_NE(plain.out.find(line), std::string::npos) << line;
  }
  for (int row = 0; row < kSettingRows; ++row) {
    if (plain.out.find(std::string("\n") + InitialAdapterSettings()[row].label) !=
        std::string::npos) {
      ++listed;
    }
  }
  EXPECT_EQ(settings.size(), listed);
}

// A setting's value is as the listing shows it, a control character from the adapter as \xNN;
// the adapter's own bytes are then in reply.
// Text that is no UTF-8 in the port's names and in the version reply is kept exactly, beside
// its readable form; valid text gets no exact form.
TEST(StatusDocument, PortNamesAndVersionKeepTheirBytes) {
  struct Case {
    std::string word, path, version;
    std::vector<std::pair<std::string, std::string>> exact;  // member path, hex
  };
  const Case cases[] = {
      {"COM1", "/home/me/.config/seralto/com1", "v4.22", {}},
      {"/dev/ttyUSB\xff",
       "/home/caf\xe9/com1",
       "Ver 4.22\xe9",
       {{"/port/wordBytes", "2f6465762f747479555342ff"},
        {"/port/pathBytes", "2f686f6d652f636166e92f636f6d31"},
        {"/firmware/versionBytes", "56657220342e3232e9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    StatusDocument report;
    report.SetPort(c.word, c.path, "/dev/ttyUSB0");
    StatusReadings readings;
    readings.firmware = FirmwareFound{c.version, "v4.22"};
    report.SetReadings(readings);
    const Json document = Json::parse(report.Document(0));
    for (const char* member :
         {"/port/wordBytes", "/port/pathBytes", "/port/deviceBytes", "/firmware/versionBytes"}) {
      std::string expected = "<none>";
      for (const auto& [name, hex] : c.exact) {
        if (name == member) expected = hex;
      }
      EXPECT_EQ(document.value(Json::json_pointer(member), "<none>"), expected) << member;
    }
  }
}

TEST(StatusDocument, ValueIsAsListedAndReplyKeepsTheBytes) {
  ScopedSandbox sandbox("json");
  ASSERT_TRUE(sandbox.Ok());
  struct Case {
    std::string name;   // the adapter's
    std::string value;  // as listed
    const char* reply;  // nullptr: no reply member
  };
  const Case cases[] = {
      {"Kitchen", "Kitchen", nullptr},
      {"Kit\x1b[2Jchen", "Kit\\x1B[2Jchen", "Kit\x1b[2Jchen"},
      {"Tab\tbed", "Tab\\x09bed", "Tab\tbed"},
      {"back\\slash", "back\\slash", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SimAdapterConfig adapter = kKitchen;
    adapter.name = c.name;
    const ClRun plain = RunCl(adapter, {"COM1", "status"});
    ASSERT_NE(plain.out.find("Local Device Name: " + c.value + "\r\n"), std::string::npos)
        << plain.out;
    const ClRun json = RunCl(adapter, {"--json", "COM1", "status"});
    ASSERT_EQ(json.status, 0) << json.err;
    const Json name = Json::parse(json.out)["settings"]["Local Device Name"];
    EXPECT_EQ(name["value"], c.value);
    if (c.reply == nullptr) {
      EXPECT_FALSE(name.contains("reply")) << name;
    } else {
      EXPECT_EQ(name["reply"], c.reply);
    }
  }
}

TEST(StatusDocument, RunsThatEndEarlyStillReportTheirResult) {
  ScopedSandbox sandbox("json");
  ASSERT_TRUE(sandbox.Ok());
  struct Case {
    std::vector<std::string> words;
    int status;
    bool portKnown;
    const char* errorLine;  // on standard error
  };
  const Case cases[] = {
      {{"--json", "-l23040", "COM1", "status"}, 2, false, "Invalid Baudrate\r\n"},
      {{"--json", "/nonexistent/tty0", "status"}, 5, true, "Error Opening COM port\r\n"},
      {{"--json"}, 1, false, "TarnwickCL [-opt COMx Command [Argument]\n"},
      {{"--json", "-l9600", "--forget", "COM1", "program"}, 0, true, "Device Programmed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    const ClRun run = RunCl(kKitchen, c.words);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.errorLine), std::string::npos) << run.err;
    const Json doc = Json::parse(run.out);
    EXPECT_EQ(doc["result"]["exitStatus"], c.status);
    EXPECT_EQ(doc["port"].is_object(), c.portKnown) << run.out;
  }
}

// A script reads the meaning beside the number (jq .result.meaning): each status has its own
// words, and a number that is no exit status of the program says so.
TEST(StatusDocument, EveryExitStatusIsReportedWithItsMeaning) {
  struct Case {
    int status;
    const char* meaning;
  } const cases[] = {
      {0, "success"},
      {1, "usage text printed"},
      {2, "invalid option"},
      {3, "the adapter did not take a command"},
      {4, "no adapter found"},
      {5, "the port could not be opened"},
      {6, "the device has gone"},
      {7, "MultiPair.ini could not be read or written"},
      {8, "no adapter name, or the name is not in MultiPair.ini"},
      {9, "cancelled at a prompt"},
      {-1, "unknown"},
      {99, "unknown"},
      {130, "unknown"},
  };
  const StatusDocument report;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const Json doc = Json::parse(report.Document(c.status));
    EXPECT_EQ(doc["result"], Json({{"exitStatus", c.status}, {"meaning", c.meaning}}));
  }
}

// The status listing as the report holds it, for replies that name no value and for bytes
// that are no UTF-8: the document always parses, a setting holds the adapter's raw reply where
// that named no value (and only there), and bad bytes become U+FFFD while good ones stay, with
// the reply's exact bytes beside them (also for a reply that holds U+FFFD itself).
TEST(StatusDocument, SettingsHoldTheRawReplyWhereItNamedNoValue) {
  struct Case {
    const char* name;
    char letter;          // the query whose reply line the adapter replaces
    std::string reply;    // sent instead of the value
    const char* setting;  // its name in the document
    Json entry;           // what the document holds for it
  };
  const std::string bad = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
  const Case cases[] = {
      {"a digit that names no value",
       'C',
       "7",
       "Flow control",
       {{"letter", "C"}, {"value", "***Invalid Argument Read"}, {"reply", "7"}}},
      {"a text where a digit was expected",
       'E',
       "ERROR",
       "Echo",
       {{"letter", "E"}, {"value", ""}, {"reply", "ERROR"}}},
      {"a value, as the adapter names it",
       'H',
       "0",
       "Discovery mode",
       {{"letter", "H"}, {"value", "Non-discoverable"}, {"code", "H0"}}},
      {"control characters, raw in the document",
       'Q',
       "\x1b[2J",
       "Result Codes",
       {{"letter", "Q"}, {"value", ""}, {"reply", "\x1b[2J"}}},
      {"bytes that are no UTF-8 in a reply",
       'M',
       "\xff\xfe",
       "Parity",
       {{"letter", "M"}, {"value", ""}, {"reply", bad + bad}, {"bytes", "fffe"}}},
      {"a byte that is no UTF-8 in a name",
       'N',
       "Kit\xff"
       "chen",
       "Local Device Name",
       {{"letter", "N"}, {"value", "Kit" + bad + "chen"}, {"bytes", "4b6974ff6368656e"}}},
      {"U+FFFD itself in a PIN",
       'P',
       "12" + bad + "34",
       "PIN",
       {{"letter", "P"}, {"value", "12" + bad + "34"}, {"bytes", "3132efbfbd3334"}}},
      {"a byte that is no UTF-8 and an escape in a name",
       'N',
       "\xe9\x1b",
       "Local Device Name",
       {{"letter", "N"}, {"value", bad + "\\x1B"}, {"reply", bad + "\x1b"}, {"bytes", "e91b"}}},
      {"UTF-8 in a name",
       'N',
       "K\xc3\xbc"
       "che",
       "Local Device Name",
       {{"letter", "N"},
        {"value",
         "K\xc3\xbc"
         "che"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFixture f(SimAdapterConfig{});
    SimFaults faults;
    faults.replyLines[c.letter] = c.reply;
    f.Adapter().SetFaults(faults);
    StatusDocument report;
    const OperationResult result = QueryDevice(f.session);
    ASSERT_EQ(result.status.code, LINK_OK);
    report.SetReadings(result.readings);
    const std::string text = report.Document(0);
    ASSERT_TRUE(Json::accept(text)) << text;
    const Json doc = Json::parse(text);
    EXPECT_EQ(doc["settings"][c.setting], c.entry) << doc["settings"].dump();
    // Every other setting was read as a value: no reply member, no bytes.
    for (const auto& [name, entry] : doc["settings"].items()) {
      if (name != c.setting) {
        EXPECT_FALSE(entry.contains("reply")) << name;
        EXPECT_FALSE(entry.contains("bytes")) << name;
      }
    }
  }
}

// The read-back in "verify": a value read with a control character is shown as \xNN, never
// raw, and texts that are no UTF-8 keep their bytes in "sentBytes" and "readBytes".
TEST(StatusDocument, ReadBackValuesAreShownAndKeptExactly) {
  const std::string bad = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string sent;
    std::string read;  // as the adapter replied
    Json entry;        // what the document holds for the row
  };
  const Case cases[] = {
      {"an escape sequence read back",
       "Kitchen",
       "Kit\x1B[2Jchen",
       {{"letter", "N"}, {"sent", "Kitchen"}, {"read", "Kit\\x1B[2Jchen"}, {"same", false}}},
      {"a carriage return and a bell",
       "Kitchen",
       "Kit\rchen\a",
       {{"letter", "N"}, {"sent", "Kitchen"}, {"read", "Kit\\x0Dchen\\x07"}, {"same", false}}},
      {"bytes that are no UTF-8 as sent",
       "12\xE9"
       "34",
       "12\xE9"
       "34",
       {{"letter", "N"},
        {"sent", "12" + bad + "34"},
        {"read", "12" + bad + "34"},
        {"same", true},
        {"sentBytes", "3132e93334"},
        {"readBytes", "3132e93334"}}},
      {"a byte that is no UTF-8 and an escape read back",
       "Kitchen",
       "\xE9\x1B",
       {{"letter", "N"},
        {"sent", "Kitchen"},
        {"read", bad + "\\x1B"},
        {"same", false},
        {"readBytes", "e91b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdapterSettings settings;
    ChooseSettingText(settings, ROW_N, c.sent.c_str());
    ReadBackReport readBack;
    readBack.rows.push_back(CompareReadBack(settings, ROW_N, c.read.c_str()));
    StatusDocument report;
    report.SetReadBack(readBack);
    const std::string text = report.Document(0);
    ASSERT_TRUE(Json::accept(text)) << text;
    const Json verify = Json::parse(text)["verify"];
    EXPECT_EQ(verify["settings"]["Local Device Name"], c.entry) << verify.dump();
    // No control character in the line itself either (JSON escapes them all).
    for (const char ch : text.substr(0, text.size() - 1)) {
      EXPECT_GE(static_cast<unsigned char>(ch), 0x20);
    }
  }
}

}  // namespace
// The object is made of what the operation returned, not of the trace: a status whose every
// line goes nowhere gives the same object, word for word, as one whose lines are all shown,
// with the characteristics, the firmware and a row that could not be read all in it.
TEST(StatusDocument, SameObjectWhateverTheTraceSays) {
  const auto document = [](bool traced) {
    CoreFixture f(kKitchen);
    SimFaults faults;
    faults.replyLines['Q'] = "";  // no reply line: listed as not read
    f.Adapter().SetFaults(faults);
    f.session.frontEnd = traced ? &f.output : nullptr;
    const OperationResult result = QueryDevice(f.session);
    EXPECT_TRUE(result.status.Ok());
    StatusDocument report;
    report.SetReadings(result.readings);
    return Json::parse(report.Document(0));
  };
  const Json traced = document(true);
  const Json untraced = document(false);
  EXPECT_EQ(untraced, traced);
  EXPECT_EQ(untraced["characteristics"],
            Json({{"baudrate", "115200"}, {"parity", "NONE"}, {"stopbits", "One"}}));
  EXPECT_EQ(untraced["firmware"]["interface"], "v4.22");
  EXPECT_EQ(untraced["firmware"]["version"], untraced["settings"]["Firmware version"]["value"]);
  EXPECT_EQ(untraced["settings"]["Result Codes"],
            Json({{"letter", "Q"}, {"value", "***Could not read***"}}));
}

}  // namespace tarnwick::test
