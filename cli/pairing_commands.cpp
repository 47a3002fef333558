#include "pairing_commands.h"

#include <string>

#include "adapter_settings.h"
#include "ascii_case.h"
#include "console_output.h"
#include "console_session.h"
#include "multipair_store.h"
#include "multipairing.h"
#include "operator_prompts.h"
#include "pairing.h"
#include "remote_link.h"
#include "status_codes.h"

namespace {

// Passes every prompt on to the rendering installed before it and notes whether the
// MultiPair.ini error or a problem with the file was shown, for as long as it lives.
class MultiPairErrorWatch final : public OperatorPrompts {
 public:
  MultiPairErrorWatch() : inner_(Prompts()), install_(this) {}
  MultiPairErrorWatch(const MultiPairErrorWatch&) = delete;
  MultiPairErrorWatch& operator=(const MultiPairErrorWatch&) = delete;

  bool Shown() const { return shown_; }

  int32_t ShowMultiPairError() override {
    shown_ = true;
    return inner_.ShowMultiPairError();
  }
  // A problem with the file (a record cut short, too) is the file's fault, not the name's.
  void TellMultiPairProblem(const std::string& detail) override {
    shown_ = true;
    inner_.TellMultiPairProblem(detail);
  }
  int32_t PromptOkCancel(const char* text) override { return inner_.PromptOkCancel(text); }
  int32_t PromptMoreSlaves() override { return inner_.PromptMoreSlaves(); }
  int32_t PromptAdapterName(char* name) override { return inner_.PromptAdapterName(name); }
  int32_t PromptSelectValue(int row, const char* prompt) override {
    return inner_.PromptSelectValue(row, prompt);
  }
  std::string Instruction(const char* text, int stars) override {
    return inner_.Instruction(text, stars);
  }

 private:
  OperatorPrompts& inner_;
  ScopedPrompts install_;
  bool shown_ = false;
};

// Prints the result line of a command that returned 0.
int32_t Report(int32_t status, const char* line) {
  if (status == LINK_OK) {
    std::string text = line;
    text += '\n';
    ConsoleWrite(text.c_str());
  }
  return status;
}

// Fills rows D, L, M and K from the list entry named name; false when none is.
bool ChooseListedAdapter(const char* name) {
  for (int i = 0; i < MultiPairList.count; ++i) {
    const MultiPairEntry& entry = MultiPairList.entries[i];
    if (tarnwick::CompareIgnoringCase(entry.name, name) != 0) continue;
    ChooseMultiPairEntry(entry);
    return true;
  }
  return false;
}

void Connect(const char* argument, int port, OperationOutcome* outcome) {
  if (!IsSettingChosen(ROW_D)) {
    const int32_t read = ReadMultiPairList();
    if (read != LINK_OK) {
      outcome->status = read;
      outcome->multiPairFileFailed = true;
      return;
    }
    if (argument == nullptr) {
      ConsoleWrite("Must enter device name to connect to\n");
      outcome->status = TRACE_REJECTED_INPUT;
      outcome->connectNameRejected = true;
      return;
    }
    if (!ChooseListedAdapter(argument)) {
      std::string text = "Adapter not found: ";
      text += argument;
      text += '\n';
      ConsoleWrite(text.c_str());
      outcome->status = TRACE_REJECTED_INPUT;
      outcome->connectNameRejected = true;
      return;
    }
  }
  outcome->status = Report(ConnectRemote(port), "Device Connected");
  outcome->noAdapter = outcome->status == PROGRAM_NO_ADAPTER;
}

}  // namespace

bool RunPairingOperation(const char* word, const char* argument, int port,
                         OperationOutcome* outcome) {
  if (word == nullptr) return false;
  MultiPairErrorWatch watch;
  if (tarnwick::CompareIgnoringCase(word, "pair") == 0) {
    outcome->status = Report(PairAdapters(port), "Devices Paired");
  } else if (tarnwick::CompareIgnoringCase(word, "multipair") == 0) {
    outcome->status = Report(MultipairAdapters(port), "Devices Multipaired");
  } else if (tarnwick::CompareIgnoringCase(word, "connect") == 0) {
    Connect(argument, port, outcome);
  } else if (tarnwick::CompareIgnoringCase(word, "disconnect") == 0) {
    outcome->status = Report(DisconnectRemote(port), "Device Disconnected");
  } else {
    return false;
  }
  if (watch.Shown()) outcome->multiPairFileFailed = true;
  return true;
}

bool IsPairingCommand(const char* word) {
  if (word == nullptr) return false;
  for (const char* known : {"pair", "multipair", "connect", "disconnect"}) {
    if (tarnwick::CompareIgnoringCase(word, known) == 0) return true;
  }
  return false;
}

bool RunPairingCommand(const char* word, const char* argument, int port,
                       OperationOutcome* outcome) {
  if (!IsPairingCommand(word)) return false;
  ConsoleSession session(port);
  RunPairingOperation(word, argument, port, outcome);
  outcome->status = ConsoleSession::Result(outcome->status);
  return true;
}
