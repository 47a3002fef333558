// SPDX-License-Identifier: MIT
#include "outcome_texts.h"

namespace {

// How the dialog words an outcome.
enum class DialogWords { kDone, kAborted, kFailed };

struct OutcomeRow {
  Outcome outcome;
  ExitStatus exitStatus;
  DialogWords dialog;
};

constexpr OutcomeRow kOutcomes[] = {
    {Outcome::kOk, EXIT_STATUS_SUCCESS, DialogWords::kDone},
    {Outcome::kNoAdapter, EXIT_STATUS_NO_ADAPTER, DialogWords::kFailed},
    {Outcome::kFailed, EXIT_STATUS_ADAPTER_FAILED, DialogWords::kFailed},
    {Outcome::kDeviceGone, EXIT_STATUS_DEVICE_GONE, DialogWords::kFailed},
    {Outcome::kAborted, EXIT_STATUS_CANCELLED, DialogWords::kAborted},
    {Outcome::kStoreNoFolder, EXIT_STATUS_MULTIPAIR_FILE, DialogWords::kFailed},
    // A MultiPair.ini that cannot be read or written, or holds a record that is no record,
    // stops the procedure before or after its adapters: the dialog says it was aborted (its
    // box's detail says why). A missing documents folder is told as the operation's failure.
    {Outcome::kStoreCannotRead, EXIT_STATUS_MULTIPAIR_FILE, DialogWords::kAborted},
    {Outcome::kStoreCannotWrite, EXIT_STATUS_MULTIPAIR_FILE, DialogWords::kAborted},
    {Outcome::kStoreInvalidFile, EXIT_STATUS_MULTIPAIR_FILE, DialogWords::kAborted},
    {Outcome::kRejectedInput, EXIT_STATUS_CONNECT_NAME, DialogWords::kFailed},
    {Outcome::kNotVerified, EXIT_STATUS_NOT_VERIFIED, DialogWords::kFailed},
};

struct MeaningRow {
  ExitStatus status;
  const char* meaning;
};

constexpr MeaningRow kMeanings[] = {
    {EXIT_STATUS_SUCCESS, "success"},
    {EXIT_STATUS_USAGE, "usage text printed"},
    {EXIT_STATUS_INVALID_OPTION, "invalid option"},
    {EXIT_STATUS_ADAPTER_FAILED, "the adapter did not take a command"},
    {EXIT_STATUS_NO_ADAPTER, "no adapter found"},
    {EXIT_STATUS_PORT_NOT_OPENED, "the port could not be opened"},
    {EXIT_STATUS_DEVICE_GONE, "the device has gone"},
    {EXIT_STATUS_MULTIPAIR_FILE, "MultiPair.ini could not be read or written"},
    {EXIT_STATUS_CONNECT_NAME, "no adapter name, or the name is not in MultiPair.ini"},
    {EXIT_STATUS_CANCELLED, "cancelled at a prompt"},
    {EXIT_STATUS_OUTPUT_LOST, "the output was lost"},
    {EXIT_STATUS_NOT_VERIFIED, "programmed but not verified"},
};

const OutcomeRow& RowOf(Outcome outcome) {
  for (const OutcomeRow& row : kOutcomes) {
    if (row.outcome == outcome) return row;
  }
  return kOutcomes[2];  // kFailed: an outcome without a row is a failure
}

}  // namespace

int ExitStatusOf(Outcome outcome) { return RowOf(outcome).exitStatus; }

const char* ExitStatusMeaning(int status) {
  for (const MeaningRow& row : kMeanings) {
    if (row.status == status) return row.meaning;
  }
  return "unknown";
}

const char* DialogResultText(Outcome outcome, const char* done, const char* failed) {
  switch (RowOf(outcome).dialog) {
    case DialogWords::kDone: return done;
    case DialogWords::kAborted: return kAbortedText;
    case DialogWords::kFailed: break;
  }
  return failed;
}
