// SPDX-License-Identifier: MIT
// pairing.h - PairAdapters, turning two adapters into a fixed master-slave pair.
//
// The operator plugs Adapter1 in; its address, and its PIN and serial characteristics where
// the caller chose none, are read. Adapter2 takes its place and is programmed as slave with
// Adapter1's address; Adapter1 comes back and is programmed as master with Adapter2's address
// and automatic connection on. Each swap is checked by comparing Bluetooth addresses, and the
// operator is asked again until the right adapter answers (or the prompts give up on an
// adapter that stays on the port, AskAgainAboutSameAdapter).
//
// Index
//   ExtractHexAddress(session, target)        the hexadecimal digits of session.link.reply
//   ReadAdapterAddress(session, target) the local address query, exactly 12 digits
//   ReadAdapterPin(session)             the PIN query into pinCommand (row P chosen)
//   SameAddress(a, b)                equal without regard to letter case
//   SameAdapterRounds                   counts the rounds that find the same wrong adapter
//   PairAdapters(session)               the procedure
#pragma once

#include <cstdint>

#include "adapter_session.h"
#include "operation_status.h"

inline constexpr int kAddressField = 16;   // an address text field: 15 digits and a NUL
inline constexpr int kAddressDigits = 12;  // a Bluetooth address
inline constexpr int kPinReplyMax = 11;    // longest PIN reply taken into pinCommand

// The instruction texts of the pairing procedure and the lengths of their console frames.
extern const char kAdapter1In[];
extern const char kSwapToAdapter2[];
extern const char kAdapter1NotRemoved[];
extern const char kSwapBackToAdapter1[];
extern const char kNotAdapter1[];
inline constexpr int kPairingStars = 67;
inline constexpr int kSwapBackStars = 49;

// Copies the hexadecimal digits of session.link.reply, in order and in their letter case, into
// target (kAddressField bytes), dropping every other character; at most 15 digits are kept
// and target is always terminated. Returns the number of hexadecimal digits in the reply
// (also those beyond the 15 kept).
int ExtractHexAddress(AdapterSession& session, char* target);
// The same for the reply text given.
int ExtractHexAddress(const char* reply, char* target);

// Queries row B and extracts the address into target (kAddressField bytes). LINK_OK when the
// reply holds exactly 12 hexadecimal digits; otherwise traces "Invalid: " + row B's label +
// the reply and returns LINK_FAILED (LINK_ABORTED after an abort). A failed query returns
// its status.
int32_t ReadAdapterAddress(AdapterSession& session, char* target);

// Queries row P and writes the reply into pinCommand, marking row P chosen. A reply longer
// than 11 characters is not cut: it traces "Invalid: " + row P's label + the reply and
// returns LINK_FAILED (LINK_ABORTED after an abort). A failed query returns its status.
int32_t ReadAdapterPin(AdapterSession& session);

// Two addresses are the same adapter when they are equal without regard to letter case.
bool SameAddress(const char* a, const char* b);

// The rounds in a row that find the same adapter on the port where the operator was asked to
// put another one there; the prompts decide whether the operator is asked once more.
class SameAdapterRounds {
 public:
  // The adapter with address is on the port where another was wanted: LINK_OK to ask the
  // operator again, LINK_ABORTED when the prompts gave up (AskAgainAboutSameAdapter).
  int32_t Found(AdapterSession& session, const char* address);
  // The right adapter came: the next wrong one starts a new count.
  void Reset() { rounds_ = 0; }

 private:
  char last_[kAddressField] = "";
  int rounds_ = 0;
};

// Ok when both adapters were programmed; otherwise the status of the first step that failed
// (LINK_ABORTED for a cancelled instruction).
OperationStatus PairAdapters(AdapterSession& session);
