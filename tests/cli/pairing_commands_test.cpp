// SPDX-License-Identifier: MIT
// The console commands pair, multipair, connect and disconnect: lookup by name, -d, the
// data-mode options of disconnect, result lines, and how each ended (MultiPair.ini failed, the
// connect name was refused) with its exit status.
#include "pairing_commands.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapter_settings.h"
#include "command_exchange.h"
#include "console_keys.h"
#include "console_prompts.h"
#include "core_fixture.h"
#include "documents_sandbox.h"
#include "exit_status.h"
#include "file_store.h"
#include "foreign_lock.h"
#include "multipair_store.h"
#include "option_parser.h"
#include "recording_replace_steps.h"
#include "scoped_environment.h"
#include "seralto.h"
#include "sim_adapter.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using tarnwick::LineSettings;
using tarnwick::SimAdapterConfig;
using tarnwick::SimMode;
using tarnwick::SimRole;
using tarnwick::test::CoreFixture;
using tarnwick::test::DocumentsSandbox;
using tarnwick::test::ScopedEnvironment;
using ::testing::Contains;
using ::testing::Not;

constexpr char kMasterAddress[] = "00126F0000C0";
constexpr char kSlave1[] = "00126F0000C1";
constexpr char kSlave2[] = "00126F0000C2";

SimAdapterConfig Master(int baud = 19200, int parity = 0, int stopBits = 1) {
  return LinkedMaster(kMasterAddress, kSlave1, baud, parity, stopBits);
}

struct CommandRun {
  bool known;
  OperationStatus status;
  std::string printed;  // what the command itself wrote to standard output
};

// The console's own operator prompts for the session while it lives, on input that never
// answers (a pipe nobody writes to): what they tell goes to standard output.
class ConsoleOperator {
 public:
  explicit ConsoleOperator(AdapterSession& session) : session_(session) {
    if (pipe(fds_) != 0) return;
    keys_ = std::make_unique<ConsoleKeys>(fds_[0]);
    prompts_ = std::make_unique<ConsolePrompts>(session, *keys_);
    previous_ = session.prompts;
    session.prompts = prompts_.get();
  }
  ~ConsoleOperator() {
    if (prompts_) session_.prompts = previous_;
    prompts_.reset();
    keys_.reset();
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }
  ConsoleOperator(const ConsoleOperator&) = delete;
  ConsoleOperator& operator=(const ConsoleOperator&) = delete;

 private:
  AdapterSession& session_;
  int fds_[2] = {-1, -1};
  std::unique_ptr<ConsoleKeys> keys_;
  std::unique_ptr<ConsolePrompts> prompts_;
  OperatorPrompts* previous_ = nullptr;
};

CommandRun RunCommand(const char* word, const char* argument, AdapterSession& session) {
  CommandRun run{};
  ::testing::internal::CaptureStdout();
  OperationResult result;
  run.known = RunPairingOperation(word, argument, session, &result);
  run.status = result.status;
  run.printed = ::testing::internal::GetCapturedStdout();
  return run;
}

class PairingCommandsTest : public ::testing::Test {
 protected:
  explicit PairingCommandsTest(SimAdapterConfig master = Master())
      : f({master, SimAdapterConfig{.address = kSlave1}, SimAdapterConfig{.address = kSlave2}}) {
    f.session.multiPair = MultiPairList{};
  }
  ~PairingCommandsTest() override { f.session.multiPair = MultiPairList{}; }

  void WriteList() {
    sandbox.WriteFile(std::string("Other\r\n") + kSlave2 + "\r\n9600\r\nNONE\r\nOne\r\n" +
                      "Slave01\r\n" + kSlave1 + "\r\n38400\r\nEVEN\r\nTwo\r\n" + "slave01\r\n" +
                      kSlave2 + "\r\n9600\r\nNONE\r\nOne\r\n");
  }
  // Links the plugged master and leaves the PC port elsewhere (1200 baud, no parity, one
  // stop bit).
  void Link() { LinkMaster(f, 0, 0); }

  DocumentsSandbox sandbox;
  CoreFixture f;
};

TEST_F(PairingCommandsTest, OnlyTheFourWordsInAnyCase) {
  for (const char* word : {"status", "pairs", "", "program", "connectx"}) {
    OperationResult result;
    result.status.code = 77;
    EXPECT_FALSE(RunPairingCommand(word, nullptr, f.session, &result) ||
                 RunPairingOperation(word, nullptr, f.session, &result))
        << word;
    EXPECT_EQ(result.status.code, 77) << word;
    EXPECT_FALSE(IsPairingCommand(word)) << word;
  }
  EXPECT_TRUE(IsPairingCommand("DisConnect"));
  // Known words run their operation: with nobody to answer, pairing is cancelled.
  CommandRun run = RunCommand("PaIr", nullptr, f.session);
  EXPECT_TRUE(run.known);
  EXPECT_EQ(run.status.code, LINK_ABORTED);
  EXPECT_EQ(run.printed, "");
}

TEST_F(PairingCommandsTest, ConnectByNameTakesTheFirstMatchingEntry) {
  WriteList();
  ASSERT_EQ(ParseOption(f.session, "-l115200"), LINK_OK);  // the entry's baud rate replaces it
  CommandRun run = RunCommand("connect", "SLAVE01", f.session);
  EXPECT_TRUE(run.known);
  EXPECT_EQ(run.status.code, LINK_OK);
  EXPECT_EQ(run.printed, "Device Connected\n");
  EXPECT_EQ(f.Adapter().Settings().remoteAddress, kSlave1);
  EXPECT_EQ(f.world.PcLine(), (LineSettings{38400, 2, 8, 2}));
  EXPECT_EQ(f.Adapter().LinkPartner(), &f.Adapter(1));
}

TEST_F(PairingCommandsTest, ConnectWithARemoteAddressOptionReadsNoFile) {
  ASSERT_EQ(ParseOption(f.session, (std::string("-d") + kSlave1).c_str()), LINK_OK);
  CommandRun run = RunCommand("connect", "Unlisted", f.session);  // no MultiPair.ini at all
  EXPECT_EQ(run.status.code, LINK_OK);
  EXPECT_EQ(run.printed, "Device Connected\n");
  EXPECT_THAT(f.output.Lines(), Not(Contains("Opening MultiPair.ini")));
  EXPECT_EQ(f.Adapter().LinkPartner(), &f.Adapter(1));
}

TEST_F(PairingCommandsTest, ConnectRefusals) {
  WriteList();
  struct {
    const char* argument;
    std::string printed;
  } cases[] = {{nullptr, "Must enter device name to connect to\n"},
               {"Nobody", "Adapter not found: Nobody\n"},
               {"Slave0", "Adapter not found: Slave0\n"}};
  const ConsoleOperator console(f.session);
  for (const auto& c : cases) {
    f.output.Clear();
    CommandRun run = RunCommand("connect", c.argument, f.session);
    EXPECT_EQ(run.status.code, TRACE_REJECTED_INPUT) << c.printed;
    EXPECT_EQ(run.status.outcome, Outcome::kRejectedInput) << c.printed;
    EXPECT_EQ(OperationExitStatus(run.status), EXIT_STATUS_CONNECT_NAME) << c.printed;
    EXPECT_EQ(run.printed, c.printed);
    EXPECT_THAT(f.output.Lines(), Contains("Opening MultiPair.ini"));  // read before the check
  }
  EXPECT_TRUE(f.Commands().empty());
}

TEST_F(PairingCommandsTest, ConnectWithAnUnreadableListEndsWithTheReadersStatus) {
  CommandRun run = RunCommand("connect", "Slave01", f.session);
  EXPECT_EQ(run.status.code, LINK_ABORTED);
  EXPECT_EQ(run.status.outcome, Outcome::kStoreCannotRead);
  EXPECT_EQ(run.printed, "");
  EXPECT_THAT(f.op.Texts(), Contains("Error opening MultiPair.ini"));

  // A line that is no label: no error box, but the read fails all the same.
  sandbox.WriteFile("Slave01\r\n00126F0000C1\r\n38400\r\nEVENS\r\nTwo\r\n");
  run = RunCommand("connect", "Slave01", f.session);
  EXPECT_EQ(run.status.code, LINK_ABORTED);
  EXPECT_EQ(run.status.outcome, Outcome::kStoreInvalidFile);
  EXPECT_EQ(OperationExitStatus(run.status), EXIT_STATUS_MULTIPAIR_FILE);
  EXPECT_EQ(run.printed, "");
  EXPECT_TRUE(f.Commands().empty());
}

// A file that ends inside a record is the file's fault: a name that is not among the complete
// records ends as a MultiPair.ini failure (exit 7), not as an unknown name (exit 8); a name
// that is among them still connects.
TEST_F(PairingCommandsTest, AFileCutShortIsTheFilesFault) {
  sandbox.WriteFile(std::string("Slave01\r\n") + kSlave1 + "\r\n38400\r\nEVEN\r\nTwo\r\n" +
                    "Slave02\r\n" + kSlave2 + "\r\n9600\r\n");
  CommandRun run;
  {
    const ConsoleOperator console(f.session);  // the console says what it did not find
    run = RunCommand("connect", "Slave02", f.session);
  }
  EXPECT_EQ(run.status.code, TRACE_REJECTED_INPUT);
  EXPECT_EQ(run.status.outcome, Outcome::kStoreInvalidFile);
  EXPECT_EQ(OperationExitStatus(run.status), EXIT_STATUS_MULTIPAIR_FILE);
  EXPECT_EQ(run.printed, "Adapter not found: Slave02\n");
  EXPECT_TRUE(f.Commands().empty());

  run = RunCommand("connect", "Slave01", f.session);
  EXPECT_EQ(run.status.code, LINK_OK);
  EXPECT_EQ(OperationExitStatus(run.status), EXIT_STATUS_SUCCESS);
  EXPECT_EQ(run.printed, "Device Connected\n");
}

struct DisconnectCase {
  const char* title;
  std::vector<const char*> options;
  SimAdapterConfig master;
};

void PrintTo(const DisconnectCase& c, std::ostream* os) { *os << c.title; }

class DisconnectCommand : public ::testing::TestWithParam<DisconnectCase> {};

TEST_P(DisconnectCommand, UsesTheOptionsAsDataModeCharacteristics) {
  const DisconnectCase& c = GetParam();
  CoreFixture f({c.master, SimAdapterConfig{.address = kSlave1}});
  const LineSettings line = c.master.Line();
  ASSERT_EQ(
      PortConfigure(f.port, PortBaudCode(f.port, line.baud), line.parity, 3, line.stopBits - 1, 4),
      0);
  ASSERT_EQ(SendCommand(f.session, "A"), LINK_OK);
  ASSERT_EQ(PortWaitFor(f.port, 10000, "CONNECT"), 0);
  for (const char* option : c.options) ASSERT_EQ(ParseOption(f.session, option), LINK_OK);

  CommandRun run = RunCommand("Disconnect", nullptr, f.session);
  EXPECT_EQ(run.status.code, LINK_OK);
  EXPECT_EQ(run.printed, "Device Disconnected\n");
  EXPECT_EQ(f.world.PcLine(), line);
  EXPECT_EQ(f.Adapter().Mode(), SimMode::kCommand);
  EXPECT_EQ(f.Adapter().LinkPartner(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Options, DisconnectCommand,
    ::testing::Values(
        DisconnectCase{"no_options", {}, Master()},
        DisconnectCase{"baud", {"-l38400"}, Master(38400)},
        DisconnectCase{"baud_and_parity", {"-l115200", "-mEven"}, Master(115200, 2, 1)},
        DisconnectCase{
            "baud_parity_and_stop_bits", {"-l2400", "-modd", "-kTWO"}, Master(2400, 1, 2)}),
    [](const ::testing::TestParamInfo<DisconnectCase>& param) { return param.param.title; });

TEST_F(PairingCommandsTest, DisconnectAtTheWrongCharacteristicsPrintsNothing) {
  ASSERT_EQ(ParseOption(f.session, "-l57600"), LINK_OK);  // the master runs at 19200
  Link();
  CommandRun run = RunCommand("disconnect", nullptr, f.session);
  EXPECT_EQ(run.status.code, LINK_FAILED);
  EXPECT_EQ(run.printed, "");
  EXPECT_EQ(f.Adapter().Mode(), SimMode::kData);
}

TEST_F(PairingCommandsTest, PairAndMultipairPrintTheirResultLines) {
  f.op.Ok().Ok([this] { f.world.Plug(1); }).Ok([this] { f.world.Plug(0); });
  CommandRun run = RunCommand("pair", nullptr, f.session);
  EXPECT_EQ(run.status.code, LINK_OK);
  EXPECT_EQ(run.printed, "Devices Paired\n");

  f.op.Ok().Ok([this] { f.world.Plug(2); }).Name("Slave02").Select(0).Select(0).Select(0).No();
  run = RunCommand("MULTIPAIR", nullptr, f.session);
  EXPECT_EQ(run.status.code, LINK_OK);
  EXPECT_EQ(run.printed, "Devices Multipaired\n");
  EXPECT_EQ(sandbox.ReadFile().value_or(""),
            std::string("Slave02\r\n") + kSlave2 + "\r\n19200\r\nNONE\r\nOne\r\n");
}

TEST_F(PairingCommandsTest, MultipairThatCannotWriteTheFileSaysSo) {
  // The documents folder lies under a file: it cannot be made, the list cannot be written.
  sandbox.WriteFile("");
  ScopedEnvironment env;
  env.Set("XDG_DOCUMENTS_DIR", sandbox.FilePath() + "/Documents");
  f.op.Ok().Ok([this] { f.world.Plug(2); }).Name("Slave02").Select(0).Select(0).Select(0).No();
  CommandRun run = RunCommand("multipair", nullptr, f.session);
  EXPECT_EQ(run.status.code, STORE_NO_FOLDER);
  EXPECT_EQ(run.status.outcome, Outcome::kStoreNoFolder);
  EXPECT_EQ(run.printed, "");
  EXPECT_EQ(OperationExitStatus(run.status), 7);
}

// The slaves are programmed and the list cannot be stored, however its write fails: the run
// ends as a MultiPair.ini failure (exit status 7), not as a cancel or an adapter's failure, no
// result line claims success, and the old file stays.
TEST(MultipairCommand, AListThatCannotBeWrittenEndsWithTheStoresStatus) {
  struct Case {
    const char* name;
    const char* failingStep;
    bool lockedByAnother;  // another program reads the file for longer than the wait
  } const cases[] = {
      {"writing", "write", false},
      {"flushing", "flush file", false},
      {"renaming", "rename MultiPair.ini", false},
      {"another program keeps it locked", "", true},
  };
  const std::string old = std::string("Old\r\n") + kSlave1 + "\r\n9600\r\nNONE\r\nOne\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentsSandbox sandbox;
    CoreFixture f(
        {Master(), SimAdapterConfig{.address = kSlave1}, SimAdapterConfig{.address = kSlave2}});
    sandbox.WriteFile(old);
    RecordingReplaceSteps steps;
    steps.failAt = c.failingStep;
    const ScopedFileReplaceSteps use(&steps);
    std::optional<ForeignLock> reader;
    if (c.lockedByAnother) {
      reader.emplace(sandbox.FilePath(), LOCK_SH);
      ASSERT_TRUE(reader->Locked());
    }
    f.op.Ok().Ok([&f] { f.world.Plug(2); }).Name("Slave02").Select(0).Select(0).Select(0).No();
    CommandRun run = RunCommand("multipair", nullptr, f.session);
    reader.reset();
    EXPECT_EQ(run.status.code, LINK_ABORTED);
    EXPECT_EQ(run.status.outcome, Outcome::kStoreCannotWrite);
    EXPECT_EQ(OperationExitStatus(run.status), EXIT_STATUS_MULTIPAIR_FILE);
    EXPECT_EQ(run.printed, "");
    EXPECT_EQ(sandbox.ReadFile().value_or("<none>"), old);
    EXPECT_EQ(f.Adapter(2).Settings().name, "Slave02");  // the slave was programmed
  }
}

}  // namespace
}  // namespace tarnwick::test
