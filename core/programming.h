// SPDX-License-Identifier: MIT
// programming.h - ProgramDevice, writing the chosen settings into the adapter.
//
// One AT command per row that is both chosen and writable, in table order. A stop-bit, baud
// or parity command is followed at once by the same change of the PC port, so the dialogue
// goes on at the adapter's new characteristics. Auto connection (row O) is only sent to a
// master: the adapter's role is asked first.
#pragma once

#include "adapter_session.h"
#include "operation_result.h"

// The status, the rows sent and left out (the read-back's input), and where the adapter was
// found. The status: Ok; kNoAdapter with PROGRAM_NO_LINK (1) when the link could not be established
// (whatever ConnectToAdapter returned: kAborted after an abort, kDeviceGone when the device went);
// the status of the failed command or role query; or kFailed with the library's error number as its
// code and OS error when the PC port could not follow a change of characteristics.
OperationResult ProgramDevice(AdapterSession& session);
