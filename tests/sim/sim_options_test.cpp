// SPDX-License-Identifier: MIT
// The command line of TarnwickSim: adapter descriptions, port word, modes and their errors.
#include "sim_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::test {
namespace {

// One description sets every key at once. Key names and words such as Even or TWO are matched
// without regard to case. The address keeps the case it was given in. A name may hold a space, and
// a firmware word may hold brackets.
TEST(SimOptions, AdapterDescriptions) {
  SimAdapterConfig c;
  std::string error;
  ASSERT_TRUE(
      ParseAdapterOption("baud=115200,PARITY=Even,stopbits=TWO,role=master,"
                         "address=00aa11BB22cc,name=Kitchen 1,pin=0000,firmware=SPP_03[New],"
                         "remote=112233445566,autoconnect=enabled,discovery=non-discoverable,"
                         "escape=disabled,flowcontrol=enabled,echo=off,resultcodes=off",
                         &c, &error))
      << error;
  EXPECT_EQ(c.baud, 115200);
  // Even is stored as the number 2.
  EXPECT_EQ(c.parity, 2);
  EXPECT_EQ(c.stopBits, 2);
  EXPECT_EQ(c.role, SimRole::kMaster);
  EXPECT_EQ(c.address, "00aa11BB22cc");
  EXPECT_EQ(c.name, "Kitchen 1");
  EXPECT_EQ(c.pin, "0000");
  EXPECT_EQ(c.firmware, "SPP_03[New]");
  EXPECT_EQ(c.remoteAddress, "112233445566");
  EXPECT_TRUE(c.autoConnect);
  EXPECT_FALSE(c.discoverable);
  EXPECT_FALSE(c.escapeEnabled);
  EXPECT_TRUE(c.flowControl);
  EXPECT_FALSE(c.echo);
  EXPECT_FALSE(c.resultCodes);

  // Each case must fail with a message: an empty text, a key with no value or a value with no key,
  // an unsupported or trailing-junk baud, unknown words, an address that is not 12 hex digits, an
  // empty name or one of 17 characters, an unknown key, and a trailing comma.
  for (const char* bad :
       {"", "baud", "=5", "baud=1234", "baud=19200x", "parity=mark", "stopbits=1", "role=boss",
        "address=12345", "address=00112233445G", "name=", "name=12345678901234567",
        "pin=", "colour=red", "baud=9600,", "echo=maybe"}) {
    // Names the failing text in the test output, since the loop body alone cannot tell the cases
    // apart.
    SCOPED_TRACE(bad);
    SimAdapterConfig unused;
    std::string message;
    EXPECT_FALSE(ParseAdapterOption(bad, &unused, &message));
    EXPECT_FALSE(message.empty());
  }
}

TEST(SimOptions, PortWord) {
  // The COM prefix is matched in either case, and the number must be 1 to 255.
  EXPECT_EQ(ParseComWord("COM1"), 1);
  EXPECT_EQ(ParseComWord("com12"), 12);
  EXPECT_EQ(ParseComWord("COM255"), 255);
  // Each of these gives -1: a leading zero, a trailing space, or a bare number.
  for (const char* bad : {"COM", "COM0", "COM256", "COM01", "COMx", "LPT1", "COM1 ", "1"}) {
    EXPECT_EQ(ParseComWord(bad), -1) << bad;
  }
}

TEST(SimOptions, Modes) {
  using Action = SimCommandLine::Action;
  SimCommandLine l;
  std::string error;

  // Without --adapter, one default adapter is added. Everything after "--" is the command.
  ASSERT_TRUE(ParseSimCommandLine({"COM1", "--", "TarnwickCL", "COM1", "status"}, &l, &error));
  EXPECT_EQ(l.action, Action::kRun);
  EXPECT_EQ(l.com, 1);
  ASSERT_EQ(l.adapters.size(), 1u);  // the default adapter
  EXPECT_EQ(l.command, (std::vector<std::string>{"TarnwickCL", "COM1", "status"}));

  // --adapter may be given as a separate word or joined with "=". Adapters are kept in the order
  // given. With no "--", the mode is serving.
  ASSERT_TRUE(ParseSimCommandLine({"-v", "--adapter", "baud=9600", "--adapter=role=master", "COM3"},
                                  &l, &error));
  EXPECT_EQ(l.action, Action::kServe);
  EXPECT_TRUE(l.verbose);
  ASSERT_EQ(l.adapters.size(), 2u);
  EXPECT_EQ(l.adapters[0].baud, 9600);
  EXPECT_EQ(l.adapters[1].role, SimRole::kMaster);
  EXPECT_EQ(l.com, 3);

  // The command keeps its own options, "--" included.
  ASSERT_TRUE(ParseSimCommandLine({"COM1", "--", "sh", "--", "-c"}, &l, &error));
  EXPECT_EQ(l.command, (std::vector<std::string>{"sh", "--", "-c"}));

  // l still holds COM3 from the parse above, yet com reads 0, so a parse does not keep the
  // previous line's port.
  ASSERT_TRUE(ParseSimCommandLine({"plug", "2"}, &l, &error));
  EXPECT_EQ(l.action, Action::kPlug);
  EXPECT_EQ(l.plugNumber, 2);
  EXPECT_EQ(l.com, 0);
  ASSERT_TRUE(ParseSimCommandLine({"unplug", "COM2"}, &l, &error));
  EXPECT_EQ(l.action, Action::kUnplug);
  EXPECT_EQ(l.com, 2);
  ASSERT_TRUE(ParseSimCommandLine({"list"}, &l, &error));
  EXPECT_EQ(l.action, Action::kList);
  ASSERT_TRUE(ParseSimCommandLine({"--help"}, &l, &error));
  EXPECT_EQ(l.action, Action::kHelp);
  ASSERT_TRUE(ParseSimCommandLine({"--version"}, &l, &error));
  EXPECT_EQ(l.action, Action::kVersion);

  // A COM word needs "--" and a command after it. A plug number must be a positive integer, and
  // nothing may follow a complete command.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--adapter"},
      {"--adapter", "baud=1"},
      {"--adapter", "baud=9600"},
      {"COM1", "status"},
      {"COM1", "--"},
      {"-x", "COM1"},
      {"plug"},
      {"plug", "0"},
      {"plug", "two"},
      {"plug", "2", "COM1", "extra"},
      {"unplug", "LPT1"},
  };
  for (const auto& args : bad) {
    std::string words;
    // Joins the words so the trace shows the whole rejected line.
    for (const std::string& a : args) words += a + " ";
    SCOPED_TRACE(words);
    std::string message;
    EXPECT_FALSE(ParseSimCommandLine(args, &l, &message));
    EXPECT_FALSE(message.empty());
  }
}

TEST(SimOptions, DisconnectDelay) {
  SimAdapterConfig c;
  std::string error;
  ASSERT_TRUE(ParseAdapterOption("role=master,disconnectdelay=6000", &c, &error)) << error;
  EXPECT_EQ(c.disconnectDelayMs, 6000);
  EXPECT_EQ(SimAdapterConfig{}.disconnectDelayMs, -1);  // the world's timing
  // A value must be whole milliseconds from 0 to 600000. A unit suffix is refused, and a value too
  // large for any integer is refused.
  for (const char* bad : {"disconnectdelay=", "disconnectdelay=-1", "disconnectdelay=6s",
                          "disconnectdelay=600001", "disconnectdelay=9999999999999999999"}) {
    SCOPED_TRACE(bad);
    SimAdapterConfig unused;
    EXPECT_FALSE(ParseAdapterOption(bad, &unused, &error));
  }
}

TEST(SimOptions, KeptSettings) {
  SimAdapterConfig c;
  std::string error;
  ASSERT_TRUE(ParseAdapterOption("name=Worn,keepold=lP", &c, &error)) << error;
  // Letters are stored in upper case, so lP becomes LP.
  EXPECT_EQ(c.keepsOld, "LP");
  EXPECT_EQ(SimAdapterConfig{}.keepsOld, "");
  // Only some letters are accepted: L and P pass, while I, B, A and digits fail.
  for (const char* bad : {"keepold=", "keepold=I", "keepold=LB", "keepold=A", "keepold=L5"}) {
    SCOPED_TRACE(bad);
    SimAdapterConfig unused;
    EXPECT_FALSE(ParseAdapterOption(bad, &unused, &error));
  }
}

}  // namespace
}  // namespace tarnwick::test
