// SPDX-License-Identifier: MIT
// remote_link.h - telling a multipaired master to connect to a slave, and releasing it.
//
// ConnectRemote programs the master with the slave's address (row D) and whatever serial
// characteristics are chosen (rows K, L, M; the PC port follows), orders the connection
// ("ATA") and waits for "CONNECT". DisconnectRemote sets the PC port to the master's
// data-mode characteristics (rows L, M, K when chosen, else 19200 baud, no parity, one stop
// bit), escapes to command mode, orders the disconnection ("ATH") and waits for
// "DISCONNECT"; when that does not come it runs the extensive escape detection sequence.
//
// "DISCONNECT" is the one confirmation that the link is down, wherever it comes: in place of
// ATH's "OK" (a firmware that does not acknowledge a bare H, whatever firmware interface the
// run assumed), after it, or late, while the extensive sequence is already looking for the
// master. The master is never asked to disconnect again once it has reported.
//
// The connect and disconnect operations take their slave from MultiPair.ini first
// (listed_slave.h) and then call these.
//
// Index
//   ConnectRemote(session)               Ok on "CONNECT"
//   DisconnectRemote(session)            Ok on "DISCONNECT"
//   ExtensiveEscapeDetection(session)    "AT", or the escape, then ATH at each of 54 combinations
#pragma once

#include <cstdint>

#include "adapter_session.h"
#include "operation_status.h"

// Ok when the master reported "CONNECT"; kRejectedInput (TRACE_REJECTED_INPUT) when row D is
// not chosen ("Must enter remote address"); ProgramDevice's status; SendCommand's status;
// LINK_FAILED when "CONNECT" did not arrive within its limit; LINK_ABORTED when the operator
// aborted.
OperationStatus ConnectRemote(AdapterSession& session);

// Ok when the master reported "DISCONNECT"; LINK_FAILED when the PC port refuses the
// data-mode characteristics; Escape's or SendCommand's status; otherwise the status of the
// extensive escape detection sequence.
OperationStatus DisconnectRemote(AdapterSession& session);

// Steps the PC port through the 54 combinations (stop bits outermost, then parity, then baud
// rate, each in its settings row's order). At each it asks whether the adapter answers "AT"
// (a master already in command mode); when it does not, it makes one escape attempt. Once the
// adapter is in command mode it sends the disconnect command and waits for "DISCONNECT".
// Every byte received meanwhile is watched for "DISCONNECT", which ends the sequence with
// LINK_OK at once, at whatever step it arrives (the PC port and LinkState are left at the
// combination of the moment). LINK_FAILED after the last combination; LINK_ABORTED as soon as
// the operator aborts. A combination the PC port refuses is traced at level 5 and skipped.
// Not seen: a report that arrives while the PC port runs at other characteristics than the
// master's (it arrives garbled), or within the line settle before a command, whose answer
// the command exchange throws away unread.
int32_t ExtensiveEscapeDetection(AdapterSession& session);
