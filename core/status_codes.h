// SPDX-License-Identifier: MIT
// status_codes.h - the status codes of the core's operations, and the trace codes.
//
// The codes are what the traces print and the callers compare; how an operation ended is the
// OperationStatus that carries its code (operation_status.h).
#pragma once

#include <cstdint>

inline constexpr int32_t LINK_OK = 0;            // success
inline constexpr int32_t LINK_NO_ADAPTER = 2;    // no characteristics at which the adapter answers
inline constexpr int32_t LINK_FAILED = 0x30000;  // echo, OK, reply or retries failed
inline constexpr int32_t STORE_NO_FOLDER = 0x40000;  // the documents folder cannot be determined
inline constexpr int32_t LINK_ABORTED = INT32_MIN;   // 0x80000000: the operator aborted

// ProgramDevice's status when it found no link to the adapter, whatever ConnectToAdapter said
// (an abort included); its outcome is told with it (operation_status.h).
inline constexpr int32_t PROGRAM_NO_LINK = 1;

// A prompt that nobody can answer any more: the operator's input has ended (the console's
// standard input at its end). The procedure ends as at a Cancel (OutcomeOfCode: kAborted), but
// nobody cancelled, so the abort flag is not raised and the step that asked tells what that
// means for it.
inline constexpr int32_t PROMPT_UNANSWERED = 0x50000;
// ConnectToAdapter: no adapter answered at any characteristics, and the recovery advice that
// offers the reset could not be answered (PROMPT_UNANSWERED): no adapter found, not a cancel.
inline constexpr int32_t LINK_NO_ADAPTER_UNANSWERED = 0x60000;

// Trace codes besides the statuses.
inline constexpr int32_t TRACE_PORT_ERROR = 0x10000;  // plus the library's error number
inline constexpr int32_t TRACE_REJECTED_INPUT = 0x20000;

// The trace code of a port error: TRACE_PORT_ERROR plus the library's error number (or plus a
// status the port step returned). Added as 32-bit unsigned numbers, so no value overflows.
constexpr int32_t PortErrorCode(int32_t error) {
  return static_cast<int32_t>(static_cast<uint32_t>(TRACE_PORT_ERROR) +
                              static_cast<uint32_t>(error));
}
