// SPDX-License-Identifier: MIT
// command_exchange.h - the AT dialogue with the adapter: the only code that writes to and
// reads from the port.
//
// The adapter in command mode echoes every character it receives, acknowledges a setting
// command with "OK\r\n" and answers a query with one reply line followed by "OK\r\n". Each
// operation takes the session of the adapter (its open port first of all) and returns
// LINK_OK, LINK_FAILED or LINK_ABORTED (status_codes.h). Every pause and poll step goes
// through the process clock.
//
// Index
//   WriteCommandEcho(session, command)
//       writes command character by character, checking each echo
//   CommandWaitOk(session, command)
//       command and its "OK\r\n": 3 attempts with a busy spinner
//   QueryReply(session, command)
//       query and its reply line into session.link.reply: 2 attempts (a line holding a NUL
//       byte is no reply: the attempt fails)
//   SendCommand(session, code)
//       "AT" + code + "\r" through CommandWaitOk, with trace lines
//   DeviceCommand(session, row)
//       the status query of one settings row: 5 attempts
//   AwaitAcknowledgement(session, report, &reported)
//       "OK\r\n", or the adapter's own report
//   SendCommandOrReport(session, code, report, &reported)
//       SendCommand, taking the report as an acknowledgement too (the disconnect command)
#pragma once

#include <cstddef>
#include <cstdint>

#include "adapter_session.h"

// The longest value code SendCommand can send: its command "AT" + code + "\r" and the
// terminator fit 30 characters.
inline constexpr std::size_t kSendCommandSize = 30;
inline constexpr std::size_t kSendCodeMax = kSendCommandSize - 4;

// The four characters of the busy spinner, in the order they are shown.
inline constexpr char kSpinner[] = "\\|/-";

int32_t WriteCommandEcho(AdapterSession& session, const char* command);
int32_t CommandWaitOk(AdapterSession& session, const char* command);
int32_t QueryReply(AdapterSession& session, const char* command);
int32_t SendCommand(AdapterSession& session, const char* code);
int32_t DeviceCommand(AdapterSession& session, int row);

// Some commands make the adapter report what they did ("ATH": "DISCONNECT" once the link is
// down), and some firmware sends that report without acknowledging the command first. For
// such a command the report is an acknowledgement too: the command did its work, so it is
// not sent again.

// Waits, after a command's echo, up to the command limit (about 2 s) for "OK\r\n" or for
// report, whichever comes first, reading nothing after it. LINK_OK when one came (*reported
// says whether it was the report), LINK_FAILED when neither did, LINK_ABORTED when the
// operator aborted. Without a report (nullptr) it is the wait of every other command: the
// library's PortWaitFor for "OK\r\n".
int32_t AwaitAcknowledgement(AdapterSession& session, const char* report, bool* reported);

// SendCommand(session, code), except that report, arriving while an acknowledgement is awaited,
// acknowledges the command too: *reported is then true, and no further attempt is made. The
// same trace lines, pauses and attempts as SendCommand otherwise; without a report (nullptr)
// it is SendCommand.
int32_t SendCommandOrReport(AdapterSession& session, const char* code, const char* report,
                            bool* reported);
