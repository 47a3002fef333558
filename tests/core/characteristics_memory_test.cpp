// SPDX-License-Identifier: MIT
// The search with a memory of where the adapter answered last: the remembered combination
// first and once, then the fixed order without it; the fixed order after an adapter swap; what
// the memory learns, from the search and from the operations that change the adapter; its text
// form.
#include "characteristics_memory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "adapter_settings.h"
#include "core_fixture.h"
#include "documents_sandbox.h"
#include "link_establishment.h"
#include "link_state.h"
#include "multipairing.h"
#include "pairing.h"
#include "programming.h"
#include "status_codes.h"
#include "status_query.h"

namespace tarnwick::test {
namespace {

using ::testing::ElementsAreArray;

// The memory of one device, in memory.
class HeldMemory final : public CharacteristicsMemory {
 public:
  std::optional<Characteristics> Recall() override { return held; }
  void Remember(const Characteristics& c) override {
    held = c;
    ++remembered;
  }
  void Forget() override { held.reset(); }
  std::optional<Characteristics> held;
  int remembered = 0;
};

std::vector<std::string> TriedLines(const CoreFixture& f) {
  std::vector<std::string> tried;
  for (const std::string& line : f.output.Lines()) {
    const std::size_t at = line.find("Trying Baud:");
    if (at != std::string::npos) tried.push_back(line.substr(at));
  }
  return tried;
}

constexpr Characteristics kLast{8, 2, 1};  // 230400 EVEN Two, the 54th combination
constexpr Characteristics kFirst{0, 0, 0};
constexpr Characteristics kLast230400Two{8, 0, 1};  // 230400 NONE Two

TEST(CharacteristicsMemory, RememberedCombinationFirstThenTheFixedOrder) {
  struct Case {
    const char* name;
    SimAdapterConfig adapter;
    std::optional<Characteristics> held;
    std::vector<std::string> tried;  // the "Trying" lines, in order
    std::optional<Characteristics> learnt;
    int remembered;  // how often the memory was told
  };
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
    f.session.link.debugLevel = 5;
    HeldMemory memory;
    memory.held = c.held;
    f.session.memory = &memory;
    EXPECT_EQ(FindPortCharacteristics(f.session), LINK_OK);
    EXPECT_THAT(TriedLines(f), ElementsAreArray(c.tried));
    EXPECT_EQ(memory.held, c.learnt);
    EXPECT_EQ(memory.remembered, c.remembered);
  }
}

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

TEST(CharacteristicsMemory, ResetLeavesTheAdapterAtTheFirstCombination) {
  CoreFixture f(SimAdapterConfig{.baud = 57600});
  f.op.Ok();
  HeldMemory memory;
  memory.held = kLast;
  f.session.memory = &memory;
  EXPECT_EQ(DeviceReset(f.session), LINK_OK);
  EXPECT_EQ(memory.held, kFirst);
}

// Whatever an operation leaves the adapter on the port at, the memory holds once it ends.
TEST(CharacteristicsMemory, LearnsWhatTheAdapterIsProgrammedTo) {
  struct Case {
    const char* name;
    std::function<int32_t(CoreFixture&)> run;
    int32_t result;
    Characteristics learnt;
  };
  const auto program = [](int baud, int stopBits) {
    return [baud, stopBits](CoreFixture& f) {
      ChooseSettingValue(f.session.settings, ROW_L, baud);
      ChooseSettingValue(f.session.settings, ROW_K, stopBits);
      return ProgramDevice(f.session);
    };
  };
  const Case cases[] = {
      {"program 230400 baud, two stop bits", program(8, 1), LINK_OK, kLast230400Two},
      {"program, the PC port cannot follow to 230400: the adapter took it all the same",
       [&](CoreFixture& f) {
         f.RefuseBaud(230400);
         return program(8, 1)(f);
       },
       EINVAL, kLast230400Two},
      {"pair at 115200 chosen by the caller",
       [](CoreFixture& f) {
         ChooseSettingValue(f.session.settings, ROW_L, 4);
         f.op.Ok().Ok([&f] { f.world.Plug(1); }).Ok([&f] { f.world.Plug(0); });
         return PairAdapters(f.session);
       },
       LINK_OK, Characteristics{4, 0, 0}},
      {"multipair: the last slave stays on the port",
       [](CoreFixture& f) {
         f.op.Ok().Ok([&f] { f.world.Plug(1); }).Name("Slave01").Select(1).Select(2).Select(1).No();
         return MultipairAdapters(f.session);
       },
       LINK_OK, Characteristics{1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentsSandbox documents;
    CoreFixture f({SimAdapterConfig{.address = "00126F0000C1"},
                   SimAdapterConfig{.baud = 57600, .address = "00126F0000C2"}});
    HeldMemory memory;
    f.session.memory = &memory;
    EXPECT_EQ(c.run(f), c.result);
    EXPECT_EQ(memory.held, c.learnt);
  }
}

// After an instruction that has the operator plug in another adapter, the remembered
// combination is the previous adapter's: the next search walks the fixed order from its start.
// No search tries a combination twice.
TEST(CharacteristicsMemory, SearchAfterASwapWalksTheFixedOrder) {
  struct Case {
    const char* name;
    std::function<int32_t(CoreFixture&)> run;
    std::vector<std::string> swapLines;  // the lines after which the adapter was swapped
  };
  const Case cases[] = {
      {"pair",
       [](CoreFixture& f) {
         f.op.Ok().Ok([&f] { f.world.Plug(1); }).Ok([&f] { f.world.Plug(0); });
         return PairAdapters(f.session);
       },
       {"Connecting to Wireless Adapter2", "Connecting to Wireless Adapter1"}},
      {"multipair",
       [](CoreFixture& f) {
         f.op.Ok().Ok([&f] { f.world.Plug(1); }).Name("Slave01").Select(0).Select(0).Select(0);
         f.op.Yes().Ok([&f] { f.world.Plug(2); }).Name("Slave02").Select(3).Select(0).Select(0);
         f.op.No();
         return MultipairAdapters(f.session);
       },
       {"Connecting to Slave Wireless Adapter1", "Connecting to Slave Wireless Adapter2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentsSandbox documents;
    CoreFixture f({SimAdapterConfig{.baud = 57600, .address = "00126F0000C1"},
                   SimAdapterConfig{.baud = 115200, .address = "00126F0000C2"},
                   SimAdapterConfig{.baud = 38400, .address = "00126F0000C3"}});
    f.session.link.debugLevel = 5;
    HeldMemory memory;
    memory.held = kLast;
    f.session.memory = &memory;
    EXPECT_EQ(c.run(f), LINK_OK);

    // Each search: its "Trying" lines, and whether it is the first after a swap.
    struct Search {
      bool afterSwap = false;
      std::vector<std::string> tried;
    };
    std::vector<Search> searches;
    bool swapped = false;
    for (const std::string& line : f.output.Lines()) {
      if (std::find(c.swapLines.begin(), c.swapLines.end(), line) != c.swapLines.end()) {
        swapped = true;
      } else if (line == "Connecting to device") {
        searches.push_back({swapped, {}});
        swapped = false;
      } else if (line.find("Trying Baud:") != std::string::npos && !searches.empty()) {
        searches.back().tried.push_back(line.substr(line.find("Trying Baud:")));
      }
    }
    int afterSwap = 0;
    for (const Search& search : searches) {
      ASSERT_FALSE(search.tried.empty());
      std::set<std::string> distinct(search.tried.begin(), search.tried.end());
      EXPECT_EQ(distinct.size(), search.tried.size()) << search.tried.front();
      if (search.afterSwap) {
        ++afterSwap;
        EXPECT_EQ(search.tried.front(), "Trying Baud:19200 Parity:NONE Stopbits:One");
      }
    }
    EXPECT_EQ(afterSwap, static_cast<int>(c.swapLines.size()));
  }
}

// The goal of the memory: a repeated status of an adapter at the last of the 54 combinations
// takes little more than the status of one at the first.
TEST(CharacteristicsMemory, RepeatedStatusAtTheLastCombinationIsAsQuickAsAtTheFirst) {
  const auto statusMs = [](const SimAdapterConfig& adapter, HeldMemory* memory) {
    CoreFixture f(adapter);
    f.session.memory = memory;
    const int64_t start = f.Now();
    EXPECT_EQ(QueryDevice(f.session), LINK_OK);
    return f.Now() - start;
  };
  HeldMemory none;
  const int64_t atFirst = statusMs(SimAdapterConfig{}, &none);
  HeldMemory memory;
  const SimAdapterConfig last{.baud = 230400, .parity = 2, .stopBits = 2};
  const int64_t firstRun = statusMs(last, &memory);
  const int64_t repeat = statusMs(last, &memory);
  EXPECT_LE(repeat * 10, atFirst * 12) << atFirst << " " << repeat;
  EXPECT_LT(repeat * 3, firstRun) << firstRun << " " << repeat;
}

TEST(CharacteristicsMemory, TextForm) {
  EXPECT_EQ(CharacteristicsText(kLast), "230400 EVEN Two");
  EXPECT_EQ(CharacteristicsText(Characteristics{1, 0, 0}), "9600 NONE One");
  EXPECT_EQ(CharacteristicsText(Characteristics{9, 0, 0}), "");
  EXPECT_EQ(ParseCharacteristicsText("230400 EVEN Two"), kLast);
  EXPECT_EQ(ParseCharacteristicsText("1200 ODD One"), (Characteristics{6, 1, 0}));
  for (const char* damaged : {"", "230400 EVEN", "23040 EVEN Two", "230400  EVEN Two",
                              "230400 even Two", "230400 EVEN Two ", "x y z"}) {
    SCOPED_TRACE(damaged);
    EXPECT_EQ(ParseCharacteristicsText(damaged), std::nullopt);
  }
}

}  // namespace
}  // namespace tarnwick::test
