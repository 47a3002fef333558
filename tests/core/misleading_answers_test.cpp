// SPDX-License-Identifier: MIT
// Answers that look right but must not be taken: a disconnect report to a setting command, an
// "OK" that was already waiting before an escape, a slave that reports the zero address.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command_exchange.h"
#include "core_fixture.h"
#include "documents_sandbox.h"
#include "escape.h"
#include "multipair_store.h"
#include "multipairing.h"
#include "seralto.h"
#include "sim_adapter.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::StartsWith;

long Occurrences(const std::string& text, const std::string& part) {
  long n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

long CountLines(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

// An adapter that echoes every byte and answers each command line with its disconnect report
// instead of "OK".
SimFaults AnswersDisconnect() {
  SimFaults faults;
  faults.responder = [](SimAdapter&, unsigned char c) -> std::string {
    std::string out(1, static_cast<char>(c));
    if (c == '\r') out += "\r\nDISCONNECT\r\n";
    return out;
  };
  return faults;
}

// Only the disconnect command takes the report as its acknowledgement; any other command
// answered with it makes all three attempts and fails.
TEST(MisleadingAnswers, ADisconnectReportDoesNotAcknowledgeASettingCommand) {
  for (const char* code : {"L5", "N=Slave01", "D=00126F000002", "Z0"}) {
    SCOPED_TRACE(code);
    CoreFixture f(SimAdapterConfig{});
    ASSERT_GE(f.port, 0);
    f.Adapter().SetFaults(AnswersDisconnect());
    EXPECT_EQ(SendCommand(f.session, code), LINK_FAILED);
    EXPECT_EQ(Occurrences(f.world.PcSent(), std::string("AT") + code + "\r"), 3);
  }
}

// Leftover input from before the escape ("OK" the adapter sent earlier) is thrown away, so a
// master that cannot answer the escape is not taken for one that did.
TEST(MisleadingAnswers, AnOkWaitingBeforeTheEscapeIsNotItsAnswer) {
  CoreFixture f(SimAdapterConfig{.role = SimRole::kMaster});
  ASSERT_GE(f.port, 0);
  f.Adapter().Transmit("OK\r\n");
  f.clock.SleepMs(50);  // it has arrived at the port
  PortPumpInput(f.port, 0, 0);
  f.Adapter().Transmit("OK\r\n");  // and more still in the carrier
  f.clock.SleepMs(50);
  f.Adapter().SetFaults({.silent = true});

  EXPECT_EQ(Escape(f.session), LINK_FAILED);
  EXPECT_THAT(f.output.Lines(), ElementsAre("Sending Escape", "Sending Escape", "Sending Escape",
                                            "Sending Escape", "Sending Escape", "Escape Failure"));
}

// A slave that reports 000000000000 has no address of its own to record: the operator is
// told it is already programmed and the pass starts again with the same slave number.
TEST(MisleadingAnswers, ASlaveWithTheZeroAddressIsRefusedAsAlreadyProgrammed) {
  DocumentsSandbox sandbox;
  ASSERT_TRUE(sandbox.Ok());
  CoreFixture f({SimAdapterConfig{.role = SimRole::kMaster, .address = "00126F0000C0"},
                 SimAdapterConfig{.address = "000000000000"},
                 SimAdapterConfig{.address = "00126F0000C2"}});
  ASSERT_GE(f.port, 0);
  f.op.Ok();                          // the master is plugged in
  f.op.Ok([&] { f.world.Plug(1); });  // the zero-address slave
  f.op.Ok();                          // "already programed" acknowledged
  f.op.Ok([&] { f.world.Plug(2); }).Name("Slave01").Select(0).Select(0).Select(0).No();

  EXPECT_EQ(MultipairAdapters(f.session).code, LINK_OK);

  EXPECT_THAT(f.op.Texts(), Contains(kAlreadyProgrammed));
  const std::vector<std::string> lines = f.output.Lines();
  EXPECT_EQ(CountLines(lines, "Connecting to Slave Wireless Adapter1"), 2);
  EXPECT_EQ(CountLines(lines, "Connecting to Slave Wireless Adapter2"), 0);
  EXPECT_THAT(f.Commands(1), Not(Contains(StartsWith("ATN="))));  // not programmed
  ASSERT_EQ(f.session.multiPair.count, 1);
  EXPECT_STREQ(f.session.multiPair.entries[0].address, "00126F0000C2");
  EXPECT_EQ(sandbox.ReadFile().value_or("<none>"),
            "Slave01\r\n00126F0000C2\r\n19200\r\nNONE\r\nOne\r\n");
}

}  // namespace
}  // namespace tarnwick::test
