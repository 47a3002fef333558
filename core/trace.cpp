// SPDX-License-Identifier: MIT
#include "trace.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "adapter_session.h"
#include "control_characters.h"
#include "process_clock.h"
#include "seralto.h"
#include "status_codes.h"

namespace {

// Appends text to buffer (capacity kTraceTextMax + 1) as far as it fits.
void Append(char* buffer, std::size_t* length, const char* text) {
  if (text == nullptr) return;
  std::size_t room = kTraceTextMax - *length;
  std::size_t n = std::strlen(text);
  if (n > room) n = room;
  std::memcpy(buffer + *length, text, n);
  *length += n;
  buffer[*length] = '\0';
}

// The port monitor of a session: its context is the session.
void EchoTraffic(void* context, int count, const char* characters) {
  PortTrafficEcho(*static_cast<AdapterSession*>(context), count, characters);
}

// The same, with every received byte fed to the session's disconnect watch first.
void WatchAndEchoTraffic(void* context, int count, const char* characters) {
  AdapterSession& session = *static_cast<AdapterSession*>(context);
  if (count > 0 && characters != nullptr) {
    session.disconnectWatch.Feed(reinterpret_cast<const unsigned char*>(characters),
                                 static_cast<std::size_t>(count));
  }
  PortTrafficEcho(session, count, characters);
}

}  // namespace

void MonitorTraffic(AdapterSession& session, bool watchDisconnect) {
  PortSetMonitor(session.port, watchDisconnect ? WatchAndEchoTraffic : EchoTraffic, &session);
}

void ForgetTraffic(AdapterSession& session) { PortClearMonitor(session.port, &session); }

void TraceOut(AdapterSession& session, const char* text1, const char* text2, const char* text3,
              const char* text4, int32_t code, int32_t level) {
  if (session.Aborted()) return;
  if (level > 0 && level > session.link.debugLevel) return;

  char buffer[kTraceTextMax + 1] = "";
  std::size_t length = 0;
  if (level > 0) {
    std::tm now = tarnwick::ProcessClock().LocalTime();
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "[%02d/%02d/%02d %02d:%02d:%02d] (%x) ", now.tm_mon + 1,
                  now.tm_mday, now.tm_year % 100, now.tm_hour, now.tm_min, now.tm_sec,
                  static_cast<unsigned>(code));
    Append(buffer, &length, prefix);
  }
  Append(buffer, &length, text1);
  Append(buffer, &length, text2);
  Append(buffer, &length, text3);
  Append(buffer, &length, text4);

  if (session.frontEnd != nullptr) session.frontEnd->Output(buffer, level < 0);
}

void TraceLine(AdapterSession& session, const char* text, int32_t code, int32_t level) {
  TraceOut(session, text, "", "", "", code, level);
}

void PortTrafficEcho(AdapterSession& session, int count, const char* characters) {
  if (session.link.debugLevel < 5 || characters == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const char c = characters[i];
    // The line's own CR and LF keep the echo in lines; any other control character the
    // adapter sends is shown, so that it cannot drive the operator's terminal.
    const std::string one = c == '\r'   ? std::string("\r\n")
                            : c == '\n' ? std::string("\n")
                                        : VisibleText({&c, 1});
    TraceOut(session, one.c_str(), "", "", "", 0, -1);
  }
}
