// SPDX-License-Identifier: MIT
// TarnwickCL's status, program and reset against TarnwickSim, with the operator's terminal a
// real pseudo-terminal: the listing, programming then reading back, the reset prompt answered
// and cancelled, Ctrl-C during the search, a device path instead of a COM number, and keys
// from a pipe that never ends. Every run checks that the terminal's settings are back as they
// were. Real time: a run takes seconds, so the cases are few.
#include <gtest/gtest.h>
#include <termios.h>

#include <csignal>
#include <string>
#include <vector>

#include "child_process.h"
#include "pty_pair.h"
#include "sandbox.h"
#include "terminal_modes.h"

namespace tarnwick::test {
namespace {

constexpr char kOkPrompt[] = "Click <ENTER> for OK or Click C for Cancel:";

class SingleAdapterTest : public ::testing::Test {
 protected:
  // TarnwickSim and TarnwickCL in the sandbox, on the operator's terminal.
  ChildOptions AtTerminal() {
    ChildOptions options;
    options.environment = sandbox_.Environment();
    options.terminal = &terminal_.pty;
    return options;
  }

  void SetUp() override {
    ASSERT_TRUE(sandbox_.Ok());
    terminal_.Hold();
  }
  std::vector<std::string> Sim(const std::string& adapter,
                               const std::vector<std::string>& command) {
    std::vector<std::string> argv{ProgramPath("TarnwickSim")};
    if (!adapter.empty()) {
      argv.push_back("--adapter");
      argv.push_back(adapter);
    }
    argv.push_back("COM1");
    argv.push_back("--");
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
  }
  std::vector<std::string> Cl(const std::vector<std::string>& args) {
    std::vector<std::string> argv{ProgramPath("TarnwickCL")};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
  void ExpectTerminalRestored() const { terminal_.ExpectModesRestored(); }

  Sandbox sandbox_{"single"};
  OperatorTerminal terminal_;
};

TEST_F(SingleAdapterTest, StatusListsTheAdapterAt115200) {
  ChildProcess run(Sim("baud=115200,role=master", Cl({"COM1", "status"})), AtTerminal());
  EXPECT_EQ(run.Finish(60).exitStatus, 0) << run.Output();
  const std::string out = run.Output();
  // Standard error is the operator's terminal: the device is named before the search.
  EXPECT_NE(out.find("TarnwickCL: COM1 is " + sandbox_.Temporary()), std::string::npos) << out;
  EXPECT_NE(out.find("Connecting to device\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Firmware interface used - Version: v4.22\n"
                     "Connected at: Baudrate:115200 Parity:NONE Stopbits:One\n"
                     "Firmware version: "),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nRole: Master\n"), std::string::npos);
  EXPECT_NE(out.find("\nAuto Connection Mode: Disabled\n"), std::string::npos);
  EXPECT_TRUE(out.ends_with("Escape Mode: Enabled\n")) << out;
  ExpectTerminalRestored();
}

TEST_F(SingleAdapterTest, ProgramThenStatusShowsTheNewSettings) {
  const std::string cl = ProgramPath("TarnwickCL");
  ChildProcess run(
      Sim("", {"/bin/sh", "-c",
               cl + " -l115200 -nSlave01 -p1234 COM1 program && " + cl + " COM1 status"}),
      AtTerminal());
  EXPECT_EQ(run.Finish(90).exitStatus, 0) << run.Output();
  const std::string out = run.Output();
  EXPECT_NE(out.find("Programming Device\nSending: L5\nSending: N=Slave01\nSending: P=1234\n"
                     "Device Programmed\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Connected at: Baudrate:115200 Parity:NONE Stopbits:One\n"),
            std::string::npos);
  EXPECT_NE(out.find("\nBaudrate: 115200\n"), std::string::npos);
  EXPECT_NE(out.find("\nLocal Device Name: Slave01\n"), std::string::npos);
  EXPECT_NE(out.find("\nPIN: 1234\n"), std::string::npos);
  ExpectTerminalRestored();
}

TEST_F(SingleAdapterTest, ResetFrom57600AnsweredWithEnter) {
  const std::string cl = ProgramPath("TarnwickCL");
  ChildProcess run(
      Sim("baud=57600", {"/bin/sh", "-c", cl + " COM1 reset && " + cl + " COM1 status"}),
      AtTerminal());
  ASSERT_TRUE(run.WaitFor(kOkPrompt, 20)) << run.Output();
  // Keys are unechoed single keys now, Enter arriving as 13.
  termios during{};
  ASSERT_EQ(tcgetattr(terminal_.held, &during), 0);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(during.c_iflag & ICRNL, 0u);
  run.Type("\r");
  EXPECT_EQ(run.Finish(120).exitStatus, 0) << run.Output();
  const std::string out = run.Output();
  const std::string stars(73, '*');
  EXPECT_NE(out.find("\n" + stars + "\n* 1. Make sure you selected the correct COM port.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Device Resetted\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Connected at: Baudrate:19200 Parity:NONE Stopbits:One\n"), std::string::npos);
  ExpectTerminalRestored();
}

TEST_F(SingleAdapterTest, ResetCancelledWithCExits9) {
  ChildProcess run(Sim("baud=57600", Cl({"COM1", "reset"})), AtTerminal());
  ASSERT_TRUE(run.WaitFor(kOkPrompt, 20)) << run.Output();
  run.Type("x");  // ignored
  run.Type("c");
  EXPECT_EQ(run.Finish(20).exitStatus, 9) << run.Output();
  const std::string out = run.Output();
  EXPECT_TRUE(out.ends_with(std::string(kOkPrompt) + "\n")) << out;  // nothing after it
  ExpectTerminalRestored();
}

TEST_F(SingleAdapterTest, CtrlCDuringTheSearchEndsByTheSignalWithTheTerminalRestored) {
  // Found only at combination 36: the search is still running when Ctrl-C comes.
  ChildProcess run(Sim("baud=230400,stopbits=two", Cl({"-z5", "COM1", "status"})), AtTerminal());
  ASSERT_TRUE(run.WaitFor("Connecting to device", 20)) << run.Output();
  ASSERT_TRUE(run.WaitFor("Trying Baud:38400", 20)) << run.Output();
  terminal_.pty.WriteMaster("\x03");  // Ctrl-C typed at the terminal: SIGINT to the foreground
  // TarnwickSim passes on the status of its command as a shell does: 128 + the signal.
  EXPECT_EQ(run.Finish(20).exitStatus, 128 + SIGINT) << run.Output();
  const std::string out = run.Output();
  EXPECT_EQ(out.find("Connected at:"), std::string::npos) << out;
  ExpectTerminalRestored();
}

// The device path of the simulated port (what TarnwickSim's COM1 link points to) instead of
// COM1: the same listing, and no COM number to name.
TEST_F(SingleAdapterTest, StatusByDevicePath) {
  const std::string script = "exec " + ProgramPath("TarnwickCL") +
                             " \"$(readlink \"$XDG_CONFIG_HOME/seralto/com1\")\" status";
  ChildProcess run(Sim("role=master", {"/bin/sh", "-c", script}), AtTerminal());
  EXPECT_EQ(run.Finish(60).exitStatus, 0) << run.Output();
  const std::string out = run.Output();
  EXPECT_NE(out.find("Connected at: Baudrate:19200 Parity:NONE Stopbits:One\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\nRole: Master\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("TarnwickCL: "), std::string::npos) << out;
  ExpectTerminalRestored();
}

// Keys from a pipe that never ends: the reset advice is answered by the first line end and
// the run ends, without spinning on the endless input.
TEST_F(SingleAdapterTest, ResetWithYesPipedInEnds) {
  ChildOptions options;
  options.environment = sandbox_.Environment();
  options.timeoutSeconds = 60;
  const ChildResult r = RunChild(
      Sim("baud=57600", {"/bin/sh", "-c", "yes '' | " + ProgramPath("TarnwickCL") + " COM1 reset"}),
      options);
  EXPECT_FALSE(r.timedOut) << r.output;
  EXPECT_EQ(r.exitStatus, 0) << r.output;
  EXPECT_NE(r.standardOutput.find("Device Resetted\n"), std::string::npos) << r.output;
  EXPECT_LT(r.cpuSeconds, 0.1 * r.elapsedSeconds + 0.5)
      << r.cpuSeconds << " s CPU in " << r.elapsedSeconds << " s";
}

}  // namespace
}  // namespace tarnwick::test
