#include "multipair_store.h"

#include <functional>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "file_store.h"
#include "multipair_codec.h"
#include "poll_wait.h"
#include "status_codes.h"
#include "trace.h"

namespace {

// A lock held by another program is waited for this many poll steps (about 2 s).
constexpr int kLockSteps = 100;

// Waits for a lock in poll steps: the front end's events keep flowing and the operator's
// abort ends the wait.
tarnwick::LockWait WaitForLock(AdapterSession& session) {
  return [&session](const std::function<bool()>& attempt) {
    return PollFor(session, -1, kLockSteps, attempt) == LINK_OK;
  };
}

// The rejected-line trace of a row: "Invalid: " + the row's label.
int32_t InvalidLine(AdapterSession& session, int row) {
  return TraceOut(session, "Invalid: ", session.settings[row].label, "", "", TRACE_REJECTED_INPUT,
                  0);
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

void TraceRecord(AdapterSession& session, const MultiPairEntry& entry) {
  TraceOut(session, "AdapterName=", entry.name, " AdapterAddress=", entry.address, 0, 0);
}

// Traces what the parse found, as the records were read, and gives the read's status.
int32_t ReportParse(AdapterSession& session, const MultiPairParse& parse) {
  for (int i = 0; i < session.multiPair.count; ++i)
    TraceRecord(session, session.multiPair.entries[i]);
  switch (parse.end) {
    case MultiPairParseEnd::kComplete: return LINK_OK;
    case MultiPairParseEnd::kLimit:
      TraceRecord(session, parse.overflow);
      TraceLine(session, "Maximum number of slaves exceeded", 51, 5);
      return LINK_OK;
    case MultiPairParseEnd::kInvalidLine:
      session.NoteCause(Outcome::kStoreInvalidFile);
      InvalidLine(session, RowOf(parse.invalidField));
      return LINK_ABORTED;
    case MultiPairParseEnd::kReadError:
      session.NoteCause(Outcome::kStoreCannotRead);
      return TraceLine(session, "Error reading MultiPair.ini", LINK_ABORTED, 5);
  }
  return LINK_ABORTED;
}

std::vector<std::string> RowLabels(int row) {
  std::vector<std::string> labels;
  const AdapterSetting& setting = InitialAdapterSettings()[row];
  for (int i = 0; i < setting.valueCount && setting.values != nullptr; ++i) {
    labels.emplace_back(setting.values[i].label);
  }
  return labels;
}

}  // namespace

MultiPairLabels MultiPairLabelsOfSettings() {
  return MultiPairLabels{RowLabels(ROW_L), RowLabels(ROW_M), RowLabels(ROW_K)};
}

int32_t MultiPairFilePath(std::string* path) {
  std::string folder;
  int32_t status = DocumentsFolder(&folder);
  if (status != LINK_OK) return status;
  *path = folder + "/" + kMultiPairFileName;
  return LINK_OK;
}

int32_t ReadMultiPairList(AdapterSession& session) {
  session.multiPair.count = 0;
  TraceLine(session, "Opening MultiPair.ini", 0, 0);

  std::string path;
  if (MultiPairFilePath(&path) != LINK_OK) {
    session.NoteCause(Outcome::kStoreNoFolder);
    session.Prompts().ShowMultiPairError();
    return STORE_NO_FOLDER;
  }
  std::string text;
  const tarnwick::FileReadResult read =
      tarnwick::ReadFileShared(path, kMultiPairReadMax, WaitForLock(session), &text);
  if (read == tarnwick::FileReadResult::kCannotOpen) {
    // The list was not read, also when the operator ended the wait for the lock.
    session.NoteCause(Outcome::kStoreCannotRead);
    if (session.Aborted()) return LINK_ABORTED;  // ended while waiting for the lock
    session.Prompts().ShowMultiPairError();
    TraceLine(session, "Error opening MultiPair.ini", LINK_ABORTED, 5);
    return LINK_ABORTED;
  }

  const MultiPairParse parse =
      ParseMultiPairText(text, MultiPairLabelsOfSettings(), &session.multiPair,
                         read == tarnwick::FileReadResult::kReadError);
  const int32_t result = ReportParse(session, parse);

  TraceLine(session, "Closing MultiPair.ini", 0, 0);
  return result;
}

int32_t WriteMultiPairList(AdapterSession& session) {
  std::string path;
  if (MultiPairFilePath(&path) != LINK_OK) {
    session.NoteCause(Outcome::kStoreNoFolder);
    session.Prompts().ShowMultiPairError();
    return STORE_NO_FOLDER;
  }
  std::string contents;
  if (!ComposeMultiPairText(session.multiPair, MultiPairLabelsOfSettings(), &contents) ||
      !tarnwick::ReplaceFile(path, contents, WaitForLock(session))) {
    if (session.Aborted()) return LINK_ABORTED;  // ended while waiting for the lock
    session.NoteCause(Outcome::kStoreCannotWrite);
    session.Prompts().ShowMultiPairError();
    return LINK_ABORTED;
  }
  return LINK_OK;
}

void ChooseMultiPairEntry(AdapterSettings& settings, const MultiPairEntry& entry) {
  ChooseSettingText(settings, ROW_D, entry.address);
  ChooseSettingValue(settings, ROW_L, entry.baud);
  ChooseSettingValue(settings, ROW_M, entry.parity);
  ChooseSettingValue(settings, ROW_K, entry.stopBits);
}
