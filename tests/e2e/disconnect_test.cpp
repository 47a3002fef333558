// SPDX-License-Identifier: MIT
// TarnwickCL's disconnect against TarnwickSim on a pseudo-terminal, in real time: a connected
// master that never acknowledges a bare ATH, and one whose "DISCONNECT" comes only after the
// wait for it. Each run connects the master first (the simulated adapters start unlinked),
// then disconnects it with a second TarnwickCL, which knows nothing of the firmware.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

using tarnwick::test::ChildOptions;
using tarnwick::test::ChildResult;
using tarnwick::test::ProgramPath;
using tarnwick::test::RunChild;

namespace fs = std::filesystem;

constexpr char kSlaveAddress[] = "00126F00DD01";

long Occurrences(const std::string& text, const std::string& part) {
  long n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class DisconnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(ProgramPath("TarnwickSim"))) GTEST_SKIP() << "no TarnwickSim";
    ASSERT_FALSE(root_.Path().empty());
    for (const char* sub : {"home", "config", "run", "docs"}) fs::create_directories(root_ / sub);
    fs::permissions(root_ / "run", fs::perms::owner_all);
  }

  // One TarnwickSim run (with -v: the output also shows each command line the master
  // received) with the master and the slave: connect, then disconnect, whose exit status the
  // run ends with. The disconnect's own time is printed as "disconnect took N ms".
  ChildResult ConnectThenDisconnect(const std::string& master) {
    const std::string cl = ProgramPath("TarnwickCL");
    const std::string script = cl + " -d" + kSlaveAddress + " COM1 connect || exit 99\n" +
                               "start=$(date +%s%N)\n" + cl + " COM1 disconnect\n" + "status=$?\n" +
                               "echo \"disconnect took $(( ($(date +%s%N) - start) / 1000000 )) "
                               "ms\"\n" +
                               "exit $status\n";
    ChildOptions options;
    options.environment = {{"HOME", (root_ / "home").string()},
                           {"XDG_CONFIG_HOME", (root_ / "config").string()},
                           {"XDG_CACHE_HOME", (root_ / "cache").string()},
                           {"XDG_RUNTIME_DIR", (root_ / "run").string()},
                           {"XDG_DOCUMENTS_DIR", (root_ / "docs").string()}};
    options.timeoutSeconds = 120;
    return RunChild(
        {ProgramPath("TarnwickSim"), "-v", "--adapter",
         "role=master,address=00126F00DD00," + master, "--adapter",
         std::string("address=") + kSlaveAddress, "COM1", "--", "/bin/sh", "-c", script},
        options);
  }

  // The disconnect's time in milliseconds, -1 when the run did not print it.
  static long DisconnectMs(const std::string& output) {
    const std::string marker = "disconnect took ";
    const std::size_t at = output.find(marker);
    return at == std::string::npos ? -1 : std::stol(output.substr(at + marker.size()));
  }

  tarnwick::test::TempFolder root_{"disconnect"};
};

TEST_F(DisconnectTest, MasterThatNeverAcknowledgesATHGetsOneDisconnectCommand) {
  const ChildResult r = ConnectThenDisconnect("firmware=v4.18");
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_NE(r.output.find("Device Connected\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Device Disconnected\n"), std::string::npos) << r.output;
  EXPECT_EQ(Occurrences(r.output, "received \"ATH\""), 1) << r.output;
}

TEST_F(DisconnectTest, LateReportDisconnectsWithinFortySeconds) {
  const ChildResult r = ConnectThenDisconnect("disconnectdelay=6000");
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_NE(r.output.find("Attempting extensive escape detection sequence"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Device Disconnected\n"), std::string::npos) << r.output;
  const long took = DisconnectMs(r.output);
  EXPECT_GE(took, 0) << r.output;
  EXPECT_LT(took, 40 * 1000) << r.output;
}

}  // namespace
}  // namespace tarnwick::test
