// SPDX-License-Identifier: MIT
#include "command_exchange.h"

#include <cstring>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "link_constants.h"
#include "link_state.h"
#include "poll_wait.h"
#include "seralto.h"
#include "status_codes.h"
#include "text_matcher.h"
#include "trace.h"

namespace {

constexpr int kEchoPolls = 25;          // poll steps for the echo of one character
constexpr int kReplyPolls = 20;         // poll steps for one character of a reply line
constexpr int64_t kLineSettleMs = 200;  // after the carriage return that ends a partial line
constexpr int64_t kRetryPauseMs = 150;  // between the attempts of CommandWaitOk
constexpr int64_t kSettleMs = 3000;     // after an acknowledged C, H, O, R or X command
constexpr int kOkLimitAfterCommandMs = 2000;
constexpr int kOkLimitAfterReplyMs = 5000;
// The command limit in poll steps, for a wait that watches for more than one text.
constexpr int kOkStepsAfterCommand = static_cast<int>(kOkLimitAfterCommandMs / kPollStepMs);
constexpr int kCommandAttempts = 3;
constexpr int kQueryAttempts = 2;
constexpr int kDeviceCommandAttempts = 5;

// The next received character within steps poll steps: 0 to 255, -1 when none came,
// LINK_ABORTED when the operator aborted.
int32_t NextCharacter(AdapterSession& session, int steps) {
  const int port = session.port;
  int received = -1;
  const int32_t waited = PollFor(session, port, steps, [&] {
    PortPumpInput(port, 0, 0);
    received = PortReadChar(port);
    return received != -1;
  });
  if (waited == LINK_ABORTED) return LINK_ABORTED;
  return waited == LINK_OK ? received & 0xFF : -1;
}

// The setting letter of a command: the character after "AT", or NUL when there is none.
char ThirdCharacter(const char* command) {
  if (command[0] == '\0' || command[1] == '\0') return '\0';
  return command[2];
}

bool NeedsSettle(char letter) { return letter != '\0' && std::strchr("CHORX", letter) != nullptr; }

// Shows the next spinner character on its own line, overwriting the previous one.
void AdvanceSpinner(AdapterSession& session) {
  int position = session.link.spinnerPos;
  if (position >= 4 || position < 0) {
    position = 0;
    session.link.spinnerPos = 1;
  } else {
    session.link.spinnerPos = position + 1;
  }
  const char text[3] = {kSpinner[position], '\r', '\0'};
  TraceLine(session, text, LINK_OK, -1);
}

}  // namespace

int32_t WriteCommandEcho(AdapterSession& session, const char* command) {
  const int port = session.port;
  if (command == nullptr) command = "";
  if (PortDeviceGone(port)) return LINK_FAILED;  // no device to talk to any more
  // End any partial line at the adapter and throw away what it answered to it.
  PortPurgeInput(port);
  PortWriteChar(port, '\r');
  PortPumpOutput(port, 0, 0);
  if (PausePoll(session, kLineSettleMs) == LINK_ABORTED) return LINK_ABORTED;
  PortPurgeInput(port);

  for (const char* p = command; *p != '\0'; ++p) {
    PortWriteChar(port, static_cast<unsigned char>(*p));
    const int32_t echo = NextCharacter(session, kEchoPolls);
    if (echo == LINK_ABORTED) return LINK_ABORTED;
    if (echo != static_cast<unsigned char>(*p)) return LINK_FAILED;
  }
  return LINK_OK;
}

namespace {

// CommandWaitOk, taking report (when given) as an acknowledgement too; *reported (when
// given) tells whether it was the report that acknowledged.
int32_t CommandWaitAcknowledged(AdapterSession& session, const char* command, const char* report,
                                bool* reported) {
  const int port = session.port;
  if (command == nullptr) command = "";
  if (reported != nullptr) *reported = false;
  const char letter = ThirdCharacter(command);
  for (int attempt = 0; attempt < kCommandAttempts; ++attempt) {
    if (session.link.abortRequested) return LINK_ABORTED;
    if (WriteCommandEcho(session, command) == LINK_OK) {
      if (session.link.firmwareInterface == FIRMWARE_V4_18 && letter == 'H') {
        // This firmware never acknowledges a bare H command: give it the settle time only.
        return PausePoll(session, kSettleMs);
      }
      if (AwaitAcknowledgement(session, report, reported) == LINK_OK) {
        if (NeedsSettle(letter) && PausePoll(session, kSettleMs) == LINK_ABORTED)
          return LINK_ABORTED;
        TraceLine(session, "\r", LINK_OK, -1);
        return LINK_OK;
      }
    }
    if (PortDeviceGone(port)) break;  // no attempt can reach a device that has gone
    AdvanceSpinner(session);
    if (PausePoll(session, kRetryPauseMs) == LINK_ABORTED) return LINK_ABORTED;
  }
  TraceLine(session, "\r", LINK_OK, -1);
  return LINK_FAILED;
}

}  // namespace

int32_t AwaitAcknowledgement(AdapterSession& session, const char* report, bool* reported) {
  const int port = session.port;
  if (reported != nullptr) *reported = false;
  if (report == nullptr || report[0] == '\0') {
    return PortWaitFor(port, kOkLimitAfterCommandMs, "OK\r\n") == 0 ? LINK_OK : LINK_FAILED;
  }
  tarnwick::TextMatcher ok("OK\r\n");
  tarnwick::TextMatcher said(report);
  bool heard = false;
  const int32_t result = PollFor(session, port, kOkStepsAfterCommand, [&] {
    PortPumpInput(port, 0, 0);
    // One byte at a time, so that whatever follows the first match stays unread.
    for (int c = PortReadChar(port); c != -1; c = PortReadChar(port)) {
      const auto byte = static_cast<unsigned char>(c);
      const bool acknowledged = ok.Feed(byte);
      heard = said.Feed(byte);
      if (acknowledged || heard) return true;
    }
    return false;
  });
  if (reported != nullptr) *reported = heard;
  return result;
}

int32_t CommandWaitOk(AdapterSession& session, const char* command) {
  return CommandWaitAcknowledged(session, command, nullptr, nullptr);
}

int32_t QueryReply(AdapterSession& session, const char* command) {
  const int port = session.port;
  if (command == nullptr) command = "";
  const char letter = ThirdCharacter(command);
  for (int attempt = 0; attempt < kQueryAttempts; ++attempt) {
    const int32_t echoed = WriteCommandEcho(session, command);
    if (echoed == LINK_ABORTED) return LINK_ABORTED;
    if (echoed != LINK_OK) continue;

    std::size_t length = 0;
    bool heldNul = false;
    session.link.reply[0] = '\0';
    for (;;) {
      const int32_t received = NextCharacter(session, kReplyPolls);
      if (received == LINK_ABORTED) return LINK_ABORTED;
      if (received == -1) return LINK_FAILED;
      const char c = static_cast<char>(received);
      if ((c == '\r' || c == '\n') && length == 0) continue;
      if (c == '\r') break;
      // The reply is kept as a C string, which a NUL byte would cut short without a word: such
      // a line is read to its end and refused, never taken for a shorter reply.
      if (c == '\0') heldNul = true;
      session.link.reply[length++] = c;
      session.link.reply[length] = '\0';
      if (length >= static_cast<std::size_t>(kReplyMax)) break;  // the rest stays unread
    }
    if (heldNul) {
      session.link.reply[0] = '\0';
      continue;
    }

    // The version query is answered by its line alone.
    if (letter == 'I') return LINK_OK;
    if (PortWaitFor(port, kOkLimitAfterReplyMs, "OK\r\n") == 0) return LINK_OK;
  }
  return LINK_FAILED;
}

int32_t SendCommandOrReport(AdapterSession& session, const char* code, const char* report,
                            bool* reported) {
  if (reported != nullptr) *reported = false;
  if (code == nullptr) code = "";
  const std::size_t codeLength = std::strlen(code);
  if (codeLength > kSendCodeMax) {
    // Too long for the command buffer: nothing is sent.
    TraceOut(session, "Error Sending Command=>AT", code, "", "", LINK_FAILED, 5);
    return session.Aborted() ? LINK_ABORTED : LINK_FAILED;
  }
  char command[kSendCommandSize];
  command[0] = 'A';
  command[1] = 'T';
  std::memcpy(command + 2, code, codeLength);
  command[2 + codeLength] = '\r';
  command[3 + codeLength] = '\0';

  TraceOut(session, "Sending: ", code, "", "", LINK_OK, 0);
  TraceOut(session, "Sending Command=>", command, "", "", LINK_FAILED, 5);
  if (CommandWaitAcknowledged(session, command, report, reported) == LINK_OK) return LINK_OK;
  if (session.link.abortRequested) return LINK_ABORTED;
  TraceOut(session, "Error Sending Command=>", command, "", "", LINK_FAILED, 5);
  return session.Aborted() ? LINK_ABORTED : LINK_FAILED;
}

int32_t SendCommand(AdapterSession& session, const char* code) {
  return SendCommandOrReport(session, code, nullptr, nullptr);
}

int32_t DeviceCommand(AdapterSession& session, int row) {
  if (row < 0 || row >= kSettingRows || session.settings[row].letter == nullptr ||
      session.settings[row].letter[0] == '\0') {
    TraceLine(session, "Error Sending Command=>AT ?", LINK_FAILED, 5);
    return session.Aborted() ? LINK_ABORTED : LINK_FAILED;
  }
  char query[] = "AT ?\r";
  query[2] = session.settings[row].letter[0];

  TraceOut(session, "Device Command=>", query, "", "", LINK_OK, 10);
  for (int attempt = 0; attempt < kDeviceCommandAttempts; ++attempt) {
    const int32_t result = QueryReply(session, query);
    if (result == LINK_OK || result == LINK_ABORTED) return result;
  }
  TraceOut(session, "Error Sending Command=>", query, "", "", LINK_FAILED, 5);
  return session.Aborted() ? LINK_ABORTED : LINK_FAILED;
}
