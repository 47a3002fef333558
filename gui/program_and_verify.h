// SPDX-License-Identifier: MIT
// program_and_verify.h - the call of Program from File: ProgramDevice, then the read-back of
// what it sent, told in the status window.
//
// Principles of operation
//   The programming is the core's (ProgramDevice, programming.h), as the Program Adapter
//   button runs it. After it the status window names each chosen row that the adapter's
//   firmware does not take, which was therefore not sent (LeftOutLines). When the programming
//   succeeded and verify is asked, the read-back runs on the same open port
//   (VerifyProgramming, read_back.h) and the status window lists every row read back
//   (ReadBackRowLine), then the summary when there is one (ReadBackSummary). These lines are
//   the core's trace at level 0, so an abort silences them as it silences every line.
//
//   The result is the programming's, with the read-back's status when it ran: Ok when every
//   row reads back as sent, kNotVerified with the rows that differ as the status's detail, one
//   per line (DifferingReadBackLines), which the result box shows; kAborted after an abort
//   (also during the read-back); kDeviceGone when the device went.
//
// Index
//   ProgramAndVerify(session, verify)
#pragma once

#include "adapter_session.h"
#include "operation_result.h"

OperationResult ProgramAndVerify(AdapterSession& session, bool verify);
