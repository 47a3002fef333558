// SPDX-License-Identifier: MIT
// The adapter pulled out in the middle of an operation: the built TarnwickCL on a real
// pseudo-terminal that hangs up (as a USB adapter vanishing) in the middle of the link search,
// of a status query and of a multipairing. The program must end on its own, at once, with the
// status of a device that has gone and one line on standard error saying so, no crash, no
// reset advice, without burning CPU, and MultiPair.ini must stay as it was. Plus the same
// in-process, on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "checked_access.h"
#include "core_fixture.h"
#include "fault_harness.h"
#include "link_state.h"
#include "multipairing.h"
#include "sandbox.h"
#include "status_codes.h"
#include "status_query.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

constexpr char kOkPrompt[] = "Click <ENTER> for OK or Click C for Cancel:";
constexpr char kOldFile[] = "Slave07\r\n00126F00AB34\r\n9600\r\nNONE\r\nOne\r\n";
constexpr char kGoneLine[] =
    "TarnwickCL: COM1 (%s -> %s): the device has gone (unplugged, or the line hung up)\n";
constexpr int kDeviceGone = 6;

class PulledOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sandbox_.Ok());
    sandbox_.WriteFile(kOldFile);
    terminal_.Hold();
  }
  // TarnwickCL on the operator's terminal, with COM1 the adapters' line.
  ChildOptions Options(const PulledAdapters& adapters) {
    EXPECT_TRUE(sandbox_.LinkCom(1, adapters.SlavePath()));
    ChildOptions options;
    options.environment = sandbox_.Environment();
    options.terminal = &terminal_.pty;
    return options;
  }
  std::string GoneLine(const PulledAdapters& adapters) const {
    char line[512];
    std::snprintf(line, sizeof line, kGoneLine, (sandbox_.LinkFolder() + "/com1").c_str(),
                  adapters.SlavePath().c_str());
    return line;
  }
  // Bounded, the status of a device that has gone, said once, no spinning, terminal and file
  // as they were.
  void ExpectGone(const ChildResult& r, const PulledAdapters& adapters) {
    EXPECT_FALSE(r.timedOut) << r.output;
    EXPECT_EQ(r.exitStatus, kDeviceGone) << r.output;
    EXPECT_LT(r.cpuSeconds, 0.05 * r.elapsedSeconds + 0.2)
        << r.cpuSeconds << " s CPU in " << r.elapsedSeconds << " s";
    const std::string gone = GoneLine(adapters);
    EXPECT_NE(r.output.find(gone), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(gone), r.output.rfind(gone)) << "said more than once";
    EXPECT_EQ(r.output.find("Attempting to reset"), std::string::npos) << r.output;
    EXPECT_EQ(sandbox_.ReadFile(), std::string(kOldFile));
    terminal_.ExpectModesRestored();
  }

  Sandbox sandbox_{"pulled"};
  OperatorTerminal terminal_;
};

TEST_F(PulledOutTest, PulledInTheSearchEndsAtOnce) {
  // Found only at combination 36: the search is still running when the cable goes.
  PulledAdapters adapters({SimAdapterConfig{.baud = 230400, .stopBits = 2}}, "");
  ASSERT_TRUE(adapters.Ok());
  ChildProcess run({ProgramPath("TarnwickCL"), "-z5", "COM1", "status"}, Options(adapters));
  ASSERT_TRUE(run.WaitFor("Trying Baud:9600", 20)) << run.Output();
  const double pulledAt = adapters.Pull();
  const ChildResult& r = run.Finish(30);
  ExpectGone(r, adapters);
  // The search ends with the attempt at the combination it was trying; the rest of the search
  // and the reset would take minutes.
  EXPECT_LT(r.endedAt - pulledAt, 1.0);
  EXPECT_EQ(r.output.find("Trying Baud:38400"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Connection Failed"), std::string::npos) << r.output;
}

TEST_F(PulledOutTest, StatusQueryEndsSoonAfterThePull) {
  PulledAdapters adapters({SimAdapterConfig{.role = SimRole::kMaster}}, "ATB?");
  ASSERT_TRUE(adapters.Ok());
  ChildProcess run({ProgramPath("TarnwickCL"), "COM1", "status"}, Options(adapters));
  const ChildResult& r = run.Finish(60);
  EXPECT_TRUE(adapters.Pulled());
  ExpectGone(r, adapters);
  EXPECT_NE(r.output.find("\nRole: Master\n"), std::string::npos) << r.output;
  EXPECT_TRUE(
      r.output.ends_with("Bluetooth Address(Local): ***Could not read***\n" + GoneLine(adapters)))
      << r.output;
  EXPECT_LT(r.elapsedSeconds, 20);
}

TEST_F(PulledOutTest, MultipairingEndsAndLeavesTheOldFile) {
  // Pulled while the master is programmed, and while the slave is.
  for (const char* pullAfter : {"ATR0", "ATN=Slave01"}) {
    SCOPED_TRACE(pullAfter);
    PulledAdapters adapters({SimAdapterConfig{.role = SimRole::kMaster, .address = "00126F00AA00"},
                             SimAdapterConfig{.address = "00126F00AA01"}},
                            pullAfter);
    ASSERT_TRUE(adapters.Ok());
    ChildProcess run({ProgramPath("TarnwickCL"), "COM1", "multipair"}, Options(adapters));
    ASSERT_TRUE(run.WaitFor(kOkPrompt, 20)) << run.Output();  // master in
    run.Type("\r");
    if (std::string(pullAfter) != "ATR0") {
      ASSERT_TRUE(run.WaitFor(kOkPrompt, 60)) << run.Output();  // next slave in
      adapters.Plug(1);
      run.Type("\r");
      ASSERT_TRUE(run.WaitFor("Enter Adapter Name:", 30)) << run.Output();
      run.Type("Slave01\r");
      for (const char* menu :
           {"Select Adapter Baudrate:", "Select Adapter Parity:", "Select Adapter Stopbit:"}) {
        ASSERT_TRUE(run.WaitFor(menu, 10)) << run.Output();
        run.Type("1");
      }
    }
    const ChildResult& r = run.Finish(60);
    EXPECT_TRUE(adapters.Pulled());
    ExpectGone(r, adapters);
    EXPECT_EQ(r.output.find("Devices Multipaired"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Anymore slave adapters?"), std::string::npos) << r.output;
  }
}

// The same on the virtual clock, where the adapter's cable is pulled after a command.
TEST(PulledOutInProcess, StatusQueryAndMultipairingFailOnceTheDeviceHasGone) {
  {
    CoreFixture f(SimAdapterConfig{.role = SimRole::kMaster});
    f.Adapter().SetFaults(SimFaults{.hangUpAfterCommand = 5});  // AT, ATI?, ATI?, ATR?, ATB?
    EXPECT_EQ(QueryDevice(f.session).status.code, LINK_FAILED);
    EXPECT_EQ(Last(f.output.Lines()), "Bluetooth Address(Local): ***Could not read***");
  }
  {
    CoreFixture f({SimAdapterConfig{.role = SimRole::kMaster}, SimAdapterConfig{}});
    f.op.Ok().Ok([&] {
      f.world.Plug(1);
      f.Adapter(1).SetFaults(SimFaults{.hangUpAfterCommand = 6});  // in its programming
    });
    f.op.Name("Slave01").Select(0).Select(0).Select(0).No();
    EXPECT_EQ(MultipairAdapters(f.session).code, LINK_FAILED);
    EXPECT_EQ(f.op.Remaining(), 1u);  // the more-slaves question was not asked
  }
}

}  // namespace
}  // namespace tarnwick::test
