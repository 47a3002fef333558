// SPDX-License-Identifier: MIT
// TarnwickCL as built: banner, usage text, long options, option and port errors with the
// reason on standard error, device paths, and one row of the exit-status table each.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "pty_pair.h"
#include "sandbox.h"
#include "silent_port.h"

namespace tarnwick::test {
namespace {

const std::string kBanner = "TarnwickCL Bluetooth-RS232 adapter configuration, version 1.4.0.0\n\n";
const std::string kUsageStart = "TarnwickCL [-opt COMx Command [Argument]\n  where\nopt = \n";
const std::string kUsageEnd = "      TarnwickCL -l38400  COM1 disconnect\n";
const std::string kOpenError = "Error Opening COM port\r\n";
constexpr char kListHint[] = "; the serial ports of this machine are listed by TarnwickCL --ports";

// A private sandbox, so COM numbers map only to what a test links; COM1 is a pseudo-terminal
// whose far end never answers.
class ConsoleEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox_.Ok());
    ASSERT_TRUE(port_.LinkAs(sandbox_, 1));
    options_.environment = sandbox_.Environment();
    options_.timeoutSeconds = 30;
  }
  ChildResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), ProgramPath("TarnwickCL"));
    return RunChild(args, options_);
  }

  Sandbox sandbox_{"entry"};
  SilentPort port_;
  ChildOptions options_;
};

TEST_F(ConsoleEntryTest, UsageTextEndsTheRunWithStatus1) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"status"}, {"-l9600"}, {"COM"}, {"-z5", "5"}}) {
    ChildResult r = Run(args);
    EXPECT_EQ(r.exitStatus, 1) << r.output;
    ASSERT_EQ(r.standardOutput.rfind(kBanner + kUsageStart, 0), 0u) << r.output;
    EXPECT_TRUE(r.standardOutput.ends_with(kUsageEnd)) << r.output;
    EXPECT_EQ(r.standardError, "");
  }
}

TEST_F(ConsoleEntryTest, UsageTextHas54Lines) {
  ChildResult r = Run({});
  std::string usage = r.standardOutput.substr(kBanner.size());
  EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 54);
}

TEST_F(ConsoleEntryTest, FirstInvalidOptionIsReportedAlone) {
  ChildResult r = Run({"-q1", "-lBAUD", "COM1", "status"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.output, kBanner + "Invalid Argument\r\n");
  // A long option anywhere but first is an option word like any other.
  r = Run({"-z5", "--help"});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.output, kBanner + "Invalid Argument\r\n");
}

TEST_F(ConsoleEntryTest, LongOptionsAnswerWithoutTheBannerAndExit0) {
  ChildResult r = Run({"--help"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.standardOutput.rfind(kUsageStart, 0), 0u) << r.standardOutput;
  for (const char* part : {kUsageEnd.c_str(), "/dev/serial/by-id/", "$XDG_CONFIG_HOME/seralto/comn",
                           "TarnwickCL --ports", "Exit status:\n", "  9  cancelled at a prompt"}) {
    EXPECT_NE(r.standardOutput.find(part), std::string::npos) << part;
  }

  r = Run({"--version"});
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output, "TarnwickCL Bluetooth-RS232 adapter configuration, version 1.4.0.0\n");

  // The serial ports of this very machine (whatever it has), and the sandbox's COM link (to a
  // pseudo-terminal that no TarnwickSim serves: stale).
  r = Run({"--ports"});
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_EQ(r.standardError, "");
  EXPECT_NE(r.standardOutput.find("COM links in " + sandbox_.LinkFolder() + ":\n  COM1 -> " +
                                  port_.SlavePath() + "  (you may open it)  (stale link"),
            std::string::npos)
      << r.standardOutput;
  EXPECT_TRUE(r.standardOutput.ends_with(".\n")) << r.standardOutput;

  // With --json, in either order, the same list as one JSON document, and nothing else.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--ports", "--json"}, {"--json", "--ports"}}) {
    SCOPED_TRACE(words[0]);
    r = Run(words);
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    EXPECT_EQ(r.standardError, "");
    const nlohmann::json document = nlohmann::json::parse(r.standardOutput, nullptr, false);
    ASSERT_TRUE(document.is_object()) << r.standardOutput;
    EXPECT_EQ(document["comLinkFolder"], sandbox_.LinkFolder());
    const nlohmann::json com1 = {{"name", "COM1"},
                                 {"kind", "com-link"},
                                 {"path", sandbox_.LinkFolder() + "/com1"},
                                 {"device", port_.SlavePath()}};
    const auto& ports = document["ports"];
    const auto row = std::find_if(ports.begin(), ports.end(), [&](const nlohmann::json& port) {
      return port.value("name", "") == "COM1";
    });
    ASSERT_NE(row, ports.end()) << r.standardOutput;
    for (const auto& [member, value] : com1.items()) EXPECT_EQ((*row)[member], value) << member;
    EXPECT_EQ((*row)["stale"], true);
    EXPECT_EQ((*row)["mayOpen"], true);
  }
}

TEST_F(ConsoleEntryTest, PortWithoutCommandOpensAndClosesSilently) {
  // By COM number and by device path.
  for (const std::string& port : {std::string("COM1"), port_.SlavePath()}) {
    SCOPED_TRACE(port);
    ChildResult r = Run({"-l9600", port});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.output, kBanner);
  }
  // An unknown command word (an option after the port is one) opens and closes the port, then
  // shows the usage text.
  ChildResult r = Run({"COM1", "-l9600", "program"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.output.rfind(kBanner + kUsageStart, 0), 0u);
}

TEST_F(ConsoleEntryTest, DevicePathsAreNeverCut) {
  // A by-id name is about 70 characters; this one is longer still.
  const std::string longName =
      sandbox_.Root() + "/usb-Maker_Serial_Cable_" + std::string(120, 'x') + "-if00-port0";
  std::filesystem::create_symlink(port_.SlavePath(), longName);
  ChildResult r = Run({longName});
  EXPECT_EQ(r.exitStatus, 0) << r.output;

  std::filesystem::remove(longName);
  r = Run({longName, "status"});
  EXPECT_EQ(r.exitStatus, 5);
  EXPECT_EQ(r.standardError,
            "TarnwickCL: " + longName + ": No such file or directory" + kListHint + "\n");
}

struct OpenFailure {
  const char* name;
  std::string port;
  std::string says;           // standard error
  std::optional<uid_t> user;  // who runs TarnwickCL: this user when empty
};

TEST_F(ConsoleEntryTest, PortThatCannotBeOpenedSaysWhyOnStandardError) {
  const std::string dangling = sandbox_.LinkFolder() + "/com7";
  std::filesystem::create_symlink("/dev/ttyUSB-not-here", dangling);
  PtyPair busy;
  ASSERT_TRUE(busy.Ok());
  const int holder = open(busy.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);  // another program has the port

  std::vector<OpenFailure> failures = {
      {"missing device", "COM250",
       "COM250 (/dev/ttyS249): No such file or directory" + std::string(kListHint), std::nullopt},
      {"dangling COM link", "com7",
       "COM7 (" + dangling + " -> /dev/ttyUSB-not-here): No such file or directory" + kListHint,
       std::nullopt},
      {"no COM number", "COMx", "COM0: no such port (COM numbers run from 1 to 9999)",
       std::nullopt},
      {"no terminal", "/dev/null",
       "/dev/null: Inappropriate ioctl for device; it is no serial device", std::nullopt},
      {"busy", busy.SlavePath(),
       busy.SlavePath() + ": Device or resource busy; another program holds the port",
       std::nullopt},
  };
  // Permission denied: the device of a group the user is not in. Root opens anything, so as
  // root the program runs as nobody; otherwise the device's mode shuts out its owner too.
  PtyPair locked;
  ASSERT_TRUE(locked.Ok());
  if (geteuid() == 0) {
    const group* dialout = getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    ASSERT_EQ(chown(locked.SlavePath().c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(chmod(locked.SlavePath().c_str(), 0660), 0);
    failures.push_back({"permission denied", locked.SlavePath(),
                        locked.SlavePath() +
                            ": Permission denied; the device belongs to group dialout: join it "
                            "with \"sudo usermod -aG dialout $USER\", then log out and in again",
                        65534});
  } else {
    ASSERT_EQ(chmod(locked.SlavePath().c_str(), 0), 0);
    failures.push_back({"permission denied", locked.SlavePath(),
                        locked.SlavePath() + ": Permission denied; its mode 0000 lets no group "
                                             "open it (group tty)",
                        std::nullopt});
  }

  for (const OpenFailure& f : failures) {
    SCOPED_TRACE(f.name);
    options_.runAsUser = f.user;
    ChildResult r = Run({f.port, "status"});
    EXPECT_EQ(r.exitStatus, 5);
    EXPECT_EQ(r.standardOutput, kBanner + kOpenError);
    EXPECT_EQ(r.standardError, "TarnwickCL: " + f.says + "\n");
  }
  close(holder);
}

// One row of the table each (exit_status.h); the rows that need an adapter, a pulled cable or
// a signal have their own tests (fault_*_test.cpp, single_adapter_test.cpp), the full search
// of row 4 runs in-process (cli tests).
struct ExitRow {
  int status;
  std::vector<std::string> args;
  bool simulated;  // against an adapter of TarnwickSim
  const char* says;
};

TEST_F(ConsoleEntryTest, ExitStatusTable) {
  sandbox_.WriteFile("Slave01\r\n00126F00AA01\r\n19200\r\nNONE\r\nOne\r\n");
  const std::string file = sandbox_.Root() + "/not-a-folder";
  std::ofstream(file) << "x";
  const ExitRow rows[] = {
      {0, {"COM1"}, false, ""},
      {1, {}, false, "Command ="},
      {2, {"-q", "COM1"}, false, "Invalid Argument"},
      {3, {"-mEven", "COM1", "program"}, true, ""},  // a pseudo-terminal carries no parity
      {5, {"COM250", "status"}, false, "Error Opening COM port"},
      {7, {"COM1", "connect", "Slave01"}, false, "Error opening MultiPair.ini"},
      {8, {"COM1", "connect"}, false, "Must enter device name to connect to"},
      {9, {"COM1", "reset"}, false, "Click <ENTER> for OK or Click C for Cancel:"},
  };
  for (const ExitRow& row : rows) {
    SCOPED_TRACE(row.status);
    ChildOptions options = options_;
    // Row 7: the documents folder cannot be made, as under a file.
    if (row.status == 7) options.environment["XDG_DOCUMENTS_DIR"] = file + "/Documents";
    std::vector<std::string> argv{ProgramPath("TarnwickCL")};
    argv.insert(argv.end(), row.args.begin(), row.args.end());
    if (row.simulated) {
      argv.insert(argv.begin(), {ProgramPath("TarnwickSim"), "COM1", "--"});
    }
    ChildResult r = RunChild(argv, options);  // standard input: at its end at once
    EXPECT_EQ(r.exitStatus, row.status) << r.output;
    EXPECT_NE(r.output.find(row.says), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace tarnwick::test
