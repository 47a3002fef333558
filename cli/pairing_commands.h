// SPDX-License-Identifier: MIT
// pairing_commands.h - the commands on several adapters: pair, multipair, connect, disconnect.
//
// Each runs its row of the operations table (adapter_operations.h) on the open port and prints
// its result line ("Devices Paired", "Devices Multipaired", "Device Connected", "Device
// Disconnected") when the operation succeeds; otherwise the core has traced the failure and
// nothing more is printed. The operation's status gives the console's exit status
// (exit_status.h).
//
// The console names the slave of connect and disconnect on its command line
// (AdapterSession::namedSlave, listed_slave.h): connect with a remote address given by -d
// connects at once (the name, if any, is ignored and MultiPair.ini is not read); otherwise it
// reads MultiPair.ini (the reader's status when that fails), then needs a name: none prints
// "Must enter device name to connect to", a name not in the list prints "Adapter not found: " +
// the name (the console's operator prompts, console_prompts.h), both ending with
// kRejectedInput; a listed name (letter case does not matter, the first match wins) supplies
// the address and the serial characteristics of the connection. Disconnect takes its data-mode
// characteristics from the options.
#pragma once

#include "adapter_session.h"
#include "operation_result.h"

// Runs word (compared without regard to letter case) with its argument (may be nullptr) on
// the session's open port within a console session (keys from standard input, the console's
// operator prompts, Ctrl-C as abort), prints its result line when it succeeds and fills
// *result; false when word names none of the four.
bool RunPairingCommand(const char* word, const char* argument, AdapterSession& session,
                       OperationResult* result);

// The same with the session's operator prompts as they are (tests script them).
bool RunPairingOperation(const char* word, const char* argument, AdapterSession& session,
                         OperationResult* result);

// Whether word names one of the four.
bool IsPairingCommand(const char* word);
