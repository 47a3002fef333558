// SPDX-License-Identifier: MIT
// TarnwickCL program with --settings, --settings-include and --verify, run in-process against
// simulated adapters on the virtual clock: a golden adapter's status copied to another one,
// an adapter that keeps an old value, rows the firmware does not take, and the refusals made
// before the port is opened.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "console_entry.h"
#include "console_run.h"
#include "sandbox.h"
#include "sim_bench.h"

namespace tarnwick::test {
namespace {

using Json = nlohmann::json;

const SimAdapterConfig kGolden{.baud = 38400,
                               .parity = 2,
                               .stopBits = 2,
                               .role = SimRole::kMaster,
                               .address = "00126F00AA01",
                               .name = "Golden",
                               .pin = "9876",
                               .autoConnect = true,
                               .discoverable = false,
                               .escapeEnabled = false,
                               .flowControl = true,
                               .remoteAddress = "00126F00BB01"};

class ProgramCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox_.Ok());
    SimBench golden(kGolden);
    const ClRun status = RunClOn(golden, {"--json", "COM1", "status"});
    ASSERT_EQ(status.status, 0) << status.err;
    std::ofstream(goldenFile_) << status.out;
  }
  const std::string& GoldenFile() const { return goldenFile_; }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = sandbox_.Root() + "/" + name;
    std::ofstream(path) << text;
    return path;
  }

 private:
  ScopedSandbox sandbox_{"program"};
  std::string goldenFile_ = sandbox_.Root() + "/golden.json";
};

TEST_F(ProgramCommandTest, AGoldenCopyLeavesTheSameSettings) {
  struct Case {
    std::vector<std::string> options;
    const char* name;    // the copy's name afterwards
    const char* remote;  // and remote address
  };
  const Case cases[] = {
      {{}, "SimAdapter1", "000000000000"},
      {{"--settings-include", "name,remote"}, "Golden", "00126F00BB01"},
      {{"--settings-include=name"}, "Golden", "000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimBench copy(SimAdapterConfig{.baud = 9600});
    std::vector<std::string> words = {"--settings", GoldenFile(), "--verify"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    words.insert(words.end(), {"COM1", "program"});
    const ClRun run = RunClOn(copy, words);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Standard output is the program's trace and its result line, nothing after it.
    EXPECT_TRUE(run.out.ends_with("Sending: X0\r\n\rDevice Programmed\n")) << run.out;
    EXPECT_EQ(run.out.find("Baudrate: "), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("TarnwickCL: verified: "), std::string::npos) << run.err;

    const SimAdapterConfig& s = copy.Adapter().Settings();
    EXPECT_EQ(s.baud, 38400);
    EXPECT_EQ(s.parity, 2);
    EXPECT_EQ(s.stopBits, 2);
    EXPECT_EQ(s.role, SimRole::kMaster);
    EXPECT_EQ(s.pin, "9876");
    EXPECT_TRUE(s.autoConnect);
    EXPECT_FALSE(s.discoverable);
    EXPECT_FALSE(s.escapeEnabled);
    EXPECT_TRUE(s.flowControl);
    EXPECT_TRUE(s.echo);         // never copied
    EXPECT_TRUE(s.resultCodes);  // never copied
    EXPECT_EQ(s.address, "5A1A00000001");
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.remoteAddress, c.remote);
  }
}

// An option wins over the file wherever it stands among the options.
TEST_F(ProgramCommandTest, OptionsWinOverTheFile) {
  for (const bool optionFirst : {true, false}) {
    SCOPED_TRACE(optionFirst);
    SimBench copy;
    std::vector<std::string> words = {"--settings", GoldenFile()};
    words.insert(optionFirst ? words.begin() : words.end(), "-l9600");
    words.insert(words.end(), {"COM1", "program"});
    const ClRun run = RunClOn(copy, words);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Sending: L1\r\n"), std::string::npos) << run.out;
    EXPECT_EQ(copy.Adapter().Settings().baud, 9600);
    EXPECT_EQ(copy.Adapter().Settings().pin, "9876");
  }
}

// Acknowledged, but not taken: exit status 11, the row on a line of its own on standard error,
// the same standard output as the run without --verify, and in --json each row as sent and as
// read.
TEST_F(ProgramCommandTest, AnAdapterThatKeepsAnOldValueIsNotVerified) {
  const SimAdapterConfig worn{.keepsOld = "P"};
  SimBench plainBench(worn);
  const ClRun plain = RunClOn(plainBench, {"--settings", GoldenFile(), "COM1", "program"});
  EXPECT_EQ(plain.status, 0);

  SimBench verifiedBench(worn);
  const ClRun verified =
      RunClOn(verifiedBench, {"--settings", GoldenFile(), "--verify", "COM1", "program"});
  EXPECT_EQ(verified.status, 11);
  EXPECT_EQ(Listing(verified.out), Listing(plain.out));
  EXPECT_NE(("\n" + verified.err).find("\nTarnwickCL: PIN: sent 9876, reads 1234\n"),
            std::string::npos)
      << verified.err;
  EXPECT_EQ(verified.err.find("Baudrate: sent"), std::string::npos) << verified.err;

  SimBench jsonBench(worn);
  // --json after the file: the file's word is no option.
  const ClRun json =
      RunClOn(jsonBench, {"--settings", GoldenFile(), "--json", "--verify", "COM1", "program"});
  EXPECT_EQ(json.status, 11);
  const Json doc = Json::parse(json.out);
  EXPECT_EQ(doc["result"], Json({{"exitStatus", 11}, {"meaning", "programmed but not verified"}}));
  EXPECT_EQ(doc["verify"]["verified"], false);
  EXPECT_EQ(doc["verify"]["answered"], true);
  EXPECT_EQ(doc["verify"]["settings"]["PIN"],
            Json({{"letter", "P"}, {"sent", "9876"}, {"read", "1234"}, {"same", false}}));
  EXPECT_EQ(doc["verify"]["settings"]["Baudrate"],
            Json({{"letter", "L"}, {"sent", "38400"}, {"read", "38400"}, {"same", true}}));
  EXPECT_EQ(doc["verify"]["settings"].size(), 9u);
}

// --verify without a file reads back what the options chose; a kept baud rate is found
// where the adapter stayed.
TEST_F(ProgramCommandTest, VerifyWithOptionsAlone) {
  SimBench kept(SimAdapterConfig{.keepsOld = "L"});
  const ClRun run = RunClOn(kept, {"-l115200", "--verify", "COM1", "program"});
  EXPECT_EQ(run.status, 11) << run.err;
  EXPECT_NE(("\n" + run.err).find("\nTarnwickCL: Baudrate: sent 115200, reads 19200\n"),
            std::string::npos)
      << run.err;

  SimBench good;
  const ClRun json = RunClOn(good, {"--json", "-p4321", "--verify", "COM1", "program"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(Json::parse(json.out)["verify"]["verified"], true);
  EXPECT_NE(json.err.find("TarnwickCL: verified: 1 setting reads back as sent\n"),
            std::string::npos)
      << json.err;

  SimBench plain;
  const ClRun without = RunClOn(plain, {"--json", "-p4321", "COM1", "program"});
  EXPECT_TRUE(Json::parse(without.out)["verify"].is_null());

  // The read-back's traffic (its query of the PIN) is shown on standard error from -z5 on.
  for (const bool traffic : {false, true}) {
    SCOPED_TRACE(traffic);
    SimBench bench;
    std::vector<std::string> words = {"-p4321", "--verify", "COM1", "program"};
    if (traffic) words.insert(words.begin(), "-z5");
    const ClRun shown = RunClOn(bench, words);
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err.find("ATP?") != std::string::npos, traffic) << shown.err;
    EXPECT_EQ(shown.out.find("ATP?"), std::string::npos) << shown.out;
  }
}

// Rows the adapter's firmware does not take are named and left out, not sent, and the copy
// of the other rows is verified.
TEST_F(ProgramCommandTest, RowsTheFirmwareDoesNotTake) {
  SimBench old(SimAdapterConfig{.firmware = "SPP_03"});
  const ClRun run = RunClOn(old, {"--settings", GoldenFile(), "--verify", "COM1", "program"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  for (const char* name : {"Flow control", "Escape Mode"}) {
    EXPECT_NE(run.err.find(std::string("TarnwickCL: ") + name +
                           ": not sent, the adapter's firmware (SPP_03) does not take it\n"),
              std::string::npos)
        << run.err;
  }
  EXPECT_EQ(run.err.find("Stopbits: not sent"), std::string::npos) << run.err;
  for (const std::string& command : old.Adapter().Commands()) {
    EXPECT_NE(command, "ATC1");
    EXPECT_NE(command, "ATX0");
  }
  EXPECT_EQ(old.Adapter().Settings().stopBits, 2);
}

// An adapter that holds bytes that are no UTF-8 (PIN 12 E9 34, a name with FF): its status
// document keeps them exactly, --settings sends those very bytes to another adapter, and the
// read-back compares them byte for byte. A document that holds only the report's U+FFFD for
// them is refused, so nothing else is ever sent in their place.
TEST_F(ProgramCommandTest, BytesThatAreNoUtf8SurviveTheCopy) {
  const std::string pin =
      "12\xE9"
      "34";
  const std::string name =
      "Kit\xFF"
      "chen";
  SimBench golden(SimAdapterConfig{.name = name, .pin = pin});
  const ClRun status = RunClOn(golden, {"--json", "COM1", "status"});
  ASSERT_EQ(status.status, 0) << status.err;
  const Json doc = Json::parse(status.out);
  EXPECT_EQ(doc["settings"]["PIN"]["bytes"], "3132e93334");
  EXPECT_EQ(doc["settings"]["PIN"]["value"],
            "12\xEF\xBF\xBD"
            "34");
  const std::string file = Write("exact.json", status.out);

  SimBench copy;
  const ClRun run = RunClOn(copy, {"--json", "--settings", file, "--settings-include", "name",
                                   "--verify", "COM1", "program"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(copy.Adapter().Settings().pin, pin);
  EXPECT_EQ(copy.Adapter().Settings().name, name);
  const Json verify = Json::parse(run.out)["verify"];
  EXPECT_EQ(verify["verified"], true);
  EXPECT_EQ(verify["settings"]["PIN"]["sentBytes"], "3132e93334");
  EXPECT_EQ(verify["settings"]["PIN"]["readBytes"], "3132e93334");
  EXPECT_EQ(verify["settings"]["PIN"]["same"], true);

  // The same bytes held by an adapter that kept its old PIN read back as different ones.
  SimBench worn(SimAdapterConfig{.pin = "12\xE8"
                                        "34",
                                 .keepsOld = "P"});
  const ClRun kept = RunClOn(worn, {"--json", "--settings", file, "--verify", "COM1", "program"});
  EXPECT_EQ(kept.status, 11) << kept.err;
  EXPECT_EQ(Json::parse(kept.out)["verify"]["settings"]["PIN"]["readBytes"], "3132e83334");

  // The document as it was written before the bytes were kept: the report's U+FFFD alone.
  Json replaced = doc;
  replaced["settings"]["PIN"].erase("bytes");
  const std::string lossy = Write("lossy.json", replaced.dump());
  SimBench untouched;
  const ClRun refused = RunClOn(untouched, {"--settings", lossy, "COM1", "program"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find(lossy + R"(: .settings["PIN"].value: "12)"), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("holds U+FFFD"), std::string::npos) << refused.err;
  EXPECT_EQ(untouched.Adapter().ReceivedBytes(), 0);
}

// Refused before the port is opened: nothing reaches the adapter, and standard error names
// the file, the member and the reason.
TEST_F(ProgramCommandTest, RefusalsBeforeThePortIsOpened) {
  const std::string badBaud =
      Write("bad-baud.json", R"({"settings":{"Baudrate":{"value":"23040"}}})");
  const std::string notJson = Write("not.json", "Baudrate: 115200\n");
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {{"--settings", badBaud, "COM1", "program"},
       2,
       "TarnwickCL: " + badBaud +
           R"(: .settings["Baudrate"].value: "23040" is not one of 19200, 9600)"},
      {{"--settings=" + notJson, "COM1", "program"},
       2,
       "TarnwickCL: " + notJson + ": is not JSON (error at byte 1)\n"},
      {{"--verify", "COM1", "status"},
       2,
       "TarnwickCL: --verify, --settings and --settings-include go with the program command\n"},
      {{"--settings", GoldenFile(), "COM1"}, 2, "go with the program command"},
      {{"--settings-include", "name", "COM1", "program"},
       2,
       "TarnwickCL: --settings-include goes with --settings FILE\n"},
      {{"--settings", GoldenFile(), "--settings-include", "pin", "COM1", "program"},
       2,
       R"(TarnwickCL: --settings-include takes name and remote, not "pin")"},
      {{"-l9600", "--settings"}, 2, "TarnwickCL: --settings needs a value in the next word\n"},
      {{"--settings=", "COM1", "program"}, 2, "TarnwickCL: --settings needs a file name\n"},
      {{"--json", "--settings", badBaud, "COM1", "program"}, 2, "is not one of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.front() + " " + c.words.back());
    SimBench bench;
    const ClRun run = RunClOn(bench, c.words);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_EQ(bench.Adapter().ReceivedBytes(), 0);
    EXPECT_EQ(run.out.find("Connecting to device"), std::string::npos);
  }
}

}  // namespace
}  // namespace tarnwick::test
