// SPDX-License-Identifier: MIT
// search_bench - searches for the adapter, in-process on the virtual clock.
//
// search_bench: a silent port (the simulated cable with no adapter plugged in):
// ConnectToAdapter tries all 54 combinations, the operator answers the recovery advice with
// OK, the reset sends ATZ0 at every combination and looks for the adapter at 19200, and the
// search fails. Prints the real time it took (best and median of several runs) and the
// protocol time the virtual clock ran.
//
// search_bench --memory: the protocol time of runs with and without the characteristics
// memory. A status (QueryDevice) of an adapter at the first of the 54 combinations, and of an
// adapter at the last one, first with nothing remembered and then repeated; a status after a
// program that moved the adapter to 230400 baud and two stop bits (-l230400 -ktwo); and a pair
// and a multipair, whose adapters the operator swaps on the port, without a memory, with an
// empty one and with one that holds the first adapter's characteristics. Goals: the repeated
// status and the status after the program within 1.2 times the time at the first combination;
// pair and multipair with the memory no longer than without. Multipair writes MultiPair.ini
// into a temporary documents folder.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "characteristics_memory.h"
#include "front_end.h"
#include "held_memory.h"
#include "link_establishment.h"
#include "multipairing.h"
#include "operator_prompts.h"
#include "pairing.h"
#include "programming.h"
#include "seralto.h"
#include "sim_bench.h"
#include "status_codes.h"
#include "status_query.h"

namespace {

using tarnwick::HeldMemory;

class QuietFrontEnd final : public FrontEnd {
 public:
  void Output(const char*, bool) override {}
};

class OkOperator final : public OperatorPrompts {
 public:
  Answer ShowMultiPairProblem(const std::string&, MultiPairNotice) override { return Answer::kOk; }
  Answer PromptOkCancel(const char*) override { return Answer::kOk; }
  Answer PromptMoreSlaves() override { return Answer::kNo; }
  Answer PromptAdapterName(char*) override { return Answer::kClosed; }
  Answer PromptSelectValue(int, const char*, int*) override { return Answer::kClosed; }
};

// The operator of a pair or multipair: answers each prompt with the next step, after plugging
// in the adapter the step names (as the instruction asked).
class PluggingOperator final : public OperatorPrompts {
 public:
  struct Step {
    int32_t answer = 0;
    int plug = -1;  // the adapter to plug in first; -1 none
  };
  PluggingOperator(tarnwick::SimWorld& world, std::vector<Step> steps)
      : world_(world), steps_(std::move(steps)) {}
  Answer ShowMultiPairProblem(const std::string&, MultiPairNotice) override { return Answer::kOk; }
  Answer PromptOkCancel(const char*) override { return AnswerOf(Next()); }
  Answer PromptMoreSlaves() override { return AnswerOf(Next()); }
  Answer PromptAdapterName(char* name) override {
    std::snprintf(name, kAdapterNameField, "Bench%02d", ++named_);
    return AnswerOf(Next());
  }
  Answer PromptSelectValue(int, const char*, int* index) override {
    const int32_t answer = Next();
    if (answer < 0) return Answer::kClosed;
    *index = answer;
    return Answer::kOk;
  }

 private:
  static Answer AnswerOf(int32_t answer) {
    return answer == 0 ? Answer::kOk : answer == 1 ? Answer::kNo : Answer::kClosed;
  }
  int32_t Next() {
    if (next_ >= steps_.size()) return LINK_ABORTED;
    const Step& step = steps_[next_++];
    if (step.plug >= 0) world_.Plug(static_cast<std::size_t>(step.plug));
    return step.answer;
  }
  tarnwick::SimWorld& world_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int named_ = 0;
};

// The protocol time of one operation of the session on the bench's COM1, with memory
// installed; its status code in *result.
int32_t CodeOf(const OperationStatus& status) { return status.code; }
int32_t CodeOf(const OperationResult& result) { return result.status.code; }

template <typename Operation>
int64_t OperationMs(tarnwick::SimBench& bench, AdapterSession& session,
                    CharacteristicsMemory* memory, Operation operation, int32_t* result) {
  session.memory = memory;
  const int port = PortOpen(1, 1024, 1024);
  session.port = port;
  const int64_t start = bench.clock.NowMs();
  *result = CodeOf(operation(session));
  const int64_t ms = bench.clock.NowMs() - start;
  PortClose(port);
  return ms;
}

// The protocol time of one status of the adapter, with memory installed.
int64_t StatusMs(FrontEnd& output, OperatorPrompts& prompts,
                 const tarnwick::SimAdapterConfig& adapter, CharacteristicsMemory* memory,
                 int32_t* result) {
  AdapterSession session(&output, &prompts);
  tarnwick::SimBench bench(adapter);
  return OperationMs(bench, session, memory, QueryDevice, result);
}

// The protocol time of a program of 230400 baud and two stop bits into an adapter at the first
// combination; its result in *result.
int64_t ProgramMs(FrontEnd& output, OperatorPrompts& prompts, CharacteristicsMemory* memory,
                  int32_t* result) {
  AdapterSession session(&output, &prompts);
  ChooseSettingValue(session.settings, ROW_L, 8);  // 230400
  ChooseSettingValue(session.settings, ROW_K, 1);  // Two
  tarnwick::SimBench bench;
  return OperationMs(bench, session, memory, ProgramDevice, result);
}

// The adapters of the pair: Adapter1 at 57600 ODD One, Adapter2 at 2400 NONE Two.
const tarnwick::SimAdapterConfig kPair1{.baud = 57600, .parity = 1, .address = "00126F00BE01"};
const tarnwick::SimAdapterConfig kPair2{.baud = 2400, .stopBits = 2, .address = "00126F00BE02"};
// The multipair: a master at 38400 and slaves at 115200 EVEN One and 4800 NONE One, given
// 9600 ODD One and 57600 NONE Two.
const tarnwick::SimAdapterConfig kMaster{
    .baud = 38400, .role = tarnwick::SimRole::kMaster, .address = "00126F00BE10"};
const tarnwick::SimAdapterConfig kSlave1{.baud = 115200, .parity = 2, .address = "00126F00BE11"};
const tarnwick::SimAdapterConfig kSlave2{.baud = 4800, .address = "00126F00BE12"};

// The protocol time of a pair (multipair: false) or multipair (true) with memory installed.
int64_t SwapsMs(FrontEnd& output, bool multipair, CharacteristicsMemory* memory, int32_t* result) {
  tarnwick::SimBench bench = multipair ? tarnwick::SimBench({kMaster, kSlave1, kSlave2})
                                       : tarnwick::SimBench({kPair1, kPair2});
  using Step = PluggingOperator::Step;
  std::vector<Step> steps;
  if (multipair) {
    // Master in; slave 1: name, 9600 ODD One; more: yes; slave 2: name, 57600 NONE Two; no.
    steps = {{0, -1}, {0, 1},  {0, -1}, {1, -1}, {1, -1}, {0, -1}, {0, -1},
             {0, 2},  {0, -1}, {3, -1}, {0, -1}, {1, -1}, {1, -1}};
  } else {
    steps = {{0, -1}, {0, 1}, {0, 0}};  // Adapter1 in; swap to Adapter2; swap back
  }
  PluggingOperator op(bench.world, steps);
  AdapterSession session(&output, &op);
  return OperationMs(bench, session, memory, multipair ? MultipairAdapters : PairAdapters, result);
}

// The three runs of a pair or multipair: without a memory, with an empty one, with one that
// holds where the first adapter answers. True when all succeeded.
bool SwapRuns(FrontEnd& output, bool multipair, const Characteristics& first, int64_t ms[3]) {
  HeldMemory empty;
  HeldMemory known;
  known.Remember(first);
  int32_t results[3];
  ms[0] = SwapsMs(output, multipair, nullptr, &results[0]);
  ms[1] = SwapsMs(output, multipair, &empty, &results[1]);
  ms[2] = SwapsMs(output, multipair, &known, &results[2]);
  return results[0] == LINK_OK && results[1] == LINK_OK && results[2] == LINK_OK;
}

// A temporary documents folder for MultiPair.ini, removed at the end.
class TemporaryDocuments {
 public:
  TemporaryDocuments() {
    if (mkdtemp(folder_.data()) == nullptr) return;
    setenv("XDG_DOCUMENTS_DIR", folder_.c_str(), 1);
    ok_ = true;
  }
  ~TemporaryDocuments() {
    if (!ok_) return;
    std::remove((folder_ + "/MultiPair.ini").c_str());
    rmdir(folder_.c_str());
  }
  TemporaryDocuments(const TemporaryDocuments&) = delete;
  TemporaryDocuments& operator=(const TemporaryDocuments&) = delete;
  bool Ok() const { return ok_; }

 private:
  std::string folder_ = "/tmp/search-bench-XXXXXX";
  bool ok_ = false;
};

int MemoryRuns(FrontEnd& output, OperatorPrompts& prompts) {
  HeldMemory none;
  HeldMemory memory;
  const tarnwick::SimAdapterConfig last{.baud = 230400, .parity = 2, .stopBits = 2};
  int32_t results[5];
  const int64_t atFirst =
      StatusMs(output, prompts, tarnwick::SimAdapterConfig{}, &none, &results[0]);
  const int64_t lastFirstRun = StatusMs(output, prompts, last, &memory, &results[1]);
  const int64_t lastRepeat = StatusMs(output, prompts, last, &memory, &results[2]);
  HeldMemory programmed;
  ProgramMs(output, prompts, &programmed, &results[3]);
  const int64_t afterProgram =
      StatusMs(output, prompts, tarnwick::SimAdapterConfig{.baud = 230400, .stopBits = 2},
               &programmed, &results[4]);
  const double ratio = atFirst > 0 ? static_cast<double>(lastRepeat) / atFirst : 0;
  const double programRatio = atFirst > 0 ? static_cast<double>(afterProgram) / atFirst : 0;

  const TemporaryDocuments documents;
  int64_t pair[3] = {};
  int64_t multipair[3] = {};
  const bool swapsOk = documents.Ok() && SwapRuns(output, false, Characteristics{3, 1, 0}, pair) &&
                       SwapRuns(output, true, Characteristics{2, 0, 0}, multipair);
  const bool swapsNoLonger = pair[1] <= pair[0] && pair[2] <= pair[0] &&
                             multipair[1] <= multipair[0] && multipair[2] <= multipair[0];

  bool ok = swapsOk;
  for (int32_t result : results) ok = ok && result == LINK_OK;
  const bool goals = ratio <= 1.2 && programRatio <= 1.2 && swapsNoLonger;
  std::printf(
      "results_ok=%s first_combination_ms=%lld last_combination_first_run_ms=%lld "
      "last_combination_repeat_ms=%lld repeat_ratio=%.3f after_program_ms=%lld "
      "after_program_ratio=%.3f pair_without_ms=%lld pair_empty_ms=%lld pair_known_ms=%lld "
      "multipair_without_ms=%lld multipair_empty_ms=%lld multipair_known_ms=%lld goal_met=%s\n",
      ok ? "yes" : "no", static_cast<long long>(atFirst), static_cast<long long>(lastFirstRun),
      static_cast<long long>(lastRepeat), ratio, static_cast<long long>(afterProgram), programRatio,
      static_cast<long long>(pair[0]), static_cast<long long>(pair[1]),
      static_cast<long long>(pair[2]), static_cast<long long>(multipair[0]),
      static_cast<long long>(multipair[1]), static_cast<long long>(multipair[2]),
      goals ? "yes" : "no");
  return ok && goals ? 0 : 1;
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
