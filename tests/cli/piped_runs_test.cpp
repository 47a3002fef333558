// SPDX-License-Identifier: MIT
// Whole TarnwickCL runs in-process answered through a pipe: a last answer without its line
// end, a multipairing cancelled after a slave was programmed, endless Enter at a pairing whose
// adapter is never swapped, and a silent port whose input ends at the recovery advice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "console_surroundings.h"
#include "exit_status.h"
#include "sandbox.h"

namespace tarnwick::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kMaster[] = "00126F0000C0";
constexpr char kSlave[] = "00126F0000C1";

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

TEST(PipedRuns, AMultipairingEndsAsItsLastAnswerSays) {
  const std::string old = "Old\r\n111111111111\r\n19200\r\nNONE\r\nOne\r\n";
  const std::string record = std::string("SlaveX\r\n") + kSlave + "\r\n9600\r\nEVEN\r\nTwo\r\n";
  struct Case {
    const char* name;
    const char* last;  // the answer to "Anymore slave adapters?"
    int status;
    bool written;
  };
  const Case cases[] = {
      {"n without its line end", "n", EXIT_STATUS_SUCCESS, true},
      {"c", "c\n", EXIT_STATUS_CANCELLED, false},
  };
  std::vector<std::string> outputs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedSandbox sandbox("piped");
    ASSERT_TRUE(sandbox.Ok());
    sandbox.WriteFile(old);
    SimBench bench({{.address = kMaster}, {.address = kSlave}});
    ClSurroundings around;
    // Master in, next slave in (plugged meanwhile), name, 9600, EVEN, Two, more slaves.
    around.typed = {"\n", "\n", "SlaveX\n", "2\n", "3\n", "2\n", c.last};
    around.onWait = [&bench](int wait) {
      if (wait == 2) bench.world.Plug(1);
    };
    const ClRun run = RunClAround(bench, around, {"COM1", "multipair"});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(bench.Adapter(1).Settings().name, "SlaveX");  // programmed either way
    EXPECT_EQ(sandbox.ReadFile().value_or("<none>"), c.written ? record : old);
    EXPECT_EQ(run.out.ends_with("Devices Multipaired\n"), c.written) << run.out;
    if (c.written) {
      EXPECT_EQ(run.err, "");
    } else {
      // The slave programmed is not lost: its record, as the file would hold it.
      EXPECT_TRUE(run.err.ends_with(
          "TarnwickCL: the multipairing ended before writing MultiPair.ini, which was left as "
          "it was.\nThe records of the slaves programmed follow; add them to MultiPair.ini to "
          "connect to them:\n" +
          record))
          << run.err;
    }
    outputs.push_back(run.out);
  }
  // Standard output is that of the run that went on, up to its result line.
  EXPECT_EQ(outputs[1] + "Devices Multipaired\n", outputs[0]);
}

// yes '' | TarnwickCL COM1 pair, and Adapter1 is never taken out: every instruction is
// answered, nothing changes on the port, and after three rounds the run gives up.
TEST(PipedRuns, EndlessEnterAtAPairingWhoseAdapterStaysGivesUp) {
  ScopedSandbox sandbox("piped");
  ASSERT_TRUE(sandbox.Ok());
  SimBench bench({{.address = kMaster}, {.address = kSlave}});
  ClSurroundings around;
  around.typed = {std::string(4000, '\n')};
  const ClRun run = RunClAround(bench, around, {"COM1", "pair"});
  EXPECT_EQ(run.status, EXIT_STATUS_CANCELLED);
  EXPECT_TRUE(
      run.err.ends_with("TarnwickCL: the same adapter is still on the port after 3 "
                        "rounds, and the answers come from input that is no terminal, "
                        "which cannot swap adapters: cancelled\n"))
      << run.err;
  EXPECT_EQ(Occurrences(run.out, "* Adapter1 was not removed!!"), 2u);
  EXPECT_THAT(run.out, Not(HasSubstr("Devices Paired")));
  EXPECT_EQ(bench.Adapter(1).Commands(), std::vector<std::string>{});
}

// A port where no adapter answers, as a bench script runs it (</dev/null): the recovery advice
// after the search cannot be answered, so the run ends as no adapter found, with one line that
// says so; a c typed at the advice is the operator's cancel.
TEST(PipedRuns, NoAdapterWithTheInputAtItsEndIsNoAdapterFound) {
  const std::string told =
      "TarnwickCL: no adapter found on COM1 (/dev/ttyS0): no adapter answered at any "
      "characteristics, and the recovery advice could not be answered (the input has ended)\n";
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::vector<std::string> typed;
    int status;
    bool told;  // the line above on standard error
  };
  const Case cases[] = {
      {"program", {"COM1", "program"}, {}, EXIT_STATUS_NO_ADAPTER, true},
      {"status", {"COM1", "status"}, {}, EXIT_STATUS_NO_ADAPTER, true},
      {"status --json", {"--json", "COM1", "status"}, {}, EXIT_STATUS_NO_ADAPTER, true},
      {"c typed", {"COM1", "program"}, {"c\n"}, EXIT_STATUS_CANCELLED, false},
      {"c typed --json", {"--json", "COM1", "status"}, {"c\n"}, EXIT_STATUS_CANCELLED, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedSandbox sandbox("silent");
    ASSERT_TRUE(sandbox.Ok());
    SimBench bench;
    bench.world.Unplug();
    ClSurroundings around;
    around.typed = c.typed;
    const ClRun run = RunClAround(bench, around, c.words);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(Occurrences(run.err, "TarnwickCL: "), c.told ? 1u : 0u) << run.err;
    if (c.told) {
      EXPECT_TRUE(run.err.ends_with(told)) << run.err;
    }
    EXPECT_THAT(bench.world.PcSent(), Not(HasSubstr("ATZ0")));  // nobody reset anything
    if (c.words[0] == std::string("--json")) {
      const nlohmann::json result = nlohmann::json::parse(run.out)["result"];
      EXPECT_EQ(result["exitStatus"], c.status);
      EXPECT_EQ(result["meaning"], c.told ? "no adapter found" : "cancelled at a prompt");
    }
  }
}

}  // namespace
}  // namespace tarnwick::test
