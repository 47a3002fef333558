// SPDX-License-Identifier: MIT
// search_bench - searches for the adapter, in-process on the virtual clock.
//
// search_bench: a silent port (the simulated cable with no adapter plugged in):
// ConnectToAdapter tries all 54 combinations, the operator answers the recovery advice with
// OK, the reset sends ATZ0 at every combination and looks for the adapter at 19200, and the
// search fails. Prints the real time it took (best and median of several runs) and the
// protocol time the virtual clock ran.
//
// search_bench --memory: the protocol time of a status (QueryDevice) of an adapter at the
// first of the 54 combinations, and of an adapter at the last one, first with nothing
// remembered and then repeated with the characteristics the first run remembered. The
// repeat's goal is at most 1.2 times the time at the first combination.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "characteristics_memory.h"
#include "front_end.h"
#include "link_establishment.h"
#include "operator_prompts.h"
#include "seralto.h"
#include "sim_bench.h"
#include "status_codes.h"
#include "status_query.h"

namespace {

class QuietFrontEnd final : public FrontEnd {
 public:
  void Output(const char*, bool) override {}
};

class OkOperator final : public OperatorPrompts {
 public:
  int32_t ShowMultiPairError() override { return 0; }
  int32_t PromptOkCancel(const char*) override { return 0; }
  int32_t PromptMoreSlaves() override { return 1; }
  int32_t PromptAdapterName(char*) override { return LINK_ABORTED; }
  int32_t PromptSelectValue(int, const char*) override { return LINK_ABORTED; }
};

// The memory of one device, held in the process.
class HeldMemory final : public CharacteristicsMemory {
 public:
  std::optional<Characteristics> Recall() override { return held_; }
  void Remember(const Characteristics& c) override { held_ = c; }
  void Forget() override { held_.reset(); }

 private:
  std::optional<Characteristics> held_;
};

// The protocol time of one status of the adapter, with memory installed.
int64_t StatusMs(FrontEnd& output, OperatorPrompts& prompts,
                 const tarnwick::SimAdapterConfig& adapter, CharacteristicsMemory* memory,
                 int32_t* result) {
  AdapterSession session(&output, &prompts);
  session.memory = memory;
  tarnwick::SimBench bench(adapter);
  const int port = PortOpen(1, 1024, 1024);
  session.port = port;
  const int64_t start = bench.clock.NowMs();
  *result = QueryDevice(session);
  const int64_t ms = bench.clock.NowMs() - start;
  PortClose(port);
  return ms;
}

int MemoryRuns(FrontEnd& output, OperatorPrompts& prompts) {
  HeldMemory none;
  HeldMemory memory;
  const tarnwick::SimAdapterConfig last{.baud = 230400, .parity = 2, .stopBits = 2};
  int32_t results[3];
  const int64_t atFirst =
      StatusMs(output, prompts, tarnwick::SimAdapterConfig{}, &none, &results[0]);
  const int64_t lastFirstRun = StatusMs(output, prompts, last, &memory, &results[1]);
  const int64_t lastRepeat = StatusMs(output, prompts, last, &memory, &results[2]);
  const double ratio = atFirst > 0 ? static_cast<double>(lastRepeat) / atFirst : 0;
  const bool ok = results[0] == LINK_OK && results[1] == LINK_OK && results[2] == LINK_OK;
  std::printf(
      "results_ok=%s first_combination_ms=%lld last_combination_first_run_ms=%lld "
      "last_combination_repeat_ms=%lld repeat_ratio=%.3f goal_met=%s\n",
      ok ? "yes" : "no", static_cast<long long>(atFirst), static_cast<long long>(lastFirstRun),
      static_cast<long long>(lastRepeat), ratio, ratio <= 1.2 ? "yes" : "no");
  return ok && ratio <= 1.2 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QuietFrontEnd quiet;
  OkOperator ok;
  if (argc > 1 && std::strcmp(argv[1], "--memory") == 0) return MemoryRuns(quiet, ok);
  constexpr int kRuns = 7;
  std::vector<double> wallMs;
  int64_t virtualMs = 0;
  int64_t commands = 0;
  int32_t result = 0;
  for (int run = 0; run < kRuns; ++run) {
    AdapterSession session(&quiet, &ok);
    tarnwick::SimBench bench;
    bench.world.Unplug();
    const int port = PortOpen(1, 1024, 1024);
    session.port = port;
    const auto start = std::chrono::steady_clock::now();
    result = ConnectToAdapter(session);
    const auto end = std::chrono::steady_clock::now();
    virtualMs = bench.clock.NowMs();
    commands = static_cast<int64_t>(
        std::count(bench.world.PcSent().begin(), bench.world.PcSent().end(), '\r'));
    PortClose(port);
    wallMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(wallMs.begin(), wallMs.end());
  std::printf("result=%d best_ms=%.2f median_ms=%.2f virtual_ms=%lld carriage_returns=%lld\n",
              result, wallMs.front(), wallMs[wallMs.size() / 2], static_cast<long long>(virtualMs),
              static_cast<long long>(commands));
  return result == LINK_NO_ADAPTER ? 0 : 1;
}
