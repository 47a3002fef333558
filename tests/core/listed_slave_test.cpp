// SPDX-License-Identifier: MIT
// Connect and disconnect with their slave from MultiPair.ini, picked by the operator from the
// list (the dialog's way) or named in advance (the console's): what is read, asked, shown and
// chosen, and how each ends.
#include "listed_slave.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "adapter_settings.h"
#include "core_fixture.h"
#include "documents_sandbox.h"
#include "sim_adapter.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr char kMasterAddress[] = "00126F0000C0";
constexpr char kSlave1[] = "00126F0000C1";
constexpr char kSlave2[] = "00126F0000C2";

// Two slaves; the master knows the second.
const std::string kList = std::string("Other\r\n") + kSlave2 + "\r\n9600\r\nNONE\r\nOne\r\n" +
                          "Slave01\r\n" + kSlave1 + "\r\n38400\r\nEVEN\r\nTwo\r\n";

bool Sent(CoreFixture& f, const std::string& prefix) {
  for (const std::string& command : f.Commands()) {
    if (command.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(ConnectListedSlave, HowTheOperatorNamesTheSlave) {
  struct Case {
    const char* name;
    std::optional<std::string> named;  // nullopt: picked from the list
    std::string file;                  // MultiPair.ini ("" none)
    std::vector<int> picks;            // the operator's answers to the list
    int32_t code;
    Outcome outcome;
    std::vector<std::string> shown;      // the addresses shown to the front end
    std::vector<std::string> notListed;  // what the operator was told
    std::vector<std::string> asked;      // the prompts shown
  };
  const std::vector<std::string> select = {"Select Adapter:"};
  const std::string cutShort = kList + "Slave02\r\n" + kSlave2 + "\r\n9600\r\n";
  const Case cases[] = {
      {"picked", std::nullopt, kList, {1}, LINK_OK, Outcome::kOk, {kSlave1}, {}, select},
      {"the pick cancelled",
       std::nullopt,
       kList,
       {},
       LINK_ABORTED,
       Outcome::kAborted,
       {},
       {},
       select},
      {"an answer beyond the list",
       std::nullopt,
       kList,
       {2},
       LINK_ABORTED,
       Outcome::kAborted,
       {},
       {},
       select},
      {"named in any letter case", "SLAVE01", kList, {}, LINK_OK, Outcome::kOk, {kSlave1}, {}, {}},
      {"named nothing", "", kList, {}, TRACE_REJECTED_INPUT, Outcome::kRejectedInput, {}, {""}, {}},
      {"named one not listed",
       "Slave0",
       kList,
       {},
       TRACE_REJECTED_INPUT,
       Outcome::kRejectedInput,
       {},
       {"Slave0"},
       {}},
      {"named nothing, from a file cut short",
       "",
       cutShort,
       {},
       TRACE_REJECTED_INPUT,
       Outcome::kRejectedInput,
       {},
       {""},
       {}},
      {"named one missing from a file cut short",
       "Slave02",
       cutShort,
       {},
       TRACE_REJECTED_INPUT,
       Outcome::kStoreInvalidFile,
       {},
       {"Slave02"},
       {}},
      {"no file to pick from",
       std::nullopt,
       "",
       {1},
       LINK_ABORTED,
       Outcome::kStoreCannotRead,
       {},
       {},
       {"Error opening MultiPair.ini"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentsSandbox documents;
    if (!c.file.empty()) documents.WriteFile(c.file);
    CoreFixture f({LinkedMaster(kMasterAddress, kSlave1), SimAdapterConfig{.address = kSlave1}});
    f.session.namedSlave = c.named;
    for (int pick : c.picks) f.op.Select(pick);
    const OperationStatus status = ConnectListedSlave(f.session);
    EXPECT_EQ(status.code, c.code);
    EXPECT_EQ(status.outcome, c.outcome);
    EXPECT_EQ(f.output.RemoteAddresses(), c.shown);
    EXPECT_EQ(f.op.NotListed(), c.notListed);
    EXPECT_FALSE(f.session.Aborted());  // refusing a pick is no abort of the operation
    EXPECT_THAT(f.output.Lines(), Contains("Opening MultiPair.ini"));
    EXPECT_EQ(f.op.Texts(), c.asked);
    if (status.Ok()) {
      EXPECT_TRUE(Sent(f, std::string("ATD=") + kSlave1));
      EXPECT_EQ(f.Adapter().LinkPartner(), &f.Adapter(1));
    } else {
      EXPECT_THAT(f.Commands(), IsEmpty());
    }
    if (c.outcome == Outcome::kStoreInvalidFile) {
      EXPECT_EQ(status.detail, documents.FilePath() +
                                   ": the file ends inside record 3 (line 14, the parity, is "
                                   "missing); that record is left out");
    }
  }
}

// A disconnect offers the list the session holds, without reading the file; a pick gives the
// data-mode characteristics, a cancelled pick leaves the settings as they are. Named in advance,
// nothing is asked.
TEST(DisconnectListedSlave, APickGivesTheDataModeCharacteristics) {
  struct Case {
    const char* name;
    std::optional<std::string> named;
    std::vector<int> picks;
    bool asked;
    int baudIndex;  // row L's value the disconnect ran at (0: 19200, not chosen)
  };
  const Case cases[] = {
      {"picked", std::nullopt, {1}, true, 2},
      {"the pick cancelled", std::nullopt, {}, true, 0},
      {"named in advance", "", {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentsSandbox documents;  // no MultiPair.ini: none is read
    CoreFixture f(SimAdapterConfig{});
    MultiPairEntry entry{};
    std::snprintf(entry.name, sizeof entry.name, "Slave01");
    std::snprintf(entry.address, sizeof entry.address, "%s", kSlave1);
    entry.baud = 2;  // 38400
    entry.parity = 2;
    entry.stopBits = 1;
    f.session.multiPair.entries[0] = entry;
    f.session.multiPair.entries[1] = entry;
    f.session.multiPair.count = 2;
    f.session.namedSlave = c.named;
    for (int pick : c.picks) f.op.Select(pick);
    DisconnectListedSlave(f.session);
    EXPECT_EQ(f.op.Texts().size(), c.asked ? 1u : 0u);
    EXPECT_THAT(f.output.Lines(), Not(Contains("Opening MultiPair.ini")));
    EXPECT_EQ(f.session.link.baudIndex, c.baudIndex);
    EXPECT_EQ(IsSettingChosen(f.session.settings, ROW_L), c.baudIndex != 0);
  }
}

}  // namespace
}  // namespace tarnwick::test
