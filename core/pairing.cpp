// SPDX-License-Identifier: MIT
#include "pairing.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "ascii_case.h"
#include "command_exchange.h"
#include "control_characters.h"
#include "link_establishment.h"
#include "link_state.h"
#include "operator_prompts.h"
#include "programming.h"
#include "seralto.h"
#include "status_codes.h"
#include "trace.h"

const char kAdapter1In[] =
    "* 1. Slide the switch on Wireless Adapter1 towards the connector.\n"
    "* 2. Apply power to wireless Adapter1.\n"
    "* 3. Plug Adapter1 into serial port.\n";
const char kSwapToAdapter2[] =
    "* 1. Remove Adapter1 from serial port.\n"
    "* 2. Remove power from wireless Adapter1.\n"
    "* 3. Slide the switch on wireless Adapter2 towards the connector.\n"
    "* 4. Apply power to Adapter2.\n"
    "* 5. Plug Adapter2 into serial port.\n";
const char kAdapter1NotRemoved[] = "* Adapter1 was not removed!!\n\n";
const char kSwapBackToAdapter1[] =
    "* 1. Remove Wireless Adapter2 from serial port.\n"
    "* 2. Remove power from Wireless Adapter2.\n"
    "* 3. Apply power to Wireless Adapter1.\n"
    "* 4. Plug Wireless Adapter1 into serial port.\n";
const char kNotAdapter1[] = "* This is not adapter1!!\n\n";

// Delegates to the text overload, so the address is taken from the last reply the session
// received.
int ExtractHexAddress(AdapterSession& session, char* target) {
  return ExtractHexAddress(session.link.reply, target);
}

int ExtractHexAddress(const char* reply, char* target) {
  int digits = 0;
  int kept = 0;
  for (const char* p = reply; *p != '\0'; ++p) {
    if (std::isxdigit(static_cast<unsigned char>(*p)) == 0) continue;
    ++digits;
    // Up to kAddressField - 1 (15) digits are kept so target[15] stays free for the NUL, but
    // counting goes on. For example, a reply "0012:AB" gives "0012AB" and returns 6.
    if (kept < kAddressField - 1) target[kept++] = *p;
  }
  target[kept] = '\0';
  return digits;
}

int32_t ReadAdapterAddress(AdapterSession& session, char* target) {
  // Cleared first, so a failed query leaves an empty address rather than one from an earlier
  // adapter.
  target[0] = '\0';
  int32_t status = DeviceCommand(session, ROW_B);
  if (status != LINK_OK) return status;
  // Only an exact 12-digit count passes. A reply with 11 or 13 digits fails, even though 13 digits
  // still fit in target.
  if (ExtractHexAddress(session, target) != kAddressDigits) {
    TraceOut(session, "Invalid: ", session.settings[ROW_B].label,
             VisibleText(session.link.reply).c_str(), "", LINK_FAILED, 0);
    // The query itself succeeded, so the status depends on whether the operator aborted while it
    // ran.
    return session.Aborted() ? LINK_ABORTED : LINK_FAILED;
  }
  return LINK_OK;
}

int32_t ReadAdapterPin(AdapterSession& session) {
  int32_t status = DeviceCommand(session, ROW_P);
  if (status != LINK_OK) return status;
  // The length is that of the whole reply text, not only its digits. A 12-character reply fails.
  if (std::strlen(session.link.reply) > static_cast<std::size_t>(kPinReplyMax)) {
    TraceOut(session, "Invalid: ", session.settings[ROW_P].label,
             VisibleText(session.link.reply).c_str(), "", LINK_FAILED, 0);
    return session.Aborted() ? LINK_ABORTED : LINK_FAILED;
  }
  // PairAdapters calls this only while row P is unchosen, so a PIN the caller chose is never
  // replaced.
  ChooseSettingText(session.settings, ROW_P, session.link.reply);
  return LINK_OK;
}

bool SameAddress(const char* a, const char* b) { return tarnwick::CompareIgnoringCase(a, b) == 0; }

int32_t SameAdapterRounds::Found(AdapterSession& session, const char* address) {
  // A repeat of the previous address adds one; a new address, or the first round after Reset,
  // starts at 1. For example, addresses A, A, B give rounds 1, 2, 1.
  rounds_ = rounds_ > 0 && SameAddress(address, last_) ? rounds_ + 1 : 1;
  // snprintf keeps at most 15 characters of the address and always terminates last_.
  std::snprintf(last_, sizeof last_, "%s", address);
  if (session.Prompts().AskAgainAboutSameAdapter(rounds_)) return LINK_OK;
  session.link.abortRequested = 1;  // ends as a Cancel does, whatever the prompts did
  return LINK_ABORTED;
}

namespace {

// Finds the adapter now on the port and reads its address; which names it in the traces.
int32_t ConnectAndReadAddress(AdapterSession& session, const char* which, char* address) {
  TraceOut(session, "Connecting to Wireless ", which, "", "", 0, 0);
  int32_t status = ConnectToAdapter(session);
  if (status != LINK_OK) {
    TraceOut(session, "Error connecting to Wireless ", which, "", "", status, 0);
    // A connection error becomes LINK_ABORTED when the operator has aborted; otherwise the
    // connection status is passed on unchanged.
    return session.Aborted() ? LINK_ABORTED : status;
  }
  TraceOut(session, "Retrieving Bluetooth address of Wireless ", which, "", "", 0, 0);
  return ReadAdapterAddress(session, address);
}

}  // namespace

OperationStatus PairAdapters(AdapterSession& session) {
  // addr3 holds whichever adapter answers after the swap back; it must match addr1 before Adapter1
  // is programmed.
  char addr1[kAddressField] = "";
  char addr2[kAddressField] = "";
  char addr3[kAddressField] = "";

  MonitorTraffic(session);
  int32_t status = AskInstruction(session, kAdapter1In, kPairingStars);
  if (status != LINK_OK) return StatusOf(session, status);
  // Adapter1 is connected directly rather than through ConnectAndReadAddress because its traces
  // read differently.
  status = ConnectToAdapter(session);
  if (status != LINK_OK) return StatusOf(session, status);

  TraceLine(session, "Retrieving Bluetooth address from Wireless Adapter1", 0, 0);
  status = ReadAdapterAddress(session, addr1);
  if (status != LINK_OK) return StatusOf(session, status);
  TraceOut(session, "Address from Wireless Adapter1:", addr1, "", "", 0, 0);

  // Adapter1's PIN and characteristics, for every one the caller has not chosen.
  if (!IsSettingChosen(session.settings, ROW_P)) {
    status = ReadAdapterPin(session);
    if (status != LINK_OK) return StatusOf(session, status);
  }
  // The characteristics the connection found on Adapter1 become chosen settings, so ProgramDevice
  // gives Adapter2 the same baud rate, parity and stop bits.
  if (!IsSettingChosen(session.settings, ROW_L))
    ChooseSettingValue(session.settings, ROW_L, session.link.baudIndex);
  if (!IsSettingChosen(session.settings, ROW_M))
    ChooseSettingValue(session.settings, ROW_M, session.link.parityIndex);
  if (!IsSettingChosen(session.settings, ROW_K))
    ChooseSettingValue(session.settings, ROW_K, session.link.stopBitsIndex);

  // Adapter2 becomes a slave that knows Adapter1; its automatic connection stays as it is.
  ChooseSettingValue(session.settings, ROW_R, 1);
  // With row O unchosen, ProgramDevice sends no automatic-connection command to Adapter2.
  ClearSettingChosen(session.settings, ROW_O);
  ChooseSettingText(session.settings, ROW_D, addr1);

  status = AskAdapterSwap(session, kSwapToAdapter2, kPairingStars);
  if (status != LINK_OK) return StatusOf(session, status);
  SameAdapterRounds stayed;
  for (;;) {
    status = ConnectAndReadAddress(session, "Adapter2", addr2);
    if (status != LINK_OK) return StatusOf(session, status);
    // Any address other than Adapter1's counts as Adapter2.
    if (!SameAddress(addr2, addr1)) break;
    // The three steps are chained so that the first one not returning LINK_OK ends the procedure
    // with its status.
    status = stayed.Found(session, addr2);
    if (status == LINK_OK) status = AskInstruction(session, kAdapter1NotRemoved, kPairingStars);
    if (status == LINK_OK) status = AskAdapterSwap(session, kSwapToAdapter2, kPairingStars);
    if (status != LINK_OK) return StatusOf(session, status);
  }

  TraceLine(session, "Programming Second Adapter", 0, 0);
  // ProgramDevice connects again by itself, then sends every chosen row. This includes rows L, M
  // and K, and the PC port follows those changes.
  OperationStatus programmed = ProgramDevice(session).status;
  if (!programmed.Ok()) return programmed;
  TraceOut(session, "Address from Wireless Adapter2:", addr2, "", "", 0, 0);

  status = AskAdapterSwap(session, kSwapBackToAdapter1, kSwapBackStars);
  if (status != LINK_OK) return StatusOf(session, status);
  // Without the reset, rounds counted while Adapter1 stayed on the port would carry into this
  // loop.
  stayed.Reset();
  for (;;) {
    status = ConnectAndReadAddress(session, "Adapter1", addr3);
    if (status != LINK_OK) return StatusOf(session, status);
    // Unlike the first loop, only Adapter1's own address passes here, so a third adapter is also
    // refused.
    if (SameAddress(addr3, addr1)) break;
    status = stayed.Found(session, addr3);
    if (status == LINK_OK) status = AskInstruction(session, kNotAdapter1, kPairingStars);
    if (status == LINK_OK) status = AskAdapterSwap(session, kSwapBackToAdapter1, kSwapBackStars);
    if (status != LINK_OK) return StatusOf(session, status);
  }

  // Adapter1 becomes the master that connects to Adapter2 by itself.
  ChooseSettingValue(session.settings, ROW_O, 0);
  // Role 0 is the role for which ProgramRows lets row O be sent, since it checks that the role
  // reply starts with '0'.
  ChooseSettingValue(session.settings, ROW_R, 0);
  ChooseSettingText(session.settings, ROW_D, addr2);
  TraceLine(session, "Programming Wireless Adapter2 address into  Adapter1", 0, 0);
  // Rows L, M and K are still chosen from the first programming, so Adapter1 is sent them as well.
  return ProgramDevice(session).status;
}
