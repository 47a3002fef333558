// SPDX-License-Identifier: MIT
// The search with a memory of where the adapter answered last: the remembered combination
// first and once, then the fixed order without it; what the memory learns; its text form.
#include "characteristics_memory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "adapter_settings.h"
#include "core_fixture.h"
#include "held_memory.h"
#include "link_establishment.h"
#include "link_state.h"
#include "status_codes.h"
#include "status_query.h"

namespace tarnwick::test {
namespace {

using ::testing::ElementsAreArray;

// Keeps every printed line that contains "Trying Baud:", cut to start at that text so anything
// before it is dropped. The result is the order in which the search tried combinations.
std::vector<std::string> TriedLines(const CoreFixture& f) {
  std::vector<std::string> tried;
  for (const std::string& line : f.output.Lines()) {
    const std::size_t at = line.find("Trying Baud:");
    if (at != std::string::npos) tried.push_back(line.substr(at));
  }
  return tried;
}

// The three indexes are baud, parity and stop bits, as TextForm shows: {1, 0, 0} is "9600 NONE
// One" and {6, 1, 0} is "1200 ODD One".
constexpr Characteristics kLast{8, 2, 1};  // 230400 EVEN Two, the 54th combination
// The combination the fixed order tries first, 19200 NONE One, as the cases' Trying lines show.
constexpr Characteristics kFirst{0, 0, 0};

TEST(CharacteristicsMemory, RememberedCombinationFirstThenTheFixedOrder) {
  // held is what the memory holds before the search, learnt is what it should hold after, and
  // remembered counts how often the search stored into it.
  struct Case {
    const char* name;
    SimAdapterConfig adapter;
    std::optional<Characteristics> held;
    std::vector<std::string> tried;  // the "Trying" lines, in order
    std::optional<Characteristics> learnt;
    int remembered;  // how often the memory was told
  };
  // Worked case: held {2, 0, 0} makes 38400 go first. The fixed order then runs 19200, 9600, skips
  // 38400 where it would come, and finds 57600, which is learnt as {3, 0, 0}. A find at the
  // remembered combination stores nothing, so remembered stays 0.
  const Case cases[] = {
      {"found where remembered",
       {.baud = 230400, .parity = 2, .stopBits = 2},
       kLast,
       {"Trying Baud:230400 Parity:EVEN Stopbits:Two"},
       kLast,
       0},
      {"moved since: the order follows unchanged",
       {.baud = 9600},
       kLast,
       {"Trying Baud:230400 Parity:EVEN Stopbits:Two", "Trying Baud:19200 Parity:NONE Stopbits:One",
        "Trying Baud:9600 Parity:NONE Stopbits:One"},
       Characteristics{1, 0, 0},
       1},
      {"remembered the first: not tried again in its place",
       {.baud = 9600},
       kFirst,
       {"Trying Baud:19200 Parity:NONE Stopbits:One", "Trying Baud:9600 Parity:NONE Stopbits:One"},
       Characteristics{1, 0, 0},
       1},
      {"remembered one further down: left out when the order reaches it",
       {.baud = 57600},
       Characteristics{2, 0, 0},
       {"Trying Baud:38400 Parity:NONE Stopbits:One", "Trying Baud:19200 Parity:NONE Stopbits:One",
        "Trying Baud:9600 Parity:NONE Stopbits:One", "Trying Baud:57600 Parity:NONE Stopbits:One"},
       Characteristics{3, 0, 0},
       1},
      {"nothing remembered yet",
       {.baud = 9600},
       std::nullopt,
       {"Trying Baud:19200 Parity:NONE Stopbits:One", "Trying Baud:9600 Parity:NONE Stopbits:One"},
       Characteristics{1, 0, 0},
       1},
      {"a remembered value outside the lists is ignored",
       {.baud = 19200},
       Characteristics{9, 0, 0},
       {"Trying Baud:19200 Parity:NONE Stopbits:One"},
       kFirst,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreFixture f(c.adapter);
    // The debug level is raised so that the Trying lines the cases compare are printed.
    f.session.link.debugLevel = 5;
    HeldMemory memory;
    memory.held = c.held;
    // The session only points at the local memory, which lives until the end of this iteration.
    f.session.memory = &memory;
    EXPECT_EQ(FindPortCharacteristics(f.session), LINK_OK);
    EXPECT_THAT(TriedLines(f), ElementsAreArray(c.tried));
    EXPECT_EQ(memory.held, c.learnt);
    EXPECT_EQ(memory.remembered, c.remembered);
  }
}

// With the adapter unplugged, every combination fails. The remembered one is tried first and
// skipped later, so the count is 54 rather than 55, and the memory is neither changed nor stored
// into.
TEST(CharacteristicsMemory, SilentPortStillWalksEveryCombinationOnceAndLearnsNothing) {
  CoreFixture f(SimAdapterConfig{});
  f.world.Unplug();
  f.session.link.debugLevel = 5;
  HeldMemory memory;
  memory.held = kLast;
  f.session.memory = &memory;
  EXPECT_EQ(FindPortCharacteristics(f.session), LINK_NO_ADAPTER);
  EXPECT_EQ(TriedLines(f).size(), 54u);  // the remembered one first, and none of them twice
  EXPECT_EQ(memory.held, kLast);
  EXPECT_EQ(memory.remembered, 0);
}

// After a reset the memory holds kFirst even though it held kLast and the adapter started at
// 57600. This matches where the reset leaves the adapter.
TEST(CharacteristicsMemory, ResetLeavesTheAdapterAtTheFirstCombination) {
  CoreFixture f(SimAdapterConfig{.baud = 57600});
  f.op.Ok();
  HeldMemory memory;
  memory.held = kLast;
  f.session.memory = &memory;
  EXPECT_EQ(DeviceReset(f.session).code, LINK_OK);
  EXPECT_EQ(memory.held, kFirst);
}

// The goal of the memory: a repeated status of an adapter at the last of the 54 combinations
// takes little more than the status of one at the first.
TEST(CharacteristicsMemory, RepeatedStatusAtTheLastCombinationIsAsQuickAsAtTheFirst) {
  // Runs one status query on a fresh fixture and returns the elapsed fixture-clock milliseconds.
  // Passing the same memory to two calls lets the second start from what the first learnt.
  const auto statusMs = [](const SimAdapterConfig& adapter, HeldMemory* memory) {
    CoreFixture f(adapter);
    f.session.memory = memory;
    const int64_t start = f.Now();
    EXPECT_EQ(QueryDevice(f.session).status.code, LINK_OK);
    return f.Now() - start;
  };
  HeldMemory none;
  const int64_t atFirst = statusMs(SimAdapterConfig{}, &none);
  HeldMemory memory;
  const SimAdapterConfig last{.baud = 230400, .parity = 2, .stopBits = 2};
  const int64_t firstRun = statusMs(last, &memory);
  const int64_t repeat = statusMs(last, &memory);
  // The integer form of repeat <= 1.2 × atFirst: atFirst 1000 allows repeat up to 1200. The next
  // check requires repeat to be under a third of the first run at the last combination.
  EXPECT_LE(repeat * 10, atFirst * 12) << atFirst << " " << repeat;
  EXPECT_LT(repeat * 3, firstRun) << firstRun << " " << repeat;
}

TEST(CharacteristicsMemory, TextForm) {
  // The text is the baud rate, the upper-case parity and the stop-bit label, joined by single
  // spaces. An index outside the lists gives "".
  EXPECT_EQ(CharacteristicsText(kLast), "230400 EVEN Two");
  EXPECT_EQ(CharacteristicsText(Characteristics{1, 0, 0}), "9600 NONE One");
  EXPECT_EQ(CharacteristicsText(Characteristics{9, 0, 0}), "");
  EXPECT_EQ(ParseCharacteristicsText("230400 EVEN Two"), kLast);
  EXPECT_EQ(ParseCharacteristicsText("1200 ODD One"), (Characteristics{6, 1, 0}));
  // Parsing is strict: an unknown rate, lower-case parity, a missing field, a doubled space or a
  // trailing space each give nullopt.
  for (const char* damaged : {"", "230400 EVEN", "23040 EVEN Two", "230400  EVEN Two",
                              "230400 even Two", "230400 EVEN Two ", "x y z"}) {
    SCOPED_TRACE(damaged);
    EXPECT_EQ(ParseCharacteristicsText(damaged), std::nullopt);
  }
}

}  // namespace
}  // namespace tarnwick::test
