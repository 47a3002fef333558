#include "multipair_store.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adapter_settings.h"
#include "file_store.h"
#include "link_state.h"
#include "multipair_codec.h"
#include "operator_prompts.h"
#include "poll_wait.h"
#include "status_codes.h"
#include "trace.h"

MultiPairListRecord MultiPairList;

namespace {

// A lock held by another program is waited for this many poll steps (about 2 s).
constexpr int kLockSteps = 100;

// Waits for a lock in poll steps: the front end's events keep flowing and the operator's
// abort ends the wait.
bool WaitForLock(const std::function<bool()>& attempt) {
  return PollFor(-1, kLockSteps, attempt) == LINK_OK;
}

// The rejected-line trace of a row: "Invalid: " + the row's label.
int32_t InvalidLine(int row) {
  return TraceOut("Invalid: ", AdapterSettings[row].label, "", "", TRACE_REJECTED_INPUT, 0);
}

int RowOf(MultiPairField field) {
  switch (field) {
    case MultiPairField::kName: return ROW_N;
    case MultiPairField::kAddress: return ROW_D;
    case MultiPairField::kBaud: return ROW_L;
    case MultiPairField::kParity: return ROW_M;
    case MultiPairField::kStopBits: return ROW_K;
  }
  return ROW_N;
}

void TraceRecord(const MultiPairEntry& entry) {
  TraceOut("AdapterName=", entry.name, " AdapterAddress=", entry.address, 0, 0);
}

// Traces what the parse found, as the records were read, and gives the read's status.
int32_t ReportParse(const MultiPairParse& parse) {
  for (int i = 0; i < MultiPairList.count; ++i) TraceRecord(MultiPairList.entries[i]);
  switch (parse.end) {
    case MultiPairParseEnd::kComplete: return LINK_OK;
    case MultiPairParseEnd::kLimit:
      TraceRecord(parse.overflow);
      TraceLine("Maximum number of slaves exceeded", 51, 5);
      return LINK_OK;
    case MultiPairParseEnd::kInvalidLine:
      InvalidLine(RowOf(parse.invalidField));
      return LINK_ABORTED;
    case MultiPairParseEnd::kReadError:
      return TraceLine("Error reading MultiPair.ini", LINK_ABORTED, 5);
  }
  return LINK_ABORTED;
}

std::vector<std::string> RowLabels(int row) {
  std::vector<std::string> labels;
  const AdapterSetting& setting = AdapterSettings[row];
  for (int i = 0; i < setting.valueCount && setting.values != nullptr; ++i) {
    labels.emplace_back(setting.values[i].label);
  }
  return labels;
}

}  // namespace

MultiPairLabels MultiPairLabelsOfSettings() {
  return MultiPairLabels{RowLabels(ROW_L), RowLabels(ROW_M), RowLabels(ROW_K)};
}

void ResetMultiPairList() { std::memset(&MultiPairList, 0, sizeof MultiPairList); }

int32_t MultiPairFilePath(std::string* path) {
  std::string folder;
  int32_t status = DocumentsFolder(&folder);
  if (status != LINK_OK) return status;
  *path = folder + "/" + kMultiPairFileName;
  return LINK_OK;
}

int32_t ReadMultiPairList() {
  MultiPairList.count = 0;
  TraceLine("Opening MultiPair.ini", 0, 0);

  std::string path;
  if (MultiPairFilePath(&path) != LINK_OK) {
    Prompts().ShowMultiPairError();
    return STORE_NO_FOLDER;
  }
  std::string text;
  const tarnwick::FileReadResult read =
      tarnwick::ReadFileShared(path, kMultiPairReadMax, WaitForLock, &text);
  if (read == tarnwick::FileReadResult::kCannotOpen) {
    if (LinkState.abortRequested) return LINK_ABORTED;  // ended while waiting for the lock
    Prompts().ShowMultiPairError();
    TraceLine("Error opening MultiPair.ini", LINK_ABORTED, 5);
    return LINK_ABORTED;
  }

  const MultiPairParse parse = ParseMultiPairText(text, MultiPairLabelsOfSettings(), &MultiPairList,
                                                  read == tarnwick::FileReadResult::kReadError);
  const int32_t result = ReportParse(parse);

  TraceLine("Closing MultiPair.ini", 0, 0);
  return result;
}

int32_t WriteMultiPairList() {
  std::string path;
  if (MultiPairFilePath(&path) != LINK_OK) {
    Prompts().ShowMultiPairError();
    return STORE_NO_FOLDER;
  }
  std::string contents;
  if (!ComposeMultiPairText(MultiPairList, MultiPairLabelsOfSettings(), &contents) ||
      !tarnwick::ReplaceFile(path, contents, WaitForLock)) {
    if (LinkState.abortRequested) return LINK_ABORTED;  // ended while waiting for the lock
    Prompts().ShowMultiPairError();
    return LINK_ABORTED;
  }
  return LINK_OK;
}

void ChooseMultiPairEntry(const MultiPairEntry& entry) {
  ChooseSettingText(ROW_D, entry.address);
  ChooseSettingValue(ROW_L, entry.baud);
  ChooseSettingValue(ROW_M, entry.parity);
  ChooseSettingValue(ROW_K, entry.stopBits);
}
