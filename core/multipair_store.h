// SPDX-License-Identifier: MIT
// multipair_store.h - MultiPairList and the file MultiPair.ini that records it.
//
// Multipairing records every slave it programs (name, Bluetooth address, serial
// characteristics) in its session's MultiPairList and at its end writes the list to MultiPair.ini
// in the user's documents folder (documents_folder.h); the connect commands read it back.
//
// The file: five lines per slave, CR LF line ends, nothing else: the name, the address, and
// the labels of rows L, M and K of the settings table ("115200", "NONE", "One"). The reader
// accepts LF-only line ends and labels in any letter case.
//
// The text of the file is multipair_codec.h's. The writer never loses the old file: it
// replaces it atomically (file_store.h: a temporary file in the same folder, flushed to disk
// and renamed over MultiPair.ini); any failure leaves the old file untouched. The reader holds
// a shared lock and the writer an exclusive one while they use the file.
#pragma once

#include <cstdint>
#include <string>

#include "adapter_settings.h"
#include "documents_folder.h"
#include "operation_status.h"

inline constexpr int MULTIPAIR_MAX = 50;
inline constexpr int kMultiPairNameField = 17;     // up to 16 characters and a NUL
inline constexpr int kMultiPairAddressField = 16;  // up to 15 characters and a NUL
inline constexpr const char* kMultiPairFileName = "MultiPair.ini";

struct MultiPairEntry {
  char name[kMultiPairNameField];
  char address[kMultiPairAddressField];
  int32_t baud;      // index into row L's values
  int32_t parity;    // index into row M's values
  int32_t stopBits;  // index into row K's values
};

// The slaves of a session (adapter_session.h); a new list is empty.
struct MultiPairList {
  int32_t count = 0;  // valid entries, 0 to MULTIPAIR_MAX
  MultiPairEntry entries[MULTIPAIR_MAX] = {};
};

class AdapterSession;

// Replaces the list with the records of MultiPair.ini. Ok when the file was read to its end
// (an incomplete last record is dropped) or to the 50th record; kStoreNoFolder
// (STORE_NO_FOLDER) when the documents folder is not available; kStoreCannotRead (LINK_ABORTED)
// when the file cannot be opened or read, also when the operator aborted the wait for another
// program's lock; kStoreInvalidFile (LINK_ABORTED) when a record is invalid (a label line names
// no value of its row, a line is longer than its field, a name holds a control character, an
// address is not 12 hexadecimal digits). The operator is told the path and the reason of every
// failure, of an invalid record and of a record cut short (ShowMultiPairProblem), followed by
// "Error opening MultiPair.ini" when the folder or the file cannot be opened (kErrorMessage);
// a failure's status holds the same text as its detail, and so does the Ok status of a file
// whose last record was cut short (the detail of every other Ok status is empty).
OperationStatus ReadMultiPairList(AdapterSession& session);

// Writes the list to MultiPair.ini. Ok; kStoreNoFolder (STORE_NO_FOLDER) when the documents
// folder is not available; kStoreCannotWrite (LINK_ABORTED) when the file cannot be written (the
// old file stays as it was; a MultiPair.ini that is a symbolic link to anything but the user's
// own regular file inside the home folder is not written: file_store.h); kAborted when the
// operator ended the wait for another program's lock (the records told are then the status's
// unwritten member as well). On a failure the operator is told the
// path, the reason and the records that were to be written, in the file's own format, in one
// text (ShowMultiPairProblem), followed by "Error opening MultiPair.ini" unless the operator
// ended the wait (kErrorMessage); a store failure's status holds the path and the reason as its
// detail; nothing is traced.
OperationStatus WriteMultiPairList(AdapterSession& session);

// When multipairing ends before it writes the list (a cancel, an adapter not found): the
// records of the slaves it programmed are told to the operator, in the file's own format
// (ShowMultiPairProblem, kTold), so that what the operator chose and the adapters now hold is not
// lost; MultiPair.ini stays as it was (it may hold another master's slaves). Nothing for an
// empty list. Returns the text told ("" for none), for the status's unwritten member.
std::string TellUnwrittenRecords(AdapterSession& session);

// Chooses the entry's adapter for a connect: its address into row D's command buffer, its
// baud rate, parity and stop bits as the values of rows L, M and K; all four rows chosen.
void ChooseMultiPairEntry(AdapterSettings& settings, const MultiPairEntry& entry);

// The value labels of rows L, M and K, for the codec (multipair_codec.h).
struct MultiPairLabels;
MultiPairLabels MultiPairLabelsOfSettings();

// The full path of MultiPair.ini in the documents folder: LINK_OK or STORE_NO_FOLDER.
int32_t MultiPairFilePath(std::string* path);
