// SPDX-License-Identifier: MIT
// A golden adapter's settings copied to a bench of adapters by examples/golden-bench.sh, the
// built programs on pseudo-terminals in real time: four simulated adapters programmed and
// verified at once, one of them keeping an old value; a golden status that fails or is
// interrupted leaves the golden.json saved before as it was. And the settings files TarnwickCL
// refuses before it opens the port.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "file_contents.h"
#include "pty_pair.h"
#include "sandbox.h"

namespace tarnwick::test {
namespace {

using Json = nlohmann::json;

// The folder of the built programs, for PATH (the script runs in another folder).
std::string BinFolder() {
  return std::filesystem::absolute(ProgramPath("TarnwickCL")).parent_path().string();
}

TEST(GoldenBench, FourAdaptersProgrammedAndVerifiedAtOnce) {
  Sandbox sandbox("golden-bench");
  ASSERT_TRUE(sandbox.Ok());
  ChildOptions options;
  options.environment = sandbox.Environment();
  options.timeoutSeconds = 240;

  // COM1 holds the golden adapter, COM2 to COM5 the bench; the one on COM4 acknowledges its
  // PIN but keeps the old one.
  const std::vector<std::string> adapters = {
      "name=Golden,pin=9876,role=master,escape=disabled,discovery=non-discoverable", "baud=9600",
      "stopbits=two", "keepold=P", "name=Spare"};
  std::vector<std::unique_ptr<ChildProcess>> simulators;
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    const std::string com = "COM" + std::to_string(i + 1);
    simulators.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{ProgramPath("TarnwickSim"), "--adapter", adapters[i], com},
        options));
    ASSERT_TRUE(simulators.back()->Started());
    ASSERT_TRUE(simulators.back()->WaitFor("serving " + com, 20)) << simulators.back()->Output();
  }

  options.environment["PATH"] = BinFolder() + ":" + std::string(std::getenv("PATH"));
  options.environment["OUT"] = sandbox.Root() + "/bench.jsonl";
  options.environment["JOBS"] = "4";
  const std::string script = std::string(TARNWICK_EXAMPLES_DIR) + "/golden-bench.sh";
  const ChildResult r =
      RunChild({"/bin/sh", "-c", "cd \"$0\" && exec bash \"$1\" COM1 COM2 COM3 COM4 COM5",
                sandbox.Root(), script},
               options);
  ASSERT_FALSE(r.timedOut) << r.output;
  EXPECT_EQ(r.exitStatus, 1) << r.output;  // not every adapter was verified
  const std::string& summary = r.standardOutput;
  EXPECT_NE(summary.find("The settings of COM1 are in golden.json.\n"), std::string::npos)
      << r.output;
  for (const char* port : {"COM2", "COM3", "COM5"}) {
    EXPECT_NE(summary.find(std::string("\n") + port + ": verified\n"), std::string::npos)
        << r.output;
  }
  EXPECT_NE(summary.find("\nCOM4: exit 11, programmed but not verified: PIN: sent 9876, reads "
                         "1234\n"),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(summary.ends_with("\n3 of 4 verified; one JSON object per port in " + sandbox.Root() +
                                "/bench.jsonl\n"))
      << r.output;

  // One object per port, each naming its port and its read-back.
  std::istringstream lines(FileContents(sandbox.Root() + "/bench.jsonl"));
  std::string line;
  std::vector<std::string> words;
  while (std::getline(lines, line)) {
    const Json doc = Json::parse(line);
    words.push_back(doc["port"]["word"]);
    EXPECT_EQ(doc["verify"]["verified"], doc["port"]["word"] != "COM4");
    EXPECT_EQ(doc["verify"]["settings"]["Baudrate"]["read"], "19200");
    EXPECT_EQ(doc["verify"]["settings"]["Stopbits"]["read"], "One");
  }
  EXPECT_EQ(words, (std::vector<std::string>{"COM2", "COM3", "COM4", "COM5"}));
  // The copies keep their own names: nothing identifying was copied.
  const Json golden = Json::parse(FileContents(sandbox.Root() + "/golden.json"));
  EXPECT_EQ(golden["settings"]["Local Device Name"]["value"], "Golden");

  for (auto& simulator : simulators) kill(simulator->Pid(), SIGINT);
  for (auto& simulator : simulators) EXPECT_EQ(simulator->Finish(20).exitStatus, 0);
}

// The names in folder that begin with prefix.
std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(name);
  }
  return names;
}

constexpr char kEarlierGolden[] = "{\"settings\":{\"PIN\":{\"value\":\"9876\"}}}\n";

// The golden port cannot be opened (a quick failure, where a silent one takes a whole search):
// the earlier golden.json stays, and the line names why the status failed.
TEST(GoldenBench, AFailedGoldenStatusKeepsTheEarlierGolden) {
  Sandbox sandbox("golden-kept");
  ASSERT_TRUE(sandbox.Ok());
  WriteFileContents(sandbox.Root() + "/golden.json", kEarlierGolden);
  ChildOptions options;
  options.environment = sandbox.Environment();
  options.environment["PATH"] = BinFolder() + ":" + std::string(std::getenv("PATH"));
  options.timeoutSeconds = 60;
  const std::string script = std::string(TARNWICK_EXAMPLES_DIR) + "/golden-bench.sh";
  const ChildResult r =
      RunChild({"/bin/sh", "-c", "cd \"$0\" && exec bash \"$1\" /nonexistent/ttyX0 COM2",
                sandbox.Root(), script},
               options);
  ASSERT_FALSE(r.timedOut) << r.output;
  EXPECT_EQ(r.exitStatus, 1) << r.output;
  EXPECT_NE(r.standardError.find("The status of the golden adapter on /nonexistent/ttyX0 failed: "
                                 "exit 5, the port could not be opened: /nonexistent/ttyX0: No "
                                 "such file or directory"),
            std::string::npos)
      << r.standardError;
  EXPECT_NE(r.standardError.find("; golden.json was left as it was.\n"), std::string::npos)
      << r.standardError;
  EXPECT_EQ(FileContents(sandbox.Root() + "/golden.json"), kEarlierGolden);
  EXPECT_EQ(NamesStartingWith(sandbox.Root(), "golden.json"),
            std::vector<std::string>{"golden.json"});  // nothing left beside it
}

// Ctrl-C while the golden status searches a silent port: the script ends by the signal, and
// the earlier golden.json is neither emptied nor replaced.
TEST(GoldenBench, CtrlCDuringTheGoldenStatusKeepsTheEarlierGolden) {
  Sandbox sandbox("golden-interrupted");
  ASSERT_TRUE(sandbox.Ok());
  WriteFileContents(sandbox.Root() + "/golden.json", kEarlierGolden);
  ChildOptions options;
  options.environment = sandbox.Environment();
  options.timeoutSeconds = 60;
  ChildProcess simulator({ProgramPath("TarnwickSim"), "COM1"}, options);
  ASSERT_TRUE(simulator.Started());
  ASSERT_TRUE(simulator.WaitFor("serving COM1", 20)) << simulator.Output();
  const ChildResult unplugged = RunChild({ProgramPath("TarnwickSim"), "unplug", "COM1"}, options);
  ASSERT_EQ(unplugged.exitStatus, 0) << unplugged.output;

  PtyPair terminal;
  ASSERT_TRUE(terminal.Ok());
  options.terminal = &terminal;
  options.environment["PATH"] = BinFolder() + ":" + std::string(std::getenv("PATH"));
  const std::string script = std::string(TARNWICK_EXAMPLES_DIR) + "/golden-bench.sh";
  ChildProcess bench(
      {"/bin/sh", "-c", "cd \"$0\" && exec bash \"$1\" COM1 COM2", sandbox.Root(), script},
      options);
  ASSERT_TRUE(bench.Started());
  // The search has begun once the golden run's log tells it.
  bool searching = false;
  const double start = MonotonicSeconds();
  while (!searching && MonotonicSeconds() - start < 20) {
    for (const std::string& work : NamesStartingWith(sandbox.Temporary(), "golden-bench-")) {
      const std::string log = sandbox.Temporary() + "/" + work + "/golden.log";
      searching = searching || FileContents(log).find("Connecting to device") != std::string::npos;
    }
    if (!searching) usleep(50000);
  }
  ASSERT_TRUE(searching) << bench.Output();
  bench.Type("\x03");  // Ctrl-C
  const ChildResult& r = bench.Finish(30);
  ASSERT_FALSE(r.timedOut) << r.output;
  EXPECT_EQ(r.signal, SIGINT) << r.output;
  EXPECT_EQ(FileContents(sandbox.Root() + "/golden.json"), kEarlierGolden);
  EXPECT_EQ(NamesStartingWith(sandbox.Root(), "golden.json"),
            std::vector<std::string>{"golden.json"});

  kill(simulator.Pid(), SIGINT);
  EXPECT_EQ(simulator.Finish(20).exitStatus, 0);
}

// Each file is refused with exit status 2 before the port is opened: the port here cannot be
// opened at all, so a run that got as far as opening it would end with 5.
TEST(HostileSettingsFiles, RefusedBeforeThePortIsOpened) {
  Sandbox sandbox("hostile-settings");
  ASSERT_TRUE(sandbox.Ok());
  const std::string root = sandbox.Root();
  auto write = [&](const std::string& name, const std::string& text) {
    WriteFileContents(root + "/" + name, text);
    return root + "/" + name;
  };
  const std::string fifo = root + "/fifo.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = write("huge.json", R"({"settings":{"PIN":{"value":")");
  ASSERT_EQ(truncate(huge.c_str(), 100L * 1024 * 1024), 0);  // 100 MB, sparse

  struct Case {
    std::string file;
    std::vector<std::string> extra;
    std::string error;  // after "TarnwickCL: FILE: "
  };
  const Case cases[] = {
      {write("text.json", "Baudrate=115200\n"), {}, "is not JSON (error at byte 1)"},
      {write("list.json", "[]"), {}, "is not a settings document"},
      {write("baud.json", R"({"settings":{"Baudrate":{"value":"23040"}}})"),
       {},
       R"(.settings["Baudrate"].value: "23040" is not one of)"},
      {write("name.json", R"({"settings":{"Local Device Name":{"value":"A name much too long"}}})"),
       {"--settings-include", "name"},
       R"(.settings["Local Device Name"].value: "A name much too long" is not a name of 1 to 16)"},
      {write("pin.json", R"({"settings":{"PIN":{"value":"12\r\nATZ0"}}})"),
       {},
       R"(.settings["PIN"].value: "12\x0D\x0AATZ0" holds a control character)"},
      {huge, {}, "is larger than 65536 bytes"},
      {fifo, {}, "cannot be read: not a regular file"},
      {root, {}, "cannot be read: not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> argv = {ProgramPath("TarnwickCL"), "--settings", c.file};
    argv.insert(argv.end(), c.extra.begin(), c.extra.end());
    argv.insert(argv.end(), {"/nonexistent/ttyX0", "program"});
    ChildOptions options;
    options.environment = sandbox.Environment();
    options.timeoutSeconds = 20;
    const ChildResult r = RunChild(argv, options);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, 2) << r.output;
    EXPECT_NE(r.standardError.find("TarnwickCL: " + c.file + ": " + c.error), std::string::npos)
        << r.standardError;
    EXPECT_EQ(r.output.find("Error Opening COM port"), std::string::npos) << r.output;
    EXPECT_LT(r.elapsedSeconds, 10);
  }
}

}  // namespace
}  // namespace tarnwick::test
