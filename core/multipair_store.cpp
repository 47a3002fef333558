// SPDX-License-Identifier: MIT
#include "multipair_store.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "control_characters.h"
#include "file_store.h"
#include "multipair_codec.h"
#include "operator_prompts.h"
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
void InvalidLine(AdapterSession& session, int row) {
  TraceOut(session, "Invalid: ", session.settings[row].label, "", "", TRACE_REJECTED_INPUT, 0);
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

const char* FieldName(MultiPairField field) {
  switch (field) {
    case MultiPairField::kName: return "the name";
    case MultiPairField::kAddress: return "the address";
    case MultiPairField::kBaud: return "the baud rate";
    case MultiPairField::kParity: return "the parity";
    case MultiPairField::kStopBits: return "the stop bits";
  }
  return "a line";
}

// The line of the file, counted from 1, that holds field of the record after the list's last.
int LineOf(const AdapterSession& session, MultiPairField field) {
  return session.multiPair.count * 5 + static_cast<int>(field) + 1;
}

// Traces what the parse found, as the records were read, and gives the read's status. What is
// wrong with the file is told to the operator with its path, with no message to acknowledge;
// a record cut short, which leaves the complete records before it usable, is the detail of an
// Ok status.
OperationStatus ReportParse(AdapterSession& session, const MultiPairParse& parse,
                            const std::string& path, const std::string& readReason) {
  for (int i = 0; i < session.multiPair.count; ++i)
    TraceRecord(session, session.multiPair.entries[i]);
  const std::string record = "record " + std::to_string(session.multiPair.count + 1);
  switch (parse.end) {
    case MultiPairParseEnd::kComplete: return {};
    case MultiPairParseEnd::kTruncated: {
      // The complete records before it stay usable; the cut one is left out. Should the name
      // looked for be missing, the file is to blame (listed_slave.h).
      const std::string problem = path + ": the file ends inside " + record + " (line " +
                                  std::to_string(LineOf(session, parse.invalidField)) + ", " +
                                  FieldName(parse.invalidField) +
                                  ", is missing); that record is left out";
      TellMultiPairProblem(session, problem, MultiPairNotice::kTold);
      OperationStatus read;
      read.detail = problem;
      return read;
    }
    case MultiPairParseEnd::kLimit:
      TraceRecord(session, parse.overflow);
      TraceLine(session, "Maximum number of slaves exceeded", 51, 5);
      return {};
    case MultiPairParseEnd::kInvalidLine: {
      InvalidLine(session, RowOf(parse.invalidField));
      const std::string problem = path + ": invalid " + record + ": line " +
                                  std::to_string(LineOf(session, parse.invalidField)) + ", " +
                                  FieldName(parse.invalidField) + ", is not valid";
      TellMultiPairProblem(session, problem, MultiPairNotice::kTold);
      return StatusOf(session, Outcome::kStoreInvalidFile, LINK_ABORTED, 0, problem);
    }
    case MultiPairParseEnd::kReadError: {
      const std::string problem = "cannot read " + path + ": " + readReason;
      TellMultiPairProblem(session, problem, MultiPairNotice::kTold);
      TraceLine(session, "Error reading MultiPair.ini", LINK_ABORTED, 5);
      return StatusOf(session, Outcome::kStoreCannotRead, LINK_ABORTED, 0, problem);
    }
  }
  return StatusOf(session, Outcome::kStoreInvalidFile, LINK_ABORTED);
}

// The records of the list in the file's own format, for the operator to save when the file
// cannot be written. A record the writer refuses is shown with its control characters visible.
std::string RecordsText(const AdapterSession& session, const MultiPairLabels& labels) {
  std::string text;
  if (ComposeMultiPairText(session.multiPair, labels, &text)) return text;
  auto label = [](const std::vector<std::string>& all, int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < all.size()
               ? all[static_cast<std::size_t>(index)]
               : std::string("?");
  };
  const int count = session.multiPair.count < 0               ? 0
                    : session.multiPair.count > MULTIPAIR_MAX ? MULTIPAIR_MAX
                                                              : session.multiPair.count;
  for (int i = 0; i < count; ++i) {
    const MultiPairEntry& entry = session.multiPair.entries[i];
    text += VisibleText({entry.name, strnlen(entry.name, sizeof entry.name)}) + "\r\n";
    text += VisibleText({entry.address, strnlen(entry.address, sizeof entry.address)}) + "\r\n";
    text += label(labels.baud, entry.baud) + "\r\n";
    text += label(labels.parity, entry.parity) + "\r\n";
    text += label(labels.stopBits, entry.stopBits) + "\r\n";
  }
  return text;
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

OperationStatus ReadMultiPairList(AdapterSession& session) {
  session.multiPair.count = 0;
  TraceLine(session, "Opening MultiPair.ini", 0, 0);

  std::string path;
  if (MultiPairFilePath(&path) != LINK_OK) {
    const std::string problem = std::string("cannot read ") + kMultiPairFileName +
                                ": the documents folder is not available";
    TellMultiPairProblem(session, problem, MultiPairNotice::kErrorMessage);
    return StatusOf(session, Outcome::kStoreNoFolder, STORE_NO_FOLDER, 0, problem);
  }
  std::string text;
  std::string reason;
  const tarnwick::FileReadResult read =
      tarnwick::ReadFileShared(path, kMultiPairReadMax, WaitForLock(session), &text, &reason);
  if (read == tarnwick::FileReadResult::kCannotOpen) {
    // The list was not read, also when the operator ended the wait for the lock.
    const std::string problem = "cannot read " + path + ": " + reason;
    if (session.Aborted()) {  // ended while waiting for the lock
      return StatusOf(session, Outcome::kStoreCannotRead, LINK_ABORTED, 0, problem);
    }
    TellMultiPairProblem(session, problem, MultiPairNotice::kErrorMessage);
    TraceLine(session, "Error opening MultiPair.ini", LINK_ABORTED, 5);
    return StatusOf(session, Outcome::kStoreCannotRead, LINK_ABORTED, 0, problem);
  }

  const MultiPairParse parse =
      ParseMultiPairText(text, MultiPairLabelsOfSettings(), &session.multiPair,
                         read == tarnwick::FileReadResult::kReadError);
  OperationStatus result = ReportParse(session, parse, path, reason);

  TraceLine(session, "Closing MultiPair.ini", 0, 0);
  return result;
}

OperationStatus WriteMultiPairList(AdapterSession& session) {
  const MultiPairLabels labels = MultiPairLabelsOfSettings();
  // The slaves are programmed by now: what cannot be written is handed to the operator, the
  // records with the problem, in one text.
  auto lost = [&](const std::string& problem, MultiPairNotice notice) {
    const std::string text = problem +
                             "\nThe records that were to be written follow; save them as " +
                             kMultiPairFileName + ":\n" + RecordsText(session, labels);
    TellMultiPairProblem(session, text, notice);
    return text;
  };
  std::string path;
  if (MultiPairFilePath(&path) != LINK_OK) {
    const std::string problem = std::string("cannot write ") + kMultiPairFileName +
                                ": the documents folder is not available";
    lost(problem, MultiPairNotice::kErrorMessage);
    return StatusOf(session, Outcome::kStoreNoFolder, STORE_NO_FOLDER, 0, problem);
  }
  std::string contents;
  std::string reason = "a record holds a control character or a value with no label";
  if (!ComposeMultiPairText(session.multiPair, labels, &contents) ||
      !tarnwick::ReplaceFile(path, contents, WaitForLock(session), &reason)) {
    if (session.Aborted()) reason = "ended while waiting for another program's lock";
    const std::string problem = "cannot write " + path + ": " + reason;
    // Ended while waiting for the lock: the operator aborted the operation, nothing else failed;
    // the records are told all the same, with no message to acknowledge.
    if (session.Aborted()) {
      OperationStatus aborted = StatusOf(session, LINK_ABORTED);
      aborted.unwritten = lost(problem, MultiPairNotice::kTold);
      return aborted;
    }
    lost(problem, MultiPairNotice::kErrorMessage);
    return StatusOf(session, Outcome::kStoreCannotWrite, LINK_ABORTED, 0, problem);
  }
  return {};
}

std::string TellUnwrittenRecords(AdapterSession& session) {
  if (session.multiPair.count <= 0) return "";
  const std::string text =
      std::string("the multipairing ended before writing ") + kMultiPairFileName +
      ", which was left as it was.\nThe records of the slaves programmed follow; add them to " +
      kMultiPairFileName + " to connect to them:\n" +
      RecordsText(session, MultiPairLabelsOfSettings());
  TellMultiPairProblem(session, text, MultiPairNotice::kTold);
  return text;
}

void ChooseMultiPairEntry(AdapterSettings& settings, const MultiPairEntry& entry) {
  ChooseSettingText(settings, ROW_D, entry.address);
  ChooseSettingValue(settings, ROW_L, entry.baud);
  ChooseSettingValue(settings, ROW_M, entry.parity);
  ChooseSettingValue(settings, ROW_K, entry.stopBits);
}
