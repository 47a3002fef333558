// SPDX-License-Identifier: MIT
// TarnwickCL against TarnwickSim on a real pseudo-terminal, in real time: pairing with a swap
// of adapters, multipairing writing MultiPair.ini, then connect and disconnect.
//
// The prompts are answered through standard input, a pipe, one line each after it has been
// shown (the script waits for the swaps the answers stand for); the adapters are swapped with
// TarnwickSim's own control command, as an operator does from a second terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"
#include "sandbox.h"

namespace tarnwick::test {
namespace {

constexpr char kOkPrompt[] = "Click <ENTER> for OK or Click C for Cancel:";

class SeveralAdaptersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sandbox_.Ok()); }
  // The sandbox's folders; standard input open for the answers.
  ChildOptions Options(double timeoutSeconds = 60) const {
    ChildOptions options;
    options.environment = sandbox_.Environment();
    options.keepInputOpen = true;
    options.timeoutSeconds = timeoutSeconds;
    return options;
  }
  // TarnwickSim with the adapters, serving COM1, running command.
  std::vector<std::string> Simulate(const std::vector<std::string>& adapters,
                                    const std::vector<std::string>& command) {
    std::vector<std::string> argv{ProgramPath("TarnwickSim")};
    for (const std::string& a : adapters) {
      argv.push_back("--adapter");
      argv.push_back(a);
    }
    argv.push_back("COM1");
    argv.push_back("--");
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
  }
  // Plugs adapter n (1 = the first) into the simulated COM1.
  void Plug(int n) {
    ChildResult r =
        RunChild({ProgramPath("TarnwickSim"), "plug", std::to_string(n), "COM1"}, Options(10));
    EXPECT_EQ(r.exitStatus, 0) << r.output;
  }
  std::string ListFile() { return sandbox_.ReadFile().value_or(""); }

  Sandbox sandbox_{"several"};
};

TEST_F(SeveralAdaptersTest, PairWithASwapLeavesMasterAndSlave) {
  const std::string cl = ProgramPath("TarnwickCL");
  // Pairing, then the status of both adapters (Adapter1 is plugged in again at the end).
  const std::string script = cl + " COM1 pair && " + cl + " COM1 status && " +
                             ProgramPath("TarnwickSim") + " plug 2 COM1 && " + cl + " COM1 status";
  ChildProcess run(Simulate({"address=00126F00BB01,pin=4321", "address=00126F00BB02"},
                            {"/bin/sh", "-c", script}),
                   Options());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitFor(kOkPrompt, 20)) << run.Output();  // Adapter1 in
  run.Type("\n");
  ASSERT_TRUE(run.WaitFor(kOkPrompt, 60)) << run.Output();  // swap to Adapter2
  Plug(2);
  run.Type("\n");
  ASSERT_TRUE(run.WaitFor(kOkPrompt, 90)) << run.Output();  // swap back to Adapter1
  Plug(1);
  run.Type("\n");
  ASSERT_TRUE(run.WaitFor("Devices Paired\n", 90)) << run.Output();
  EXPECT_EQ(run.Finish(120).exitStatus, 0) << run.Output();

  const std::string out = run.Output();
  const std::size_t second = out.find("Connecting to device", out.find("Devices Paired"));
  const std::size_t third = out.find("Connecting to device", second + 1);
  ASSERT_NE(third, std::string::npos) << out;
  const std::string adapter1 = out.substr(second, third - second);
  const std::string adapter2 = out.substr(third);
  for (const char* line : {"Role: Master", "Bluetooth Address(Remote): 00126F00BB02",
                           "Auto Connection Mode: Enabled", "PIN: 4321"}) {
    EXPECT_NE(adapter1.find(line), std::string::npos) << line << "\n" << adapter1;
  }
  for (const char* line : {"Role: Slave", "Bluetooth Address(Remote): 00126F00BB01", "PIN: 4321"}) {
    EXPECT_NE(adapter2.find(line), std::string::npos) << line << "\n" << adapter2;
  }
}

TEST_F(SeveralAdaptersTest, MultipairWritesTheFileThenConnectAndDisconnect) {
  ChildProcess multipair(
      Simulate({"role=master,address=00126F00AA00", "address=00126F00AA01", "address=00126F00AA02"},
               {ProgramPath("TarnwickCL"), "COM1", "multipair"}),
      Options());
  ASSERT_TRUE(multipair.Started());
  ASSERT_TRUE(multipair.WaitFor(kOkPrompt, 20)) << multipair.Output();  // master in
  multipair.Type("\n");
  struct {
    int adapter;
    const char* name;
    const char* baud;  // the menu digit: 3 is 38400, 1 is 19200
    const char* more;
  } slaves[] = {{2, "Slave01", "3", "y"}, {3, "Slave02", "1", "n"}};
  for (const auto& s : slaves) {
    ASSERT_TRUE(multipair.WaitFor(kOkPrompt, 60)) << multipair.Output();  // next slave in
    Plug(s.adapter);
    multipair.Type("\n");
    ASSERT_TRUE(multipair.WaitFor("Enter Adapter Name:", 30)) << multipair.Output();
    multipair.Type(std::string(s.name) + "\n");
    ASSERT_TRUE(multipair.WaitFor("Select Adapter Baudrate:", 10)) << multipair.Output();
    multipair.Type(std::string(s.baud) + "\n");
    ASSERT_TRUE(multipair.WaitFor("Select Adapter Parity:", 10)) << multipair.Output();
    multipair.Type("1\n");  // NONE: a pseudo-terminal carries no parity
    ASSERT_TRUE(multipair.WaitFor("Select Adapter Stopbit:", 10)) << multipair.Output();
    multipair.Type("1\n");
    ASSERT_TRUE(multipair.WaitFor("Click Y for Yes, N For No, C for Cancel:", 60))
        << multipair.Output();
    multipair.Type(std::string(s.more) + "\n");
  }
  ASSERT_TRUE(multipair.WaitFor("Devices Multipaired\n", 30)) << multipair.Output();
  EXPECT_EQ(multipair.Finish(30).exitStatus, 0) << multipair.Output();
  EXPECT_EQ(ListFile(),
            "Slave01\r\n00126F00AA01\r\n38400\r\nNONE\r\nOne\r\n"
            "Slave02\r\n00126F00AA02\r\n19200\r\nNONE\r\nOne\r\n");

  // A master with Slave01 in range: connect by name, then disconnect at Slave01's 38400.
  const std::string cl = ProgramPath("TarnwickCL");
  ChildOptions options = Options(90);
  options.keepInputOpen = false;
  ChildResult r = RunChild(
      Simulate(
          {"role=master,address=00126F00AA00", "address=00126F00AA01"},
          {"/bin/sh", "-c", cl + " COM1 connect slave01 && " + cl + " -l38400 COM1 disconnect"}),
      options);
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_NE(r.output.find("AdapterName=Slave01 AdapterAddress=00126F00AA01"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Device Connected\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Device Disconnected\n"), std::string::npos) << r.output;
}

TEST_F(SeveralAdaptersTest, ConnectToAnUnlistedNameExitsEight) {
  sandbox_.WriteFile("Slave01\r\n00126F00AA01\r\n19200\r\nNONE\r\nOne\r\n");
  ChildOptions options = Options(30);
  options.keepInputOpen = false;
  ChildResult r =
      RunChild(Simulate({"role=master"}, {ProgramPath("TarnwickCL"), "COM1", "connect", "Slave09"}),
               options);
  EXPECT_EQ(r.exitStatus, 8) << r.output;
  EXPECT_NE(r.output.find("Adapter not found: Slave09\n"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tarnwick::test
