// SPDX-License-Identifier: MIT
// The characteristics memory through the operations that change or swap the adapter on the
// port: what it holds when they end, and the fixed order of the search after each swap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "adapter_settings.h"
#include "characteristics_memory.h"
#include "core_fixture.h"
#include "documents_sandbox.h"
#include "held_memory.h"
#include "multipairing.h"
#include "pairing.h"
#include "programming.h"
#include "status_codes.h"

namespace tarnwick::test {
namespace {

constexpr Characteristics kLast{8, 2, 1};           // 230400 EVEN Two, the 54th combination
constexpr Characteristics kLast230400Two{8, 0, 1};  // 230400 NONE Two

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
      return ProgramDevice(f.session).status.code;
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
         return PairAdapters(f.session).code;
       },
       LINK_OK, Characteristics{4, 0, 0}},
      {"multipair: the last slave stays on the port",
       [](CoreFixture& f) {
         f.op.Ok().Ok([&f] { f.world.Plug(1); }).Name("Slave01").Select(1).Select(2).Select(1).No();
         return MultipairAdapters(f.session).code;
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
         return PairAdapters(f.session).code;
       },
       {"Connecting to Wireless Adapter2", "Connecting to Wireless Adapter1"}},
      {"multipair",
       [](CoreFixture& f) {
         f.op.Ok().Ok([&f] { f.world.Plug(1); }).Name("Slave01").Select(0).Select(0).Select(0);
         f.op.Yes().Ok([&f] { f.world.Plug(2); }).Name("Slave02").Select(3).Select(0).Select(0);
         f.op.No();
         return MultipairAdapters(f.session).code;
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

}  // namespace
}  // namespace tarnwick::test
