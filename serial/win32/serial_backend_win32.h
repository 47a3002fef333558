// SPDX-License-Identifier: MIT
// serial_backend_win32.h - a PortBackend over a Windows COM port.
//
// Principles of operation
//   COMn is opened as \\.\COMn (the only spelling that reaches COM10 and above), read-write and
//   without sharing: a COM port has one user at a time on Windows, and a second open fails with
//   "access denied", which the library reports as busy (EBUSY), as it does on Linux. Not every
//   driver keeps to that (virtual ports, wine), so the port is also claimed by a named mutex,
//   Global\Tarnwick.COMn, as a cooperative lock, like the flock of the termios backend: a
//   second program of this project finds the port busy even where the driver would let it in.
//   The system drops the claim with the process, however it ends. A handle that is no serial
//   port (GetCommState fails) is refused with ENOTTY.
//
//   The line is set up raw, as the termios backend sets a terminal: binary, 8 data bits, no
//   parity, no flow control of any kind, DTR and RTS raised, no character replaced or dropped,
//   and errors do not stop the line. Reads never block: the timeouts make ReadFile return at
//   once with what has arrived. Writes block at most for the time the bytes take on the wire
//   plus a margin, so a stuck driver cannot hang the program. WaitInput looks at the driver's
//   input count in short steps taken through the process clock.
//
//   A failing read or write (the USB adapter pulled out) turns the backend dead, as on Linux:
//   reads and writes fail at once and WaitInput only passes time. Destruction discards what is
//   still queued, restores the port's original settings and timeouts, and closes it.
//
// Index
//   Win32SerialBackend::Open(com, &error)   a backend for COMcom, or nullptr
//   ComDevicePath(com)                      L"\\\\.\\COM<com>"
//   ClaimComPort(com, &error)               the cooperative lock of COMcom, or nullptr
//   LineSettingsSupported(settings)         whether the port can be set to them
//   ApplyLineSettings(settings, &dcb)       the DCB fields for the settings
//   kInputPollMs                            the step of WaitInput
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "device_opener.h"
#include "port_backend.h"

namespace tarnwick {

inline constexpr int kInputPollMs = 1;

class Win32SerialBackend final : public PortBackend {
 public:
  // Opens and prepares COMcom; nullptr with *error set to a positive errno value.
  static std::unique_ptr<Win32SerialBackend> Open(int com, int* error);
  ~Win32SerialBackend() override;
  Win32SerialBackend(const Win32SerialBackend&) = delete;
  Win32SerialBackend& operator=(const Win32SerialBackend&) = delete;

  int Configure(const LineSettings& settings) override;
  long Write(const unsigned char* data, std::size_t n) override;
  long Read(unsigned char* data, std::size_t n) override;
  void DiscardInput() override;
  void DiscardOutput() override;
  void WaitInput(int ms) override;

 private:
  Win32SerialBackend(HANDLE port, HANDLE claim, const DCB& original,
                     const COMMTIMEOUTS& originalTimeouts)
      : port_(port), claim_(claim), original_(original), originalTimeouts_(originalTimeouts) {}
  // Sets the timeouts for the rate: reads return at once, writes end in bounded time.
  bool SetTimeouts(int baud);
  // Bytes the driver holds for reading; -1 when it cannot tell.
  long InputWaiting();

  HANDLE port_;
  HANDLE claim_;  // the named mutex that marks the port as ours; nullptr when none was made
  DCB original_;
  COMMTIMEOUTS originalTimeouts_;
  bool dead_ = false;
};

std::wstring ComDevicePath(int com);

// Claims COMcom for this process with a named mutex. The mutex handle (close it to release the
// claim), or nullptr: with *error EBUSY when another process holds the claim, 0 when no claim
// could be made at all (the port is then opened without one).
HANDLE ClaimComPort(int com, int* error);

// The rates, parities, data bits and stop bits the termios backend accepts, and no others, so
// that a setting refused on one platform is refused on the other.
bool LineSettingsSupported(const LineSettings& settings);

// Writes the rate, parity, data bits and stop bits of settings into *dcb and leaves the rest
// alone. Five data bits with two stop bits become 1.5 stop bits: Windows refuses the pair, and
// a UART sends 1.5 for it anyway.
void ApplyLineSettings(const LineSettings& settings, DCB* dcb);

}  // namespace tarnwick
