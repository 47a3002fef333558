// SPDX-License-Identifier: MIT
// trace.h - TraceOut, the core's only output path.
//
// Levels: -1 raw text (always shown, no line end), 0 a line (always shown), n > 0 a debug
// line shown when n <= the session's LinkState debugLevel, prefixed "[MM/DD/YY HH:MM:SS]
// (code) " with the code in lower-case hexadecimal. The text goes to the session's front end.
// Once the session's abort flag is set nothing is shown. A trace returns nothing: an error
// path returns its own status after tracing it.
#pragma once

#include <cstdint>

inline constexpr int kTraceTextMax = 255;  // a composed text is cut to this many characters

class AdapterSession;

void TraceOut(AdapterSession& session, const char* text1, const char* text2, const char* text3,
              const char* text4, int32_t code, int32_t level);
void TraceLine(AdapterSession& session, const char* text, int32_t code, int32_t level);

// What the port monitor of every operation does with received characters: at debug level 5
// and above each one is traced raw, a carriage return as "\r\n", a line feed as it is, any
// other control character as \xNN (control_characters.h).
void PortTrafficEcho(AdapterSession& session, int count, const char* characters);

// Registers the session's port monitor, with the session as its context: PortTrafficEcho, and
// with watchDisconnect the session's disconnectWatch is fed every received byte first.
void MonitorTraffic(AdapterSession& session, bool watchDisconnect = false);
// Ends the session's monitor of its port, when the port is still open and the monitor is still
// the session's (the session's end: the port must not call a session that has gone).
void ForgetTraffic(AdapterSession& session);
