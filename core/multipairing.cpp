// SPDX-License-Identifier: MIT
#include "multipairing.h"

#include <cstring>
#include <string>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "command_exchange.h"
#include "link_establishment.h"
#include "link_state.h"
#include "multipair_store.h"
#include "operator_prompts.h"
#include "pairing.h"
#include "programming.h"
#include "seralto.h"
#include "status_codes.h"
#include "trace.h"

const char kMasterIn[] =
    "* 1. Slide the switch on Master Adapter towards the connector.\n"
    "* 2. Apply power to wireless Master Adapter.\n"
    "* 3. Plug Master into serial port.\n";
const char kNextSlaveIn[] =
    "* 1. Remove wireless adapter from serial port and remove power.\n"
    "* 2. Slide the switch on next wireless adapter towards the connector.\n"
    "* 3. Apply power to adapter.\n"
    "* 5. Plug into serial port.\n";
const char kAlreadyProgrammed[] = "* Adapter already programed!!\n\n";

namespace {

// The remote address of master and slaves: no fixed partner.
constexpr char kZeroAddress[] = "000000000000";

// Asks for one of the row's values and chooses it; the index, or LINK_ABORTED for a cancel
// (or an answer that names no value of the row).
int32_t SelectValue(AdapterSession& session, int row, const char* prompt) {
  const int32_t index = AskValue(session, row, prompt);
  if (index < 0 || index >= session.settings[row].valueCount) return LINK_ABORTED;
  ChooseSettingValue(session.settings, row, index);
  return index;
}

// True when address is the zero address, the master's own (the master left on the port) or
// that of a slave already recorded.
bool AlreadyRecorded(AdapterSession& session, const char* master, const char* address) {
  if (SameAddress(address, kZeroAddress) || SameAddress(address, master)) return true;
  for (int i = 0; i < session.multiPair.count; ++i) {
    if (SameAddress(address, session.multiPair.entries[i].address)) return true;
  }
  return false;
}

// One slave pass: LINK_OK when the pass ended (recorded or not; *again set when the adapter
// was already recorded and the pass starts over), otherwise the status that ends the
// procedure. stayed counts the passes in a row that found an adapter already recorded.
int32_t SlavePass(AdapterSession& session, const char* master, SameAdapterRounds& stayed,
                  bool* again) {
  *again = false;
  MultiPairEntry& entry = session.multiPair.entries[session.multiPair.count];
  entry = MultiPairEntry{};
  const std::string number = std::to_string(session.multiPair.count + 1);

  TraceOut(session, "Connecting to Slave Wireless Adapter", number.c_str(), "", "", 0, 0);
  int32_t status = ConnectToAdapter(session);
  if (status != LINK_OK) {
    TraceOut(session, "Error connecting to Slave Wireless Adapter", number.c_str(), "", "", status,
             0);
    return session.Aborted() ? LINK_ABORTED : status;
  }
  TraceOut(session, "Retrieving Bluetooth address of Wireless Adapter", number.c_str(), "", "", 0,
           0);
  status = ReadAdapterAddress(session, entry.address);
  if (status != LINK_OK) return status;
  if (AlreadyRecorded(session, master, entry.address)) {
    status = stayed.Found(session, entry.address);
    if (status == LINK_OK) status = AskInstruction(session, kAlreadyProgrammed, kMultipairStars);
    *again = status == LINK_OK;
    return status;
  }
  stayed.Reset();
  TraceOut(session, "Address from Wireless Adapter", number.c_str(), ":", entry.address, 0, 0);

  char name[kAdapterNameField] = "";
  status = AskAdapterName(session, name);
  if (status != LINK_OK) return status;
  name[kAdapterNameField - 1] = '\0';
  ChooseSettingText(session.settings, ROW_N, name);
  std::memcpy(entry.name, name, std::strlen(name) + 1);  // at most 16 characters and the NUL

  int32_t index = SelectValue(session, ROW_L, "Select Adapter Baudrate:");
  if (index < 0) return LINK_ABORTED;
  entry.baud = index;
  index = SelectValue(session, ROW_M, "Select Adapter Parity:");
  if (index < 0) return LINK_ABORTED;
  entry.parity = index;
  index = SelectValue(session, ROW_K, "Select Adapter Stopbit:");
  if (index < 0) return LINK_ABORTED;
  entry.stopBits = index;

  TraceOut(session, "Programming Slave Adapter", number.c_str(), "", "", 0, 0);
  // A slave whose programming fails is not recorded; its failure shows in the trace only.
  const OperationStatus programmed = ProgramDevice(session).status;
  if (programmed.Ok()) {
    ++session.multiPair.count;
  } else if (programmed.outcome == Outcome::kDeviceGone) {
    // The device has gone (a USB adapter pulled out): no further slave can be programmed, so
    // end here and leave MultiPair.ini as it was.
    return LINK_FAILED;
  }
  return LINK_OK;
}

// The slaves one after the other: LINK_OK when the operator said no more came (or the list is
// full), otherwise the status that ends the procedure.
int32_t SlaveSequence(AdapterSession& session, const char* master) {
  SameAdapterRounds stayed;
  for (;;) {
    int32_t status = AskAdapterSwap(session, kNextSlaveIn, kMultipairStars);
    if (status != LINK_OK) return status;
    bool again = false;
    status = SlavePass(session, master, stayed, &again);
    if (status != LINK_OK) return status;
    if (again) continue;

    // The list, and the two-digit slave number, end at MULTIPAIR_MAX slaves.
    if (session.multiPair.count >= MULTIPAIR_MAX) {
      TraceLine(session, "Maximum number of slaves exceeded", 0, 0);
      return LINK_OK;
    }
    status = AskMoreSlaves(session);
    if (status == 1) return LINK_OK;
    if (status != LINK_OK) return status;
  }
}

}  // namespace

OperationStatus MultipairAdapters(AdapterSession& session) {
  MonitorTraffic(session);
  session.multiPair.count = 0;

  int32_t status = AskInstruction(session, kMasterIn, kMultipairStars);
  if (status != LINK_OK) return StatusOf(session, status);
  status = ConnectToAdapter(session);
  if (status != LINK_OK) return StatusOf(session, status);

  // The master: no partner, no automatic connection, not discoverable, escape mode on.
  ChooseSettingText(session.settings, ROW_D, kZeroAddress);
  ChooseSettingValue(session.settings, ROW_O, 1);
  ChooseSettingValue(session.settings, ROW_R, 0);
  ChooseSettingValue(session.settings, ROW_H, 0);
  ChooseSettingValue(session.settings, ROW_X, 1);
  OperationStatus programmed = ProgramDevice(session).status;
  if (!programmed.Ok()) return programmed;
  if (!IsSettingChosen(session.settings, ROW_P)) {
    status = ReadAdapterPin(session);
    if (status != LINK_OK) return StatusOf(session, status);
  }
  // The master's own address: a master left on the port at the next instruction is then told
  // apart from a slave instead of being programmed as one.
  char master[kAddressField] = "";
  status = ReadAdapterAddress(session, master);
  if (status != LINK_OK) return StatusOf(session, status);

  // What every slave gets: slave role, no partner, not discoverable, escape mode off, and
  // automatic connection left as it is.
  ChooseSettingValue(session.settings, ROW_H, 0);
  ChooseSettingValue(session.settings, ROW_R, 1);
  ChooseSettingValue(session.settings, ROW_X, 0);
  ChooseSettingText(session.settings, ROW_D, kZeroAddress);
  ClearSettingChosen(session.settings, ROW_O);

  status = SlaveSequence(session, master);
  if (status != LINK_OK) {
    // The file stays as it was; the slaves programmed so far are told, not lost.
    const std::string unwritten = TellUnwrittenRecords(session);
    OperationStatus ended = StatusOf(session, status);
    ended.unwritten = unwritten;
    return ended;
  }
  return WriteMultiPairList(session);
}
